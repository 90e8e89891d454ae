/*
 * Runs the logistics phase of one side as a fixed table of steps. RunLogisticsPhase clears the
 * working state, walks kSteps in order, lets LogisticsStepApplies judge each row against the side,
 * turn and mode, and then files the summaries and logs. Most steps are thin wrappers that give
 * rules from other modules a common signature. They work on shared state such as gGameState,
 * gUnitAux and the supply grids, so many rows rely on what earlier rows left behind.
 * RunSupplySteps runs the supply rows without the table.
 */
#include "turn/logistics/logistics_phase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "ai/values/work_grids.h"
#include "engine/text/text_conv.h"
#include "air/groups/aircraft_upgrade.h"
#include "air/groups/aviation_support.h"
#include "air/groups/plane_records.h"
#include "air/groups/soviet_air_organisation.h"
#include "air/missions/carry_missions.h"
#include "air/missions/mission_hooks.h"
#include "forces/builds/soviet_force_management.h"
#include "forces/command/hq_command.h"
#include "forces/leaders/leader_careers.h"
#include "forces/manpower/manpower.h"
#include "forces/organisation/support_moves.h"
#include "forces/production/factory_changes.h"
#include "forces/production/pool_steps.h"
#include "forces/production/production_step.h"
#include "forces/replacements/replacement_phase.h"
#include "forces/renames/guards_conversion.h"
#include "forces/start_services.h"
#include "forces/units/element_types.h"
#include "forces/units/move_wear.h"
#include "forces/units/toe_upkeep.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_counts.h"
#include "forces/units/truck_pools.h"
#include "ground/battle/combat_value.h"
#include "ground/zoc/zone_control.h"
#include "platform/sys/clock.h"
#include "state/game/loss_counters.h"
#include "state/game/post_load.h"
#include "state/hooks/production_ui_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/base_morale.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"
#include "turn/forts/fort_attrition.h"
#include "turn/forts/population_forts.h"
#include "turn/forts/unit_fort_building.h"
#include "turn/leader_events/leader_events.h"
#include "turn/logistics/event_log_files.h"
#include "turn/steps/opening_restrictions.h"
#include "turn/steps/small_steps.h"
#include "turn/partisans/partisans.h"
#include "turn/rail/rail_repair.h"
#include "turn/supply/city_stores.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/unit_delivery.h"
#include "turn/surrender/nation_surrender.h"
#include "turn/surrender/unit_surrender.h"
#include "turn/unit_events/arrivals.h"
#include "turn/unit_events/axis_events.h"
#include "turn/unit_events/disband_unit.h"
#include "turn/unit_events/unit_fatigue.h"
#include "turn/unit_events/unit_support.h"
#include "turn/unit_events/unit_upgrades.h"
#include "turn/unit_events/withdrawals.h"
#include "turn/weather/weather.h"

char16_t gStepText[kStepTextLines][kStepTextChars];

namespace {

// The rows of the step table the phase runs: [first, end).
int gWindowFirst = 0;
// INT_MAX lies beyond the last row, so the default window runs the whole table.
int gWindowEnd = INT_MAX;

// Clears a record only where it holds something: most of the table is
// unused, and reading a record costs less than writing it.
void ClearUnitAux(UnitAux_s& aux) {
    static const UnitAux_s kNone{};
    // The comparison covers padding bytes too; a difference there alone costs a needless write but
    // cannot leave a used record uncleared.
    if (std::memcmp(&aux, &kNone, sizeof aux) != 0) aux = kNone;
}

void ClearUnitAuxRecords() {
    for (UnitAux_s& aux : gUnitAux)
        ClearUnitAux(aux);
}

// Phase 1 of the unit supply puts this in railCapacity, a figure high enough that the capacity is
// not meant to limit deliveries.
constexpr int32_t kUnlimitedRail = 9'999'999;

// The computer opponent's work table (the front-line index that the fort
// steps also count in).
void ClearAiWorkTable() {
    std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
}

// Called as the cities are supplied and read at the end of the second supply phase, so the
// reported totals span both unit supply phases.
void ZeroAmmoCounters() {
    GameState_s& gs = gGameState;
    gs.ammoDelivered = 0;
    gs.ammoCharged = 0;
    gs.armamentsCharged = 0;
}

int CeilTons(int32_t pounds) {
    // Rounds up to tons of 2000 pounds: 1 pound gives 1 ton, 2000 give 1 and 2001 give 2. Zero or
    // less gives 0. The sum is made in 64 bits because adding 1999 could overflow near the top of
    // int32_t.
    return pounds <= 0 ? 0 : int((int64_t(pounds) + 1999) / 2000);
}

void AddHeaderMessages() {
    AddEventMessageText(kEventCatGameParameters, u"Current National Morale:");
    // The abbreviations are the column heads for the next message, so the nations there must be
    // passed in this same order.
    AddEventMessageText(kEventCatGameParameters, u"GER FIN ITA RUM HUN SLO SOV");
    AddEventMessage(kEventCatGameParameters, u"%3d %3d %3d %3d %3d %3d %3d",
                    GetUnitBaseMorale(kNationGermany, 0, false), GetUnitBaseMorale(kNationFinland, 0, false),
                    GetUnitBaseMorale(kNationItaly, 0, false), GetUnitBaseMorale(kNationRumania, 0, false),
                    GetUnitBaseMorale(kNationHungary, 0, false), GetUnitBaseMorale(kNationSlovakia, 0, false),
                    GetUnitBaseMorale(kNationSoviet, 0, false));
    AddEventMessageText(kEventCatGameParameters, u" ");
    AddEventMessageText(kEventCatGameParameters, u"Combat Value Mode:");
    AddEventMessage(kEventCatGameParameters, u"%s", CombatValueModeText(gGameState.cvMode));
    AddEventMessage(kEventCatGameVersion, u"%s", kProgramVersionText);
}

void AddLossSummary() {
    // The labels and the contexts array below are paired by position; a new loss type has to be
    // entered at the same index in both.
    static const char16_t* const lines[2][5] = {
        {u"Axis Combat          %d", u"Axis Retreat         %d", u"Axis Attrition       %d",
         u"Axis Surrender       %d", u"Axis Miscellaneous   %d"},
        {u"Soviet Combat        %d", u"Soviet Retreat       %d", u"Soviet Attrition     %d",
         u"Soviet Surrender     %d", u"Soviet Miscellaneous %d"},
    };
    // Combat, retreat, attrition and surrender, then the miscellaneous column 0.
    static const int contexts[5] = {kLossContextCombat, kLossContextRetreat, kLossContextAttrition,
                                    kLossContextSurrender, 0};
    // The counters are indexed by side number 1 or 2, while the label rows start at 0.
    for (int side = 1; side <= 2; ++side)
        for (int i = 0; i < 5; ++i)
            AddEventMessage(kEventCatLossesByType, lines[side - 1][i],
                            int(gGameState.contextMenLost[side][contexts[i]]));
}

// ---- Steps with work of the driver's own or rules already built ---------------

// A count for each side: the vehicles (or men) of each side's units on the
// map, measured around the steps that bring units in or take them out; the
// vehicle difference is booked as vehicles arriving or leaving.
struct SideCounts_s {
    int axis = 0, soviet = 0;
};

// Both sides are measured whichever side's phase it is, because a step may change the units of
// either.
SideCounts_s MeasureSideVehicles() {
    return {SumSideUnitVehicles(1), SumSideUnitVehicles(2)};
}

// The vehicles that left with withdrawn units (before - after) or came with
// arrivals (after - before); either booking takes a signed count per side,
// so a change the other way is booked as well.
void BookVehiclesWithdrawn(const SideCounts_s& before, const char* label) {
    const SideCounts_s after = MeasureSideVehicles();
    // No booking is made when neither side changed. With 500 vehicles before and 460 after, 40 are
    // booked as withdrawn; a rise from 460 to 500 would be booked as -40.
    if (after.axis != before.axis || after.soviet != before.soviet)
        TruckWithdrawal(before.axis - after.axis, before.soviet - after.soviet, label);
}
void BookVehiclesArrived(const SideCounts_s& before, const char* label) {
    const SideCounts_s after = MeasureSideVehicles();
    // The subtraction runs opposite to the withdrawal booking, so a rise from 460 to 500 vehicles
    // books 40 as arrived.
    if (after.axis != before.axis || after.soviet != before.soviet)
        TruckArrival(after.axis - before.axis, after.soviet - before.soviet, label);
}

// Men of each side's units on the map, counted around the same steps for
// the debug log only (the count walks every unit's elements): the count
// before the step, and the report of the change after it.
struct MenMeasure_c {
    SideCounts_s before;
    // The count is taken on construction, so the object has to be created before the step whose
    // effect it measures. Outside debug mode it stays at zero and Report does nothing.
    MenMeasure_c() {
        if (gDebugMode) before = {CountSideMenInUnits(kSideAxis), CountSideMenInUnits(kSideSoviet)};
    }
    void ReportWithdrawn() const { Report(u"Axis men withdrawn %d", u"Soviet men withdrawn %d", -1); }
    void ReportArrived() const { Report(u"Axis men arrived %d", u"Soviet men arrived %d", 1); }

  private:
    // sign +1 reports after - before, -1 before - after.
    void Report(const char16_t* axis, const char16_t* soviet, int sign) const {
        if (!gDebugMode) return;
        // The men are counted afresh here, so the report must follow the step directly; changes
        // made by anything in between would be included.
        AddEventMessage(kEventCatDebugLog, axis, sign * (CountSideMenInUnits(kSideAxis) - before.axis));
        AddEventMessage(kEventCatDebugLog, soviet, sign * (CountSideMenInUnits(kSideSoviet) - before.soviet));
    }
};

// An unnamed parameter, here and below, marks a step that does not look at the side; such a step
// acts the same in either phase and leaves it to its table row to say when it runs.
void RemoveTemporaryMotorizationStep(int) {
    RemoveTemporaryMotorization();
    // Every unit back on the class its type and elements give, off the map
    // too, where the upkeep of the classes never looks.
    RefreshAllMovementClasses();
    // Comes after the leader conflicts of step 1, which can leave an HQ vacant when no successor
    // is found.
    AssignMissingHqLeaders();
}

void ClearPlayerBattlesStep(int side) {
    ClearPlayerBattles(side);
}

void RemoveUnitsDisruptionStep(int side) {
    RemoveUnitsDisruption(side);
    RepairUnitElements(side);
    ReleaseReturningElements();
    PumpWhileProcessing();
}

void TrainNewPilotsStep(int) {
    TrainNewPilots();
}

void SetInitialHexOwnershipStep(int) {
    SetInitialHexOwnership();
}

void ResetHqMoraleStep(int side) {
    ResetHqMorale(side);
}

void AddAdminPointsStep(int side) {
    AddAdminPoints(side);
}

void AutoLandReconStep(int) {
    RunAutoLandRecon();
}

void RemoveEmptyUnitsStep(int side) {
    RemoveEmptyUnits(side);
}

void ReduceUnitDelaysStep(int side) {
    // Both measurements must precede ReduceUnitDelays, as the arrivals are known only as the
    // difference they make. The same pattern surrounds the two withdrawal steps.
    const SideCounts_s before = MeasureSideVehicles();
    const MenMeasure_c men;
    ReduceUnitDelays(side);
    BookVehiclesArrived(before, "ReduceUnitDelays");
    men.ReportArrived();
}

void SetUnitWithdrawalsStep(int side) {
    const SideCounts_s before = MeasureSideVehicles();
    const MenMeasure_c men;
    SetUnitWithdrawals(side);
    BookVehiclesWithdrawn(before, "WithdrawUnits: 1");
    men.ReportWithdrawn();
}

void WithdrawAirGroupsStep(int side) {
    WithdrawAirGroups(side);
}

// HQs that withdrew were disbanded: the links to them are mended at once.
void WithdrawUnitsStep(int side) {
    const SideCounts_s before = MeasureSideVehicles();
    const MenMeasure_c men;
    WithdrawScheduledUnits(side);
    FixUnitAssignments();
    BookVehiclesWithdrawn(before, "WithdrawUnits: 2");
    men.ReportWithdrawn();
}

// The fort-building steps build for the side that has just moved.
void UnitsBuildFortsStep(int side) {
    // The phase is run for side, but the forts belong to its opponent, hence the swap.
    UnitsBuildForts(GetOtherSide(side));
}

// The work table counted the points built per hex in both steps.
void PopulationBuildFortsStep(int side) {
    PopulationBuildForts(GetOtherSide(side));
    // Clearing has to wait until here: the counts of the unit fort step must still stand while the
    // population step runs, and must be gone before later users of the table.
    ClearAiWorkTable();
    GameSvcFixUnitAssignments();
    CheckPlaneRecords();
}

void RecruitHiwisStep(int) {
    RecruitHiwis();
}

void ManpowerAttritionStep(int) {
    MigrateSovietPopulation();
}

void BeforeReplacementsReportStep(int) {
    PrintManpowerReport(u"BEFORE REPLACEMENTS");
}

// The done marks the three replacement passes of one phase share.
uint8_t gReplacementDone[kReplacementDoneMarks];

void AddRefitReplacementsStep(int side) {
    // The marks are reset only here, before passes 0 and 1. Pass 2 runs in the next step and
    // relies on the marks these passes leave, so the refit step must come first within a phase.
    std::fill(std::begin(gReplacementDone), std::end(gReplacementDone), uint8_t(0));
    RunReplacementPhase(side, 0, gReplacementDone);
    RunReplacementPhase(side, 1, gReplacementDone);
    PumpWhileProcessing();
}

void AddUnitReplacementsStep(int side) {
    // The done marks are deliberately not cleared: they carry over what passes 0 and 1 have
    // already handled.
    RunReplacementPhase(side, 2, gReplacementDone);
    PrintManpowerReport(u"AFTER REPLACEMENTS");
    PumpWhileProcessing();
}

void RenameAxisArmiesStep(int) {
    ReduceFinnishMoraleBeyondBorder();
    // Army Group South is the target of one of these renames and the source of a later one, so
    // changing the order of the calls could send a group through a different chain of names.
    SplitArmyGroupSouth();
    RenameArmyGroupBToSouth();
    RenameArmyGroupAToSouthUkraine();
    RenameArmyGroupSouthToNorthUkraine();
    RenameAxisArmies();
}

void SurrenderEventsStep(int side) {
    RunSurrenderEvents(side);
}

// The equipment pool steps: conversions (captured equipment included) and
// imports over ground elements, then aircraft.
void EquipmentConversionStep(int side) {
    // The flag is all that separates the two pool steps: true converts, while EquipmentImportStep
    // passes false to the same routines.
    ConvertGroundEquipment(side, true);
    ConvertAirEquipment(side, true);
}

void EquipmentImportStep(int side) {
    ConvertGroundEquipment(side, false);
    ConvertAirEquipment(side, false);
}

void ScrapObsoletePoolsStep(int) {
    ScrapObsoletePools();
}

void ArmamentsExportStep(int) {
    ExportArmaments();
}

void ConvertNonGermanProductionStep(int) {
    ConvertNonGermanProduction();
}

// In debug mode each nation still at war reports the men its manpower
// centres have recruited (its built counter of manpower).
void BuildInitialPoolsStep(int side) {
    // The pools are built before the debug report, so the counter read below already includes this
    // step's work.
    BuildInitialPools(side);
    if (!gDebugMode) return;
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    const int first = side == kSideAxis ? kNationGermany : kNationSoviet;
    // The loop takes the Axis nations as one unbroken run of codes from Germany to Slovakia; for
    // the Soviet side it covers a single code.
    const int last = side == kSideAxis ? kNationSlovakia : kNationSoviet;
    for (int nation = first; nation <= last; ++nation)
        if (gGameState.nationStatus[nation] == 0)
            AddEventMessage(kEventCatDebugLog, u"%s manpower produced: %d", EngWiden(NationName(nation)),
                            manpower > 0 ? int(gElemBuilt[nation][manpower]) : 0);
}

void ActivateAxisArmiesStep(int) {
    ActivateAxisArmies();
}

void RenameMilitiaUnitsStep(int) {
    RenameMilitiaUnits();
}

void UpgradeUnitsStep(int side) {
    UpgradeGroundTypesInToe(side);
    UpgradeUnitTypes(side);
    // Follows both upgrades because a changed type or a changed set of elements can alter how a
    // unit moves.
    UpdateUnitMovementClasses();
}

void SetWeatherStep(int) {
    SetWeather();
}

void MobilizeSovietVehiclesStep(int) {
    MobilizeSovietTrucks();
}

void LendLeaseDeliveryStep(int) {
    LendLease();
}

void RenameSovietFrontsStep(int) {
    SetNewFrontName(true);
}

void ConvertToGuardsStep(int) {
    ConvertToGuards();
}

void UpgradeAircraftStep(int side) {
    // The mode separates this step from the swap step, which calls the same routine with 1 after
    // this one has run with 0.
    UpgradeAircraft(side, 0);
}

void SwapAircraftStep(int side) {
    UpgradeAircraft(side, 1);
}

void AddSovietAirBasesStep(int) {
    AddSovietAirBases();
}

void FormSovietAirGroupsStep(int) {
    FormSovietAirGroups();
}

void OrganizeSovietAirGroupsStep(int) {
    OrganizeSovietAirGroups();
}

void OrganizeAxisAirGroupsStep(int) {
    OrganizeAxisAirGroups();
}

void RenameSovietAirArmiesStep(int) {
    RenameSovietAirArmies();
}

void SupplyCitiesStep(int side) {
    RunSupplyCitiesStep(side);
    // The ammunition totals start from zero here, after the cities and before the first unit
    // supply phase adds to them.
    ZeroAmmoCounters();
}

// The first of two delivery rounds. It prepares the demand, the distances to rail and the vehicle
// pool, then passes stock from cities to HQs and on to units. The second round repeats only the
// deliveries, so it depends on this preparation and on the rail repair between the two.
void SupplyUnitsPhase1Step(int side) {
    GameState_s& gs = gGameState;
    ApplyUnitTruckAttrition(side, 1);
    BeginSupplyBalance();
    GatherCitySurplusSupplies(side);
    // The index of units by hex is refreshed before the demand and delivery work, so lookups by
    // hex see the present positions.
    RebuildUnitHexIndex();
    gs.railCapacity = kUnlimitedRail;
    // Partisan units keep their working records; for the others the records are emptied so that no
    // figure from an earlier supply run is added to the new demand.
    for (int unit = 1; unit < kMaxUnits; ++unit)
        if (!IsPartisanUnit(unit)) ClearUnitAux(gUnitAux[unit]);
    // Must follow the clearing loop above, which would otherwise wipe out what has just been
    // worked out.
    ComputeSupplyDemand(side);
    SetUnitOffRailValues(side, 1);
    gs.poolVehicles = AddPoolVehicles(side, 0);
    // Marks the first round; the value stays until RailRepairStep sets it to 1 for the second.
    gs.supplyPhase = 0;
    LoseVehiclesOfShortPool(side);
    {
        // Deliveries move stock, not units: a unit's path to its HQ is searched
        // once for both kinds and the HQ's dependents.
        const ScratchPathScope_s paths;
        // Stock flows downwards: cities are allotted first, then the HQs are served, and only then
        // the units. Fuel goes out as a separate pass after the general supplies.
        AllotCitySupplies(side);
        SupplyAllHqUnits(side);
        DeliverSuppliesToUnits(side, kDeliverSupplies);
        DeliverSuppliesToUnits(side, kDeliverFuel);
    }
    EndSupplyBalance();
}

// Belongs between the two supply rounds. It repairs the rail hexes and then renews the grids and
// the distances, so the second round delivers over the repaired network.
void RailRepairStep(int side) {
    ResetRailRepairFlags(side);
    ApplyUnitTruckAttrition(side, 0);
    AdjustTruckPools(side);
    ReturnSupportUnitsToHqs(side);
    RepairRailHexes(side);
    // The next call reads grids that are already built, so they must be rebuilt after the repairs;
    // otherwise the distances would still reflect the old rail net.
    BuildSupplyGrids();
    SetUnitOffRailValuesOnBuiltGrids(side, 1);
    gGameState.supplyPhase = 1;
}

// The second delivery round uses the same order as the first but skips the demand and pool
// preparation. It then reports ammunition use and closes the vehicle accounts with attrition,
// repair and a last adjustment of the pools.
void SupplyUnitsPhase2Step(int side) {
    BeginSupplyBalance();
    {
        const ScratchPathScope_s paths; // as in phase 1
        AllotCitySupplies(side);
        SupplyAllHqUnits(side);
        DeliverSuppliesToUnits(side, kDeliverSupplies);
        DeliverSuppliesToUnits(side, kDeliverFuel);
    }
    EndSupplyBalance();
    const GameState_s& gs = gGameState;
    // The ammunition counters are kept in pounds and rounded up, so even a small use is reported
    // as 1 ton. The armaments counter is printed as it stands.
    const int converted = CeilTons(gs.ammoCharged);
    const int delivered = CeilTons(gs.ammoDelivered);
    if (converted > 0)
        AddEventMessage(kEventCatSupplyUsage, u"%d tons of SUPPLIES converted to ammo", converted);
    if (delivered > 0)
        AddEventMessage(kEventCatSupplyUsage, u"%d tons of ammo delivered to front line units", delivered);
    if (gs.armamentsCharged > 0)
        AddEventMessage(kEventCatSupplyUsage, u"%d tons of ARMAMENTS consumed by ammo production",
                        int(gs.armamentsCharged));
    TruckAttrition(side);
    RepairTrucksInPool(side);
    ApplyUnitTruckAttrition(side, 0);
    AdjustTruckPools(side);
}

void AirUnitTrainingStep(int side) {
    TrainAirUnits(side);
    RefreshAirDerivedValues();
}

// Support units move along the HQ chains ahead of the rail work.
void MoveSupportUnitsStep(int side) {
    MoveSupportUnits(side);
    MoveConstructionUnits(side);
}

void CheckUnitSurrenderStep(int side) {
    // Losses of the surrender check are booked as surrenders.
    gGameState.lossContext = kLossContextSurrender;
    CheckUnitSurrender(side);
    // Goes back to the context set at the start of the phase; without this the losses of all later
    // steps would be booked as surrenders.
    gGameState.lossContext = kLossContextAttrition;
}

void ResolveLeaderConflictStep(int side) {
    // The countdown touches the leaders of one side only, while the link check that follows covers
    // both sides.
    CountDownLeaderTimers(side);
    ResolveLeaderConflicts();
}

void CheckCityGarrisonStep(int) {
    ClearPartisanTouched();
    CheckCityGarrisons();
}

void LeaderAttritionStep(int side) {
    ApplyLeaderAttrition(side);
}

void AutoOffsetMovesStep(int) {
    // Units are displaced first, so the check of superiors that follows works on their new
    // positions.
    DisplaceMisplacedUnits();
    AssignReserveHqs();
}

void RecruitPartisansStep(int) {
    RecruitPartisans();
}

void AirSupplyPartisansStep(int) {
    SupplyPartisansByAir();
    MissionClearMapLines();
}

void ResolvePartisanAttacksStep(int) {
    ResolvePartisanAttacks();
}

void AddVictoryControlPointsStep(int) {
    AddVictoryControlPoints();
}

// The command points the HQs use are recounted after the recovery.
void RecoverDisabledManpowerStep(int side) {
    RecoverDisabledManpower(side);
    // The grids are rebuilt before the recount of command points, which is placed after them here
    // and again in SetRailPortValuesStep.
    BuildSupplyGrids();
    RefreshHqCommandPoints();
}

// The Soviet block's link check is followed by the Polish army's arrival.
void CheckCityLinkStep(int side) {
    CheckCityLinkToSupplyGrid(side);
    ActivateSecondPolishArmy();
}

void ResetHexOwnershipStep(int) {
    ResetHexOwnership();
}

void CheckCityLinkAndGridsStep(int side) {
    CheckCityLinkToSupplyGrid(side);
    // Unlike the Soviet variant of this check, the step renews the grids afterwards, so later rows
    // start from grids built after the link check.
    BuildSupplyGrids();
}

void RepairFactoriesStep(int side) {
    RepairFactories(side);
    SetRailPortValues(side);
}

void SetOffRailValuesStep(int side) {
    // The variant of the distance routine called next does not build grids itself, so they are
    // built here. It gets 0 as its last argument, where the supply steps pass 1.
    BuildSupplyGrids();
    SetUnitOffRailValuesOnBuiltGrids(side, 0);
}

void AddSeaShippingStep(int side) {
    AddSeaShipping(side);
}

void PromoteLeadersStep(int side) {
    ApplyScheduledPromotions(side);
    PromoteCommanders(side);
    RaiseLeaderRatings(side);
}

void ManageUnitsStep(int) {
    ManageSovietUnits();
}

void DisbandSovietCorpsHqStep(int) {
    DisbandSovietCorpsHqs();
}

void RallyRoutedUnitsStep(int side) {
    RallyRoutedUnits(side);
}

void ChangeLeadersStep(int side) {
    ChangeLeaders(side);
}

// The command points are recounted after the rail and port values once more.
void SetRailPortValuesStep(int side) {
    SetRailPortValues(side);
    DisplaceMisplacedUnits();
    // The displacement above can move units, so the grids and the command points are renewed after
    // it and not before.
    BuildSupplyGrids();
    RefreshHqCommandPoints();
    ResetAirBaseMoves();
}

// Short names to keep the table readable. Joined with a bar they are all required: S | T means the
// Soviet phase and a turn after 0.
constexpr uint16_t A = kStepAxis, S = kStepSoviet, T = kStepAfterTurn0, D = kStepDebug;

// One row per step, in the order they run. A null routine: the step's rules
// are not built yet; the comment names the subsystem that brings them.
constexpr LogisticsStep_s kSteps[] = {
    {1, u"Resolve Leader Conflict", kStepAlways, ResolveLeaderConflictStep},
    {2, u"Units Build Forts", kStepAlways, UnitsBuildFortsStep},
    {3, u"Population Build Forts", kStepAlways, PopulationBuildFortsStep},
    {4, u"Remove Temporary Motorization", kStepAlways, RemoveTemporaryMotorizationStep},
    {5, u"Clear Player Battles", kStepAlways, ClearPlayerBattlesStep},
    {6, u"Remove Units Disruption", kStepAlways, RemoveUnitsDisruptionStep},
    {7, u"Rename Axis Armies", A, RenameAxisArmiesStep},
    {8, u"Set Weather", A, SetWeatherStep},
    {9, u"Recruit Hiwis", A, RecruitHiwisStep},
    {10, u"Axis Equipment Conversion", A, EquipmentConversionStep},
    {11, u"Axis Equipment Import", A, EquipmentImportStep},
    {12, u"Scrap Obsolete Pools", A, ScrapObsoletePoolsStep},
    {13, u"German Armaments Export", A, ArmamentsExportStep},
    {14, u"Activate Axis Armies", A, ActivateAxisArmiesStep},
    {15, u"Set Unit Withdrawals", A, SetUnitWithdrawalsStep},
    {16, u"Surrender Events", A, SurrenderEventsStep},
    {17, u"Manage Units", S | T, ManageUnitsStep},
    {18, u"Soviet Equipment Conversion", S | T, EquipmentConversionStep},
    {19, u"Scrap Obsolete Pools", S | T, ScrapObsoletePoolsStep},
    {20, u"Set Unit Withdrawals", S | T, SetUnitWithdrawalsStep},
    {21, u"Manpower Attrition", S | T, ManpowerAttritionStep},
    {22, u"Mobilize Soviet Vehicles", S | T, MobilizeSovietVehiclesStep},
    {23, u"Rename Militia Units", S | T, RenameMilitiaUnitsStep},
    {24, u"Add New Soviet Air Bases", S | T, AddSovietAirBasesStep},
    {25, u"Convert To Guards", S | T, ConvertToGuardsStep},
    {26, u"Rename Soviet Fronts", S | T, RenameSovietFrontsStep},
    {27, u"Rename Soviet Air Armies", S | T, RenameSovietAirArmiesStep},
    {28, u"Disband Soviet Corps HQ", S | T, DisbandSovietCorpsHqStep},
    {29, u"Lend Lease Delivery", S | T, LendLeaseDeliveryStep},
    {30, u"Check City Garrison", S | T, CheckCityGarrisonStep},
    {31, u"Check City Link To Supply Grid", S | T, CheckCityLinkStep},
    {32, u"Train New Pilots", S | T, TrainNewPilotsStep},
    {33, nullptr, kStepNotAxis | kStepBeforeTurn1, SetInitialHexOwnershipStep},
    {34, u"Withdraw Air Groups", kStepAlways, WithdrawAirGroupsStep},
    {35, u"Recover Disabled Manpower", kStepAlways, RecoverDisabledManpowerStep},
    {36, u"Reset HQ Morale", kStepAlways, ResetHqMoraleStep},
    {37, u"Add Admin Points", kStepAlways, AddAdminPointsStep},
    {38, u"Leader Attrition", kStepAlways, LeaderAttritionStep},
    {39, u"Auto Offset Moves", kStepAlways, AutoOffsetMovesStep},
    {40, u"Reset Hex Ownership", kStepAlways, ResetHexOwnershipStep},
    {41, u"Check City Link To Supply Grid", kStepAlways, CheckCityLinkAndGridsStep},
    {42, u"Fort Attrition", kStepAlways, ApplyFortAttrition},
    {43, u"Upgrade Units TOE(OB)", T, UpgradeUnitsStep},
    {44, u"Upgrade Aircraft", T, UpgradeAircraftStep},
    {45, u"Swap Aircraft", T, SwapAircraftStep},
    {46, u"Form New Soviet Air Groups", T | kStepMoverSoviet, FormSovietAirGroupsStep},
    {47, u"Organize Soviet Air Groups", T | kStepMoverSoviet, OrganizeSovietAirGroupsStep},
    {48, u"Organize Axis Air Groups", T | kStepMoverNotSoviet, OrganizeAxisAirGroupsStep},
    {49, u"Reduce Unit Delays", T, ReduceUnitDelaysStep},
    {50, u"Add Production", T, AddProduction},
    {51, u"Convert Non-German Production", T, ConvertNonGermanProductionStep},
    {52, u"Build Initial Pools", T, BuildInitialPoolsStep},
    {53, u"Upgrade Production", T, UpgradeProduction},
    {54, u"Expand Production", T, ExpandProduction},
    {55, u"Withdraw Units", T, WithdrawUnitsStep},
    {56, u"Recruit Partisans", T | S, RecruitPartisansStep},
    {57, u"Air Supply Partisans", T | S, AirSupplyPartisansStep},
    {58, u"Resolve Partisan Attacks", T | S, ResolvePartisanAttacksStep},
    {59, u"Repair Factories", kStepAlways, RepairFactoriesStep},
    {60, u"Supply Cities", kStepAlways, SupplyCitiesStep},
    {61, nullptr, T | D, BeforeReplacementsReportStep},
    {62, u"Add Unit Replacements (refit)", T, AddRefitReplacementsStep},
    {63, u"Add Unit Replacements", T, AddUnitReplacementsStep},
    {64, u"Supply Units - Phase 1", T, SupplyUnitsPhase1Step},
    {65, u"Rail Repair", T, RailRepairStep},
    {66, u"Supply Units - Phase 2", T, SupplyUnitsPhase2Step},
    {67, u"Add Unit Fatigue", T, AddUnitFatigue},
    {68, u"Unit Support", T, ApplyUnitSupport},
    {69, u"Aviation Support", T, AddAviationSupport},
    {70, u"Air Unit Training", T, AirUnitTrainingStep},
    {71, u"Move Support Units", T, MoveSupportUnitsStep},
    {72, u"Auto Land Recon", kStepAlways, AutoLandReconStep},
    {73, u"Set Off Rail Values", kStepAlways, SetOffRailValuesStep},
    {74, u"Check Unit Surrender", kStepAlways, CheckUnitSurrenderStep},
    {75, u"Rally Routed Units", kStepAlways, RallyRoutedUnitsStep},
    {76, u"Set Unit MP", kStepAlways, SetUnitMpStep},
    {77, u"Take Control Of Rear Values", kStepAlways, SpreadHexControl},
    {78, u"Promote Leaders", kStepAlways, PromoteLeadersStep},
    {79, u"Change Leaders", kStepAlways, ChangeLeadersStep},
    {80, u"Remove Empty Units", kStepAlways, RemoveEmptyUnitsStep},
    {81, u"Set Rail/Port Values", kStepAlways, SetRailPortValuesStep},
    {82, u"Add Sea Shipping", kStepAlways, AddSeaShippingStep},
    {83, u"Add Victory Control Points", kStepAlways, AddVictoryControlPointsStep},
    {84, nullptr, A, ResolvePartisanAttacksStep},
};

} // namespace

std::span<const LogisticsStep_s> LogisticsSteps() {
    // The span points at a constant table of static storage, so it stays valid for the whole run.
    // Positions in it start at 0 while step numbers start at 1: step 64 is row 63.
    return kSteps;
}

// Each condition bit can only rule a step out, so a row with several bits needs all of them met
// and a row with none of them runs in both phases. The mover bits test playerSide from the game
// state, not the side argument; the two need not be equal.
bool LogisticsStepApplies(const LogisticsStep_s& step, int side) {
    const GameState_s& gs = gGameState;
    const uint16_t c = step.conditions;
    if ((c & kStepAxis) && side != 1) return false;
    if ((c & kStepSoviet) && side != 2) return false;
    if ((c & kStepNotAxis) && side == 1) return false;
    if ((c & kStepAfterTurn0) && gs.turn <= 0) return false;
    if ((c & kStepBeforeTurn1) && gs.turn >= 1) return false;
    if ((c & kStepDebug) && !gDebugMode) return false;
    if ((c & kStepMoverSoviet) && gs.playerSide != 2) return false;
    if ((c & kStepMoverNotSoviet) && gs.playerSide == 2) return false;
    return true;
}

const char16_t* CombatValueModeText(int mode) {
    static const char16_t* const texts[6] = {u"Default",
                                             u"Better CV Approximation",
                                             u"Artillery 1, Support 0",
                                             u"Artillery 1, Support 0, Better CV Approximation",
                                             u"Artillery 1, Support 1",
                                             u"Artillery 1, Support 1, Better CV Approximation"};
    // Modes 0 to 5 have a text; anything else gives an empty string instead of reading outside the
    // array.
    return mode >= 0 && mode < 6 ? texts[mode] : u"";
}

// Ending each line at its first character is enough to blank it; the old characters behind it are
// not shown.
void ClearStepLines() {
    for (auto& line : gStepText)
        line[0] = 0;
}

void ShowLogisticsStep(const char16_t* text) {
    std::copy(std::begin(gStepText[1]), std::end(gStepText[1]), gStepText[2]);
    std::copy(std::begin(gStepText[0]), std::end(gStepText[0]), gStepText[1]);
    int n = 0;
    // Long texts are cut to leave one place for the terminator, and a null text gives an empty
    // line.
    for (; text && text[n] && n < kStepTextChars - 1; ++n)
        gStepText[0][n] = text[n];
    gStepText[0][n] = 0;
    TurnScreen(TurnScreen_e::ShowStepLines);
    // A tenth of the preference is waited, in milliseconds: 250 gives 25. Values under 10 come out
    // as 0, and messages are then pumped without a wait.
    const int delay = gPrefs.words[kPrefMessageDelay] / 10;
    if (delay > 0)
        PumpUntil(SysNowMs() + delay);
    else
        PumpWhileProcessing();
    UiDisplay(UiDisplay_e::HideMessagePopup);
    UiDisplay(UiDisplay_e::RedrawAll);
}

// Runs the supply steps in table order but ignores the step window and the row conditions, so it
// also works on turn 0, when the unit supply rows are skipped. Any throughPhase below 2 stops
// after the first delivery round, before the rail repair.
void RunSupplySteps(int side, int throughPhase) {
    SupplyCitiesStep(side);
    SupplyUnitsPhase1Step(side);
    if (throughPhase < 2) return;
    RailRepairStep(side);
    SupplyUnitsPhase2Step(side);
}

// The window counts table rows from 0, not step numbers, and stays in force for later phases until
// it is set again. A count of zero or less restores the whole table.
void SetLogisticsStepWindow(int first, int count) {
    if (count <= 0) {
        gWindowFirst = 0;
        gWindowEnd = INT_MAX;
        return;
    }
    // Added in 64 bits so that a large first and count cannot overflow. A negative first uses up
    // part of the count: -2 with 5 gives an end of 3, so rows 0 to 2 run.
    const int64_t end = int64_t(first) + count;
    gWindowFirst = std::max(first, 0);
    gWindowEnd = int(std::clamp<int64_t>(end, 0, INT_MAX));
}

// The order is preparation, steps, reports, clean-up. Old logs and messages go first so that
// everything filed from the header on belongs to this phase, and the loss counters are cleared
// only after the summary has read them.
void RunLogisticsPhase(int side) {
    GameState_s& gs = gGameState;
    // Leaves before anything is cleared, so once the last turn is reached or the game has ended
    // the old logs and messages remain.
    if (gs.turn >= gs.lastTurn || CheckGameEnd()) return;

    DeleteLogisticsLog();
    DeleteTruckLog();
    DeleteDebugLog();
    // Losses in the steps count as attrition unless a step sets another context; the end of the
    // phase switches back to combat.
    gs.lossContext = kLossContextAttrition;
    // Has to come before AddHeaderMessages, or the header would be lost with the old messages.
    ClearEventMessages(false);
    ClearUnitAuxRecords();
    // The fort steps count in this table, so they need it empty at the start.
    ClearAiWorkTable();
    // Every combat value cached during the turn, fogged ones included, is
    // worked out afresh after the phase.
    ClearCombatValueCache();
    EmptyOutOfWarNationPools();
    ClearUnnamedFactorySlots();
    ResetProductionUiForLogistics();
    AddHeaderMessages();
    PrintManpowerReport(u"BEGINNING OF LOGISTICS");
    PumpWhileProcessing();

    for (int row = 0; row < int(std::size(kSteps)); ++row) {
        const LogisticsStep_s& step = kSteps[row];
        if (row < gWindowFirst || row >= gWindowEnd) continue;
        // Judged as each row is reached and not in advance, so a change an earlier step makes to
        // the turn state or side in gGameState is taken into account.
        if (!LogisticsStepApplies(step, side)) continue;
        // A row without a name runs silently, and a row without a routine only shows its name.
        if (step.name) ShowLogisticsStep(step.name);
        if (step.run) step.run(side);
    }

    // Filed before the event log is written, so the summary appears in the file, and before
    // ClearTurnLossCounters resets the turn's counters.
    AddLossSummary();
    PrintManpowerReport(u"END OF LOGISTICS");
    const bool handedOver = gs.isPbem || gs.isServerGame;
    // In normal play the event log is written here only for a side run by a person in a game that
    // is not handed over. Debug mode writes it in every case and adds the debug log.
    if ((!handedOver && !IsSideComputerControlled(side)) || gDebugMode) {
        WriteEventLogFile();
        if (gDebugMode) WriteDebugLogFile();
    }
    // The steps may have moved, added or removed units, so the index is renewed before the phase
    // returns.
    RebuildUnitHexIndex();
    ClearAiWorkTable();
    ClearTurnLossCounters();
    gs.lossContext = kLossContextCombat;
    ShowLogisticsStep(u"End Of Logistics");
    PrintVehicleReport(kSideAxis);
    PrintVehicleReport(kSideSoviet);
}
