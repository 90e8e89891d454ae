#pragma once
// The display filters of the Units tab: a panel of cycling buttons, the grid
// of formation types, and the filters other screens set (an HQ and its
// command tree, an element type, a formation type, a superior's name). The
// same test picks the units the tab's mass commands change.
#include <cstdint>
#include <vector>

inline constexpr int kTypeFilterFlags = 26; // formation type codes 0..25
inline constexpr int kTypeFlagNone = 25;    // doubles as "no type chosen"
inline constexpr int kHqNameFilterMax = 78;

struct UnitFilters_s {
    uint8_t nation = 0;      // 0 all, else the nation code shown
    uint8_t onMap = 0;       // 0 all, 1 on the map, 2 off it
    uint8_t eliteGuards = 0; // 0 all, else the guards value shown
    uint8_t routed = 0;
    uint8_t isolated = 0;
    uint8_t depleted = 0;
    uint8_t ready = 0;
    uint8_t loaded = 0;
    uint8_t withdraw = 0;
    uint8_t hqRange = 0;
    uint8_t size = 0; // 0 all, else echelon + 1
    uint8_t frozen = 0;
    uint8_t isStatic = 0;
    uint8_t delayed = 0; // editor mode: 0 not delayed .. 3 all
    uint8_t types[kTypeFilterFlags] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    int32_t obType = 0;                     // 0 none, else only units of this formation type
    int32_t hqUnit = 0;                     // 0 none, else only the command tree of this HQ
    int32_t element = 0;                    // 0 none, an element type id, or 4097 for Hiwis
    char hqName[kHqNameFilterMax + 1] = {}; // superior name + suffix, or empty
};
extern UnitFilters_s gUnitFilters;

// The view of the Units tab (0 Main, 1 Current, 2 Phase1, 3 Phase2) and the
// absolute flag of the Current view; reset with the filters.
inline constexpr int kViewMain = 0, kViewCurrent = 1, kViewPhase1 = 2, kViewPhase2 = 3;
extern uint8_t gUnitReportView;
extern uint8_t gUnitReportAbsolute;

// The row at this index of gUnitReportRows is to be shown (an index outside
// the table: false). Reads the editor mode and the side to move.
bool UnitRowPassesFilters(int row);
// The unit ids of the rows that pass, in row order from the first row to the
// high-water count, rows scrolled out of view included: the units the mass
// commands change.
std::vector<int> ListedUnitIds();

// Every filter to its default, the view and absolute flag to 0, the tree
// marks of all rows and the sort state cleared, the units list marked for
// rebuilding; redraws 'Z' when it is shown.
void ResetUnitReportFilters();
void ClearUnitSortState();
// Sets the HQ-name filter to name followed directly by suffix (bounded).
void SetHqNameFilter(const char* name, const char* suffix);

// The panel's cycling buttons (each steps its filter and redraws 'Z').
enum class UnitFilter_e : uint8_t {
    Nation,
    OnMap,
    Routed,
    Isolated,
    Depleted,
    Ready,
    Loaded,
    Withdraw,
    HqRange,
    Size,
    Frozen,
    Static,
    Delayed
};
void StepUnitFilter(UnitFilter_e which);
// The type grid: k = id - 200000, 0 "All", 25 "None", else one type.
void OnUnitTypeFilter(int id);
void OnUnitClearHqFilter(int id);
void OnUnitClearElementFilter(int id);

// The unit supply screen's toggle of the formation-type filter.
void ToggleUnitReportObFilter(int unit);
