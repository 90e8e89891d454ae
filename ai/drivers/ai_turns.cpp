/*
 * Plays the computer's whole turn for either side as a fixed sequence of phases. RunAxisAiTurn and
 * RunSovietAiTurn clear what the last turn left, attach support units, then pick one variant by
 * the side's usage setting, the date and the force totals. Phases take few arguments and share
 * globals instead: the posture, the step mode, the pass count, the supply grid and the strength
 * map. The order of calls therefore matters, and totals and strength are rebuilt after steps that
 * move units. BuildFrontAndBreakOut is the common step that draws the line and frees cut-off
 * units.
 */
#include "ai/drivers/ai_turns.h"

#include <cstring>

#include "ai/attack/attack_passes.h"
#include "ai/attack/attack_sweeps.h"
#include "ai/command/command_chains.h"
#include "ai/command/hq_placement.h"
#include "ai/command/hq_slot_plans.h"
#include "ai/command/slot_plans.h"
#include "ai/deploy/ai_moves.h"
#include "ai/deploy/garrisons.h"
#include "ai/deploy/line_points.h"
#include "ai/deploy/pull_backs.h"
#include "ai/drivers/driver_dates.h"
#include "ai/drivers/driver_services.h"
#include "ai/drivers/phase_recorder.h"
#include "ai/front/ai_progress.h"
#include "ai/front/front_line_build.h"
#include "ai/operations/axis_operations.h"
#include "ai/operations/driver_phases.h"
#include "ai/operations/formation_plans.h"
#include "ai/operations/shared_passes.h"
#include "ai/operations/soviet_front_plans.h"
#include "ai/operations/soviet_operations.h"
#include "ai/orders/ai_orders.h"
#include "ai/orders/ai_tasks.h"
#include "ai/orders/area_searches.h"
#include "ai/orders/command_chain.h"
#include "ai/orders/front_line.h"
#include "ai/orders/hq_support.h"
#include "ai/orders/soviet_forces.h"
#include "ai/orders/strength_map.h"
#include "ai/orders/unit_upkeep.h"
#include "ai/scripts/ai_scripts.h"
#include "ai/scripts/construction_units.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "ai/values/ai_unit_scan.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/force_estimate.h"
#include "ai/values/force_values.h"
#include "ai/values/map_regions.h"
#include "ai/values/work_grids.h"
#include "air/bases/air_bases.h"
#include "air/groups/soviet_air_organisation.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/strike_missions.h"
#include "engine/core/random.h"
#include "forces/organisation/support_moves.h"
#include "forces/renames/axis_armies.h"
#include "forces/renames/soviet_fronts.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/routes/hex_searches.h"
#include "state/game/date_advance.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "turn/flow/victory.h"
#include "turn/steps/small_steps.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/supply_status.h"
#include "turn/weather/weather.h"

int gAiDebugRuns = 0;
// Overlay sets this to 1; the dated sequence starts with 0 and switches to 4 near its end.
int32_t gMapOverlayMode = 0;
uint8_t gMapOverlayFlag = 0;

// Every phase call names itself once for the recorder: the name is the
// phase's own (the bound services keep theirs in the call).
#define AI_PHASE(name, ...) RunAiPhase(#name, [&] { __VA_ARGS__; })

namespace {

namespace dd = driver_dates;

GameState_s& G() {
    return gGameState;
}

// --- Small steps of every variant --------------------------------------------

void SetPass(int pass) {
    // The pass is a setting that phases read, not an argument, so it stays in force until the next
    // SetPass or a phase changes it. ChooseSlotObjective, for one, looks for the strongest
    // objective only on pass -1.
    G().aiPassCount = pass;
}
void P(int step) {
    // Step numbers are labels for the progress display and need not rise: the April turn shows 2,
    // 15, 5, 3 and 12 in that order.
    AiProgressStep(step, true);
}
void SetStepQuietly(int step) {
    AiProgressStep(step, false);
}
void Refresh() {
    UiDisplay(UiDisplay_e::MarkMapRedraw);
    UiDisplay(UiDisplay_e::RedrawAll);
}
void Overlay() {
    gMapOverlayMode = 1;
    gMapOverlayFlag = 1;
}
void MapModeNormal() {
    G().mapMode = kMapModeNormal;
}
// The per-turn marks: units handled, hex marks. (The attack marks of the
// attack planners come with them.)
void ClearTurnMarks() {
    // The clearing relies on both names being real arrays; behind a pointer, sizeof would cover
    // only the first few bytes.
    std::memset(gUnitAiFlags, 0, sizeof gUnitAiFlags);
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
}
void Totals() {
    AI_PHASE(ComputeForceTotals, ComputeForceTotals());
}
void Strength(int side, int a = 0) {
    // The map shows the units as they stand at the time of the call, so variants build it again
    // after scripts and attacks. Only the Soviet main turn passes a value other than 0 for a.
    AI_PHASE(BuildStrengthMap, BuildStrengthMap(side, a, 0));
}
void ResetOrders(int side) {
    AI_PHASE(ResetAiOrderStates, ResetAiOrderStates(side));
}
void MarkSlotCities(int side) {
    AI_PHASE(MarkAiSlotCities, MarkSlotLocations(side));
}
void ReorganizeHighCommand(int side) {
    AI_PHASE(ReorganizeHighCommand, DistributeSupportUnitsToHqs(side));
}
void MergeInFirstWeek() {
    // The month is not looked at: once the year is past kMergeAfterYear, the merge runs in the
    // first days of every month.
    if (G().year > dd::kMergeAfterYear && G().day < dd::kMergeBeforeDay)
        AI_PHASE(MergeAiUnits, MergeAiUnits());
}
// The extra step some Axis variants show on one roll in ten.
void MaybeExtraStep(int step) {
    // The random number is drawn whether or not the step is shown, so leaving out a call would
    // shift all later rolls of the turn.
    if (EngRandom(dd::kExtraStepRoll) < dd::kExtraStepBelow) {
        P(step);
        Overlay();
    }
}

bool IsOpeningReplay() {
    // The scripts can change this state from 1 to 9, after which the test no longer holds.
    // Variants therefore ask it before they run the scripts.
    return G().turn == 1 && G().useRecordedScript == 1;
}
bool ScriptsEndedTurn() {
    return G().useRecordedScript == 9;
}
bool From(const DriverDate_s& d) {
    // The date itself counts as reached. From and Before are exact opposites for the same date, so
    // two branches split on one date can neither both run nor both be left out.
    return !IsDateBefore(d.year, d.month, d.day);
}
bool Before(const DriverDate_s& d) {
    return IsDateBefore(d.year, d.month, d.day);
}

int CentreGroundCondition() {
    const GameState_s& gs = G();
    // The single hex in the middle of the play area stands for the ground everywhere. The division
    // drops fractions: columns 10 to 35 give 22.
    return GetHexGroundCondition((gs.playMinX + gs.playMaxX) / 2, (gs.playMinY + gs.playMaxY) / 2);
}

int32_t& MoraleLevel(int side) {
    // Answers a reference into the options, so a caller can halve the level in place and later
    // write the saved value back.
    return G().options.words[side][kOptMoraleLevel];
}

// The night ground attacks: 28 % of the planes, by night, then the usual.
void NightGroundAttacks(int side) {
    GameState_s& gs = G();
    // The share of planes and the night flag are globals read during the attacks, so they are set
    // before the phase and changed after it. They end at the fixed daytime values, not at what was
    // found on entry.
    gs.nightMission = 1;
    gs.airVisibility = dd::kNightMissionPct;
    AI_PHASE(RunAutoGroundAttacks, RunAutoGroundAttacks(side));
    MapModeNormal();
    gs.nightMission = 0;
    gs.airVisibility = dd::kAirMissionPct;
    Overlay();
}

// Every variant ends here.
void Closing(bool clearDisplayDelay) {
    GameState_s& gs = G();
    // Units picked by the phases must not stay selected for the player, and the pass goes back to
    // 1. The pump comes last, when the computer no longer counts as moving. The dated sequence and
    // the Soviet main and alternate turns leave the display delay as it is; the other variants
    // clear it.
    gs.aiMoving = 0;
    gs.selection = UnitList_s{};
    gs.aiProgressStep = 1;
    gs.aiPassCount = 1;
    if (clearDisplayDelay) gAiDisplayDelay = 0;
    PumpWhileProcessing();
}

// The post-load state of everything the computer keeps in memory only: a
// loaded game has none of it, so a continued game must not either.
void ResetUnsavedAiState() {
    // Anything new that one computer turn leaves in memory for the next, without being saved, has
    // to be cleared here as well. Otherwise a game played straight on and the same game loaded
    // from disk would take different decisions.
    std::memset(gAiUnitValues, 0, sizeof gAiUnitValues);
    ClearFrontLine();
    gAiPosture = 0;
    gAiStepMode = 0;
    gLastPickHq = 0;
    std::memset(gUnitAiFlags, 0, sizeof gUnitAiFlags);
    std::memset(gAttackCandidates, 0, sizeof gAttackCandidates);
    std::memset(gAttackApproachMap, 0, sizeof gAttackApproachMap);
    ClearHqTallies();
    ForgetKeptForceTotals();
}

void BeginComputerTurn(int side) {
    // Must run before the first phase: it empties the force values, front line and HQ tallies that
    // later steps fill and read. A phase placed ahead of it would have its results wiped.
    ResetAiTurnCounters();
    ResetUnsavedAiState();
    BeginAiTurnRecording();
    GameState_s& gs = G();
    gs.airVisibility = dd::kAirMissionPct;
    gs.aiMoving = 1;
    gs.nightMission = 0;
    // Every air group of the side may upgrade again at the start of each of its computer turns.
    // Index 0 is skipped because ids start at 1.
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].player == side) gAirGroups[id].upgradeAllow = 1;
}

// The side's focal HQ as the drivers pass it on: a kept id counts only while
// it names a live unit of the side (0 otherwise).
int LiveFocalUnit(int side) {
    const int id = G().focalUnit[side];
    return IsLiveUnitOfSide(id, side) ? id : 0;
}

// --- Axis ------------------------------------------------------------------------

void AxisSupportFamily() {
    // Runs before the variant is chosen, so each Axis variant starts with these units attached.
    // The division attachments come first and the two for corps last.
    AI_PHASE(AttachHeavyPanzerBattalions, AssignGermanDivisionHeavyPanzer());
    AI_PHASE(AttachPanzerBattalions, AssignGermanDivisionPanzer());
    AI_PHASE(AttachHeavyJagdpanzerBattalions, AssignGermanDivisionHeavyJagdpanzer());
    AI_PHASE(AttachStugBrigades, AssignGermanDivisionStug());
    AI_PHASE(AttachPanzerjagerBattalions, AssignGermanDivisionPanzerjager());
    AI_PHASE(AttachPioneerBattalions, AssignGermanDivisionPioneers());
    AI_PHASE(AttachInfantryBattalions, AssignGermanDivisionInfantryBn());
    AI_PHASE(AttachWerferUnits, AssignGermanCorpsWerfer());
    AI_PHASE(AttachAxisArtillery, AssignGermanCorpsArtillery());
}

bool TakesAxisDatedRoute() {
    const GameState_s& gs = G();
    // Any one of three reasons is enough: the months of the dated year, a high victory score
    // before a set date, or a favourable balance of forces. They are tried in that order, and the
    // points are counted only when the months do not decide.
    if (gs.year == dd::kDatedRouteYear && gs.month >= dd::kDatedRouteFirstMonth &&
        gs.month <= dd::kDatedRouteLastMonth)
        return true;
    if (CountVictoryPoints() > dd::kDatedRouteVictoryPoints && Before(dd::kDatedRouteVictoryUntil))
        return true;
    // Entry 0 holds the totals of both sides, Axis in attack and Soviet in defence.
    // BeginComputerTurn has cleared the table, so Totals must have run before this test.
    const AiUnitValue_s& t = gAiUnitValues[0];
    // Multiplying both sides avoids a division by zero and lost fractions, and 64 bits keep large
    // totals from overflowing. If the factors were 2 and 3, an attack of 300 against a defence of
    // 200 would give 600 against 600, which is not enough.
    return int64_t(dd::kDatedRouteAxisTimes) * t.attack > int64_t(dd::kDatedRouteSovietTimes) * t.defence;
}

void RunAxisRegularSequence() {
    // The variant for all dates and balances that the winter, April and dated tests let through.
    // It prepares the map and unit state, runs the scripts, then goes through a long middle block
    // and a short closing one.
    GameState_s& gs = G();
    gAiPosture = dd::kPostureDefensive;
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    MarkSlotCities(kSideAxis);
    AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
    AI_PHASE(MergeDepletedUnits, MergeDepletedUnits());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    Overlay();
    ClearTurnMarks();
    MergeInFirstWeek();

    AI_PHASE(RunAxisAiScripts, RunAxisAiScripts());
    // The scripts may have moved units, so totals, strength map and order states are made anew
    // before the planners use them.
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    AI_PHASE(RunAxisLateWarPullBack, EvacuateNorthernPocket(true));
    AI_PHASE(MoveAxisFarSouthUnits, PullBackSouthEastUnits());
    AI_PHASE(AiPullBackAxisSouthUnits, AiPullBackAxisSouthUnits());
    AI_PHASE(AiPullBackAxisSouthEastUnits, AiPullBackAxisSouthEastUnits());

    // The first turn skips this whole block, attacks, air work and support included, and goes on
    // to the army lines and operations below.
    if (gs.turn >= 2) {
        SetPass(-1);
        AI_PHASE(HuntPartisans, HuntPartisans());
        AI_PHASE(RunAxisPocketAttacks, RunAxisPocketAttacks());
        SetPass(1);
        AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
        P(6);
        gAiPosture = dd::kPostureDefensive;
        AI_PHASE(BuildAxisArmyLines, BuildAxisArmyLines(2));
        P(10);
        // BuildFrontAndBreakOut reads the posture: above 0 it leaves the line unsmoothed and lets
        // cut-off units go without the route test. The posture is changed for this one call and
        // set back before the line is smoothed explicitly.
        gAiPosture = dd::kPostureDated;
        AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
        gAiPosture = dd::kPostureDefensive;
        AI_PHASE(SmoothFrontLine, SmoothFrontLine());
        AI_PHASE(PullBackAxisRearUnits, PullBackAxisRearUnits());
        P(11);
        // Breakouts and pull-backs have shifted units since the last count, so the pincer search
        // gets new totals and a new map.
        Totals();
        Strength(kSideAxis);
        AI_PHASE(RunBestPincer, RunBestPincer());
        P(13);
        AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
        P(14);
        AI_PHASE(RunFinnishCorpsAi, RunFinnishCorpsAi());
        P(15);
        SetPass(1);
        AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
        P(16);
        AI_PHASE(RunOkhCorpsFormation, RunOkhCorpsFormation());
        P(18);
        AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
        AI_PHASE(HuntPartisans, HuntPartisans());
        P(20);
        AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
        P(22);
        AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideAxis));
        // Each variant that flies reconnaissance returns to the normal map mode right afterwards,
        // so the mode of the air phase does not carry over into ground moves.
        MapModeNormal();
        P(24);
        AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
        P(26);
        AI_PHASE(AiWithdrawAxisUnits, AiWithdrawAxisUnits());
        P(28);
        AI_PHASE(FormAxisSupportBattalions, AddGermanSupportBattalions());
        P(30);
        ReorganizeHighCommand(kSideAxis);
        MaybeExtraStep(35);
        P(47);
        AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
        Overlay();
    }

    // This second building of the army lines, with argument 1 in place of 2, also runs on turn 1,
    // when it is the only one.
    AI_PHASE(BuildAxisArmyLines, BuildAxisArmyLines(1));
    AI_PHASE(PullBackAxisRearUnits, PullBackAxisRearUnits());
    SetPass(100);
    P(65);
    AI_PHASE(RunAxisOperations, RunAxisOperations());
    P(70);
    AI_PHASE(SendOkhReservesToFocalPoint, SendOkhReservesToFocalPoint(0, 0));
    P(72);
    AI_PHASE(ReviewLineHexes, ReviewLineHexes());
    P(80);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(FallBackRoutedUnits, FallBackRoutedUnits(kSideAxis));
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideAxis));
    Closing(true);
}

// --- Soviet ----------------------------------------------------------------------

void SovietSupportFamily() {
    // Trimming comes first, so the attachments below work with HQs that have already given up
    // their excess support.
    AI_PHASE(TrimSovietHqSupport, TrimSovietHqSupport());
    AI_PHASE(AttachSovietArtillery, AssignSovietArmyArtillery());
    AI_PHASE(AttachSovietAntiAir, AssignSovietArmyAntiAir());
    AI_PHASE(AttachSovietAntiTank, AssignSovietArmyAntiTank());
    AI_PHASE(AttachSovietEngineers, AssignSovietCorpsEngineers());
    AI_PHASE(AttachSovietSpArtillery, AssignSovietCorpsSpArtillery());
    AI_PHASE(AttachSovietArmour, AssignSovietCorpsTanks());
}

bool TakesSovietAlternateTurn() {
    // Late in the winter month, a strong enough Soviet side, or the first winter's blizzard each
    // lead to the alternate turn on their own.
    const GameState_s& gs = G();
    if (gs.year == dd::kWinterYear && gs.month == dd::kWinterMonth && gs.day > dd::kSovietAlternateAfterDay)
        return true;
    const AiUnitValue_s& t = gAiUnitValues[0];
    // The mirror of the Axis test, again multiplied out in 64 bits. It reads the totals that
    // RunSovietAiTurn computes just before.
    if (int64_t(dd::kAlternateSovietTimes) * t.defence > int64_t(dd::kAlternateAxisTimes) * t.attack)
        return true;
    return IsFirstWinterBlizzard();
}

void RunSovietSequenceA() {
    GameState_s& gs = G();
    AI_PHASE(RaiseSovietFixedGarrisons, PlaceSovietFixedGarrisons());
    // Pass 4 covers only the front lines and front plans; the attacks below run on passes 1 and 2.
    SetPass(4);
    AI_PHASE(BuildSovietFrontLines, BuildSovietFrontLines(2));
    AI_PHASE(RunSovietFrontPlans, RunSovietFrontPlans());
    SetPass(1);
    P(2);
    AI_PHASE(SmoothFrontLine, SmoothFrontLine());
    AI_PHASE(PullBackSovietRearUnits, PullBackSovietRearUnits());
    P(4);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideSoviet));
    P(6);
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    P(8);
    Strength(gs.playerSide);
    AI_PHASE(RunBestPincer, RunBestPincer());
    // This posture holds for the attacks on isolated stacks and the first sweep, and is taken back
    // before the objectives are refreshed.
    gAiPosture = dd::kPostureAttackIsolated;
    SetPass(1);
    P(10);
    AI_PHASE(AttackIsolatedEnemyStacks, AttackIsolatedEnemyStacks(kSideSoviet));
    SetPass(2);
    P(12);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    // Order states are reset between the first sweep and the later phases, which include a second
    // sweep at step 22.
    ResetOrders(kSideSoviet);
    gAiPosture = dd::kPostureDefensive;
    P(14);
    AI_PHASE(RefreshSovietSlotObjectives, RefreshSovietSlotObjectives());
    P(16);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideSoviet));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideSoviet));
    P(17);
    AI_PHASE(RunSovietFactoryEvacuation, RunSovietFactoryEvacuation());
    P(18);
    AI_PHASE(RunSovietArmyFormation, RunSovietArmyFormation());
    P(22);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    SetPass(4);
    // The sweeps have changed who holds which hex, so the line is drawn and smoothed again before
    // rear hexes are manned and operations start.
    AI_PHASE(BuildFrontLine, BuildFrontLine(kSideSoviet));
    AI_PHASE(SmoothFrontLine, SmoothFrontLine());
    P(25);
    AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideSoviet));
    AI_PHASE(RunSovietOperations, RunSovietOperations());
    P(27);
    AI_PHASE(SendStavkaReservesToFocalPoint, SendStavkaReservesToFocalPoint(0, 0));
    P(30);
}

void RunSovietSequenceB() {
    GameState_s& gs = G();
    // Strength and order states are renewed here because RunSovietMainTurn has run the scripts and
    // set up army groups since the last map.
    Strength(gs.playerSide);
    ResetOrders(kSideSoviet);
    AI_PHASE(RunSovietArmyFormation, RunSovietArmyFormation());
    P(1);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideSoviet));
    P(4);
    AI_PHASE(ManSovietLine, ManSovietLine());
    P(5);
    AI_PHASE(RaiseSovietFixedGarrisons, PlaceSovietFixedGarrisons());
    AI_PHASE(PlanLeningradNorthernFronts, PlanLeningradNorthernFronts());
    AI_PHASE(HoldSovietFixedPositions1941, HoldSovietFixedPositions1941());
    AI_PHASE(PullBackSovietRearUnits, PullBackSovietRearUnits());
    AI_PHASE(RunSovietFrontPlans, RunSovietFrontPlans());
    P(6);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    P(7);
    AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
    P(8);
    AI_PHASE(BuildFrontLine, BuildFrontLine(kSideSoviet));
    AI_PHASE(SmoothFrontLine, SmoothFrontLine());
    P(9);
    AI_PHASE(HoldSovietFixedPositions1941, HoldSovietFixedPositions1941());
    P(10);
    AI_PHASE(GarrisonSideLocations, GarrisonSideLocations(kSideSoviet));
    P(11);
    AI_PHASE(PullBackSovietRearUnits, PullBackSovietRearUnits());
    SetStepQuietly(100);
    AI_PHASE(ChooseFocalFrontPoint, ChooseFocalFrontPoint(kSideSoviet));
    // Column 0 means that no focal point was chosen, and the area defence is then left out. The
    // coordinates are copied, so the phase works on fixed values even if it moves the focal point.
    const int focalX = gs.focalX[kSideSoviet], focalY = gs.focalY[kSideSoviet];
    if (focalX != 0) AI_PHASE(DefendHexArea, DefendHexArea(focalX, focalY, kSideSoviet));
    Totals();
    Strength(kSideSoviet);
    // The focal point as the defence left it.
    const int fx = gs.focalX[kSideSoviet], fy = gs.focalY[kSideSoviet], fu = LiveFocalUnit(kSideSoviet);
    // The raids need both a focal hex and a live unit of the side to lead them; either one missing
    // skips them.
    if (fx != 0 && fu > 0) {
        SetStepQuietly(150);
        AI_PHASE(RunSovietMobileRaids, RunSovietMobileRaids(fu, fx, fy));
    }
    P(15);
    AI_PHASE(RunSovietFactoryEvacuation, RunSovietFactoryEvacuation());
    P(17);
    AI_PHASE(PullBackSovietRearUnits, PullBackSovietRearUnits());
    AI_PHASE(RedeployIdleUnits, RedeployIdleUnits(kSideSoviet));
    P(19);
    AI_PHASE(AttachSovietArmiesToSlotHqs, AttachSovietArmiesToFronts());
    NightGroundAttacks(kSideSoviet);
    // With the pass 1 on entry the slot plans run once, on the second time
    // through; the cap stops a pass that some phase left far below.
    for (int round = 0;; ++round) {
        // Rounds are counted apart from the pass because phases can write the pass. Hitting the
        // cap is noted and ends only this loop; the rest of the turn still runs.
        if (round >= dd::kSlotPlanLoopCap) {
            NoteAiWatchdogHit("the Soviet slot-plan loop");
            break;
        }
        P(32);
        if (gs.aiPassCount > 1) {
            SetStepQuietly(33);
            Totals();
            Strength(kSideSoviet);
            AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
        }
        P(34);
        // With an end value of 3, round 0 finds pass 1, skips the plans and raises it to 2; round
        // 1 runs the plans, raises it to 3 and leaves. A phase that lowers the pass adds rounds.
        ++gs.aiPassCount;
        Refresh();
        if (gs.aiPassCount >= dd::kSlotPlanLoopEnd) break;
    }
    P(61);
    AI_PHASE(ReattachAiUnits, ReviewHqAttachments(kSideSoviet));
    P(65);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideSoviet));
    P(72);
    SetPass(3);
    P(74);
    AI_PHASE(HoldSovietFixedPositions1941, HoldSovietFixedPositions1941());
    P(78);
    AI_PHASE(RunSovietFrontPlans, RunSovietFrontPlans());
    P(90);
    Totals();
    Strength(kSideSoviet);
    // Step mode 9 is meant for the operations and the holding of fixed positions that follow, and
    // is put back to 0 before construction units move.
    gAiStepMode = 9;
    SetPass(4);
    P(100);
    AI_PHASE(RunSovietOperations, RunSovietOperations());
    P(102);
    AI_PHASE(HoldSovietFixedPositions1941, HoldSovietFixedPositions1941());
    gAiStepMode = 0;
    P(106);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
}

void RunSovietMainTurn() {
    GameState_s& gs = G();
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    // Units are merged before the supply grids, totals and strength map are built, so that these
    // describe the units that remain.
    AI_PHASE(MergeAiUnits, MergeAiUnits());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    MarkSlotCities(kSideSoviet);
    AI_PHASE(DisplaceMisplacedUnits, DisplaceMisplacedUnits());
    Overlay();
    ClearTurnMarks();
    Totals();
    Strength(kSideSoviet, 1);
    // Air HQs take their new places first; the groups are spread over the bases and organised
    // afterwards, so they follow the HQs and are not left behind by them.
    AI_PHASE(PlaceSovietAirHqs, ReassignSovietAirHqs());
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideSoviet));
    AI_PHASE(OrganizeSovietAirGroups, OrganizeSovietAirGroups());
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideSoviet));
    MapModeNormal();
    Overlay();
    AI_PHASE(RunSovietAiScripts, RunSovietAiScripts());
    AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideSoviet, 0));
    // Sequence A serves two periods, everything before kSequenceBFrom and the whole of
    // kSequenceAYear; all other dates take sequence B.
    if (Before(dd::kSequenceBFrom) || gs.year == dd::kSequenceAYear)
        RunSovietSequenceA();
    else
        RunSovietSequenceB();
    P(150);
    ReorganizeHighCommand(kSideSoviet);
    P(167);
    AI_PHASE(BuildSovietCorps, BuildSovietRifleForces());
    P(170);
    AI_PHASE(RunSovietReinforcementPlan, BuildSovietMobileForces());
    Closing(false);
    // The hex marks were in use up to the last phase, so they are wiped once more after closing
    // and do not reach the player's turn.
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
}

} // namespace

// --- The entries -------------------------------------------------------------------

void RunAxisAiTurn() {
    GameState_s& gs = G();
    BeginComputerTurn(kSideAxis);
    AI_PHASE(FindMissionAirGroups, FindMissionAirGroups());
    AxisSupportFamily();
    // The usage settings are stored from index 0, hence the side minus 1, while focal units and
    // options are indexed by the side itself. Values other than 1 and 2 lead to the choice by date
    // and strength.
    const int usage = gs.aiUsage[kSideAxis - 1];
    if (usage == 1) {
        RunAxisAiUsage1Turn();
    } else if (usage == 2) {
        RunAxisAiUsage2Turn();
    } else {
        // BeginComputerTurn emptied the HQ tallies, so they are counted again before any branch
        // fills the HQ slots.
        AI_PHASE(CountAiHqUnits, BuildHqTallies());
        AI_PHASE(RenameAxisArmies, RenameAxisArmies());
        AI_PHASE(RunAxisWinterDrive, RunAxisWinterDrive());
        // The first test that holds decides: winter, then April, then the dated route, then the
        // plain date limit, and last the regular sequence. A winter turn therefore never reaches
        // the force comparison.
        if (IsFirstWinterBlizzard() || (gs.year == dd::kWinterYear && gs.month == dd::kWinterMonth &&
                                        gs.day > dd::kAxisWinterAfterDay)) {
            AI_PHASE(FillAiHqSlots, FillAiHqSlots());
            RunAxisAiWinterTurn();
        } else if (gs.year == dd::kAprilTurnYear && gs.month == dd::kAprilTurnMonth) {
            AI_PHASE(FillAiHqSlots, FillAiHqSlots());
            RunAxisAiApril1942Turn();
        } else {
            // TakesAxisDatedRoute compares force totals, which have to exist before it is asked.
            Totals();
            if (TakesAxisDatedRoute()) {
                gAiPosture = dd::kPostureDated;
                AI_PHASE(FillAiHqSlots, FillAiHqSlots());
                AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
                RunAxisAiDatedSequence();
                AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
            } else if (Before(dd::kDatedSequenceUntil)) {
                AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
                RunAxisAiDatedSequence();
                AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
            } else {
                RunAxisRegularSequence();
            }
        }
    }
    EndAiTurnRecording();
}

void RunSovietAiTurn() {
    GameState_s& gs = G();
    BeginComputerTurn(kSideSoviet);
    SovietSupportFamily();
    AI_PHASE(FindMissionAirGroups, FindMissionAirGroups());
    const int usage = gs.aiUsage[kSideSoviet - 1];
    if (usage == 1) {
        RunSovietAiUsage1Turn();
    } else if (usage == 2) {
        RunSovietAiUsage2Turn();
    } else {
        // This is the starting value for the ordinary turns. The alternate turn replaces it at
        // once, and the usage variants take theirs from the stance setting.
        gAiPosture = dd::kPostureDefensive;
        AI_PHASE(RetireSovietCorpsHqs, AiDisbandSovietCorpsHqs());
        // The choice below compares the totals, and dissolving corps HQs may have changed the
        // units they count.
        Totals();
        if (TakesSovietAlternateTurn())
            RunSovietAiAlternateTurn();
        else
            RunSovietMainTurn();
    }
    EndAiTurnRecording();
}

// --- The Axis variants -------------------------------------------------------------

void RunAxisAiUsage1Turn() {
    GameState_s& gs = G();
    // The posture comes straight from the side's stance setting, so the same sequence plays more
    // boldly or more carefully without a change of order.
    gAiPosture = gs.aiAttackStance[kSideAxis - 1];
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    AI_PHASE(RenameAxisArmies, RenameAxisArmies());
    // A recorded opening starts from the units exactly as they stand: nothing is gathered, merged
    // or reset before its script has run.
    if (!IsOpeningReplay()) {
        AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
        Totals();
        Strength(kSideAxis);
        ResetOrders(kSideAxis);
        Overlay();
        ClearTurnMarks();
        MergeInFirstWeek();
    }
    AI_PHASE(RunAxisAiScripts, RunAxisAiScripts());
    // A script that has played the whole turn skips all planning, yet still goes through Closing,
    // so the moving flag and the selection are put in order.
    if (ScriptsEndedTurn()) return Closing(true);
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideAxis, 0));
    SetPass(-1);
    AI_PHASE(HuntPartisans, HuntPartisans());
    AI_PHASE(RunAxisPocketAttacks, RunAxisPocketAttacks());
    SetPass(1);
    P(2);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    P(4);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideAxis));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideAxis));
    P(6);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    AI_PHASE(HuntPartisans, HuntPartisans());
    // Asked once and used twice: line manning runs before the slot plans and again after them, or
    // not at all when the date is too early.
    const bool manning = From(dd::kLineManningFrom);
    if (manning) {
        SetPass(1);
        AI_PHASE(CoverThreatenedHexes, CoverThreatenedHexes());
        AI_PHASE(ManAxisLine, ManAxisLine());
    }
    P(11);
    AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideAxis));
    // The slot plans run twice with different settings, first step mode 2 on pass -1, then step
    // mode 6 on pass 3. ChooseSlotObjective prefers the strongest objective on pass -1 and
    // otherwise goes by the order of the window.
    gAiStepMode = 2;
    SetPass(-1);
    P(12);
    AI_PHASE(RunAxisArmySlotPlans, RunAxisArmySlotPlans());
    gAiStepMode = 6;
    SetPass(3);
    P(13);
    AI_PHASE(RunAxisArmySlotPlans, RunAxisArmySlotPlans());
    if (manning) {
        SetPass(1);
        P(14);
        AI_PHASE(ManAxisLine, ManAxisLine());
    }
    P(15);
    AI_PHASE(RunSlotAttackSweeps, RunSlotAttackSweeps());
    SetPass(1);
    gAiStepMode = 6;
    P(16);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
    P(17);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
    P(18);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
    P(20);
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideAxis));
    MapModeNormal();
    P(30);
    AI_PHASE(AiWithdrawAxisUnits, AiWithdrawAxisUnits());
    P(40);
    AI_PHASE(FormAxisSupportBattalions, AddGermanSupportBattalions());
    P(41);
    ReorganizeHighCommand(kSideAxis);
    P(50);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
    Overlay();
    P(65);
    // Exposed units are attacked a second time, since the slot plans and the sweep in between can
    // have opened new chances.
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    P(70);
    AI_PHASE(SendOkhReservesToFocalPoint, SendOkhReservesToFocalPoint(0, 0));
    P(72);
    AI_PHASE(ReviewLineHexes, ReviewLineHexes());
    P(75);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideAxis));
    P(80);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(FallBackRoutedUnits, FallBackRoutedUnits(kSideAxis));
    Closing(true);
}

void RunAxisAiUsage2Turn() {
    GameState_s& gs = G();
    gAiPosture = gs.aiAttackStance[kSideAxis - 1];
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    AI_PHASE(RenameAxisArmies, RenameAxisArmies());
    AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    Overlay();
    ClearTurnMarks();
    MergeInFirstWeek();
    // Usage 2 runs the scripts but does not let them end the turn.
    AI_PHASE(RunAxisAiScripts, RunAxisAiScripts());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    // Both southern pull-backs come before the attacks, so units that have to leave are not first
    // drawn into them.
    AI_PHASE(AiPullBackAxisSouthUnits, AiPullBackAxisSouthUnits());
    AI_PHASE(AiPullBackAxisSouthEastUnits, AiPullBackAxisSouthEastUnits());
    SetPass(-1);
    AI_PHASE(HuntPartisans, HuntPartisans());
    AI_PHASE(RunAxisPocketAttacks, RunAxisPocketAttacks());
    SetPass(1);
    P(2);
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    P(4);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
    P(3);
    AI_PHASE(BuildAxisArmyLines, BuildAxisArmyLines(2));
    AI_PHASE(SmoothFrontLine, SmoothFrontLine());
    AI_PHASE(PullBackAxisRearUnits, PullBackAxisRearUnits());
    P(5);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
    AI_PHASE(HuntPartisans, HuntPartisans());
    // New corps are formed only while enough turns remain. With a last turn of 20 and a margin of
    // 5, turn 14 still forms them and turn 15 does not.
    if (gs.turn < int(gs.lastTurn) - dd::kAxisUsage2FormationTurns) {
        P(7);
        AI_PHASE(RunOkhCorpsFormation, RunOkhCorpsFormation());
    }
    P(12);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
    P(14);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
    P(15);
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideAxis));
    MapModeNormal();
    P(16);
    AI_PHASE(AiWithdrawAxisUnits, AiWithdrawAxisUnits());
    P(22);
    AI_PHASE(FormAxisSupportBattalions, AddGermanSupportBattalions());
    P(23);
    ReorganizeHighCommand(kSideAxis);
    MaybeExtraStep(36);
    P(47);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
    Overlay();
    P(53);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    // The operations run on pass 4 here, where the regular Axis sequence uses 100.
    SetPass(4);
    P(65);
    AI_PHASE(RunAxisOperations, RunAxisOperations());
    P(70);
    AI_PHASE(SendOkhReservesToFocalPoint, SendOkhReservesToFocalPoint(0, 0));
    P(72);
    AI_PHASE(ReviewLineHexes, ReviewLineHexes());
    P(80);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(FallBackRoutedUnits, FallBackRoutedUnits(kSideAxis));
    Closing(true);
}

void RunAxisAiWinterTurn() {
    GameState_s& gs = G();
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    MarkSlotCities(kSideAxis);
    AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    Overlay();
    ClearTurnMarks();
    // The winter turn does not read the stance setting; it is defensive from before the scripts to
    // the end.
    gAiPosture = dd::kPostureDefensive;
    AI_PHASE(RunAxisAiScripts, RunAxisAiScripts());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    SetPass(-1);
    AI_PHASE(HuntPartisans, HuntPartisans());
    AI_PHASE(RunAxisPocketAttacks, RunAxisPocketAttacks());
    SetPass(1);
    P(1);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
    P(2);
    AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideAxis));
    // Operations run here and once more near the end, both times on pass 4, so the second run can
    // use what the attacks and reserves have changed.
    SetPass(4);
    P(16);
    AI_PHASE(RunAxisOperations, RunAxisOperations());
    P(18);
    AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
    AI_PHASE(RunFinnishCorpsAi, RunFinnishCorpsAi());
    P(20);
    AI_PHASE(RunOkhCorpsFormation, RunOkhCorpsFormation());
    P(25);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    P(30);
    AI_PHASE(HuntPartisans, HuntPartisans());
    P(35);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
    P(40);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
    P(45);
    // The general attack sweep comes late in this variant, after support units and air groups have
    // been placed.
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
    P(55);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideAxis));
    P(60);
    AI_PHASE(SendOkhReservesToFocalPoint, SendOkhReservesToFocalPoint(0, 0));
    SetPass(4);
    P(100);
    AI_PHASE(RunAxisOperations, RunAxisOperations());
    P(103);
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideAxis));
    P(105);
    AI_PHASE(MarkOffMapUnitsForArrival, RefitUnitsWithOffMapSuperior(kSideAxis));
    Closing(true);
}

void RunAxisAiApril1942Turn() {
    GameState_s& gs = G();
    // The caller has counted, renamed and filled slots already. Filling can change the HQs, so
    // tallies and names are brought up to date before this turn builds on them.
    AI_PHASE(CountAiHqUnits, BuildHqTallies());
    AI_PHASE(RenameAxisArmies, RenameAxisArmies());
    gAiPosture = dd::kPostureApril1942;
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    MarkSlotCities(kSideAxis);
    AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
    Totals();
    Strength(kSideAxis);
    ResetOrders(kSideAxis);
    Overlay();
    ClearTurnMarks();
    // Only the day is tested, because the caller has already made sure of the year and month. The
    // result also guards the reorganisation further down.
    const bool firstWeek = gs.day < dd::kMergeBeforeDay;
    if (firstWeek) AI_PHASE(MergeAiUnits, MergeAiUnits());
    AI_PHASE(FillAiHqSlots, FillAiHqSlots());
    AI_PHASE(RenameAxisArmies, RenameAxisArmies());
    if (firstWeek) {
        AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideAxis, 0));
        // The reorganisation is called twice in a row, the second call starting from what the
        // first has changed, and only after the army groups are set up.
        AI_PHASE(ReorganizeAxisArmies1942, ReorganizeAxisArmies1942());
        AI_PHASE(ReorganizeAxisArmies1942, ReorganizeAxisArmies1942());
    }
    P(2);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideAxis));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideAxis));
    MaybeExtraStep(36);
    P(15);
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideAxis));
    MapModeNormal();
    P(5);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
    SetPass(4);
    P(3);
    AI_PHASE(RunAxisOperations, RunAxisOperations());
    P(12);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
    P(14);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
    P(16);
    AI_PHASE(AiWithdrawAxisUnits, AiWithdrawAxisUnits());
    P(37);
    // Rear units go to the reserve only in this variant, after attacks and withdrawals have been
    // settled.
    AI_PHASE(SetReserveStatusPass, SendRearUnitsToReserve());
    P(47);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
    Overlay();
    P(53);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    AI_PHASE(HuntPartisans, HuntPartisans());
    P(70);
    AI_PHASE(ReviewLineHexes, ReviewLineHexes());
    P(72);
    AI_PHASE(SendOkhReservesToFocalPoint, SendOkhReservesToFocalPoint(0, 0));
    P(75);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideAxis));
    P(80);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideAxis));
    Closing(true);
}

void RunAxisAiDatedSequence() {
    GameState_s& gs = G();
    gAiPosture = dd::kPostureDated;
    gs.aiMoving = 1;
    Refresh();
    // The overlay stays off until the preparations call Overlay; during an opening replay these
    // are skipped and it remains off for longer.
    gMapOverlayMode = 0;
    ClearTurnMarks();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    MarkSlotCities(kSideAxis);
    // An opening replay skips every step that regroups, merges or moves units and goes directly to
    // its script.
    if (!IsOpeningReplay()) {
        Totals();
        Strength(kSideAxis);
        ResetOrders(kSideAxis);
        AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
        if (Before(dd::kFliegerkorpsUntil)) AI_PHASE(AttachFliegerkorpsToArmies, AttachGermanAirCorps());
        MergeInFirstWeek();
        if (gs.turn >= 2) AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
        AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideAxis));
        Overlay();
        AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideAxis));
        AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideAxis));
        MapModeNormal();
        AI_PHASE(AiWithdrawAxisUnits, AiWithdrawAxisUnits());
        P(2);
        AI_PHASE(FormAxisSupportBattalions, AddGermanSupportBattalions());
    }
    SetPass(0);
    P(3);
    AI_PHASE(RunAxisAiScripts, RunAxisAiScripts());
    // The turn can end here before the Soviet morale is halved further down, so nothing has to be
    // given back on this way out.
    if (ScriptsEndedTurn()) return Closing(false);

    // While the Soviet side holds the Finnish location, the Finnish command runs once more inside
    // the sequence, in addition to the runs its caller makes before and after.
    if (FixedLocationOwner(dd::kFinnishLocation) == kSideSoviet)
        AI_PHASE(RunFinnishAiCommand, RunFinnishAiCommand());
    SetPass(-1);
    AI_PHASE(HuntPartisans, HuntPartisans());
    AI_PHASE(RunAxisPocketAttacks, RunAxisPocketAttacks());
    SetPass(1);
    P(4);
    ReorganizeHighCommand(kSideAxis);
    Totals();
    Strength(kSideAxis);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideAxis));
    P(5);
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    AI_PHASE(RunFinnishFrontAttacks, RunFinnishFrontAttacks());
    P(6);
    Totals();
    Strength(kSideAxis);
    AI_PHASE(RunBestPincer, RunBestPincer());
    AI_PHASE(RunSegmentPincers, RunSegmentPincers(0, 200));
    if (From(dd::kExposedAttacksFrom)) {
        P(7);
        // The same attack phase runs on passes 1, 2 and 4 in turn; only the pass tells it which
        // round this is.
        for (int pass : {1, 2, 4}) {
            SetPass(pass);
            AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
        }
    }
    P(8);
    AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideAxis, 0));
    SetPass(-1);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideAxis));

    // The defender's morale is halved for the opening attacks of turn 1
    // and given back exactly afterwards.
    const bool halveMorale = gs.turn == 1;
    const int32_t sovietMorale = MoraleLevel(kSideSoviet);
    if (halveMorale) MoraleLevel(kSideSoviet) = sovietMorale / 2;

    gAiStepMode = 2;
    SetPass(-1);
    P(9);
    AI_PHASE(RunAxisArmySlotPlans, RunAxisArmySlotPlans());
    gAiStepMode = 6;
    SetPass(3);
    P(10);
    AI_PHASE(RunAxisArmySlotPlans, RunAxisArmySlotPlans());
    // The slot plans have moved the armies forward, so the line is drawn anew before exposed units
    // and line manning are looked at.
    AI_PHASE(BuildFrontLine, BuildFrontLine(kSideAxis));
    SetPass(4);
    P(11);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    if (From(dd::kManAxisLineFrom)) {
        SetPass(3);
        P(12);
        AI_PHASE(ManAxisLine, ManAxisLine());
        P(13);
        AI_PHASE(CoverThreatenedHexes, CoverThreatenedHexes());
    }
    // Before this date threatened hexes are only covered. From it on the line is manned on pass 6
    // first, and the pass is set to 3 again for the steps that follow.
    if (Before(dd::kLineManningFrom)) {
        P(14);
        AI_PHASE(CoverThreatenedHexes, CoverThreatenedHexes());
    } else {
        SetPass(6);
        P(14);
        AI_PHASE(ManAxisLine, ManAxisLine());
        P(15);
        AI_PHASE(CoverThreatenedHexes, CoverThreatenedHexes());
        SetPass(3);
    }
    P(20);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideAxis));
    P(25);
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideAxis));
    // This sweep still falls inside the stretch with halved morale when turn 1 is late enough for
    // it, as the level is restored only after it.
    if (From(dd::kLineManningFrom)) {
        SetPass(2);
        gAiStepMode = 6;
        P(30);
        AI_PHASE(RunAttackSweep, RunAttackSweep(kSideAxis, kSideSoviet, 0));
        SetPass(3);
    }
    if (halveMorale) MoraleLevel(kSideSoviet) = sovietMorale;

    P(36);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideAxis));
    Overlay();
    if (gs.turn >= 2) {
        P(42);
        AI_PHASE(RedeployIdleUnits, RedeployIdleUnits(kSideAxis));
    }
    P(55);
    gMapOverlayMode = 4;
    // Late dates or ground that is not clear bring full operations, with the rear line manned on
    // pass 6. Otherwise only certain dates man the line on pass 7, and on the remaining dates
    // neither happens.
    if (From(dd::kOperationsFrom) ||
        GetHexGroundCondition(dd::kWeatherHexX, dd::kWeatherHexY) != kWeatherClear) {
        SetPass(6);
        P(60);
        SetPass(1);
        AI_PHASE(RunAxisOperations, RunAxisOperations());
        SetPass(6);
        AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideAxis));
    } else if ((From(dd::kLateManningFrom) && Before(dd::kLateManningUntil)) ||
               gs.year == dd::kLateManningYear) {
        SetPass(7);
        P(62);
        AI_PHASE(ManAxisLine, ManAxisLine());
        AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideAxis));
    }
    P(66);
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideAxis));
    Closing(false);
}

// --- The Soviet variants ------------------------------------------------------------

void RunSovietAiUsage1Turn() {
    GameState_s& gs = G();
    // This variant doubles the stance, so a setting of 1 acts as posture 2; usage 2 takes the
    // setting as it is.
    gAiPosture = 2 * gs.aiAttackStance[kSideSoviet - 1];
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    AI_PHASE(SetNewFrontName, SetNewFrontName(false));
    // On an opening replay the block is left out and the scripts run only once, below it. On other
    // turns they run here too, followed by new totals, strength and orders.
    if (!IsOpeningReplay()) {
        AI_PHASE(GatherSubordinatedUnits, GatherAllUnitParts());
        Totals();
        Strength(kSideSoviet);
        ResetOrders(kSideSoviet);
        Overlay();
        ClearTurnMarks();
        AI_PHASE(MergeAiUnits, MergeAiUnits());
        AI_PHASE(RunSovietAiScripts, RunSovietAiScripts());
        P(1);
        AI_PHASE(MergeDepletedUnits, MergeDepletedUnits());
        AI_PHASE(RunSovietArmyFormation, RunSovietArmyFormation());
        Totals();
        Strength(kSideSoviet);
        ResetOrders(kSideSoviet);
        AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideSoviet, 0));
    }
    AI_PHASE(RunSovietAiScripts, RunSovietAiScripts());
    if (ScriptsEndedTurn()) return Closing(true);
    P(2);
    Totals();
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideSoviet));
    P(6);
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    P(7);
    Totals();
    Strength(kSideSoviet);
    AI_PHASE(RunBestPincer, RunBestPincer());
    AI_PHASE(RunSegmentPincers, RunSegmentPincers(0, 200));
    P(8);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    // The first attack used the pass in force before it; passes 2 and 4 repeat it, and 1 is
    // restored for the plans below.
    SetPass(2);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    SetPass(4);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    SetPass(1);
    const int focalUnit = LiveFocalUnit(kSideSoviet);
    // The focal HQ gets its own slot plan before all others, with the same pair of passes, -1 then
    // 3, that the front plans use later.
    if (gs.turn >= 2 && focalUnit > 0) {
        P(12);
        SetPass(-1);
        AI_PHASE(RunHqSlotPlan, RunHqSlotPlan(focalUnit, 0));
        SetPass(3);
        AI_PHASE(RunHqSlotPlan, RunHqSlotPlan(focalUnit, 0));
    }
    const int ground = CentreGroundCondition();
    // Mud always gives the short path, a blizzard only below its force ratio. On odd turns a low
    // ratio does so as well, so a weaker side at turn 7 skips the slot plans and at turn 8 runs
    // them. Either path goes on to the same attack sweep.
    const bool shortPath = ground == kWeatherMud ||
                           (ground == kWeatherBlizzard && GetAiForceRatio() < dd::kUsage1BlizzardRatio) ||
                           (gs.turn % 2 == 1 && GetAiForceRatio() < dd::kUsage1OddTurnRatio);
    if (shortPath) {
        P(131);
        AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
        SetPass(1);
        P(135);
    } else {
        // Totals are computed again before each round of slot plans, because the first round
        // changes the forces the second has to judge.
        Totals();
        SetPass(-1);
        P(13);
        AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
        Totals();
        SetPass(3);
        P(14);
        AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
        P(15);
        AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
        SetPass(1);
        P(16);
        Totals();
    }
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    P(19);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideSoviet));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideSoviet));
    P(21);
    AI_PHASE(ManRearLineHexes, ManRearLineHexes(kSideSoviet));
    P(26);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideSoviet));
    P(28);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideSoviet));
    P(30);
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideSoviet));
    MapModeNormal();
    P(40);
    AI_PHASE(FormSovietSupportRegiments, AddSovietSupportRegiments());
    P(41);
    ReorganizeHighCommand(kSideSoviet);
    P(50);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideSoviet));
    Overlay();
    P(70);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
    P(71);
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideSoviet));
    SetPass(4);
    P(77);
    AI_PHASE(RunSovietOperations, RunSovietOperations());
    P(80);
    AI_PHASE(SendStavkaReservesToFocalPoint, SendStavkaReservesToFocalPoint(0, 0));
    P(85);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(FallBackRoutedUnits, FallBackRoutedUnits(kSideSoviet));
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideSoviet));
    Closing(true);
}

void RunSovietAiUsage2Turn() {
    GameState_s& gs = G();
    gAiPosture = gs.aiAttackStance[kSideSoviet - 1];
    gs.aiMoving = 1;
    Refresh();
    AI_PHASE(CentreMapOnFront, CentreMapOnFront());
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    AI_PHASE(SetNewFrontName, SetNewFrontName(false));
    Totals();
    Strength(kSideSoviet);
    ResetOrders(kSideSoviet);
    Overlay();
    ClearTurnMarks();
    // Merging is limited to the first days of a month here, while usage 1 merges on every turn
    // that is not an opening replay.
    MergeInFirstWeek();
    AI_PHASE(RunSovietAiScripts, RunSovietAiScripts());
    Totals();
    Strength(kSideSoviet);
    ResetOrders(kSideSoviet);
    AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
    P(2);
    AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideSoviet));
    P(3);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideSoviet));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideSoviet));
    P(5);
    AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    // The margin of turns is the Soviet side's own constant, apart from the Axis one, but works in
    // the same way.
    if (gs.turn < int(gs.lastTurn) - dd::kSovietUsage2FormationTurns) {
        P(7);
        AI_PHASE(RunOkhCorpsFormation, RunOkhCorpsFormation());
    }
    P(12);
    AI_PHASE(MoveSupportUnits, MoveSupportUnits(kSideSoviet));
    P(14);
    AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideSoviet));
    P(15);
    AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideSoviet));
    MapModeNormal();
    P(22);
    AI_PHASE(FormSovietSupportRegiments, AddSovietSupportRegiments());
    P(23);
    ReorganizeHighCommand(kSideSoviet);
    P(55);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideSoviet));
    Overlay();
    SetPass(4);
    P(65);
    AI_PHASE(RunSovietOperations, RunSovietOperations());
    P(70);
    AI_PHASE(SendStavkaReservesToFocalPoint, SendStavkaReservesToFocalPoint(0, 0));
    P(75);
    AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
    P(80);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(FallBackRoutedUnits, FallBackRoutedUnits(kSideSoviet));
    Closing(true);
}

void RunSovietAiAlternateTurn() {
    GameState_s& gs = G();
    const int centre = CentreGroundCondition();
    gAiPosture = dd::kPostureDated;
    // Mud takes precedence: in a late year with muddy ground the posture is the one for mud, not
    // the late one.
    if (centre == kWeatherMud)
        gAiPosture = dd::kPostureMud;
    else if (gs.year >= dd::kAlternateLateYear)
        gAiPosture = dd::kPostureLate;
    gs.aiMoving = 1;
    Refresh();
    SetPass(0);
    Overlay();
    if (!IsOpeningReplay()) {
        AI_PHASE(CentreMapOnFront, CentreMapOnFront());
        AI_PHASE(MergeAiUnits, MergeAiUnits());
        P(1);
        AI_PHASE(RunSovietArmyFormation, RunSovietArmyFormation());
        AI_PHASE(MergeDepletedUnits, MergeDepletedUnits());
        AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
        MarkSlotCities(kSideSoviet);
        AI_PHASE(DisplaceMisplacedUnits, DisplaceMisplacedUnits());
        ClearTurnMarks();
        Totals();
        Strength(kSideSoviet);
        ResetOrders(kSideSoviet);
        AI_PHASE(SetNewFrontName, SetNewFrontName(false));
        // Overrun fronts are dissolved before air groups and air HQs are arranged, so these no
        // longer meet fronts about to vanish.
        AI_PHASE(DissolveSovietFronts, DissolveOverrunSovietFronts());
        SetPass(1);
        P(4);
        AI_PHASE(DistributeAirGroupsToBases, DistributeAirGroupsToBases(kSideSoviet));
        AI_PHASE(OrganizeSovietAirGroups, OrganizeSovietAirGroups());
        P(5);
        AI_PHASE(RunAutoReconMissions, RunAutoReconMissions(kSideSoviet));
        MapModeNormal();
        P(6);
        AI_PHASE(PlaceSovietAirHqs, ReassignSovietAirHqs());
        P(7);
    }
    AI_PHASE(RunSovietAiScripts, RunSovietAiScripts());
    // An ended script still needs both closing steps of this variant, the common one and the
    // wiping of the hex marks.
    if (ScriptsEndedTurn()) {
        Closing(false);
        std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
        return;
    }
    AI_PHASE(SetUpArmyGroups, SetUpArmyGroups(kSideSoviet, 0));
    AI_PHASE(RunSovietPocketAttacks, RunSovietPocketAttacks());

    // On turn 1 the Axis morale is halved up to the end of the slot plans and sweep below. The
    // attacks in the next block do not profit, as they start with turn 2. The saved level avoids
    // rounding losses when it is put back.
    const bool halveMorale = gs.turn == 1;
    const int32_t axisMorale = MoraleLevel(kSideAxis);
    if (halveMorale) MoraleLevel(kSideAxis) = axisMorale / 2;
    if (gs.turn >= 2) {
        SetPass(0);
        P(9);
        AI_PHASE(BuildFrontAndBreakOut, BuildFrontAndBreakOut(kSideSoviet));
        Totals();
        Strength(kSideSoviet);
        P(10);
        AI_PHASE(RunBestPincer, RunBestPincer());
        P(11);
        AI_PHASE(RunSegmentPincers, RunSegmentPincers(0, 200));
        P(12);
        AI_PHASE(PushScenarioObjectives, PushScenarioObjectives());
        SetPass(1);
        P(13);
        for (int pass : {1, 2, 4}) {
            SetPass(pass);
            AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
        }
    }
    const int focalUnit = LiveFocalUnit(kSideSoviet);
    if (gs.turn >= 2 && focalUnit > 0) {
        P(14);
        SetPass(-1);
        AI_PHASE(RunHqSlotPlan, RunHqSlotPlan(focalUnit, 0));
        SetPass(3);
        AI_PHASE(RunHqSlotPlan, RunHqSlotPlan(focalUnit, 0));
    }
    const AiUnitValue_s& t = gAiUnitValues[0];
    // The added 1 prevents a division by zero, and fractions are dropped: 500 against 199 gives
    // 500 / 200 = 2.
    const int64_t ratio = int64_t(t.defence) / (int64_t(t.attack) + 1);
    const int ground = CentreGroundCondition();
    const bool shortPath =
        ratio < dd::kAlternateShortRatio ||
        (ground != kWeatherClear && gs.turn % 4 != 1 && GetAiForceRatio() < dd::kAlternateLongRatio) ||
        ground == kWeatherMud;
    if (shortPath) {
        P(131);
        AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
        SetPass(1);
        P(135);
        AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    } else {
        SetPass(-1);
        P(15);
        AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
        SetPass(3);
        P(16);
        AI_PHASE(RunSovietFrontSlotPlans, RunSovietFrontSlotPlans());
        P(17);
        AI_PHASE(RunConstructionUnits, RunConstructionUnits(kSideSoviet));
        SetPass(1);
        P(18);
        AI_PHASE(RunAttackSweep, RunAttackSweep(kSideSoviet, kSideAxis, 0));
    }
    // Both paths meet here after their attack sweep, so this one line restores the morale for
    // either of them.
    if (halveMorale) MoraleLevel(kSideAxis) = axisMorale;

    P(19);
    AI_PHASE(OccupyEmptyEnemyHexes, OccupyEmptyEnemyHexes(kSideSoviet));
    AI_PHASE(AiFillGapsNextToEnemy, AiFillGapsNextToEnemy(kSideSoviet));
    P(21);
    AI_PHASE(PlanCrimeaFront, PlanCrimeaFront());
    P(22);
    AI_PHASE(PlanLeningradNorthernFronts, PlanLeningradNorthernFronts());
    P(23);
    ReorganizeHighCommand(kSideSoviet);
    P(26);
    AI_PHASE(ReleaseAiOrderStates, ClearStaleAiOrders(kSideSoviet));
    P(27);
    AI_PHASE(BuildSovietCorps, BuildSovietRifleForces());
    P(28);
    AI_PHASE(RunSovietReinforcementPlan, BuildSovietMobileForces());
    if (gs.year < dd::kAlternateLateYear) {
        // Left so until the air supply sets its own values.
        gs.nightMission = 1;
        gs.airVisibility = dd::kNightMissionPct;
    }
    // The second roll is drawn only when the first is not 1.
    bool night = false;
    if (EngRandom1(dd::kNightRollFirst) != 1) night = EngRandom1(dd::kNightRollSecond) == 1;
    if (night) NightGroundAttacks(kSideSoviet);
    P(40);
    // Every unit's flag is set to the pass in force. Both paths above set 1, so it is 1 unless a
    // later phase changed it. Only the low byte is kept, and a pass of -1 would turn into 255.
    const uint8_t pass = uint8_t(gs.aiPassCount);
    for (int id = 1; id < AiUnitEnd(); ++id)
        gUnitAiFlags[id] = pass;
    P(45);
    AI_PHASE(AttackExposedEnemyUnits, AttackExposedEnemyUnits());
    SetPass(3);
    P(51);
    Totals();
    Strength(kSideSoviet);
    P(67);
    AI_PHASE(RunAiAirSupply, RunAiAirSupply(kSideSoviet));
    P(71);
    Totals();
    Strength(gs.playerSide);
    // Attacks and air supply have changed the situation since the grids were built, and the line
    // manning and operations that follow need current ones.
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    SetPass(4);
    P(100);
    AI_PHASE(ManSovietLine, ManSovietLine());
    SetPass(9);
    P(100);
    AI_PHASE(RunSovietOperations, RunSovietOperations());
    P(110);
    AI_PHASE(SendStavkaReservesToFocalPoint, SendStavkaReservesToFocalPoint(0, 0));
    P(120);
    AI_PHASE(PullBackExposedHqs, PullBackExposedHqs());
    AI_PHASE(ReactivateStaticUnits, ReactivateStaticUnits(kSideSoviet));
    Closing(false);
    std::memset(gAiHexMarks, 0, sizeof gAiHexMarks);
}

// --- The front and the breakout -------------------------------------------------------

void BuildFrontAndBreakOut(int side) {
    // A side value that is neither of the two leaves the front line and the supply grid untouched.
    if (side != kSideAxis && side != kSideSoviet) return;
    AI_PHASE(BuildFrontLine, BuildFrontLine(side));
    // Smoothing belongs to a cautious posture; with 1 or more the line stays as drawn. The posture
    // also decides below whether a unit breaks out without a route test.
    if (gAiPosture < 1) AI_PHASE(SmoothFrontLine, SmoothFrontLine());
    const int other = GetOtherSide(side);
    // A unit that may have to break out: out of supply (whether it is
    // isolated the mover's supply grid says) or encircled.
    const auto mayBreakOut = [side](int id) {
        if (!IsLiveAiUnit(id)) return false;
        const Unit_s& u = gUnits[id];
        if (u.player != side || IsPartisanUnit(id) || !IsUnitOnMap(id) || u.x < 1) return false;
        if (IsAiForbiddenHex(u.x, u.y, 0)) return false;
        return u.inSupply == 0 || !IsUnitNotEncircled(id);
    };
    // The front line leaves the supply grid holding the other side's
    // distances, which never reach the mover's own hexes: the isolation test
    // and the search for a supplied hex below would then find every unit
    // isolated and no hex to break out to. They read the mover's own flood,
    // rebuilt only when some unit may break out (otherwise the grid stays as
    // the line left it for the phases that follow).
    bool anyMayBreakOut = false;
    // The search stops at the first candidate, since one is enough to make the rebuilt grid
    // necessary.
    for (int id = 1; id < AiUnitEnd() && !anyMayBreakOut; ++id)
        anyMayBreakOut = mayBreakOut(id);
    if (!anyMayBreakOut) return;
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    for (int id = 1; id < AiUnitEnd(); ++id) {
        // The test is repeated because earlier breakouts in this loop can have moved this unit,
        // opened its pocket or removed it.
        if (!mayBreakOut(id)) continue;
        const Unit_s& u = gUnits[id];
        // A unit in supply counts as cut off only when encircled. One out of supply must be
        // isolated or encircled; if it is merely short of supply with a way open, it stays where
        // it is.
        const bool cutOff =
            u.inSupply != 0 ? !IsUnitNotEncircled(id) : IsUnitIsolated(id) || !IsUnitNotEncircled(id);
        if (!cutOff) continue;
        // The start hex is copied because u refers to the live record, whose position changes when
        // the unit advances.
        const int x = u.x, y = u.y;
        const uint64_t hex = FindSupplyHexNear(x, y);
        if (DistanceToSupplyHex(x, y) >= dd::kBreakoutRings) continue;
        const int hq = GetUnitGroundHq(id);
        const auto clearAround = [&] {
            // Only an encircled unit that still has supply fights for the hexes around it; one out
            // of supply does nothing here. The second call differs from the first in its last
            // argument alone.
            if (u.inSupply == 0) return;
            AI_PHASE(ClearAroundHex, ClearAroundHex(x, y, hq, 1, 0));
            AI_PHASE(ClearAroundHex, ClearAroundHex(x, y, hq, 1, 1));
        };
        if (hex == 0) {
            clearAround();
            continue;
        }
        const int hx = PackedHexX(hex), hy = PackedHexY(hex);
        // Asking for the nearest enemy of the other side measures the distance to the mover's own
        // units. Friends close by, or a posture above 0, let the unit go without testing the
        // route.
        bool go = gAiPosture > 0 || NearestEnemyDistanceToHex(x, y, other) < dd::kBreakoutOwnUnitsNear;
        if (!go) {
            // The phase macro gives no value back, so the answer is carried out through this
            // local, which the call captures by reference.
            bool safe = false;
            AI_PHASE(IsBreakoutRouteSafe, safe = IsBreakoutRouteSafe(x, y, hx, hy));
            go = safe;
        }
        if (!go) {
            clearAround();
            continue;
        }
        // A supply hex that lies too far off ends the attempt completely, without clearing the
        // neighbouring hexes either.
        if (HexDistance(x, y, hx, hy) > dd::kBreakoutMaxRoute) continue;
        AI_PHASE(MarkAiRouteHexes, MarkAiRouteHexes(x, y, hx, hy));
        // The step mode is not put back here, so it stays 8 after the function returns until a
        // later step sets another.
        gAiStepMode = 8;
        AI_PHASE(AdvanceAlongRoute, AdvanceAlongRoute(x, y, hx, hy, 0, 1));
        // The position is read again, since the unit may have stopped anywhere along the route.
        // This clearing is done without an HQ, which the 0 stands for.
        const int cx = u.x, cy = u.y;
        AI_PHASE(ClearAroundHex, ClearAroundHex(cx, cy, 0, 1, 1));
        // From its new place another supply hex may be nearer, so the search is repeated and the
        // path between that hex and the unit is cleared. If none is found, the step is left out.
        const uint64_t again = FindSupplyHexNear(u.x, u.y);
        if (again != 0)
            AI_PHASE(ClearAlongPath, ClearAlongPath(PackedHexX(again), PackedHexY(again), u.x, u.y, 0, 1));
    }
}

// --- The debug key ------------------------------------------------------------------

void DebugRunAiOperations() {
    // Works only in debug mode and for the side on move, with just the line and operations of that
    // side. It does not go through Closing, so posture and pass keep the values set here and only
    // the moving flag is taken back.
    if (!gDebugMode) return;
    GameState_s& gs = G();
    ++gAiDebugRuns;
    gs.aiMoving = 1;
    Totals();
    Strength(gs.playerSide);
    AI_PHASE(BuildSupplyGrids, BuildSupplyGrids());
    Overlay();
    if (gs.playerSide == kSideAxis) {
        AI_PHASE(RenameAxisArmies, RenameAxisArmies());
        gAiPosture = dd::kPostureDefensive;
        SetPass(3);
        AI_PHASE(BuildFrontLine, BuildFrontLine(kSideAxis));
        AI_PHASE(SmoothFrontLine, SmoothFrontLine());
        AI_PHASE(PullBackAxisRearUnits, PullBackAxisRearUnits());
        AI_PHASE(RunAxisOperations, RunAxisOperations());
    } else if (gs.playerSide == kSideSoviet) {
        gAiPosture = dd::kPostureLate;
        SetPass(4);
        AI_PHASE(RunSovietOperations, RunSovietOperations());
    }
    gs.aiMoving = 0;
}
