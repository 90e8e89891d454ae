/*
 * Matches air groups to air base units, decides whether a group may fly, and totals planes, damage
 * and support need for each base. A group's base, delay and traveled fields carry the state
 * between the functions: delay 1 marks a group waiting for a base, and a traveled value other than
 * 0 limits what it may still do. Distribution sends surplus groups into that waiting pool and then
 * fills bases from it. The flight check draws a mission's stores from cities into the base and
 * then tests what the base holds.
 */
#include "air/bases/air_bases.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "engine/gui/screen_keys.h"
#include "ground/move/move_execution.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int16_t gAirBaseList[kAirBaseListSize];
int32_t gSelectedUnit = 0;
int32_t gAirSupplyKind = 0;
int32_t gAirliftUnit = 0;
uint32_t gBaseStoreDraws = 0;

namespace {

constexpr int kMostGroupsFilled = 9;
constexpr int kAiLeastGroups = 6;
constexpr int kBasedThisTurn = 999999; // traveled: the group may not fly before the next turn
constexpr int kSupplyDrawLast = 50000;
constexpr int kTransportSupplyLimit = 6000;

bool IsAirBaseUnit(const Unit_s& u) {
    return u.hq == kHqAirBase;
}

bool AiMoving() {
    return gGameState.aiMoving != 0;
}

// Delay 1 puts the group in the pool that PickGroupForBase and CountReadyUnbasedGroups search;
// delay 2 keeps it out of that pool for as long as it stays 2.
void Unbase(AirGroup_s& g, int delay) {
    g.base = 0;
    g.delay = int16_t(delay);
}

// The stores of the first linked location of the side that can spare them.
void DrawFromCities(int unit, int pounds, int32_t Unit_s::*held, bool fuel) {
    if (!IsUnitId(unit) || unit <= 0) return;
    Unit_s& u = gUnits[unit];
    const int32_t dist = SupplyGridAt(u.x, u.y);
    // Nothing is drawn when the base has no supply grid value from 1 to 50000, or already holds
    // the pounds asked for.
    if (dist < 1 || dist > kSupplyDrawLast || pounds <= u.*held) return;
    // One ton is added after rounding down, so the shortfall is covered: 5000 pounds wanted with
    // 1000 held gives 4000 / 2000 + 1 = 3 tons, which adds 6000 pounds.
    const int64_t tons = (int64_t(pounds) - u.*held) / 2000 + 1;
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.player != u.player || !c.linkedToMain) continue;
        int32_t& store = fuel ? c.fuelStore : c.supplyStore;
        const double req = fuel ? c.fuelReq : c.supplyReq;
        // The location must keep more than three quarters of its own requirement after giving.
        // With a requirement of 100 and 3 tons asked, it needs more than 78 in store.
        if (double(store) <= double(tons) + 0.75 * req) continue;
        store = int32_t(store - tons);
        ++gBaseStoreDraws;
        u.*held = int32_t(std::min<int64_t>(int64_t(u.*held) + 2000 * tons, INT32_MAX));
        // One location covers the whole shortfall or nothing is drawn; part loads from several are
        // not combined.
        return;
    }
}

// Tries attackers, then defenders, and stops at the first unit for which f holds. The count is
// clamped to 40 ids, and units with an x of 0 or less are passed over.
template <class F> bool AnyBattleUnit(F f) {
    const GameState_s& gs = gGameState;
    for (const UnitList_s* list : {&gs.attackers, &gs.defenders}) {
        const int n = std::clamp<int>(list->count, 0, 40);
        for (int i = 0; i < n; ++i) {
            const int id = list->ids[i];
            if (!IsUnitId(id) || id <= 0 || gUnits[id].x <= 0) continue;
            if (f(gUnits[id])) return true;
        }
    }
    return false;
}

int GroupPlanes(const AirGroup_s& g) {
    return g.ready + g.reserve + g.damaged;
}

// Outside air transfer mode only the selected base takes part, unless the computer is moving.
// Frozen bases and those off the map are left out in either case.
bool CountsForDistribution(int id, int side) {
    const Unit_s& u = gUnits[id];
    if (u.player != side || !IsAirBaseUnit(u) || u.x <= 0 || u.frozen) return false;
    return gGameState.mapMode == kMapModeAirTransfer || id == gSelectedUnit || AiMoving();
}

} // namespace

bool IsAirfieldGround(int terrain) {
    return terrain == 1 || terrain == 6 || terrain == 8;
}

// The division rounds down, so afRange 1 takes ranges up to 629 (629 / 30 = 20) and afRange 2 up
// to 1229. Any value but 0, 1 and 2 takes only ranges from 1230 up, so a short-range group is
// refused there.
bool CanGroupUseAirBase(int group, int unit) {
    const int reach = AircraftAt(AirGroupAt(group).airType).range / 30;
    switch (UnitAt(unit).afRange) {
    case 0:
        return true;
    case 1:
        return reach <= 20;
    case 2:
        return reach <= 40;
    default:
        return reach > 40;
    }
}

bool AirBaseNameFits(int group, int unit) {
    const Unit_s& u = UnitAt(unit);
    const int cls = GroupAircraftClass(group);
    if (u.nat == kNationGermany && u.guards != 5) return cls == kAircraftRecon;
    // The name markers bind Soviet groups only; groups of other sides pass here, as do Soviet
    // classes the switch does not list.
    if (AirGroupAt(group).player != kSideSoviet) return true;
    auto has = [&](const char* t) { return UnitNameContains(unit, t); };
    switch (cls) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
    case kAircraftFloatFighter:
        return has("IAD") || has("SAD") || has("PVO");
    case kAircraftTacticalBomber:
        return has("SAD") || has("ShAD") || has("SHAD");
    case kAircraftLevelBomber:
        return has("BAD");
    case kAircraftTransport:
        return has("VVS");
    default:
        return true;
    }
}

int CountGroupsAtBase(int unit) {
    int n = 0;
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].base == unit) ++n;
    return n;
}

int CountReadyUnbasedGroups(int nation) {
    int n = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        // More than half of the full number must be ready: with a maximum of 40, 20 ready planes
        // are not enough and 21 are.
        if (a.nat == nation && a.delay == 1 && a.ready > GetAirGroupMaxPlanes(g) / 2) ++n;
    }
    return n;
}

// A from above 0 looks among the groups on that base, a from below 0 among the waiting groups with
// delay 1, and 0 finds nothing. The search also changes records, since it sends off groups of
// another side found on the from base.
int PickGroupForBase(int from, int unit) {
    const Unit_s& u = UnitAt(unit);
    const int fromSide = UnitAt(from).player;
    int choice = 0, choiceReady = 0;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        // A group of the other side is sent off the base whatever its delay.
        if (from > 0 && g.base == from && g.player != fromSide) {
            Unbase(g, 2);
            continue;
        }
        const bool candidate = (from > 0 && g.base == from && g.delay < 1) || (from < 0 && g.delay == 1);
        if (!candidate) continue;
        // A group that has flown cannot be moved straight from another base, but one waiting in
        // the pool can be taken whatever its traveled value.
        if (g.nat != u.nat || (g.traveled != 0 && g.delay != 1)) continue;
        if (GroupPlanes(g) <= choiceReady) continue;
        if (!CanGroupUseAirBase(id, unit) || !AirBaseNameFits(id, unit)) continue;
        choice = id;
        choiceReady = g.ready;
    }
    return choice;
}

int PickGroupToUnbase(int unit) {
    const Unit_s& u = UnitAt(unit);
    int choice = 0;
    double least = 999;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        if (g.base != unit || unit <= 0) continue;
        if (g.player != u.player) {
            Unbase(g, 2);
            continue;
        }
        if (g.traveled != 0) continue;
        const bool fits = AirBaseNameFits(id, unit);
        // The computer holds on to a fitting group at half strength or more, so the answer can be
        // 0 while the base is still over its number.
        if (AiMoving() && g.ready >= GetAirGroupMaxPlanes(id) / 2 && fits) continue;
        // A group that does not fit the base's name counts a quarter of its planes and so tends to
        // leave first: 60 planes count as 15 and go before a fitting group of 20.
        const double planes = fits ? GroupPlanes(g) : GroupPlanes(g) / 4.0;
        if (planes < least) {
            least = planes;
            choice = id;
        }
    }
    return choice;
}

// Works in two full passes over the bases. The first sends surplus and unsuitable groups to the
// pool, the second fills bases from it, so a group given up by one base can land at another in the
// same call.
void DistributeAirGroupsToBases(int side) {
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id) {
        if (!CountsForDistribution(id, side)) continue;
        Unit_s& u = gUnits[id];
        int want = u.combatSupport;
        if (want < 0 && !AiMoving()) continue;
        if (AiMoving()) {
            // The computer aims one below the stored number, which lets a full base give up a
            // group. A combatSupport of 7 keeps 6; a negative one with 6 groups present is stored
            // as 5 and keeps 5; a lower target is raised to 4.
            if (want >= 1) --want;
            if (want < 0) {
                want = CountGroupsAtBase(id) - 1;
                u.combatSupport = int16_t(want);
            }
            want = std::max(want, 4);
        }
        for (int g = 1; g < kMaxAirGroups; ++g) {
            AirGroup_s& a = gAirGroups[g];
            // Groups whose range does not suit the base leave before the count is taken, even if
            // they have already flown.
            if (a.base == id && a.player == side && a.delay < 1 && !CanGroupUseAirBase(g, id)) Unbase(a, 1);
        }
        // Counted afresh each time: the pick also sends away groups of the other side.
        while (CountGroupsAtBase(id) > want) {
            const int g = PickGroupToUnbase(id);
            // Without this exit the loop would not end when every remaining group is one the pick
            // refuses to send away.
            if (g == 0) break;
            Unbase(gAirGroups[g], 1);
        }
    }
    for (int id = 1; id < last; ++id) {
        if (!CountsForDistribution(id, side)) continue;
        Unit_s& u = gUnits[id];
        if (u.combatSupport < 0 && !AiMoving()) continue;
        int n = CountGroupsAtBase(id);
        if (n >= u.combatSupport && !AiMoving()) continue;
        int want = u.combatSupport;
        if (AiMoving()) {
            want = std::max(want, 4);
            // Ten or more strong waiting groups of the nation raise the target by one, so 7
            // becomes 8. A target still below 6 becomes 6 and is written back to combatSupport.
            if (CountReadyUnbasedGroups(u.nat) >= 10) ++want;
            if (want < kAiLeastGroups) {
                want = kAiLeastGroups;
                u.combatSupport = int16_t(want);
            }
        }
        while (n < want && n < kMostGroupsFilled) {
            const int g = PickGroupForBase(-1, id);
            if (g == 0) break;
            AirGroup_s& a = gAirGroups[g];
            a.base = int16_t(id);
            a.delay = 0;
            // A value other than 0 also keeps PickGroupToUnbase from choosing this group again
            // while it stands.
            a.traveled = kBasedThisTurn;
            ++n;
        }
    }
    UiDisplay(UiDisplay_e::RebuildScreen, kScreenMap);
    UiDisplay(UiDisplay_e::RedrawAll);
}

// Measures the distance flown against the limit CanGroupFlyMission uses. With 10 planes ready,
// cruSpeed 300, exp 60 and morale 60 the limit is 10 * 300 * (15 + 15 + 10) = 120000, so a
// traveled value of 30000 gives 25.
int GetAirGroupTravelPercent(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    const int64_t divisor =
        int64_t(std::max<int>(g.ready, 1)) * AircraftAt(g.airType).cruSpeed * (g.exp / 4 + g.morale / 4 + 10);
    if (divisor <= 0) return 100;
    const uint64_t pct = uint64_t(uint32_t(g.traveled)) * 100 / uint64_t(divisor);
    // A group that has flown less than one percent still shows 1, so 0 is kept for one that has
    // not flown.
    if (pct == 0) return g.traveled != 0 ? 1 : 0;
    return int(std::min<uint64_t>(pct, 100));
}

void DrawBaseFuelFromCities(int unit, int pounds) {
    DrawFromCities(unit, pounds, &Unit_s::fuel, true);
}
void DrawBaseAmmoFromCities(int unit, int pounds) {
    DrawFromCities(unit, pounds, &Unit_s::ammo, false);
}
void DrawBaseSuppliesFromCities(int unit, int pounds) {
    DrawFromCities(unit, pounds, &Unit_s::sup, false);
}

bool IsNationInBattle(int nation) {
    if (nation == kNationGermany) return true;
    return AnyBattleUnit([&](const Unit_s& u) { return u.nat == nation; });
}

// Climbs up to three hhq links above each battle unit and compares every HQ on the way. The battle
// unit's own id is not compared.
bool IsHqInBattle(int hq) {
    if (hq <= 0) return false;
    return AnyBattleUnit([&](const Unit_s& u) {
        int h = u.hhq;
        for (int level = 0; level < 3 && IsUnitId(h) && h > 0; ++level) {
            if (h == hq) return true;
            h = gUnits[h].hhq;
        }
        return false;
    });
}

bool IsGroupAirHqInBattle(int group) {
    int h = UnitAt(AirGroupAt(group).base).hhq;
    // Steps past at most two air HQs above the base. The HQ reached must itself have an hhq of 2
    // or more, or the answer is false.
    for (int i = 0; i < 2 && IsUnitId(h) && h > 0 && IsAirHq(h); ++i)
        h = gUnits[h].hhq;
    if (!IsUnitId(h) || h <= 0 || gUnits[h].hhq < 2) return false;
    return IsHqInBattle(h) || gInterdictionActive;
}

bool IsFighterGroup(int group) {
    switch (GroupAircraftClass(group)) {
    case kAircraftFighter:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
    case kAircraftFloatFighter:
        return true;
    case kAircraftFighterBomber:
        // The answer for a fighter-bomber follows its current mission, so it can change without
        // any change of aircraft.
        return AirGroupAt(group).mission != 13;
    default:
        return false;
    }
}

bool CanGroupFlyMission(int group) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    const GameState_s& gs = gGameState;
    const AirGroup_s& g = gAirGroups[group];
    const Aircraft_s& ac = AircraftAt(g.airType);
    const int mode = gs.mapMode;
    // 1. day or night
    if ((gs.nightMission != 0) != (g.nightFly != 0)) return false;
    // 2. ground support needs a battle of its own
    if (mode == kMapModeNormal && !gInterdictionActive) {
        if (g.player != kSideSoviet ? !IsNationInBattle(g.nat) : !IsGroupAirHqInBattle(group)) return false;
    }
    // 3. loads, drawn into the base
    int64_t f = ac.sortieFuel + 1, a = ac.sortieAmmo + 1, s = 0;
    // Only transport flights multiply the stores by the ready planes; in other modes the base
    // needs one sortie's fuel and ammunition plus one.
    if (mode == kMapModeAirTransport) {
        f *= g.ready;
        const bool heavy = ac.type == kAircraftLevelBomber || ac.type == kAircraftTransport;
        if (gAirliftUnit > 0) {
            if (heavy && ac.maxLoad < 2000) return false;
        } else {
            // A level bomber carries half its maxLoad. With maxLoad 4000 and 10 ready planes s is
            // 20000 pounds, and the same amount is added to the fuel the base must hold.
            const int load = ac.type == kAircraftLevelBomber ? ac.maxLoad / 2 : ac.maxLoad;
            if (ac.type == kAircraftLevelBomber && gAirSupplyKind == 2) return false;
            s = int64_t(load) * g.ready;
            f += s;
            a *= g.ready;
        }
    }
    const int base = g.base;
    const auto pounds = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, INT32_MAX)); };
    // The draws have to come before the stores test in step 6, since a base that is short now may
    // pass once topped up. A refusal in a later step leaves the drawn stores in the base.
    DrawBaseSuppliesFromCities(base, pounds(s));
    DrawBaseAmmoFromCities(base, pounds(a));
    DrawBaseFuelFromCities(base, pounds(f));
    const Unit_s& b = UnitAt(base);
    // 4. the field's ground
    const int terrain = GetHexTerrain(b.x, b.y);
    if (!IsAirfieldGround(terrain)) return false;
    // 5. the base's own moves
    const bool moving = g.player == gs.playerSide;
    // Only the side on move needs movement points left at the base; a group of the other side can
    // still fly from a base with none.
    if (moving && b.cur < 1) return false;
    // 6. stores, arrival, a real base
    if (b.sup < s || b.fuel < f || b.ammo < a) return false;
    if (g.delay > 0 || b.hq != kHqAirBase || base <= 0) return false;
    // 7. repeated flights
    if (moving && g.traveled != 0) {
        if (mode == kMapModeBombCity || mode == kMapModeGroundAttack) return false;
        if (mode == kMapModeReconnaissance && ac.type != kAircraftRecon) return false;
        if (mode == kMapModeAirTransport && gs.nightMission) return false;
        if (mode == kMapModeAirTransport && ac.type != kAircraftTransport && !IsFighterGroup(group))
            return false;
    }
    // 8. range left
    int w = g.exp / 4 + g.morale / 4 + 10;
    // With exp 60 and morale 60 w is 40, and an airfield attack cuts it to 13, so the group runs
    // out of range at about a third of the distance.
    if (mode == kMapModeAirfieldAttack) w /= 3;
    if (int64_t(g.traveled) > int64_t(ac.cruSpeed) * g.ready * w) return false;
    // 9. readiness; a group that may hold no planes cannot fly
    int m = GetAirGroupMaxPlanes(group);
    // Halving the maximum doubles the readiness: 12 ready planes of 40 are 30 percent, but of 20
    // they are 60.
    if (g.player == kSideAxis && g.nat > 1 && gs.turn < 5) m /= 2;
    if (m <= 0) return false;
    const int side = std::clamp<int>(g.player, 0, 2);
    return g.ready * 100 / m >= gs.airDoctrine[side][1];
}

bool BaseHasTransportGroup(int unit) {
    const Unit_s& u = UnitAt(unit);
    // A base with a supply grid value of 6000 or more is answered false before any group is looked
    // at.
    if (SupplyGridAt(u.x, u.y) >= kTransportSupplyLimit) return false;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.base != unit || unit <= 0 || a.delay >= 1) continue;
        const int cls = GroupAircraftClass(g);
        // The flight test depends on the current map mode and can draw stores from cities, so
        // asking this question may change the base.
        if ((cls == kAircraftLevelBomber || cls == kAircraftTransport || cls == kAircraftPatrol) &&
            CanGroupFlyMission(g))
            return true;
    }
    return false;
}

void ListAirBases(int side) {
    // FindAirBaseIndex stops at the first 0, so old entries have to be cleared before a shorter
    // list is written.
    std::fill(std::begin(gAirBaseList), std::end(gAirBaseList), int16_t(0));
    int n = 0;
    const int last = UnitTableEnd();
    for (int id = 1; id < last && n < kAirBaseListSize; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == side && IsAirBaseUnit(u) && u.delay <= 0 && u.x > 0) gAirBaseList[n++] = int16_t(id);
    }
}

// Reads the list as ListAirBases last left it, so that has to run first for the side in question.
// Answers -1 for a unit not listed.
int FindAirBaseIndex(int unit) {
    for (int i = 0; i < kAirBaseListSize && gAirBaseList[i] != 0; ++i)
        if (gAirBaseList[i] == unit) return i;
    return -1;
}

void SumReadyPlanesAtBase(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return;
    int64_t ready = 0;
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].base == unit) ready += gAirGroups[g].ready;
    gUnits[unit].aircraft = int16_t(std::min<int64_t>(ready, INT16_MAX));
}

// Adds up the ready planes of all groups once, by base id, then hands the totals to the units,
// which saves a pass over the groups for every unit.
void SumPlanesAtAirBases() {
    const int last = UnitTableEnd();
    std::vector<int64_t> ready(size_t(kMaxUnits), 0);
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const int b = gAirGroups[g].base;
        if (b > 0 && b < kMaxUnits) ready[size_t(b)] += gAirGroups[g].ready;
    }
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        // Cleared first, so a unit that fails one of the tests below ends with 0 and not an old
        // total.
        u.aircraft = 0;
        if (u.type <= 0 || u.delay > 0) continue;
        bool placed = u.x > 0 && IsHexInPlayArea(u.x, u.y);
        // Units with an hq of 1 to 4 also count outside the play area, as long as they stand
        // within columns 2 to 183 and rows 0 to 139.
        if (!placed && u.hq >= 1 && u.hq <= 4) placed = u.x >= 2 && u.x <= 183 && u.y >= 0 && u.y <= 139;
        if (!placed && u.x <= 0 && IsSupportUnit(id)) {
            // A support unit off the map is placed through its holder. An hhq of 8192 or more
            // names a location, so 8200 is location 8; a smaller one names a unit, which must
            // itself have arrived and stand in the play area.
            if (u.hhq >= 8192) {
                const City_s& c = CityAt(u.hhq - 8192);
                placed = IsHexInPlayArea(c.x, c.y);
            } else if (IsUnitId(u.hhq) && u.hhq > 0) {
                const Unit_s& h = gUnits[u.hhq];
                placed = h.delay <= 0 && h.x > 0 && IsHexInPlayArea(h.x, h.y);
            }
        }
        const int ft = ObTypeAt(u.type).type;
        if (placed && (ft == 9 || ft == 10 || ft == 11 || ft == 22))
            u.aircraft = int16_t(std::min<int64_t>(ready[size_t(id)], INT16_MAX));
    }
}

void SetBaseDamagePercent(int unit) {
    if (!IsUnitId(unit) || unit <= 0) return;
    Unit_s& u = gUnits[unit];
    int64_t dis = 0, all = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0) continue;
        dis += s.dis;
        all += s.num;
    }
    // Weighs all squads together: 3 of 10 and 5 of 30 in dis make 8 * 100 / 40 = 20. A unit
    // without squads gets 0, and the cap at 255 fits the 8-bit field.
    u.dam = uint8_t(all > 0 ? std::clamp<int64_t>(dis * 100 / all, 0, 255) : 0);
}

int CountSupportSquads(int unit) {
    int64_t n = 0;
    for (const Squad_s& s : UnitAt(unit).sqd) {
        const int code = GroundElemAt(s.u).type;
        // Fatigue scales down what is left after dis: num 20, dis 4 and fat 25 give 16 * 75 / 100
        // = 12. Each squad entry is rounded down on its own.
        if (s.u > 0 && (code == 71 || code == 99)) n += int64_t(s.num - s.dis) * (100 - s.fat) / 100;
    }
    return int(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int GetAirBaseSupportNeed(int unit) {
    if (!IsUnitId(unit) || unit <= 0 || gUnits[unit].hq != kHqAirBase) return 0;
    int64_t total = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.base != unit || a.delay > 0) continue;
        const Aircraft_s& ac = AircraftAt(a.airType);
        const int planes = GroupPlanes(a);
        const int64_t m = int64_t(ac.sortieAmmo) * std::min(GetAirGroupMaxPlanes(g), planes) * 5;
        // Example: 20 planes, a maximum of 40 and sortieAmmo 1000 give m = 100000. A
        // fighter-bomber group then adds 5 + 20 = 25, another class 10 + 20 = 30.
        total += (ac.type == kAircraftFighterBomber ? m : 2 * m) / 20000 + planes;
    }
    // Takes three quarters of the total, rounded up: 30 gives 93 / 4 = 23.
    return int(std::min<int64_t>((total * 3 + 3) / 4, INT32_MAX));
}
