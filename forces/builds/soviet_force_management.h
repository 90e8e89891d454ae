#pragma once
// The Soviet side's support units and free builds when the computer plays
// it: the logistics step "Manage Units" builds units for free up to the
// build limit of each kind and disbands units of kinds over their limits;
// a new army HQ receives its support set by date; single support units are
// formed for an HQ, from STAVKA's reserve first.

// The support sets of a new army HQ.
inline constexpr int kSupportSetCombinedArms = 15;
inline constexpr int kSupportSetOther = 16;
inline constexpr int kSupportSetTankArmy = 17;

// The kinds the step walks, in its order (35 characters each at most).
inline constexpr int kFreeSupportKinds = 44;
inline constexpr int kFreeCombatKinds = 42;
extern const char* const kFreeSupportKindNames[kFreeSupportKinds];
extern const char* const kFreeCombatKindNames[kFreeCombatKinds];

// A new Soviet support unit of the type for the HQ (or the location, 8192 +
// its id), without elements (its element types from the table), ready,
// numbered from 101; 0 when no unit slot is free. No gate, no reserve, no
// price.
int FormNewSovietSupportUnit(int hq, int obType);
// One support unit of the kind for the HQ: STAVKA's strongest reserve unit
// of the type (unless the HQ is STAVKA), else a new one when the computer's
// build gate and the pools allow (engine draws). obType 0 or less: the type
// is found by name. The unit or 0.
int FormSovietSupportUnit(int hq, const char* name, int obType);
// The support set of a new army HQ by date, variant and pool surpluses;
// with the Soviet side played by a person the HQ's support is locked
// (combatSupport -1) and nothing is formed.
void FormSovietSupportUnits(int hq, int variant);
// Its armoured rows (tanks and assault guns); sets combatSupport to 1.
void FormSovietTankSupportUnits(int hq, int variant);

// The two halves of "Manage Units", each only while the Soviet side is
// computer-controlled (the free builds also need STAVKA on the map). They
// write the logistics log and draw on STAVKA's stream or each unit's own.
void BuildFreeSupportUnits();
void DisbandUnitsOverBuildLimit();
// The logistics step: the free builds, then the disbanding.
void ManageSovietUnits();

// Off: the disbanding reads each formation type's count and limit once and
// again after each unit it disbands. On: every unit reads its own afresh,
// the plain form that the tests and the benchmark hold the other to.
extern bool gPlainBuildLimitCounts;
