/*
 * Flies the missions that carry something: supply drops, units lifted or dropped at a hex, the
 * automatic night supply of Soviet partisans, and transfers of air groups between bases. Supply
 * and unit missions share a frame: check the order, let the defender intercept, open a battle
 * record, fly the transports, report, and move on to a free record. SupplyPartisansByAir drives
 * RunAirSupplyDrop for one partisan unit after another and judges each drop by the unit's stores.
 * RunAirTransport moves the unit first and afterwards shrinks it with ReduceParaUnit. Both
 * missions keep their target hex in gGameState's air selection.
 */
#include "air/missions/carry_missions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/front/ai_progress.h"
#include "ai/values/enemy_distance.h"
#include "air/bases/air_bases.h"
#include "air/groups/plane_type_rules.h"
#include "air/mission_tallies.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "air/missions/mission_flights.h"
#include "air/missions/mission_hooks.h"
#include "air/missions/mission_report.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "air/missions/transport_flights.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "forces/units/free_elements.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/combat_window.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/game/loss_counters.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/base_morale.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_amounts.h"
#include "turn/weather/weather.h"

PartisanAirSupply_s gPartisanAirSupply;

namespace {

constexpr int kSoundKey = 21, kSoundType = 3;
constexpr int kSoundTransport = 35, kSoundFighters = 36, kSoundLight = 37;
constexpr uint32_t kDropLine = 0xFFFF0000u;
constexpr int kParaDropReach = 8;
constexpr int kLiftPerPlane = 100;
constexpr int kFirstPartisanColumn = 51, kLastPartisanColumn = 150;
constexpr int kResuppliedAbove = 199; // pounds

void PlaySound(int sub) {
    EngPlaySound(kSoundKey, kSoundType, sub, 1, 0);
}

bool ComputerMoving() {
    const GameState_s& gs = gGameState;
    return gs.aiMoving != 0 || IsSideComputerControlled(gs.playerSide);
}

// Makes a cleared record current. Code that reads the record, such as RouteHiddenFromWatcher, must
// run after this; result stays -1 until the mission sets its own.
void OpenCarryBattle(int x, int y) {
    GameState_s& gs = gGameState;
    gCurrentBattle = FindFreeBattleRecord();
    ClearBattleRecord(gCurrentBattle);
    Battle_s& b = gBattles[gCurrentBattle];
    StampBattleDate();
    b.x = int16_t(x);
    b.y = int16_t(y);
    b.attackerSide = int16_t(gs.playerSide);
    b.result = -1;
    gs.attackerSide = int16_t(gs.playerSide);
    gs.defenderSide = int16_t(GetOtherSide(gs.playerSide));
}

// Moves gCurrentBattle on to a free record, so later writes do not touch the finished one, and
// resets the mission's visibility and defender list.
void FinishCarryBattle() {
    GameState_s& gs = gGameState;
    gs.airVisibility = 100;
    gCurrentBattle = FindFreeBattleRecord();
    gs.defenders = UnitList_s{};
}

// The combat message level, raised for one call.
class RaisedMessageLevel_c {
  public:
    // The destructor puts the old level back, so the braces around a report call set how long the
    // raise lasts.
    RaisedMessageLevel_c() : saved_(gPrefs.words[kPrefMessageLevel]) {
        gPrefs.words[kPrefMessageLevel] = saved_ + 1;
    }
    ~RaisedMessageLevel_c() { gPrefs.words[kPrefMessageLevel] = saved_; }

  private:
    int32_t saved_;
};

} // namespace

bool RunAirSupplyDrop(int x, int y) {
    GameState_s& gs = gGameState;
    MissionClearMapLines();
    int lift = CountAirliftPlanes();
    // A selection without usable transports gets one try at an automatic choice before the mission
    // is refused.
    if (lift < 1) {
        FindMissionAirGroups();
        lift = CountAirliftPlanes();
    }
    UnitList_s units{};
    const int listed = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &units);
    if (listed == 0 || lift < 1) {
        // With a cancel reason already set the mission fails silently. The first refusal shows its
        // message, sets the reason and lands the planes.
        if (gMissionCancelReason != 0) return false;
        ShowTimedMessage(listed == 0 ? u"Air transport target must be a friendly unit"
                                     : u"Transport aircraft are not available");
        ++gMissionCancelReason;
        LandMissionPlanes();
        MissionClearMapLines();
        return false;
    }
    // The first unit of the hex stands for all of them: it is the one used for the night
    // visibility draw, the partisan test and the flights.
    const int first = units.ids[0];
    gs.selection = units;
    gs.attackerSide = gs.playerSide;
    gs.defenderSide = int16_t(GetOtherSide(gs.playerSide));
    gs.airSelection.targetX = x;
    gs.airSelection.targetY = y;
    ClearBattleLossCounters();
    gs.airVisibility = int16_t(gs.nightMission ? 1 + GetUnitRandom(first, 30) : 100);

    ResolveDefenderInterception(0, lift, -1);
    // By day the escorts fly after the first interception. If none flew and the computer moves, a
    // second interception follows; at night neither step happens.
    if (!gs.nightMission && FlySelectedEscorts() <= 0 && ComputerMoving())
        ResolveDefenderInterception(-1, lift, -1);
    OpenCarryBattle(x, y);
    // The flag must be set before RouteHiddenFromWatcher reads it on the next line, else a night
    // drop to partisans could show on a watching player's map.
    if (gs.nightMission && IsPartisanUnit(first)) gBattles[gCurrentBattle].airMissionFlag = 1;
    const bool shown = !RouteHiddenFromWatcher();
    if (shown) {
        UiAddMapLine(gs.airSelection.x, gs.airSelection.y, x, y, kDropLine);
        FindMissionAirHqs();
        OpenCombatWindow();
    }
    PlaySound(kSoundTransport);
    int crashed = 0, crashLanded = 0;
    const int delivered = FlyTransportFlights(x, y, first, 0, &crashed, &crashLanded);
    ReportSupplyDropMission(x, y);
    UiDisplay(UiDisplay_e::RedrawAll);
    // Less than a whole ton shows no message, since the division would report 0 tons.
    if (delivered >= kPoundsPerTon) {
        if (shown) FocusMapOnActionHex(x, y);
        ShowCombatMessage(1,
                          gAirSupplyKind == 2 ? u"%d tons of fuel dropped" : u"%d tons of supplies dropped",
                          delivered / kPoundsPerTon);
    }
    gBattles[gCurrentBattle].result = kBattleSupplyDrop;
    UiDisplay(UiDisplay_e::RedrawAll);
    LandMissionPlanes();
    ReportBattleLosses(1);
    CloseCombatWindow();
    FinishCarryBattle();
    return true;
}

namespace {

class PartisanSupply_c {
  public:
    // One mark per unit number. The marks last through both passes, so a base that failed is not
    // asked again in this run.
    PartisanSupply_c() : failed_(kMaxUnits, 0) {}

    // pass 0: the VVS bases; 1: the long-range bases.
    void RunPass(int pass) {
        int resupplied = 0, squads = 0, men = 0, free = 0, freeMen = 0;
        // Going from column 150 down to 51 serves the partisans with the highest x first, which
        // matters because bases drop out as the run goes on. Partisans outside these columns get
        // nothing.
        for (int c = kLastPartisanColumn; c >= kFirstPartisanColumn; --c) {
            PumpWhileProcessing();
            for (int p = 1; p < gUnitCount && p < kMaxUnits; ++p) {
                if (gUnits[p].x != c || gUnits[p].type <= 0 || !IsPartisanUnit(p)) continue;
                // The higher the ground condition, the more often the unit is passed over:
                // condition 1 needs a roll of at least 3.
                if (GetHexGroundCondition(gUnits[p].x, gUnits[p].y) + 1 >= EngRandom1(5)) continue;
                // FindBase returns the first base in table order that has not failed, so one base
                // serves unit after unit until it fails.
                const int base = FindBase(pass);
                if (base == 0) continue;
                TryBase(p, base, resupplied, squads, men, free, freeMen);
            }
        }
        gPartisanAirSupply.resupplied[pass] = resupplied;
        gPartisanAirSupply.squads[pass] = squads;
        gPartisanAirSupply.men[pass] = men;
        const char16_t* from = pass == 0 ? u"VVS" : u"non-VVS";
        if (resupplied > 0)
            AddEventMessage(kEventCatPartisans, u"%d partisan units resupplied from %s airbases", resupplied,
                            from);
        if (squads > 0) {
            AddEventMessage(kEventCatPartisans,
                            u"%d squads airdropped to partisan units from %s airbases (%d men)", squads, from,
                            men);
            AddEventMessage(
                kEventCatDebugLog,
                u"%d squads airdropped to partisan units from %s airbases (%d men, %d free, %d free men)",
                squads, from, men, free, freeMen);
        }
    }

  private:
    std::vector<uint8_t> failed_;

    // The pass of a base follows from its name alone, so renaming a unit in the data can change
    // when it flies or take it out of the run.
    static bool BaseOfPass(int b, int pass) {
        if (pass == 0) return UnitNameContains(b, "VVS");
        return UnitNameContains(b, "DBAD") || UnitNameContains(b, "AD DD");
    }

    int FindBase(int pass) const {
        for (int b = 1; b < gUnitCount && b < kMaxUnits; ++b) {
            const Unit_s& u = gUnits[b];
            if (failed_[b] || u.hq != kHqAirBase || u.player != kSideSoviet || !IsUnitOnMap(b)) continue;
            if (!BaseOfPass(b, pass)) continue;
            if (CountBaseAirGroupsOfClass(b, 5) + CountBaseAirGroupsOfClass(b, 3) > 0) return b;
        }
        return 0;
    }

    static bool GroupReaches(int base, int p) {
        const Unit_s& b = gUnits[base];
        const int d = HexDistance(b.x, b.y, gUnits[p].x, gUnits[p].y);
        for (int g = 1; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.base != base || a.nat <= 0 || a.ready == 0 || a.airType <= 0) continue;
            // A hex costs 30 of range here, so range 900 reaches 30 hexes. Any ready group of the
            // base counts, whatever its class.
            if (d <= AircraftAt(a.airType).range / 30) return true;
        }
        return false;
    }

    void TryBase(int p, int base, int& resupplied, int& squads, int& men, int& free, int& freeMen) {
        GameState_s& gs = gGameState;
        Unit_s& u = gUnits[p];
        const Unit_s& b = gUnits[base];
        std::memset(gFlakElements, 0, sizeof gFlakElements);
        gs.airSelection = UnitList_s{};
        ListAirGroupsAtHex(b.x, b.y, kSideSoviet, &gs.airSelection);
        gs.airSelection.x = b.x;
        gs.airSelection.y = b.y;
        // Both stores are read before the flight, because a delivery is added straight to them and
        // the gain is the difference.
        const int supBefore = u.sup, ammoBefore = u.ammo;
        // An out-of-range unit skips the drop, and the base is then marked as failed, just as
        // after a gain of 199 lb or less.
        const bool flew = GroupReaches(base, p) && RunAirSupplyDrop(u.x, u.y);
        const int gained = u.sup - supBefore;
        if (flew && gained > kResuppliedAbove) {
            ++resupplied;
            u.inSupply = kSuppliedByAir;
            int tons = gained / kPoundsPerTon;
            // Morale rises by the smallest of a tenth of the gap to 100, the tons and 10: morale
            // 45 with 3 tons gains 3.
            int gain = std::min({(100 - u.morale) / 10, tons, 10});
            const int baseMorale = GetUnitBaseMorale(u.nat, p, false);
            // Above base morale the gain is mostly lost. With morale 50 and base 40, a draw of 1
            // compares 40 with 49 and cancels it, while a draw of 0 keeps it.
            if (baseMorale < u.morale && baseMorale < GetUnitRandom(p, 6) * u.morale - 1) gain = 0;
            u.morale = int16_t(u.morale + std::max(0, gain));
            DropSquads(p, tons, squads, men, free, freeMen);
        } else {
            failed_[base] = 1;
        }
        // The tallies are raised after a failed attempt too, so a small delivery still shows.
        UnitAux_s& aux = gUnitAux[p];
        aux.supplyGot[0] = SaturatingAdd(aux.supplyGot[0], u.sup - supBefore);
        aux.ammoGot[0] = SaturatingAdd(aux.ammoGot[0], u.ammo - ammoBefore);
    }

    static int32_t SaturatingAdd(int32_t a, int64_t b) {
        return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
    }

    static void DropSquads(int p, int tons, int& squads, int& men, int& free, int& freeMen) {
        Unit_s& u = gUnits[p];
        const ObType_s& ob = ObTypeAt(u.type);
        for (int slot = 1; slot < kUnitSquadSlots && tons >= 1; ++slot) {
            Squad_s& sq = u.sqd[slot];
            const int elem = ob.sqd[slot];
            if (elem <= 0) continue;
            // A slot takes at most what it lacks against the formation table, and each squad uses
            // up one ton. Slots are filled in order, so a small drop may end before the later
            // ones.
            int k = std::max(0, std::min(ob.sqdNum[slot] - sq.num - sq.dam, tons));
            // Before 1942 a roll divides the squads: 5 at a roll of 3 become 1, and a result of 0
            // skips the slot without using tons.
            if (k > 0 && gGameState.year < 1942) k /= EngRandom1(3);
            if (k <= 0) continue;
            int f = 0, fm = 0;
            const int got = BuildElementsForFree(kNationSoviet, elem, &f, &fm, false, k);
            sq.u = int16_t(elem);
            sq.num = int16_t(std::min(sq.num + got, int(INT16_MAX)));
            squads += k;
            men += k * GroundElemAt(elem).men;
            free += f;
            freeMen += fm;
            tons -= k;
        }
    }
};

} // namespace

void SupplyPartisansByAir() {
    GameState_s& gs = gGameState;
    gPartisanAirSupply = PartisanAirSupply_s{};
    // An automatic run: a cancellation left by an earlier order does not
    // carry into it.
    gMissionCancelReason = 0;
    // RunAirSupplyDrop depends on these globals: night lowers the visibility and sets the hidden
    // flag, kind 1 means supplies only, and a target of 0 leaves the receivers to the units in the
    // hex. Night and map mode end at 0, whatever they were before.
    gs.nightMission = 1;
    gs.mapMode = kMapModeAirTransport;
    gAirSupplyKind = 1;
    gAirDropTarget = 0;
    for (int p = 1; p < gUnitCount && p < kMaxUnits; ++p) {
        Unit_s& u = gUnits[p];
        if (u.type <= 0 || !IsPartisanUnit(p)) continue;
        // Cleared so that after the run kSuppliedByAir marks only the partisans supplied in it.
        u.inSupply = 0;
        UnitAux_s& aux = gUnitAux[p];
        aux.supplyGotPct = ClampedPercent(u.sup, u.sNeed, 9999, 0);
        aux.ammoGotPct = ClampedPercent(u.ammo, u.aNeed, 9999, 0);
        aux.fuelGotPct = ClampedPercent(u.fuel, u.fNeed, 9999, 0);
    }
    PartisanSupply_c supply;
    supply.RunPass(0);
    // The long-range bases are a fallback whose chance falls with the success of the first pass:
    // after 3 resupplied units it takes a roll of 3 or more.
    if (EngRandom1(6) >= gPartisanAirSupply.resupplied[0]) supply.RunPass(1);
    gs.nightMission = 0;
    gs.mapMode = 0;
}

// One trip is added for the remainder, then a tenth or a fifth as reserve. Need 900 with lift 100
// gives 10, and so 11 trips to an own hex or 12 to another. No lift gives 0 and avoids a division
// by zero.
int AirTransportTrips(int need, int lift, bool ownHex) {
    if (lift <= 0) return 0;
    // In tenths, so that 4 x 1.1 gives 4 and not 4.4000001 truncated alike.
    return (need / lift + 1) * (ownHex ? 11 : 12) / 10;
}

bool RunAirTransport(int x, int y) {
    GameState_s& gs = gGameState;
    const int mover = gs.playerSide;
    const bool ownHex = HexControlAt(x, y).owner == mover;
    const bool nearBase = HasAirBaseNear(x, y);
    int u = gAirliftUnit;
    // A preset gAirliftUnit wins over the selection. Only an own hex near an air base takes an
    // ordinary lift; any other target needs a unit that can drop by parachute.
    if (u == 0) u = ownHex && nearBase ? GetSelectedAirliftUnit() : GetSelectedParaDropUnit();
    if (!IsUnitId(u) || u <= 0) {
        ShowTimedMessage(u"Not a valid air transport selection");
        return false;
    }
    Unit_s& unit = gUnits[u];
    const bool finnish = unit.nat == kNationFinland;
    // For the Axis the map is split by y: Finnish units may land only at 15 or below, the others
    // only from 16 on.
    if (unit.player == kSideAxis && ((y < 16 && !finnish) || (finnish && y > 15))) {
        ShowTimedMessage(u"Not a valid air transport selection");
        return false;
    }
    // Passing the other side makes the mover's own units the enemy, so this measures the distance
    // to the nearest friendly unit, as the message says.
    if (NearestEnemyDistanceToHex(x, y, GetOtherSide(mover)) > kParaDropReach) {
        ShowTimedMessage(u"Para-drop target more that 8 hexes from friendly unit");
        return false;
    }
    const int lift = CountAirborneLiftPlanes();
    const int need = GetUnitTransportNeed(u, true, nearBase);
    // Each plane stands for at most 100 of the need over all trips, so 10 planes are refused a
    // need of 1001.
    if (int64_t(lift) * kLiftPerPlane < need || lift < 1) {
        ShowTimedMessage(u"Not a valid a air-transport selection");
        return false;
    }
    const int enemies = ListUnitsInHex(x, y, UnitListFilter::kOtherSide);
    if (enemies > 0 && (!ownHex || enemies > 2)) {
        ShowTimedMessage(u"Not a valid a air-transport selection");
        gAirliftUnit = 0;
        gs.airSelection = UnitList_s{};
        return false;
    }
    // The unit is unlinked while its coordinates still name the old hex and linked again only
    // under the new ones, so both hex chains stay right. The old position is kept for the zone
    // update and the launch hex.
    const int oldX = unit.x, oldY = unit.y;
    UnlinkUnitFromHex(u);
    unit.x = x;
    unit.y = y;
    NoteUnitPositionChange();
    unit.cur = 0;
    unit.loaded = 0;
    LinkUnitIntoHex(u);
    if (oldX > 0) UpdateHexZoc(oldX, oldY);
    if (HexControlAt(x, y).owner != mover) CaptureHex(x, y, unit.player, true);
    // ReduceParaUnit looks for an air base and for element receivers at this target, so it must be
    // set before the unit is reduced.
    gs.airSelection.targetX = x;
    gs.airSelection.targetY = y;
    gs.airSelection.x = oldX;
    gs.airSelection.y = oldY;
    const int trips = AirTransportTrips(need, lift, HexControlAt(x, y).owner == mover);

    ClearBattleLossCounters();
    gs.airVisibility = int16_t(gs.nightMission ? GetUnitRandom(u, 30) : 100);
    ResolveDefenderInterception(0, lift, -1);
    FlySelectedEscorts();
    UiDisplay(UiDisplay_e::RedrawAll);
    OpenCarryBattle(x, y);
    {
        RaisedMessageLevel_c raised;
        ReportAirTransportMission(u, x, y, nearBase ? 1 : 0);
    }
    FindMissionAirHqs();
    OpenCombatWindow();
    PlaySound(kSoundTransport);
    int delivered = 0, crashedTotal = 0, crashLandedTotal = 0, flown = trips;
    for (int i = 0; i < trips; ++i) {
        // The lift is counted anew before each trip, and from the second trip on the defender
        // intercepts again. The interception of the first trip was flown above, before the battle
        // record was opened.
        const int l = CountAirborneLiftPlanes();
        if (l <= 0) continue;
        if (i > 0) {
            ResolveDefenderInterception(0, l, -1);
            FlySelectedEscorts();
        }
        int crashed = 0, crashLanded = 0;
        delivered += FlyTransportFlights(x, y, u, u, &crashed, &crashLanded);
        LandMissionPlanes();
        crashedTotal += crashed;
        crashLandedTotal += crashLanded;
        // Enough delivered ends the mission early, and flown then holds the trips really made,
        // which set the fatigue in ReduceParaUnit.
        if (delivered >= need) {
            flown = i + 1;
            break;
        }
    }
    ReduceParaUnit(u, crashedTotal, crashLandedTotal, flown, need, delivered);
    gBattles[gCurrentBattle].result = kBattleAirTransport;
    CloseCombatWindow();
    {
        RaisedMessageLevel_c raised;
        ReportBattleLosses(1);
    }
    FinishCarryBattle();
    return true;
}

namespace {

int TransferSound(int aircraftClass) {
    switch (aircraftClass) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
    case kAircraftFloatFighter:
        return kSoundFighters;
    case kAircraftTacticalBomber:
    case kAircraftRecon:
    case kAircraftPatrol:
    case kAircraftFloatPlane:
        return kSoundLight;
    default:
        return kSoundTransport;
    }
}

} // namespace

// Checks the order as a whole first and then each group on its own: a failed order check moves
// nothing, while a group that fails is skipped and the others still go.
void TransferAirGroups() {
    GameState_s& gs = gGameState;
    const UnitList_s& sel = gs.airSelection;
    const int count = std::clamp<int>(sel.count, 0, kUnitListMax);
    const int firstGroup = count > 0 ? sel.ids[0] : 0;
    if (IsAirGroupId(firstGroup) && firstGroup > 0) {
        const int from = gAirGroups[firstGroup].base;
        if (IsUnitId(from) && from > 0 && UnitNameContains(from, "Reserve")) {
            ShowTimedMessage(u"Transfer not allowed ~ may not transfer from Reserve Aviation unit");
            return;
        }
    }
    int target = 0;
    const UnitList_s& d = gs.defenders;
    for (int i = 0; i < std::clamp<int>(d.count, 0, kUnitListMax) && target == 0; ++i) {
        const int id = d.ids[i];
        if (IsUnitId(id) && id > 0 && GetUnitObType(id) == kObTypeAviation &&
            gUnits[id].player == gs.playerSide)
            target = id;
    }
    if (target == 0) {
        ShowTimedMessage(u"Transfer not allowed ~ there is no aviation unit in the selected hex");
        return;
    }
    if (UnitNameContains(target, "Reserve")) {
        ShowTimedMessage(u"Transfer not allowed ~ may not transfer to Reserve Aviation unit");
        return;
    }
    int flagged = 0;
    for (int i = 0; i < count; ++i)
        flagged += sel.flags[i] != 0 && IsAirGroupId(sel.ids[i]) && sel.ids[i] > 0;
    // Flagged groups are counted before their range is checked, so 3 flagged groups for a base
    // with 7 are refused even if one of them could not have flown.
    if (flagged + CountBaseAirGroupsOfClass(target, 0) > kMaxGroupsAtBase) {
        ShowTimedMessage(u"Transfer not allowed ~ target base would exceed 9 air groups");
        return;
    }
    const Unit_s& t = gUnits[target];
    bool frozenShown = false;
    int moved = 0;
    for (int i = 0; i < count; ++i) {
        const int id = sel.ids[i];
        if (sel.flags[i] == 0 || !IsAirGroupId(id) || id <= 0) continue;
        AirGroup_s& g = gAirGroups[id];
        const Unit_s& from = UnitAt(g.base);
        const int dist = HexDistance(from.x, from.y, t.x, t.y);
        if (from.frozen != 0 || from.move <= 0) {
            if (!frozenShown) ShowTimedMessage(u"Transfer not allowed ~ from a frozen air base");
            frozenShown = true;
            continue;
        }
        const int cls = AircraftClassOf(g.airType);
        // A German base takes aircraft other than recon only when its guards value is 5.
        if (t.nat == kNationGermany && t.guards != 5 && cls != kAircraftRecon) {
            ShowTimedMessage(u"Transfer not allowed ~ only recon aircraft may transfer to this base");
            frozenShown = true;
            continue;
        }
        // A hex costs 10 of range here, so range 600 reaches 60 hexes, three times as far as
        // GroupReaches allows. A group that has already traveled stays.
        if (AircraftAt(g.airType).range < 10 * dist || g.traveled != 0) continue;
        // The distance is summed over the ready planes: 20 planes over 30 hexes book 6000. A value
        // other than 0 bars the group from another transfer until it is cleared.
        g.traveled = g.ready * 10 * dist;
        g.base = int16_t(target);
        FlyGroupTransfer(id, dist, 0);
        PlaySound(TransferSound(cls));
        ++moved;
    }
    if (moved > 0)
        ShowTimedMessage(u"%d air units transferred", moved);
    else
        ShowTimedMessage(u"No selected air unit ~ is eligible to transfer");
}
