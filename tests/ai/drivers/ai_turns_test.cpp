// The computer's turn drivers: which variant a side plays by its AI usage,
// the date, the first winter and the force ratio, and the whole order of its
// phases and progress steps, compared with lists written out from the rules
// of each variant; the closing state; the turn-1 morale halving; the
// breakout of cut-off units.
#include "ai/drivers/ai_turns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/drivers/phase_recorder.h"
#include "ai/orders/ai_orders.h"
#include "ai/values/ai_tables.h"
#include "ai/values/ai_turn_counters.h"
#include "ai/values/force_values.h"
#include "engine/core/random.h"
#include "platform/sys/clock.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/settings/game_options.h"
#include "tools/fixture_builder.h"

namespace {

// --- The lists, as the rules give them -------------------------------------------

const std::string kAxisEntry =
    "FindMissionAirGroups AttachHeavyPanzerBattalions AttachPanzerBattalions "
    "AttachHeavyJagdpanzerBattalions AttachStugBrigades AttachPanzerjagerBattalions "
    "AttachPioneerBattalions AttachInfantryBattalions AttachWerferUnits "
    "AttachAxisArtillery";
// Usage 0 is the date-driven route, so its lists start from here, while usage 1 and 2 build on
// kAxisEntry directly. No ComputeForceTotals belongs in this common part: the winter and April
// 1942 turns are picked without it, and the other variants append it themselves. These strings are
// initialised in the order they stand, so each must stay below the ones it is built from.
const std::string kAxisUsage0 = kAxisEntry + " CountAiHqUnits RenameAxisArmies RunAxisWinterDrive";
// The Soviet lists share this opening whatever the usage. FindMissionAirGroups comes last here but
// first on the Axis side.
const std::string kSovietEntry = "TrimSovietHqSupport AttachSovietArtillery AttachSovietAntiAir "
                                 "AttachSovietAntiTank AttachSovietEngineers AttachSovietSpArtillery "
                                 "AttachSovietArmour FindMissionAirGroups";
// Unlike the Axis counterpart this ends with ComputeForceTotals, because the choice between the
// alternate turn and the two main sequences reads the force ratio. AfterPhase writes the case's
// totals at that moment, before the choice is made.
const std::string kSovietUsage0 = kSovietEntry + " RetireSovietCorpsHqs ComputeForceTotals";
// The line of the turn; smoothed only on a defensive posture.
const std::string kFrontSmoothed = "BuildFrontAndBreakOut BuildFrontLine SmoothFrontLine";
// One call by a driver gives both names: the driver's step is recorded as BuildFrontAndBreakOut,
// and the function itself then records BuildFrontLine, as the breakout tests below show by calling
// it directly. No breakout phases follow here, because the only Axis division of DriverWorld_s
// stands inside Axis land.
const std::string kFront = "BuildFrontAndBreakOut BuildFrontLine";

// Army groups, pockets and line work all come before the first attacks. The AxisUsage1 case plays
// stance 2, so the front appears here without SmoothFrontLine. ComputeForceTotals to
// ResetAiOrderStates appears twice because the block is run again after RunAxisAiScripts.
const std::string kAxisUsage1 =
    kAxisEntry +
    " CentreMapOnFront BuildSupplyGrids RenameAxisArmies GatherSubordinatedUnits ComputeForceTotals "
    "BuildStrengthMap ResetAiOrderStates RunAxisAiScripts ComputeForceTotals BuildStrengthMap "
    "ResetAiOrderStates SetUpArmyGroups HuntPartisans RunAxisPocketAttacks P2 " +
    kFront +
    " PushScenarioObjectives P4 OccupyEmptyEnemyHexes AiFillGapsNextToEnemy P6 AttackExposedEnemyUnits "
    "HuntPartisans CoverThreatenedHexes ManAxisLine P11 ManRearLineHexes P12 RunAxisArmySlotPlans P13 "
    "RunAxisArmySlotPlans P14 ManAxisLine P15 RunSlotAttackSweeps P16 RunAttackSweep P17 MoveSupportUnits "
    "P18 DistributeAirGroupsToBases P20 RunAutoReconMissions P30 AiWithdrawAxisUnits P40 "
    "FormAxisSupportBattalions P41 ReorganizeHighCommand P50 RunAiAirSupply P65 AttackExposedEnemyUnits P70 "
    "SendOkhReservesToFocalPoint P72 ReviewLineHexes P75 RunConstructionUnits P80 PullBackExposedHqs "
    "FallBackRoutedUnits";

// Usage 2 varies in two places. The corps formation at P7 drops out near the end of the game: the
// case on turn 91, with 100 passed as the second argument of Turn, expects it gone. The extra step
// depends on a roll and adds the bare entry P36, a progress step with no phase of its own.
std::string AxisUsage2(bool formation, bool extraStep) {
    return kAxisEntry +
           " CentreMapOnFront BuildSupplyGrids RenameAxisArmies GatherSubordinatedUnits ComputeForceTotals "
           "BuildStrengthMap ResetAiOrderStates RunAxisAiScripts ComputeForceTotals BuildStrengthMap "
           "ResetAiOrderStates AiPullBackAxisSouthUnits AiPullBackAxisSouthEastUnits HuntPartisans "
           "RunAxisPocketAttacks P2 PushScenarioObjectives P4 " +
           kFrontSmoothed +
           " P3 BuildAxisArmyLines SmoothFrontLine PullBackAxisRearUnits P5 RunAttackSweep HuntPartisans" +
           (formation ? " P7 RunOkhCorpsFormation" : "") +
           " P12 MoveSupportUnits P14 DistributeAirGroupsToBases P15 RunAutoReconMissions P16 "
           "AiWithdrawAxisUnits "
           "P22 FormAxisSupportBattalions P23 ReorganizeHighCommand" +
           (extraStep ? " P36" : "") +
           " P47 RunAiAirSupply P53 AttackExposedEnemyUnits P65 RunAxisOperations P70 "
           "SendOkhReservesToFocalPoint "
           "P72 ReviewLineHexes P80 PullBackExposedHqs FallBackRoutedUnits";
}

// Expected on 24 and 30 November 1941 and in a blizzard in January 1942. FillAiHqSlots follows the
// usage 0 opening with no ComputeForceTotals between them, so this variant is chosen without
// looking at the force ratio. RunAxisOperations stands twice, at P16 and at P100.
const std::string kAxisWinter =
    kAxisUsage0 +
    " FillAiHqSlots CentreMapOnFront BuildSupplyGrids MarkAiSlotCities GatherSubordinatedUnits "
    "ComputeForceTotals BuildStrengthMap ResetAiOrderStates RunAxisAiScripts ComputeForceTotals "
    "BuildStrengthMap "
    "ResetAiOrderStates HuntPartisans RunAxisPocketAttacks P1 " +
    kFrontSmoothed +
    " P2 ManRearLineHexes P16 RunAxisOperations P18 RunFinnishAiCommand RunFinnishCorpsAi P20 "
    "RunOkhCorpsFormation P25 AttackExposedEnemyUnits P30 HuntPartisans P35 MoveSupportUnits P40 "
    "DistributeAirGroupsToBases P45 RunAttackSweep P55 RunConstructionUnits P60 SendOkhReservesToFocalPoint "
    "P100 RunAxisOperations P103 ReactivateStaticUnits P105 MarkOffMapUnitsForArrival";

// The list for 3 April 1942, again chosen before any force totals. The step numbers do not rise
// steadily: P15 is followed by P5 and P3, then P12. That order is part of what is compared, so do
// not sort it. RenameAxisArmies and ReorganizeAxisArmies1942 also repeat on purpose of the
// comparison, and the rolled P36 stands right after AiFillGapsNextToEnemy.
std::string AxisApril1942(bool extraStep) {
    return kAxisUsage0 +
           " FillAiHqSlots CountAiHqUnits RenameAxisArmies CentreMapOnFront BuildSupplyGrids "
           "MarkAiSlotCities "
           "GatherSubordinatedUnits ComputeForceTotals BuildStrengthMap ResetAiOrderStates MergeAiUnits "
           "FillAiHqSlots RenameAxisArmies SetUpArmyGroups ReorganizeAxisArmies1942 ReorganizeAxisArmies1942 "
           "P2 " +
           kFront + " OccupyEmptyEnemyHexes AiFillGapsNextToEnemy" + (extraStep ? " P36" : "") +
           " P15 RunAutoReconMissions P5 RunAttackSweep P3 RunAxisOperations P12 MoveSupportUnits P14 "
           "DistributeAirGroupsToBases P16 AiWithdrawAxisUnits P37 SetReserveStatusPass P47 RunAiAirSupply "
           "P53 "
           "AttackExposedEnemyUnits HuntPartisans P70 ReviewLineHexes P72 SendOkhReservesToFocalPoint P75 "
           "RunConstructionUnits P80 PullBackExposedHqs ReactivateStaticUnits";
}

// The dated sequence from turn 2, from 15 October 1941; late says whether
// the operations come forward (from May 1942) or the line is manned late.
std::string AxisDated(bool operations) {
    // The flag changes only the stretch after P55: with operations the turn goes on to P60 and
    // RunAxisOperations, without them to P62 and a further ManAxisLine. The three
    // AttackExposedEnemyUnits at P7 are separate calls under their own passes. Turn 1 cannot share
    // this list: AxisDatedTurn1 spells out its own, with AttachFliegerkorpsToArmies in place of
    // the first RunAiAirSupply and without the P7 attacks.
    return "CentreMapOnFront BuildSupplyGrids MarkAiSlotCities ComputeForceTotals BuildStrengthMap "
           "ResetAiOrderStates GatherSubordinatedUnits RunAiAirSupply MoveSupportUnits "
           "DistributeAirGroupsToBases "
           "RunAutoReconMissions AiWithdrawAxisUnits P2 FormAxisSupportBattalions P3 RunAxisAiScripts "
           "HuntPartisans RunAxisPocketAttacks P4 ReorganizeHighCommand ComputeForceTotals "
           "BuildStrengthMap " +
           kFront +
           " P5 PushScenarioObjectives RunFinnishFrontAttacks P6 ComputeForceTotals BuildStrengthMap "
           "RunBestPincer "
           "RunSegmentPincers P7 AttackExposedEnemyUnits AttackExposedEnemyUnits AttackExposedEnemyUnits P8 "
           "SetUpArmyGroups RunConstructionUnits P9 RunAxisArmySlotPlans P10 RunAxisArmySlotPlans "
           "BuildFrontLine "
           "P11 AttackExposedEnemyUnits P12 ManAxisLine P13 CoverThreatenedHexes P14 ManAxisLine P15 "
           "CoverThreatenedHexes P20 OccupyEmptyEnemyHexes P25 AiFillGapsNextToEnemy P30 RunAttackSweep P36 "
           "RunAiAirSupply P42 RedeployIdleUnits P55 " +
           (operations ? "P60 RunAxisOperations ManRearLineHexes" : "P62 ManAxisLine ManRearLineHexes") +
           " P66 ReactivateStaticUnits";
}
// The dated sequence framed by two Finnish commands. FillAiHqSlots belongs to this route and not
// to the sequence: on 23 November 1941 equal totals of 1000 expect it, while 900 against 1000
// expects the same sequence without it. In June 1942 the route is expected even at 10 against
// 1000.
std::string AxisDatedRoute(bool operations) {
    return kAxisUsage0 + " ComputeForceTotals FillAiHqSlots RunFinnishAiCommand " + AxisDated(operations) +
           " RunFinnishAiCommand";
}

// Expected where neither the special dates nor the force ratio lead elsewhere, such as 1 December
// 1941 or October 1942 at 900 against 1000. At 1000 against 1000 the same October day takes the
// dated route. Several other tests below use this list's order, so P11 before RunBestPincer and
// P15 before P16 matter to them too.
std::string AxisRegular(bool extraStep) {
    return kAxisUsage0 +
           " ComputeForceTotals CentreMapOnFront BuildSupplyGrids MarkAiSlotCities GatherSubordinatedUnits "
           "MergeDepletedUnits ComputeForceTotals BuildStrengthMap ResetAiOrderStates RunAxisAiScripts "
           "ComputeForceTotals BuildStrengthMap ResetAiOrderStates RunAxisLateWarPullBack "
           "MoveAxisFarSouthUnits "
           "AiPullBackAxisSouthUnits AiPullBackAxisSouthEastUnits HuntPartisans RunAxisPocketAttacks "
           "PushScenarioObjectives P6 BuildAxisArmyLines P10 " +
           kFront +
           " SmoothFrontLine PullBackAxisRearUnits P11 ComputeForceTotals BuildStrengthMap RunBestPincer P13 "
           "RunFinnishAiCommand P14 RunFinnishCorpsAi P15 RunAttackSweep P16 RunOkhCorpsFormation P18 "
           "AttackExposedEnemyUnits HuntPartisans P20 MoveSupportUnits P22 RunAutoReconMissions P24 "
           "DistributeAirGroupsToBases P26 AiWithdrawAxisUnits P28 FormAxisSupportBattalions P30 "
           "ReorganizeHighCommand" +
           (extraStep ? " P35" : "") +
           " P47 RunAiAirSupply BuildAxisArmyLines PullBackAxisRearUnits P65 RunAxisOperations P70 "
           "SendOkhReservesToFocalPoint P72 ReviewLineHexes P80 PullBackExposedHqs FallBackRoutedUnits "
           "ReactivateStaticUnits";
}

// Sequences A and B open alike up to SetUpArmyGroups. The trailing space is needed, since each
// sequence appends its first phase name directly.
const std::string kSovietMainOpening = " CentreMapOnFront MergeAiUnits BuildSupplyGrids MarkAiSlotCities "
                                       "DisplaceMisplacedUnits ComputeForceTotals "
                                       "BuildStrengthMap PlaceSovietAirHqs DistributeAirGroupsToBases "
                                       "OrganizeSovietAirGroups RunAutoReconMissions "
                                       "RunSovietAiScripts SetUpArmyGroups ";
// The common close of sequences A and B. RunSovietReinforcementPlan is the last phase of both,
// whereas the alternate turn runs it in the middle and then rolls for the night attacks.
const std::string kSovietMainEnd =
    " P150 ReorganizeHighCommand P167 BuildSovietCorps P170 RunSovietReinforcementPlan";
// Expected on 24 November 1941 and in March 1942. The front is worked out twice before P6, first
// from the fixed garrisons and front plans and then through BuildFrontAndBreakOut. A ratio of
// exactly 1100 to 1000 still ends up here, because the alternate turn needs more than 1.1.
const std::string kSovietSequenceA =
    kSovietUsage0 + kSovietMainOpening +
    "RaiseSovietFixedGarrisons BuildSovietFrontLines RunSovietFrontPlans P2 SmoothFrontLine "
    "PullBackSovietRearUnits P4 " +
    kFrontSmoothed +
    " P6 PushScenarioObjectives P8 BuildStrengthMap RunBestPincer P10 AttackIsolatedEnemyStacks P12 "
    "RunAttackSweep ResetAiOrderStates P14 RefreshSovietSlotObjectives P16 OccupyEmptyEnemyHexes "
    "AiFillGapsNextToEnemy P17 RunSovietFactoryEvacuation P18 RunSovietArmyFormation P22 RunAttackSweep "
    "BuildFrontLine SmoothFrontLine P25 ManRearLineHexes RunSovietOperations P27 "
    "SendStavkaReservesToFocalPoint "
    "P30" +
    kSovietMainEnd;

// A focal point adds DefendHexArea, and S150 with the mobile raids only when the kept HQ belongs
// to the Soviet side, hence two flags. The run P32 P34 P32 S33 shows a loop: the first time
// through records only its steps, and the second runs the totals, the strength map and
// RunSovietFrontSlotPlans before P34. HoldSovietFixedPositions1941 comes four times, at P5, P9,
// P74 and P102.
std::string SovietSequenceB(bool focal, bool liveHq = true) {
    return kSovietUsage0 + kSovietMainOpening +
           "BuildStrengthMap ResetAiOrderStates RunSovietArmyFormation P1 " + kFrontSmoothed +
           " P4 ManSovietLine P5 RaiseSovietFixedGarrisons PlanLeningradNorthernFronts "
           "HoldSovietFixedPositions1941 "
           "PullBackSovietRearUnits RunSovietFrontPlans P6 RunAttackSweep P7 RunSovietFrontSlotPlans P8 "
           "BuildFrontLine SmoothFrontLine P9 HoldSovietFixedPositions1941 P10 GarrisonSideLocations P11 "
           "PullBackSovietRearUnits S100 ChooseFocalFrontPoint" +
           (focal ? " DefendHexArea" : "") + " ComputeForceTotals BuildStrengthMap" +
           (focal && liveHq ? " S150 RunSovietMobileRaids" : "") +
           " P15 RunSovietFactoryEvacuation P17 PullBackSovietRearUnits RedeployIdleUnits P19 "
           "AttachSovietArmiesToSlotHqs RunAutoGroundAttacks P32 P34 P32 S33 ComputeForceTotals "
           "BuildStrengthMap "
           "RunSovietFrontSlotPlans P34 P61 ReattachAiUnits P65 RunAiAirSupply P72 P74 "
           "HoldSovietFixedPositions1941 "
           "P78 RunSovietFrontPlans P90 ComputeForceTotals BuildStrengthMap P100 RunSovietOperations P102 "
           "HoldSovietFixedPositions1941 P106 RunConstructionUnits PullBackExposedHqs" +
           kSovietMainEnd;
}

// The alternate turn from turn 2 without a focal point; the night attacks
// are kept off by the roll.
std::string SovietAlternate(bool longPath, bool front, bool focal = false) {
    // longPath follows the force ratio: at 100 against 1000 the turn takes P15 to P18 with two
    // rounds of slot plans, while equal totals take the short way over P131 and P135. A focal
    // point adds P14 with two RunHqSlotPlan calls, but only if its HQ is a Soviet unit. P40 has
    // nothing after it because the night attacks are kept off, and P100 really stands twice.
    return kSovietUsage0 +
           " CentreMapOnFront MergeAiUnits P1 RunSovietArmyFormation MergeDepletedUnits BuildSupplyGrids "
           "MarkAiSlotCities DisplaceMisplacedUnits ComputeForceTotals BuildStrengthMap ResetAiOrderStates "
           "SetNewFrontName DissolveSovietFronts P4 DistributeAirGroupsToBases OrganizeSovietAirGroups P5 "
           "RunAutoReconMissions P6 PlaceSovietAirHqs P7 RunSovietAiScripts SetUpArmyGroups "
           "RunSovietPocketAttacks" +
           (front ? " P9 " + kFront +
                        " ComputeForceTotals BuildStrengthMap P10 RunBestPincer P11 RunSegmentPincers P12 "
                        "PushScenarioObjectives P13 AttackExposedEnemyUnits AttackExposedEnemyUnits "
                        "AttackExposedEnemyUnits"
                  : "") +
           (focal ? " P14 RunHqSlotPlan RunHqSlotPlan" : "") +
           (longPath
                ? " P15 RunSovietFrontSlotPlans P16 RunSovietFrontSlotPlans P17 RunConstructionUnits P18 "
                  "RunAttackSweep"
                : " P131 RunConstructionUnits P135 RunAttackSweep") +
           " P19 OccupyEmptyEnemyHexes AiFillGapsNextToEnemy P21 PlanCrimeaFront P22 "
           "PlanLeningradNorthernFronts "
           "P23 ReorganizeHighCommand P26 ReleaseAiOrderStates P27 BuildSovietCorps P28 "
           "RunSovietReinforcementPlan "
           "P40 P45 AttackExposedEnemyUnits P51 ComputeForceTotals BuildStrengthMap P67 RunAiAirSupply P71 "
           "ComputeForceTotals BuildStrengthMap BuildSupplyGrids P100 ManSovietLine P100 RunSovietOperations "
           "P110 "
           "SendStavkaReservesToFocalPoint P120 PullBackExposedHqs ReactivateStaticUnits";
}

// Built on the bare entry, without the corps HQ phase of usage 0. The short and long paths meet
// again at the shared RunAttackSweep, so the pieces before it must end without one. The cases
// expect the long path at 10 against 1000 on turn 4 and the short one at equal totals on turn 3;
// P12 appears only with a focal point.
std::string SovietUsage1(bool longPath, bool focal) {
    return kSovietEntry +
           " CentreMapOnFront BuildSupplyGrids SetNewFrontName GatherSubordinatedUnits ComputeForceTotals "
           "BuildStrengthMap ResetAiOrderStates MergeAiUnits RunSovietAiScripts P1 MergeDepletedUnits "
           "RunSovietArmyFormation ComputeForceTotals BuildStrengthMap ResetAiOrderStates SetUpArmyGroups "
           "RunSovietAiScripts P2 ComputeForceTotals " +
           kFront +
           " P6 PushScenarioObjectives P7 ComputeForceTotals BuildStrengthMap RunBestPincer "
           "RunSegmentPincers P8 "
           "AttackExposedEnemyUnits AttackExposedEnemyUnits AttackExposedEnemyUnits" +
           (focal ? " P12 RunHqSlotPlan RunHqSlotPlan" : "") +
           (longPath ? " ComputeForceTotals P13 RunSovietFrontSlotPlans ComputeForceTotals P14 "
                       "RunSovietFrontSlotPlans P15 RunConstructionUnits P16 ComputeForceTotals"
                     : " P131 RunConstructionUnits P135") +
           " RunAttackSweep P19 OccupyEmptyEnemyHexes AiFillGapsNextToEnemy P21 ManRearLineHexes P26 "
           "MoveSupportUnits P28 DistributeAirGroupsToBases P30 RunAutoReconMissions P40 "
           "FormSovietSupportRegiments "
           "P41 ReorganizeHighCommand P50 RunAiAirSupply P70 RunConstructionUnits P71 AiFillGapsNextToEnemy "
           "P77 "
           "RunSovietOperations P80 SendStavkaReservesToFocalPoint P85 PullBackExposedHqs "
           "FallBackRoutedUnits "
           "ReactivateStaticUnits";
}

// The case gives 25 November 1941 and totals of 10 against 5000, which under usage 0 would lead to
// the alternate turn, to show that usage 2 follows neither. RunOkhCorpsFormation stands in this
// Soviet list as well as in the Axis ones.
const std::string kSovietUsage2 =
    kSovietEntry +
    " CentreMapOnFront BuildSupplyGrids SetNewFrontName ComputeForceTotals BuildStrengthMap "
    "ResetAiOrderStates "
    "RunSovietAiScripts ComputeForceTotals BuildStrengthMap ResetAiOrderStates PushScenarioObjectives P2 " +
    kFrontSmoothed +
    " P3 OccupyEmptyEnemyHexes AiFillGapsNextToEnemy P5 RunAttackSweep P7 RunOkhCorpsFormation P12 "
    "MoveSupportUnits P14 DistributeAirGroupsToBases P15 RunAutoReconMissions P22 FormSovietSupportRegiments "
    "P23 "
    "ReorganizeHighCommand P55 RunAiAirSupply P65 RunSovietOperations P70 SendStavkaReservesToFocalPoint P75 "
    "RunConstructionUnits P80 PullBackExposedHqs FallBackRoutedUnits";

// --- The world ------------------------------------------------------------------------

struct Case_s {
    // The case name becomes part of the test's name for those in kCases, where GoogleTest accepts
    // only letters, digits and underscores and wants each name once. Worlds built directly in a
    // test may use spaces. Cases are written with designated initialisers, which must follow the
    // order of the members here, so a new member has to be placed with that in mind.
    const char* name;
    // The side that moves and is played by the computer. It also decides which of the two drivers
    // RunTurn calls.
    int side = kSideAxis;
    // Usage 0 lets date, weather and force ratio pick the variant; 1 and 2 each name a fixed one.
    int usage = 0;
    // The default, 10 August 1941, lies clear of the winter dates that the cases probe.
    int year = 1941, month = 8, day = 10;
    // Turn 3 by default, so that a case meets the turn-1 rules (opening replay, halved morale,
    // shorter dated list) only when it asks for them.
    int turn = 3;
    // Goes into useRecordedScript. With 1 on turn 1 the turn ends right after the scripts phase,
    // which is why the replay cases expect such short lists.
    int scriptState = 0;
    // Applied to all four weather zones; a blizzard selects the winter turn for the Axis and the
    // alternate turn for the Soviet side, whatever the month.
    int weather = kWeatherClear;
    // The attack stance matters to usage 1, where the Soviet driver is expected to run its
    // operations at twice this value as posture.
    int stance = 0;
    // Force totals the totals phase leaves (Axis, Soviet), when set.
    std::optional<std::pair<int, int>> totals = std::pair<int, int>{1000, 1000};
    // The roll of the extra progress step (Axis) and of the night attacks
    // (Soviet alternate) falls as given.
    bool extraStep = false;
    // Places a focal point at (40, 30) before the turn starts, and again after
    // ChooseFocalFrontPoint, so that it holds for variants that choose a point and for those that
    // only read the kept one.
    bool focal = false;
    // The kept focal HQ id names a unit of the other side (a record reused
    // since the point was chosen): the drivers pass no HQ on.
    bool focalOfTheEnemy = false;
    // The whole expected record as words separated by spaces. It is cut up by Words, so doubled
    // spaces do no harm, but a missing one joins two names and fails the case.
    std::string expected;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const Case_s& c, std::ostream* os) {
    *os << c.name;
}

// These globals carry the current case into AfterPhase, because the hook is a plain function
// pointer that receives only the phase name. Each DriverWorld_s sets all of them again. Left
// empty, gTotals lets the totals computed by the phase stand.
std::optional<std::pair<int, int>> gTotals;
// Which way the 10 in 100 roll for the extra step is to fall in the running case.
bool gExtraStep = false;
// Whether AfterPhase puts the focal point back after the phase that chooses it.
bool gFocal = false;
// The unit id stored with the focal point: the Soviet division as a rule, the Axis one when the
// case wants an HQ of the wrong side.
int gFocalUnit = 0;

// The first engine state from which the draw test holds.
uint32_t FindEngineState(const std::function<bool()>& test) {
    // The test draws from the engine itself, so the state is already used up when it succeeds.
    // Returning the seed lets the caller seed again, and the driver's next draw then repeats the
    // one that passed.
    for (uint32_t s = 1; s < 100000; ++s) {
        EngSeedRandom(s);
        if (test()) return s;
    }
    // Reached only if none of the 99999 seeds passes. The draws asked for here are about 1 in 10,
    // 9 in 10 and 1 in 6.
    return 1;
}

// Runs after each phase and stands in for its outcome where the driver's next decision hangs on
// it: force totals, rolls and focal point. That makes the route depend on the case alone and not
// on what the phases compute. Tests that install their own hook call this one first, since they
// would otherwise lose the forced totals.
void AfterPhase(const char* name) {
    const std::string n = name;
    // Entry 0 holds the totals, Axis first and Soviet second. They are written after every
    // ComputeForceTotals, as the drivers call it several times in a turn and a later check would
    // otherwise read other numbers.
    if (n == "ComputeForceTotals" && gTotals) gAiUnitValues[0] = {gTotals->first, gTotals->second};
    // The roll comes next: the engine is set so that it falls as the case
    // wants.
    if (n == "ReorganizeHighCommand" || n == "AiFillGapsNextToEnemy")
        EngSeedRandom(FindEngineState([] { return (EngRandom(100) < 10) == gExtraStep; }));
    // Seeds the engine so that the next six-sided roll gives 1, which keeps the night attacks of
    // the alternate turn off. In sequences A and B this phase is the last, so the seed changes
    // nothing in their lists.
    if (n == "RunSovietReinforcementPlan") EngSeedRandom(FindEngineState([] { return EngRandom1(6) == 1; }));
    // The phase has just made its own choice, so the case's point is put over it. Sequence B reads
    // the result straight afterwards to decide on DefendHexArea and the raids.
    if (n == "ChooseFocalFrontPoint" && gFocal) {
        gGameState.focalX[kSideSoviet] = 40;
        gGameState.focalY[kSideSoviet] = 30;
        gGameState.focalUnit[kSideSoviet] = int16_t(gFocalUnit);
    }
}

// A small world for one driver turn, with one division on each side of a straight border between
// columns 35 and 36. The global hook and the phase recording are tied to its lifetime, so it must
// outlive every look at the recorded phases.
struct DriverWorld_s {
    FixtureWorld_c w;
    // Unit ids of the two divisions, kept so that the focal HQ can be made to name either side.
    int axis = 0, soviet = 0;
    // Order matters in two places: the case's globals are set before the hook that reads them, and
    // recording starts last, after a clear, so that nothing done while building the world enters
    // the list.
    explicit DriverWorld_s(const Case_s& c) {
        w.Clear();
        w.PlayArea(10, 10, 60, 50);
        w.ControlRect(10, 10, 35, 50, kSideAxis);
        w.ControlRect(36, 10, 60, 50, kSideSoviet);
        w.Date(c.year, c.month, c.day);
        // The second number stays at 100 in every case, so turn 91 counts as one of the last turns
        // while the default turn 3 does not.
        w.Turn(c.turn, 100);
        // The same weather in zones 0 to 3, so the result does not depend on which zone a driver
        // looks at.
        for (int zone = 0; zone < 4; ++zone)
            w.Weather(zone, c.weather);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int axisDiv =
            w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 100}}});
        const int sovietDiv =
            w.AddObType({.suffix = "Rifle Division", .nat = kNationSoviet, .toe = {{rifle, 100}}});
        // Each division stands in its own side's land, at columns 30 and 40, so neither is cut off
        // and BuildFrontAndBreakOut adds no breakout phases to the lists.
        axis = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 30, .y = 30, .obType = axisDiv});
        soviet = w.AddUnit({.name = "2nd", .nat = kNationSoviet, .x = 40, .y = 30, .obType = sovietDiv});
        w.SideToMove(c.side);
        w.ComputerSide(c.side, true);
        GameState_s& gs = gGameState;
        // Usage and stance are indexed by side minus one, while the focal arrays below and the
        // option words are indexed by the side itself. Mixing the two would set the value for the
        // wrong side.
        gs.aiUsage[c.side - 1] = c.usage;
        gs.aiAttackStance[c.side - 1] = c.stance;
        gs.useRecordedScript = uint8_t(c.scriptState);
        // Pass and progress step start at 1, the same values that the closing block must leave
        // behind.
        gs.aiPassCount = 1;
        gs.aiProgressStep = 1;
        CreateRandomStreams();
        ResetRandomStreams();
        gTotals = c.totals;
        gExtraStep = c.extraStep;
        gFocal = c.focal;
        gFocalUnit = c.focalOfTheEnemy ? axis : soviet;
        // A focal point chosen in an earlier turn (saved with the game).
        if (c.focal) {
            // Needed for the alternate turn and usage 1, whose lists contain no
            // ChooseFocalFrontPoint: they take the point as it was kept, and AfterPhase never gets
            // a chance to set it.
            gs.focalX[kSideSoviet] = 40;
            gs.focalY[kSideSoviet] = 30;
            gs.focalUnit[kSideSoviet] = int16_t(gFocalUnit);
        }
        gAiPhaseDoneHook = AfterPhase;
        ClearRecordedAiPhases();
        SetAiPhaseRecording(true);
    }
    // Recording and hook are global and would carry over into the next test. BreakoutWorld_s, for
    // one, installs no hook of its own and so runs with none.
    ~DriverWorld_s() {
        SetAiPhaseRecording(false);
        ClearRecordedAiPhases();
        gAiPhaseDoneHook = nullptr;
    }
};

// The side passed must be the one the world was built for, since usage, stance and side to move
// were set for that side only.
void RunTurn(int side) {
    if (side == kSideAxis)
        RunAxisAiTurn();
    else
        RunSovietAiTurn();
}

// Splits on spaces, for a readable first difference.
std::vector<std::string> Words(const std::string& s) {
    // Reading through a stream drops any run of spaces, so the joins between the pieces of a list
    // leave no empty words.
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Walks both lists while they agree and reports the first place where they part. For A B against A
// C it gives "entry 1: got B, want C"; if one list stops early, its side reads "(end)". Entries
// count from 0 and include the progress steps.
std::string FirstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    std::string g = i < got.size() ? got[i] : "(end)";
    std::string w = i < want.size() ? want[i] : "(end)";
    return "entry " + std::to_string(i) + ": got " + g + ", want " + w;
}

class AiTurnSequence : public ::testing::TestWithParam<Case_s> {};

// Plays one whole turn per case and compares the complete record, so a phase that is missing,
// added or moved fails the case. The checks after it hold for each variant alike, including the
// replays that end the turn early.
TEST_P(AiTurnSequence, RunsThePhasesOfItsVariantInOrderAndCloses) {
    const Case_s& c = GetParam();
    // The world is built before the turn and lives to the end of the test; its destructor empties
    // the record that the comparison reads.
    DriverWorld_s world(c);
    RunTurn(c.side);
    const std::vector<std::string> got = Words(RecordedAiPhaseNames());
    const std::vector<std::string> want = Words(c.expected);
    // The streamed message is evaluated only on failure, so the difference is not worked out for
    // passing cases.
    EXPECT_EQ(got, want) << c.name << ": " << FirstDifference(got, want);
    // The closing block, whatever the variant.
    const GameState_s& gs = gGameState;
    // A turn must hand back a clean state: nothing marked as moving, pass and step at 1, no units
    // selected. The watchdog count of 0 shows that the list was reached without a loop or the turn
    // being cut short.
    EXPECT_EQ(gs.aiMoving, 0);
    EXPECT_EQ(gs.aiPassCount, 1);
    EXPECT_EQ(gs.aiProgressStep, 1);
    EXPECT_EQ(gs.selection.count, 0);
    EXPECT_EQ(gAiTurnCounters.watchdogHits, 0);
}

// clang-format off
const Case_s kCases[] = {
    // Usage 1 and 2 ignore the date (24 November 1941 and June 1942 would
    // pick the winter turn and the dated route) and the force test.
    {.name = "AxisUsage1", .usage = 1, .year = 1941, .month = 11, .day = 24, .stance = 2,
     .totals = std::pair{5000, 10}, .expected = kAxisUsage1},
    {.name = "AxisUsage2", .usage = 2, .year = 1942, .month = 6, .day = 10, .totals = std::pair{5000, 10},
     .expected = AxisUsage2(true, false)},
    {.name = "AxisUsage2ExtraStep", .usage = 2, .year = 1942, .month = 6, .day = 10, .extraStep = true,
     .expected = AxisUsage2(true, true)},
    {.name = "AxisUsage2LastTurns", .usage = 2, .year = 1942, .month = 6, .day = 10, .turn = 91,
     .expected = AxisUsage2(false, false)},
    {.name = "AxisUsage1OpeningReplay", .usage = 1, .turn = 1, .scriptState = 1,
     .expected = kAxisEntry + " CentreMapOnFront BuildSupplyGrids RenameAxisArmies RunAxisAiScripts"},
    // The date-driven turns.
    {.name = "Axis24November1941Winter", .year = 1941, .month = 11, .day = 24, .expected = kAxisWinter},
    {.name = "Axis30November1941Winter", .year = 1941, .month = 11, .day = 30, .expected = kAxisWinter},
    {.name = "AxisBlizzardWinter", .year = 1942, .month = 1, .day = 10, .weather = kWeatherBlizzard,
     .expected = kAxisWinter},
    {.name = "Axis23November1941ByForce", .year = 1941, .month = 11, .day = 23, .totals = std::pair{1000, 1000},
     .expected = AxisDatedRoute(false)},
    {.name = "Axis23November1941Weaker", .year = 1941, .month = 11, .day = 23, .totals = std::pair{900, 1000},
     .expected = kAxisUsage0 + " ComputeForceTotals RunFinnishAiCommand " + AxisDated(false) +
                 " RunFinnishAiCommand"},
    {.name = "Axis1December1941Regular", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000},
     .expected = AxisRegular(false)},
    {.name = "AxisRegularExtraStep", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000},
     .extraStep = true, .expected = AxisRegular(true)},
    {.name = "AxisApril1942", .year = 1942, .month = 4, .day = 3, .expected = AxisApril1942(false)},
    {.name = "AxisApril1942ExtraStep", .year = 1942, .month = 4, .day = 3, .extraStep = true,
     .expected = AxisApril1942(true)},
    {.name = "AxisJune1942WeakerStillDated", .year = 1942, .month = 6, .day = 10, .totals = std::pair{10, 1000},
     .expected = AxisDatedRoute(true)},
    {.name = "AxisOctober1942ByForce", .year = 1942, .month = 10, .day = 10, .totals = std::pair{1000, 1000},
     .expected = AxisDatedRoute(true)},
    {.name = "AxisOctober1942Weaker", .year = 1942, .month = 10, .day = 10, .totals = std::pair{900, 1000},
     .expected = AxisRegular(false)},
    // Turn 1 of the dated sequence: the air supply waits for turn 2, the
    // rest of the preparation runs.
    {.name = "AxisDatedTurn1", .year = 1941, .month = 6, .day = 22, .turn = 1, .totals = std::pair{10, 1000},
     .expected = kAxisUsage0 +
                 " ComputeForceTotals RunFinnishAiCommand CentreMapOnFront BuildSupplyGrids MarkAiSlotCities "
                 "ComputeForceTotals BuildStrengthMap ResetAiOrderStates GatherSubordinatedUnits "
                 "AttachFliegerkorpsToArmies MoveSupportUnits DistributeAirGroupsToBases RunAutoReconMissions "
                 "AiWithdrawAxisUnits P2 FormAxisSupportBattalions P3 RunAxisAiScripts HuntPartisans "
                 "RunAxisPocketAttacks P4 ReorganizeHighCommand ComputeForceTotals BuildStrengthMap " +
                 kFront +
                 " P5 PushScenarioObjectives RunFinnishFrontAttacks P6 ComputeForceTotals BuildStrengthMap "
                 "RunBestPincer RunSegmentPincers P8 SetUpArmyGroups RunConstructionUnits P9 RunAxisArmySlotPlans "
                 "P10 RunAxisArmySlotPlans BuildFrontLine P11 AttackExposedEnemyUnits P14 CoverThreatenedHexes P20 "
                 "OccupyEmptyEnemyHexes P25 AiFillGapsNextToEnemy P36 RunAiAirSupply P55 P66 "
                 "ReactivateStaticUnits RunFinnishAiCommand"},
    {.name = "AxisDatedOpeningReplay", .year = 1941, .month = 6, .day = 22, .turn = 1, .scriptState = 1,
     .totals = std::pair{10, 1000},
     .expected = kAxisUsage0 + " ComputeForceTotals RunFinnishAiCommand CentreMapOnFront BuildSupplyGrids "
                               "MarkAiSlotCities P3 RunAxisAiScripts RunFinnishAiCommand"},
    // The Soviet side.
    {.name = "Soviet24November1941SequenceA", .side = kSideSoviet, .year = 1941, .month = 11, .day = 24,
     .expected = kSovietSequenceA},
    {.name = "Soviet25November1941Alternate", .side = kSideSoviet, .year = 1941, .month = 11, .day = 25,
     .expected = SovietAlternate(false, true)},
    {.name = "Soviet1December1941SequenceB", .side = kSideSoviet, .year = 1941, .month = 12, .day = 1,
     .expected = SovietSequenceB(false)},
    {.name = "SovietSequenceBFocalPoint", .side = kSideSoviet, .year = 1943, .month = 3, .day = 10, .focal = true,
     .expected = SovietSequenceB(true)},
    {.name = "SovietSequenceBFocalPointOfTheEnemy", .side = kSideSoviet, .year = 1943, .month = 3, .day = 10,
     .focal = true, .focalOfTheEnemy = true, .expected = SovietSequenceB(true, false)},
    {.name = "Soviet1942SequenceA", .side = kSideSoviet, .year = 1942, .month = 3, .day = 10,
     .expected = kSovietSequenceA},
    {.name = "SovietBlizzardAlternate", .side = kSideSoviet, .year = 1941, .month = 12, .day = 15,
     .weather = kWeatherBlizzard, .expected = SovietAlternate(false, true)},
    {.name = "SovietStrongerAlternateLongPath", .side = kSideSoviet, .year = 1942, .month = 3, .day = 10,
     .totals = std::pair{100, 1000}, .expected = SovietAlternate(true, true)},
    {.name = "SovietExactly1Point1NotAlternate", .side = kSideSoviet, .year = 1942, .month = 3, .day = 10,
     .totals = std::pair{1000, 1100}, .expected = kSovietSequenceA},
    {.name = "SovietAlternateOpeningReplay", .side = kSideSoviet, .year = 1941, .month = 11, .day = 25, .turn = 1,
     .scriptState = 1, .expected = kSovietUsage0 + " RunSovietAiScripts"},
    {.name = "SovietUsage1", .side = kSideSoviet, .usage = 1, .year = 1941, .month = 11, .day = 25, .stance = 1,
     .expected = SovietUsage1(false, false)},
    {.name = "SovietUsage1LongPathFocalPoint", .side = kSideSoviet, .usage = 1, .turn = 4, .stance = 1,
     .totals = std::pair{10, 1000}, .focal = true, .expected = SovietUsage1(true, true)},
    {.name = "SovietAlternateFocalPoint", .side = kSideSoviet, .year = 1941, .month = 11, .day = 25, .focal = true,
     .expected = SovietAlternate(false, true, true)},
    {.name = "SovietAlternateFocalPointOfTheEnemy", .side = kSideSoviet, .year = 1941, .month = 11, .day = 25,
     .focal = true, .focalOfTheEnemy = true, .expected = SovietAlternate(false, true, false)},
    {.name = "SovietUsage1OpeningReplay", .side = kSideSoviet, .usage = 1, .turn = 1, .scriptState = 1,
     .expected = kSovietEntry + " CentreMapOnFront BuildSupplyGrids SetNewFrontName RunSovietAiScripts"},
    {.name = "SovietUsage2", .side = kSideSoviet, .usage = 2, .year = 1941, .month = 11, .day = 25,
     .totals = std::pair{10, 5000}, .expected = kSovietUsage2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, AiTurnSequence, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case_s>& info) {
                             // Gives each case its own name in the test's full name instead of an
                             // index, so a single case can be run by a filter.
                             return std::string(info.param.name);
                         });

// --- Passes, postures and the script state ------------------------------------------------

const AiPhaseRecord_s* FindRecord(const std::string& name, int nth = 0) {
    // The counter goes down only on a matching name, because the right side of the condition is
    // not evaluated otherwise. So 0 finds the first record of that name and 1 the second. The
    // pointer leads into the live record and must not be kept past a clear.
    for (const AiPhaseRecord_s& r : RecordedAiPhases())
        if (r.name == name && nth-- == 0) return &r;
    // Null means the phase ran fewer times than asked, which tests also use to show that a phase
    // was left out.
    return nullptr;
}

// The lists compare names only, so two calls of one phase with different settings would look alike
// there. Here chosen records are checked for the pass and posture in force when they ran.
TEST(AiTurnPasses, PhasesRunUnderThePassAndPostureTheirVariantSets) {
    {
        // The dated route sets posture 4 before the first Finnish command;
        // the dated sequence on its own leaves it as the turn found it.
        DriverWorld_s world(
            {.name = "dated", .year = 1941, .month = 11, .day = 23, .totals = std::pair{1000, 1000}});
        // Equal totals on 23 November 1941 lead to AxisDatedRoute, whose list places the calls
        // checked here: the slot plans at P9 and P10, the three attacks at P7 and the sweep at
        // P30.
        RunAxisAiTurn();
        ASSERT_NE(FindRecord("RunFinnishAiCommand"), nullptr);
        EXPECT_EQ(FindRecord("RunFinnishAiCommand")->posture, 4);
        // The two slot-plan calls differ only in their pass, -1 and then 3; the third exposed
        // attack runs under pass 4.
        EXPECT_EQ(FindRecord("RunAxisArmySlotPlans", 0)->pass, -1);
        EXPECT_EQ(FindRecord("RunAxisArmySlotPlans", 1)->pass, 3);
        EXPECT_EQ(FindRecord("AttackExposedEnemyUnits", 2)->pass, 4);
        EXPECT_EQ(FindRecord("RunAttackSweep")->pass, 2);
    }
    {
        DriverWorld_s world(
            {.name = "weaker", .year = 1941, .month = 11, .day = 23, .totals = std::pair{900, 1000}});
        gAiPosture = 7; // left from another turn: the turn starts from none
        // With 900 against 1000 the sequence runs without the route around it, so nothing sets
        // posture 4. The planted 7 must have become 0 by the first Finnish command.
        RunAxisAiTurn();
        EXPECT_EQ(FindRecord("RunFinnishAiCommand")->posture, 0);
        // FillAiHqSlots belongs to the route alone, so its absence confirms which way was taken.
        EXPECT_EQ(FindRecord("FillAiHqSlots"), nullptr);
    }
    {
        DriverWorld_s world({.name = "B", .side = kSideSoviet, .year = 1941, .month = 12, .day = 1});
        RunSovietAiTurn();
        // Index 0 is the call at P7 and index 1 the one inside the P32 loop, where the pass serves
        // as the loop's counter.
        EXPECT_EQ(FindRecord("RunSovietFrontSlotPlans", 1)->pass, 2) << "the loop's second time through";
        EXPECT_EQ(FindRecord("RunSovietOperations")->pass, 4);
        // Index 2 is the third of the four calls, the one at P74.
        EXPECT_EQ(FindRecord("HoldSovietFixedPositions1941", 2)->pass, 3);
    }
    {
        DriverWorld_s world({.name = "A", .side = kSideSoviet, .year = 1941, .month = 11, .day = 24});
        RunSovietAiTurn();
        // Sequence A raises the posture to 3 for its attacks and must be back at 0 by P14, when
        // the slot objectives are refreshed. The sweep between them, at P12, runs under pass 2.
        EXPECT_EQ(FindRecord("AttackIsolatedEnemyStacks")->posture, 3);
        EXPECT_EQ(FindRecord("RunAttackSweep", 0)->pass, 2);
        EXPECT_EQ(FindRecord("RefreshSovietSlotObjectives")->posture, 0);
    }
    {
        DriverWorld_s world({.name = "U1", .side = kSideSoviet, .usage = 1, .stance = 3});
        RunSovietAiTurn();
        EXPECT_EQ(FindRecord("RunSovietOperations")->posture, 6) << "twice the stance";
    }
}

// Follows the script state through its values: 1 on turn 1 plays the opening and becomes 9, and on
// a later turn 9 goes back to 0 while the turn runs in full.
TEST(AiTurnPasses, TheOpeningReplayEndsTheTurnAndLaterTurnsResetTheScriptState) {
    {
        DriverWorld_s world({.name = "U1", .usage = 1, .turn = 1, .scriptState = 1});
        RunAxisAiTurn();
        EXPECT_EQ(gGameState.useRecordedScript, 9);
    }
    {
        DriverWorld_s world({.name = "U1", .usage = 1, .turn = 2, .scriptState = 9});
        RunAxisAiTurn();
        EXPECT_EQ(gGameState.useRecordedScript, 0);
        EXPECT_NE(FindRecord("RunAttackSweep"), nullptr) << "state 9 from an earlier turn ends nothing";
    }
}

// --- The turn-1 morale halving ------------------------------------------------------------

std::vector<std::pair<std::string, int>> gMorale;
// The defender's side, whose morale is watched: Soviet during an Axis turn, Axis during a Soviet
// one.
int gMoraleSide = 0;
// Notes the value after every phase, so the test can see between which two phases the halving
// begins and ends.
void RecordMorale(const char* name) {
    AfterPhase(name);
    gMorale.push_back({name, gGameState.options.words[gMoraleSide][kOptMoraleLevel]});
}

// Takes the first entry with that name, so a phase that runs several times is judged by its
// earliest call. The answer -1 means it did not run, which no expected value matches.
int MoraleAfter(const std::string& phase) {
    for (const auto& [name, value] : gMorale)
        if (name == phase) return value;
    return -1;
}

// Uses the odd value 75 throughout: halved it is 37, and doubling that would give only 74, so a
// turn that ends at 75 must have put the old value back instead of computing it.
TEST(AiTurnMorale, TheDefendersMoraleIsHalvedForTheOpeningAttacksAndRestoredExactly) {
    {
        // The date is 2 July because the turn-1 list for 22 June has no RunAttackSweep, and the
        // check of the sweep below would then get -1.
        DriverWorld_s world(
            {.name = "dated", .year = 1941, .month = 7, .day = 2, .turn = 1, .totals = std::pair{10, 1000}});
        gGameState.options.words[kSideSoviet][kOptMoraleLevel] = 75;
        gMoraleSide = kSideSoviet;
        gMorale.clear();
        gAiPhaseDoneHook = RecordMorale;
        RunAxisAiTurn();
        // Construction at P8 still sees 75 and the slot plans at P9 see 37, so the halving begins
        // between them.
        EXPECT_EQ(MoraleAfter("RunConstructionUnits"), 75);
        EXPECT_EQ(MoraleAfter("RunAxisArmySlotPlans"), 37);
        EXPECT_EQ(MoraleAfter("RunAttackSweep"), 37);
        // On turn 1 the air supply runs only at P36, after the attacks, so this reads the restored
        // value. On later turns its first call comes long before them and would show nothing.
        EXPECT_EQ(MoraleAfter("RunAiAirSupply"), 75);
        EXPECT_EQ(gGameState.options.words[kSideSoviet][kOptMoraleLevel], 75);
    }
    {
        DriverWorld_s world(
            {.name = "turn 2", .year = 1941, .month = 7, .day = 2, .turn = 2, .totals = std::pair{10, 1000}});
        gGameState.options.words[kSideSoviet][kOptMoraleLevel] = 75;
        gMorale.clear();
        gAiPhaseDoneHook = RecordMorale;
        RunAxisAiTurn();
        // The same date on turn 2 keeps the full 75 during the slot plans, so it is the turn
        // number that brings the halving and not the date.
        EXPECT_EQ(MoraleAfter("RunAxisArmySlotPlans"), 75);
    }
    {
        // The Soviet alternate turn halves the Axis value around its attack
        // choice; an odd value is halved downward and comes back whole.
        DriverWorld_s world(
            {.name = "alternate", .side = kSideSoviet, .year = 1941, .month = 11, .day = 25, .turn = 1});
        gGameState.options.words[kSideAxis][kOptMoraleLevel] = 75;
        gMoraleSide = kSideAxis;
        gMorale.clear();
        gAiPhaseDoneHook = RecordMorale;
        RunSovietAiTurn();
        // Bounds the halved stretch in the alternate turn: pocket attacks before it at 75, the
        // sweep inside it at 37, and the occupation of empty hexes at P19 after it at 75 again.
        EXPECT_EQ(MoraleAfter("RunSovietPocketAttacks"), 75);
        EXPECT_EQ(MoraleAfter("RunAttackSweep"), 37);
        EXPECT_EQ(MoraleAfter("OccupyEmptyEnemyHexes"), 75);
        EXPECT_EQ(gGameState.options.words[kSideAxis][kOptMoraleLevel], 75);
    }
}

// --- The breakout -------------------------------------------------------------------------

// A German division cut off at (20, 30): out of supply on a lone Axis hex
// in Soviet land, which the Axis supply flood cannot enter; the only hex
// the flood reaches (another lone Axis hex, the side's supply hex) lies
// `distance` columns east. The supply grid is the one the turn leaves: the
// front line floods the other side's network, so the breakout finds a
// supplied hex only on the mover's own flood.
struct BreakoutWorld_s {
    // Builds its own world because it calls BuildFrontAndBreakOut directly and needs neither a
    // driver nor the forced results of AfterPhase.
    FixtureWorld_c w;
    int unit = 0;
    // With distance 9 the supplied hex lies at (29, 30), with 10 at (30, 30). All else around the
    // unit is Soviet land.
    explicit BreakoutWorld_s(int distance) {
        w.Clear();
        w.PlayArea(5, 5, 60, 55);
        w.ControlRect(5, 5, 60, 55, kSideSoviet);
        // Two single Axis hexes with Soviet land between them: the unit's own, and the one that is
        // the side's supply hex. The supply flood starts at the second and cannot cross to the
        // first.
        w.Control(20, 30, kSideAxis);
        w.Control(20 + distance, 30, kSideAxis);
        w.SupplyHex(kSideAxis, 20 + distance, 30);
        const int rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        const int div =
            w.AddObType({.suffix = "Infantry Division", .nat = kNationGermany, .toe = {{rifle, 100}}});
        unit = w.AddUnit({.name = "1st", .nat = kNationGermany, .x = 20, .y = 30, .obType = div});
        w.SideToMove(kSideAxis);
        // Set by hand so that the unit counts as out of supply from the start; the last breakout
        // test raises it to 50 for the opposite case.
        gUnits[unit].inSupply = 0;
        // A grid that would let the search find a hex by itself is not the
        // one it reads.
        for (int32_t& v : gSupplyGrid)
            v = 5;
        gAiPosture = 4; // no smoothing, and the route taken without the safety test
        ClearRecordedAiPhases();
        SetAiPhaseRecording(true);
    }
    ~BreakoutWorld_s() {
        SetAiPhaseRecording(false);
        ClearRecordedAiPhases();
    }
};

// Checks the limit from both sides: at 9 hexes the route is marked, followed and cleared around,
// at 10 the search ends after the supply grids. BuildSupplyGrids appears in every row because the
// mover's own network has to be laid out before any hex can be found.
TEST(BuildFrontAndBreakOut, ACutOffUnitBreaksOutOnlyTowardASuppliedHexNineOrFewerHexesAway) {
    struct Row_s {
        int distance;
        const char* expected;
    } rows[] = {
        {9,
         "BuildFrontLine BuildSupplyGrids MarkAiRouteHexes AdvanceAlongRoute ClearAroundHex ClearAlongPath"},
        {10, "BuildFrontLine BuildSupplyGrids"},
        {12, "BuildFrontLine BuildSupplyGrids"},
    };
    for (const Row_s& r : rows) {
        BreakoutWorld_s world(r.distance);
        BuildFrontAndBreakOut(kSideAxis);
        EXPECT_EQ(RecordedAiPhaseNames(), r.expected) << "distance " << r.distance;
        // The target is supplied in each row, so the rows at 10 and 12 fail on distance and not
        // for want of a supplied hex.
        EXPECT_GT(SupplyGridAt(20 + r.distance, 30), 0) << "the mover's flood, distance " << r.distance;
        // Zero at the unit's hex shows that the planted 5 is gone and that the grid was built
        // anew.
        EXPECT_EQ(SupplyGridAt(20, 30), 0) << "the pocket is not reached";
        // The position stays at (20, 30) in every row, including the one whose record contains
        // AdvanceAlongRoute.
        EXPECT_EQ(gUnits[world.unit].x, 20);
        EXPECT_EQ(gUnits[world.unit].y, 30);
    }
}

// At distance 5 a supplied hex would be well within reach, so only the unit's own condition can
// keep the breakout phases out of the record.
TEST(BuildFrontAndBreakOut, AUnitInSupplyOrNotCutOffIsLeftAlone) {
    BreakoutWorld_s world(5);
    gUnits[world.unit].inSupply = 50;
    // Gives the unit a ring of Axis hexes, three by three around (20, 30), in place of its single
    // hex.
    world.w.ControlRect(19, 29, 21, 31, kSideAxis); // not encircled
    BuildFrontAndBreakOut(kSideAxis);
    EXPECT_EQ(RecordedAiPhaseNames(), "BuildFrontLine") << "in supply and not encircled";
    // The record keeps growing from call to call, so it is emptied before the second one to
    // compare that call alone.
    ClearRecordedAiPhases();
    // Posture 0 in place of the 4 set by the world: the same call now adds SmoothFrontLine, the
    // difference between kFront and kFrontSmoothed.
    gAiPosture = 0;
    BuildFrontAndBreakOut(kSideAxis);
    EXPECT_EQ(RecordedAiPhaseNames(), "BuildFrontLine SmoothFrontLine")
        << "defensive posture smooths the line";
}

// --- The debug key ---------------------------------------------------------------------

TEST(DebugRunAiOperations, RunsTheSideOnMovesOperationsInDebugModeOnly) {
    struct Row_s {
        int side;
        const char* expected;
        int pass, posture;
    } rows[] = {
        {kSideAxis,
         "ComputeForceTotals BuildStrengthMap BuildSupplyGrids RenameAxisArmies BuildFrontLine "
         "SmoothFrontLine "
         "PullBackAxisRearUnits RunAxisOperations",
         3, 0},
        {kSideSoviet, "ComputeForceTotals BuildStrengthMap BuildSupplyGrids RunSovietOperations", 4, 8},
    };
    for (const Row_s& r : rows) {
        DriverWorld_s world({.name = "debug", .side = r.side});
        gDebugMode = false;
        // The counter is global and keeps its value between rows, so the test compares with the
        // value found here and not with 0.
        const int runs = gAiDebugRuns;
        DebugRunAiOperations();
        EXPECT_EQ(RecordedAiPhaseNames(), "") << "not outside debug mode";
        EXPECT_EQ(gAiDebugRuns, runs);
        gDebugMode = true;
        DebugRunAiOperations();
        // Switched off again at once, so that debug mode does not leak into later rows or tests.
        gDebugMode = false;
        EXPECT_EQ(gAiDebugRuns, runs + 1);
        EXPECT_EQ(RecordedAiPhaseNames(), r.expected);
        // The operations phase is the last one recorded for both sides, so its pass and posture
        // can be read from the end of the record: 3 and 0 for the Axis, 4 and 8 for the Soviet
        // side.
        const AiPhaseRecord_s& last = RecordedAiPhases().back();
        EXPECT_EQ(last.pass, r.pass);
        EXPECT_EQ(last.posture, r.posture);
        EXPECT_EQ(gGameState.aiMoving, 0);
    }
}

// --- The watchdog ------------------------------------------------------------------------

void PassFarBelow(const char* name) {
    // AttachSovietArmiesToSlotHqs comes shortly before the P32 loop of sequence B. A pass of -100
    // at that point would make the loop turn far more often than the two rounds it normally needs.
    AfterPhase(name);
    if (std::string(name) == "AttachSovietArmiesToSlotHqs") gGameState.aiPassCount = -100;
}
void BattlesRunAway(const char* name) {
    // Puts the battle counter one above its cap as soon as the first sweep is done, so the limit
    // is passed in the middle of the turn without a single real battle.
    AfterPhase(name);
    if (std::string(name) == "RunAttackSweep") gAiTurnCounters.battles = kAiTurnBattleCap + 1;
}

// Covers the two limits separately. A loop that runs too long is ended and the rest of the turn
// still plays; too many battles make the turn skip what is left. Either way there is one hit, and
// the closing block must still run.
TEST(AiTurnWatchdog, ARunawayLoopOrTurnIsStoppedCountedAndTheTurnStillCloses) {
    {
        // A pass left far below: the slot-plan loop stops at its cap and
        // the turn goes on.
        DriverWorld_s world({.name = "loop", .side = kSideSoviet, .year = 1941, .month = 12, .day = 1});
        gAiPhaseDoneHook = PassFarBelow;
        RunSovietAiTurn();
        EXPECT_EQ(gAiTurnCounters.watchdogHits, 1);
        // This is the last phase of sequence B, so finding it shows that the turn went on to its
        // end after the loop was stopped.
        EXPECT_NE(FindRecord("RunSovietReinforcementPlan"), nullptr);
        EXPECT_EQ(gGameState.aiPassCount, 1);
    }
    {
        // Too many battles: every later phase is skipped, once counted.
        DriverWorld_s world(
            {.name = "battles", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000}});
        // In the regular turn the sweep stands at P15 and RunOkhCorpsFormation at P16, so the
        // latter is the first phase that must be missing.
        gAiPhaseDoneHook = BattlesRunAway;
        RunAxisAiTurn();
        EXPECT_EQ(gAiTurnCounters.watchdogHits, 1);
        const std::vector<std::string> got = Words(RecordedAiPhaseNames());
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(FindRecord("RunOkhCorpsFormation"), nullptr);
        EXPECT_EQ(gGameState.aiMoving, 0);
        EXPECT_EQ(gGameState.aiProgressStep, 1);
        // Takes the forced battle count back, so that it does not reach into later turns.
        gAiTurnCounters.battles = 0;
    }
    {
        // The next turn starts with a clean count.
        DriverWorld_s world(
            {.name = "next", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000}});
        // The same date and totals as the block before, but with the ordinary hook: the hit count
        // reads 0 and RunOkhCorpsFormation runs again.
        RunAxisAiTurn();
        EXPECT_EQ(gAiTurnCounters.watchdogHits, 0);
        EXPECT_NE(FindRecord("RunOkhCorpsFormation"), nullptr);
    }
}

// --- The turn starts from the loaded state ------------------------------------------------

struct Leftover_s {
    // All start at -1, so a hook that never reached its phase fails the test instead of passing as
    // a row of zeros.
    int points = -1, candidate = -1, stepMode = -1, posture = -1, flag = -1, mark = -1, value = -1;
};
// Filled once by LookAtEntry during the turn and read after it, when later phases may have changed
// the live values.
Leftover_s gAtEntry;
void LookAtEntry(const char* name) {
    AfterPhase(name);
    // FindMissionAirGroups is the first phase of the Axis list, so the values are taken before
    // other phases can write over them. On the Soviet side it comes last in the entry and would be
    // too late for this.
    if (std::string(name) != "FindMissionAirGroups") return;
    // Filled by position, so the order must match the members of Leftover_s.
    gAtEntry = {gFrontPointCount,
                gAttackCandidates[0].unit,
                gAiStepMode,
                gAiPosture,
                gUnitAiFlags[1],
                gAiHexMarks[WorkGridIndex(30, 30)],
                gAiUnitValues[5].attack};
}

// Plants a nonzero value in each piece of working memory and looks again after the first phase. A
// turn has to give the same result whether the game was just loaded or has been running for many
// turns.
TEST(AiTurnEntry, WhatAnEarlierTurnLeftInMemoryIsGoneAsAfterALoad) {
    DriverWorld_s world(
        {.name = "entry", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000}});
    // Planted after the world is built, so only the start of the turn itself can clear them.
    gFrontPointCount = 50;
    gAttackCandidates[0].unit = 7;
    gAiStepMode = 9;
    gAiPosture = 6;
    gUnitAiFlags[1] = 3;
    gAiHexMarks[WorkGridIndex(30, 30)] = 4;
    // Entry 5 and not 0, because AfterPhase writes the case's force totals into entry 0.
    gAiUnitValues[5].attack = 99;
    gAiPhaseDoneHook = LookAtEntry;
    RunAxisAiTurn();
    EXPECT_EQ(gAtEntry.points, 0);
    EXPECT_EQ(gAtEntry.candidate, 0);
    EXPECT_EQ(gAtEntry.stepMode, 0);
    EXPECT_EQ(gAtEntry.posture, 0);
    EXPECT_EQ(gAtEntry.flag, 0);
    EXPECT_EQ(gAtEntry.mark, 0);
    EXPECT_EQ(gAtEntry.value, 0);
}

// --- The step timers ----------------------------------------------------------------------

void SpendTime(const char* name) {
    // The clock moves only here, so each step's time is exact. The three phases come after P11,
    // P65 and P72 in the regular turn's list.
    AfterPhase(name);
    const std::string n = name;
    if (n == "RunBestPincer") SysAdvanceVirtualClock(7);
    if (n == "RunAxisOperations") SysAdvanceVirtualClock(5);
    if (n == "ReviewLineHexes") SysAdvanceVirtualClock(2);
}

// Traced through: 7 spent in RunBestPincer goes to step 11, 5 in RunAxisOperations to step 65, and
// 2 in ReviewLineHexes to step 72. Steps that took no time are left out of the text, hence only
// three entries.
TEST(AiTurnStepTimes, EachProgressStepIsChargedTheTimeSpentUntilTheNext) {
    // The virtual clock is turned on before the world and the turn, so that no step starts on real
    // time.
    SysUseVirtualClock(true, 1000);
    DriverWorld_s world(
        {.name = "times", .year = 1941, .month = 12, .day = 1, .totals = std::pair{900, 1000}});
    gAiPhaseDoneHook = SpendTime;
    RunAxisAiTurn();
    // Back to the real clock before the check, so a failure leaves no virtual time to other tests.
    SysUseVirtualClock(false);
    EXPECT_EQ(FormatAiStepTimes(), "11:7 65:5 72:2");
}

// --- Location 5 -----------------------------------------------------------------------------

TEST(AiTurnLocationFive, TheFinnishCommandRunsWhenTheSovietSideHoldsLocationFive) {
    struct Row_s {
        const char* what;
        int owner;
        // freed and beyondCount spoil a location that is otherwise Soviet-held, and runs is the
        // expected outcome.
        bool freed, beyondCount, runs;
    } rows[] = {
        {"Soviet-held", kSideSoviet, false, false, true},
        {"Axis-held", kSideAxis, false, false, false},
        {"a free slot", kSideSoviet, true, false, false},
        {"beyond the location count", kSideSoviet, false, true, false},
    };
    // The search needs the neighbours too. The dated turn has RunFinnishAiCommand at its start and
    // end in any case, so only its place between the scripts and HuntPartisans shows the call that
    // depends on location 5.
    const std::string after = "RunAxisAiScripts RunFinnishAiCommand HuntPartisans";
    for (const Row_s& r : rows) {
        DriverWorld_s world(
            {.name = "five", .year = 1941, .month = 11, .day = 3, .totals = std::pair{10, 1000}});
        // The index itself is what counts here, so the test stops if the city did not land in slot
        // 5.
        ASSERT_EQ(world.w.AddCityAt(5, "Five", 40, 20, r.owner,
                                    r.owner == kSideSoviet ? kNationSoviet : kNationGermany),
                  5);
        // An x of 0 marks the slot as free, though its owner still reads Soviet.
        if (r.freed) gCities.city[5].x = 0;
        // A count of 5 leaves index 5 just outside, while the record itself stays filled in.
        if (r.beyondCount) gCities.count = 5;
        RunAxisAiTurn();
        EXPECT_EQ(RecordedAiPhaseNames().find(after) != std::string::npos, r.runs) << r.what;
    }
}

} // namespace
