#pragma once
// A construction HQ of each side stands on a damaged hex of its side's rail
// next to whole rail toward its rear (the railhead), with construction units
// of its own off the map, so that it may order the repair of its hex from
// the first turn on.
class FixtureWorld_c;
void ShapeSampleRailRepair(FixtureWorld_c& w);
