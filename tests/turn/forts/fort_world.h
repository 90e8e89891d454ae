#pragma once
// A small front for the fort tests: Axis hexes x 90..119 and Soviet hexes
// x 120..150 over y 60..120 (no sea zone touches them), element and
// formation types whose construction values are easy to reckon, a supply
// location that can serve either side's builders, and the leader checks set
// to pass or fail for certain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "ai/values/work_grids.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/records/random_streams.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"

namespace {

class FortWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    TempDir_c dir; // the debug log lines land in its save folder
    std::optional<DataBaseScope_c> base_;
    int rifle = 0, engineer = 0, engineerTank = 0, labour = 0;
    int division = 0, fortRegion = 0, security = 0, engineerBn = 0, corpsHq = 0;

    void SetUp() override {
        if (!base_) {
            base_.emplace(dir.Path());
            std::filesystem::create_directories(dir.File("dat/save"));
        }
        w.Clear();
        w.PlayArea(90, 60, 150, 120);
        w.Date(1941, 8, 1);
        w.Turn(3, 30);
        w.SideToMove(2);
        w.ControlRect(90, 60, 119, 120, 1);
        w.ControlRect(120, 60, 150, 120, 2);
        gDebugMode = true; // the per-level summaries are debug-category messages
        gLogisticsLogOn = false;
        ClearEventMessages(true);
        std::fill(std::begin(gFrontLineIndex), std::end(gFrontLineIndex), int16_t(0));
        std::fill(std::begin(gSupplyGrid), std::end(gSupplyGrid), 0);
        std::fill(std::begin(gRailGrid), std::end(gRailGrid), 0);
        rifle = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10});
        engineer = w.AddElemType({.name = "Engineer Squad", .type = kElemCodeEngineer, .men = 10});
        engineerTank = w.AddElemType({.name = "Engineer Tank", .type = kElemCodeEngineerTank, .men = 4});
        labour = w.AddElemType({.name = "Labor Squad", .type = kElemCodeLaborSquad, .men = 10});
        division =
            w.AddObType({.suffix = "Infantry Division", .type = kObTypeInfantry, .toe = {{rifle, 10}}});
        fortRegion = w.AddObType({.suffix = "Fortified Region", .type = kObTypeFort, .toe = {{rifle, 10}}});
        security =
            w.AddObType({.suffix = "Security Division", .type = kObTypeSecurity, .toe = {{rifle, 10}}});
        engineerBn = w.AddObType(
            {.suffix = "Engineer Battalion", .type = kObTypeEngineer, .obClass = 3, .toe = {{engineer, 10}}});
        corpsHq =
            w.AddObType({.suffix = "Corps HQ", .type = kObTypeCorpsHq, .obClass = 2, .toe = {{rifle, 2}}});
        AdminChecksPass(true);
        for (int side : {1, 2}) {
            gGameState.options.words[side][kOptComputerControlled] = 0;
            gGameState.options.words[side][kOptFortLevel] = 100;
        }
        SeedAllRandom(11);
    }

    // Without leaders the admin check rests on the side's Logistics Level:
    // 200 passes every roll, 100 none.
    void AdminChecksPass(bool pass) {
        for (int side : {1, 2})
            gGameState.options.words[side][kOptLogisticsLevel] = pass ? 200 : 100;
    }

    // A unit whose only slot holds num elements of elem, fresh, fully
    // experienced, morale 100, in supply with its needs met and its
    // movement unspent.
    int Builder(int x, int y, int nat, int obType, int elem, int num, int hhq = 0) {
        const int id = w.AddUnit(
            {.name = "1st", .nat = nat, .x = x, .y = y, .obType = obType, .hhq = hhq, .morale = 100});
        Unit_s& u = gUnits[id];
        for (Squad_s& s : u.sqd)
            s = Squad_s{};
        u.sqd[0].u = int16_t(elem);
        u.sqd[0].num = int16_t(num);
        u.sqd[0].exp = 100;
        u.sup = 1000;
        u.sNeed = 1000;
        u.inSupply = 1;
        u.move = u.cur = 30;
        return id;
    }

    // A combat unit of the enemy counted by the nearest-enemy distances.
    int Enemy(int x, int y, int nat) { return Builder(x, y, nat, division, rifle, 10); }

    // A location of the side that can serve builders, with its store.
    int Depot(int x, int y, int side, int supply) {
        const int c = w.AddCity("Depot", x, y, side, side == 2 ? kNationSoviet : kNationGermany, 1, 0);
        w.CityLinked(c, true);
        w.CityStores(c, {.supply = supply, .supplyReq = 0});
        gSupplyGrid[WorkGridIndex(x, y)] = 1;
        gRailGrid[WorkGridIndex(x, y)] = 1;
        return c;
    }

    static int Points(int x, int y) { return HexControlAt(x, y).fortPoints; }
    static int LineCount(int x, int y) { return gFrontLineIndex[WorkGridIndex(x, y)]; }
};

} // namespace
