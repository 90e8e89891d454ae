// The production screen in the started program, used as a person uses it:
// a game of the sample played six seeded turns by the tool is loaded, the
// key p opens the screen on all areas, the nation rows, "Captured" and "All
// Areas" choose what it shows, the three toggles flip, a level is changed
// for admin points after a yes, and a type name asks for its factories. On
// the same save the figures of an aircraft, a tank and an infrastructure
// kind are checked against counts taken straight from the tables.
// Screenshots of every step are left in shots/ of the test folder; run
// headless and, under the CTest entry xvfb.ProductionScreen, in a real
// window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/air/change_aircraft_screen.h"
#include "panels/production/production_counts.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_rows.h"
#include "panels/production/production_rows.h"
#include "panels/production/production_screen.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/screen_registry.h"
#include "shell/status_box.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/logistics/logistics_phase.h"
#include "state/settings/game_options.h"
#include "tests/support/sample_turns_view.h"
#include "tests/support/sample_game_view.h"
#include "tools/commands/tool_commands.h"

namespace {

class ProductionView : public SampleGameView_c {
  protected:
    static std::string& Played() {
        static std::string path;
        return path;
    }
    // The sample, started as a new game and played six seeded turns by the
    // tool with the computer on both sides (production has run); the loaded
    // game is then left to two people.
    static void SetUpTestSuite() {
        WriteSampleSuite(false);
        PlaySampleTurns(Data(), "prod", 6, Played());
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        ASSERT_NO_FATAL_FAILURE(LoadPlayedSample(Played()));
        gUiProdFilter = 0;
        gUiShowTypes = 0;
        gUiPoolMode = kPoolModeAll;
        ASSERT_GE(gGameState.turn, 6);
        SetComputerSides(ComputerSides_e::None);
    }
    void TearDown() override {
        gEditorMode = 0;
        SampleGameView_c::TearDown();
    }
    void RunStage(const std::string& text) { SampleGameView_c::RunStage(text, "40"); }
    static std::string Click(int x, int y) {
        return PointAndClick(x + gUiLayoutOffsetX, y + gUiLayoutOffsetY) + "wait 8\n";
    }
    static int RowHeight() {
        EngSelectFont(2, true);
        return EngTextHeight(nullptr, -1) + 1;
    }
    static std::vector<ProductionRow_s> Rows(int filter) {
        gUiProdNation = filter;
        const int f = NormaliseProductionNation();
        return ListProductionRows(CountProductionTallies(f, gUiProdFilter != 0), f, gUiProdFilter != 0);
    }
    static const ProductionRow_s* Row(const std::vector<ProductionRow_s>& rows, ProductionRowKind_e kind,
                                      int type) {
        for (const ProductionRow_s& r : rows)
            if (r.kind == kind && r.type == type) return &r;
        return nullptr;
    }
};

TEST_F(ProductionView, OpenedFromTheMapItsRowsTogglesAndALevelChangeWorkAsAPersonUsesThem) {
    GameState_s& gs = gGameState;
    gs.turnState = kTurnStateTurnStart;
    RunStage("wait 10\nkey esc\nwait 8\n");
    ASSERT_TRUE(ScreenShown(kScreenMap));
    const int side = gs.playerSide, h = gUiLayoutHeight, lh = RowHeight();
    gUiProdNation = kNationItaly;

    RunStage("key p\nwait 8\nshot prod_1_all_areas\n");
    ASSERT_TRUE(ScreenShown(kScreenProduction));
    EXPECT_FALSE(ScreenShown(kScreenMap));
    EXPECT_EQ(gUiProdNation, kProdAllAreas) << "the key opens all areas";
    EXPECT_EQ(gUiInfoScreenUp, 1);
    EXPECT_GT(DrawnPercent("prod_1_all_areas", 20, 60, 640, 400), 0) << "the list is drawn";
    EXPECT_GT(DrawnPercent("prod_1_all_areas", 720, 330, 1000, 680), 0) << "the side panel is drawn";

    // The first nation row, "Captured", "All Areas".
    const int first = ProductionScreenNations(side)[0];
    RunStage(Click(760, 61 + lh / 2) + "shot prod_2_nation\n");
    EXPECT_EQ(gUiProdNation, first);
    RunStage(Click(760, 261 + lh / 2) + "shot prod_3_captured\n");
    EXPECT_EQ(gUiProdNation, kProdCaptured);
    EXPECT_GT(ShotsDiffer("prod_2_nation", "prod_3_captured", 700, 10, 1000, 40), 0) << "the title changes";
    RunStage(Click(760, 281 + lh / 2) + "shot prod_4_all_again\n");
    EXPECT_EQ(gUiProdNation, kProdAllAreas);

    // The three toggles.
    const uint8_t filter = gUiProdFilter, types = gUiShowTypes, pools = gUiPoolMode;
    RunStage(Click(730, h - 60 + lh / 2) + "shot prod_5_filter\n");
    EXPECT_NE(gUiProdFilter, filter);
    RunStage(Click(730, h - 40 + lh / 2) + "shot prod_6_types\n");
    EXPECT_NE(gUiShowTypes, types);
    RunStage(Click(730, h - 20 + lh / 2) + "shot prod_7_pools\n");
    EXPECT_EQ(gUiPoolMode, (pools + 1) % 3);
    EXPECT_GT(ShotsDiffer("prod_4_all_again", "prod_7_pools", 20, 40, 640, h - 30), 0);
    RunStage(Click(730, h - 20 + lh / 2) + Click(730, h - 20 + lh / 2) + Click(730, h - 60 + lh / 2) +
             "shot prod_8_back\n");
    EXPECT_EQ(gUiPoolMode, pools);
    EXPECT_EQ(gUiProdFilter, filter);

    // A level change on a nation whose list leaves the levels in view.
    int armamentsLine = 0;
    for (const int n : ProductionScreenNations(side)) {
        for (const ProductionRow_s& r : Rows(n))
            if (r.kind == ProductionRowKind_e::Level && r.type == 0) armamentsLine = r.line;
        if ((armamentsLine + 1) * lh < h - 30) break;
        armamentsLine = 0;
    }
    ASSERT_GT(armamentsLine, 0) << "a nation's list is short enough";
    gs.productionLevels[side - 1][0] = 0;
    gs.adminPoints[side] = 300;
    EngRefreshWindow(kScreenProduction, true);
    RunStage("wait 4\nshot prod_9_levels\n" + Click(480, armamentsLine * lh + lh / 2) +
             "wait 4\ntype 60\nkey enter\nwait 8\nshot prod_10_ask\nkey y\nwait 8\nshot prod_11_changed\n");
    EXPECT_EQ(gs.productionLevels[side - 1][0], 61);
    EXPECT_EQ(gs.adminPoints[side], 300 - 80) << "twice the 40 points of change";
    EXPECT_GT(ShotsDiffer("prod_10_ask", "prod_11_changed", 0, 0, gUiLayoutWidth, h), 0);

    // A type name asks for the type's factories (the city production screen
    // says so until it is there).
    const std::vector<ProductionRow_s> rows = Rows(kProdAllAreas);
    EngRefreshWindow(kScreenProduction, true);
    const ProductionRow_s* named = nullptr;
    for (const ProductionRow_s& r : rows)
        if (r.kind == ProductionRowKind_e::Ground && (r.line + 1) * lh < h - 30 && named == nullptr)
            named = &r;
    ASSERT_NE(named, nullptr) << "a ground type in view on all areas";
    RunStage(Click(60, named->line * lh + lh / 2) + "shot prod_12_type_name\n");
    if (IsScreenBuilt(kScreenCityProduction)) {
        EXPECT_TRUE(ScreenShown(kScreenCityProduction));
        EXPECT_EQ(gUiSelectedElementType, named->type);
    } else {
        EXPECT_TRUE(ScreenShown(kScreenProduction));
        OnListTypeFactories(100 + named->type);
        EXPECT_EQ(std::u16string(gUiStatusText), u"City production screen: not available yet");
    }

    // Esc on the type's sheet goes back to the production screen; Esc there
    // leaves for the map.
    if (ScreenShown(kScreenCityProduction)) {
        RunStage("key esc\nwait 8\nshot prod_12b_back\n");
        EXPECT_FALSE(ScreenShown(kScreenCityProduction));
        EXPECT_TRUE(ScreenShown(kScreenProduction));
    }
    RunStage("key esc\nwait 8\nshot prod_13_map\n");
    EXPECT_FALSE(ScreenShown(kScreenProduction));
    EXPECT_TRUE(ScreenShown(kScreenMap));
    EXPECT_TRUE(ScreenShown(kScreenCommandBar));
    EXPECT_EQ(gUiInfoScreenUp, 0);
}

// A units number opens the commander's report on the units holding the
// type, an air groups number on the groups flying it.
TEST_F(ProductionView, AUnitsNumberOpensTheReportFilteredByItsType) {
    GameState_s& gs = gGameState;
    gs.turnState = kTurnStateTurnStart;
    RunStage("wait 10\nkey esc\nwait 8\nkey p\nwait 8\n");
    ASSERT_TRUE(ScreenShown(kScreenProduction));
    const int lh = RowHeight(), h = gUiLayoutHeight;
    const ProductionRow_s *ground = nullptr, *air = nullptr;
    const std::vector<ProductionRow_s> rows = Rows(kProdAllAreas);
    for (const ProductionRow_s& r : rows) {
        if (r.units <= 0 || (r.line + 1) * lh >= h - 30) continue;
        if (r.kind == ProductionRowKind_e::Ground && ground == nullptr) ground = &r;
        if (r.kind == ProductionRowKind_e::Air && air == nullptr) air = &r;
    }
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(air, nullptr);

    RunStage(Click(550, ground->line * lh + lh / 2) + "shot prod_30_units_report\n");
    EXPECT_TRUE(ScreenShown(kScreenUnitsTab));
    EXPECT_FALSE(ScreenShown(kScreenProduction));
    EXPECT_EQ(gUnitFilters.element, ground->type);

    EngGuiCloseScreen(&gGuiData, kScreenUnitsTab);
    OpenScreenCentred(kScreenProduction);
    RunStage("wait 8\n" + Click(550, air->line * lh + lh / 2) + "shot prod_31_air_groups_report\n");
    EXPECT_TRUE(ScreenShown(']'));
    EXPECT_FALSE(ScreenShown(kScreenProduction));
    EXPECT_EQ(gAirGroupFilters.aircraft, air->type);

    // The Hiwi row's units number is a link even while no unit holds Hiwis.
    ASSERT_EQ(gs.playerSide, kSideAxis) << "the Hiwi row is the Axis side's";
    for (int u = 1; u < gUnitCount; ++u)
        gUnits[u].hiwi_Sup = gUnits[u].hiwi_Lab = 0;
    EngGuiCloseScreen(&gGuiData, ']');
    OpenScreenCentred(kScreenProduction);
    RunStage("wait 8\n");
    const std::vector<ProductionRow_s> hiwiRows = Rows(kProdAllAreas);
    const ProductionRow_s* hiwi = Row(hiwiRows, ProductionRowKind_e::Hiwi, 0);
    ASSERT_NE(hiwi, nullptr);
    EXPECT_EQ(hiwi->units, 0);
    const EngElement_s* link = EngFindElement(kScreenProduction, 54097, nullptr);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->onClick, nullptr) << "a link at 0";
    link->onClick(54097);
    EXPECT_TRUE(ScreenShown(kScreenUnitsTab));
    EXPECT_EQ(gUnitFilters.element, kElementKeyHiwis);
}

// From an air group's change aircraft screen the pool link opens the
// screen with its filter kept, and leaving it goes back to that screen.
TEST_F(ProductionView, TheChangeAircraftScreensLinkComesBackToIt) {
    GameState_s& gs = gGameState;
    gs.turnState = kTurnStateTurnStart;
    RunStage("wait 10\nkey esc\nwait 8\n");
    int group = 0;
    for (int g = 1; g < kMaxAirGroups && group == 0; ++g)
        if (gAirGroups[g].player == gs.playerSide && gAirGroups[g].airType > 0 && gAirGroups[g].delay < 1)
            group = g;
    ASSERT_GT(group, 0) << "the side has a based air group";
    gUiSelectedAirGroup = group;
    gUiInfoScreenUp = 1;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenScreenCentred(kScreenChangeAircraft);
    RunStage("wait 8\nshot prod_20_change_aircraft\n");
    ASSERT_TRUE(ScreenShown(kScreenChangeAircraft));

    gUiProdNation = ProductionScreenNations(gs.playerSide)[0];
    OnShowAircraftProduction(0);
    RunStage("wait 8\nshot prod_21_from_change_aircraft\n");
    EXPECT_TRUE(ScreenShown(kScreenProduction));
    EXPECT_FALSE(ScreenShown(kScreenChangeAircraft));
    EXPECT_EQ(gUiProdNation, ProductionScreenNations(gs.playerSide)[0]) << "the filter is kept";
    EXPECT_EQ(gReturnScreenId, kScreenChangeAircraft);

    RunStage("key esc\nwait 8\nshot prod_22_back\n");
    EXPECT_FALSE(ScreenShown(kScreenProduction));
    EXPECT_TRUE(ScreenShown(kScreenChangeAircraft));
    EXPECT_FALSE(ScreenShown(kScreenMap));
    EXPECT_EQ(gReturnScreenId, kScreenProduction);
}

// Loading a game puts the pools shown back to all pools and keeps the
// nation filter; the logistics phase puts the nation filter back to 0, which
// the screen then shows as all areas.
TEST_F(ProductionView, ALoadAndTheLogisticsPhasePutItsSettingsBack) {
    gUiPoolMode = kPoolModeTransit;
    gUiProdNation = kNationItaly;
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(Played()).c_str(), true, false));
    EXPECT_EQ(gUiPoolMode, kPoolModeAll);
    EXPECT_EQ(gUiProdNation, kNationItaly);

    RunLogisticsPhase(gGameState.playerSide);
    EXPECT_EQ(gUiProdNation, 0);
    EXPECT_EQ(NormaliseProductionNation(), kProdAllAreas);
}

// The figures of an aircraft type, a tank and an infrastructure kind for all
// areas of the side to move, each against a count made here from the
// tables: factory slots of the side's locations, the pools and built
// counts of its nations, the units holding the type and the air groups
// flying it.
TEST_F(ProductionView, TheFiguresOfThreeTypesAreTheSavesOwn) {
    const GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    gUiPoolMode = kPoolModeAll;
    gUiProdFilter = 0;
    struct Figures_s {
        int capacity = 0, damaged = 0, pool = 0, built = 0, units = 0;
    };
    auto sideNation = [&](int n) {
        return side == kSideSoviet ? n == kNationSoviet : ((n >= 1 && n <= 11) || n == 18);
    };
    auto fromTables = [&](int kind) {
        Figures_s f;
        for (int c = 1; c < 2000; ++c) {
            const City_s& city = gCities.city[c];
            if (city.player != side) continue;
            for (int s = 0; s < 20; ++s)
                if (city.factory[s] == kind) {
                    f.capacity += city.fNum[s] == 0 ? 1 : city.fNum[s];
                    if (city.damage[s] >= 50) f.damaged += city.fNum[s];
                }
        }
        for (int n = 0; n < kPoolNationCount; ++n) {
            if (!sideNation(n)) continue;
            if (kind > 0) {
                f.pool += gElemPool[n][kind] + gElemTransitPool[n][kind];
                f.built += gElemBuilt[n][kind];
            } else {
                f.pool += gAircraftPool[n][-kind];
                f.built += gAircraftBuilt[n][-kind];
            }
        }
        if (kind > 0) {
            for (int u = 1; u < gUnitCount; ++u) {
                const Unit_s& unit = gUnits[u];
                if (unit.type <= 0 || unit.player != side || unit.delay > 0) continue;
                const int hhq = unit.hhq;
                const bool placed =
                    unit.x > 0 || (hhq >= 8192 ? CityAt(hhq - 8192).x > 0 : UnitAt(hhq).x > 0);
                if (!placed) continue;
                bool holds = false;
                for (const Squad_s& q : unit.sqd)
                    holds = holds || (q.u == kind && q.num + q.dam > 0);
                f.units += holds;
            }
        } else {
            for (int g = 1; g < kMaxAirGroups; ++g) {
                const AirGroup_s& a = gAirGroups[g];
                if (a.airType != -kind || a.player != side || a.delay >= 2) continue;
                f.units += a.delay == 1 || (IsUnitOnMap(a.base) && UnitAt(a.base).hq == kHqAirBase);
            }
        }
        return f;
    };
    // The listed type of each kind with the most factory capacity.
    const std::vector<ProductionRow_s> rows = Rows(kProdAllAreas);
    // The sample's infrastructure kinds have no nation: the special rows
    // list those that have one.
    auto listed = [&](int kind) {
        if (kind < 0) return Row(rows, ProductionRowKind_e::Air, -kind);
        const ProductionRow_s* r = Row(rows, ProductionRowKind_e::Ground, kind);
        return r != nullptr ? r : Row(rows, ProductionRowKind_e::Special, kind);
    };
    int aircraft = 0, tank = 0, infrastructure = 0, best[3] = {0, 0, 0};
    for (int c = 1; c < 2000; ++c) {
        const City_s& city = gCities.city[c];
        if (city.player != side) continue;
        for (int s = 0; s < 20; ++s) {
            const int kind = city.factory[s];
            if (kind == 0) continue;
            const int code = kind > 0 ? GroundElemAt(kind).type : -1;
            const int which = kind < 0 ? 0 : (code >= 12 && code <= 15) ? 1 : code >= 96 ? 2 : -1;
            if (which < 0 || listed(kind) == nullptr) continue;
            const int cap = fromTables(kind).capacity;
            int& chosen = which == 0 ? aircraft : which == 1 ? tank : infrastructure;
            if (cap > best[which]) best[which] = cap, chosen = kind;
        }
    }
    ASSERT_LT(aircraft, 0) << "the side has aircraft factories";
    ASSERT_GT(tank, 0) << "the side has tank factories";
    ASSERT_GT(infrastructure, 0) << "the side has infrastructure";

    for (const int kind : {aircraft, tank, infrastructure}) {
        SCOPED_TRACE(kind);
        const Figures_s want = fromTables(kind);
        const ProductionRow_s* r = listed(kind);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->capacity, want.capacity);
        EXPECT_EQ(r->damaged, want.damaged);
        EXPECT_EQ(r->pool, want.pool);
        EXPECT_EQ(r->built, want.built);
        EXPECT_EQ(r->units, want.units);
        EXPECT_GT(want.capacity + want.pool + want.built + want.units, 0);
    }

    // The walk over the indexed types lists the plain walk's rows on the
    // played game too, for every filter of the side.
    for (const int filter : {kProdAllAreas, kProdCaptured, int(ProductionScreenNations(side)[0])}) {
        const ProductionTallies_s t = CountProductionTallies(filter, false);
        const std::vector<ProductionRow_s> a = ListProductionRows(t, filter, false),
                                           b = ListProductionRows(t, filter, false, true);
        ASSERT_EQ(a.size(), b.size()) << filter;
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i].type == b[i].type && a[i].line == b[i].line && a[i].kind == b[i].kind) << i;
    }
}

} // namespace
