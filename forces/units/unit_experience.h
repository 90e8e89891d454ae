#pragma once
// Small services about units that builds, replacements, combat and the
// computer opponent share: the experience new elements bring, a unit's
// average experience, the gate on the computer's Soviet builds, the nearest
// HQ of a level and the air bases and HQs under an HQ.

// Experience 0..99 of new elements: without useUnit nine tenths of value
// (rounded up); otherwise a roll of the unit's stream between a floor and e,
// e being a third of base (the unit's randomized base morale when base is
// below 1) plus twice its morale, at least 20; the floor is e/2 or 3e/4 for
// elite units (Germans 3e/4) and e/2 or e/4 for others (Germans e/2).
int RollNewElementExperience(int unit, int base, bool useUnit, int value);

// The average experience of the unit's elements (ready and damaged), 0..99.
// A unit none of whose elements has experience rolls a fresh value
// (RollNewElementExperience), which draws from the unit's stream.
int GetUnitAverageExperience(int unit);
// The same without drawing: 0 where the rule would roll. For what is drawn
// and shown (counter art, panels), which must never move a stream.
int PeekUnitAverageExperience(int unit);

// Whether the computer-controlled Soviet side may build one more unit of the
// kind: its manpower and armaments pools (each sure at 200000) and the
// kind's free share of its build limit are each a roll. Always yes for a
// human Soviet side; no when the kind's limit is 0 or less.
bool AllowSovietAiBuild(const char* kindName, bool guardsMode);

// The nearest HQ of the level of the unit's side (no air HQ, not frozen,
// able to move; fronts and Axis armies only with a command number); the
// first found wins a tie. 0 when none is within 998 hexes.
int FindNearestHq(int unit, int level);
// Air bases attached to the HQ standing on the map and arrived: kind 0 all,
// 1 fighter (IAD, IAB, PVO), 2 ground attack (SAD, SAB, WS), 3 bomber (BAD,
// BAB).
int CountHqAirBases(int hq, int kind);
// (The air bases under an air HQ: CountAirBasesUnderAirHq, hq_command.h.)
// Ground HQs of levels 2 to 4 attached to the HQ, on the map and arrived.
int CountSubordinateGroundHqs(int hq);
