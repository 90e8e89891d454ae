// Units coming onto the map: reinforcements at their arrival hex or a
// location of their side, units leaving play rebuilt behind the front or
// parked for good.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "ai/values/ring_searches.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_numbers.h"
#include "forces/units/unit_services.h"
#include "ground/routes/hex_searches.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/disband_unit.h"
#include "turn/unit_events/order_of_battle.h"
#include "turn/unit_events/unit_upgrades.h"
#include "turn/unit_events/withdrawals.h"

namespace {

constexpr int kHexUnitLimit = 3;
constexpr int kRebuiltFrozen = 6;
constexpr int kVolksgrenadierChance = 20;

void AnnounceArrival(int unit) {
    const Unit_s& u = gUnits[unit];
    AddEventMessage(UnitEventCategory(unit, kEventCatArrivedUnits),
                    u"%s %s arrived at %d,%d (%d men, %d guns, %d afv)", UnitNameWide(unit).c_str(),
                    UnitTypeNameWide(unit).c_str(), int(u.x), int(u.y), CountUnitMen(unit, false),
                    CountUnitGuns(unit, false), CountUnitAfvs(unit, false));
}

// The unit stays in the table out of play: off the map, no superior, never
// arriving.
void ParkUnit(int unit) {
    RemoveUnitFromPlay(unit);
}

// Puts the unit on the hex, a fresh arrival: no delay, no arrival hex, a
// full TOE allowance.
void SetDown(int unit, int x, int y) {
    Unit_s& u = gUnits[unit];
    TakeUnitOffMap(unit);
    u.x = x;
    u.y = y;
    LinkUnitIntoHex(unit);
    u.delay = 0;
    u.ax = 0;
    u.ay = 0;
    u.maxTOE = 100;
}

bool IsSovietReorganizingName(int unit) {
    return UnitFullNameContains(unit, "Rifle Division") || UnitFullNameContains(unit, "Motorized Division") ||
           UnitFullNameContains(unit, "Tank Division");
}

// A Soviet division lost in 1941 is reorganised off the map instead of
// coming back.
bool QualifiesForReorganization(int unit, int kind) {
    const Unit_s& u = gUnits[unit];
    if (u.nat != kNationSoviet || kind != 1 || u.withdraw || !IsSovietReorganizingName(unit)) return false;
    if (GetUnitObType(unit) == kObTypeConstruction && u.hq <= 0) return false;
    if (GetUnitObClass(unit) == kObClassSupport) return false;
    return IsDateBefore(1941, 11, 1);
}

// The unit moves into a fresh record: the copy takes its withdrawal turn,
// its leader and the parts that point at it, and the old record is parked.
// With the table full it stays in its own record.
int MoveIntoNewRecord(int unit) {
    const int id = FindFreeUnitSlot();
    if (id == 0) return unit;
    TakeUnitOffMap(unit);
    gUnits[id] = gUnits[unit];
    gUnitAux[id] = gUnitAux[unit];
    gUnits[id].x = 0;
    gUnits[id].y = 0;
    gUnits[id].next = 0;
    NoteUnitPositionChange();
    GameState_s& gs = gGameState;
    gs.unitWithdrawal[id] = gs.unitWithdrawal[unit];
    gs.unitWithdrawal[unit] = 0;
    gs.unitStatus[id] = gs.unitStatus[unit];
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int other = 1; other < last; ++other)
        if (gUnits[other].type != 0 && gUnits[other].subTo == unit) gUnits[other].subTo = int16_t(id);
    const int leader = gUnits[unit].leader;
    if (leader > 0 && LeaderAt(leader).unit == unit) LeaderAt(leader).unit = int16_t(id);
    gUnits[unit].leader = 0;
    if (id >= gUnitCount) gUnitCount = id + 1;
    ParkUnit(unit);
    return id;
}

// The hex of a location the placement passes take: the location itself
// with at most two units there, else on the second pass a free hex near it.
bool ChooseLocationHex(const City_s& c, int side, int pass, int* x, int* y) {
    if (ListUnitsInHex(c.x, c.y, UnitListFilter::kAll) <= kHexUnitLimit - 1) {
        *x = c.x;
        *y = c.y;
        return true;
    }
    if (pass == 0) return false;
    const uint64_t hex = FindPlacementHexNear(c.x, c.y, side, kHexUnitLimit);
    if (hex == 0) return false;
    *x = PackedHexX(hex);
    *y = PackedHexY(hex);
    return true;
}

// The locations a pass tries, in the pass's column order (table order
// within a column): the Soviets from the east edge, the Axis from the west.
std::vector<int> PassLocations(int side, int nation, int pass) {
    const GameState_s& gs = gGameState;
    const int firstX = gs.playMinX, lastX = (gs.playMaxX > 0 ? gs.playMaxX : 184) - 1;
    std::vector<int> found;
    const int count = std::clamp<int>(gCities.count, 0, kMaxCities);
    for (int id = 1; id < count; ++id) {
        const City_s& c = gCities.city[id];
        if (c.x <= 0 || c.player != side || !c.linkedToMain) continue;
        if (side == kSideSoviet ? (c.x <= firstX || c.x > lastX) : (c.x < firstX || c.x > lastX)) continue;
        if ((side == kSideSoviet || pass == 0) && c.nat != nation) continue;
        if (IsEnemyAdjacent(c.x, c.y, side) || !IsHexInPlayArea(c.x, c.y)) continue;
        found.push_back(id);
    }
    std::stable_sort(found.begin(), found.end(), [side](int a, int b) {
        return side == kSideSoviet ? gCities.city[a].x > gCities.city[b].x
                                   : gCities.city[a].x < gCities.city[b].x;
    });
    return found;
}

// The rebuilt German infantry division of late 1944 may come back as a
// Volksgrenadier division.
void MaybeConvertToVolksgrenadiers(int unit) {
    const Unit_s& u = gUnits[unit];
    if (IsDateBefore(1944, 8, 1) || u.nat != kNationGermany ||
        !UnitFullNameContains(unit, "Infantry Division"))
        return;
    if (GetUnitRandom(unit, 100) >= kVolksgrenadierChance) return;
    const int type = FindObTypeByName(kNationGermany, "Volksgrenadier Division");
    if (type > 0) UpgradeUnitType(unit, type, gGameState.playerSide != kSideAxis);
}

// Places the unit at a location of its side; answers the record that now
// holds it, 0 when no place was found.
int RunPlacementPasses(int unit, int kind, bool mayConvert) {
    const int side = gUnits[unit].player;
    if (side != kSideAxis && side != kSideSoviet) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int loc : PassLocations(side, gUnits[unit].nat, pass)) {
            int x = 0, y = 0;
            if (!ChooseLocationHex(gCities.city[loc], side, pass, &x, &y)) continue;
            int placed = unit;
            if (side == kSideSoviet) {
                SetDown(unit, x, y);
            } else {
                Unit_s& u = gUnits[unit];
                gGameState.unitStatus[unit] = kUnitStatusReady;
                u.routed = 0;
                const bool rebuilt = kind == 1 && u.hq <= 0;
                if (rebuilt && !u.withdraw) placed = MoveIntoNewRecord(unit);
                Unit_s& r = gUnits[placed];
                SetDown(placed, x, y);
                if (r.hq <= 0) r.hhq = int16_t(FindHighCommandReserve(kSideAxis));
                if (rebuilt) {
                    r.maxTOE = 100;
                    r.frozen = kRebuiltFrozen;
                    gGameState.unitStatus[placed] = kUnitStatusRefit;
                    r.fighting = 0;
                    if (mayConvert) MaybeConvertToVolksgrenadiers(placed);
                }
            }
            if (kind == 2) AnnounceArrival(placed);
            UpdateHexZoc(x, y);
            RebuildUnitHexIndex();
            return placed;
        }
    }
    return 0;
}

} // namespace

bool PlaceArrivingUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return false;
    Unit_s& u = gUnits[unit];
    int x = u.ax, y = u.ay;
    const int side = u.player;
    if (!IsHexInPlayArea(x, y)) return false;
    if (HexControlAt(x, y).owner != side || NearestEnemyDistanceToHex(x, y, side) < 4 ||
        ListUnitsInHex(x, y, UnitListFilter::kAll) >= kHexUnitLimit) {
        if (!AdjustArrivalHex(&x, &y, side)) {
            const int nation = gGameState.playMinX < 10 ? int(u.nat) : 0;
            const int loc = FindArrivalLocation(x, y, side, nation);
            if (loc <= 0) return false;
            x = gCities.city[loc].x;
            y = gCities.city[loc].y;
        }
    }
    gGameState.unitStatus[unit] = kUnitStatusReady;
    u.routed = 0;
    SetDown(unit, x, y);
    AnnounceArrival(unit);
    UpdateHexZoc(x, y);
    RebuildUnitHexIndex();
    return true;
}

int ArriveUnit(int unit, int kind, bool mayConvert) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    Unit_s& u = gUnits[unit];
    if (gGameState.noUnitRebuild && kind == 1) {
        ParkUnit(unit);
        return 0;
    }
    const bool hasArrivalHex = u.ax > 0;
    if (hasArrivalHex && !IsHexInPlayArea(u.ax, u.ay)) {
        ParkUnit(unit);
        return 0;
    }
    if (QualifiesForReorganization(unit, kind)) {
        // A unit already taken off the map that finds no record to reorganise
        // into leaves play rather than lingering off the map as in play.
        if (ReorganizeUnit(unit) == 0 && u.x <= 0 && u.delay < 1) ParkUnit(unit);
        return 0;
    }
    if (hasArrivalHex) {
        if (PlaceArrivingUnit(unit)) return unit;
    } else if ((kind == 1 && u.nat == kNationSoviet && !u.withdraw) || (kind != 1 && kind != 2)) {
        if (GetUnitObType(unit) == kObTypeFort || IsPlayAreaReduced()) {
            ParkUnit(unit);
            return 0;
        }
        if (u.hq <= 0 && ((u.nat != kNationGermany && u.nat != kNationSoviet) || u.player == kSideSoviet)) {
            ParkUnit(unit);
            return 0;
        }
        if (u.nat == kNationSoviet && u.hq == kHqCorps) {
            DisbandUnit(unit);
            return 0;
        }
    }
    const int placed = RunPlacementPasses(unit, kind, mayConvert);
    if (placed > 0) return placed;
    TakeUnitOffMap(unit);
    u.delay = kDelayOutOfPlay;
    RebuildUnitHexIndex();
    if (kind == 2)
        u.delay = 1;
    else
        u.hhq = 0;
    return 0;
}

int FindFreeUnitSlot() {
    for (int id = 1; id <= kLastFreeUnitSlot; ++id)
        if (gUnits[id].type <= 0) return id;
    return 0;
}
