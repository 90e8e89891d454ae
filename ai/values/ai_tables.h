#pragma once
// The computer opponent's own picture of the situation: the front line of the
// side on move with its rear zone, the per-unit work flags, the posture of the
// turn, the attack approach map and the attacker candidates, and the static
// tables its planners read. The value table (ai/values/force_values.h), the hex
// marks and the per-hex line index (ai/values/work_grids.h) and the strength map
// (state/queries/shared_grids.h) belong to the same picture. Nothing here is
// saved: a loaded game starts with all of it empty.
#include <cstdint>

#include "ai/values/force_values.h"
#include "ai/values/work_grids.h"

// ---- The front line ------------------------------------------------------------

// One point of the main line or of the rear zone behind it.
struct FrontPoint_s {
    int32_t x; // 0 or less: removed, skipped by every loop
    int32_t y;
    int32_t hq;      // slot HQ owning the point's sector, 0 none
    int32_t subHq;   // the corps (Axis) or army (Soviet) holding this stretch, 0 none
    int32_t counter; // empty in points; records 0, 1 and 10 carry the counters below
    int32_t holders[3];
    int32_t workA;
    int32_t depth; // rear points: steps behind the main line
    int32_t workB;
    int32_t workC;
};
static_assert(sizeof(FrontPoint_s) == 48);

constexpr int kMaxFrontPoints = 20000;
// Records 1 .. gFrontPointCount - 1 are the main line in line order, records
// gFrontPointCount .. gRearPointEnd - 1 the rear zone. Record 0 is no point.
extern FrontPoint_s gFrontPoints[kMaxFrontPoints];
// The counters live in the empty field of records 10, 0 and 1, so that
// clearing the table clears them too.
extern int32_t& gFrontPointCount;
extern int32_t& gRearPointEnd;
extern int32_t& gLinePlanCount;

// Empties the line, its counters and the per-hex index and marks.
void ClearFrontLine();
// The point record of a number, an empty record for one outside the table.
const FrontPoint_s& FrontPointAt(int index);
// A line index v with 0 < v < gFrontPointCount is a main-line hex.
bool IsMainLineIndex(int index);
bool IsMainLineHex(int x, int y);

// ---- Per-turn work ---------------------------------------------------------------

// By unit id: the unit was handled in the current step. The drivers'
// gAiUnitMovePass is this table.
extern uint8_t gUnitAiFlags[8192];
// Posture of the computer side this turn, 0 .. 8; 0 and 1 are defensive.
extern int32_t gAiPosture;

// ---- Attack planning ---------------------------------------------------------------

// Per work-grid cell: 1,000,000 minus the best budget left when the attack
// approach flood got there (small = close to the target), 0 not reached.
extern int32_t gAttackApproachMap[kWorkGridCells];
int32_t AttackApproachAt(int x, int y);

struct AttackCandidate_s {
    int32_t unit;
    int32_t a; // a - b is the unit's gain
    int32_t b;
    int32_t pickOrder; // 0 or below: not picked yet
    int32_t spare;
    int32_t score;
};
constexpr int kMaxAttackCandidates = 400;
extern AttackCandidate_s gAttackCandidates[kMaxAttackCandidates];
// HQ (Unit_s::hhq) of the candidate picked last.
extern int32_t gLastPickHq;

// ---- Static tables -----------------------------------------------------------------

// By Unit_s::motorized (0, 1, 2): movement points kept in hand when a reach
// is measured, and the least an attacking unit must have.
struct MoveReserve_s {
    int32_t keep;
    int32_t attackMinimum;
};
extern const MoveReserve_s AttackMoveReserve[3];
// The row of a motorized value; one outside 0 .. 2 reads as row 0.
const MoveReserve_s& AttackMoveReserveFor(int motorized);

// ---- The saved HQ slots (GameState_s) ------------------------------------------------

// The HQ of a side's slot (side 1 or 2, slot 1 .. 29); 0 for any other.
int AiSlotHq(int side, int slot);
// The ten objectives of a side's slot, entry 0 the current one; nullptr for
// a side or slot that names none.
int16_t* AiSlotObjectives(int side, int slot);
