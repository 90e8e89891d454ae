/*
 * Sets up a fixed scenario in the program's global tables and reads the report rows back as group
 * ids that a test can compare. Build() creates the records in order of dependency, since later
 * ones store the ids that earlier calls returned: aircraft and formation types, then headquarters
 * and bases, then air groups. It then writes a few fields straight into the tables, sets the side
 * to move, resets the filters and builds the rows. The static readers look at those shared rows
 * and not at the struct, so they need Build() to have run.
 */
#pragma once
// A small air war for the report's Air Groups tab: an Axis air command with
// three air bases (one ready, one frozen, one without movement points), a
// dozen groups that each differ in one thing a filter or command looks at,
// and a Soviet air base with a Guards and a plain regiment.
#include <algorithm>
#include <vector>

#include "engine/core/heap.h"
#include "report/air_groups/air_group_report_list.h"
#include "shell/menus/main_menu_screen.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"
#include "state/settings/editor_flags.h"

struct AirReportWorld_s {
    FixtureWorld_c w;
    // Ids handed out by the fixture builder, 0 until Build() stores them.
    int bf109 = 0, ju88 = 0, mc200 = 0, br20 = 0, seaplane = 0, yak = 0;
    int airHq = 0, baseA = 0, frozenBase = 0, tiredBase = 0, sovietHq = 0, sovietBase = 0, corps = 0;
    // Groups: at base A unless said.
    int jg51 = 0, kg3 = 0, gruppo = 0, jg52Frozen = 0, jg3Reserve = 0, jg54Arriving = 0, seeaufkl = 0,
        unsized = 0, italianBombers = 0, flown = 0, guards = 0, plainIap = 0, atCorps = 0;

    void Build() {
        EngInitHeap(25000000);
        // Assigning an empty value drops whatever an earlier test in the same process left in the
        // global.
        gGameServices = GameServices_s{};
        w.Clear();
        w.PlayArea(10, 10, 50, 50);
        w.Turn(5, 30);
        bf109 = w.AddAircraft({.name = "Bf 109F", .cls = 0, .nat = 1});
        ju88 = w.AddAircraft({.name = "Ju 88A", .cls = 4, .nat = 1});
        mc200 = w.AddAircraft({.name = "MC.200", .cls = 0, .nat = 3});
        br20 = w.AddAircraft({.name = "BR.20", .cls = 4, .nat = 3});
        seaplane = w.AddAircraft({.name = "He 115", .cls = 10, .nat = 1});
        yak = w.AddAircraft({.name = "Yak-1", .cls = 0, .nat = 12});
        const int hqType = w.AddObType({.suffix = "Luftflotte", .type = 10, .obClass = 2});
        const int corpsType = w.AddObType({.suffix = "Korps", .type = 9, .obClass = 2});
        const int baseType = w.AddObType({.suffix = "Air Base", .type = 22, .obClass = 2});
        airHq = w.AddUnit(
            {.name = "Luftflotte 2", .nat = 1, .x = 20, .y = 20, .obType = hqType, .hq = 3, .airHq = true});
        // Neither .hhq nor .airHq is given, so the corps stands outside the air command. The group
        // based on it is missing from AxisShown().
        corps = w.AddUnit({.name = "XXIV", .nat = 1, .x = 30, .y = 20, .obType = corpsType, .hq = 4});
        baseA = w.AddUnit({.name = "Fliegerhorst A",
                           .nat = 1,
                           .x = 21,
                           .y = 20,
                           .obType = baseType,
                           .hhq = airHq,
                           .hq = 5});
        frozenBase = w.AddUnit({.name = "Fliegerhorst B",
                                .nat = 1,
                                .x = 22,
                                .y = 20,
                                .obType = baseType,
                                .hhq = airHq,
                                .hq = 5});
        tiredBase = w.AddUnit({.name = "Fliegerhorst C",
                               .nat = 1,
                               .x = 23,
                               .y = 20,
                               .obType = baseType,
                               .hhq = airHq,
                               .hq = 5,
                               .move = 0});
        sovietHq =
            w.AddUnit({.name = "VVS", .nat = 12, .x = 40, .y = 40, .obType = hqType, .hq = 3, .airHq = true});
        sovietBase = w.AddUnit(
            {.name = "Aerodrom", .nat = 12, .x = 41, .y = 40, .obType = baseType, .hhq = sovietHq, .hq = 5});
        gUnits[frozenBase].frozen = 2;

        jg51 = Group("I./JG 51", 1, bf109, baseA, 20);
        kg3 = Group("II./KG 3", 1, ju88, baseA, 40);
        gruppo = Group("22 Gruppo", 3, mc200, baseA, 12);
        jg52Frozen = Group("I./JG 52", 1, bf109, frozenBase, 10);
        // Delay 1 and no base: this group still counts in AxisShown(), while the next one, with
        // delay 2 at base A and no planes given, does not.
        jg3Reserve =
            w.AddAirGroup({.name = "III./JG 3", .nat = 1, .aircraft = bf109, .planes = 30, .delay = 1});
        jg54Arriving =
            w.AddAirGroup({.name = "IV./JG 54", .nat = 1, .aircraft = bf109, .base = baseA, .delay = 2});
        seeaufkl = Group("Seeaufkl 125", 1, seaplane, baseA, 8);
        unsized = w.AddAirGroup(
            {.name = "Erg./JG 51", .nat = 1, .aircraft = bf109, .base = baseA, .planes = 5, .sizeClass = 4});
        italianBombers = Group("43 Stormo", 3, br20, tiredBase, 12);
        flown = Group("II./JG 51", 1, bf109, baseA, 30);
        atCorps = Group("Stab/JG 51", 1, bf109, corps, 4);
        guards = Group("6 GIAP", 12, yak, sovietBase, 20);
        plainIap = Group("12 IAP", 12, yak, sovietBase, 20);
        // Without the 500 travelled, II./JG 51 would differ from I./JG 51 only in its name and its
        // planes, 30 against 20.
        gAirGroups[flown].traveled = 500;
        gAirGroups[guards].guards = 1;
        gAirGroups[kg3].damaged = 4;
        gAirGroups[kg3].reserve = 2;
        w.LinkUnitsIntoHexes();
        // The side and the filters have to be settled before the rows are built: AxisShown() holds
        // for side 1 with no filter set.
        gGameState.playerSide = 1;
        gEditorMode = 0;
        ResetAirGroupFilters();
        BuildAirGroupReportList();
    }
    // Sets no delay and no size class; groups that need either call AddAirGroup directly.
    int Group(const char* name, int nat, int aircraft, int base, int planes) {
        return w.AddAirGroup(
            {.name = name, .nat = nat, .aircraft = aircraft, .base = base, .planes = planes});
    }
    // The group ids of the listed rows, ascending.
    static std::vector<int> Listed() {
        std::vector<int> ids;
        for (int row = 0; row < kAirGroupReportRows; ++row)
            if (IsAirGroupRowListed(row)) ids.push_back(gAirGroupReportRows[row].slot);
        // Sorting takes the row order out of the comparison, so the result can be held against
        // AxisShown() or Sorted().
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The group ids of the listed rows in row order.
    static std::vector<int> ListedInOrder() {
        std::vector<int> ids;
        for (int row = 0; row < kAirGroupReportRows; ++row)
            if (IsAirGroupRowListed(row)) ids.push_back(gAirGroupReportRows[row].slot);
        return ids;
    }
    // Finds a row whether it is listed or not. An id without a row yields row 0, whose slot then
    // differs from the id asked for.
    static const AirGroupReportRow_s& RowOf(int group) {
        for (const AirGroupReportRow_s& r : gAirGroupReportRows)
            if (r.slot == group) return r;
        return gAirGroupReportRows[0];
    }
    // Every Axis group the tab shows with no filter set.
    std::vector<int> AxisShown() const {
        // Nine of the thirteen groups: left out are the arriving group, the one at the corps and
        // the two Soviet regiments.
        std::vector<int> ids = {jg51,     kg3,     gruppo,         jg52Frozen, jg3Reserve,
                                seeaufkl, unsized, italianBombers, flown};
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Takes a copy, so a test can write its expected ids in any order and keep its own vector
    // unchanged.
    static std::vector<int> Sorted(std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};
