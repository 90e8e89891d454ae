// Tinted shape masks (the map's hex tints) blended in memory by the SDL
// device: the same pixels as SDL's own software blit, value for value, and
// the same frames as the device drawing every copy through SDL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "platform/sdl_device.h"

#include "tests/support/headless_device.h"

namespace {

struct Surface_s {
    SDL_Surface* s = nullptr;
    Surface_s(int w, int h) { s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }
    ~Surface_s() { SDL_FreeSurface(s); }
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    }
};

// Column x holds the value x in every channel (permuted per channel, the
// alpha included), so each row meets every pixel value.
uint32_t Under(int x) {
    const uint32_t v = uint32_t(x);
    return v << 24 | v << 16 | (255 - v) << 8 | ((v * 7 + 3) & 0xFF);
}

// The blit of a white mask row with the tint as colour and alpha modulation
// onto every pixel value, for every alpha (one row each) and every tint
// value of each colour channel (the tints' red c, green c + 85, blue 3c + 1
// each run through 0..255), against the blend loop; the rows are cut into
// runs of 1 to 9 pixels so that the loop's ends are met as well as its
// blocks. The mask is whole (blended by both loops) or has every third
// texel clear: those pixels stay.
TEST(TintedMaskBlend, EqualsSdlsBlitForEveryTintAlphaAndPixelValue) {
    Surface_s dst(256, 256), mask(256, 1), held(256, 256);
    ASSERT_NE(dst.s, nullptr);
    ASSERT_NE(mask.s, nullptr);
    ASSERT_NE(held.s, nullptr);
    std::vector<uint32_t> under(256);
    for (int x = 0; x < 256; ++x)
        under[size_t(x)] = Under(x);
    for (int pattern = 0; pattern < 3; ++pattern) {
        for (int x = 0; x < 256; ++x)
            mask.Row(0)[x] = pattern == 2 && x % 3 == 0 ? 0u : 0xFFFFFFFFu;
        ASSERT_EQ(SDL_SetSurfaceBlendMode(mask.s, SDL_BLENDMODE_BLEND), 0);
        long differing = 0;
        for (int c = 0; c < 256 && differing == 0; ++c) {
            const uint32_t r = uint32_t(c), g = uint32_t(c + 85) & 0xFF, b = uint32_t(c * 3 + 1) & 0xFF;
            ASSERT_EQ(SDL_SetSurfaceColorMod(mask.s, Uint8(r), Uint8(g), Uint8(b)), 0);
            for (int a = 0; a < 256; ++a) {
                std::memcpy(dst.Row(a), under.data(), 256 * 4);
                std::memcpy(held.Row(a), under.data(), 256 * 4);
                ASSERT_EQ(SDL_SetSurfaceAlphaMod(mask.s, Uint8(a)), 0);
                SDL_Rect to{0, a, 256, 1};
                ASSERT_EQ(SDL_BlitSurface(mask.s, nullptr, dst.s, &to), 0);
                const uint32_t tint = uint32_t(a) << 24 | r << 16 | g << 8 | b;
                for (int x = 0, run = 1; x < 256; x += run, run = run % 9 + 1) {
                    const int n = std::min(run, 256 - x);
                    if (pattern == 0)
                        BlendTintRow(held.Row(a) + x, n, tint);
                    else
                        BlendTintedMaskRow(held.Row(a) + x, mask.Row(0) + x, n, tint);
                }
                for (int x = 0; x < 256 && differing < 5; ++x)
                    if (dst.Row(a)[x] != held.Row(a)[x]) {
                        ++differing;
                        ADD_FAILURE() << std::hex << "tint " << tint << " over " << under[size_t(x)]
                                      << ": SDL " << dst.Row(a)[x] << ", the loop " << held.Row(a)[x];
                    }
            }
        }
        EXPECT_EQ(differing, 0) << "mask pattern " << pattern;
    }
}

class TintedMaskDeviceTest : public ::testing::Test {
  protected:
    HeadlessDevice_s screen;
    SdlDevice_c* device = nullptr;

    void SetUp() override {
        ASSERT_TRUE(screen.Open()) << SDL_GetError();
        device = screen.device;
        ASSERT_EQ(device->RendererName(), "software");
    }
    void TearDown() override {
        gPlainBlendedCopies = false;
        screen.Close();
        device = nullptr;
    }

    // Blocks of many colours and alphas, then hexes of three sizes tinted
    // in many colours and alphas, overlapping, cut by clips and the edges,
    // with fills, a tinted picture that is no mask, a screenshot and a
    // present drawn between them.
    std::vector<uint32_t> Scene(uint64_t& maskBlends) {
        const uint64_t before = device->MaskBlendCount();
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        const EngRect_s all{0, 0, 1024, 768};
        for (int y = 0; y < 768; y += 16)
            for (int x = 0; x < 1024; x += 16) {
                EngRect_s block{x, y, x + 16, y + 16};
                EngFillRect(&block, next() | next() << 24, &all);
            }
        // A picture that is not a mask: white and half-transparent texels.
        const int picture = EngCreateTexture(12, 12, 0, 0, 1);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EngWriteImagePixel(picture, x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0x80FFFFFFu);
        EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);

        EngShapeCache_c hexes(kEngShapeHex);
        static const uint32_t kTints[] = {0x99990000, 0x44000088, 0x22000044, 0xFFFFFFFF,
                                          0x80FFFFFF, 0x00FF0000, 0xFF123456, 0x01FFFFFF,
                                          0xFE00FF00, 0x66FF0000, 0x33FFFF00};
        const EngRect_s clips[] = {
            {0, 0, 1024, 768}, {100, 135, 900, 700}, {-50, -50, 300, 300}, {500, 0, 1100, 800}};
        int k = 0;
        for (const EngRect_s& clip : clips)
            for (const int width : {17, 40, 96}) {
                for (int i = 0; i < 40; ++i, ++k) {
                    const int x = int(next() % 1200) - 100, y = int(next() % 900) - 100;
                    const uint32_t tint = kTints[next() % (sizeof(kTints) / sizeof(kTints[0]))];
                    EngDrawShape(hexes, x, y, width, width, tint, &clip, false);
                    if (i % 7 == 3) EngDrawShape(hexes, x, y, width, width, kTints[k % 11], &clip, false);
                    if (i % 11 == 5)
                        EngDrawShapeLayers(hexes, x + 3, y, width, width, 0xCC00FF00, 0x40000000, &clip,
                                           false);
                    if (i % 13 == 7) {
                        EngRect_s fill{x, y, x + 9, y + 5};
                        EngFillRect(&fill, 0x7F00FFFF, &clip);
                    }
                    if (i % 17 == 9)
                        EngDrawImageEx(picture, float(x), float(y), &clip, 0xC0FF8040, 0.0f, kEngScaleOne,
                                       false, nullptr);
                }
                if (width == 40) {
                    std::vector<uint32_t> shot;
                    int w = 0, h = 0;
                    EXPECT_TRUE(device->ReadBackBuffer(shot, w, h));
                }
                if (width == 96) gEngDx9.device->Present();
            }
        // A mask written over stops being one: the next copy of it is
        // SDL's again, and the one after its mask comes back is ours.
        const int mask = EngCreateTexture(10, 10, 0, 0, 1);
        const EngRect_s wide{0, 0, 1024, 768};
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                EngWriteImagePixel(mask, x, y, (x + y) % 3 == 0 ? 0u : 0xFFFFFFFFu);
        EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);
        for (int pass = 0; pass < 3; ++pass) {
            if (pass > 0) {
                EngWriteImagePixel(mask, 4, 4, pass == 1 ? 0x80FFFFFFu : 0xFFFFFFFFu);
                EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);
            }
            for (int i = 0; i < 8; ++i)
                EngDrawImageEx(mask, float(600 + 13 * i), float(300 + 20 * pass), &wide, 0x80336699u, 0.0f,
                               kEngScaleOne, false, nullptr);
        }
        EngFreeImage(mask);
        EngFreeImage(picture);
        maskBlends = device->MaskBlendCount() - before;
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, w, h));
        return pixels;
    }
};

TEST_F(TintedMaskDeviceTest, FramesEqualTheFramesSdlBlends) {
    uint64_t plainBlends = 0, fastBlends = 0;
    gPlainBlendedCopies = true;
    const std::vector<uint32_t> plain = Scene(plainBlends);
    gPlainBlendedCopies = false;
    const std::vector<uint32_t> fast = Scene(fastBlends);
    EXPECT_EQ(plainBlends, 0u);
    EXPECT_GT(fastBlends, 200u) << "the hexes were blended in memory";
    ASSERT_EQ(plain.size(), fast.size());
    ASSERT_EQ(plain.size(), size_t(1024 * 768));
    long differing = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != fast[i] && ++differing <= 5)
            ADD_FAILURE() << std::hex << "pixel " << std::dec << i % 1024 << "," << i / 1024 << std::hex
                          << ": SDL " << plain[i] << ", in memory " << fast[i];
    EXPECT_EQ(differing, 0);
    // The scene drew: the blocks and hexes are not one colour.
    long changes = 0;
    for (size_t i = 1; i < fast.size(); ++i)
        changes += fast[i] != fast[i - 1];
    EXPECT_GT(changes, 50000);
}

} // namespace
