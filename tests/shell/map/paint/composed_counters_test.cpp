// The map's counters composed once into one picture each, and the opaque art
// copied without blending, must draw the very frame that drawing every layer
// of every counter, every copy blended, draws: on the sample game
// with its generated art, on the busiest view at every zoom, with the
// markers, value bars, info bars, the selected hex's colour and the stacks.
// Both frames of each zoom are left in shots/ of the test folder. And the
// records of each hex that a paint leaves for the value labels (the top
// unit, the pile) hold only what that paint drew, whatever was painted
// before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "platform/sdl_device.h"
#include "platform/sys/files.h"
#include "engine/media/window_device.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/counters.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/stacks/hex_chains.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/sample_game_view.h"

namespace {

class ComposedCounters : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        installPanels = false;
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        window = EngWindowIndex(kScreenMap);
        ASSERT_GE(window, 0);
    }
    void TearDown() override {
        gPlainCounterDrawing = gPlainBlendedCopies = false;
        SetPlainValueBars(false);
        gUiHideUnits = 0;
        gUiSelHexX = gUiSelHexY = 0;
        SampleGameView_c::TearDown();
    }

    std::vector<uint32_t> Frame() {
        gUiMapDirty = 1;
        EngRedraw(0, false, window, nullptr);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(EngGetDevice()->ReadBackBuffer(px, w, h));
        EXPECT_FALSE(px.empty());
        return px;
    }
    static long Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return -1;
        long n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    // The hex holding the most units on the map: the view is centred there.
    static void BusiestHex(int* bx, int* by) {
        std::vector<int> count(kMapViewColumns * kMapViewRows, 0);
        int best = -1;
        for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
            if (gUnits[id].type == 0 || gUnits[id].x <= 0) continue;
            const int x = gUnits[id].x, y = gUnits[id].y;
            if (x < 0 || x >= kMapViewColumns || y < 0 || y >= kMapViewRows) continue;
            const int n = ++count[x * kMapViewRows + y];
            if (n > best) best = n, *bx = x, *by = y;
        }
    }

    int window = -1;
};

// What a paint leaves for the readers of the hex records, cell by cell.
struct HexRecords_s {
    std::vector<int16_t> top;
    std::vector<HexStack_s> stacks;
};

HexRecords_s ReadHexRecords() {
    HexRecords_s r;
    for (int x = 0; x < kMapViewColumns; ++x)
        for (int y = 0; y < kMapViewRows; ++y) {
            r.top.push_back(gHexTopUnit[WorkGridIndex(x, y)]);
            r.stacks.push_back(HexStackAt(x, y));
        }
    return r;
}

bool SameStack(const HexStack_s& a, const HexStack_s& b) {
    for (int j = 0; j < kStackCounters; ++j)
        if (a.frame[j] != b.frame[j] || a.info[j] != b.info[j] || a.move[j] != b.move[j] ||
            a.highlight[j] != b.highlight[j] || a.routed[j] != b.routed[j])
            return false;
    return a.count == b.count && a.type == b.type && a.size == b.size && a.valueBar == b.valueBar &&
           a.colour == b.colour && a.unit == b.unit;
}

// The cells whose records differ, or -1 when the tables differ in size.
long DifferingCells(const HexRecords_s& a, const HexRecords_s& b) {
    if (a.top.size() != b.top.size() || a.stacks.size() != b.stacks.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < a.top.size(); ++i)
        n += a.top[i] != b.top[i] || !SameStack(a.stacks[i], b.stacks[i]);
    return n;
}

// Cells whose top unit or pile names a unit that does not stand there now.
long CellsNamingAnAbsentUnit(const HexRecords_s& r) {
    long n = 0;
    size_t i = 0;
    for (int x = 0; x < kMapViewColumns; ++x)
        for (int y = 0; y < kMapViewRows; ++y, ++i) {
            const auto absent = [&](int id) {
                return !IsUnitId(id) || gUnits[id].x != x || gUnits[id].y != y;
            };
            n += (r.top[i] != 0 && absent(r.top[i])) || (r.stacks[i].count != 0 && absent(r.stacks[i].unit));
        }
    return n;
}

long WrittenCells(const HexRecords_s& r) {
    long n = 0;
    for (size_t i = 0; i < r.top.size(); ++i)
        n += r.top[i] != 0 || !SameStack(r.stacks[i], HexStack_s{});
    return n;
}

TEST_F(ComposedCounters, DrawTheFrameOfTheLayeredCountersAtEveryZoomAndSetting) {
    int hx = 0, hy = 0;
    BusiestHex(&hx, &hy);
    ASSERT_GT(hx, 0);
    struct Setting_s {
        int valueBars, unitDisplay;
        bool selected;
    };
    const Setting_s settings[] = {{0, 0, false}, {1, 1, true}, {1, 3, false}, {0, 5, true}};
    int composedSeen = 0;
    for (const int zoom : kZoomSteps) {
        SetMapZoom(zoom);
        CenterMapOnHex(hx, hy);
        for (const Setting_s& s : settings) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " value bars " << s.valueBars << " info "
                                            << s.unitDisplay << " selected " << s.selected);
            gPrefs.words[kPrefUnitValuesDisplay] = s.valueBars;
            gPrefs.words[kPrefUnitDisplay] = s.unitDisplay;
            gUiSelHexX = s.selected ? hx : 0;
            gUiSelHexY = s.selected ? hy : 0;
            gUiHideUnits = 1;
            const std::vector<uint32_t> bare = Frame();
            gUiHideUnits = 0;
            // The plain frame also sums every value bar's hex afresh, off
            // the screen too.
            gPlainCounterDrawing = gPlainBlendedCopies = true;
            SetPlainValueBars(true);
            const std::vector<uint32_t> plain = Frame();
            gPlainCounterDrawing = gPlainBlendedCopies = false;
            SetPlainValueBars(false);
            ClearComposedCounters();
            const std::vector<uint32_t> composed = Frame();
            // Counters were drawn at all, so the comparison means something.
            EXPECT_GT(Differing(bare, plain), 1000);
            EXPECT_EQ(Differing(plain, composed), 0);
            composedSeen += ComposedCounterPictures();
            if (s.selected && s.valueBars == 1) {
                // Left for a person to look at: the layered and the composed frame.
                SysMakeDirs("shots");
                const std::string name = "shots/counters_" + std::to_string(zoom);
                EngGetDevice()->SaveBackBufferPng(name + "_composed.png");
                gPlainCounterDrawing = true;
                Frame();
                EngGetDevice()->SaveBackBufferPng(name + "_layered.png");
                gPlainCounterDrawing = false;
            }
            // Drawn again from the pictures held: the same frame.
            EXPECT_EQ(Differing(plain, Frame()), 0);
        }
    }
    EXPECT_GT(composedSeen, 0) << "every counter fell back to its layers";
}

TEST_F(ComposedCounters, AreForgottenWhenTheirArtLeavesTheImageTable) {
    SetMapZoom(kZoomSteps[4]);
    int hx = 0, hy = 0;
    BusiestHex(&hx, &hy);
    ASSERT_GT(hx, 0);
    CenterMapOnHex(hx, hy);
    const std::vector<uint32_t> before = Frame();
    ASSERT_GT(ComposedCounterPictures(), 0);
    // The counter frames of this zoom's art size freed, as an art reload
    // frees them: the pictures composed with them may not be drawn any more.
    for (int entry = 0; entry <= 10; ++entry)
        if (gUiCounterArt[0][entry] > 0) gEngDx9.imageTable.Free(gUiCounterArt[0][entry]);
    gPlainCounterDrawing = true;
    const std::vector<uint32_t> plain = Frame();
    gPlainCounterDrawing = false;
    EXPECT_GT(Differing(before, plain), 1000);
    EXPECT_EQ(Differing(plain, Frame()), 0);
}

TEST_F(ComposedCounters, TheHexRecordsHoldWhatTheLastPaintDrewAndNothingFromThePaintsBefore) {
    int hx = 0, hy = 0;
    BusiestHex(&hx, &hy);
    ASSERT_GT(hx, 0);
    SetMapZoom(kZoomSteps[4]);
    CenterMapOnHex(hx, hy);
    Frame();
    ASSERT_GE(HexStackAt(hx, hy).count, 2);
    ASSERT_NE(gHexTopUnit[WorkGridIndex(hx, hy)], 0);

    // Every unit of the busiest hex moves to the hex of a unit far from it,
    // so that the cell's records of the paint before name units gone away.
    int tx = 0, ty = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits && tx == 0; ++id)
        if (gUnits[id].type != 0 && gUnits[id].x > 0 &&
            std::abs(gUnits[id].x - hx) + std::abs(gUnits[id].y - hy) > 30)
            tx = gUnits[id].x, ty = gUnits[id].y;
    ASSERT_GT(tx, 0);
    int moved = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        if (gUnits[id].type == 0 || gUnits[id].x != hx || gUnits[id].y != hy) continue;
        UnlinkUnitFromHex(id);
        gUnits[id].x = tx;
        gUnits[id].y = ty;
        LinkUnitIntoHex(id);
        ++moved;
    }
    ASSERT_GE(moved, 2);

    // The same view, then the widest zoom over the far hex, then the closest
    // again: each paint's records are those of the same paint made after a
    // paint that drew no unit (which leaves every record empty).
    const struct {
        int zoom, x, y;
    } views[] = {{kZoomSteps[4], hx, hy}, {kZoomSteps[0], tx, ty}, {kZoomSteps[4], tx, ty}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " at " << v.x << "," << v.y);
        SetMapZoom(v.zoom);
        CenterMapOnHex(v.x, v.y);
        Frame();
        const HexRecords_s after = ReadHexRecords();
        EXPECT_GT(WrittenCells(after), 10);
        EXPECT_EQ(CellsNamingAnAbsentUnit(after), 0);
        EXPECT_EQ(after.top[WorkGridIndex(hx, hy)], 0);
        EXPECT_EQ(after.stacks[WorkGridIndex(hx, hy)].count, 0);
        gUiHideUnits = 1;
        Frame();
        gUiHideUnits = 0;
        EXPECT_EQ(WrittenCells(ReadHexRecords()), 0);
        Frame();
        EXPECT_EQ(DifferingCells(after, ReadHexRecords()), 0);
    }
}

} // namespace
