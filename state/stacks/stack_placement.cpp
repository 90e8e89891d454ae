/*
 * Places or orders the selected stack, queues map actions, and charges units for rail and sea
 * transport. The flagged entries of a unit list drive it: they are either put straight into a hex
 * or given a target and queued in gMapActionList. Transport need is counted in vehicle slots by
 * GetUnitTransportNeed and taken from the capacities in gGameState, together with a share of the
 * unit's strategic movement. The air base functions lower a base's movement according to the
 * readiness of the groups stationed there.
 */
#include "state/stacks/stack_placement.h"

#include <algorithm>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "state/queries/unit_lists.h"

// Stays without entries until the first AddMapAction creates it, so readers must test entries
// first.
EngSortedArray_s gMapActionList = {};
// Index of the record that RecordScriptMove fills. Recording does not advance it, so several slots
// can go into one record.
int32_t gScriptRecCount = 0;

namespace {

constexpr int kStackLimitForPlacement = 4;
constexpr int kPoundsPerVehicle = 2000;
constexpr int kStratLoadCost = 30;

bool Flagged(const UnitList_s& list, int i) {
    return list.flags[i] != 0 && list.ids[i] > 0;
}

int PlacementEntryCount(const UnitList_s& list) {
    return std::clamp<int>(list.count, 0, kUnitListMax);
}

// Takes a sum already formed in 64 bits; callers must widen before adding, or the overflow happens
// before the clamp.
int SaturatedAdd(int64_t sum) {
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Checks the range itself because TotalSelectedTransportNeed passes ids that have not been tested.
bool IsStatic(int unit) {
    return unit >= 0 && unit < kMaxUnits && gGameState.unitStatus[unit] == kUnitStatusStatic;
}

} // namespace

// Without asTarget the flagged units are moved at once until the hex holds 4, so a hex with 3
// units takes one more and the rest stay where they are. With asTarget only the targets are stored
// and moves are queued.
void PlaceStackAtHex(const UnitList_s& list, int x, int y, int /*ignored*/, bool asTarget) {
    const int count = PlacementEntryCount(list);
    if (!asTarget) {
        int n = ListUnitsInHex(x, y, UnitListFilter::kAll);
        for (int i = 0; i < count && n < kStackLimitForPlacement; ++i) {
            if (!Flagged(list, i) || !IsUnitId(list.ids[i])) continue;
            gUnits[list.ids[i]].x = x;
            gUnits[list.ids[i]].y = y;
            NoteUnitPositionChange();
            ++n;
        }
        RebuildUnitHexIndex();
        gMapDisplayWord = 0;
        StartClampMapView(0, 0);
        StartRedrawAll();
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!Flagged(list, i) || !IsUnitId(list.ids[i])) continue;
        gUnits[list.ids[i]].tx = x;
        gUnits[list.ids[i]].ty = y;
    }
    bool struck = false;
    // No early exit: each flagged unit is checked even after one was struck. One strike keeps the
    // whole stack from being queued, though the targets stay stored.
    for (int i = 0; i < count; ++i)
        if (Flagged(list, i) && GameSvcCheckMoveInterdiction(list.ids[i])) struck = true;
    if (struck) return;
    for (int i = 0; i < count; ++i)
        if (Flagged(list, i)) AddMapAction(kMapActionMoveToTarget, 0, list.ids[i], 100);
}

bool AddMapAction(int kind, int order, int unit, int value) {
    if (!gMapActionList.entries && !EngSortedArrayInit(&gMapActionList, kMapActionCapacity)) return false;
    return EngSortedArrayInsert(&gMapActionList, EngSortedEntry_s{uint32_t(order), kind, unit, value});
}

void RemoveMapActionsOfKind(int kind) {
    if (!gMapActionList.entries) return;
    // Goes backwards so that a removal does not shift entries still to be looked at.
    for (int i = gMapActionList.count - 1; i >= 0; --i)
        if (gMapActionList.entries[i].a == kind) EngSortedArrayRemoveAt(&gMapActionList, nullptr, i);
}

// Counts one slot for each ready or damaged element and truck, plus one for each full 2000 of
// supplies, ammunition and fuel. Ten elements, 5 trucks and 4500 of stores need 17. With
// combatOnly, trucks and fuel are left out and only some element classes count.
int GetUnitTransportNeed(int unit, bool combatOnly, bool heavyGuns) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    int64_t slots = 0;
    for (const Squad_s& slot : u.sqd) {
        const int64_t n = int64_t(slot.num) + slot.dam;
        if (n <= 0) continue;
        if (!combatOnly) {
            slots += n;
            continue;
        }
        const int c = GameSvcGetElementClass(slot.u);
        if (c == 1 || c == 5 || c == 6) {
            slots += n;
        } else if (c == 2) {
            // Class 2 depends on its load cost: below 500 it takes one slot, and from 500 on it
            // counts only with heavyGuns. Then 799 still takes one slot, 800 takes two and 1700
            // takes three.
            const int load = IsGroundElemId(slot.u) ? gGroundElems[slot.u].loadCost : 0;
            if (load < 500)
                slots += n;
            else if (heavyGuns && load < 800)
                slots += n;
            else if (heavyGuns)
                slots += n * (load / 800 + 1);
        }
    }
    int64_t supplies = int64_t(u.sup) + u.ammo;
    if (!combatOnly) {
        slots += u.truck;
        supplies += u.fuel;
    }
    return SaturatedAdd(slots + supplies / kPoundsPerVehicle);
}

// One static unit makes the answer -1 for the whole selection, so callers must test for it before
// comparing with a capacity. Units already loaded add nothing, as their capacity has been charged.
int TotalSelectedTransportNeed() {
    const UnitList_s& sel = gGameState.selection;
    int64_t sum = 0;
    for (int i = 0; i < PlacementEntryCount(sel); ++i) {
        if (!Flagged(sel, i)) continue;
        const int id = sel.ids[i];
        if (IsStatic(id)) return -1;
        if (IsUnitId(id) && gUnits[id].loaded) continue;
        sum += GetUnitTransportNeed(id, false, false);
    }
    return SaturatedAdd(sum);
}

// A unit already on rail with strategic movement left is accepted without a second charge.
// Otherwise it needs more than 30, so at least 1 remains after loading. Nothing is changed until
// all tests have passed.
bool LoadUnitForRailMove(int unit) {
    if (!IsUnitId(unit) || IsStatic(unit)) return false;
    Unit_s& u = gUnits[unit];
    if (u.loaded == 1 && u.curStrat > 0) return true;
    if (u.curStrat <= kStratLoadCost) return false;
    const int need = GetUnitTransportNeed(unit, false, false);
    if (gGameState.railCapacity < need) return false;
    gGameState.railCapacity -= need;
    u.curStrat = uint8_t(u.curStrat - kStratLoadCost);
    u.loaded = 1;
    return true;
}

// The port is looked up at the unit's own hex, while the sea zone and the map limits come from x
// and y. The limits are tested before the already loaded case, so a unit at sea can still be
// refused a hex.
bool TryShipUnitBySea(int unit, int x, int y) {
    if (!IsUnitId(unit)) return false;
    Unit_s& u = gUnits[unit];
    if (u.loaded == 1) return false;
    if (gGameState.playerSide == kSideAxis) {
        if (u.nat != kNationGermany && u.nat != kNationFinland && y < 15) return false;
        if (u.nat == kNationFinland && y > 15) return false;
    } else if (gGameState.playerSide == kSideSoviet) {
        if (x < 71 && y > 124) return false;
    }
    if (u.loaded == 2 && u.curStrat > 0) return true;
    if (u.curStrat <= kStratLoadCost) return false;
    if ((u.hq >= 1 || u.motorized == 1) && gGameState.mapMode != 10) return false;
    const int loc = GetLocationAtHex(u.x, u.y);
    if (loc <= 0 || CityAt(loc).portValue == 0) return false;
    const int zone = GameSvcGetSeaZone(x, y);
    const int side = u.player;
    if (zone < 0 || zone >= kSeaZones || side < 0 || side > 3) return false;
    const int need = GetUnitTransportNeed(unit, false, false);
    int32_t& sea = gGameState.seaCapacity[zone][side];
    int32_t& amphib = gGameState.amphibCapacity[zone][side];
    // Both capacities are charged only when both suffice in amphibious mode; in the other cases
    // the sea capacity alone must cover the need.
    if (gGameState.mapMode == kMapModeAmphibiousMove && amphib >= need && sea >= need) {
        amphib -= need;
        sea -= need;
    } else {
        if (sea < need) return false;
        sea -= need;
    }
    u.curStrat = uint8_t(u.curStrat - kStratLoadCost);
    u.loaded = 2;
    return true;
}

// Not a pure query: it also brings cur and curStrat into line. A loaded unit with move 50, cur 40
// and curStrat 60 stands at 80 percent, so cur drops to 30 and the answer is 60. An unloaded unit
// has curStrat lowered to the percentage instead.
int GetUnitMpPercent(int unit) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    if (u.move < 1) {
        u.curStrat = 0;
        u.cur = 0;
        return 0;
    }
    const int p = u.cur * 100 / u.move;
    if (u.curStrat < p && u.loaded > 0) {
        u.cur = int16_t(u.move * u.curStrat / 100);
        return u.curStrat;
    }
    if (u.curStrat > p && u.loaded == 0) u.curStrat = uint8_t(std::clamp(p, 0, 255));
    return p;
}

// Searches from the end of the path for the unit's hex and answers the step stored before it. A
// unit not found, or found only at step 0, gives the last step, and an empty path gives 0, 0.
HexXY_s GetPathStepBeforeUnit(int unit) {
    const int n = std::min<int>(gGameState.movePathLen, kMovePathMax);
    if (n < 1) return {0, 0};
    const Unit_s& u = UnitAt(unit);
    for (int k = n - 1; k >= 1; --k)
        if (gGameState.movePath[k].x == u.x && gGameState.movePath[k].y == u.y)
            return gGameState.movePath[k - 1];
    return gGameState.movePath[n - 1];
}

void DrawPlannedMovePath() {
    const UnitList_s& sel = gGameState.selection;
    const int n = std::min<int>(gGameState.movePathLen, kMovePathMax);
    if (sel.count <= 0 || sel.targetX <= 0 || n < 1) return;
    for (int k = 0; k < n; ++k)
        StartDrawPathMarker(gGameState.movePath[k].x, gGameState.movePath[k].y);
}

// Works only up to turn 1. Each call writes one slot and the shared action and target, leaving the
// other slots as they were.
void RecordScriptMove(int value, int slot) {
    if (gGameState.turn > 1 || gScriptRecCount < 0 || gScriptRecCount > kScriptRecCountMax) return;
    if (slot < 0 || slot >= kScriptRecUnits) return;
    ScriptRec_s& rec = gScriptRecs[gScriptRecCount];
    rec.action = gGameState.mapMode;
    rec.x = int16_t(gGameState.selection.targetX);
    rec.y = int16_t(gGameState.selection.targetY);
    rec.units[slot] = int16_t(value);
}

// Finds the percentage of movement left to the base and, in mode 0, caps cur by it without ever
// raising cur. Mode 1 adds to the distance traveled by each group instead. The answer is at least
// 25 for a working base and 0 for anything else.
int ApplyAirBaseLoad(int base, bool apply, int mode) {
    if (!IsUnitId(base)) return 0;
    Unit_s& u = gUnits[base];
    if (u.hq != kHqAirBase || u.move <= 0) return 0;
    auto maxPlanes = [](int g) { return GameSvcGetAirGroupMaxPlanes(g); };
    auto based = [base](const AirGroup_s& g) { return g.base == base && g.delay < 1 && g.airType > 0; };
    int64_t c = 0;
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (based(gAirGroups[g])) c += maxPlanes(g);
    // Keeps the division below valid when the groups have no planes; the total must be complete
    // before the second pass.
    if (c < 1) c = 1;
    const int e = std::max(25, 100 - u.fortBuild);
    int64_t sum = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& group = gAirGroups[g];
        if (!based(group)) continue;
        if (mode == 1) {
            const int per = gGameState.mapMode != kMapModeNormal ? 50 : 150;
            group.traveled = SaturatedAdd(int64_t(group.traveled) + int64_t(group.ready + 1) * per);
            sum = e;
        } else if (mode == 0) {
            const int ready = GameSvcGetAirGroupReadyPercent(g);
            // Each group weighs by its share of the planes. Maximums of 40 and 10 at 50 and 100
            // percent ready give 40 + 20 = 60, which leaves 40 percent of movement.
            sum += int64_t(ready) * maxPlanes(g) / c;
        }
        if (apply) {
            GameSvcFlyGroupTransfer(g, 2, 0);
            GameSvcUpdateGroupPilotAverages(g);
        }
    }
    const int r = int(std::max<int64_t>(25, 100 - sum));
    if (mode == 0 && r < e) {
        const int cap = r * u.move / 100;
        if (cap < u.cur) u.cur = int16_t(cap);
    }
    if (u.cur < 0) u.cur = 0;
    return r;
}

void UpdateAirBaseLoads() {
    const int units = UnitTableEnd();
    // Only bases of the side now playing with x above 0 are updated, and no transfers are flown.
    for (int id = 1; id < units; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq == kHqAirBase && u.player == gGameState.playerSide && u.x > 0)
            ApplyAirBaseLoad(id, false, 0);
    }
}
