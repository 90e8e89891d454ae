/*
 * Checks that a computer turn left the game tables consistent and returns the problems found as
 * text lines. TakeAiTurnSnapshot must run before the turn, because two of the checks compare the
 * units with what it recorded; the others look only at the state after the turn.
 * CheckAiTurnInvariants runs them all into one problem list. The checks read the global tables and
 * change nothing in them. Counters of forced moves and reactivations tell a change with a cause
 * from one without.
 */
#include "turn/checks/ai_turn_invariants.h"

#include <vector>

#include "ai/values/ai_tables.h"
#include "forces/command/static_mode.h"
#include "ground/attacks/forced_moves.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/checks/game_invariants.h"
#include "turn/checks/problem_list.h"

namespace {

bool StandsOnMapHex(const Unit_s& u) {
    return u.type != 0 && u.x > 0;
}

// Looks at each used record on its own; ids start at 1 and a type of 0 marks an empty record.
void CheckPlacedUnits(ProblemList_c& p) {
    const int end = UnitTableEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        if (HasNegativeMovementPoints(u))
            p.Add("unit %d has negative movement points (%d of %d)", id, int(u.cur), int(u.move));
        // The table test must come before HexControlAt reads the hex. Only a hex held by the
        // opposing side is a problem, so one without an owner passes, and partisans may stand on
        // enemy ground.
        if (StandsOnMapHex(u) && (u.player == 1 || u.player == 2) && IsHexInTable(u.x, u.y) &&
            HexControlAt(u.x, u.y).owner == GetOtherSide(u.player) && !IsPartisanUnit(id))
            p.Add("unit %d of side %d stands at %d,%d, a hex of side %d", id, int(u.player), u.x, u.y,
                  GetOtherSide(u.player));
        // A unit at x 0 stands with its superior, off the map; one that has
        // arrived and would fight there is lost to its side.
        if (u.x == 0 && u.y == 0 && IsObTypeId(u.type) && u.delay == 0 && !IsSupportUnit(id))
            p.Add("unit %d (formation type %d) has arrived but stands at 0,0", id, int(u.type));
    }
}

// Walks every superior chain once: a unit whose walk comes back to a unit
// still on the current walk closes a cycle.
void CheckSuperiorChains(ProblemList_c& p) {
    // kOnWalk means reached in the current walk, kDone in an earlier one. Keeping them apart lets
    // two chains share a superior without being taken for a cycle.
    enum : uint8_t { kUnseen, kOnWalk, kDone };
    std::vector<uint8_t> mark(size_t(kMaxUnits), kUnseen);
    std::vector<int> walk;
    const int end = UnitTableEnd();
    for (int id = 1; id < end; ++id) {
        if (gUnits[id].type == 0 || mark[size_t(id)] != kUnseen) continue;
        walk.clear();
        int at = id;
        // Stops at a unit an earlier walk has covered, as everything above it has been checked
        // already. Each unit is thus entered once, however many chains pass through it.
        while (at > 0 && at < kMaxUnits && mark[size_t(at)] == kUnseen) {
            mark[size_t(at)] = kOnWalk;
            walk.push_back(at);
            const Unit_s& u = gUnits[at];
            const int up = u.hhq;
            // None, a location, or the unit itself: the top of a chain
            // names itself.
            if (up <= 0 || up >= kMaxUnits || up == at) break;
            // The link is checked before the walk moves up, so it is tested even when the superior
            // was covered by an earlier walk.
            const Unit_s& s = gUnits[up];
            if (s.type == 0) {
                p.Add("unit %d names superior %d, which is no live unit", at, up);
                break;
            }
            // A superior of the wrong side is reported but does not end the walk, so a cycle
            // further up is still found.
            if (s.player != u.player)
                p.Add("unit %d of side %d names superior %d of side %d", at, int(u.player), up,
                      int(s.player));
            // With links 3 to 5, 5 to 8 and 8 to 5, the walk from 3 marks 3, 5 and 8, then finds 5
            // still on the walk and reports that the chain of 3 comes back to 5.
            if (mark[size_t(up)] == kOnWalk) {
                p.Add("the superior chain of unit %d comes back to unit %d", id, up);
                break;
            }
            at = up;
        }
        // Closes the walk however it ended, so a cycle is reported once and not again from its
        // other members.
        for (int w : walk)
            mark[size_t(w)] = kDone;
    }
}

// A location and its hex each store an owner, and the two must agree. Unlike the unit check, any
// difference counts, including a hex that belongs to neither side.
void CheckLocationOwners(ProblemList_c& p) {
    for (int loc = 0; loc < gCities.count && loc < kMaxCities; ++loc) {
        if (!IsLiveLocation(loc)) continue;
        const City_s& c = CityAt(loc);
        if (c.x <= 0 || !IsHexInTable(c.x, c.y)) continue;
        const int hexOwner = HexControlAt(c.x, c.y).owner;
        if (c.player != hexOwner)
            p.Add("location %d at %d,%d belongs to side %d, its hex to side %d", loc, c.x, c.y, int(c.player),
                  hexOwner);
    }
}

// The side that is not moving should change place or vanish only through battle.
void CheckOtherSideUnits(ProblemList_c& p, const AiTurnSnapshot_s& before) {
    for (const AiTurnSnapshot_s::Placed_s& o : before.others) {
        const Unit_s& u = gUnits[o.unit];
        // A changed count means the unit was forced to move during the turn, which explains a new
        // place or an empty record, so it is left out.
        if (ForcedMoveCount(o.unit) != o.forcedMoves) continue;
        if (u.type == 0)
            p.Add("unit %d of side %d, at %d,%d, left the table in the turn of side %d without a battle",
                  o.unit, GetOtherSide(before.side), o.x, o.y, before.side);
        else if (u.x != o.x || u.y != o.y)
            p.Add("unit %d of side %d moved from %d,%d to %d,%d in the turn of side %d without a battle",
                  o.unit, int(u.player), o.x, o.y, u.x, u.y, before.side);
    }
}

// Covers static units of both sides. Leaving the mode is accepted only when the unit's
// reactivation count has changed since the snapshot.
void CheckStaticUnits(ProblemList_c& p, const AiTurnSnapshot_s& before) {
    for (const AiTurnSnapshot_s::Static_s& s : before.statics) {
        // A unit freed or destroyed in the turn has left the mode with its
        // record.
        if (gUnits[s.unit].type == 0 || ForcedMoveCount(s.unit) != s.forcedMoves) continue;
        const int status = gGameState.unitStatus[s.unit];
        if (status != kUnitStatusStatic && UnitReactivationCount(s.unit) == s.reactivations)
            p.Add("static unit %d left its mode (status %d) without the reactivation order", s.unit, status);
    }
}

void CheckCounts(ProblemList_c& p) {
    const GameState_s& gs = gGameState;
    if (gs.railCapacity < 0) p.Add("the rail capacity is negative (%d)", int(gs.railCapacity));
    for (int side = 1; side <= 2; ++side)
        if (gs.adminPoints[side] < 0)
            p.Add("side %d has negative admin points (%d)", side, int(gs.adminPoints[side]));
    // The upper limit itself is allowed here and for the line's points below: a full table is no
    // problem.
    if (gUnitCount < 0 || gUnitCount > kMaxUnits)
        p.Add("the unit count %d lies outside 0..%d", int(gUnitCount), kMaxUnits);
    if (gFrontPointsUsed < 0 || gFrontPointsUsed > kMaxFrontPoints)
        p.Add("the line holds %d points (at most %d)", int(gFrontPointsUsed), kMaxFrontPoints);
}

// These fields must be back at their resting values, so the check belongs after the turn has
// closed down, not in the middle of it.
void CheckClosingState(ProblemList_c& p) {
    const GameState_s& gs = gGameState;
    if (gs.aiMoving != 0) p.Add("the computer turn ended with a side still moving (%d)", int(gs.aiMoving));
    if (gs.aiProgressStep != 1)
        p.Add("the computer turn ended on progress step %d (1 between turns)", int(gs.aiProgressStep));
    if (gs.aiPassCount != 1)
        p.Add("the computer turn ended in pass %d (1 between turns)", int(gs.aiPassCount));
    if (gs.selection.count != 0)
        p.Add("the computer turn ended with %d units selected", int(gs.selection.count));
}

} // namespace

// Takes the side about to move. Places are recorded for the opposing side's units on the map,
// static mode for either side, so one unit may appear in both lists.
AiTurnSnapshot_s TakeAiTurnSnapshot(int side) {
    AiTurnSnapshot_s s;
    s.side = side;
    const int other = GetOtherSide(side);
    const int end = UnitTableEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        // The forced move count is stored with the place, since only the two together show later
        // whether a move had a cause.
        if (u.player == other && StandsOnMapHex(u)) s.others.push_back({id, u.x, u.y, ForcedMoveCount(id)});
        if (gGameState.unitStatus[id] == kUnitStatusStatic)
            s.statics.push_back({id, UnitReactivationCount(id), ForcedMoveCount(id)});
    }
    return s;
}

// The snapshot must come from the start of the same turn; an older one would report ordinary moves
// made in between.
std::vector<std::string> CheckAiTurnInvariants(const AiTurnSnapshot_s& before, int maxProblems) {
    ProblemList_c p(maxProblems);
    p.AddLines(CheckHexChainInvariants(maxProblems));
    CheckPlacedUnits(p);
    CheckSuperiorChains(p);
    CheckLocationOwners(p);
    CheckOtherSideUnits(p, before);
    CheckStaticUnits(p, before);
    CheckCounts(p);
    CheckClosingState(p);
    return p.Finish();
}
