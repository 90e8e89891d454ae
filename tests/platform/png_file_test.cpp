// The PNG writer: every pixel with its alpha comes back through the image
// library, odd sizes included; a failed write leaves the old file whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "platform/sys/files.h"
#include "tests/support/surface_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns the picture as ARGB values, row by row, and sets w and h. The loaded surface is handed
// straight to TakeSurfaceArgb, and nothing here frees it.
std::vector<uint32_t> ReadBack(const std::string& path, int& w, int& h) {
    std::vector<uint32_t> px;
    TakeSurfaceArgb(IMG_Load(path.c_str()), px, w, h);
    return px;
}

TEST(PngFile, EveryPixelAndItsAlphaReadsBack) {
    TempDir_c dir;
    struct Size_s {
        int w, h;
    };
    for (const Size_s size : {Size_s{1, 1}, Size_s{3, 2}, Size_s{17, 5}, Size_s{640, 33}}) {
        std::vector<uint32_t> picture(size_t(size.w) * size_t(size.h));
        // A fixed start value gives the same picture on each run. The unsigned arithmetic wraps at
        // 32 bits, so the alpha bytes vary along with the colours.
        uint32_t v = 0x12345678u;
        for (uint32_t& p : picture) {
            v = v * 1664525u + 1013904223u;
            p = v;
        }
        // Forces the two extremes in, full transparency and opaque white. The 1 x 1 picture has no
        // second pixel, hence the size test.
        picture[0] = 0x00000000u;
        if (picture.size() > 1) picture[1] = 0xFFFFFFFFu;
        const std::string path = dir.File("p" + std::to_string(size.w) + ".png");
        ASSERT_TRUE(WritePngFile(path, picture.data(), size.w, size.h));
        int w = 0, h = 0;
        const std::vector<uint32_t> got = ReadBack(path, w, h);
        EXPECT_EQ(w, size.w);
        EXPECT_EQ(h, size.h);
        EXPECT_EQ(got, picture) << size.w << " x " << size.h;
    }
}

// The writer keeps its buffers from one picture to the next: a small picture
// written after a larger one is the very file it was when written first.
TEST(PngFile, APictureWrittenAfterALargerOneHasTheSameBytes) {
    TempDir_c dir;
    // The seed is passed by value, so the same arguments give the same picture again.
    const auto picture = [](int w, int h, uint32_t seed) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (uint32_t& p : px) {
            seed = seed * 1664525u + 1013904223u;
            p = seed;
        }
        return px;
    };
    const std::vector<uint32_t> small = picture(5, 3, 1), large = picture(300, 200, 2);
    // The order matters: the large picture has to come between the two small ones, so that the
    // last write meets buffers that were used for more data.
    ASSERT_TRUE(WritePngFile(dir.File("first.png"), small.data(), 5, 3));
    ASSERT_TRUE(WritePngFile(dir.File("large.png"), large.data(), 300, 200));
    ASSERT_TRUE(WritePngFile(dir.File("again.png"), small.data(), 5, 3));
    std::vector<uint8_t> first, again;
    ASSERT_TRUE(SysReadWholeFile(dir.File("first.png"), first));
    ASSERT_TRUE(SysReadWholeFile(dir.File("again.png"), again));
    // Two empty files would also be equal.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(again, first);
    int w = 0, h = 0;
    EXPECT_EQ(ReadBack(dir.File("large.png"), w, h), large);
}

TEST(PngFile, RefusesAnEmptyPictureAndKeepsTheOldFileOnAFailedWrite) {
    TempDir_c dir;
    const std::string path = dir.File("keep.png");
    const uint32_t one = 0xFF102030u;
    ASSERT_TRUE(WritePngFile(path, &one, 1, 1));
    std::vector<uint8_t> before;
    ASSERT_TRUE(SysReadWholeFile(path, before));
    // Null pixels, a zero width and a negative height are refused on the path of the existing
    // file, so the comparison at the end shows that none of them touched it. The missing folder
    // stands for a write that fails later, with valid pixels.
    EXPECT_FALSE(WritePngFile(path, nullptr, 1, 1));
    EXPECT_FALSE(WritePngFile(path, &one, 0, 1));
    EXPECT_FALSE(WritePngFile(path, &one, 1, -1));
    EXPECT_FALSE(WritePngFile(dir.File("no/such/folder/x.png"), &one, 1, 1));
    std::vector<uint8_t> after;
    ASSERT_TRUE(SysReadWholeFile(path, after));
    EXPECT_EQ(after, before);
}

} // namespace
