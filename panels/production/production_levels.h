#pragma once
// The edits of the production screen: the six production and construction
// levels of the side, paid in admin points (free and unasked while the
// editor runs), and, in the editor only, the active pools and the Hiwi pool.

// Element ids of the level values: 99994 Vehicles, 99995 Armaments, 99996
// Ground Elements, 99997 Aircraft, 99998 Forts (by Cities), 99999 Forts (by
// Units).
inline constexpr int kProdIdLevelFirst = 99994, kProdIdLevelLast = 99999;
inline constexpr int kProdIdAircraftPool = 70000, kProdIdElemPool = 80000, kProdIdHiwiPool = 84097;

// The id of a level index (0..5) and back; -1 for any other.
int ProductionLevelId(int index);
int ProductionLevelIndex(int id);
// The admin points a change from the shown level costs: twice the
// difference for a production level, the difference for a construction
// level.
int ProductionLevelCost(int index, int from, int to);

void OnEditProductionLevel(int id);
// An aircraft pool (id 70000 + type).
void OnEditPoolNumber(int id);
// A ground element pool (id 80000 + type) or the Hiwi pool (84097).
void OnEditPoolNumber2(int id);
