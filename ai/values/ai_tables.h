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

// One point of the main line or of the rear zone behind it. Other names of
// the same fields: hq (frontHq), subHq (lineHq), holders (unitSlot), workA
// (ratio), depth (seq), workB (balance) and workC (planHq).
struct FrontPoint_s {
    int32_t x; // 0 or less: removed, skipped by every loop
    int32_t y;
    int32_t frontHq;     // front (Soviet) or army (Axis) HQ owning the point's sector, 0 none
    int32_t lineHq;      // the corps (Axis) or army (Soviet) holding this stretch, 0 none
    int32_t spare;       // empty in points; records 0, 1, 2 and 10 carry the counters below
    int32_t unitSlot[3]; // the units entered in the point, 0 empty
    int32_t ratio;       // force ratio at the point when it was stored (GetHexForceRatio)
    int32_t seq;         // ordinal within its front HQ's stretch; for rear points the steps behind the line
    int32_t balance;     // enemy minus own strength at the point, written by the line manning
    int32_t planHq;      // front HQ of a point an operation plan added; 0 for the built line
};
static_assert(sizeof(FrontPoint_s) == 48);

constexpr int kMaxFrontPoints = 20000;
// Records 1 .. gFrontPointCount - 1 are the main line in line order, records
// gFrontPointCount .. gFrontPointsUsed - 1 the rear zone and the points the
// plans add. Record 0 is no point.
extern FrontPoint_s gFrontPoints[kMaxFrontPoints];
// The counters live in the spare field of records 10, 0, 1 and 2, so that
// clearing the table clears them too; a record that carries one is still a
// point once the line is that long (only its spare field is the counter's).
// Other names: gFrontPointsUsed is gRearPointEnd, gFrontPointsAtStart is
// gLinePlanCount.
extern int32_t& gFrontPointCount;
extern int32_t& gFrontPointsUsed;
extern int32_t& gFrontPointsAtStart;
extern int32_t& gFrontPointsAtStartCopy;

// Stores a point at (x, y) as number gFrontPointsUsed (every other field 0,
// the record's counter kept) and advances gFrontPointsUsed; answers the
// number. A full table (gFrontPointsUsed at 20,000) or a counter below 1
// refuses the point: nothing is written and the answer is 0. Every writer
// of a new point goes through here.
int AppendFrontPoint(int x, int y);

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
