#pragma once
// The strip along the top map edge where the computer opponent keeps its
// Soviet units out before 1944 and where German units may draw on Finnish
// locations: y below 15 for x below 80, the bound falling evenly to y below 0
// at x 100 and beyond.
bool IsHexInNorthEdgeZone(int x, int y);
