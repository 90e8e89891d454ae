#pragma once
// The loss screen 'D': the war's losses in three views. Ground: elements
// lost by type with the men, guns and armour of both sides and the vehicle
// accounting of the side to move. Air: aircraft lost by type and class and
// by cause. Destroyed units: the log of units that left play, by turn.
// Counts are shown for the recent battle or period, this turn and in total.
// Leaving the screen clears the per-turn counters when the turn sequence has
// marked them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/gui/screen_keys.h"

inline constexpr int kLossViews = 3;
inline constexpr int kLossViewGround = 0, kLossViewAir = 1, kLossViewDestroyed = 2;
inline constexpr int kLossTurnFlags = 256;
inline constexpr int kLossEchelons = 10, kLossUnitKinds = 25; // kinds 1..24

extern uint8_t gUiLossView[kLossViews];
extern uint8_t gUiLossTurnOpen[kLossTurnFlags];

// The "Nat" column's short name of a nation code; empty when it has none.
const char16_t* LossNationShortName(int nation);
// The echelon name of a log entry's category, the kind of a formation type
// code ("" outside their tables).
const char16_t* LossEchelonName(int category);
const char16_t* LossUnitKindName(int obTypeCode);

// Recent (battle or period), this turn, total.
struct LossSums_s {
    int64_t recent = 0, turn = 0, total = 0;
};

// One element type row of the ground list.
struct GroundLossRow_s {
    int side = 0, pass = 0, type = 0;
    LossSums_s n;
};
// The rows of both sides in list order: side 1 by nation pass (1, 2, 3, 4,
// 5, 6, 13) then side 2 (pass 12); within a pass by class order, type code
// and type id. Types are bucketed once per call.
std::vector<GroundLossRow_s> GroundLossRows();

struct GroundSideSums_s {
    LossSums_s men, guns, tanks, spAc;
};
// The summary sums of a side over its listed rows (this-turn sums lowered
// to the totals).
GroundSideSums_s GroundLossSums(int side, const std::vector<GroundLossRow_s>& rows);

struct AirLossRow_s {
    int side = 0, type = 0;
    LossSums_s n;
};
std::vector<AirLossRow_s> AirLossRows(int side);
struct AirSideSummary_s {
    std::array<LossSums_s, 13> byClass{};
    LossSums_s total;
    int64_t airCombat = 0, flak = 0, ground = 0, operational = 0;
};
// The class sums and causes of a side; "Lost On The Ground" takes the part
// of the total that no cause explains.
AirSideSummary_s AirLossSummary(int side, const std::vector<AirLossRow_s>& rows);

// The destroyed-units log as the screen counts it for the side to move:
// a unit of the other side that was disbanded is left out.
struct DestroyedCounts_s {
    std::vector<std::array<int, 3>> perTurn; // [turn][side], turns 0..current
    // [side][echelon][unit kind][0 previous turn, 1 current, 2 total]
    int kinds[3][kLossEchelons][kLossUnitKinds][3] = {};
};
bool DestroyedEntryShown(int entry, int viewerSide);
DestroyedCounts_s CountDestroyedUnits(int viewerSide, int currentTurn);
// The log entries of one turn in listing order (nation 1..12, echelon,
// unit kind, log order).
std::vector<int> DestroyedTurnEntries(int turn, int viewerSide);

void BuildLossScreen(int window);
void PaintLossScreen(int window);
void OnLossExit(int id = 0);
void OnLossViewChoice(int id);
void OnLossTurnToggle(int id);
