/*
 * Picks threatened Soviet factory cities and ships their industry east, and flies supply and
 * reconnaissance missions for a computer side. An evacuation passes through the game state's
 * factory-move fields: slots are marked, a target is chosen by the marked rail cost,
 * RelocateFactories is called and the marks are cleared. The air tasks likewise hand their targets
 * over in the shared airSelection, selection and defenders records, so a mission has to set these
 * before it calls the resolving code. Map mode and night settings are shared too, and are changed
 * around the missions.
 */
#include "ai/orders/ai_tasks.h"

#include <algorithm>
#include <vector>

#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/orders/position_queries.h"
#include "air/bases/air_bases.h"
#include "air/groups/plane_type_rules.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "air/missions/carry_missions.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/strike_missions.h"
#include "engine/core/random.h"
#include "forces/production/factory_changes.h"
#include "ground/routes/enemy_pressure.h"
#include "state/records/random_streams.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/forts/fort_values.h"

namespace {

constexpr int kLocationSlots = 2000;
constexpr int kFactorySlots = 20;
constexpr int kMaxReconMissions = 10;

// An exclusive end: loops run up to this minus 1, so a location count above 2000 cannot take an
// index past 1999.
int LocationEnd() {
    return std::min(LocationCount(), kLocationSlots);
}

// The element type code a slot names; 0 for an aircraft factory or an id
// outside the tables.
int SlotElementCode(int product) {
    return product > 0 && IsGroundElemId(product) ? int(gGroundElems[product].type) : 0;
}

// Aircraft factories and ids outside the tables have code 0 and so fall to the default.
// EvacuateLocationFactories must therefore reject unknown ids itself.
bool IsSlotKept(int product) {
    switch (SlotElementCode(product)) {
    case kElemCodeManpower:
    case kElemCodeOil:
    case kElemCodeFuel:
    case kElemCodeResource:
    case kElemCodeRailyard:
    case kElemCodePort:
        return true;
    default:
        return false;
    }
}

// These slots count for a city in ChooseEvacuationTarget. Oil, Fuel and Resource slots also stay
// behind in an evacuation, but there they count against the city.
bool IsLabourSlot(int product) {
    const int code = SlotElementCode(product);
    return code == kElemCodeManpower || code == kElemCodeRailyard || code == kElemCodePort;
}

// The rail cost of moving the whole slot.
int64_t SlotMoveCost(int product, int size) {
    const int code = SlotElementCode(product);
    if (code == kElemCodeHeavyIndustry) return int64_t(size) * 10000;
    if (code == kElemCodeArtilleryFactory || code == kElemCodeVehicle) return int64_t(size) * 6000;
    int64_t buildCost = 0;
    if (product < 0 && IsAircraftId(-product))
        buildCost = gAircraft[-product].buildCost;
    else if (product > 0 && IsGroundElemId(product))
        buildCost = gGroundElems[product].buildCost;
    // The division comes after the multiplication by size, so the fraction is dropped once for the
    // whole slot: build cost 25 and size 3 give 75 / 10 = 7, then 280.
    return 40 * (buildCost * size / 10);
}

bool IsSovietHeld(const City_s& c) {
    return c.player == kSideSoviet;
}

// Runs before and after an evacuation, so that no slot marked for one city is still marked when
// the next is handled.
void ClearFactoryMoveMarks() {
    gGameState.factoryMoveCity = 0;
    gGameState.factoryMoveRail = 0;
    std::fill(std::begin(gGameState.factoryMoves), std::end(gGameState.factoryMoves), 0);
}

// SupplyGridAt counts thousandths of a movement point, so a value under 500 puts the city within
// half a point of supply. The window is narrow: an enemy 11 hexes away is too far, and an adjacent
// one rules the city out.
bool ShouldEvacuate(int loc) {
    const City_s& c = CityAt(loc);
    const int x = c.x, y = c.y;
    return IsSovietHeld(c) && c.nat == kNationSoviet && c.linkedToMain && SupplyGridAt(x, y) < 500 &&
           !IsEnemyAdjacent(x, y, kSideSoviet) && NearestEnemyDistanceToHex(x, y, kSideSoviet) <= 10 &&
           GetLocalForceRatio(x, y, 10) < 90;
}

bool IsHqUnit(const Unit_s& u) {
    return u.hq > 0;
}

// One supply drop to the unit's hex.
void FlySupplyMission(int unit) {
    GameState_s& gs = gGameState;
    const int x = gUnits[unit].x, y = gUnits[unit].y;
    gs.airSelection = {};
    gs.airSelection.targetX = x;
    gs.airSelection.targetY = y;
    // An answer of 0 or less ends the mission before the selection is set or anything is dropped.
    if (ResolveAirMission(unit, 0, 0, 1) <= 0) return;
    gs.selection.targetX = gs.airSelection.targetX;
    gs.selection.targetY = gs.airSelection.targetY;
    if (RunAirSupplyDrop(x, y)) PumpWhileProcessing(0);
}

// Shared by both passes of RunAiAirSupply; HQs, engineer or construction units and units in
// columns up to 40 get no drop in either.
bool IsSupplyDropCandidate(int id, int side) {
    if (!IsLiveAiUnit(id)) return false;
    const Unit_s& u = gUnits[id];
    return u.player == side && !IsHqUnit(u) && u.x > 40 && !IsEngineerOrConstructionUnit(id);
}

} // namespace

void RunSovietFactoryEvacuation() {
    // Locations by column, each column in index order.
    std::vector<int> order;
    for (int loc = 1; loc < LocationEnd(); ++loc) {
        const int x = CityAt(loc).x;
        if (x >= 51 && x <= 139) order.push_back(loc);
    }
    // The sort has to be stable: the list was filled in index order and the comparison looks at
    // the column alone.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return CityAt(a).x < CityAt(b).x; });
    for (int loc : order) {
        if (!ShouldEvacuate(loc)) continue;
        EvacuateLocationFactories(loc);
        // Tested after an evacuation, so the first threatened city is handled whatever the
        // capacity was at the start.
        if (gGameState.railCapacity < 1) return;
    }
}

void EvacuateLocationFactories(int location) {
    if (location < 1 || location >= LocationEnd()) return;
    ClearFactoryMoveMarks();
    GameState_s& gs = gGameState;
    gs.factoryMoveCity = location;
    const City_s& c = CityAt(location);
    int64_t cost = 0;
    for (int slot = 0; slot < kFactorySlots; ++slot) {
        const int product = c.factory[slot];
        if (product == 0 || IsSlotKept(product)) continue;
        // A slot naming no type in the tables cannot be carried anywhere.
        if (!(product < 0 ? IsAircraftId(-product) : IsGroundElemId(product))) continue;
        gs.factoryMoves[slot] = c.fNum[slot];
        cost += SlotMoveCost(product, c.fNum[slot]);
    }
    gs.factoryMoveRail = ClampI32(cost);
    // ChooseEvacuationTarget reads factoryMoveRail, so the full cost must be stored before this
    // call. Capping it to the rail capacity comes afterwards, so that the target is judged by the
    // whole load.
    const int target = ChooseEvacuationTarget(location);
    // The lower bound of 0 keeps a negative capacity from becoming a negative rail cost.
    if (gs.railCapacity < gs.factoryMoveRail) gs.factoryMoveRail = std::max(0, gs.railCapacity);
    if (target > 0) RelocateFactories(target);
    ClearFactoryMoveMarks();
}

int ChooseEvacuationTarget(int source) {
    if (source < 1 || source >= LocationEnd()) return 0;
    const int sourceX = CityAt(source).x;
    // Heavy industry of size 10 costs 100000 to move, which makes c = 20.
    const int64_t c = gGameState.factoryMoveRail / 5000;
    struct Candidate_s {
        int loc;
        int64_t labour, other;
    };
    std::vector<Candidate_s> candidates;
    for (int loc = 1; loc < LocationEnd(); ++loc) {
        const City_s& k = CityAt(loc);
        if (loc == source || k.x < 71 || k.x > 183 || k.x <= sourceX || !IsSovietHeld(k) || !k.linkedToMain ||
            SupplyGridAt(k.x, k.y) >= 1000)
            continue;
        Candidate_s cand{loc, 0, 0};
        for (int slot = 0; slot < kFactorySlots; ++slot) {
            if (k.factory[slot] == 0) continue;
            (IsLabourSlot(k.factory[slot]) ? cand.labour : cand.other) += k.fNum[slot];
        }
        candidates.push_back(cand);
    }
    // Eastern columns first, a column in index order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate_s& a, const Candidate_s& b) {
        return CityAt(a.loc).x > CityAt(b.loc).x;
    });
    // The weight is the outer loop, so a western city that passes at a low weight beats an eastern
    // one that needs a higher weight. With c = 20, labour 5 and other 20, a city fails at w = 8
    // (40 > 40) and passes at w = 9 (45 > 40).
    for (int w = 1; w <= 10; ++w)
        for (const Candidate_s& k : candidates)
            if (w * k.labour > c + k.other) return k.loc;
    return 0;
}

// RunAiAirSupply sets nightMission back at its end but leaves this flag on the groups.
void SetTransportNightFlag(int side) {
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].player == side && GroupAircraftClass(g) == kAircraftTransport)
            gAirGroups[g].nightFly = 1;
}

void RunAiAirSupply(int side) {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeAirTransport;
    gAirDropTarget = 0;
    if (gs.aiMoving) {
        gs.nightMission = 1;
        gs.airVisibility = int16_t(EngRandom1(28));
        SetTransportNightFlag(side);
    }
    // First pass: units out of supply, in index order. Forts can be served here, while the second
    // pass leaves them out.
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsSupplyDropCandidate(id, side)) continue;
        if (gUnits[id].inSupply != 0 || IsPartisanUnit(id)) continue;
        FlySupplyMission(id);
    }
    // Going down in distance serves the furthest units first. A grid value of 37400 is served at d
    // = 37; values of 101000 or more match no d. A unit from the first pass may get a second drop
    // here.
    for (int d = 100; d >= 26; --d)
        for (int id = 1; id < AiUnitEnd(); ++id) {
            if (!IsSupplyDropCandidate(id, side) || GetUnitObType(id) == kObTypeFort) continue;
            if (SupplyGridAt(gUnits[id].x, gUnits[id].y) / 1000 != d) continue;
            FlySupplyMission(id);
        }
    gs.nightMission = 0;
    gs.airVisibility = 100;
    if (gs.aiMoving) gs.mapMode = kMapModeNormal;
    gs.selection = {};
    gs.defenders = {};
}

void RunAutoReconMissions(int side) {
    GameState_s& gs = gGameState;
    // A lastTurn of 0 or less switches this test off; otherwise no reconnaissance is flown from
    // the last turn on.
    if (gs.lastTurn > 0 && gs.turn >= gs.lastTurn) return;
    FindMissionAirGroups();
    SumPlanesAtAirBases();
    const int other = GetOtherSide(side);
    gs.attackerSide = int16_t(side);
    gs.defenderSide = int16_t(other);
    ShowTimedMessage(u"flying auto-recon missions");
    const int16_t mapModeBefore = gs.mapMode;
    int missions = 0;
    for (int id = 1; id < AiUnitEnd(); ++id) {
        if (!IsLiveAiUnit(id)) continue;
        const Unit_s& u = gUnits[id];
        if (u.player != other || !IsUnitOnMap(id) || u.x <= 0 || IsPartisanUnit(id)) continue;
        bool poorlyKnown = u.hidden != 0;
        // A unit that is not hidden still qualifies if its detection does not exceed the roll and
        // it stands in clear terrain.
        if (!poorlyKnown)
            poorlyKnown = u.detect <= GetUnitRandom(id, 4) && GetHexTerrain(u.x, u.y) == kTerrainClear;
        if (!poorlyKnown || RateEnemyPressure(u.x, u.y, u.player) <= 0) continue;
        gs.airSelection = {};
        gs.defenders = {};
        // Each axis gets its own roll, so the hex searched need not be the unit's own.
        const int tx = u.x + GetUnitRandom(id, 3);
        const int ty = u.y + GetUnitRandom(id, 3);
        // A target beyond the map's edge is no target: nothing flies there.
        if (!IsHexOnRulesMap(tx, ty)) continue;
        ListUnitsInHex(tx, ty, UnitListFilter::kOtherSide, &gs.defenders);
        gs.defenders.targetX = gs.airSelection.targetX = tx;
        gs.defenders.targetY = gs.airSelection.targetY = ty;
        // Hexes the side on move held at the start and water hexes are passed over without
        // counting as missions.
        if (HexControlAt(tx, ty).startOwner == gs.playerSide || IsWaterHex(tx, ty)) continue;
        gs.mapMode = kMapModeReconnaissance;
        RunAirRecon(tx, ty);
        ++missions;
        if (EngRandom1(20) < 2 || missions >= kMaxReconMissions) break;
        // Adds to the loop's own step and spreads the missions over the unit list: a draw of 7
        // after unit 20 goes on with unit 28.
        id += EngRandom(50);
    }
    gs.defenders = {};
    // The map mode goes back to what the turn had before the missions.
    gs.mapMode = mapModeBefore;
}
