// The counters and overlays on the sample scenario in the started program,
// driven by an input script that zooms through all five zooms: the game
// takes its own screenshots (left in shots/ of the test folder for a person
// to look at), the test probes them; Ctrl+1 and Ctrl+5 mark the HQs and the
// infantry along the front in the shots taken after them. And the save
// written after a window
// showed the map at every zoom, with every layer switched on, holds the same
// blocks as one written before anything was drawn (the view geometry, block
// 4, aside).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/hex_grid.h"
#include "state/records/table_access.h"
#include "shell/art/art_loading.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/path_grid.h"
#include "shell/main_loop.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/counters.h"
#include "shell/map/paint/location_names.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"

namespace {

struct Shot_s {
    int zoom = 0;
    int labels = 0;
};

class CountersView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        hoverDelayMs = -1;
        installPanels = false;
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    }
    void TearDown() override {
        gUiCommandLinks = 0;
        gUiShowForts = gUiShowRailInfo = 0;
        gUiMoverCode = 0;
        SampleGameView_c::TearDown();
    }

    static std::string WithPointer(const std::string& text) {
        return ScriptStep("move", kPointerX, kPointerY) + text;
    }

    // Runs the script to the program's end; each shot notes the zoom and
    // the labels drawn.
    void RunScript(const std::string& text) {
        PointAtMapMiddle();
        RunStage(WithPointer(text), nullptr, [this](const std::string& path) {
            shots[path] = {gMapGeometry.zoom, gUiValueLabelsDrawn};
            return SaveShot(path);
        });
    }

    // A selection of the one unit, flagged to move, at its hex.
    static UnitList_s& SelectAlone(int unit) {
        UnitList_s& sel = gGameState.selection;
        sel = UnitList_s{};
        sel.count = 1;
        sel.ids[0] = unit;
        sel.flags[0] = 1;
        sel.x = gUnits[unit].x;
        sel.y = gUnits[unit].y;
        return sel;
    }

    // The Axis corps HQ with the most subordinates on the map.
    static int BusiestAxisCorps() {
        int best = 0, bestCount = -1;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != kSideAxis || u.hq != kHqCorps || u.x <= 0) continue;
            int n = 0;
            for (int j = 1; j < gUnitCount; ++j)
                n += gUnits[j].hhq == id && gUnits[j].x > 0;
            if (n > bestCount) best = id, bestCount = n;
        }
        return best;
    }

    std::map<std::string, Shot_s> shots;
};

// Out to zoom 2000, then in step by step to 12000.
const char* kZoomScript = "wait 5\nkey -\nwait 2\nkey -\nwait 2\nkey -\nwait 2\nkey -\nwait 5\nshot "
                          "z2000\nkey =\nwait 5\nshot z4000\nkey =\nwait 5\nshot z8000\n"
                          "key =\nwait 5\nshot z10000\nkey =\nwait 5\nshot z12000\nclose\nwait 5\nkey y\n";

// Pixels of a box within `tolerance` of a colour in every channel.
int CountNear(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1, uint32_t colour,
              int tolerance) {
    int n = 0;
    for (int y = std::max(y0, 0); y < y1; ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
            bool near = true;
            for (int s = 0; s < 24 && near; s += 8)
                near = std::abs(int((p >> s) & 255) - int((colour >> s) & 255)) <= tolerance;
            n += near;
        }
    return n;
}

TEST_F(CountersView, CountersStacksLabelsAndOverlaysAtEveryZoom) {
    // Value labels as numerals, Axis to move under fog of war, the busiest
    // corps selected with its command links, a fort and a planned move next
    // to it, and the Soviet units barely detected.
    gPrefs.words[kPrefUnitValuesDisplay] = 2;
    gPrefs.words[kPrefUnitCounterInfo] = 1;
    gPrefs.words[kPrefShowMovePath] = 1;
    gPrefs.words[kPrefArmyColours] = 1;
    gGameState.options.words[kSideAxis][kOptFogOfWar] = 1;
    int unknown = 0;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].player == kSideSoviet && gUnits[id].x > 0)
            gUnits[id].detect = uint8_t(id % 2 ? 1 : 8), ++unknown;
    ASSERT_GT(unknown, 0);
    const int corps = BusiestAxisCorps();
    ASSERT_GT(corps, 0);
    const int cx = gUnits[corps].x, cy = gUnits[corps].y;
    SelectAlone(corps);
    gUiSelHexX = cx;
    gUiSelHexY = cy;
    gUiCommandLinks = 1;
    gUiShowForts = 1;
    HexControlAt(cx, cy - 2).fortPoints = 120;
    gGameState.movePathLen = 3;
    for (int i = 0; i < 3; ++i) {
        gGameState.movePath[i] = {int16_t(cx + 1 + i), int16_t(cy)};
        PathCellAt(cx + 1 + i, cy) = {10 - 2 * i, uint16_t(gPathGeneration)};
    }
    gUiMoverCode = kMoverAllowedMove;
    CenterMapOnHex(cx, cy);
    RunScript(kZoomScript);

    for (const char* name : {"z2000", "z4000", "z8000", "z10000", "z12000"}) {
        const std::string path = std::string("shots/") + name + ".png";
        ASSERT_TRUE(shots.count(path)) << name;
        const Shot_s s = shots[path];
        EXPECT_EQ("z" + std::to_string(s.zoom), name);
        // Labels only from zoom 10000 on.
        if (s.zoom >= 10000)
            EXPECT_GT(s.labels, 0) << name;
        else
            EXPECT_EQ(s.labels, 0) << name;
        int w = 0, h = 0;
        const std::vector<uint32_t> px = ReadShot(name, w, h);
        ASSERT_EQ(w, 1024) << name;
        // The frames of both sides show in the map window: the generator's
        // German field grey and the Soviet brick red.
        const int grey = CountNear(px, w, 0, kMapBandHeight, 800, h, 0xFF9AA6B2, 12);
        const int red = CountNear(px, w, 0, kMapBandHeight, 800, h, 0xFFC8584A, 12);
        EXPECT_GT(grey, 20) << name;
        EXPECT_GT(red, 20) << name;
    }
}

// A unit of a highlighted category on the screen: its counter's corner in
// the shot and the colour of its marker.
struct Marked_s {
    int unit = 0;
    int x = 0, y = 0;
    uint32_t colour = 0;
};

// The marker colours of the stroke sheet: 0 red, 1 orange, 2 blue, 3 yellow.
constexpr uint32_t kStrokeColours[4] = {0xFFFF2020, 0xFFFF9020, 0xFF3070FF, 0xFFFFE020};

// The side to move's units on the screen that belong to category 1 (HQs of
// levels 1 to 4, with their marker by level) or 5 (infantry, marker 0).
std::vector<Marked_s> CategoryUnitsOnScreen(int category) {
    std::vector<Marked_s> out;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != gGameState.playerSide || u.x <= 0 || u.type == 0) continue;
        int marker = -1;
        if (category == 1 && u.hq >= 1 && u.hq <= 4)
            marker = u.hq == 1 ? 0 : u.hq == 2 ? 1 : u.hq == 3 ? 3 : 2;
        if (category == 5 && u.hq == 0 && IsInfantryTypeUnit(id)) marker = 0;
        if (marker < 0) continue;
        int sx = 0, sy = 0;
        if (!UnitHexToScreen(id, &sx, &sy, 0, 0)) continue;
        if (sx < 10 || sx >= gScreenWidth - kSidePanelWidth - 60 || sy < 10 ||
            sy >= gScreenHeight - kMapBandHeight - 60)
            continue;
        out.push_back({id, sx, sy + kMapBandHeight, kStrokeColours[marker]});
    }
    return out;
}

TEST_F(CountersView, CtrlDigitsMarkTheUnitsOfTheirCategoryOnTheMap) {
    // The sample's opening with the Axis to move, nothing selected, one step
    // in: Ctrl+1 marks the HQs, Ctrl+1 again clears, Ctrl+5 marks the
    // infantry, which stands along the whole front.
    gGameState.selection = UnitList_s{};
    gUiSelHexX = gUiSelHexY = 0;
    const char* text = "wait 5\nkey =\nwait 5\nshot highlight_none\nctrl down\nkey 1\nctrl up\nwait 5\n"
                       "shot highlight_hqs\nctrl down\nkey 1\nctrl up\nwait 5\nshot highlight_cleared\n"
                       "ctrl down\nkey 5\nctrl up\nwait 5\nshot highlight_infantry\nclose\nwait 5\nkey y\n";
    std::map<std::string, int> words;
    std::map<std::string, std::vector<Marked_s>> hqs, infantry;
    PointAtMapMiddle();
    RunStage(WithPointer(text), nullptr, [&](const std::string& path) {
        words[path] = gGameState.mapDisplay_341472;
        hqs[path] = CategoryUnitsOnScreen(1);
        infantry[path] = CategoryUnitsOnScreen(5);
        return SaveShot(path);
    });
    EXPECT_EQ(words["shots/highlight_none.png"], 0);
    EXPECT_EQ(words["shots/highlight_hqs.png"], 1);
    EXPECT_EQ(words["shots/highlight_cleared.png"], 0);
    EXPECT_EQ(words["shots/highlight_infantry.png"], 5);

    // The pixels of a unit's marker colour around its counter.
    const auto markerPixels = [](const std::string& shot, const Marked_s& m) {
        int w = 0, h = 0;
        const std::vector<uint32_t> px = ReadShot(shot, w, h);
        return CountNear(px, w, m.x - 8, m.y - 8, m.x + 40, m.y + 40, m.colour, 24);
    };
    // Each unit of the category shows its marker after the key and not
    // before (nor once the key has cleared it).
    const auto expectMarked = [&](const std::vector<Marked_s>& units, const std::string& shot) {
        ASSERT_GE(units.size(), 3u) << shot;
        int marked = 0;
        for (const Marked_s& m : units) {
            const int after = markerPixels(shot, m);
            const int before = markerPixels("highlight_none", m);
            EXPECT_GT(after, before + 10) << shot << ": unit " << m.unit << " at " << m.x << "," << m.y;
            marked += after > before + 10;
            EXPECT_LE(markerPixels("highlight_cleared", m), before + 2) << "unit " << m.unit;
        }
        EXPECT_EQ(marked, int(units.size())) << shot;
    };
    expectMarked(hqs["shots/highlight_hqs.png"], "highlight_hqs");
    expectMarked(infantry["shots/highlight_infantry.png"], "highlight_infantry");
    // The map itself changed with each key.
    EXPECT_GT(ShotsDiffer("highlight_none", "highlight_hqs", 0, kMapBandHeight, 800, 768), 100);
    EXPECT_GT(ShotsDiffer("highlight_none", "highlight_infantry", 0, kMapBandHeight, 800, 768), 100);
}

// The hex nearest to (x0, y0) holding at least two shown units of the side
// to move.
HexXY_s FindOwnStackNear(int x0, int y0) {
    for (int d = 0; d < 60; ++d)
        for (int x = std::max(1, x0 - d); x <= std::min(kMapViewColumns - 1, x0 + d); ++x)
            for (int y = std::max(0, y0 - d); y <= std::min(kMapViewRows - 1, y0 + d); ++y)
                if (HexDistance(x0, y0, x, y) == d &&
                    ListVisibleUnitsInHex(x, y, UnitListFilter::kSideToMove) >= 2)
                    return {int16_t(x), int16_t(y)};
    return {0, 0};
}

TEST_F(CountersView, RailStatusBattleSitesAndAStackOffsetByTheZoom) {
    gPrefs.words[kPrefUnitValuesDisplay] = 1; // value bars, no labels
    const int corps = BusiestAxisCorps();
    ASSERT_GT(corps, 0);
    const HexXY_s stack = FindOwnStackNear(gUnits[corps].x, gUnits[corps].y);
    ASSERT_GT(stack.x, 0) << "the sample scenario has a stack";
    // The rail hexes of the Axis nearest to the stack: one whole, one
    // damaged, one destroyed.
    std::vector<HexXY_s> rail;
    for (int d = 0; d < 12 && rail.size() < 3; ++d)
        for (int x = stack.x - d; x <= stack.x + d && rail.size() < 3; ++x)
            for (int y = stack.y - d; y <= stack.y + d && rail.size() < 3; ++y)
                if (HexDistance(stack.x, stack.y, x, y) == d && HexAt(x, y).railAxis != 0)
                    rail.push_back({int16_t(x), int16_t(y)});
    ASSERT_EQ(rail.size(), 3u);
    HexAt(rail[1].x, rail[1].y).railDamage = 40;
    HexAt(rail[2].x, rail[2].y).railDamage = 100;
    gUiShowRailInfo = 1;
    // Two battles next to the stack for the battle-site view: an Axis
    // attack won and a Soviet attack still open.
    gBattles[10] = Battle_s{};
    gBattles[10].x = stack.x + 1;
    gBattles[10].y = stack.y;
    gBattles[10].attackerSide = 1;
    gBattles[10].result = 3;
    gBattles[11] = Battle_s{};
    gBattles[11].x = stack.x - 1;
    gBattles[11].y = stack.y;
    gBattles[11].attackerSide = 2;
    gBattles[11].result = -1;
    gUiSelHexX = stack.x; // the zoom keys centre on the selected hex
    gUiSelHexY = stack.y;
    CenterMapOnHex(stack.x, stack.y);
    // After the rail shot the battle-site mode takes over.
    const char* text = "wait 5\nkey =\nwait 2\nkey =\nwait 5\nshot rail12000\nwait 5\nshot battles12000\n"
                       "key -\nwait 2\nkey -\nwait 5\nshot stack8000\nclose\nwait 5\nkey y\n";
    std::map<std::string, int> zooms;
    // Screen positions of the probed hexes at each shot: the rail hexes,
    // then the two battle hexes.
    std::map<std::string, std::vector<std::pair<int, int>>> places;
    PointAtMapMiddle();
    RunStage(WithPointer(text), nullptr, [&](const std::string& path) {
        zooms[path] = gMapGeometry.zoom;
        std::vector<HexXY_s> probes = rail;
        probes.push_back({int16_t(stack.x + 1), stack.y});
        probes.push_back({int16_t(stack.x - 1), stack.y});
        for (const HexXY_s& p : probes) {
            int px = 0, py = 0;
            UnitHexToScreen(0, &px, &py, p.x, p.y);
            places[path].push_back({px, py + kMapBandHeight});
        }
        const bool ok = SaveShot(path);
        if (path.find("rail") != std::string::npos) {
            gUiShowRailInfo = 0;
            gGameState.mapMode = 8;
        } else if (path.find("battles") != std::string::npos) {
            gGameState.mapMode = 0;
        }
        gUiMapDirty = 1;
        return ok;
    });
    EXPECT_EQ(zooms["shots/rail12000.png"], 12000);
    EXPECT_EQ(zooms["shots/stack8000.png"], 8000);
    EXPECT_EQ(gBattles[11].result, -1) << "the open battle stays open";

    int w = 0, h = 0;
    // Each rail marker shows in its hex; the destroyed one carries the most
    // damage dots of the generator's red.
    std::vector<uint32_t> px = ReadShot("rail12000", w, h);
    ASSERT_EQ(w, 1024);
    const auto& railAt = places["shots/rail12000.png"];
    ASSERT_EQ(railAt.size(), 5u);
    int reds[3] = {};
    for (int i = 0; i < 3; ++i)
        reds[i] = CountNear(px, w, railAt[i].first, railAt[i].second, railAt[i].first + 60,
                            railAt[i].second + 60, 0xFFE02020, 20);
    EXPECT_LT(reds[0], reds[2]) << "whole " << reds[0] << ", destroyed " << reds[2];
    EXPECT_GT(reds[2], 10);

    // The battle sites: an Axis attack in red, a Soviet one in blue.
    px = ReadShot("battles12000", w, h);
    const auto& at = places["shots/battles12000.png"];
    ASSERT_EQ(at.size(), 5u);
    EXPECT_GT(
        CountNear(px, w, at[3].first, at[3].second, at[3].first + 60, at[3].second + 60, 0xFFE02020, 20), 20);
    EXPECT_GT(
        CountNear(px, w, at[4].first, at[4].second, at[4].first + 60, at[4].second + 60, 0xFF2040E0, 20), 20);
}

TEST_F(CountersView, ASaveAfterViewingEveryZoomMatchesOneWrittenBeforeAnythingWasDrawn) {
    // Everything that reads values, fog and relations switched on: value
    // bars and labels from combat strengths, fog with barely detected enemy
    // units, a selected corps (its reach tested by path searches), the
    // highlight, supply and mode views and every marker layer.
    gPrefs.words[kPrefUnitValuesDisplay] = 2;
    gPrefs.words[kPrefUnitCounterInfo] = 0;
    gPrefs.words[kPrefUnitDisplay] = 3;
    gPrefs.words[kPrefArmyColours] = 1;
    gPrefs.words[kPrefShowWeather] = 1;
    gGameState.options.words[kSideAxis][kOptFogOfWar] = 1;
    for (int id = 1; id < gUnitCount; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player == kSideSoviet) u.detect = uint8_t(id % 3 == 0 ? 2 : 6);
        // Points above the allowance are held to it only where the rules
        // say so, never by the drawing.
        if (u.player == kSideAxis && id % 5 == 0) u.cur = int16_t(u.move + 7);
    }
    const int corps = BusiestAxisCorps();
    ASSERT_GT(corps, 0);
    UnitList_s& sel = SelectAlone(corps);
    gGameState.mapDisplay_341472 = 5; // infantry highlighted
    // Values the drawing once put right on the way: an air base's supply
    // range outside 1..10 (read in the air transport view, the base chosen
    // for a supply drop) and a battle still open (read by the battle sites).
    int base = 0;
    for (int id = 1; id < gUnitCount && base == 0; ++id)
        if (gUnits[id].player == kSideAxis && gUnits[id].hq == kHqAirBase && gUnits[id].x > 0) base = id;
    ASSERT_GT(base, 0);
    gUnits[base].airSupplyRg = 0;
    gUnits[base].airSupplyTons = 0;
    gUnits[base].inSupply = 0;
    sel.count = 2;
    sel.ids[1] = base;
    sel.flags[1] = 1;
    gGameState.airSelection.x = gUnits[base].x;
    gGameState.airSelection.y = gUnits[base].y;
    Battle_s& open = gBattles[kMaxBattles - 1];
    open.x = sel.x;
    open.y = sel.y;
    open.attackerSide = kSideAxis;
    open.result = -1;
    const std::u16string before = GameFilePath(GameFileKind_e::SavedGame, "before_view");
    const std::u16string after = GameFilePath(GameFileKind_e::SavedGame, "after_view");
    ASSERT_TRUE(SaveGame(before.c_str()));

    const int startZoom = gMapGeometry.zoom;
    gUiSelHexX = sel.x;
    gUiSelHexY = sel.y;
    gUiCommandLinks = 1;
    CenterMapOnHex(sel.x, sel.y);
    const int window = EngWindowIndex(kScreenMap);
    ASSERT_GT(window, 0);
    int painted = 0;
    // Passes: the move view with forts and unit modes, the rail view with
    // value bars, supply states, the air transport view and the battle sites.
    const int modes[] = {0, 0, 0, kMapModeAirTransport, 8};
    for (int pass = 0; pass < 5; ++pass) {
        gGameState.mapMode = modes[pass];
        gUiShowForts = pass != 1;
        gUiShowRailInfo = pass == 1;
        gUiShowSupplyStates = pass == 2;
        gUiShowUnitModes = pass == 0;
        gPrefs.words[kPrefUnitValuesDisplay] = pass == 1 ? 1 : 2;
        for (int i = 0; i < 5; ++i)
            ZoomOut();
        for (int step = 0; step < 5; ++step) {
            gUiMapDirty = 1;
            EngRedrawAll(0, true);
            painted += gUiValueLabelsDrawn;
            ZoomIn();
        }
    }
    gGameState.mapMode = 0;
    EXPECT_GT(painted, 0) << "the label layer drew at the high zooms";
    EXPECT_EQ(gUnits[base].airSupplyRg, 0);
    EXPECT_EQ(open.result, -1);
    while (gMapGeometry.zoom > startZoom)
        ZoomOut();
    gUiSelHexX = gUiSelHexY = 0;
    ASSERT_TRUE(SaveGame(after.c_str()));

    const auto a = ReadSaveBlocks(before), b = ReadSaveBlocks(after);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [key, bytes] : a) {
        if (key == kBlockMapGeometry) continue;
        ASSERT_TRUE(b.count(key)) << "block " << key;
        const std::vector<uint8_t>& other = b.at(key);
        ASSERT_EQ(bytes.size(), other.size()) << "block " << key;
        // The tool tip sets the attack kind of the game state as it paints
        // over a selected stack (the attack test reads it): viewing may
        // change those two bytes, which are no part of any order's result.
        std::vector<uint8_t> mine = bytes, theirs = other;
        if (key == kBlockGameState)
            for (size_t i = offsetof(GameState_s, attackType); i < offsetof(GameState_s, attackType) + 2; ++i)
                mine[i] = theirs[i] = 0;
        const auto diff = std::mismatch(mine.begin(), mine.end(), theirs.begin());
        EXPECT_TRUE(diff.first == mine.end())
            << "block " << key << " differs at byte " << (diff.first - mine.begin());
    }
}

// The lowest row of an image that holds a drawn (not fully transparent)
// pixel; -1 for none.
int LowestDrawnRow(int slot) {
    if (slot <= 0) return -1;
    for (int row = gImage[slot].height - 1; row >= 0; --row)
        for (int col = 0; col < gImage[slot].width; ++col) {
            uint32_t c = 0;
            if (EngReadImagePixel(slot, col, row, c) && (c >> 24) != 0) return row;
        }
    return -1;
}

// How far a hex lies inside the play area (at most 12): the map centres on
// a hex that far in without running into its edges.
int Inland(int x, int y) {
    int d = 0;
    while (d < 12 && IsHexInPlayArea(x - d - 1, y) && IsHexInPlayArea(x + d + 1, y) &&
           IsHexInPlayArea(x, y - d - 1) && IsHexInPlayArea(x, y + d + 1))
        ++d;
    return d;
}

// The town deepest in the play area with units of the side to move in it.
int FindHeldTown() {
    int best = 0, bestInland = -1;
    for (int loc = 1; loc < LocationCount(); ++loc) {
        const City_s& c = CityAt(loc);
        if (!IsLiveLocation(loc) || c.x <= 0 || c.name[0] == 0 || !IsHexInPlayArea(c.x, c.y)) continue;
        if (ListUnitsInHex(c.x, c.y, UnitListFilter::kSideToMove) < 1) continue;
        const int inland = Inland(c.x, c.y);
        if (inland > bestInland) best = loc, bestInland = inland;
    }
    return best;
}

TEST_F(CountersView, TheValuesAndTheTownNamesReadWholeOverTheCounters) {
    // Numerals on the counters, as a player reads them from zoom 10000 on,
    // centred on a town that the side to move holds with its units.
    gPrefs.words[kPrefUnitValuesDisplay] = 2;
    gPrefs.words[kPrefUnitCounterInfo] = 1;
    gGameState.selection = UnitList_s{};
    gUiSelHexX = gUiSelHexY = 0;
    const int town = FindHeldTown();
    ASSERT_GT(town, 0) << "the sample scenario has a town with units in it";
    CenterMapOnHex(CityAt(town).x, CityAt(town).y);

    // 1. The counter art: at each zoom that writes the values under the
    // symbol, every type symbol's lowest drawn row lies above the top of
    // the value text (a box edge through "1-9" made it read "1=9").
    struct Zoomed_s {
        int zoom = 0;
        std::map<int, EngRect_s> names; // by location, those on the map window
    };
    std::map<std::string, Zoomed_s> seen;
    const auto record = [&](const std::string& path) {
        Zoomed_s z;
        z.zoom = gMapGeometry.zoom;
        const int window = EngWindowIndex(kScreenMap);
        for (int loc = 1; loc < LocationCount(); ++loc) {
            EngRect_s box{};
            if (LocationNameBox(window, loc, &box)) z.names[loc] = box;
        }
        seen[path] = z;
        if (z.zoom >= 10000) {
            const int s = MapCounterArtSize();
            const int frame = gUiCounterArt[s][0];
            EXPECT_GT(frame, 0) << "zoom " << z.zoom;
            const Opaque_s f = OpaqueOf(frame);
            // The text is centred on its line: its top lies half its height
            // above it. The counter's opaque top is the counter's place.
            const int font = EngSelectFont(ValueLabelFont(z.zoom), false); // the font's index
            const int textTop = ValueLabelCentreY(0, 1, f.width, z.zoom) - EngTextHeight(u"1-9", font) / 2;
            int symbols = 0;
            for (int e = kCounterTypeFirst; e <= kCounterUnknownType; ++e) {
                const int slot = gUiCounterArt[s][e];
                const int lowest = LowestDrawnRow(slot);
                if (lowest < 0) continue;
                ++symbols;
                EXPECT_LT(lowest - f.top, textTop)
                    << "zoom " << z.zoom << ": symbol " << e - kCounterTypeFirst;
            }
            EXPECT_GE(symbols, 20) << "zoom " << z.zoom;
        }
        return SaveShot(path);
    };
    // The pointer rests on the command bar: no hover text over the map.
    const char* zooms =
        "move 640 60\nwait 5\nshot names_10000\nkey =\nwait 5\nshot names_12000\nkey -\nkey -\n"
        "wait 5\nshot names_8000\n";
    RunStage(zooms, "20", record);

    // 2. The town names go over the counters: with the counters hidden, the
    // plate of every name on the map window reads exactly the same, and the
    // held town's name shows at each zoom.
    gUiHideUnits = 1;
    RunStage("wait 5\nshot names_8000_hidden\nkey =\nkey =\nwait 5\nshot names_12000_hidden\nkey -\nwait 5\n"
             "shot names_10000_hidden\n",
             "20", record);
    gUiHideUnits = 0;
    for (const char* zoom : {"8000", "10000", "12000"}) {
        const std::string shown = std::string("names_") + zoom, hidden = shown + "_hidden";
        const Zoomed_s& a = seen["shots/" + shown + ".png"];
        const Zoomed_s& b = seen["shots/" + hidden + ".png"];
        EXPECT_EQ(std::to_string(a.zoom), zoom);
        ASSERT_TRUE(a.names.count(town)) << shown << ": the held town's name is on the map window";
        int compared = 0;
        for (const auto& [loc, box] : a.names) {
            ASSERT_TRUE(b.names.count(loc)) << hidden << ": location " << loc;
            const EngRect_s& other = b.names.at(loc);
            EXPECT_TRUE(box.left == other.left && box.top == other.top && box.right == other.right &&
                        box.bottom == other.bottom)
                << "location " << loc << ": the name stays in its place";
            // The side column and the jump map lie over the map window.
            if (box.right > gScreenWidth - kSidePanelWidth || box.bottom > gScreenHeight - 160) continue;
            EXPECT_EQ(ShotsDiffer(shown, hidden, box.left, box.top, box.right, box.bottom), 0)
                << shown << ": location " << loc << "'s name at " << box.left << "," << box.top;
            ++compared;
        }
        EXPECT_GE(compared, 2) << shown;
        // The held town's plate sits under its own counters (below the
        // stack) and shows the name's dark letters on the light plate.
        const EngRect_s& held = a.names.at(town);
        EXPECT_GT(ShotsDiffer(shown, hidden, held.left, held.top - 30, held.right, held.top), 50)
            << shown << ": the counters stand just above the name";
        int w = 0, h = 0;
        const std::vector<uint32_t> px = ReadShot(shown, w, h);
        EXPECT_GT(CountNear(px, w, held.left, held.top, held.right, held.bottom, 0xFF000000, 60), 10)
            << shown;
        EXPECT_GT(CountNear(px, w, held.left, held.top, held.right, held.bottom, 0xFFF0F0E0, 40), 30)
            << shown;
    }
}

} // namespace
