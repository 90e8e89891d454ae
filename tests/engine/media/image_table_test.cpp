// The image table over the recording device: loading with the colour key,
// slots and ids, sheets, sub-images, freeing, pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/files/data_path.h"
#include "engine/media/image_table.h"
#include "engine/media/pixel_rows.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FF;

class ImageTableTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    TempDir_c dir;
    void SetUp() override {
        EngSetDevice(&fake);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    }
    void TearDown() override {
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
    }
    // A picture whose pixel (x, y) is colour(x, y).
    std::string Bmp(const std::string& name, int w, int h, uint32_t (*colour)(int, int)) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * size_t(w) + size_t(x)] = colour(x, y);
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteTestBmp(path, w, h, px));
        return path;
    }
    static uint32_t Pixel(int slot, int x, int y) {
        uint32_t c = 0xDEADBEEF;
        EXPECT_TRUE(EngReadImagePixel(slot, x, y, c)) << x << "," << y;
        return c;
    }
};

// Cell-coded colours: red = x, green = y.
uint32_t Coded(int x, int y) {
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40;
}

TEST_F(ImageTableTest, LoadKeysMagentaAndKeepsTheFileSize) {
    const std::string path =
        Bmp("a.bmp", 5, 3, [](int x, int y) { return x == 1 && y == 2 ? kMagenta : Coded(x, y); });
    const int slot = EngLoadImagePath(path.c_str(), 42, kMagenta, 0, false);
    ASSERT_GT(slot, 0);
    const EngImage_s& r = gImage[slot];
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.id, 42);
    EXPECT_EQ(r.format, kEngFmtA8R8G8B8);
    EXPECT_EQ(r.texture->width, 5) << "held at its own size, unpadded";
    EXPECT_EQ(r.texture->height, 3);
    EXPECT_EQ(r.sourceInfo.width, 5u);
    EXPECT_EQ(Pixel(slot, 1, 2), 0u) << "the key becomes transparent black";
    EXPECT_EQ(Pixel(slot, 4, 1), Coded(4, 1));
    uint32_t c;
    EXPECT_FALSE(EngReadImagePixel(slot, 5, 0, c)) << "outside the picture, inside the texture";
    EXPECT_FALSE(EngReadImagePixel(slot, -1, 0, c));
    // The device gets the keyed pixels when the picture is first sent (a
    // draw sends what changed).
    EXPECT_TRUE(r.texture->dirty) << "a loaded picture waits for its first draw";
    ASSERT_TRUE(r.texture->Upload());
    const auto& up = fake.textures.at(r.texture->handle);
    ASSERT_EQ(up.size(), 5u * 3u);
    EXPECT_EQ(up[2 * 5 + 1], 0u);
    EXPECT_EQ(up[1 * 5 + 4], Coded(4, 1));

    // Key 0 keys nothing; a key of another colour leaves magenta.
    const int plain = EngLoadImagePath(path.c_str(), 43, 0, 0, false);
    EXPECT_EQ(Pixel(plain, 1, 2), kMagenta);
    const int white = EngLoadImagePath(path.c_str(), 44, 0xFFFFFFFF, 0, false);
    EXPECT_EQ(Pixel(white, 1, 2), kMagenta);
}

TEST_F(ImageTableTest, SixteenBitFormatsReadBackAsThePartsSay) {
    const std::string path =
        Bmp("b.bmp", 2, 1, [](int x, int) { return x == 0 ? 0xFFFFFFFFu : 0xFF8844CCu; });
    const int s25 = EngLoadImagePath(path.c_str(), 0, 0, kEngFmtA1R5G5B5, false);
    ASSERT_GT(s25, 0);
    EXPECT_EQ(Pixel(s25, 0, 0), 0xFFF8F8F8u) << "5-bit channels shifted left by 3";
    EXPECT_EQ(Pixel(s25, 1, 0), 0xFF8840C8u);
    const int s26 = EngLoadImagePath(path.c_str(), 0, 0, kEngFmtA4R4G4B4, false);
    EXPECT_EQ(Pixel(s26, 0, 0), 0xFFFFFFFFu) << "a channel of 15 is 0xFF";
    EXPECT_EQ(Pixel(s26, 1, 0), 0xFF8040C0u);
    // A format the pixel functions do not handle.
    const int s23 = EngLoadImagePath(path.c_str(), 0, 0, kEngFmtR5G6B5, false);
    ASSERT_GT(s23, 0);
    uint32_t c;
    EXPECT_FALSE(EngReadImagePixel(s23, 0, 0, c));
    EXPECT_FALSE(EngWriteImagePixel(s23, 0, 0, 0));
}

// A picture loaded into a 16-bit format is packed a row at a time: every
// texel as the pixel-at-a-time packing gives it, the key transparent black,
// held at the picture's size and widened as the device draws it.
TEST_F(ImageTableTest, RowPackingGivesEveryTexelOfThePixelPacking) {
    const uint32_t colours[] = {0xFFFFFFFFu, 0x00000000u, kMagenta,    0x80FF0000u, 0x7F00FF00u,
                                0xFF0000FFu, 0x12345678u, 0xFE876543u, 0x01ABCDEFu};
    std::vector<uint32_t> row(std::begin(colours), std::end(colours));
    for (int format : {kEngFmtA8R8G8B8, kEngFmtX8R8G8B8, kEngFmtR5G6B5, kEngFmtX1R5G5B5, kEngFmtA1R5G5B5,
                       kEngFmtA4R4G4B4}) {
        const int bytes = EngFormatBytes(format);
        std::vector<uint8_t> got(row.size() * size_t(bytes), 0xAA), want(got.size());
        EngPackPixelRow(format, row.data(), int(row.size()), kMagenta, got.data());
        for (size_t i = 0; i < row.size(); ++i) {
            const uint32_t raw = EngPackPixel(format, row[i] == kMagenta ? 0u : row[i]);
            std::memcpy(&want[i * size_t(bytes)], &raw, size_t(bytes));
        }
        EXPECT_EQ(got, want) << "format " << format;
    }

    const std::string path = Bmp("rows.bmp", 5, 3, [](int x, int y) {
        return x == 3 && y == 1 ? kMagenta
                                : 0x80000000u | uint32_t(x * 50) << 16 | uint32_t(y * 90) << 8 | 0x1F;
    });
    const int slot = EngLoadImagePath(path.c_str(), 0, kMagenta, kEngFmtA1R5G5B5, false);
    ASSERT_GT(slot, 0);
    const EngTexture_c* t = gImage[slot].texture;
    ASSERT_EQ(t->width, 5);
    ASSERT_EQ(t->height, 3);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const uint32_t c =
                x == 3 && y == 1 ? 0u : 0x80000000u | uint32_t(x * 50) << 16 | uint32_t(y * 90) << 8 | 0x1F;
            const uint32_t want = EngPackPixel(kEngFmtA1R5G5B5, c);
            EXPECT_EQ(t->Raw(x, y), want) << x << "," << y;
            // Held as drawn: each 5-bit channel widened to the full byte.
            const uint32_t argb = t->Argb(x, y);
            EXPECT_EQ(EngPackPixel(kEngFmtA1R5G5B5, argb), want) << x << "," << y;
            EXPECT_EQ(argb & 0x00070707u, (argb >> 5) & 0x00070707u) << "low bits repeat the high ones";
        }
}

TEST_F(ImageTableTest, ReuseLoadsOnceAndIdsRememberTheFirstSlot) {
    const std::string path = Bmp("c.bmp", 2, 2, Coded);
    const int first = EngLoadImagePath(path.c_str(), 7, kMagenta, 0, true);
    const int decodes = fake.decodes;
    EXPECT_EQ(EngLoadImagePath(path.c_str(), 7, kMagenta, 0, true), first);
    EXPECT_EQ(fake.decodes, decodes);
    const int second = EngLoadImagePath(path.c_str(), 7, kMagenta, 0, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(EngImageSlot(7), first);
    EXPECT_EQ(EngImageSlot(0), 0);
    EXPECT_EQ(EngImageSlot(-7), 0);
    EXPECT_EQ(EngImageSlot(8), 0);

    // A freed slot is handed out again; the id map still names it.
    EngFreeImage(first);
    EXPECT_EQ(gImage[first].texture, nullptr);
    EXPECT_EQ(gImage[first].id, 0);
    const int again = EngLoadImagePath(path.c_str(), 9, kMagenta, 0, false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(EngImageSlot(7), first);
}

// A slot kept from an earlier, larger table (the art of a game loaded before)
// finds no record instead of reading past the table's end.
TEST_F(ImageTableTest, ARecordIsFoundOnlyForASlotOfTheTable) {
    const int slot = EngLoadImagePath(Bmp("r.bmp", 3, 2, Coded).c_str(), 7, kMagenta, 0, false);
    ASSERT_GT(slot, 0);
    const int count = gEngDx9.imageTable.count;
    ASSERT_GT(count, slot);
    struct Case {
        int slotOrMinusId;
        const EngImage_s* want;
    };
    const Case cases[] = {
        {slot, &gImage[slot]}, {-7, &gImage[slot]}, {0, nullptr},
        {-8, nullptr},         {count, nullptr},    {count + 5000, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngImageRecord(c.slotOrMinusId), c.want) << c.slotOrMinusId;
    EXPECT_EQ(EngImageRecord(slot)->width, 3);
}

TEST_F(ImageTableTest, BadFilesAnswerZeroAndTakeNoSlot) {
    TempDir_c d;
    d.Write("bad.bmp", "BM this is not a picture");
    const int countBefore = gEngDx9.imageTable.count;
    EXPECT_EQ(EngLoadImagePath(d.File("bad.bmp").c_str(), 1, kMagenta, 0, false), 0);
    EXPECT_EQ(EngLoadImagePath(d.File("missing.bmp").c_str(), 1, kMagenta, 0, false), 0);
    EXPECT_EQ(gEngDx9.imageTable.count, countBefore);
    // The next good load takes slot 1.
    EXPECT_EQ(EngLoadImagePath(Bmp("ok.bmp", 1, 1, Coded).c_str(), 1, kMagenta, 0, false), 1);
}

TEST_F(ImageTableTest, LoadImageLooksInTheArtFolder) {
    TempDir_c base;
    std::vector<uint32_t> px = {Coded(0, 0)};
    ASSERT_TRUE(std::filesystem::create_directories(base.Path() + "/dat/art"));
    ASSERT_TRUE(WriteTestBmp(base.Path() + "/dat/art/Unit.bmp", 1, 1, px));
    char16_t saved[kEngPathChars];
    std::memcpy(saved, gDataBase, sizeof saved);
    const std::u16string wide(base.Path().begin(), base.Path().end());
    std::memset(gDataBase, 0, sizeof gDataBase);
    std::memcpy(gDataBase, wide.c_str(), wide.size() * 2);
    ASSERT_TRUE(std::filesystem::create_directories(base.Path() + "/dat/art/Gui"));
    ASSERT_TRUE(WriteTestBmp(base.Path() + "/dat/art/Gui/unitBox.bmp", 1, 1, px));
    const int slot = EngLoadImage(u"unit.BMP", 5, kMagenta, 0, false); // found without regard to case
    // Names written from the art folder's root, with either separator, doubled or not.
    int named[3] = {};
    const char16_t* const names[3] = {u"//Gui//unitBox.bmp", u"\\Gui\\unitBox.bmp", u"Gui/unitBox.bmp"};
    for (int i = 0; i < 3; ++i)
        named[i] = EngLoadImage(names[i], 20 + i, kMagenta, 0, false);
    const int outside = EngLoadImage(u"../outside.bmp", 5, kMagenta, 0, false);
    const int hiddenUp = EngLoadImage(u"//..//outside.bmp", 5, kMagenta, 0, false);
    std::memcpy(gDataBase, saved, sizeof saved);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(Pixel(slot, 0, 0), Coded(0, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(named[i], 0) << i;
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(hiddenUp, 0);
}

// A deferred picture is read on the first look-up of its id, once; a name
// whose file is not there defers nothing; a file that fails to decode leaves
// the id empty and is not read again.
TEST_F(ImageTableTest, DeferredPicturesLoadOnTheirFirstLookUp) {
    TempDir_c base;
    ASSERT_TRUE(std::filesystem::create_directories(base.Path() + "/dat/art/Zoom"));
    std::vector<uint32_t> px = {Coded(0, 0), kMagenta, Coded(0, 1), Coded(1, 1)};
    ASSERT_TRUE(WriteTestBmp(base.Path() + "/dat/art/Zoom/01.bmp", 2, 2, px));
    base.Write("dat/art/Zoom/02.bmp", "BM this is not a picture");
    char16_t saved[kEngPathChars];
    std::memcpy(saved, gDataBase, sizeof saved);
    const std::u16string wide(base.Path().begin(), base.Path().end());
    std::memset(gDataBase, 0, sizeof gDataBase);
    std::memcpy(gDataBase, wide.c_str(), wide.size() * 2);
    struct Restore_s {
        char16_t* to;
        const char16_t* from;
        ~Restore_s() { std::memcpy(to, from, sizeof gDataBase); }
    } restore{gDataBase, saved};

    const int decodes = fake.decodes;
    EXPECT_TRUE(EngDeferImage(u"//Zoom//01.bmp", 1201, kMagenta, kEngFmtA1R5G5B5));
    EXPECT_TRUE(EngDeferImage(u"//Zoom//02.bmp", 1202, kMagenta, 0));
    EXPECT_FALSE(EngDeferImage(u"//Zoom//03.bmp", 1203, kMagenta, 0));
    EXPECT_FALSE(EngDeferImage(u"//Zoom//01.bmp", 0, kMagenta, 0));
    EXPECT_EQ(fake.decodes, decodes) << "nothing read while naming";
    EXPECT_EQ(gEngDx9.imageTable.count, 0);

    const int slot = EngImageSlot(1201);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(fake.decodes, decodes + 1);
    EXPECT_EQ(gImage[slot].width, 2);
    EXPECT_EQ(gImage[slot].format, kEngFmtA1R5G5B5);
    EXPECT_EQ(Pixel(slot, 1, 0), 0u) << "the key of the deferred load";
    EXPECT_EQ(EngImageSlot(1201), slot);
    EXPECT_EQ(fake.decodes, decodes + 1) << "read once";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(EngImageSlot(1202), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("did not load"), std::string::npos);
    EXPECT_EQ(EngImageSlot(1202), 0);
    EXPECT_EQ(fake.decodes, decodes + 2) << "a bad file is tried once";
    EXPECT_EQ(EngImageSlot(1203), 0);
}

TEST_F(ImageTableTest, SheetsAreCutIntoWholeCells) {
    const std::string path = Bmp("sheet.bmp", 100, 70, Coded);
    EXPECT_EQ(EngLoadImageSheet(nullptr, 1, 20, 20, kMagenta), 0);
    const std::u16string wide(path.begin(), path.end());
    // The sheet file is named relative to the art folder; an absolute part is
    // refused there, so cut through a base of the temp folder.
    char16_t saved[kEngPathChars];
    std::memcpy(saved, gDataBase, sizeof saved);
    std::filesystem::create_directories(dir.Path() + "/dat/art");
    std::filesystem::copy_file(path, dir.Path() + "/dat/art/sheet.bmp");
    const std::u16string base(dir.Path().begin(), dir.Path().end());
    std::memset(gDataBase, 0, sizeof gDataBase);
    std::memcpy(gDataBase, base.c_str(), base.size() * 2);
    const int frames = EngLoadImageSheet(u"sheet.bmp", 14000, 20, 20, kMagenta);
    const int tooBig = EngLoadImageSheet(u"sheet.bmp", 15000, 120, 20, kMagenta);
    const int zero = EngLoadImageSheet(u"sheet.bmp", 15000, 0, 20, kMagenta);
    std::memcpy(gDataBase, saved, sizeof saved);

    EXPECT_EQ(frames, 15) << "5 per row, 3 rows; the partial row and column dropped";
    EXPECT_EQ(tooBig, 0);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(EngImageSlot(15000), 0);
    // Frame 7 is row 1, column 2: its top-left pixel is the sheet's (40, 20).
    const int f7 = EngImageSlot(14007);
    ASSERT_GT(f7, 0);
    EXPECT_EQ(gImage[f7].width, 20);
    EXPECT_EQ(Pixel(f7, 0, 0), Coded(40, 20));
    EXPECT_EQ(Pixel(f7, 19, 19), Coded(59, 39));
    EXPECT_EQ(EngImageSlot(14015), 0);
    // The sheet's own slot was given back: the frames took the low slots.
    EXPECT_EQ(EngImageSlot(14000), 1);
}

TEST_F(ImageTableTest, SubImagesInRowsAndColumns) {
    const int parent = EngLoadImagePath(Bmp("p.bmp", 50, 30, Coded).c_str(), 1, kMagenta, 0, false);
    ASSERT_GT(parent, 0);
    // Positive limit 45: cells of 20 at x 0 and 20; the next (40..60) wraps.
    EXPECT_EQ(EngDefineSubImages(parent, 20, 10, 4, 0, 0, 45, 100, 0, 0, 0), 4);
    const int c1 = EngImageSlot(101), c2 = EngImageSlot(102);
    EXPECT_EQ(gImage[c1].subRect, (EngRect_s{20, 0, 40, 10}));
    EXPECT_EQ(gImage[c2].subRect, (EngRect_s{0, 10, 20, 20}));
    EXPECT_EQ(gImage[c2].parent, parent);
    EXPECT_EQ(gImage[c2].texture, gImage[parent].texture);
    EXPECT_EQ(Pixel(c2, 3, 4), Coded(3, 14));

    // Negative limit: a last cell cut at the limit stands at the edge.
    EXPECT_EQ(EngDefineSubImages(parent, 20, 10, 3, 0, 0, -45, 200, 0, 0, 0), 3);
    const int cut = EngImageSlot(202);
    EXPECT_EQ(gImage[cut].subRect, (EngRect_s{40, 0, 45, 10}));
    EXPECT_EQ(gImage[cut].width, 5);

    // Gaps and the restart x.
    EXPECT_EQ(EngDefineSubImages(parent, 10, 10, 3, 5, 0, 30, 300, 2, 5, 1), 3);
    EXPECT_EQ(gImage[EngImageSlot(301)].subRect, (EngRect_s{17, 0, 27, 10}));
    EXPECT_EQ(gImage[EngImageSlot(302)].subRect, (EngRect_s{1, 15, 11, 25}));

    // Columns with a bottom limit.
    EXPECT_EQ(gEngDx9.DefineSubImages(parent, 10, 10, 4, 0, 0, 25, 400, 0, 0, 0), 4);
    EXPECT_EQ(gImage[EngImageSlot(401)].subRect, (EngRect_s{0, 10, 10, 20}));
    EXPECT_EQ(gImage[EngImageSlot(402)].subRect, (EngRect_s{10, 0, 20, 10}));

    // Cells outside the parent are not made and take no id.
    EXPECT_EQ(EngDefineSubImages(parent, 20, 20, 2, 40, 20, 0, 500, 0, 0, 0), 0);
    EXPECT_EQ(EngDefineSubImages(parent, 10, 10, 1, -1, 0, 0, 500, 0, 0, 0), 0);
    // A sub-image is no parent.
    EXPECT_EQ(EngDefineSubImages(c1, 5, 5, 1, 0, 0, 0, 600, 0, 0, 0), 0);
    EXPECT_EQ(EngDefineSubImages(9999, 5, 5, 1, 0, 0, 0, 600, 0, 0, 0), 0);
}

TEST_F(ImageTableTest, FreeingAParentFreesItsSubImagesNotTheOtherWay) {
    const int parent = EngLoadImagePath(Bmp("p.bmp", 40, 10, Coded).c_str(), 1, kMagenta, 0, false);
    ASSERT_EQ(EngDefineSubImages(parent, 10, 10, 4, 0, 0, 0, 10, 0, 0, 0), 4);
    const int sub = EngImageSlot(10), other = EngImageSlot(11);
    const size_t texturesBefore = fake.textures.size();
    EngFreeImage(sub);
    EXPECT_EQ(gImage[sub].texture, nullptr);
    EXPECT_EQ(fake.textures.size(), texturesBefore) << "the parent's texture stays";
    EXPECT_EQ(Pixel(parent, 5, 5), Coded(5, 5));
    EngFreeImage(parent);
    EXPECT_EQ(fake.textures.size(), texturesBefore - 1);
    EXPECT_EQ(gImage[other].texture, nullptr);
    EXPECT_EQ(gImage[other].parent, 0);
    EngFreeImage(0);
    EngFreeImage(-3);
    EngFreeImage(100000);
}

TEST_F(ImageTableTest, OpaqueBounds) {
    const int clear = EngLoadImagePath(Bmp("clear.bmp", 6, 4, [](int, int) { return kMagenta; }).c_str(), 1,
                                       kMagenta, 0, false);
    int right = -1, bottom = -1;
    EngImageOpaqueBounds(clear, right, bottom);
    EXPECT_EQ(right, 7);
    EXPECT_EQ(bottom, 5);
    const int box = EngLoadImagePath(
        Bmp("box.bmp", 10, 8,
            [](int x, int y) { return x >= 2 && x <= 6 && y >= 3 && y <= 4 ? Coded(x, y) : kMagenta; })
            .c_str(),
        33, kMagenta, 0, false);
    EngImageOpaqueBounds(-33, right, bottom);
    EXPECT_EQ(gImage[box].opaqueLeft, 2);
    EXPECT_EQ(gImage[box].opaqueTop, 3);
    EXPECT_EQ(right, 2 + 4);
    EXPECT_EQ(bottom, 3 + 1);
    EngImageOpaqueBounds(0, right, bottom);
    EXPECT_EQ(right, 0);
    EngImageOpaqueBounds(99999, right, bottom);
    EXPECT_EQ(bottom, 0);
}

TEST_F(ImageTableTest, CreatedTexturesAndPixelWrites) {
    const int slot = EngCreateTexture(100, 30, 0, 0, 1);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(gImage[slot].width, 100);
    EXPECT_EQ(gImage[slot].sourceInfo.width, 100u) << "the texture is the size asked";
    EXPECT_EQ(gImage[slot].sourceInfo.height, 30u);
    EXPECT_EQ(gImage[slot].id, 0);
    EXPECT_EQ(EngCreateTexture(0, 5, 0, 0, 1), 0);

    // Writes stay locked until the series ends; then the device gets them.
    const int uploads = fake.uploads;
    EXPECT_TRUE(EngWriteImagePixel(slot, 3, 4, 0x80112233));
    EXPECT_TRUE(EngWriteImagePixel(slot, 4, 4, 0xFF445566));
    EXPECT_TRUE(gImage[slot].texture->locked);
    EXPECT_EQ(fake.uploads, uploads);
    EXPECT_TRUE(EngLockedPixelWrite(gImage[slot].texture, 0, 0, 0, false, true));
    EXPECT_FALSE(gImage[slot].texture->locked);
    EXPECT_EQ(fake.uploads, uploads + 1);
    EXPECT_EQ(fake.textures.at(gImage[slot].texture->handle)[4 * 100 + 3], 0x80112233u);
    EXPECT_EQ(fake.textures.at(gImage[slot].texture->handle)[0], 0u) << "unlocking wrote nothing";
    EXPECT_EQ(Pixel(slot, 4, 4), 0xFF445566u);
    EXPECT_FALSE(EngWriteImagePixel(slot, 100, 0, 0));
    EXPECT_FALSE(EngLockedPixelWrite(nullptr, 0, 0, 0, false, false));

    // Writing a second texture unlocks the first.
    const int other = EngCreateTexture(4, 4, kEngFmtA4R4G4B4, 0, 1);
    EXPECT_TRUE(EngWriteImagePixel(slot, 0, 1, 0xFFFFFFFF));
    EXPECT_TRUE(EngWriteImagePixel(other, 1, 1, 0x7F8FAFCF));
    EXPECT_FALSE(gImage[slot].texture->locked);
    EXPECT_EQ(Pixel(other, 1, 1), 0x7080A0C0u) << "top 4 bits kept; 0xF0 reads back 0xFF only at 15";
    const int s25 = EngCreateTexture(4, 4, kEngFmtA1R5G5B5, 0, 1);
    EXPECT_TRUE(EngWriteImagePixel(s25, 0, 0, 0x7FFFFFFF));
    EXPECT_EQ(Pixel(s25, 0, 0), 0x00F8F8F8u);

    // A sub-image writes into its parent at its offset.
    ASSERT_EQ(EngDefineSubImages(slot, 10, 10, 2, 0, 0, 0, 70, 0, 0, 0), 2);
    EXPECT_TRUE(EngWriteImagePixel(EngImageSlot(71), 1, 2, 0xFF0000FF));
    EXPECT_EQ(Pixel(slot, 11, 2), 0xFF0000FFu);
}

// A device that draws from its own copy of the pixels in memory (the software
// renderer) holds the only copy: the engine loads, cuts, reads and writes
// there, sends nothing, and reads nothing once the device has given its
// textures up.
TEST_F(ImageTableTest, DeviceCopyIsTheOnlyCopy) {
    fake.pixelsInMemory = true;
    const std::string path =
        Bmp("d.bmp", 6, 4, [](int x, int y) { return x == 2 && y == 3 ? kMagenta : Coded(x, y); });
    const int slot = EngLoadImagePath(path.c_str(), 50, kMagenta, 0, false);
    ASSERT_GT(slot, 0);
    const EngTexture_c* t = gImage[slot].texture;
    EXPECT_EQ(t->OwnBytes(), 0u);
    const std::vector<uint32_t>& store = fake.stores.at(t->handle);
    const size_t pitch = 6 + FakeDevice_c::kStorePad;
    EXPECT_EQ(store[1 * pitch + 4], Coded(4, 1)) << "rows at the device's pitch";
    EXPECT_EQ(store[3 * pitch + 2], 0u) << "the key transparent black";
    EXPECT_EQ(Pixel(slot, 5, 3), Coded(5, 3));
    const int uploads = fake.uploads;
    EXPECT_TRUE(gImage[slot].texture->Upload());
    EXPECT_EQ(fake.uploads, uploads) << "nothing to send";

    // A created texture starts clear whatever the device's memory held, and
    // pixel writes land in the device's copy.
    const int made = EngCreateTexture(3, 2, kEngFmtA4R4G4B4, 0, 1);
    ASSERT_GT(made, 0);
    EXPECT_EQ(Pixel(made, 2, 1), 0u);
    EXPECT_TRUE(EngWriteImagePixel(made, 2, 1, 0xFF8844CC));
    EXPECT_TRUE(EngLockedPixelWrite(gImage[made].texture, 0, 0, 0, false, true));
    EXPECT_EQ(fake.stores.at(gImage[made].texture->handle)[1 * (3 + FakeDevice_c::kStorePad) + 2],
              0xFF8844CCu)
        << "4-bit channels widened as drawn";
    EXPECT_EQ(Pixel(made, 2, 1), 0xFF8040C0u) << "and read back by the format's own rule";

    // Sheet cells get copies of their own from the sheet's rows; sub-images
    // read their parent's.
    const std::string sheet = Bmp("sheet.bmp", 8, 4, Coded);
    char16_t saved[kEngPathChars];
    std::memcpy(saved, gDataBase, sizeof saved);
    std::filesystem::create_directories(dir.Path() + "/dat/art");
    std::filesystem::copy_file(sheet, dir.Path() + "/dat/art/sheet.bmp");
    const std::u16string base(dir.Path().begin(), dir.Path().end());
    std::memset(gDataBase, 0, sizeof gDataBase);
    std::memcpy(gDataBase, base.c_str(), base.size() * 2);
    const int frames = EngLoadImageSheet(u"sheet.bmp", 920, 4, 4, kMagenta);
    std::memcpy(gDataBase, saved, sizeof saved);
    ASSERT_EQ(frames, 2);
    EXPECT_EQ(Pixel(EngImageSlot(921), 3, 2), Coded(7, 2));
    const int whole = EngLoadImagePath(sheet.c_str(), 901, 0, 0, false);
    ASSERT_GT(whole, 0);
    ASSERT_EQ(EngDefineSubImages(whole, 4, 4, 2, 0, 0, 0, 910, 0, 0, 0), 2);
    EXPECT_EQ(Pixel(EngImageSlot(911), 1, 2), Coded(5, 2));

    const EngArtMemory_s held = EngImageMemory();
    // The picture, the created texture, two cells and the whole sheet.
    EXPECT_EQ(held.pictureBytes, size_t(6 * 4 + 3 * 2 + 2 * 4 * 4 + 8 * 4) * 4);
    EXPECT_EQ(held.heldBytes, size_t((6 + 3) * 4 + (3 + 3) * 2 + 2 * (4 + 3) * 4 + (8 + 3) * 4) * 4)
        << "the device's rows only";

    fake.GiveUpTextures();
    uint32_t c = 0;
    EXPECT_FALSE(EngReadImagePixel(slot, 5, 3, c)) << "pixels of a given-up copy are not read";
    EXPECT_FALSE(EngWriteImagePixel(made, 0, 0, 0xFFFFFFFF));
}

TEST_F(ImageTableTest, InitialAreaComesFromTheEngineHeap) {
    ASSERT_TRUE(EngInitHeap(4 * 1024 * 1024));
    gEngDx9.imageTable.Destroy();
    ASSERT_TRUE(EngInitImages(100));
    ASSERT_NE(gImage, nullptr);
    EXPECT_EQ(gImage[99].texture, nullptr);
    const int32_t used = gEngHeap.usedBytes;
    EXPECT_GT(used, int32_t(100 * sizeof(EngImage_s)) - 1);
    // The table's first growth replaces the area by its own array.
    const EngImage_s* area = gImage;
    ASSERT_GT(EngCreateTexture(2, 2, 0, 0, 1), 0);
    EXPECT_NE(gImage, area);
    EXPECT_EQ(gImage, gEngDx9.imageTable.records);
    EXPECT_FALSE(EngInitImages(0));
    EngFreeHeap();
}

} // namespace
