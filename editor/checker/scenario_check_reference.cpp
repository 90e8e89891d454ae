// The plain pairwise forms of the checker's duplicate, leader and arrival
// stack rules: every pair in id order, as the rules read. Kept to prove the
// indexed forms equal to them and to measure both; the checker itself never
// calls them.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "editor/checker/scenario_checker.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"

namespace {

// Builds the same text as the checker's label: name, one blank, formation suffix. A type outside
// the table gives an empty suffix, so the text then ends in the blank.
std::string PlainLabel(int id) {
    const Unit_s& u = gUnits[id];
    const int t = u.type;
    const std::string_view suffix =
        t >= 0 && t < kMaxObTypes ? FieldText(gObTypes[t].suffix) : std::string_view();
    return std::string(FieldText(u.name)) + " " + std::string(suffix);
}

bool PlainBlank(std::string_view name) {
    return name.empty() || name == " ";
}

// The format must take two integers and then a text, in that order; the result holds at most 255
// characters.
std::string Line(const char* format, int a, int b, const std::string& text) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, a, b, text.c_str());
    return buffer;
}

} // namespace

// Compares each pair once, lower id first. Three alike units 5, 9 and 30 give three lines: 5 and
// 9, 5 and 30, 9 and 30.
void CheckNameDuplicatesPairwise(ScenarioCheckLines& out) {
    // The labels first, so that the pairs compare and do not build.
    std::vector<std::string> labels(kMaxUnits);
    for (int i = 0; i < kMaxUnits; ++i)
        labels[size_t(i)] = PlainLabel(i);
    for (int i = 0; i < kMaxUnits; ++i) {
        const Unit_s& a = gUnits[i];
        // Only the lower id of a pair must be in use and named; the indexed form applies the same
        // test to the same side.
        if (a.type == 0 || PlainBlank(FieldText(a.name))) continue;
        const std::string& label = labels[size_t(i)];
        for (int j = i + 1; j < kMaxUnits; ++j) {
            const Unit_s& b = gUnits[j];
            // The number tests come first, so labels are compared only for units of the same
            // nation and delay. Delays of 250 or more never count as duplicates.
            if (a.nat != b.nat || a.delay != b.delay || a.delay >= 250 || b.delay >= 250) continue;
            if (labels[size_t(j)] != label) continue;
            out.push_back({kCheckCatDuplicates, Line("Unit duplication: IDs %d and %d - %s", i, j, label)});
        }
    }
    for (int i = 0; i < kMaxAirGroups; ++i) {
        const AirGroup_s& a = gAirGroups[i];
        if (a.type == 0 || PlainBlank(FieldText(a.name))) continue;
        const std::string name(FieldText(a.name));
        // Groups have no upper limit on the delay, unlike the units above.
        for (int j = i + 1; j < kMaxAirGroups; ++j) {
            const AirGroup_s& b = gAirGroups[j];
            if (a.nat == b.nat && a.delay == b.delay && FieldText(b.name) == name)
                out.push_back(
                    {kCheckCatDuplicates, Line("Group duplication: IDs %d and %d - %s", i, j, name)});
        }
    }
}

// Walks all units for each leader. The count runs on past three while only the first three ids are
// kept: units 4, 9, 20 and 31 give "(4) units(4,9,20)", and with two units the third place shows
// 0. Leader 0 and unit 0 take no part.
void CheckLeaderAssignmentsPairwise(ScenarioCheckLines& out) {
    for (int l = 1; l < kMaxLeaders; ++l) {
        int count = 0;
        int first[3] = {0, 0, 0};
        for (int u = 1; u < kMaxUnits; ++u) {
            if (gUnits[u].leader != l) continue;
            if (count < 3) first[count] = u;
            ++count;
        }
        if (count < 2) continue;
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "Leader ID %d: %s assigned to multiple (%d) units(%d,%d,%d)", l,
                      std::string(FieldText(gLeaders[l].name)).c_str(), count, first[0], first[1], first[2]);
        out.push_back({kCheckCatLeaders, buffer});
    }
}

// Takes the turns from 1 to lastTurn - 1 in order and, within a turn, the units by id, which fixes
// the order of the lines.
void CheckArrivalStacksPairwise(ScenarioCheckLines& out) {
    std::vector<uint8_t> marked(kMaxUnits, 0);
    for (int t = 1; t <= int(gGameState.lastTurn) - 1; ++t) {
        for (int k = 0; k < kMaxUnits; ++k) {
            const Unit_s& a = gUnits[k];
            // A unit already marked was counted by an earlier one and does not look for others
            // itself.
            if (a.delay != t || a.ax <= 0 || marked[size_t(k)]) continue;
            int found[3] = {};
            int count = 0;
            // Stops at the third find, so later units of the hex stay unmarked and may form a
            // further stack.
            for (int j = k + 1; j < kMaxUnits && count < 3; ++j) {
                const Unit_s& b = gUnits[j];
                if (b.delay != t || b.ax != a.ax || b.ay != a.ay || marked[size_t(j)]) continue;
                marked[size_t(j)] = 1;
                found[count++] = j;
            }
            // Marks are kept even when fewer than three were found, so those units do not look
            // again.
            if (count < 3) continue;
            char buffer[256];
            std::snprintf(
                buffer, sizeof buffer,
                "More than 3 units (IDs %d,%d,%d,%d ...) set to arrive into single hex at the same turn", k,
                found[0], found[1], found[2]);
            out.push_back({kCheckCatArrivals, buffer});
        }
    }
}
