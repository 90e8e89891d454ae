#pragma once
// The dates and fixed values the computer's turn drivers choose by: one
// table for every scenario (no value here depends on the scenario played).
// A step "from D" runs while !IsDateBefore(D); "before D" while
// IsDateBefore(D).

struct DriverDate_s {
    int year, month, day;
};

namespace driver_dates {

// The first winter's window: the Axis winter turn from 24 November, the
// Soviet alternate turn from 25 November, each to the month's end.
constexpr int kWinterYear = 1941;
constexpr int kWinterMonth = 11;
constexpr int kAxisWinterAfterDay = 23;
constexpr int kSovietAlternateAfterDay = 24;

// The Axis April 1942 turn.
constexpr int kAprilTurnYear = 1942;
constexpr int kAprilTurnMonth = 4;

// The Axis dated route: always in May to September 1942; by victory points
// above 260 before 1 August 1943; by force when 10 x Axis > 9 x Soviet.
constexpr int kDatedRouteYear = 1942;
constexpr int kDatedRouteFirstMonth = 5;
constexpr int kDatedRouteLastMonth = 9;
constexpr int kDatedRouteVictoryPoints = 260;
constexpr DriverDate_s kDatedRouteVictoryUntil{1943, 8, 1};
constexpr int kDatedRouteAxisTimes = 10, kDatedRouteSovietTimes = 9;
// Before this date the dated sequence runs without the dated route.
constexpr DriverDate_s kDatedSequenceUntil{1941, 11, 25};

// The Soviet alternate turn by force: 10 x Soviet > 11 x Axis.
constexpr int kAlternateSovietTimes = 10, kAlternateAxisTimes = 11;
// Soviet sequence B: from December 1941, except the whole of 1942.
constexpr DriverDate_s kSequenceBFrom{1941, 12, 1};
constexpr int kSequenceAYear = 1942;
// The alternate turn's posture 8 from 1943; night attacks before it.
constexpr int kAlternateLateYear = 1943;

// Within the dated sequence.
constexpr DriverDate_s kFliegerkorpsUntil{1941, 7, 1};
constexpr DriverDate_s kLineManningFrom{1941, 7, 1};
constexpr DriverDate_s kManAxisLineFrom{1941, 7, 10};
constexpr DriverDate_s kExposedAttacksFrom{1941, 10, 15};
constexpr DriverDate_s kOperationsFrom{1942, 5, 1};
constexpr DriverDate_s kLateManningFrom{1941, 7, 8};
constexpr DriverDate_s kLateManningUntil{1942, 12, 1};
constexpr int kLateManningYear = 1942;
// The hex whose ground condition brings the operations forward.
constexpr int kWeatherHexX = 100, kWeatherHexY = 60;
// The location whose Soviet owner calls the Finnish command in.
constexpr int kFinnishLocation = 5;

// MergeAiUnits in the first week of a month after 1941.
constexpr int kMergeAfterYear = 1941;
constexpr int kMergeBeforeDay = 8;

// Usage 2 skips the corps formation in the last turns.
constexpr int kAxisUsage2FormationTurns = 9;
constexpr int kSovietUsage2FormationTurns = 7;

// Postures the drivers set.
constexpr int kPostureDefensive = 0;
constexpr int kPostureApril1942 = 1;
constexpr int kPostureMud = 1;
constexpr int kPostureAttackIsolated = 3;
constexpr int kPostureDated = 4;
constexpr int kPostureLate = 8;

// Air missions: the usual commitment, and the night ground attacks'.
constexpr int kAirMissionPct = 100;
constexpr int kNightMissionPct = 28;

// Force ratios of the Soviet attack choices.
constexpr int kAlternateShortRatio = 6;
constexpr int kAlternateLongRatio = 12;
constexpr int kUsage1BlizzardRatio = 8;
constexpr int kUsage1OddTurnRatio = 4;

// Rolls: EngRandom(100) below 10 shows an extra step; EngRandom1(6) not 1
// then EngRandom1(9) of 1 sends the alternate turn's night attacks.
constexpr int kExtraStepRoll = 100, kExtraStepBelow = 10;
constexpr int kNightRollFirst = 6, kNightRollSecond = 9;

// BuildFrontAndBreakOut: rings searched, the farthest route taken, and the
// distance at which the side's own units count as near.
constexpr int kBreakoutRings = 10;
constexpr int kBreakoutMaxRoute = 9;
constexpr int kBreakoutOwnUnitsNear = 6;

// The sequence B slot-plan loop leaves at pass 3; a cap stops it anyway.
constexpr int kSlotPlanLoopEnd = 3;
constexpr int kSlotPlanLoopCap = 8;

} // namespace driver_dates
