/*
 * Counts the planes and units of an air transport mission, delivers its pounds, and cuts down a
 * unit whose planes did not all arrive. DeliverAirSupply splits a load among the selected units,
 * or gives it to gAirDropTarget; each share is divided by the receiver's wants, reduced by
 * GetAirDropDelivered and booked to unit stores or HQ dumps. DistributeAirSupplyFromBase reuses
 * that path by setting gAirDropTarget for one receiver after another. ReduceParaUnit reads the
 * target hex from the air selection, which must be set before it runs. gAirSupplyKind steers the
 * taking, the split and the losses alike.
 */
#include "air/missions/air_supply.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "air/bases/air_bases.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_experience.h"
#include "ground/battle/battle_books.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/supply_amounts.h"

int32_t gAirDropTarget = 0;

namespace {

// A gAirSupplyKind other than these two means a mixed load: DeliverAirSupply then makes half of it
// fuel and the rest supplies.
constexpr int kAirSupplyKindSupplies = 1;
constexpr int kAirSupplyKindFuel = 2;
constexpr int kAirSupplyRangeDefault = 10;
constexpr int kSupplyPathMpPerHex = 4; // the HQ draws' 20 MP over 5 hexes
constexpr int kHeavyLoadCost = 500;    // class-2 elements from this load cost are heavy
constexpr int kTooHeavyNearBase = 800; // and from this one not carried even to an airfield
constexpr uint8_t kFatigueCap = 90;
constexpr uint8_t kFatigueLeftHeavy = 99;
constexpr uint32_t kRouteToLaunch = 0xff000000;
constexpr uint32_t kRouteToTarget = 0xffee0000;

int Kind() {
    return gAirSupplyKind;
}

bool IsField(int terrain) {
    return terrain == 1 || terrain == 6 || terrain == 8;
}

bool IsHqOfLevels1To4(const Unit_s& u) {
    return u.hq >= 1 && u.hq <= 4;
}

bool HexHasAirBaseOfSide(int x, int y, int side) {
    int id = GetFirstUnitInHex(x, y);
    // The guard ends the walk after kMaxUnits steps, so a chain that loops back on itself cannot
    // hang the search. A negative side accepts an air base of either side.
    for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
        const Unit_s& u = gUnits[id];
        if (u.hq == kHqAirBase && (side < 0 || u.player == side)) return true;
        id = u.next;
    }
    return false;
}

bool IsAirfieldHex(int x, int y, int side) {
    return IsField(GetHexTerrain(x, y)) && HexHasAirBaseOfSide(x, y, side);
}

// The selection entries the lift searches look at, with candidates by the test.
template <class Test> int SelectedCarriedUnit(Test isCandidate) {
    // The search also edits the selection: entries that are neither a flagged candidate nor an air
    // base lose their flag. An air base counts whether or not it is flagged.
    UnitList_s& s = gGameState.selection;
    int candidate = 0, candidates = 0, bases = 0;
    for (int i = 0; i < s.count && i < kUnitListMax; ++i) {
        const int id = s.ids[i];
        const Unit_s& u = UnitAt(id);
        if (s.flags[i] != 0 && isCandidate(id, u)) {
            candidate = id;
            ++candidates;
        } else if (id > 0 && u.hq == kHqAirBase) {
            ++bases;
        } else {
            s.flags[i] = 0;
        }
    }
    // More than one candidate is ambiguous, and without an air base in the list there is no lift;
    // both give 0.
    if (candidates > 1 || bases == 0) return 0;
    return candidate;
}

// Where a drop's pounds are taken from: the load itself or a unit's stores.
struct DropSource_s {
    int64_t loadSup = 0, loadFuel = 0;
    Unit_s* unit = nullptr;

    int64_t Sup() const { return unit ? unit->sup : loadSup; }
    int64_t Fuel() const { return unit ? unit->fuel : loadFuel; }
    // Takes at most what the source holds and returns the amount really taken, so callers must go
    // on with the result and not with their request. Asked for 500 with 300 left, it returns 300
    // and leaves 0.
    int64_t TakeSup(int64_t lb) {
        lb = std::clamp<int64_t>(lb, 0, Sup());
        if (unit)
            unit->sup = int32_t(unit->sup - lb);
        else
            loadSup -= lb;
        return lb;
    }
    int64_t TakeFuel(int64_t lb) {
        lb = std::clamp<int64_t>(lb, 0, Fuel());
        if (unit)
            unit->fuel = int32_t(unit->fuel - lb);
        else
            loadFuel -= lb;
        return lb;
    }
};

// The sum is made in 64 bits and clamped, so a large delivery stops at the int32 limit and does
// not wrap to a negative store.
int32_t AddPounds(int32_t held, int64_t lb) {
    return int32_t(std::clamp<int64_t>(int64_t(held) + lb, INT32_MIN, INT32_MAX));
}

int64_t Share(int64_t total, int64_t part, int64_t whole) {
    return whole > 0 ? total * part / whole : 0;
}

// Supplies and ammunition wants of a unit: need less holding, else the
// whole need, else one each.
void SupplyAndAmmoWants(int u, int64_t* s, int64_t* a) {
    *s = GetUnitSupplyWant(u, kWantSupplies, 100, 100, 1, 1);
    *a = GetUnitSupplyWant(u, kWantAmmo, 100, 100, 1, 1);
    // A unit with no shortfall is split by its whole need instead.
    if (*s == 0 && *a == 0) {
        *s = GetUnitSupplyWant(u, kWantSupplies, 1, 1, 0, 1);
        *a = GetUnitSupplyWant(u, kWantAmmo, 1, 1, 0, 1);
    }
    // Equal wants of one split the drop in half. With a sum of 0, Share would return 0 for the
    // supplies and everything would become ammunition.
    if (*s == 0 && *a == 0) *s = *a = 1;
}

// Supplies and ammunition out of the source's supplies, as the wants split
// them; each part reaches the unit less the losses of the drop.
struct Received_s {
    int64_t sup = 0, ammo = 0, fuel = 0;
};

void DropSuppliesAndAmmo(int u, int x, int y, int64_t g, DropSource_s& src, Received_s& got) {
    int64_t ws = 0, wa = 0;
    SupplyAndAmmoWants(u, &ws, &wa);
    // Ammunition is drawn from the source's supplies too, so supplies alone limit the total. It
    // gets the remainder after the supply part, which keeps the odd pound: 1001 lb at equal wants
    // become 500 and 501.
    const int64_t total = std::min(g, src.Sup());
    const int64_t supPart = src.TakeSup(Share(total, ws, ws + wa));
    const int64_t ammoPart = src.TakeSup(total - supPart);
    Unit_s& r = gUnits[u];
    const int supArrived = GetAirDropDelivered(u, x, y, int(std::min<int64_t>(supPart, INT32_MAX)));
    r.sup = AddPounds(r.sup, supArrived);
    got.sup += supArrived;
    if (ammoPart > 0) {
        ChargeSupplyTransport(u, ammoPart, true);
        // The modifier works on the pounds sent and the drop losses on its result, so the order of
        // the two steps matters for what arrives.
        const int64_t a = ApplySovietDeliveryModifier(u, ammoPart, false);
        const int ammoArrived = GetAirDropDelivered(u, x, y, int(std::clamp<int64_t>(a, 0, INT32_MAX)));
        r.ammo = AddPounds(r.ammo, ammoArrived);
        got.ammo += ammoArrived;
    }
}

void DeliverToUnit(int u, int x, int y, int64_t g, DropSource_s& src, bool passToSupport) {
    Unit_s& r = gUnits[u];
    Received_s got;
    const int kind = Kind();
    // Partisans skip the fuel branch, so a drop on them draws only on the source's supplies, and a
    // load of pure fuel gives them nothing.
    if (!IsHqOfLevels1To4(r) && IsPartisanUnit(u)) {
        DropSuppliesAndAmmo(u, x, y, g, src, got);
        return;
    }
    if (!IsHqOfLevels1To4(r)) {
        int64_t ws = 0, wa = 0, wf = 0;
        if (kind != kAirSupplyKindFuel) {
            ws = GetUnitSupplyWant(u, kWantSupplies, 100, 100, 1, 1);
            wa = GetUnitSupplyWant(u, kWantAmmo, 100, 100, 1, 1);
        }
        if (kind != kAirSupplyKindSupplies) wf = GetUnitSupplyWant(u, kWantFuel, 100, 100, 1, 1);
        if (ws == 0 && wa == 0 && wf == 0) {
            if (kind != kAirSupplyKindFuel) ws = wa = 1;
            if (kind != kAirSupplyKindSupplies) wf = 1;
        }
        // Fuel is split off first and the rest goes on to supplies and ammunition. With 10000 lb
        // and wants of 3000 supplies, 1000 ammunition and 1000 fuel, fuel takes 2000 and the other
        // 8000 split into 6000 and 2000, as long as the source holds that much.
        const int64_t fuelPart = src.TakeFuel(Share(g, wf, ws + wa + wf));
        const int fuelArrived = GetAirDropDelivered(u, x, y, int(std::min<int64_t>(fuelPart, INT32_MAX)));
        r.fuel = AddPounds(r.fuel, fuelArrived);
        got.fuel = fuelArrived;
        if (g - fuelPart > 0 && kind != kAirSupplyKindFuel)
            DropSuppliesAndAmmo(u, x, y, g - fuelPart, src, got);
        // Only stores that gained something are passed down, so a kind that did not arrive sets
        // off no distribution to the support units.
        if (passToSupport && GetUnitStackWeight(u, true, true) > 0) {
            if (got.sup > 0) SupplyHqSupportUnits(u, kWantSupplies);
            if (got.ammo > 0) SupplyHqSupportUnits(u, kWantAmmo);
            if (got.fuel > 0) SupplyHqSupportUnits(u, kWantFuel);
        }
        return;
    }
    // An HQ keeps what arrives as dump elements, one per ton.
    int64_t s = 0, a = 0, f = 0;
    // The split for an HQ follows the needs of its dependents, not its own stores, and ammunition
    // is counted together with supplies.
    SumHqDependentsNeeds(u, &s, &a, &f, 100, false);
    int64_t ws = kind == kAirSupplyKindFuel ? 0 : s + a;
    int64_t wf = kind == kAirSupplyKindSupplies ? 0 : f;
    if (ws == 0 && wf == 0) {
        ws = kind == kAirSupplyKindFuel ? 0 : 1;
        wf = kind == kAirSupplyKindSupplies ? 0 : 1;
    }
    const int64_t fuelPart = src.TakeFuel(Share(g, wf, ws + wf));
    const int64_t supPart = src.TakeSup(std::min(g - fuelPart, src.Sup()));
    if (supPart > 0) {
        const int arrived = GetAirDropDelivered(u, x, y, int(std::min<int64_t>(supPart, INT32_MAX)));
        // The random amount added before the division rounds by chance: 3000 lb make one or two
        // dump elements, so a part of a ton is not simply cut off.
        SetHqDump(u, kDeliverSupplies,
                  HqDump(u, kDeliverSupplies) + (int64_t(arrived) + GetUnitRandom(u, 2000)) / 2000);
    }
    if (fuelPart > 0) {
        const int arrived = GetAirDropDelivered(u, x, y, int(std::min<int64_t>(fuelPart, INT32_MAX)));
        SetHqDump(u, kDeliverFuel,
                  HqDump(u, kDeliverFuel) + (int64_t(arrived) + GetUnitRandom(u, 2000)) / 2000);
    }
}

// With whole false this is the shortfall, with true the entire need. The result covers only the
// kinds the load carries, so a fuel drop is not shared out by a want of supplies.
int64_t ShareWant(int u, int kind, bool whole) {
    const SupplyWants_s w =
        whole ? GetUnitAndSupportWant(u, 1, 1, 0, 1, false) : GetUnitAndSupportWant(u, 100, 100, 1, 1, false);
    if (kind == kAirSupplyKindSupplies) return w.supplies + w.ammo;
    if (kind == kAirSupplyKindFuel) return w.fuel;
    return w.supplies + w.ammo + w.fuel;
}

// Units counted by the base's air supply: its side's units on the map, cut
// off or supplied by air, within its range and a supply path of it.
template <class F> void ForEachAirSupplied(int base, F f) {
    const Unit_s& b = UnitAt(base);
    // A range of 0 or above 10 counts as 10. It is not written back here, while
    // GetAirSupplyNeedInRange stores the corrected value.
    int range = b.airSupplyRg;
    if (range == 0 || range > kAirSupplyRangeDefault) range = kAirSupplyRangeDefault;
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.player != b.player || !IsUnitOnMap(id)) continue;
        if (u.inSupply != 0 && u.inSupply != kSuppliedByAir) continue;
        // The plain distance test comes first, so the path is traced only for units that can be in
        // range. At range 10 the path may cost up to 40 MP.
        if (HexDistance(u.x, u.y, b.x, b.y) > range) continue;
        int d = 0, m = 0;
        if (!TraceSupplyPath(id, b.x, b.y, &d, &m, range, range * kSupplyPathMpPerHex, 1, true)) continue;
        f(id, int64_t(u.sNeed) + u.fNeed + u.aNeed);
    }
}

bool IsHeavyClass2(int elemType, bool nearBase) {
    const int cost = GroundElemAt(elemType).loadCost;
    return nearBase ? cost >= kTooHeavyNearBase : cost >= kHeavyLoadCost;
}

// A random slot, weighted by its count, among those the filter admits.
template <class Admit> int PickWeightedSlot(int unit, Admit admit) {
    // Draws a number below the total and walks the slots, subtracting each count: with counts of 6
    // and 3, draws 0 to 5 pick the first slot and 6 to 8 the second. Returns -1 when no slot is
    // admitted.
    const Unit_s& u = gUnits[unit];
    int64_t total = 0;
    for (int i = 0; i < kUnitSquadSlots; ++i)
        if (u.sqd[i].u > 0 && u.sqd[i].num > 0 && admit(u.sqd[i].u)) total += u.sqd[i].num;
    if (total <= 0) return -1;
    int64_t r = GetUnitRandom(unit, int(std::min<int64_t>(total, INT32_MAX)));
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        if (u.sqd[i].u <= 0 || u.sqd[i].num <= 0 || !admit(u.sqd[i].u)) continue;
        if (r < u.sqd[i].num) return i;
        r -= u.sqd[i].num;
    }
    return -1;
}

void LeaveBehind(int unit, int slot, int n) {
    if (n <= 0) return;
    Unit_s& u = gUnits[unit];
    Squad_s& sq = u.sqd[slot];
    n = std::min<int>(n, sq.num);
    if (n <= 0) return;
    const int type = sq.u;
    sq.num = int16_t(sq.num - n);
    // Neither dis nor dam may exceed the reduced num, so both are cut with it.
    sq.dis = std::min(sq.dis, sq.num);
    sq.dam = std::min(sq.dam, sq.num);
    // The elements go to a unit near the target that holds the same type in the same slot. Without
    // one they return to the nation's pool, but only if the unit is in supply; those of a cut-off
    // unit are gone.
    const int receiver = FindElementReceiver(unit, slot, type);
    if (receiver > 0) {
        Squad_s& r = gUnits[receiver].sqd[slot];
        r.u = int16_t(type);
        r.num = int16_t(std::min<int>(r.num + n, INT16_MAX));
    } else if (u.inSupply != 0) {
        int32_t& pool = ElemPoolAt(gElemPool, u.nat, type);
        pool = int32_t(std::min<int64_t>(int64_t(pool) + n, INT32_MAX));
    }
}

} // namespace

// Whether the route lines of the current mission stay off the screen: the
// mission is flown hidden (its record's air mission flag) from a side that
// plays with fog of war and watches the move.
bool RouteHiddenFromWatcher() {
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return false;
    const Battle_s& b = gBattles[gCurrentBattle];
    const GameState_s& gs = gGameState;
    const int moving = gs.playerSide;
    const int watcher = GetOtherSide(moving);
    // Flag 1 hides only a computer-controlled mover; any other non-zero value hides a human one as
    // well.
    if (b.airMissionFlag == 0 || (b.airMissionFlag == 1 && !IsSideComputerControlled(moving))) return false;
    if (watcher < 1 || watcher > 2 || gs.options.words[watcher][kOptFogOfWar] == 0) return false;
    // For a computer watcher the route is hidden only when the battle's attacker is not the side
    // to move.
    return !IsSideComputerControlled(watcher) || b.attackerSide != moving;
}

int CountAirliftPlanes() {
    const UnitList_s& s = gGameState.airSelection;
    int64_t n = 0;
    for (int i = 0; i < s.count && i < kUnitListMax; ++i) {
        if (s.flags[i] == 0 || !IsAirGroupId(s.ids[i]) || s.ids[i] <= 0) continue;
        const AirGroup_s& g = gAirGroups[s.ids[i]];
        // A human player's group must be set for the same day or night as the mission; groups of a
        // computer side count either way.
        if (g.nightFly != gGameState.nightMission && !IsSideComputerControlled(g.player)) continue;
        const int cls = AircraftAt(g.airType).type;
        // Level bombers help only from a base that also has a transport group.
        if (cls == kAircraftTransport || (cls == kAircraftLevelBomber && BaseHasTransportGroup(g.base)))
            n += g.ready;
    }
    return int(std::min<int64_t>(n, INT32_MAX));
}

int GetSelectedAirliftUnit() {
    return SelectedCarriedUnit(
        [](int id, const Unit_s& u) { return id > 0 && u.hq < 1 && u.motorized != 1 && u.cur > 0; });
}

int GetSelectedParaDropUnit() {
    return SelectedCarriedUnit([](int id, const Unit_s&) { return CanUnitParaDrop(id); });
}

bool CanUnitParaDrop(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return false;
    const Unit_s& u = gUnits[unit];
    if (u.type <= 0 || ObTypeAt(u.type).type != kParachuteObType || u.loaded != 0) return false;
    if (GetUnitAverageExperience(unit) < kParaDropMinExperience) return false;
    return u.cur > 0 && GetUnitSizePoints(unit) < 6;
}

int CountAirborneLiftPlanes() {
    const UnitList_s& s = gGameState.airSelection;
    const bool hidden = RouteHiddenFromWatcher();
    int64_t n = 0;
    for (int i = 0; i < s.count && i < kUnitListMax; ++i) {
        if (s.flags[i] == 0 || !IsAirGroupId(s.ids[i]) || s.ids[i] <= 0) continue;
        const AirGroup_s& g = gAirGroups[s.ids[i]];
        const Aircraft_s& ac = AircraftAt(g.airType);
        // Level bombers do not count here, unlike in CountAirliftPlanes, and neither does a
        // transport with a maxLoad below 2000.
        if (ac.type != kAircraftTransport || ac.maxLoad < 2000) continue;
        n += g.ready;
        // A hidden route skips only the drawing, not the count. Each call draws again, and
        // RunAirTransport calls this anew for each trip.
        if (hidden) continue;
        const Unit_s& b = UnitAt(g.base);
        UiAddMapLine(b.x, b.y, s.x, s.y, kRouteToLaunch);
        UiAddMapLine(s.x, s.y, s.targetX, s.targetY, kRouteToTarget);
    }
    return int(std::min<int64_t>(n, INT32_MAX));
}

bool HasAirBaseNear(int x, int y) {
    if (HexHasAirBaseOfSide(x, y, -1)) return true;
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && HexHasAirBaseOfSide(nx, ny, -1)) return true;
    }
    return false;
}

int TakeAirDropLoad(int unit, int pounds) {
    if (!IsUnitId(unit) || unit <= 0 || pounds <= 0) return 0;
    Unit_s& u = gUnits[unit];
    const auto take = [](int32_t& held, int lb) {
        // A negative store is treated as empty, so a draw neither deepens it nor returns pounds.
        const int t = std::clamp(lb, 0, std::max(held, 0));
        held -= t;
        return t;
    };
    if (Kind() == kAirSupplyKindFuel) return take(u.fuel, pounds);
    if (Kind() == kAirSupplyKindSupplies) return take(u.sup, pounds);
    // A mixed load takes fuel first, up to half, and fills up with supplies: for 1000 lb with 300
    // fuel in store, 300 are fuel and up to 700 supplies. Missing supplies are not made up with
    // more fuel.
    const int f = take(u.fuel, pounds / 2);
    return f + take(u.sup, pounds - f);
}

int GetAirDropDelivered(int unit, int x, int y, int pounds) {
    if (pounds <= 0) return 0;
    const int side = UnitAt(unit).player;
    // A field hex with an air base of the unit's side, here or next door, takes the drop without
    // loss.
    if (IsAirfieldHex(x, y, side)) return pounds;
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && IsAirfieldHex(nx, ny, side)) return pounds;
    }
    // Elsewhere a quarter arrives plus a random part of up to half: of 1000 lb, about 250 to 750.
    // A fuel drop then loses another third, so 600 become 400.
    const int quarter = pounds / 4;
    int arrived = quarter + GetUnitRandom(unit, quarter * 2);
    if (Kind() == kAirSupplyKindFuel) arrived = arrived * 2 / 3;
    return arrived;
}

void DeliverAirSupply(int x, int y, int pounds, int source, bool passToSupport) {
    if (pounds <= 0) return;
    DropSource_s src;
    if (source == 0) {
        if (Kind() == kAirSupplyKindSupplies) {
            src.loadSup = pounds;
        } else if (Kind() == kAirSupplyKindFuel) {
            src.loadFuel = pounds;
        } else {
            // The odd pound goes to supplies, so both halves add up to the load.
            src.loadFuel = pounds / 2;
            src.loadSup = pounds - pounds / 2;
        }
    } else {
        if (!IsUnitId(source) || source < 0) return;
        src.unit = &gUnits[source];
    }
    const UnitList_s& sel = gGameState.selection;
    std::vector<int> units;
    for (int i = 0; i < sel.count && i < kUnitListMax; ++i)
        if (IsUnitId(sel.ids[i]) && sel.ids[i] > 0) units.push_back(sel.ids[i]);
    // A set gAirDropTarget overrides the selection, which DistributeAirSupplyFromBase relies on. A
    // single receiver needs no split and gets all the pounds.
    if (gAirDropTarget > 0 || units.size() < 2) {
        const int u = gAirDropTarget > 0 ? gAirDropTarget : (units.empty() ? 0 : units[0]);
        if (!IsUnitId(u) || u <= 0) return;
        DeliverToUnit(u, x, y, pounds, src, passToSupport);
        return;
    }
    const int kind = Kind();
    std::vector<int64_t> want(units.size());
    int64_t total = 0;
    // The first pass weighs the units by shortfall. Only when that sums to 0 does the second weigh
    // them by whole need.
    for (int pass = 0; pass < 2 && total == 0; ++pass) {
        total = 0;
        for (size_t i = 0; i < units.size(); ++i)
            total += want[i] = ShareWant(units[i], kind, pass == 1);
    }
    std::vector<int64_t> share(units.size());
    int64_t others = 0;
    for (size_t i = 1; i < units.size(); ++i) {
        share[i] = total > 0 ? int64_t(pounds) * want[i] / total : int64_t(pounds) / int64_t(units.size());
        others += share[i];
    }
    // The first unit takes what the rounded-down shares leave, so the sum is exact: 1000 lb at
    // three equal wants give 334, 333 and 333.
    share[0] = pounds - others;
    // src is shared and shrinks with each delivery, so a source that runs short leaves less for
    // the later units.
    for (size_t i = 0; i < units.size(); ++i)
        if (share[i] > 0) DeliverToUnit(units[i], x, y, share[i], src, passToSupport);
}

int GetAirSupplyNeedInRange(int base) {
    if (!IsUnitId(base) || base <= 0) return 0;
    Unit_s& b = gUnits[base];
    // The corrected range is stored in the base, so even the test in IsAirSupplyBase can change
    // this field.
    if (b.airSupplyRg == 0 || b.airSupplyRg > kAirSupplyRangeDefault) b.airSupplyRg = kAirSupplyRangeDefault;
    int64_t total = 0;
    ForEachAirSupplied(base, [&](int, int64_t need) { total += need; });
    return int(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

bool IsAirSupplyBase(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return false;
    const Unit_s& u = gUnits[unit];
    if (u.player == kSideSoviet && IsDateBefore(1941, 6, 23)) return false;
    if (gGameState.mapMode != kMapModeAirTransport || u.hq != kHqAirBase) return false;
    // The base must itself be cut off or already supplied by air.
    if (u.inSupply != 0 && u.inSupply != kSuppliedByAir) return false;
    if (!IsField(GetHexTerrain(u.x, u.y)) || u.airSupplyTons < 0) return false;
    return GetAirSupplyNeedInRange(unit) > 0;
}

void DistributeAirSupplyFromBase(int pounds, int base) {
    const int64_t total = GetAirSupplyNeedInRange(base);
    if (total < 1) return;
    std::vector<std::pair<int, int64_t>> receivers;
    // Receivers and needs are collected before the first delivery, so the shares rest on the same
    // state as the total.
    ForEachAirSupplied(base, [&](int id, int64_t need) { receivers.emplace_back(id, need); });
    const Unit_s& b = UnitAt(base);
    const int32_t savedTarget = gAirDropTarget;
    for (const auto& [id, need] : receivers) {
        const int64_t share = need * pounds / total;
        gAirDropTarget = id;
        // The drop is resolved at the base's own hex, so with the air base on field terrain
        // nothing is lost.
        DeliverAirSupply(b.x, b.y, int(std::clamp<int64_t>(share, 0, INT32_MAX)), 0, false);
        Unit_s& u = gUnits[id];
        u.airSupplyTons = AddPounds(u.airSupplyTons, share);
        // More than 4 % of its need.
        if (share * 100 > need * 4) u.inSupply = kSuppliedByAir;
    }
    // A target left set would keep overriding the selection in later drops.
    gAirDropTarget = savedTarget;
}

int FindElementReceiver(int unit, int slot, int elemType) {
    const Unit_s& u = UnitAt(unit);
    const int tx = gGameState.airSelection.targetX, ty = gGameState.airSelection.targetY;
    const int side = gGameState.playerSide;
    // The target hex comes first and its neighbours follow; for elemType -1 only the target hex is
    // searched.
    int hexes[7][2] = {{tx, ty}};
    int hexCount = 1;
    if (elemType != -1) {
        for (int dir = 0; dir < 6; ++dir) {
            int nx = 0, ny = 0;
            if (GetHexNeighbour(tx, ty, dir, &nx, &ny)) {
                hexes[hexCount][0] = nx;
                hexes[hexCount][1] = ny;
                ++hexCount;
            }
        }
    }
    // The rounds relax the match: first the same type with the same subTo or none, then the same
    // type, then any unit of the side to move. As the rounds are the outer loop, a close match in
    // a neighbouring hex beats a loose one in the target hex.
    for (int round = 0; round < 3; ++round) {
        for (int h = 0; h < hexCount; ++h) {
            int id = GetFirstUnitInHex(hexes[h][0], hexes[h][1]);
            for (int guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits; ++guard) {
                const Unit_s& r = gUnits[id];
                const int next = r.next;
                bool fits = id != unit && r.player == side;
                if (fits && round == 0) fits = (r.subTo == u.subTo || r.subTo <= 0) && r.type == u.type;
                if (fits && round == 1) fits = r.type == u.type;
                if (fits) {
                    if (elemType == -1)
                        fits = r.hq == kHqAirBase;
                    else
                        fits = slot >= 0 && slot < kUnitSquadSlots && r.sqd[slot].u == elemType;
                }
                if (fits) return id;
                id = next;
            }
        }
    }
    return 0;
}

void ReduceParaUnit(int unit, int destroyed, int damaged, int trips, int needed, int delivered) {
    if (!IsUnitId(unit) || unit <= 0) return;
    Unit_s& u = gUnits[unit];
    const bool nearBase = HasAirBaseNear(u.x, u.y);
    // What stays behind is the undelivered part of the need that remained after the plane losses.
    // With needed 100, destroyed 5, damaged 5 and delivered 60, n is 90 and left 30, so a slot of
    // 30 leaves 10.
    const int n = needed - destroyed - damaged;
    const int left = std::max(0, n - delivered);
    // With nothing needed beyond the planes lost, nothing is left behind.
    const auto leftBehind = [&](int count) {
        return n > 0 ? std::max(0, int(int64_t(count) * left / n)) : 0;
    };
    const auto anyElement = [](int) { return true; };
    // Each count removes one element from a random slot, weighted by size, and books it as
    // destroyed. A unit with nothing left to pick ends the loop early.
    for (int i = 0; i < destroyed; ++i) {
        const int s = PickWeightedSlot(unit, anyElement);
        if (s < 0) break;
        Squad_s& sq = u.sqd[s];
        const int type = sq.u;
        sq.num = int16_t(sq.num - 1);
        sq.dis = std::min(sq.dis, sq.num);
        sq.dam = std::min(sq.dam, sq.num);
        CountDestroyedElement(unit, s, type, u.player, 0, true);
    }
    // Away from an air base, class-2 elements from load cost 500 cannot be picked, as the loop
    // over the slots leaves them all behind.
    const auto damageable = [nearBase](int type) {
        const int c = GetElementClass(type);
        if (c == 1 || c == 5 || c == 6) return true;
        return c == 2 && (nearBase || GroundElemAt(type).loadCost <= kHeavyLoadCost - 1);
    };
    for (int i = 0; i < damaged; ++i) {
        const int s = PickWeightedSlot(unit, damageable);
        if (s < 0) break;
        Squad_s& sq = u.sqd[s];
        sq.num = int16_t(sq.num - 1);
        sq.dam = int16_t(std::min<int>(sq.dam + 1, INT16_MAX));
        sq.dis = std::min(sq.dis, sq.num);
    }
    // Three trips cost 3 points near a base and 30 away from one; the clamp keeps the value within
    // a byte.
    const uint8_t fatigue = uint8_t(std::min(nearBase ? trips : 10 * trips, 255));
    for (int s = 0; s < kUnitSquadSlots; ++s) {
        Squad_s& sq = u.sqd[s];
        if (sq.u <= 0 || sq.num <= 0) continue;
        const int c = GetElementClass(sq.u);
        const bool light = c == 1 || c == 5 || c == 6 || (c == 2 && !IsHeavyClass2(sq.u, false));
        // Carried elements tire and leave only the missing share behind. Class-2 elements of load
        // cost 500 to 799 join them only near an air base; away from one they fall to the last
        // branch and stay behind completely.
        if (light || (c == 2 && nearBase && !IsHeavyClass2(sq.u, true))) {
            sq.fat = std::min<uint8_t>(uint8_t(std::min(sq.fat + fatigue, 255)), kFatigueCap);
            LeaveBehind(unit, s, leftBehind(sq.num));
        } else if (c == 2 && nearBase) {
            sq.fat = kFatigueLeftHeavy;
            LeaveBehind(unit, s, leftBehind(sq.num));
        } else {
            LeaveBehind(unit, s, sq.num);
        }
    }
    const int tx = gGameState.airSelection.targetX, ty = gGameState.airSelection.targetY;
    int base = 0;
    for (int id = GetFirstUnitInHex(tx, ty), guard = 0; id > 0 && id < kMaxUnits && guard < kMaxUnits;
         id = gUnits[id].next, ++guard)
        if (gUnits[id].hq == kHqAirBase && gUnits[id].player == gGameState.playerSide) {
            base = id;
            break;
        }
    // An own air base in the target hex takes over the unit's trucks and fuel. Negative amounts
    // count as 0, so they cannot drain the base.
    if (base > 0 && base != unit) {
        Unit_s& b = gUnits[base];
        b.truck = int32_t(std::min<int64_t>(int64_t(b.truck) + std::max(u.truck, 0), INT32_MAX));
        b.fuel = AddPounds(b.fuel, std::max(u.fuel, 0));
        u.truck = 0;
        u.fuel = 0;
        return;
    }
    // Without such a base the fuel is given up, and the trucks are booked by supply state:
    // TruckUse for a unit in supply, TruckLoss for a cut-off one.
    u.fuel = 0;
    if (u.truck <= 0) return;
    if (u.inSupply != 0)
        TruckUse(u.player, u.nat, unit, -u.truck, true, "ReduceParaUnit: 1");
    else
        TruckLoss(u.player, u.nat, unit, 2, 3, u.truck, 0, "ReduceParaUnit: 2");
}
