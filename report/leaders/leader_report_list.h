#pragma once
// The rows of the Leaders tab: one per leader slot, with his side, what he
// commands and what removing him costs; the filters by nation, rank, kind of
// HQ, command restriction, highest command and fate, and the sort state of
// the 19 header ids.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

struct LeaderReportRow_s {
    Leader_s leader;
    int32_t slot;
    uint8_t side; // 1 nations 1..11, 2 nation 12, 0 any other
    int32_t changeCost;
    uint8_t kind; // 8 no HQ commanded, 7 an air command HQ, else the HQ level
};

inline constexpr int kLeaderReportRows = kMaxLeaders;
inline constexpr int kLeaderSortColumns = 19; // header id - 10000
inline constexpr int kLeaderKindFlags = 10;   // 0 "ALL", 1..8 a kind, 9 "None"
inline constexpr int kLeaderKindAll = 0, kLeaderKindAirBase = 5, kLeaderKindAirCommand = 7,
                     kLeaderKindNotAssigned = 8, kLeaderKindNone = 9;
inline constexpr int kLeaderRestrictionFlags = 6, kLeaderMaxCommandFlags = 3;
inline constexpr uint8_t kLeaderFateAll = 0, kLeaderFateActive = 1, kLeaderFateGone = 2;

struct LeaderReportFilters_s {
    uint8_t nation = 0; // 1..6, Axis player only
    uint8_t rank = 0;
    uint8_t fate = kLeaderFateAll;
    uint8_t kindFlags[kLeaderKindFlags] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    uint8_t restrictionFlags[kLeaderRestrictionFlags] = {1, 1, 1, 1, 1, 1};
    uint8_t maxCommandFlags[kLeaderMaxCommandFlags] = {1, 1, 1};
};

extern LeaderReportRow_s gLeaderReportRows[kLeaderReportRows];
extern uint8_t gLeaderSortState[kLeaderSortColumns];
extern LeaderReportFilters_s gLeaderFilters;

// Refills every row (cleared first) in slot order, then sorts by the set
// sort state.
void BuildLeaderReportList();
bool IsLeaderRowListed(int row);
// -1, 0 or 1 by the key of a header id (10000 .. 10018).
int CompareLeaderRows(int id, const LeaderReportRow_s& a, const LeaderReportRow_s& b);

// The commands on the filters (the screen refreshes after each).
void CycleLeaderSortState(int column);
void CycleLeaderNation();
void ToggleLeaderRankOfRow(int row);
void ToggleLeaderKind(int kind);
void ToggleLeaderRestriction(int code);
void ToggleLeaderMaxCommand(int code);
void CycleLeaderFate();
// Every filter and sort state to its default; the screen refreshed when shown.
void ResetLeaderReportFilters();

// The kind, restriction and highest-command buttons of the player's side:
// id (20000 + kind, 100 + restriction code, 200 + command code), x, height
// above the bottom of the report, label. The Soviet player has no SS codes
// and reads "Front" for the army group.
struct LeaderFilterButton_s {
    int id, x, dy;
    const char16_t* label;
};
std::vector<LeaderFilterButton_s> LeaderFilterButtons(int playerSide);
// The flag a button shows (false for an id of none of them).
bool IsLeaderFilterButtonSet(int id);

// The cells' texts: this tab's nation codes ("RO" for Rumania), the kind
// names, the restriction and highest-command codes (by the player's side),
// the fate.
std::u16string LeaderNationText(int nation);
const char16_t* LeaderKindName(int kind);
const char16_t* LeaderRestrictionCode(int special);
const char16_t* LeaderMaxCommandCode(int maxCmd, int playerSide);
const char16_t* LeaderFateText(uint8_t delay);
// "-", or the unit's name with its formation type's abbreviated to 17
// characters, followed by its arrival delay when it has one.
std::u16string LeaderUnitText(int unit);
