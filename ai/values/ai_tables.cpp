/*
 * Holds the shared planning tables and the guarded ways into them: an index, hex or slot out of
 * range yields an empty record, 0, row 0 or nullptr instead of a read past a table.
 * AppendFrontPoint stores points in sequence, and the main-line tests compare a hex's index with
 * gFrontPointCount.
 */
#include "ai/values/ai_tables.h"

#include <cstring>

#include "ai/values/ai_unit_scan.h"
#include "state/queries/hex_access.h"
#include "state/records/game_tables.h"

FrontPoint_s gFrontPoints[kMaxFrontPoints];
int32_t& gFrontPointCount = gFrontPoints[10].spare;
int32_t& gFrontPointsUsed = gFrontPoints[0].spare;
int32_t& gFrontPointsAtStart = gFrontPoints[1].spare;
int32_t& gFrontPointsAtStartCopy = gFrontPoints[2].spare;

uint8_t gUnitAiFlags[8192];
int32_t gAiPosture = 0;
int32_t gAttackApproachMap[kWorkGridCells];
AttackCandidate_s gAttackCandidates[kMaxAttackCandidates];
int32_t gLastPickHq = 0;

const MoveReserve_s AttackMoveReserve[3] = {{2, 6}, {3, 16}, {3, 16}};

void ClearFrontLine() {
    std::memset(gFrontPoints, 0, sizeof gFrontPoints);
    std::memset(gFrontLineIndex, 0, sizeof gFrontLineIndex);
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
}

int AppendFrontPoint(int x, int y) {
    const int j = gFrontPointsUsed;
    // After ClearFrontLine the counter is 0, so it must be set to 1 before the first point; that
    // also keeps record 0 free. At 57 the point becomes number 57 and the counter 58.
    if (j < 1 || j >= kMaxFrontPoints) return 0;
    FrontPoint_s& p = gFrontPoints[j];
    // The spare field may be one of the counters (records 1, 2 and 10).
    const int32_t spare = p.spare;
    p = FrontPoint_s{};
    p.spare = spare;
    p.x = x;
    p.y = y;
    gFrontPointsUsed = j + 1;
    return j;
}

const FrontPoint_s& FrontPointAt(int index) {
    // Static, so the returned reference stays valid after the call.
    static const FrontPoint_s kNone{};
    return index >= 0 && index < kMaxFrontPoints ? gFrontPoints[index] : kNone;
}

bool IsMainLineIndex(int index) {
    return index > 0 && index < gFrontPointCount;
}

bool IsMainLineHex(int x, int y) {
    return IsMainLineIndex(FrontLineIndexAt(x, y));
}

int32_t AttackApproachAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? 0 : gAttackApproachMap[i];
}

const MoveReserve_s& AttackMoveReserveFor(int motorized) {
    return AttackMoveReserve[motorized >= 0 && motorized < 3 ? motorized : 0];
}

namespace {

bool IsSlotOf(int side, int slot) {
    return (side == 1 || side == 2) && slot >= 1 && slot < 30;
}

} // namespace

int AiSlotHq(int side, int slot) {
    if (!IsSlotOf(side, slot)) return 0;
    const int hq = gGameState.aiHqSlots[side][slot];
    // A slot's id may have outlived its unit; such an id reads as no HQ.
    return IsLiveUnitOfSide(hq, side) ? hq : 0;
}

int16_t* AiSlotObjectives(int side, int slot) {
    // aiObjectives counts sides from 0, while aiHqSlots is indexed by the side itself.
    return IsSlotOf(side, slot) ? gGameState.aiObjectives[side - 1][slot] : nullptr;
}
