// The drawn art's TGA files, read back by the image library: every pixel is
// the canvas's own (as Pixels() gives it, opaque), raw and run-length coded
// alike, with runs longer than a packet, single pixels between runs and
// blended shapes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/art_canvas.h"
#include "tests/support/surface_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<uint32_t> ReadTga(const std::string& path, int& w, int& h) {
    std::vector<uint32_t> px;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw != nullptr) TakeSurfaceArgb(IMG_LoadTyped_RW(rw, 1, "TGA"), px, w, h);
    return px;
}

TEST(ArtCanvasTga, RawAndRunLengthFilesHoldTheCanvasPixels) {
    TempDir_c dir;
    struct Size_s {
        int w, h;
    };
    for (const Size_s size : {Size_s{1, 1}, Size_s{3, 2}, Size_s{300, 9}}) {
        ArtCanvas_c c(size.w, size.h, 0xFF203040);
        ASSERT_TRUE(c.Ok());
        // Single pixels of changing colours (raw packets), a long run
        // (several run packets), a translucent fill and a circle blended on.
        for (int x = 0; x < size.w; x += 2)
            c.FillRect(x, 0, 1, 1, 0xFF000000u | uint32_t(x * 2654435761u >> 8));
        c.FillRect(0, size.h / 2, size.w, 1, 0xFFC0A080);
        c.FillRect(size.w / 3, 0, size.w / 3 + 1, size.h, 0x80FF0000);
        c.FillCircle(float(size.w) / 2, float(size.h) / 2, 3.5f, 0xC000FF00);
        const std::vector<uint32_t> want = c.Pixels();
        ASSERT_EQ(want.size(), size_t(size.w) * size_t(size.h));
        for (const bool runLength : {false, true}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) +
                         (runLength ? " rle" : " raw"));
            const std::string path = dir.File("c.tga");
            std::string error;
            ASSERT_TRUE(c.SaveTga(path, runLength, error)) << error;
            int w = 0, h = 0;
            const std::vector<uint32_t> got = ReadTga(path, w, h);
            EXPECT_EQ(w, size.w);
            EXPECT_EQ(h, size.h);
            EXPECT_TRUE(got == want);
        }
    }
}

} // namespace
