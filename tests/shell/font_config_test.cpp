// The font configuration: its reader on odd lines, and the ten font slots
// built from our own configuration file (tests/data/OrvnFontConfig.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/files/data_path.h"
#include "engine/media/fonts.h"
#include "engine/media/window_device.h"
#include "platform/ft_rasteriser.h"
#include "shell/font_config.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_rasteriser.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the font configuration in two stages. The first fixture feeds text straight to
// ParseFontConfig and looks at which fields of its own table were filled; entries are indexed by
// slot number from 1, so the table has one more entry than there are slots. The second points the
// global data folder at a temporary one, lets LoadFontConfig fill gFontConfig from there, and has
// SetupFonts turn that table into fonts through whichever rasteriser is installed. Load must come
// before setup, and a rasteriser must be set by then.
class FontConfigParse : public ::testing::Test {
  protected:
    FontConfigEntry_s table[kFontSlots + 1];
    void SetUp() override { std::memset(table, 0, sizeof table); }
    void Parse(std::string_view text) { ParseFontConfig(text, table); }
};

TEST_F(FontConfigParse, CompleteLinesFillTheirSlot) {
    Parse("/ a comment\r\n3,Times New Roman,12,1\r\n9,Courier New,9,0");
    EXPECT_EQ(table[3].present, 1);
    EXPECT_STREQ(table[3].face, "Times New Roman");
    EXPECT_EQ(table[3].size, 12);
    EXPECT_EQ(table[3].flag, 1);
    EXPECT_EQ(table[9].present, 1) << "a last line without a line end";
    EXPECT_STREQ(table[9].face, "Courier New");
    // A later valid line for the same slot replaces the earlier one; LF-only
    // line ends work too.
    Parse("3,Arial,8,0\n");
    EXPECT_STREQ(table[3].face, "Arial");
    EXPECT_EQ(table[3].size, 8);
    EXPECT_EQ(table[3].flag, 0);
}

// Fields are stored from left to right as they pass their check, so a bad field leaves the earlier
// ones in place. Only a line that is good to its end sets present, which makes present the one
// field that tells a usable slot.
TEST_F(FontConfigParse, InvalidFieldsStopTheLineWhereTheyStand) {
    // Size above 25: slot and face are set, present is not.
    Parse("5,Tahoma,30,0\r\n");
    EXPECT_EQ(table[5].slot, 5);
    EXPECT_STREQ(table[5].face, "Tahoma");
    EXPECT_EQ(table[5].present, 0);
    EXPECT_EQ(table[5].size, 0);

    // The number beside each line is the slot that should still be recorded: 2 where a later field
    // fails, 0 where the slot field itself is refused and nothing may be recorded.
    struct Case {
        const char* line;
        int slot;
    } ignored[] = {
        {"11,Arial,10,0", 0}, {",Arial,10,0", 0},   {"/1,Arial,10,0", 0}, {"0,Arial,10,0", 0},
        {"2,,10,0", 2},       {"2,Arial,0,0", 2},   {"2,Arial,10,2", 2},  {"2,Arial,10", 2},
        {"2,Arial,1x,0", 2},  {"x2,Arial,10,0", 0},
    };
    for (const Case& c : ignored) {
        std::memset(table, 0, sizeof table);
        Parse(c.line);
        for (int s = 1; s <= kFontSlots; ++s)
            EXPECT_EQ(table[s].present, 0) << c.line;
        if (c.slot)
            EXPECT_EQ(table[c.slot].slot, c.slot) << c.line;
        else
            for (int s = 0; s <= kFontSlots; ++s)
                EXPECT_EQ(table[s].slot, 0) << c.line;
    }

    // A face that is empty up to a NUL counts as empty.
    std::memset(table, 0, sizeof table);
    // The length of 13 is given explicitly because a view made from the bare literal would end at
    // the NUL, after "2,".
    Parse(std::string_view("2,\0Arial,10,0", 13));
    EXPECT_EQ(table[2].slot, 2);
    EXPECT_EQ(table[2].present, 0);
    Parse(std::string_view("2,Ari\0al,10,0", 13));
    EXPECT_STREQ(table[2].face, "Ari");
    EXPECT_EQ(table[2].present, 1);

    // A field longer than 35 characters, and a line longer than 1022, count
    // for nothing from there on.
    std::memset(table, 0, sizeof table);
    // 35 characters is the longest face accepted: the 36 letters for slot 4 leave its face empty,
    // while the 35 for slot 6 are kept whole.
    Parse("4," + std::string(36, 'F') + ",10,0\r\n6," + std::string(35, 'G') + ",10,0\r\n");
    EXPECT_EQ(table[4].present, 0);
    EXPECT_EQ(table[4].face[0], 0);
    EXPECT_EQ(table[6].present, 1);
    EXPECT_EQ(std::strlen(table[6].face), 35u);
    // The line is 1113 characters long. Its first fields are good in themselves, yet not even the
    // slot number is stored.
    Parse("7,Arial,10,0," + std::string(1100, ' ') + "\r\n");
    EXPECT_EQ(table[7].slot, 0);
}

class FontSlots : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    TempDir_c dir;
    char16_t savedBase[kEngPathChars];

    void SetUp() override {
        std::copy(std::begin(gDataBase), std::end(gDataBase), savedBase);
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
        const std::u16string wide(dir.Path().begin(), dir.Path().end());
        // Clearing the whole array first ends the shorter path with a zero and leaves no tail of
        // the previous one.
        std::fill(std::begin(gDataBase), std::end(gDataBase), 0);
        std::copy(wide.begin(), wide.end(), gDataBase);
        std::memset(gFontConfig, 0, sizeof gFontConfig);
    }
    // The font table, rasteriser, device and data folder are globals that outlive the test, so
    // each is reset here for the next one.
    void TearDown() override {
        gEngFontTable.Destroy();
        EngSetFontRasteriser(nullptr);
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        std::copy(std::begin(savedBase), std::end(savedBase), gDataBase);
    }
    void InstallOurConfig() {
        const char* src = std::getenv("ORVANE_SOURCE_DIR");
        const std::string from = std::string(src != nullptr ? src : ".") + "/tests/data/OrvnFontConfig.txt";
        std::ifstream in(from, std::ios::binary);
        // A failed ASSERT returns from this helper only; the calling test then stops at its own
        // check of LoadFontConfig.
        ASSERT_TRUE(in) << from;
        std::stringstream bytes;
        bytes << in.rdbuf();
        dir.Write("dat/OrvnFontConfig.txt", bytes.str());
    }
};

TEST_F(FontSlots, WithoutAFileEverySlotTakesItsDefault) {
    FakeRasteriser_c raster;
    EngSetFontRasteriser(&raster);
    gFontConfig[3].present = 1; // stale
    EXPECT_FALSE(LoadFontConfig());
    EXPECT_EQ(gFontConfig[3].present, 0) << "the table is zeroed";
    EXPECT_EQ(SetupFonts(), 10);
    ASSERT_EQ(raster.requests.size(), 10u);
    for (int slot = 1; slot <= 10; ++slot) {
        const DefaultFont_s& d = DefaultFontOf(slot);
        // Fonts are requested in slot order, so slot 1 is request 0; the font index checked below
        // is shifted by one in the same way.
        const FakeFaceRequest_s& r = raster.requests[size_t(slot - 1)];
        EXPECT_EQ(r.face, d.face) << slot;
        EXPECT_EQ(r.pixelHeight, EngPointsToPixels(d.size, 96)) << slot;
        EXPECT_EQ(r.bold, d.flag == 1) << slot;
        EXPECT_EQ(EngSelectFont(slot, false), slot - 1);
    }
    EXPECT_EQ(raster.requests[1].face, u"Arial");
    EXPECT_EQ(raster.requests[6].face, u"Georgia");
    EXPECT_EQ(raster.requests[4].face, u"Verdana");
    EXPECT_TRUE(raster.requests[4].bold) << "slot 5 is Verdana 8 bold";
}

TEST_F(FontSlots, OurFileGivesTheTenSlots) {
    InstallOurConfig();
    FakeRasteriser_c raster;
    EngSetFontRasteriser(&raster);
    ASSERT_TRUE(LoadFontConfig());
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(gFontConfig[slot].present, 1) << slot;
    EXPECT_EQ(SetupFonts(), 10);
    EXPECT_EQ(raster.requests[2].face, u"Times New Roman");
    // Request 2 belongs to slot 3. At 96 dpi, 12 points make 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(raster.requests[2].pixelHeight, 16);
    EXPECT_TRUE(raster.requests[2].bold);
    EXPECT_EQ(raster.requests[8].face, u"Courier New");
}

TEST_F(FontSlots, RealFacesForEverySlot) {
    InstallOurConfig();
    FtRasteriser_c ft;
    ASSERT_TRUE(ft.Ok());
    EngSetFontRasteriser(&ft);
    ASSERT_TRUE(LoadFontConfig());
    ASSERT_EQ(SetupFonts(), 10) << gEngFontTable.lastError;
    int heights[11] = {};
    for (int slot = 1; slot <= 10; ++slot) {
        const int index = EngSelectFont(slot, false);
        ASSERT_GE(index, 0) << slot;
        heights[slot] = EngTextHeight(u"x", index);
        EXPECT_GT(EngTextWidth(u"Orvane", index), 0) << slot;
    }
    EXPECT_GT(heights[7], heights[6]) << "Georgia 18 over Verdana 7";
    EXPECT_GT(heights[10], heights[2]) << "Arial 16 over Arial 10";
    // The mono face of slot 9 gives every character the same width.
    const int mono = EngSelectFont(9, false);
    // The narrowest and widest letters are compared because a proportional face would give them
    // clearly different widths.
    EXPECT_EQ(EngTextWidth(u"iiii", mono), EngTextWidth(u"WWWW", mono));
    // A font that cannot be made leaves its slot without one.
    gEngFontTable.Destroy();
    // The table was emptied just before, so the -1 below cannot be hidden by a font left from the
    // real faces.
    FakeRasteriser_c failing;
    failing.failOpen = true;
    EngSetFontRasteriser(&failing);
    EXPECT_EQ(SetupFonts(), 0);
    EXPECT_EQ(EngSelectFont(1, true), -1);
}

} // namespace
