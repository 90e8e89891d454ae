#include "tools/commands/campaign_stats.h"

#include <iterator>

#include "forces/units/element_combat_class.h"
#include "forces/units/unit_counts.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/battle_records.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/flow/victory.h"
#include "turn/supply/supply_status.h"
#include "turn/supply/unit_needs.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

enum Figure_e : int {
    kUnits,
    kMen,
    kInSupply,
    kOutOfSupply,
    kIsolated,
    kNoAmmunition,
    kNoSupplies,
    kNoFuel,
    kLocationTons,
    kHqDumpTons,
    kProduction,
    kArrivals,
    kBattles,
    kBattlesWon,
    kBattleMenLost,
    kMenLost,
    kGunsLost,
    kArmourLost,
    kAircraftLost,
    kFortPoints,
    kDamagedRailHexes,
    kVictoryPoints,
    kNegativeStores,
    kFigureCount
};

constexpr CampaignFigure_s kFigures[] = {
    {"units", "Units on the map"},
    {"men", "Men on the map"},
    {"in_supply", "Units in supply"},
    {"out_of_supply", "Units out of supply"},
    {"isolated", "Units isolated"},
    {"no_ammunition", "Units without ammunition"},
    {"no_supplies", "Units without supplies"},
    {"no_fuel", "Units without fuel"},
    {"location_tons", "Tons in locations"},
    {"hq_dump_tons", "Tons in HQ dumps"},
    {"production", "Elements and aircraft built"},
    {"arrivals", "Units arrived"},
    {"battles", "Battles fought"},
    {"battles_won", "Battles won"},
    {"battle_men_lost", "Men lost in battles"},
    {"men_lost", "Men lost"},
    {"guns_lost", "Guns lost"},
    {"armour_lost", "Armour lost"},
    {"aircraft_lost", "Aircraft lost"},
    {"fort_points", "Fort points"},
    {"damaged_rail_hexes", "Damaged rail hexes"},
    {"victory_points", "Victory points"},
    {"negative_stores", "Stores below zero"},
};
static_assert(std::size(kFigures) == kFigureCount);

bool IsSide(int side) {
    return side == 1 || side == 2;
}

// Supplied by the network or its HQ (1..101), or through a beachhead or a
// pseudo HQ (151).
bool IsSupplyStateSupplied(int state) {
    return (state >= 1 && state <= 101) || state == 151;
}

// The battle was won by the attacker (the defender retreated, shattered,
// surrendered or routed), held by the defender, or neither (a
// reconnaissance).
int BattleWinner(const Battle_s& b) {
    switch (b.result) {
    case kBattleHeld:
        return GetOtherSide(b.attackerSide);
    case kBattleRetreated:
    case kBattleShattered:
    case kBattleSurrender:
    case kBattleRouted:
        return b.attackerSide;
    default:
        return 0;
    }
}

// A battle of the ground war between the two sides, with one of the land
// results: air missions and the records of units that surrendered outside
// combat carry a side above 10, a reconnaissance fights no battle, and a
// partisan raid on the rail has a result of its own.
bool IsLandBattle(const Battle_s& b) {
    return IsSide(b.attackerSide) && b.result >= kBattleHeld && b.result <= kBattleRouted &&
           b.attackType != kAttackRecon;
}

// A unit waiting for its arrival turn (not one marked to be erased or out of play).
bool IsWaiting(const Unit_s& u) {
    return u.type >= 1 && u.delay > 0 && !IsErasedDelay(u.delay) && u.delay < kDelayOutOfPlay;
}

int64_t Negative(int64_t store) {
    return store < 0 ? 1 : 0;
}

} // namespace

std::span<const CampaignFigure_s> CampaignFigures() {
    return kFigures;
}

std::string CampaignFigureTitle(const std::string& column) {
    for (const CampaignFigure_s& f : kFigures)
        if (column == f.column) return f.title;
    return column;
}

CampaignStatsRecorder_c::CampaignStatsRecorder_c()
    : seenBattles_(kMaxBattles), waiting_(kFirstScratchUnit, 0) {}

void CampaignStatsRecorder_c::Watch() {
    for (int r = 0; r < kMaxBattles; ++r) {
        const Battle_s& b = gBattles[r];
        if (b.x <= 0) {
            seenBattles_[r] = {};
            continue;
        }
        if (b.result < 0) continue; // still being fought
        const BattleKey_s key{b.x, b.y, b.attackerSide, b.turn, b.year, b.month, b.day};
        if (seenBattles_[r] == key) continue;
        seenBattles_[r] = key;
        // Before the first row only the battles of the turn being played count.
        if ((!started_ && b.turn != gGameState.turn) || !IsLandBattle(b)) continue;
        const int winner = BattleWinner(b);
        for (int side : {int(b.attackerSide), GetOtherSide(b.attackerSide)}) {
            flow_[side].battles += 1;
            flow_[side].battleMenLost += b.menLost[side];
            if (winner == side) flow_[side].battlesWon += 1;
        }
    }
    for (int id = 1; id < kFirstScratchUnit; ++id) {
        const Unit_s& u = gUnits[id];
        if (started_ && waiting_[id] && u.type >= 1 && u.delay <= 0 && IsSide(u.player))
            flow_[u.player].arrivals += 1;
        waiting_[id] = IsWaiting(u) ? 1 : 0;
    }
}

CampaignStatsRecorder_c::Totals_s CampaignStatsRecorder_c::MeasureTotals(int side) {
    Totals_s t;
    for (int nation = 0; nation < kPoolNationCount; ++nation) {
        if (NationToSide(nation) != side) continue;
        // Elements of the fighting kinds; the factory kinds count tons and men.
        for (int type = 1; type < kMaxGroundElems; ++type) {
            const int code = gGroundElems[type].type;
            if (code >= 1 && code < kElemCodeVehicleRepair) t.built += gElemBuilt[nation][type];
        }
        for (int type = 1; type < kMaxAircraft; ++type)
            t.built += gAircraftBuilt[nation][type];
    }
    const SideLosses_s losses = CountSideLosses(side);
    t.menLost = losses.men;
    t.aircraftLost = losses.aircraft;
    // Destroyed elements only: the damaged ones that the victory count adds
    // belong to the battle being fought and are cleared with it.
    const auto& destroyed = gGameState.destroyedElems[kLossSetGame][side];
    for (int type = 1; type < kMaxGroundElems; ++type) {
        if (destroyed[type] <= 0) continue;
        const int c = GetElementClass(type);
        if (IsGunClass(c)) t.gunsLost += destroyed[type];
        if (IsAfvClass(c)) t.armourLost += destroyed[type];
    }
    return t;
}

CampaignStatsRow_s CampaignStatsRecorder_c::Take(int side, int turn) {
    const GameState_s& gs = gGameState;
    CampaignStatsRow_s row;
    row.turn = turn;
    row.side = side;
    row.year = gs.year;
    row.month = gs.month;
    row.day = gs.day;
    row.values.assign(kFigureCount, 0);
    if (!IsSide(side)) return row;

    Watch();
    if (!started_) {
        started_ = true;
        for (int s = 1; s <= 2; ++s)
            lastTotals_[s] = MeasureTotals(s);
    }
    std::vector<int64_t>& v = row.values;

    for (int id = 1; id < kFirstScratchUnit; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side) continue;
        v[kNegativeStores] += Negative(u.sup) + Negative(u.ammo) + Negative(u.fuel);
        const bool commandHq = IsCommandHqLevel(u.hq);
        if (commandHq)
            v[kNegativeStores] +=
                Negative(u.sqd[kHqSupplyDumpSlot].num) + Negative(u.sqd[kHqFuelDumpSlot].num);
        if (!IsUnitOnMap(id)) continue;
        v[kUnits] += 1;
        v[kMen] += CountUnitMen(id, false);
        if (IsSupplyStateSupplied(u.inSupply))
            v[kInSupply] += 1;
        else if (IsUnitIsolated(id))
            v[kIsolated] += 1;
        else
            v[kOutOfSupply] += 1;
        const UnitNeeds_s need = ComputeUnitNeeds(id, 0);
        // The command HQs are handed no ammunition by the rules: none is short of it.
        if (need.ammunition > 0 && u.ammo <= 0 && !commandHq) v[kNoAmmunition] += 1;
        if (need.supplies > 0 && u.sup <= 0) v[kNoSupplies] += 1;
        if (need.fuel > 0 && u.fuel <= 0) v[kNoFuel] += 1;
        if (commandHq) v[kHqDumpTons] += int64_t(u.sqd[kHqSupplyDumpSlot].num) + u.sqd[kHqFuelDumpSlot].num;
    }

    for (int loc = 1; loc < LocationCount(); ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        v[kLocationTons] += int64_t(c.supplyStore) + c.fuelStore;
        v[kNegativeStores] += Negative(c.supplyStore) + Negative(c.fuelStore) + Negative(c.oilStore) +
                              Negative(c.resourceStore);
    }

    for (int cell = 0; cell < kMapCells; ++cell) {
        if (gHexControl[cell].owner != side) continue;
        v[kFortPoints] += gHexControl[cell].fortPoints;
        if (gHexes[cell].railDamage > 0) v[kDamagedRailHexes] += 1;
    }

    // The campaign rules count the Axis's points only.
    if (UsesCampaignVictoryRules())
        v[kVictoryPoints] = side == 1 ? CountVictoryPoints() : 0;
    else
        v[kVictoryPoints] = CountScenarioPoints(side);

    const Totals_s now = MeasureTotals(side);
    Totals_s& last = lastTotals_[side];
    v[kProduction] = now.built - last.built;
    v[kMenLost] = now.menLost - last.menLost;
    v[kGunsLost] = now.gunsLost - last.gunsLost;
    v[kArmourLost] = now.armourLost - last.armourLost;
    v[kAircraftLost] = now.aircraftLost - last.aircraftLost;
    last = now;

    Flow_s& flow = flow_[side];
    v[kArrivals] = flow.arrivals;
    v[kBattles] = flow.battles;
    v[kBattlesWon] = flow.battlesWon;
    v[kBattleMenLost] = flow.battleMenLost;
    flow = {};
    return row;
}
