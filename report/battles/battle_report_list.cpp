/*
 * Holds the rows of the battle report and decides their order, which of them are listed and the
 * text of some cells. BuildBattleReportList copies the saved battles into rows, finds the nearest
 * location for each and sorts by the active column. The result filter and the fog rule are applied
 * later, when IsBattleRowListed is asked about a row, so a filter change needs no rebuild while a
 * sort change does. After a sort the row index no longer equals the battle's slot, which the row
 * keeps separately.
 */
#include "report/battles/battle_report_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/text/format.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "report/frame/report_sort_keys.h"
#include "report/frame/report_state.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

BattleReportRow_s gBattleReportRows[kBattleReportRows];
uint8_t gBattleSortState[kBattleSortColumns] = {};
// Holds the result code plus 1, so that 0 can mean no filter: Held is code 0 and is stored as 1,
// Scouted is code 5 and is stored as 6.
int32_t gBattleResultFilter = 0;
uint8_t gBattleView = kBattleViewGround;

namespace {

constexpr int kLocationSlots = 2000;
// Added to the attacker's side in some records: 11 stands for side 1 and 12 for side 2.
constexpr int kSurrenderSideOffset = 10;

// Indexed by the battle's result code, so the order of the names must not change.
const char16_t* const kResultNames[kBattleOutcomeCount] = {
    u"Held ",     u"Retreated ",  u"Shattered ", u"Surrender ",  u"Routed ",  u"Scouted",  u"Observed",
    u"AF Bombed", u"City Bombed", u"Gnd Bombed", u"AirT Troops", u"Supplies", u"Partisan", u"Interdict"};

// Keeps a side usable as an index into the four-entry arrays of a battle; anything outside 0 to 3
// becomes 0.
int Side(int side) {
    return side >= 0 && side < 4 ? side : 0;
}

// The length is limited to the field, so a name that fills it without a terminator is still read
// correctly. The view points into the city record and copies nothing.
std::string_view LocationName(int id) {
    const City_s& c = CityAt(id);
    return std::string_view(c.name, strnlen(c.name, sizeof c.name));
}

// The first differing byte decides, and if there is none the shorter name comes first, so Kiev
// sorts before Kievka. The casts to uint8_t make bytes above 127 sort after ASCII even where char
// is signed.
int CompareLocationNames(int a, int b) {
    const std::string_view x = LocationName(a), y = LocationName(b);
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return CompareReportKeys(uint8_t(x[i]), uint8_t(y[i]));
    return CompareReportKeys(x.size(), y.size());
}

bool SidePlaysWithFog(int side) {
    return side >= 0 && side < 4 && gGameState.options.words[side][kOptFogOfWar] != 0;
}

} // namespace

// Compares squared distances over the whole table, so no root is needed: offsets of 3 and 4 give 9
// + 16 = 25. Entry 0 is the starting best, so the result is a valid index even when nothing is
// closer.
int FindNearestLocation(int x, int y) {
    // Saved coordinates may lie 2^32 apart: the squares are unsigned and
    // their sum saturates.
    const auto distance = [&](const City_s& c) {
        const auto square = [](int64_t d) {
            const uint64_t m = uint64_t(d < 0 ? -d : d);
            return m * m;
        };
        const uint64_t dx2 = square(int64_t(c.x) - x), dy2 = square(int64_t(c.y) - y);
        return dx2 > UINT64_MAX - dy2 ? UINT64_MAX : dx2 + dy2;
    };
    int best = 0;
    uint64_t bestDistance = distance(gCities.city[0]);
    for (int id = 1; id < kLocationSlots; ++id) {
        const City_s& c = gCities.city[id];
        const uint64_t d = distance(c);
        // On equal distance the larger population wins: of two places at distance 4 with
        // populations 5 and 9, the second is taken. If the populations are equal too, the lower id
        // stays.
        if (d < bestDistance || (d == bestDistance && c.pop > gCities.city[best].pop)) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

// Takes off the surrender offset, so 12 gives side 2, and passes other values through the range
// check. The result can index the per-side arrays, unlike the raw field.
int BattleAttackerSide(const Battle_s& b) {
    return Side(b.attackerSide > kSurrenderSideOffset ? b.attackerSide - kSurrenderSideOffset
                                                      : b.attackerSide);
}

int BattleDefenderSide(const Battle_s& b) {
    return GetOtherSide(BattleAttackerSide(b));
}

// Finds the group of three that holds the column, then the array by the offset within it. Column
// 15 falls in the group starting at 14, offset 1, so it reads gunsLost for the defender. Columns
// outside 5 to 31 give 0.
int32_t BattleColumnValue(const Battle_s& b, int column) {
    const int a = BattleAttackerSide(b), d = BattleDefenderSide(b);
    // Each group of three columns: its side and its three arrays.
    struct Group_s {
        int first;
        bool attacker;
        const int32_t (Battle_s::*field[3])[4];
    };
    static const Group_s kGroups[] = {
        {5, true, {&Battle_s::menStart, &Battle_s::gunsStart, &Battle_s::afvStart}},
        {8, false, {&Battle_s::menStart, &Battle_s::gunsStart, &Battle_s::afvStart}},
        {11, true, {&Battle_s::menLost, &Battle_s::gunsLost, &Battle_s::afvLost}},
        {14, false, {&Battle_s::menLost, &Battle_s::gunsLost, &Battle_s::afvLost}},
        {17, false, {&Battle_s::menEscaped, &Battle_s::gunsEscaped, &Battle_s::afvEscaped}},
        // The air war keeps the planes of a mission in these three.
        {20, true, {&Battle_s::airMenHit, &Battle_s::airGunsHit, &Battle_s::airAfvHit}},
        {23, false, {&Battle_s::airMenHit, &Battle_s::airGunsHit, &Battle_s::airAfvHit}},
        {26, true, {&Battle_s::fightersLost, &Battle_s::bombersLost, &Battle_s::utilityLost}},
        {29, false, {&Battle_s::fightersLost, &Battle_s::bombersLost, &Battle_s::utilityLost}},
    };
    for (const Group_s& g : kGroups)
        if (column >= g.first && column < g.first + 3)
            return (b.*g.field[column - g.first])[g.attacker ? a : d];
    return 0;
}

// Gives the ascending order only; the caller turns it round for a descending sort. Location
// compares by name rather than id, and position by x before y. Column 2 uses the raw side, so
// records with the surrender offset sort apart from the plain ones.
int CompareBattleRows(int column, const BattleReportRow_s& ra, const BattleReportRow_s& rb) {
    const Battle_s& a = ra.battle;
    const Battle_s& b = rb.battle;
    switch (column) {
    case 0:
        return CompareLocationNames(ra.nearLocation, rb.nearLocation);
    case 1:
        return CompareReportKeys(std::pair{a.x, a.y}, std::pair{b.x, b.y});
    case 2:
        return CompareReportKeys(a.attackerSide, b.attackerSide);
    case 3:
        return CompareReportKeys(a.result, b.result);
    case 4:
        return CompareReportKeys(a.attackType, b.attackType);
    default:
        return CompareReportKeys(BattleColumnValue(a, column), BattleColumnValue(b, column));
    }
}

void BuildBattleReportList() {
    for (int slot = 0; slot < kBattleReportRows; ++slot) {
        BattleReportRow_s& r = gBattleReportRows[slot];
        // The row holds a full copy, so sorting leaves gBattles in its own order and a later
        // change there shows only after a rebuild.
        memcpy(static_cast<void*>(&r.battle), &gBattles[slot], sizeof(Battle_s));
        r.slot = slot;
        r.nearLocation = FindNearestLocation(gBattles[slot].x, gBattles[slot].y);
    }
    const int column = ActiveSortColumn(gBattleSortState, kBattleSortColumns);
    // With no active column the rows stay in slot order, because the loop above refills them from
    // the start each time.
    if (column < 0) return;
    const bool down = gBattleSortState[column] == kSortDescending;
    // The rows are 8 KB each.
    SortLargeRows(gBattleReportRows, kBattleReportRows,
                  [&](const BattleReportRow_s& x, const BattleReportRow_s& y) {
                      // Descending tests c > 0 instead of negating c < 0, so equal rows compare
                      // false both ways, as a strict ordering requires.
                      const int c = CompareBattleRows(column, x, y);
                      return down ? c > 0 : c < 0;
                  });
}

bool IsBattleRowListed(int row) {
    if (row < 0 || row >= kBattleReportRows) return false;
    const Battle_s& b = gBattleReportRows[row].battle;
    // Records without a positive x are left out of the report.
    if (b.x <= 0) return false;
    if (gBattleResultFilter != 0 && gBattleResultFilter != b.result + 1) return false;
    const int side = gGameState.playerSide;
    // An air mission is hidden only when the player is not its attacker and the player's side has
    // fog of war on. Ground battles are listed whatever the fog setting.
    return b.airMissionFlag == 0 || side == b.attackerSide || !SidePlaysWithFog(side);
}

int CountListedBattleRows() {
    int n = 0;
    for (int row = 0; row < kBattleReportRows; ++row)
        n += IsBattleRowListed(row);
    return n;
}

std::u16string BattleResultName(int result) {
    return result >= 0 && result < kBattleOutcomeCount ? std::u16string(kResultNames[result])
                                                       : std::u16string(u"-");
}

// Works on the raw field, so a value above the surrender offset, such as 11, shows a dash instead
// of a side. Other unknown values give an empty text.
std::u16string BattleAttackerText(int attackerSide) {
    if (attackerSide == kSideAxis) return u"Ax";
    if (attackerSide == kSideSoviet) return u"Sov";
    if (attackerSide > kSurrenderSideOffset) return u"-";
    return u"";
}

std::u16string BattleTypeText(int type) {
    return type == 1 ? u"Hasty" : type == 2 ? u"Delib" : u"-";
}

// The star marks the view that contains the active sort column, so the player can see that the
// order comes from a column of the other view.
std::u16string BattleViewButtonLabel(int view) {
    const int c = ActiveSortColumn(gBattleSortState, kBattleSortColumns);
    if (view == kBattleViewAir)
        return c >= kBattleFirstAirColumn && c <= kBattleLastAirColumn ? u"Air*" : u"Air";
    return c >= kBattleFirstGroundColumn && c <= kBattleLastGroundColumn ? u"Ground*" : u"Ground";
}

// The order is made only in the list build, so the new state would have no effect on the rows
// without this rebuild.
void CycleBattleSortState(int column) {
    CycleSortState(gBattleSortState, kBattleSortColumns, column, nullptr);
    BuildBattleReportList();
}

// With a filter on, any row clears it, even one out of range; the row matters only when a filter
// is being set.
void ToggleBattleResultFilterOfRow(int row) {
    if (gBattleResultFilter != 0)
        gBattleResultFilter = 0;
    else if (row >= 0 && row < kBattleReportRows)
        gBattleResultFilter = gBattleReportRows[row].battle.result + 1;
}

void SetBattleViewTo(int view) {
    if (view == kBattleViewGround || view == kBattleViewAir) gBattleView = uint8_t(view);
}

void ResetBattleReportFilters() {
    gBattleResultFilter = 0;
    gBattleView = kBattleViewGround;
    memset(gBattleSortState, 0, sizeof gBattleSortState);
    // The refresh is asked for only while the window has a priority above 0. Clearing the sort
    // states does not itself reorder the rows; that takes another list build.
    if (EngWindowPriorityByKey(kScreenBattlesTab) > 0) EngRefreshWindow(kScreenBattlesTab, true);
}
