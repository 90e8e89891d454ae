#pragma once
// What the combat screen's live view keeps of a land battle in its record:
// the terrain and ground condition of the hex, each side's participants
// (formation type, value, reserve flag, name, command percentage, HQ group,
// on the map), the other entries of its force list (a bombed city and its
// factories) and the loss totals. Land combat calls it at the end of every
// battle, shown or not; the screen's build calls the same function.
//
// A participant's value, once recorded, is kept: a unit destroyed in the
// battle stays in the list with the value it had.
void RecordBattleDetails();

// The force-list codes of the record's other entries.
inline constexpr int kForceCodeFactory = 20000; // + factory slot 0..19
