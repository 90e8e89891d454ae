#pragma once
// HQ command: the command range of an HQ, the command points that the units
// attached to it use, its command-point limit and the excess above it (which
// makes the leader checks harder), and the kind of command it exercises.
#include <cstdint>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

// A command-point limit that never binds.
constexpr int kUnlimitedCommandPoints = 999;

// GetHqCommandType answers.
constexpr int kCommandTypeNone = 0;
constexpr int kCommandTypeInfantry = 1;
constexpr int kCommandTypeMechanized = 2;
constexpr int kCommandTypeAir = 3;
constexpr int kCommandTypeMixed = 4;

// Command points used under each HQ, by unit id: 0 not counted, otherwise the
// count plus one. Only in memory: RefreshHqCommandPoints rebuilds it in every
// logistics phase and every CountHqCommandPoints overwrites its HQ's entry.
extern int32_t gHqCommandPoints[kMaxUnits];

// Range in hexes by side (2 Soviet, any other value Axis) and level 1..4;
// 0 for any other level.
int GetHqCommandRange(int unitId);

// Command points used by the units on the map attached to the HQ, counting
// subordinate HQs of the same kind (air or ground) down to depth 4; depth is
// 1 for a top call. Writes count + 1 into the HQ's cache entry.
int CountHqCommandPoints(int hqId, int depth);
// The Air Base units on the map and arrived that are attached to the HQ or,
// through any depth of subordinate air HQs on the map and arrived, to one
// of them.
int CountAirBasesUnderAirHq(int hqId);
// Clears the cache and counts every HQ of level 1 to 4 below gUnitCount.
void RefreshHqCommandPoints();

// The HQ's command-point limit; 999 for an unlimited HQ and 0 for a level
// outside 1..4. limitAirHqs makes an air HQ take its table limit instead of
// 999 (the HQ and leader change costs ask so).
int GetHqCpLimit(int hqId, bool limitAirHqs);
// Points used above the limit, 0 or more; trusts a non-zero cache entry.
int GetHqCpExcess(int hqId);

// While one is alive, GetHqCpExcess keeps its answer per HQ: for a stretch
// of rules (a battle's fire) that changes no attachment, position, name,
// limit or date, and asks the same HQs again and again. Nests.
class HqCpExcessMemo_c {
  public:
    HqCpExcessMemo_c();
    ~HqCpExcessMemo_c();
    HqCpExcessMemo_c(const HqCpExcessMemo_c&) = delete;
    HqCpExcessMemo_c& operator=(const HqCpExcessMemo_c&) = delete;
};
// kCommandType*: none for High Commands and Army Groups, air for an air HQ,
// else by the units attached.
int GetHqCommandType(int hqId);
