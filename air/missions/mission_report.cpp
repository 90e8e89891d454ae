/*
 * Books the planes that flew in an air mission, then turns the battle's losses into a verdict for
 * the two air HQs. The mission reports pick a hex, and the flight table is searched for flights
 * aimed at it; their planes go to the per-type tally, the class-group totals and the current
 * battle record. These reports need the flight table as it stood during the mission, so they run
 * before landing empties it. Losses take a second path: they are summed by side, stored in the
 * battle record, and then weighed from that record to credit or debit the HQs.
 */
#include "air/missions/mission_report.h"

#include <algorithm>
#include <cstddef>

#include "air/combat/strike_state.h"
#include "air/mission_tallies.h"
#include "forces/units/element_combat_class.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

// Indexed by class group, then side 0 to 3. It grows even when no battle is current.
int32_t gPlanesFlown[kFlownGroups][4] = {};
// Indexed by side. An entry left at 0 fails the HQ test later, and then neither side is credited.
int32_t gMissionAirHq[4] = {};

namespace {

constexpr int kBattleKindCityBombing = 8;
constexpr int kElemTypeVehicle = 108;
// The gap must exceed this: 250 decides nothing, 251 does.
constexpr int kHqDecisiveMargin = 250;
constexpr int kReportSupportReach = 2;

// The sum is made in 64 bits before clamping, so a full counter stays at INT32_MAX instead of
// wrapping negative.
void AddSat(int32_t& v, int64_t n) {
    v = int32_t(std::clamp<int64_t>(int64_t(v) + n, INT32_MIN, INT32_MAX));
}

bool HasCurrentBattle() {
    return gCurrentBattle >= 1 && gCurrentBattle < kMaxBattles;
}

// Differs from FlownGroupOfClass: on a supply drop, level and tactical bombers and jet fighters
// count as others.
int SupplyDropGroupOfClass(int cls) {
    switch (cls) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftFloatFighter:
        return kFlownFighters;
    case kAircraftTorpedoBomber:
        return kFlownBombers;
    default:
        return kFlownOthers;
    }
}

// The planes of a class group that took part, as the battle record keeps
// them for the combat screen and the battle list: fighters, bombers, others.
void AddFlown(int group, int side, int64_t planes) {
    // Side indexes the arrays unchecked here, so callers must pass 0 to 3.
    AddSat(gPlanesFlown[group][side], planes);
    if (!HasCurrentBattle()) return;
    Battle_s& b = gBattles[gCurrentBattle];
    // For air missions these ground-named rows hold planes: fighters in the men row, bombers in
    // the guns row, others in the AFV row.
    int32_t* row = group == kFlownFighters  ? b.airMenHit
                   : group == kFlownBombers ? b.airGunsHit
                                            : b.airAfvHit;
    AddSat(row[side], planes);
}

// Side 3 is booked by class group but has no place in the per-type tally, hence the separate test
// on side.
void BookPlanes(int side, int acType, int planes, int group) {
    if (side < 0 || side > 3 || planes <= 0) return;
    // Types beyond the tally's table are booked by class group only.
    if (side <= 2 && acType >= 0 && acType < kMissionTallyTypes) AddSat(gMissionTally[side][acType], planes);
    AddFlown(group, side, planes);
}

// The flights of side with planes whose target lies within reach of (x, y).
void TallyFlightsAt(int side, int x, int y, int reach, bool supplyDrop) {
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        const MissionFlight_s& f = gMissionFlights[i];
        if (f.acType <= 0 || f.planes <= 0 || f.side != side) continue;
        // Distance runs from the flight's target, not its launch hex; a reach of 0 takes exact
        // matches only.
        if (HexDistance(f.targetX, f.targetY, x, y) > reach) continue;
        const int cls = AircraftAt(f.acType).type;
        BookPlanes(side, f.acType, f.planes,
                   supplyDrop ? SupplyDropGroupOfClass(cls) : FlownGroupOfClass(cls));
    }
}

void TallyBothSides(int x, int y, int reach) {
    const GameState_s& gs = gGameState;
    TallyFlightsAt(gs.attackerSide, x, y, reach, false);
    TallyFlightsAt(gs.defenderSide, x, y, reach, false);
}

void TallyUnitHex(int unit) {
    if (!IsUnitId(unit)) return;
    TallyBothSides(gUnits[unit].x, gUnits[unit].y, 0);
}

} // namespace

// Flown planes and lost planes both go through this grouping, so the two can be compared group by
// group. An unlisted class falls to others.
int FlownGroupOfClass(int cls) {
    switch (cls) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
    case kAircraftFloatFighter:
        return kFlownFighters;
    case kAircraftTacticalBomber:
    case kAircraftLevelBomber:
    case kAircraftTorpedoBomber:
        return kFlownBombers;
    default:
        return kFlownOthers;
    }
}

void ReportAirfieldAttackMission() {
    TallyBothSides(gGameState.defenders.x, gGameState.defenders.y, 0);
}

void ReportGroundAttackMission() {
    TallyBothSides(gGameState.defenders.x, gGameState.defenders.y, 0);
}

void ReportInterdictionMission(int unit) {
    TallyUnitHex(unit);
}

void ReportStrategicBombingMission(int location) {
    if (!IsCityId(location)) return;
    const City_s& c = CityAt(location);
    TallyBothSides(c.x, c.y, 0);
}

void ReportAirReconMission() {
    TallyBothSides(gGameState.airSelection.targetX, gGameState.airSelection.targetY, 0);
}

// Flights aimed up to two hexes from the defenders still count, since support may strike beside
// their hex.
void ReportGroundSupportMission() {
    TallyBothSides(gGameState.defenders.x, gGameState.defenders.y, kReportSupportReach);
}

// Sides come from the moving player, not from the attacker and defender the other battle reports
// use.
void ReportSupplyDropMission(int x, int y) {
    const int mover = gGameState.playerSide;
    TallyFlightsAt(mover, x, y, 0, true);
    TallyFlightsAt(GetOtherSide(mover), x, y, 0, true);
}

// The flagged groups of the air selection are booked straight from their ready planes, then
// flights aimed at the hex are added for both sides.
void ReportAirTransportMission(int, int x, int y, int) {
    const GameState_s& gs = gGameState;
    const int mover = gs.playerSide;
    const UnitList_s& s = gs.airSelection;
    const int n = std::clamp<int>(s.count, 0, kUnitListMax);
    for (int i = 0; i < n; ++i) {
        if (s.flags[i] == 0 || !IsAirGroupId(s.ids[i])) continue;
        const AirGroup_s& g = gAirGroups[s.ids[i]];
        const int cls = AircraftAt(g.airType).type;
        if (mover >= 1 && mover <= 2 && g.airType >= 0 && g.airType < kMissionTallyTypes)
            AddSat(gMissionTally[mover][g.airType], g.ready);
        if (mover < 0 || mover > 3) continue;
        // Other classes, such as fighters, reach the per-type tally above but no class group here.
        if (cls == kAircraftLevelBomber) AddFlown(kFlownBombers, mover, g.ready);
        if (cls == kAircraftTransport || cls == kAircraftPatrol) AddFlown(kFlownOthers, mover, g.ready);
    }
    TallyFlightsAt(mover, x, y, 0, false);
    TallyFlightsAt(GetOtherSide(mover), x, y, 0, false);
}

void ReportBattleLosses(int clearMarks) {
    const GameState_s& gs = gGameState;
    struct Loss_s {
        int64_t men = 0, guns = 0, afv = 0, fighters = 0, bombers = 0, others = 0;
    } loss[3];
    bool any = false;
    for (int side = kSideAxis; side <= kSideSoviet; ++side) {
        Loss_s& l = loss[side];
        for (int t = 1; t < kMaxGroundElems; ++t) {
            const int64_t n = gs.destroyedElems[kLossSetBattle][side][t];
            if (n == 0) continue;
            any = true;
            // Men are counted for elements of any class, besides the gun or AFV count: 10 gun
            // elements of 6 men give 60 men and 10 guns.
            l.men += n * GroundElemAt(t).men;
            const int cls = GetElementClass(t);
            if (cls == 2 || cls == 8) l.guns += n;
            if (cls == 3 || cls == 7 || cls == 9) l.afv += n;
        }
        for (int t = 1; t < kMaxAircraft; ++t) {
            const int64_t n = gs.aircraftLost[kLossSetBattle][side][t];
            if (n == 0) continue;
            any = true;
            switch (FlownGroupOfClass(gAircraft[t].type)) {
            case kFlownFighters:
                l.fighters += n;
                break;
            case kFlownBombers:
                l.bombers += n;
                break;
            default:
                l.others += n;
                break;
            }
        }
    }
    // With nothing lost, the record keeps its earlier values and the HQs are not weighed.
    if (!any || !HasCurrentBattle()) return;
    Battle_s& b = gBattles[gCurrentBattle];
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    for (int side : {int(gs.attackerSide), int(gs.defenderSide)}) {
        if (side < kSideAxis || side > kSideSoviet) continue;
        const Loss_s& l = loss[side];
        // Values are assigned, not added, so a repeated call replaces the figures.
        b.menLost[side] = clamp(l.men);
        b.gunsLost[side] = clamp(l.guns);
        b.afvLost[side] = clamp(l.afv);
        b.fightersLost[side] = clamp(l.fighters);
        b.bombersLost[side] = clamp(l.bombers);
        b.utilityLost[side] = clamp(l.others);
    }
    // Must follow the writes above, because the weighing reads the plane losses back from the
    // record.
    ApplyBattleLossesToHqs(clearMarks);
}

int64_t BattleLossValue(int side, bool defender) {
    if (side < kSideAxis || side > kSideSoviet || !HasCurrentBattle()) return 0;
    const BattleElemStats_s& st = gBattleStats[gCurrentBattle];
    int64_t a = 0, b = 0, c = 0;
    for (const ElemStat_s& e : st.elems[side - 1]) {
        if (e.elemId <= 0 || !IsGroundElemId(e.elemId)) continue;
        const GroundElem_s& t = GroundElemAt(e.elemId);
        const int cls = GetElementClass(e.elemId);
        int64_t w = t.men;
        // A gun element of 6 men weighs 30 and an AFV of 4 men weighs 40, while the vehicle type
        // keeps its plain men count.
        if (t.type != kElemTypeVehicle) {
            if (cls == 2 || cls == 8) w *= 5;
            if (cls == 3 || cls == 7 || cls == 9) w *= 10;
        }
        auto count = [&](int kind) { return int64_t(BattleElementEventCount(e, kind, kCombatPhaseAir)); };
        a += w * count(0);
        b += w * (count(1) - count(2));
        c += w * count(3);
    }
    const Battle_s& r = gBattles[gCurrentBattle];
    // Dividing after the whole sum keeps small remainders: a 60, b 30 and c 45 give 4 + 15 + 60 =
    // 79.
    int64_t value = c / 10 + b / 2 + a;
    // A bomber weighs 20 points, other planes 10: 3 fighters, 2 bombers and 1 utility plane add
    // 80.
    value += (int64_t(r.fightersLost[side]) + 2 * int64_t(r.bombersLost[side]) + r.utilityLost[side]) * 10;
    if (defender && r.result == kBattleKindCityBombing && IsCityId(r.airMissionValue)) {
        const City_s& city = CityAt(r.airMissionValue);
        // The record keeps one hit count per factory slot from its mission
        // values on: 4 bytes there and the 16 reserved after them.
        const uint8_t* hits = reinterpret_cast<const uint8_t*>(&r) + offsetof(Battle_s, airMissionValues);
        for (int s = 0; s < kFactorySlots; ++s)
            value += int64_t(city.fNum[s]) * hits[s];
    }
    return value;
}

void ApplyBattleLossesToHqs(int clearMarks) {
    const GameState_s& gs = gGameState;
    const int att = gs.attackerSide, def = gs.defenderSide;
    if (att < kSideAxis || att > kSideSoviet || def < kSideAxis || def > kSideSoviet) return;
    const int64_t attValue = BattleLossValue(att, false);
    const int64_t defValue = BattleLossValue(def, true);
    const int attHq = gMissionAirHq[att], defHq = gMissionAirHq[def];
    auto fit = [](int hq) { return hq > 0 && IsUnitId(hq) && IsAirHq(hq) && IsUnitOnMap(hq); };
    // Both HQs must be fit, or neither gets a result and the old marks stay.
    if (!fit(attHq) || !fit(defHq)) return;
    if (clearMarks) ClearBattleMarks();
    // The side with the greater loss value loses: attacker 700 against defender 400 gives the
    // defender's HQ the win. A closer result records nothing.
    if (attValue - defValue > kHqDecisiveMargin) {
        RecordBattleWon(defHq);
        RecordBattleLost(attHq, false);
    } else if (defValue - attValue > kHqDecisiveMargin) {
        RecordBattleWon(attHq);
        RecordBattleLost(defHq, false);
    }
}
