/*
 * Fills the global game tables with a small known front and gives tests short ways to read the
 * unit report built from it. Build() must run first: it clears the tables, adds types and then
 * units, sets the special flags, and ends with a built list. The members are then unit and type
 * numbers for indexing gUnits and the other tables. After changing a unit a test calls Rebuild(),
 * because Passing() and RowOf() read the rows as they stand.
 */
#pragma once
// A small Axis front for the report's tests: a Corps HQ with a dozen units
// that each differ from the others in one thing a filter looks at, a second
// Corps HQ under the first with a unit of its own, and one Soviet unit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/heap.h"
#include "ground/battle/combat_class_table.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "shell/menus/main_menu_screen.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

// The numbers are 0 until Build() has run. The tables behind them are global, so a second world
// built in the same process replaces the first.
struct ReportWorld_s {
    FixtureWorld_c w;
    int squad = 0, gun = 0, tank = 0;
    int inf = 0, arm = 0, art = 0, corps = 0;
    int hq = 0, panzer = 0, isolated = 0, italian = 0, weak = 0, unready = 0, offMap = 0, arriving = 0,
        withdrawing = 0, frozen = 0, isStatic = 0, elite = 0, far = 0, subHq = 0, subUnit = 0, soviet = 0,
        attached = 0;

    void Build() {
        // The heap and the emptied hooks come before any table is filled, so nothing a previous
        // test installed is called while the world is built.
        EngInitHeap(25000000);
        gGameServices = GameServices_s{};
        gStartScreenHooks = StartScreenHooks_s{};
        w.Clear();
        w.PlayArea(10, 10, 50, 50);
        w.ControlRect(10, 10, 50, 50, 1);
        w.Turn(5, 30);
        // Types go in before units, since each unit names its type by the number returned here.
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        gun = w.AddElemType({.name = "Field Gun", .type = CodeOfClass(2), .nat = 1, .men = 6});
        tank = w.AddElemType({.name = "Pz IV", .type = CodeOfClass(9), .nat = 1, .men = 5});
        inf = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .toe = {{squad, 20}}});
        arm = w.AddObType(
            {.suffix = "Panzer Division", .type = 1, .obClass = 1, .toe = {{tank, 10}, {squad, 4}}});
        art = w.AddObType({.suffix = "Artillery Regiment", .type = 7, .obClass = 1, .toe = {{gun, 12}}});
        corps = w.AddObType({.suffix = "Panzerkorps", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        // The HQ has to be the first unit, because Unit() and most calls below use its number as
        // their superior.
        hq = w.AddUnit({.name = "XXIV", .nat = 1, .x = 20, .y = 20, .obType = corps, .hq = 4});
        panzer = Unit("1st", 20, 21, arm);
        isolated = Unit("2nd", 21, 20, inf);
        italian = w.AddUnit({.name = "3rd", .nat = 3, .x = 21, .y = 21, .obType = inf, .hhq = hq, .side = 1});
        // This unit and the next differ in toePct, 5 against 20, so that a strength filter can
        // part them.
        weak = w.AddUnit({.name = "4th", .nat = 1, .x = 22, .y = 20, .obType = inf, .hhq = hq, .toePct = 5});
        unready =
            w.AddUnit({.name = "5th", .nat = 1, .x = 22, .y = 21, .obType = inf, .hhq = hq, .toePct = 20});
        offMap = Unit("6th", 0, 0, inf);
        // No hex is given and delay is 3, so the unit is still to come and is missing from
        // OnMap().
        arriving = w.AddUnit({.name = "7th", .nat = 1, .obType = inf, .hhq = hq, .delay = 3});
        withdrawing = Unit("8th", 23, 20, inf);
        frozen = Unit("9th", 23, 21, inf);
        isStatic = Unit("10th", 24, 20, inf);
        elite = Unit("11th", 24, 21, inf);
        far = Unit("12th", 40, 40, art);
        subHq = w.AddUnit({.name = "LI", .nat = 1, .x = 25, .y = 25, .obType = corps, .hhq = hq, .hq = 4});
        // Reports to subHq and not to hq, which gives a chain of two steps for anything that
        // follows the chain of command.
        subUnit = w.AddUnit({.name = "13th", .nat = 1, .x = 25, .y = 26, .obType = inf, .hhq = subHq});
        soviet = w.AddUnit({.name = "1st Rifle", .nat = 12, .x = 30, .y = 30, .obType = inf});
        // Its superior is a division and not an HQ, and it shares the division's hex at 20,21.
        attached = w.AddUnit({.name = "14th", .nat = 1, .x = 20, .y = 21, .obType = art, .hhq = panzer});
        gUnits[panzer].routed = 1;
        gUnits[isolated].inSupply = 0;
        // Out of supply like isolated but also off the map, so a supply test can tell whether the
        // map was taken into account.
        gUnits[offMap].inSupply = 0;
        gUnits[italian].loaded = 1;
        gUnits[withdrawing].withdraw = 1;
        gUnits[frozen].frozen = 2;
        gGameState.unitStatus[isStatic] = kUnitStatusStatic;
        gUnits[elite].guards = 2;
        gUnits[isolated].hiwi_Lab = 4;
        gUnits[isolated].hiwi_LabId = 1;
        // Comes after the last unit is added; a unit a test adds later is not covered by this
        // call.
        w.LinkUnitsIntoHexes();
        gGameState.playerSide = 1;
        gEditorMode = 0;
        ResetUnitReportFilters();
        Rebuild();
    }
    // Searches codes 1 to 119 for the first of the wanted combat class, so the fixture need not
    // fix a code itself. Returns 0 when none matches.
    static int CodeOfClass(int combatClass) {
        for (int code = 1; code < 120; ++code)
            if (GetElementCombatClass(code) == combatClass) return code;
        return 0;
    }
    int Unit(const char* name, int x, int y, int ob) {
        return w.AddUnit({.name = name, .nat = 1, .x = x, .y = y, .obType = ob, .hhq = hq});
    }
    // The flag is raised so that the build is asked for, and lowered afterwards to mark the list
    // as current.
    static void Rebuild() {
        gReportListDirty[kDirtyUnits] = 1;
        BuildUnitReportList();
        gReportListDirty[kDirtyUnits] = 0;
    }
    // The unit ids of the rows that pass, in row order.
    static std::vector<int> Passing() {
        std::vector<int> ids;
        for (int row = 0; row < gUnitCount; ++row)
            if (UnitRowPassesFilters(row)) ids.push_back(gUnitReportRows[row].unitId);
        return ids;
    }
    // Rows without a name are passed over, so an empty row with the same id is not taken for the
    // unit. Returns -1 when there is none; check it before indexing.
    static int RowOf(int unit) {
        for (int row = 0; row < gUnitCount; ++row)
            if (gUnitReportRows[row].unitId == unit && gUnitReportRows[row].unit.name[0] != 0) return row;
        return -1;
    }
    // The shown set: every Axis unit on the map.
    std::vector<int> OnMap() const {
        // Listed in creation order. offMap, arriving and soviet are left out, so a new unit on the
        // map has to be added here too.
        return {hq,     panzer,   isolated, italian, weak,  unready, withdrawing,
                frozen, isStatic, elite,    far,     subHq, subUnit, attached};
    }
    // Works on its own copy and keeps the order of what remains: remove_if moves the kept ids to
    // the front and erase cuts off the rest. Ids not in the list are ignored.
    static std::vector<int> Without(std::vector<int> ids, std::initializer_list<int> out) {
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](int id) { return std::find(out.begin(), out.end(), id) != out.end(); }),
                  ids.end());
        return ids;
    }
};
