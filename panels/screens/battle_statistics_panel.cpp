/*
 * Builds the battle statistics panel for the battle in gCurrentBattle and handles the clicks on
 * it. DrawBattleStatistics sets the row step, draws the tabs and then one page: the side blocks
 * with the loss table, or one of two debug pages with a row per element type. The debug pages take
 * their row order from the Build functions, whose sort keys read the same counters as the cells.
 * The click handlers change only the panel's state variables and then call RefreshCombatScreen, so
 * a click shows its effect through a full rebuild. Battle records and statistics are only read.
 */
#include "panels/screens/battle_statistics_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "panels/panel_common.h"
#include "panels/screens/combat_screen.h"
#include "shell/map/map_click.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

// Indexed by column number, the same number that is added to kStatsIdSortColumn for the title's
// element id. CycleState clears the whole array before it sets a column, so clicks leave at most
// one entry non-zero.
uint8_t gUiElementSortState[kElementSortColumns] = {};
uint8_t gUiWeaponSortState[kWeaponSortColumns] = {};
// Non-zero hides the group. Only the two debug pages consult these; the loss table of the first
// page counts filtered classes too.
uint8_t gUiStatsClassFilter[3] = {};
uint8_t gUiStatsShowDamaged = 0, gUiStatsWeaponLines = 0, gUiStatsShowAll = 0;

namespace {

constexpr int kStatisticsRowFont = 2, kStatisticsHeaderFont = 5, kStatisticsCaptionFont = 6;
// First index of ElemStat_s::events and WeaponStat_s::effects. Elements destroyed after damage
// have their own counter, so each user decides whether to add it to the plain destroyed count or
// show it separately.
constexpr int kEventDestroyed = 0, kEventDestroyedDamaged = 1, kEventDamaged = 2, kEventDisrupted = 3;
// Index of the ammunition kind in effects, hits, shots and rangeSums. The page shows HE to the
// left of AP, the reverse of this storage order, so column numbers and kind numbers must not be
// mixed up.
constexpr int kKindAp = 0, kKindHe = 1;
constexpr int kPages = 3;
// Must agree with the upper edge of 370 given to EngSetListArea at the end of both debug pages.
constexpr int kBodyTop = 370; // the scrolling body of the debug pages

// Line height shared by the page functions. DrawBattleStatistics sets it from the row font before
// it draws a page; the 16 only holds until then.
int gStatisticsRowStep = 16;

// The counters are stored as int16_t but count as unsigned, so values above 32767 must not turn
// negative: a stored -25536 reads as 40000. The code that prints or sums counters directly makes
// the same uint16_t cast.
double U16(int16_t v) {
    return double(uint16_t(v));
}

int ClassOf(int elemId) {
    return GetElementClass(elemId);
}

// Hidden by the class filters: filter 1 every class but 2 and 9, filter 2
// class 2, filter 3 class 9.
bool FilteredOut(int elemId) {
    const int c = ClassOf(elemId);
    if (c == 2) return gUiStatsClassFilter[1] != 0;
    if (c == 9) return gUiStatsClassFilter[2] != 0;
    return gUiStatsClassFilter[0] != 0;
}

// Lists the entries of both sides in the panel's class order by scanning a side's entries once per
// class, which keeps entry order within a class. It serves elems and weapons alike, as both are
// [2][kBattleStatEntries] arrays with an elemId. No entry is dropped here, not even an unused one;
// the pages do the hiding.
template <class Entry>
std::vector<StatsRow_s> ClassOrderedRows(const Entry (&entries)[2][kBattleStatEntries]) {
    std::vector<StatsRow_s> rows;
    rows.reserve(2 * kBattleStatEntries);
    for (int side = 0; side < 2; ++side) {
        bool taken[kBattleStatEntries] = {};
        for (int cls : kPanelElementClassOrder)
            for (int i = 0; i < kBattleStatEntries; ++i)
                if (!taken[i] && ClassOf(entries[side][i].elemId) == cls) {
                    // Without the mark the catch-all loop below would list the entry a second
                    // time.
                    taken[i] = true;
                    rows.push_back({side, i});
                }
        // A class outside the order still gets its row, after the others.
        for (int i = 0; i < kBattleStatEntries; ++i)
            if (!taken[i]) rows.push_back({side, i});
    }
    return rows;
}

// Returns the lowest column with a sort state, or -1 when none is set or no states are given,
// which the Build functions take as "leave the class order".
int FirstSorted(const uint8_t* states, int columns) {
    if (states == nullptr) return -1;
    for (int c = 0; c < columns; ++c)
        if (states[c] != 0) return c;
    return -1;
}

// Steps a column through 0, 1, 2 and back to 0. Clicking another column starts that one at 1 and
// drops the old sort: with column 3 at 2, a click on column 5 leaves only column 5 set, at 1. A
// column outside the array is ignored.
void CycleState(uint8_t* states, int columns, int column) {
    if (column < 0 || column >= columns) return;
    // Read before the fill below, which wipes this column as well.
    const uint8_t was = states[column];
    if (was == 2) {
        states[column] = 0;
        return;
    }
    std::fill(states, states + columns, uint8_t(0));
    states[column] = uint8_t(was + 1);
}

// Battle ids run from 1 to kMaxBattles - 1. Any other id gives null, on which DrawBattleStatistics
// draws nothing, so the page functions can rely on a valid gCurrentBattle.
const BattleElemStats_s* CurrentStats() {
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return nullptr;
    return &gBattleStats[gCurrentBattle];
}

void StatisticsLink(int id, EngElementClickFn fn, int x, int y, const char16_t* text, bool sorted = false) {
    EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(sorted ? kPanelSortedColour : kPanelLinkColour);
}

// Draws the box as the clickable part and the label as plain text beside it. A label offset below
// 30 marks the tight layout of the class filters, which stand only 60 apart, and switches the
// label to the caption font.
void Toggle(int id, EngElementClickFn fn, int x, int y, bool on, const char16_t* label,
            int labelOffset = 30) {
    EngSelectFont(kStatisticsRowFont, true);
    StatisticsLink(id, fn, x, y, on ? u"[X]" : u"[ ]");
    if (label == nullptr) return;
    if (labelOffset < 30) EngSelectFont(kStatisticsCaptionFont, true);
    EngAddFixedText(x + labelOffset, y + 2, u"%s", label);
}

// --- Tabs ------------------------------------------------------------------------

void Tabs() {
    static constexpr const char16_t* kTitles[kPages] = {u"General Info", u"Ground Losses", u"Ground Score"};
    // Outside debug mode only the first title appears, and DrawBattleStatistics forces page 0 to
    // match.
    const int pages = gDebugMode ? kPages : 1;
    EngSelectFont(kStatisticsRowFont, true);
    for (int p = 0; p < pages; ++p) {
        const int x = 20 + 110 * p;
        const int w = EngTextWidth(kTitles[p], -1);
        // Centres the title in its 110 wide slot: a title 80 wide on page 1 starts at 130 + 15 =
        // 145.
        const int tx = x + (110 - w) / 2;
        if (p == gUiBattleStatsPage)
            EngAddFixedText(tx, 295, u"%s", kTitles[p]);
        else
            StatisticsLink(kStatsIdTab + p, SelectBattleStatsPage, tx, 295, kTitles[p]);
    }
    // The rule under the tabs, to the panel's right end.
    EngSelectFont(kStatisticsCaptionFont, true);
    const int from = 20 + 110 * pages;
    // One underscore per 6 units of the width left over. With one tab the rule starts at 130 and
    // has 870 / 6 = 145 characters; with three it starts at 350 and has 108. The max keeps a
    // negative width from becoming a huge size_t.
    std::u16string rule(size_t(std::max(0, (1000 - from) / 6)), u'_');
    EngAddFixedText(from, 300, u"%s", rule);
}

// --- General Info -------------------------------------------------------------

void SideBlock(const BattleElemStats_s& s, const Battle_s& b, int side) {
    const int k = side - 1;
    const int labelX = side == 1 ? 20 : 770, valueRight = side == 1 ? 240 : 990;
    EngSelectFont(kStatisticsRowFont, true);
    const int indent = labelX + std::max(0, EngTextWidth(u"Ground Elements", -1) - 20);
    // Places a line by number, so the numbers skipped below (4, 6, 12, 16) are blank lines. The
    // value is right-aligned by subtracting its width from valueRight, which needs the row font
    // still selected. An empty value leaves a heading without a number.
    auto row = [&](int line, int x, const char16_t* label, const std::u16string& value) {
        const int y = 320 + line * gStatisticsRowStep;
        EngAddFixedText(x, y, u"%s", label);
        if (!value.empty()) EngAddFixedText(valueRight - EngTextWidth(value.c_str(), -1), y, u"%s", value);
    };
    auto num = [](int64_t v) { return EngFormat(u"%d", v); };
    row(1, labelX, u"Units in Battle", num(s.unitsInBattle[k]));
    row(2, labelX, u"On Map Units", num(s.unitsOnMap[k]));
    // Derived, not stored: 12 units in battle with 9 on the map give 3 support units. The widening
    // to int64_t comes before the subtraction.
    row(3, labelX, u"Support Units", num(int64_t(s.unitsInBattle[k]) - s.unitsOnMap[k]));
    row(5, labelX, u"Ground HQ", num(s.groundHqs[k]));
    row(7, labelX, u"Ground Elements", u"");
    row(8, indent, u"Ready", num(s.readyElems[k]));
    row(9, indent, u"Damaged", num(s.damagedElems[k]));
    row(10, indent, u"Disrupted", num(s.disruptedElems[k]));
    // The total is ready plus damaged. Disrupted is shown above it but not added.
    row(11, indent, u"TOTAL", num(int64_t(s.readyElems[k]) + s.damagedElems[k]));
    const GameState_s& gs = gGameState;
    // Averages appear for the side to move, and for the other side only when the fog of war option
    // stored under that side is 0. The counts above are shown regardless.
    const bool open = gs.playerSide == side || gs.options.words[side][kOptFogOfWar] == 0;
    if (open) {
        row(13, labelX, u"Average Morale", num(s.avgMorale[k].value));
        row(14, labelX, u"Average Experience", num(s.avgExperience[k]));
        row(15, labelX, u"Average Fatigue", num(s.avgFatigue[k].value));
    }
    // Air missions flown: escort, sweep, combat air patrol, main strike.
    const int32_t* missions = &b.supportMissionValues[4 * k];
    row(17, labelX, u"Air Missions", u"");
    row(18, indent, b.result == 6 ? u"Recon" : u"Bomb", num(missions[3]));
    row(19, indent, u"Escort", num(missions[0]));
    row(20, indent, u"Sweep", num(missions[1]));
    row(21, indent, u"CAP", num(missions[2]));
}

void LossTable(const BattleElemStats_s& s) {
    EngSelectFont(kStatisticsHeaderFont, true);
    EngAddFixedText(410, 320 + gStatisticsRowStep, u"GROUND ELEMENTS");
    EngAddFixedText(600, 320 + gStatisticsRowStep, u"MEN");
    EngSelectFont(kStatisticsCaptionFont, true);
    EngAddFixedText(410, 320 + 2 * gStatisticsRowStep, u"AXIS");
    EngAddFixedText(490, 320 + 2 * gStatisticsRowStep, u"SOVIET");
    EngAddFixedText(600, 320 + 2 * gStatisticsRowStep, u"AXIS");
    EngAddFixedText(680, 320 + 2 * gStatisticsRowStep, u"SOVIET");
    static constexpr struct {
        const char16_t* title;
        int event;
    } kSections[] = {
        {u"DESTROYED", kEventDestroyed}, {u"DAMAGED", kEventDamaged}, {u"DISRUPTED", kEventDisrupted}};
    static constexpr struct {
        const char16_t* label;
        int column;
    } kRows[] = {{u"Ground", 1}, {u"Air", 2}, {u"Retreat", 3}, {u"TOTAL", 0}};
    int line = 3;
    for (const auto& section : kSections) {
        EngSelectFont(kStatisticsHeaderFont, true);
        EngAddFixedText(300, 320 + line * gStatisticsRowStep, u"%s", section.title);
        ++line;
        for (const auto& r : kRows) {
            const int y = 320 + line * gStatisticsRowStep;
            EngSelectFont(kStatisticsRowFont, true);
            EngAddFixedText(360 - EngTextWidth(r.label, -1), y, u"%s", r.label);
            for (int side = 0; side < 2; ++side) {
                const LossCell_s cell = BattleLossCell(s, side, section.event, r.column);
                std::u16string elems = EngFormat(u"%d", cell.elements);
                // Only the DESTROYED section has a second count. It stands in brackets beside the
                // first and is not added to it, and unlike in DestroyedCell it is printed even
                // when 0.
                if (section.event == kEventDestroyed && gUiStatsShowDamaged != 0) {
                    const LossCell_s after = BattleLossCell(s, side, kEventDestroyedDamaged, r.column);
                    elems = EngFormat(u"%d (%d)", cell.elements, after.elements);
                }
                EngAddFixedText(410 + 80 * side, y, u"%s", elems);
                EngAddFixedText(600 + 80 * side, y, u"%d", cell.men);
            }
            ++line;
        }
    }
    Toggle(kStatsIdShowDamaged, ToggleShowDamaged, 490, 720, gUiStatsShowDamaged != 0,
           u"DESTROYED 'DAMAGED'");
}

// --- The debug pages --------------------------------------------------------------

void FilterToggles() {
    // Filter 1 hides every class but guns (2) and tanks (9), 2 the guns, 3 the tanks.
    static constexpr const char16_t* kLabels[3] = {u"OTH", u"GUN", u"AFV"};
    // An [X] here means the group is hidden, while on the other toggles it means something extra
    // is shown.
    for (int f = 0; f < 3; ++f)
        Toggle(kStatsIdFilter + f, ToggleBattleStatsFilter, 20 + 60 * f, 720, gUiStatsClassFilter[f] != 0,
               kLabels[f], 22);
}

void StatisticsTitle(int x, int y, const char16_t* text) {
    EngSelectFont(kStatisticsCaptionFont, true);
    EngAddFixedText(x, y, u"%s", text);
}

// The element page and the weapon page use the same ids for their titles; fn decides which state
// array a click changes, so states and fn must belong together. column must lie within states.
void SortTitle(int column, int x, const char16_t* text, const uint8_t* states, EngElementClickFn fn) {
    EngSelectFont(kStatisticsCaptionFont, true);
    StatisticsLink(kStatsIdSortColumn + column, fn, x, 340, text, states[column] != 0);
}

// Adds the bracketed count only when the option is on and the count is above 0, which keeps the
// many zero cells short: "5 (2)", but "5" rather than "5 (0)".
std::u16string DestroyedCell(int destroyed, int afterDamage) {
    if (gUiStatsShowDamaged != 0 && afterDamage > 0) return EngFormat(u"%d (%d)", destroyed, afterDamage);
    return EngFormat(u"%d", destroyed);
}

void Cell(int x, int y, const std::u16string& text) {
    EngAddText(x, y, u"%s", text);
}

void GroundLossesPage(const BattleElemStats_s& s) {
    EngSelectFont(kStatisticsHeaderFont, true);
    EngAddFixedText(20, 320, u"GROUND ELEMENT");
    // Column 12 is the one ElementSortKey answers with its last line, the ready and damaged
    // elements at the start, which is the number printed in this first cell.
    SortTitle(12, 20, u"TOT", gUiElementSortState, CycleElementSortColumn);
    StatisticsTitle(60, 340, u"NAME");
    StatisticsTitle(260, 320, u"NAT");
    StatisticsTitle(385, 320, u"DESTROYED");
    StatisticsTitle(630, 320, u"DAMAGED");
    StatisticsTitle(850, 320, u"DISRUPTED");
    // The numbers are ElementSortKey's columns. Column 10, disruption in retreat, has a key but no
    // title, matching the cell left out of the rows below.
    static constexpr struct {
        int column, x;
        const char16_t* title;
    } kColumns[] = {{0, 330, u"GND"}, {1, 385, u"AIR"}, {2, 440, u"RTR"}, {3, 495, u"TOT"},
                    {4, 575, u"GND"}, {5, 630, u"AIR"}, {6, 685, u"RTR"}, {7, 740, u"TOT"},
                    {8, 825, u"GND"}, {9, 880, u"AIR"}, {11, 935, u"TOT"}};
    for (const auto& c : kColumns)
        SortTitle(c.column, c.x, c.title, gUiElementSortState, CycleElementSortColumn);
    FilterToggles();
    Toggle(kStatsIdShowDamaged, ToggleShowDamaged, 490, 720, gUiStatsShowDamaged != 0,
           u"DESTROYED 'DAMAGED'");
    Toggle(kStatsIdShowAll, ToggleShowAll, 700, 720, gUiStatsShowAll != 0, u"SHOW ALL");

    // A sort mixes the two sides in one list, so the loop below runs through it once per side and
    // picks out that side's rows, which keep their sorted order.
    const std::vector<StatsRow_s> rows = BuildBattleElementRows(s, gUiElementSortState);
    int y = kBodyTop;
    for (int side = 0; side < 2; ++side) {
        y += gStatisticsRowStep;
        EngSelectFont(kStatisticsHeaderFont, true);
        EngAddText(60, y, side == 0 ? u"AXIS LOSSES" : u"SOVIET LOSSES");
        y += gStatisticsRowStep;
        EngSelectFont(kStatisticsRowFont, true);
        for (const StatsRow_s& r : rows) {
            if (r.side != side) continue;
            const ElemStat_s& e = s.elems[r.side][r.entry];
            // Adds up seven phase columns although the cells show only 1 to 3, so an entry with
            // counts solely in another column still gets its row, with zeros in the cells.
            int64_t any = 0;
            for (int ev : {kEventDestroyed, kEventDestroyedDamaged, kEventDamaged, kEventDisrupted})
                for (int c = 0; c < 7; ++c)
                    any += uint16_t(e.events[ev][c]);
            // Skipped rows leave before y moves on, so hiding rows leaves no gaps.
            if (any == 0 && gUiStatsShowAll == 0) continue;
            if (FilteredOut(e.elemId)) continue;
            Cell(20, y, EngFormat(u"%d", int64_t(e.readyStart) + e.damagedStart));
            Cell(60, y, PanelElementName(e.elemId));
            Cell(260, y, StatsNationText(GroundElemAt(e.elemId).nat, side + 1));
            // The fourth x is that of the sum. The -1 marks the phase without a cell.
            const int xs[3][4] = {{330, 385, 440, 495}, {575, 630, 685, 740}, {825, 880, -1, 935}};
            const int events[3] = {kEventDestroyed, kEventDamaged, kEventDisrupted};
            for (int g = 0; g < 3; ++g) {
                int sum = 0, sumAfter = 0;
                for (int c = 1; c <= 3; ++c) {
                    const int v = uint16_t(e.events[events[g]][c]);
                    const int after = uint16_t(e.events[kEventDestroyedDamaged][c]);
                    sum += v;
                    sumAfter += after;
                    // Comes after the additions on purpose: disruption in retreat has no cell of
                    // its own but still counts in the total at 935.
                    if (xs[g][c - 1] < 0) continue;
                    Cell(xs[g][c - 1], y, g == 0 ? DestroyedCell(v, after) : EngFormat(u"%d", v));
                }
                Cell(xs[g][3], y, g == 0 ? DestroyedCell(sum, sumAfter) : EngFormat(u"%d", sum));
            }
            y += gStatisticsRowStep;
        }
    }
    EngSetListArea(kEngBarVertical, 10, 370, 1020, 698, 0);
}

struct HitCounts_s {
    int total = 0, destroyed = 0, afterDamage = 0, damaged = 0, disrupted = 0;
};

// Collects the effects of one ammunition kind. Here destroyed includes the elements destroyed
// after damage, and afterDamage repeats that share for the brackets: 5 and 2 give a destroyed
// count of 7, shown as "7 (2)". The element loss cells print the same pair as "5 (2)".
HitCounts_s Hits(const WeaponStat_s& w, int kind) {
    HitCounts_s h;
    h.destroyed =
        uint16_t(w.effects[kEventDestroyed][kind]) + uint16_t(w.effects[kEventDestroyedDamaged][kind]);
    h.afterDamage = uint16_t(w.effects[kEventDestroyedDamaged][kind]);
    h.damaged = uint16_t(w.effects[kEventDamaged][kind]);
    h.disrupted = uint16_t(w.effects[kEventDisrupted][kind]);
    h.total = h.destroyed + h.damaged + h.disrupted;
    return h;
}

// Lays out the rows like GroundLossesPage, but from the weapon entries, with HE columns 0 to 4 on
// the left and AP columns 5 to 9 on the right, as WeaponSortKey numbers them.
void GroundScorePage(const BattleElemStats_s& s) {
    EngSelectFont(kStatisticsHeaderFont, true);
    EngAddFixedText(20, 320, u"GROUND ELEMENT");
    SortTitle(10, 20, u"RDY", gUiWeaponSortState, CycleWeaponSortColumn);
    StatisticsTitle(60, 340, u"NAME");
    StatisticsTitle(260, 320, u"NAT");
    SortTitle(14, 320, u"HPF", gUiWeaponSortState, CycleWeaponSortColumn);
    SortTitle(13, 390, u"HPE", gUiWeaponSortState, CycleWeaponSortColumn);
    StatisticsTitle(535, 320, u"HE HITS");
    StatisticsTitle(825, 320, u"AP HITS");
    static constexpr struct {
        int column, x;
        const char16_t* title;
    } kColumns[] = {{0, 460, u"TOT"}, {1, 510, u"DES"}, {2, 560, u"DAM"}, {3, 610, u"DIS"}, {4, 660, u"RNG"},
                    {5, 750, u"TOT"}, {6, 800, u"DES"}, {7, 850, u"DAM"}, {8, 900, u"DIS"}, {9, 950, u"RNG"}};
    for (const auto& c : kColumns)
        SortTitle(c.column, c.x, c.title, gUiWeaponSortState, CycleWeaponSortColumn);
    FilterToggles();
    Toggle(kStatsIdWeaponLines, ToggleWeaponLines, 330, 720, gUiStatsWeaponLines != 0, u"WEAPON STATS");
    Toggle(kStatsIdShowDamaged, ToggleShowDamaged, 490, 720, gUiStatsShowDamaged != 0,
           u"DESTROYED 'DAMAGED'");
    Toggle(kStatsIdShowAll, ToggleShowAll, 700, 720, gUiStatsShowAll != 0, u"SHOW ALL");

    const std::vector<StatsRow_s> rows = BuildBattleWeaponRows(s, gUiWeaponSortState);
    int y = kBodyTop;
    for (int side = 0; side < 2; ++side) {
        y += gStatisticsRowStep;
        EngSelectFont(kStatisticsHeaderFont, true);
        EngAddText(60, y, side == 0 ? u"AXIS" : u"SOVIET");
        y += gStatisticsRowStep;
        for (const StatsRow_s& r : rows) {
            if (r.side != side) continue;
            const WeaponStat_s& w = s.weapons[r.side][r.entry];
            const GroundElem_s& el = GroundElemAt(w.elemId);
            // Left out even with SHOW ALL on, since this test comes before the one for the flag.
            if (el.type == kElemCodeSupport || el.type == kElemCodeVehicle) continue;
            const HitCounts_s he = Hits(w, kKindHe), ap = Hits(w, kKindAp);
            if (he.total + ap.total == 0 && gUiStatsShowAll == 0) continue;
            if (FilteredOut(w.elemId)) continue;
            // Selected again for each row, because the weapon lines of the previous row may have
            // left the caption font active.
            EngSelectFont(kStatisticsRowFont, true);
            Cell(20, y, EngFormat(u"%d", w.readyStart));
            Cell(60, y, PanelElementName(w.elemId));
            Cell(260, y, StatsNationText(el.nat, side + 1));
            // Taken from the sort keys so that the order and the printed figures agree. Both
            // return -1 when no element was ready at the start, hence the dash.
            const double hpf = WeaponSortKey(w, 14), hpe = WeaponSortKey(w, 13);
            Cell(320, y, w.readyStart > 0 ? EngFormat(u"%.2f", hpf) : u"-");
            Cell(390, y, w.readyStart > 0 ? EngFormat(u"%.2f", hpe) : u"-");
            const struct {
                const HitCounts_s& h;
                int kind, x;
            } groups[2] = {{he, kKindHe, 460}, {ap, kKindAp, 750}};
            for (const auto& g : groups) {
                Cell(g.x, y, EngFormat(u"%d", g.h.total));
                Cell(g.x + 50, y, DestroyedCell(g.h.destroyed, g.h.afterDamage));
                Cell(g.x + 100, y, EngFormat(u"%d", g.h.damaged));
                Cell(g.x + 150, y, EngFormat(u"%d", g.h.disrupted));
                // Average per hit from a running sum, truncated: a sum of 25 over 4 hits gives 250
                // / 4 = 62. The sum is widened before the multiplication by 10 so it cannot
                // overflow 32 bits, and the test for hits avoids a division by zero.
                const int range = g.h.total > 0 ? int(int64_t(w.rangeSums[g.kind]) * 10 / g.h.total) : 0;
                Cell(g.x + 200, y, g.h.total > 0 ? EngFormat(u"%d", range) : u"-");
            }
            y += gStatisticsRowStep;
            if (gUiStatsWeaponLines == 0) continue;
            EngSelectFont(kStatisticsCaptionFont, true);
            for (int slot = 0; slot < kEquipWeaponSlots; ++slot) {
                // An equipment slot without a device is skipped even with SHOW ALL on.
                const int device = el.wpn[slot];
                if (device <= 0) continue;
                const int heHits = uint16_t(w.hits[kKindHe][slot]), apHits = uint16_t(w.hits[kKindAp][slot]);
                if (heHits + apHits == 0 && gUiStatsShowAll == 0) continue;
                const Device_s& d = DeviceAt(device);
                // The name is a fixed-size field, so strnlen bounds the read should no terminator
                // fit.
                Cell(70, y, EngWiden(std::string_view(d.name, strnlen(d.name, sizeof d.name))));
                Cell(460, y, heHits > 0 ? EngFormat(u"%d", heHits) : u"-");
                Cell(760, y, apHits > 0 ? EngFormat(u"%d", apHits) : u"-");
                y += gStatisticsRowStep;
            }
        }
    }
    EngSetListArea(kEngBarVertical, 10, 370, 1020, 698, 0);
}

} // namespace

// The weapon sort states and the three display flags are not touched, so they outlast the reset.
void ResetBattleStatsPanel() {
    std::fill(std::begin(gUiElementSortState), std::end(gUiElementSortState), uint8_t(0));
    std::fill(std::begin(gUiStatsClassFilter), std::end(gUiStatsClassFilter), uint8_t(0));
}

// Columns come in groups of four, phases 1 to 3 and their sum, for destroyed (0 to 3), damaged (4
// to 7) and disrupted (8 to 11). Column 5 thus reads damaged phase 5 - 3 = 2. Elements destroyed
// after damage are not part of the key, just as they stand apart in the cell.
double ElementSortKey(const ElemStat_s& e, int column) {
    auto sum = [&](int ev) { return U16(e.events[ev][1]) + U16(e.events[ev][2]) + U16(e.events[ev][3]); };
    if (column >= 0 && column <= 2) return U16(e.events[kEventDestroyed][column + 1]);
    if (column == 3) return sum(kEventDestroyed);
    if (column >= 4 && column <= 6) return U16(e.events[kEventDamaged][column - 3]);
    if (column == 7) return sum(kEventDamaged);
    if (column >= 8 && column <= 10) return U16(e.events[kEventDisrupted][column - 7]);
    if (column == 11) return sum(kEventDisrupted);
    return double(e.readyStart) + double(e.damagedStart);
}

// Columns 0 to 4 are HE and 5 to 9 AP, in the same order, so column % 5 picks the figure: column 7
// is AP damaged. The rest are figures per entry, where 13 is effects and 14 is shots per element
// ready at the start: with 20 ready, 30 effects give 1.5 and 50 shots give 2.5.
double WeaponSortKey(const WeaponStat_s& w, int column) {
    if (column <= 9) {
        const int kind = column < 5 ? kKindHe : kKindAp;
        const HitCounts_s h = Hits(w, kind);
        switch (column % 5) {
        case 0:
            return h.total;
        case 1:
            return h.destroyed;
        case 2:
            return h.damaged;
        case 3:
            return h.disrupted;
        default:
            // Same integer arithmetic as the printed range, so rows that show equal ranges tie.
            // Without hits the key is 0.
            return h.total > 0 ? double(int64_t(w.rangeSums[kind]) * 10 / h.total) : 0.0;
        }
    }
    if (column == 10) return w.readyStart;
    // Guards the divisions below. The -1 also ranks such entries behind those with a true 0 in a
    // descending sort.
    if (w.readyStart <= 0) return -1;
    if (column == 13) {
        double all = 0;
        for (int ev = 0; ev < 4; ++ev)
            all += U16(w.effects[ev][kKindAp]) + U16(w.effects[ev][kKindHe]);
        return all / w.readyStart;
    }
    if (column == 14) return (double(w.shots[kKindAp]) + double(w.shots[kKindHe])) / w.readyStart;
    return 0;
}

std::vector<StatsRow_s> BuildBattleElementRows(const BattleElemStats_s& stats, const uint8_t* sortStates) {
    std::vector<StatsRow_s> rows = ClassOrderedRows(stats.elems);
    const int column = FirstSorted(sortStates, kElementSortColumns);
    if (column < 0) return rows;
    const bool descending = sortStates[column] == 1;
    // The stable sort keeps rows with equal keys in class order, so the many rows with 0 stay
    // grouped. Both comparisons are strict, as std::stable_sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&](const StatsRow_s& a, const StatsRow_s& b) {
        const double ka = ElementSortKey(stats.elems[a.side][a.entry], column);
        const double kb = ElementSortKey(stats.elems[b.side][b.entry], column);
        return descending ? ka > kb : ka < kb;
    });
    return rows;
}

// Works like BuildBattleElementRows but on the weapon entries and with WeaponSortKey, so the
// states must have kWeaponSortColumns entries.
std::vector<StatsRow_s> BuildBattleWeaponRows(const BattleElemStats_s& stats, const uint8_t* sortStates) {
    std::vector<StatsRow_s> rows = ClassOrderedRows(stats.weapons);
    const int column = FirstSorted(sortStates, kWeaponSortColumns);
    if (column < 0) return rows;
    const bool descending = sortStates[column] == 1;
    std::stable_sort(rows.begin(), rows.end(), [&](const StatsRow_s& a, const StatsRow_s& b) {
        const double ka = WeaponSortKey(stats.weapons[a.side][a.entry], column);
        const double kb = WeaponSortKey(stats.weapons[b.side][b.entry], column);
        return descending ? ka > kb : ka < kb;
    });
    return rows;
}

// Sums one cell over a side's entries. Unlike StatsNationText, side counts from 0. An index out of
// range gives a cell of zeros. Men are the elements times the men of the type, so 3 elements of 10
// men add 3 and 30.
LossCell_s BattleLossCell(const BattleElemStats_s& stats, int side, int event, int column) {
    LossCell_s cell;
    if (side < 0 || side > 1 || event < 0 || event > 3 || column < 0 || column > 3) return cell;
    for (const ElemStat_s& e : stats.elems[side]) {
        if (e.elemId <= 0) continue;
        const GroundElem_s& el = GroundElemAt(e.elemId);
        if (el.type == kElemCodeVehicle) continue;
        int64_t n = 0;
        // The total adds phases 1 to 3 itself; the stored phase 0 is not read.
        if (column == 0)
            n = int64_t(uint16_t(e.events[event][1])) + uint16_t(e.events[event][2]) +
                uint16_t(e.events[event][3]);
        else
            n = uint16_t(e.events[event][column]);
        cell.elements += n;
        cell.men += n * el.men;
    }
    return cell;
}

// side is 1 or 2. Nation 0 stands for the side's own main nation and is never marked. On side 1
// only nation 12 is foreign, on side 2 every nation but 12: nation 5 gives "Hun" on side 1 and
// "Hun **" on side 2. A number outside 0 to 12 has an empty name.
std::u16string StatsNationText(int nation, int side) {
    static constexpr const char16_t* kAbbreviations[] = {u"",     u"Ger",  u"Fin", u"Ital", u"Rum",
                                                         u"Hun",  u"Slov", u"Fra", u"Brit", u"Bel",
                                                         u"Neth", u"Pol",  u"Sov"};
    if (nation == 0) return side == 1 ? u"Ger" : u"Sov";
    const std::u16string name = nation > 0 && nation <= 12 ? kAbbreviations[nation] : u"";
    const bool foreign = (side == 1 && nation == 12) || (side == 2 && nation != 12);
    if (foreign) return EngFormat(u"%s **", name);
    return name;
}

void DrawBattleStatistics() {
    const BattleElemStats_s* s = CurrentStats();
    if (s == nullptr) return;
    EngSelectFont(kStatisticsRowFont, true);
    // Measured with the row font, so the font must be selected first. The pages depend on this
    // step and must not be drawn before it.
    gStatisticsRowStep = EngTextHeight(nullptr, -1) + 1;
    // Done before Tabs, which shows the current page as plain text and the others as links. It
    // also brings the panel back to the first page when debug mode was turned off on another one.
    if (!gDebugMode) gUiBattleStatsPage = 0;
    Tabs();
    switch (gUiBattleStatsPage) {
    case 1:
        GroundLossesPage(*s);
        break;
    case 2:
        GroundScorePage(*s);
        break;
    default:
        SideBlock(*s, gBattles[gCurrentBattle], 1);
        SideBlock(*s, gBattles[gCurrentBattle], 2);
        LossTable(*s);
        break;
    }
}

void SelectBattleStatsPage(int id) {
    // Maps the tab id to its page modulo 256: 200 + 56 = 256 gives 0, 201 gives 1 and 202 gives 2.
    // This works only while kStatsIdTab is 200. Other results fall back to page 0.
    gUiBattleStatsPage = gDebugMode ? uint8_t((id + 56) % 256) : 0;
    if (gUiBattleStatsPage >= kPages) gUiBattleStatsPage = 0;
    RefreshCombatScreen();
}

void CycleElementSortColumn(int id) {
    CycleState(gUiElementSortState, kElementSortColumns, id - kStatsIdSortColumn);
    RefreshCombatScreen();
}

void CycleWeaponSortColumn(int id) {
    CycleState(gUiWeaponSortState, kWeaponSortColumns, id - kStatsIdSortColumn);
    RefreshCombatScreen();
}

void ToggleBattleStatsFilter(int id) {
    const int f = id - kStatsIdFilter;
    // An id outside the three filters changes nothing, though the screen is still rebuilt.
    if (f >= 0 && f < 3) gUiStatsClassFilter[f] = gUiStatsClassFilter[f] != 0 ? 0 : 1;
    RefreshCombatScreen();
}

void ToggleShowDamaged(int) {
    gUiStatsShowDamaged = gUiStatsShowDamaged != 0 ? 0 : 1;
    RefreshCombatScreen();
}

void ToggleWeaponLines(int) {
    gUiStatsWeaponLines = gUiStatsWeaponLines != 0 ? 0 : 1;
    RefreshCombatScreen();
}

void ToggleShowAll(int) {
    gUiStatsShowAll = gUiStatsShowAll != 0 ? 0 : 1;
    RefreshCombatScreen();
}
