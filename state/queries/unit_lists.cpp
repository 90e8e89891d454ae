/*
 * Collects the units or air groups of one hex into a capped list and works on such lists
 * afterwards. A builder hands WalkHexChain a test, the test appends passing ids to a
 * ListBuilder_s, and Finish copies the result out. The chain links only nominate candidates, so
 * most tests compare the unit's own stored hex as well. Nation filters go through
 * SetUnitSideFromNation, so a filtered query can change the unit table while it reads it. The
 * helpers at the end take a finished list, count or reveal its units, and merge it into an attack
 * list.
 */
#include "state/queries/unit_lists.h"

#include <cstring>

#include "state/records/game_codes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/settings/game_options.h"
#include "state/hooks/query_hooks.h"
#include "state/records/table_access.h"
#include "state/queries/unit_basics.h"
#include "state/records/unit_hex_index.h"

namespace {

// A list being built: cleared first, the hex set with the first entry.
// When the caller wants only the count (no list to fill), only the count is
// kept: the map-wide scans ask for counts by the ten thousand.
struct ListBuilder_s {
    // Left unfilled when keep is false; Append and Finish touch it only when the caller gave a
    // list.
    UnitList_s list;
    int count = 0;
    int cap;
    int x, y;
    bool keep;

    // keep follows from whether out is null. The same pointer must later go to Finish, because a
    // list that was not kept holds nothing worth copying.
    ListBuilder_s(int cap_, int x_, int y_, const UnitList_s* out)
        : cap(cap_), x(x_), y(y_), keep(out != nullptr) {
        if (keep) list = UnitList_s{};
    }
    bool Full() const { return count >= cap; }
    // Entries past the cap are dropped silently. The count rises even when nothing is stored, so a
    // count-only query stops at the same cap and gives the same answer as a filling one.
    void Append(int id, int flag = 1) {
        if (Full()) return;
        if (keep) {
            list.x = x;
            list.y = y;
            list.ids[count] = id;
            list.flags[count] = flag;
            list.count = count + 1;
        }
        ++count;
    }
    // Overwrites the caller's list even when nothing matched, so an earlier result does not
    // survive an empty answer.
    int Finish(UnitList_s* out) const {
        if (out) *out = list;
        return count;
    }
};

// Walks the hex's chain, at most one visit per table slot, and stops on a
// link that leaves the table or names the unit itself. visit answers false to
// stop early.
template <class F> void WalkHexChain(int x, int y, F&& visit) {
    int id = HexAt(x, y).firstUnit;
    // The self-link test below ends a loop of one unit; the step limit ends a longer loop, such as
    // 5 to 9 and back to 5, which would otherwise run forever.
    for (int steps = 0; IsUnitId(id) && steps < kMaxUnits; ++steps) {
        if (!visit(id)) return;
        const int next = gUnits[id].next;
        if (next == id) return;
        id = next;
    }
}

// Guards against a stale chain: a unit still linked in this hex but stored elsewhere is not listed
// here.
bool StandsOn(const Unit_s& u, int x, int y) {
    return u.x == x && u.y == y;
}

// All, the side to move and the other side through the nationality
// rewrite. Other filters accept nothing and rewrite nothing.
// A unit of a neutral nation (side 0) belongs to neither filtered list,
// although SetUnitSideFromNation calls it "not the side to move".
bool PassesNationFilter(int unit, UnitListFilter filter) {
    // Returns before SetUnitSideFromNation, so asking for all units leaves their stored side
    // alone.
    if (filter == UnitListFilter::kAll) return true;
    if (filter != UnitListFilter::kSideToMove && filter != UnitListFilter::kOtherSide) return false;
    const int relative = SetUnitSideFromNation(unit);
    if (filter == UnitListFilter::kSideToMove) return relative == 0;
    // The side is read after the call above on purpose, since that call may just have rewritten
    // it.
    return relative == 1 && UnitAt(unit).player != 0;
}

bool PassesCombatTests(int id, const Unit_s& u) {
    return !IsUnitEmpty(id) && u.routed == 0 && !IsUnitWeak(id);
}

// A side outside the option table yields 0, the same as fog switched off, and the visibility test
// then lets units through.
int FogOfWarOfSideToMove() {
    const int side = gGameState.playerSide;
    if (side < 0 || side >= kOptionBlocks) return 0;
    return gGameState.options.words[side][kOptFogOfWar];
}

// Shared body of the visible and detected lists; they differ only in how seen is decided. Each
// test drops a unit by returning true, which continues the walk. The unit's stored x only has to
// be above 0 here, it is not compared with the hex.
int ListVisibleOrDetected(int x, int y, UnitListFilter filter, UnitList_s* out, bool detected) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    const int mover = gGameState.playerSide;
    const int mapMode = gGameState.mapMode;
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        const bool partisan = GetUnitObClass(id) == kObClassPartisan;
        const bool own = u.player == mover;
        // Stands before the fog test, so a hidden partisan of another side stays out even in the
        // editor or with fog off.
        if (partisan && u.hidden != 0 && !own) return true;
        if (mapMode == 2 && !own) return true;
        if (u.type <= 0 || u.x <= 0) return true;
        if (partisan && mapMode == 8) return true;
        const bool seen = detected ? (u.hidden == 0 && u.detect != 0) : u.hidden == 0;
        // One reason is enough: the editor, being seen, being the mover's own unit while aiMoving
        // is 0, or fog off. With fog on and aiMoving set, the mover's own units must be seen like
        // the others.
        if (!(gEditorMode || seen || (own && gGameState.aiMoving == 0) || FogOfWarOfSideToMove() == 0))
            return true;
        if (QueryCounterFrameImage(id, -1) <= 0) return true;
        // Compares the stored side directly, without the nationality rewrite. A unit of side 0
        // therefore counts as the other side here when side 1 or 2 is moving.
        const bool dropped = filter == UnitListFilter::kSideToMove  ? !own
                             : filter == UnitListFilter::kOtherSide ? own
                                                                    : filter != UnitListFilter::kAll;
        if (dropped) return true;
        b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

bool IsSideAirBase(const Unit_s& u, int x, int y, int side) {
    return u.type > 0 && StandsOn(u, x, y) && u.player == side && u.hq == kHqAirBase;
}

// The arrived air groups based at a unit, in id order.
void AppendBaseGroups(ListBuilder_s& b, int base, int flag) {
    // Scans the whole group table for each base. The cap is tested in the loop too, because one
    // base can fill the list before the chain walk gets to check it.
    for (int g = 1; g < kMaxAirGroups && !b.Full(); ++g) {
        const AirGroup_s& group = gAirGroups[g];
        if (group.base == base && group.delay < 1) b.Append(g, flag);
    }
}

} // namespace

int ListUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        // The nation filter comes last, so only units that really stand here have their side
        // rewritten.
        if (u.type != 0 && StandsOn(u, x, y) && PassesNationFilter(id, filter)) b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

int ListUnitsAtHexByScan(int x, int y, UnitListFilter filter, UnitList_s* out) {
    ListBuilder_s b(kUnitListMax, x, y, out);
    // Sets the hex up front, so an empty result still names the hex that was asked for.
    if (b.keep) {
        b.list.x = x;
        b.list.y = y;
    }
    // The limit is exclusive and clamped to the table: a gUnitCount of 100 visits ids 1 to 99.
    const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
    for (int id = 1; id < last && !b.Full(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || !StandsOn(u, x, y)) continue;
        // Runs for every filter, kAll included, so each unit found here gets its side rewritten.
        // The kAxis and kSoviet cases below read the side after that.
        const int relative = SetUnitSideFromNation(id);
        bool pass = false;
        switch (filter) {
        case UnitListFilter::kAll:
            pass = true;
            break;
        case UnitListFilter::kSideToMove:
            pass = relative == 0;
            break;
        case UnitListFilter::kOtherSide:
            pass = relative == 1 && u.player != 0;
            break;
        case UnitListFilter::kAxis:
            pass = u.player == kSideAxis;
            break;
        case UnitListFilter::kSoviet:
            pass = u.player == kSideSoviet;
            break;
        default:
            break;
        }
        if (pass) b.Append(id);
    }
    return b.Finish(out);
}

int ListSideUnitsInHex(int x, int y, int side, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && StandsOn(u, x, y) && u.player == side) b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

int ListCombatUnitsInHex(int x, int y, int side, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && StandsOn(u, x, y) && IsCombatUnit(id) && u.player == side &&
            PassesCombatTests(id, u))
            b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

int CombatSidesInHex(int x, int y) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    int sides = 0;
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        // A side whose bit is already set skips the remaining tests. The range check keeps the
        // shift within bits 0 to 7; sides 1 and 2 together give 2 + 4 = 6.
        if (u.player >= 0 && u.player < 8 && (sides & (1 << u.player)) == 0 && u.type != 0 &&
            StandsOn(u, x, y) && IsCombatUnit(id) && PassesCombatTests(id, u))
            sides |= 1 << u.player;
        // There is no early stop, because a later unit may add another side.
        return true;
    });
    return sides;
}

int ListFootCombatUnitsInHex(int x, int y, int side, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && StandsOn(u, x, y) && IsCombatUnit(id) && u.motorized != 1 && u.player == side &&
            !IsUnitEmpty(id) && !IsUnitWeak(id))
            b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

// Walks the chain by hand instead of through WalkHexChain, because it repairs a self-linked unit
// where the shared walk would just stop.
int ListCombatUnitsInHexFiltered(int x, int y, UnitListFilter filter, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    int id = HexAt(x, y).firstUnit;
    bool repaired = false;
    for (int steps = 0; IsUnitId(id) && steps < kMaxUnits && !b.Full(); ++steps) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && StandsOn(u, x, y) && IsCombatUnit(id) && PassesCombatTests(id, u) &&
            PassesNationFilter(id, filter))
            b.Append(id);
        if (gUnits[id].next == id) {
            // A unit linked to itself: the chains are broken, rebuild them
            // once and go on from the rebuilt link.
            if (repaired) break;
            RebuildUnitHexIndex();
            repaired = true;
            // Still linked to itself after the rebuild, so going on would only visit the same unit
            // again.
            if (gUnits[id].next == id) break;
        }
        id = gUnits[id].next;
    }
    return b.Finish(out);
}

int ListSuppliedCombatUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out) {
    if (!IsHexOnRulesMap(x, y)) return 0;
    ListBuilder_s b(kUnitListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && StandsOn(u, x, y) && IsCombatUnit(id) && u.inSupply != 0 &&
            PassesCombatTests(id, u) && PassesNationFilter(id, filter))
            b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

int ListVisibleUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out) {
    return ListVisibleOrDetected(x, y, filter, out, false);
}

int ListDetectedUnitsInHex(int x, int y, UnitListFilter filter, UnitList_s* out) {
    return ListVisibleOrDetected(x, y, filter, out, true);
}

int ListAirBaseUnitsInHex(int x, int y, int side, UnitList_s* out) {
    ListBuilder_s b(kAirListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        if (IsSideAirBase(gUnits[id], x, y, side)) b.Append(id);
        return !b.Full();
    });
    return b.Finish(out);
}

int ListAirGroupsAtHex(int x, int y, int side, UnitList_s* out) {
    // A non-empty air selection replaces the search altogether: it is returned as it stands,
    // whatever hex or side was asked for.
    const UnitList_s& chosen = gGameState.airSelection;
    if (chosen.count > 0) {
        UnitList_s copy = chosen;
        // The selection may hold up to 40 entries, one more than a list built below; a larger
        // count is cut so that readers stay inside the arrays.
        if (copy.count > kUnitListMax) copy.count = kUnitListMax;
        if (out) *out = copy;
        return copy.count;
    }
    ListBuilder_s b(kAirListMax, x, y, out);
    // In map mode 6 the groups start unflagged, so helpers that look at flags pass over them until
    // something sets the flag.
    const int flag = gGameState.mapMode == 6 ? 0 : 1;
    WalkHexChain(x, y, [&](int id) {
        if (IsSideAirBase(gUnits[id], x, y, side)) AppendBaseGroups(b, id, flag);
        return !b.Full();
    });
    return b.Finish(out);
}

// Unlike ListAirGroupsAtHex it ignores the current air selection, needs a base with detect set,
// and flags each group in any map mode.
int ListSelectableAirGroupsAtHex(int x, int y, int side, UnitList_s* out) {
    ListBuilder_s b(kAirListMax, x, y, out);
    WalkHexChain(x, y, [&](int id) {
        const Unit_s& u = gUnits[id];
        if (IsSideAirBase(u, x, y, side) && u.detect != 0) AppendBaseGroups(b, id, 1);
        return !b.Full();
    });
    return b.Finish(out);
}

// ---- Helpers over a list ----------------------------------------------------------

namespace {
// Clamps a damaged count to 0..40, so the loops below stay within the entry arrays.
int EntryCount(const UnitList_s& list) {
    return list.count < 0 ? 0 : list.count > kUnitListMax ? kUnitListMax : list.count;
}
} // namespace

int CountStackUnitsAtHex(const UnitList_s& list, int x, int y) {
    int n = 0;
    for (int i = 0; i < EntryCount(list); ++i)
        if (list.flags[i] && StandsOn(UnitAt(list.ids[i]), x, y)) ++n;
    return n;
}

int GetFirstFlaggedUnit(const UnitList_s& list) {
    for (int i = 0; i < EntryCount(list); ++i)
        if (list.flags[i]) return list.ids[i];
    return 0;
}

bool StackHasUnhiddenUnit(const UnitList_s& list) {
    for (int i = 0; i < EntryCount(list); ++i)
        if (IsUnitId(list.ids[i]) && gUnits[list.ids[i]].hidden == 0) return true;
    return false;
}

// Applies to unflagged entries too. An id listed twice would have its detection raised twice.
void RevealStackUnits(const UnitList_s& list) {
    for (int i = 0; i < EntryCount(list); ++i) {
        UnitAt(list.ids[i]).hidden = 0;
        QueryChangeDetectionLevel(list.ids[i], 1);
    }
}

// Works in two passes: merge first, then judge the whole attack list, including entries from
// earlier calls. The second pass only clears flags, so a unit the player left unflagged stays that
// way.
int AddStackToAttackList(const UnitList_s& stack, UnitList_s& attack) {
    if (attack.count < 0) attack.count = 0;
    if (attack.count > kUnitListMax) attack.count = kUnitListMax;
    for (int i = 0; i < EntryCount(stack); ++i) {
        const int id = stack.ids[i];
        bool present = false;
        // Searches the entries added in this call as well, so an id repeated within the stack is
        // also taken once.
        for (int j = 0; j < attack.count; ++j)
            if (attack.ids[j] == id) present = true;
        if (present || id < 0 || attack.count > kUnitListMax - 1) continue;
        attack.ids[attack.count] = id;
        attack.flags[attack.count] = stack.flags[i];
        ++attack.count;
    }
    const bool firstTurn = IsFirstTurnRule();
    for (int j = 0; j < attack.count; ++j) {
        const int id = attack.ids[j];
        const Unit_s& u = UnitAt(id);
        // An HQ stays in the list but cannot be flagged to attack.
        if (u.hq > 0) {
            attack.flags[j] = 0;
            continue;
        }
        const int cur = u.cur, move = u.move, motorized = u.motorized;
        // A deliberate attack costs 6 on foot and 16 motorized.
        const int deliberateCost = motorized >= 1 ? 16 : 6;
        // A unit needs full movement or readiness, then a minimum of cur: on foot 6, or 3 under
        // the first-turn rule; motorized 16, or 8 under that rule. A ready foot unit with cur 5
        // attacks only on the first turn.
        const bool able = (cur >= move || IsUnitReady(id)) && (cur > 2 || motorized > 0) &&
                          (cur > 7 || motorized < 1) && (cur >= deliberateCost || firstTurn);
        if (!able) attack.flags[j] = 0;
    }
    return attack.count;
}
