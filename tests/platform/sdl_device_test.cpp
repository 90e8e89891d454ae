// The SDL2 device on the software renderer: pixels read back from the back
// buffer after the engine's drawing calls.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdlib>

#include "engine/media/draw.h"
#include "engine/media/window_device.h"
#include "platform/sdl_device.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "tests/support/fake_device.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class SdlDeviceTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    SdlDevice_c* device = nullptr;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;

    void SetUp() override { Open(true); }
    void TearDown() override { Close(); }
    void Open(bool headless) {
        if (headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
        device = new SdlDevice_c;
        EngSetDevice(device);
        ASSERT_TRUE(gEngDx9.Create(1024, 768, false)) << SDL_GetError();
    }
    void Close() {
        gEngDx9.Destroy();
        delete device;
        device = nullptr;
    }
    void ReadBack() { ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height)); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u; }
    void Background(uint32_t argb) {
        EngRect_s all{0, 0, 1024, 768};
        EngFillRect(&all, argb, nullptr);
    }
    int Load(const std::string& name, int w, int h, uint32_t (*colour)(int, int)) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * size_t(w) + size_t(x)] = colour(x, y);
        const std::string path = dir.File(name);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tga")
            EXPECT_TRUE(WriteTestTga(path, w, h, px));
        else
            EXPECT_TRUE(WriteTestBmp(path, w, h, px));
        const int slot = EngLoadImagePath(path.c_str(), 0, kMagenta, 0, false);
        EXPECT_GT(slot, 0) << name;
        return slot;
    }
    void Draw(int slot, float x, float y, uint32_t tint = kWhite, float rotation = 0, int scale = 4000,
              bool mirror = false, const EngRect_s* clip = nullptr) {
        ASSERT_TRUE(EngDrawImageEx(slot, x, y, clip, tint, rotation, scale, mirror, nullptr));
    }
};

TEST_F(SdlDeviceTest, HeadlessRunsOnTheSoftwareRenderer) {
    EXPECT_EQ(device->RendererName(), "software");
    EXPECT_FALSE(device->HasRealDisplay());
    EXPECT_TRUE(gAppActive);
    EXPECT_EQ(gScreenWidth, 1024);
    EXPECT_EQ(gScreenHeight, 768);
    EXPECT_EQ(gEngDx9.settings.windowedMode.device->deviceType, kEngDevSoftware);
    // The back buffer keeps its picture across presents.
    Background(kBlue);
    const int parity = gEngDx9.frameParity; // runs on over every present of the run
    EXPECT_EQ(EngPresent(), 1 - parity);
    EXPECT_EQ(EngPresent(), parity);
    ReadBack();
    EXPECT_EQ(At(500, 400), kBlue);
}

TEST_F(SdlDeviceTest, ColourKeyMakesMagentaTransparent) {
    const int slot = Load("key.bmp", 4, 4, [](int x, int) { return x < 2 ? kMagenta : kRed; });
    Background(kGreen);
    Draw(slot, 10, 10);
    ReadBack();
    EXPECT_EQ(At(10, 10), kGreen);
    EXPECT_EQ(At(11, 13), kGreen);
    EXPECT_EQ(At(12, 10), kRed);
    EXPECT_EQ(At(13, 13), kRed);
    EXPECT_EQ(At(14, 10), kGreen) << "scale 4000 is 1.0: nothing beyond the picture";
    EXPECT_EQ(At(12, 14), kGreen);
    EXPECT_EQ(At(12, 9), kGreen);
}

TEST_F(SdlDeviceTest, TintMultipliesTheTexels) {
    const int slot = Load("white.bmp", 4, 4, [](int, int) { return kWhite; });
    Background(0xFF000000);
    Draw(slot, 0, 0, 0xFF804020);
    Draw(slot, 10, 0, 0x80FFFFFF); // half translucent over black
    ReadBack();
    const uint32_t tinted = At(1, 1);
    EXPECT_NEAR(int((tinted >> 16) & 0xFF), 0x80, 1);
    EXPECT_NEAR(int((tinted >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(int(tinted & 0xFF), 0x20, 1);
    EXPECT_NEAR(int((At(11, 1) >> 16) & 0xFF), 0x80, 2);
}

// On the software renderer a picture's pixels are held once, in the
// renderer's own surface at the picture's size: what the engine writes there
// is what is drawn, also after the picture has been drawn once in the frame.
TEST_F(SdlDeviceTest, TheSoftwareRendererDrawsThePixelsTheEngineHolds) {
    const int slot = Load("held.bmp", 5, 3, [](int, int) { return kRed; });
    const EngTexture_c* t = gImage[slot].texture;
    EXPECT_EQ(t->OwnBytes(), 0u) << "no copy of the engine's own";
    EXPECT_EQ(device->TextureBytes(t->handle), size_t(5 * 3 * 4)) << "unpadded";
    int pitch = 0;
    const uint32_t* rows = device->TexturePixels(t->handle, pitch);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows, t->Row(0)) << "the engine's rows are the renderer's";

    Background(kGreen);
    Draw(slot, 10, 10);
    ASSERT_TRUE(EngWriteImagePixel(slot, 4, 2, kBlue));
    ASSERT_TRUE(EngLockedPixelWrite(gImage[slot].texture, 0, 0, 0, false, true));
    Draw(slot, 20, 10);
    ReadBack();
    EXPECT_EQ(At(14, 12), kRed) << "the draw queued before the write keeps its pixels";
    EXPECT_EQ(At(24, 12), kBlue) << "the write shows in the next draw";
    EXPECT_EQ(At(25, 12), kGreen);
}

TEST_F(SdlDeviceTest, ScaleRotationAndMirrorPlaceTheCorners) {
    // Doubled (filtered, so only block centres are exact): an 8 x 8 picture
    // with a red 4 x 4 top-left block becomes 16 x 16 with a red 8 x 8 block.
    const int big = Load("block.bmp", 8, 8, [](int x, int y) { return x < 4 && y < 4 ? kRed : kBlue; });
    Background(kGreen);
    Draw(big, 100, 100, kWhite, 0, 8000);
    ReadBack();
    EXPECT_EQ(At(100, 100), kRed);
    EXPECT_EQ(At(105, 105), kRed);
    EXPECT_EQ(At(110, 110), kBlue);
    EXPECT_EQ(At(114, 114), kBlue);
    EXPECT_EQ(At(117, 110), kGreen);
    EXPECT_EQ(At(110, 117), kGreen);

    // A 4 x 4 picture with a red top-left texel and blue elsewhere.
    const int slot = Load("corner.bmp", 4, 4, [](int x, int y) { return x == 0 && y == 0 ? kRed : kBlue; });

    // A quarter turn clockwise about the centre: the top-left texel goes to the top right.
    Background(kGreen);
    Draw(slot, 200, 200, kWhite, float(M_PI / 2));
    ReadBack();
    EXPECT_EQ(At(203, 200), kRed);
    EXPECT_EQ(At(200, 200), kBlue);
    EXPECT_EQ(At(200, 203), kBlue);

    // Mirrored: the left column shows at the right.
    Background(kGreen);
    Draw(slot, 300, 300, kWhite, 0, 4000, true);
    ReadBack();
    EXPECT_EQ(At(299, 300), kRed);
    EXPECT_EQ(At(296, 300), kBlue);
    EXPECT_EQ(At(300, 300), kGreen);
    EXPECT_EQ(At(295, 300), kGreen);
}

TEST_F(SdlDeviceTest, MirroredOddWidthCoversThePartsRange) {
    const int slot = Load("odd.bmp", 31, 2, [](int, int) { return kRed; });
    Background(kGreen);
    Draw(slot, 100, 50, kWhite, 0, 4000, true);
    ReadBack();
    EXPECT_EQ(At(69, 50), kGreen);
    EXPECT_EQ(At(70, 50), kRed);
    EXPECT_EQ(At(100, 50), kRed);
    EXPECT_EQ(At(101, 50), kGreen);
}

TEST_F(SdlDeviceTest, ClippingCutsAndFillsReplace) {
    const int slot = Load("red.bmp", 20, 20, [](int, int) { return kRed; });
    Background(kGreen);
    const EngRect_s clip{105, 105, 200, 200};
    Draw(slot, 100, 100, kWhite, 0, 4000, false, &clip);
    ReadBack();
    EXPECT_EQ(At(104, 110), kGreen);
    EXPECT_EQ(At(110, 104), kGreen);
    EXPECT_EQ(At(105, 105), kRed);
    EXPECT_EQ(At(119, 119), kRed);

    // A fill replaces what is there, whatever its alpha.
    EngRect_s r{100, 100, 110, 110};
    EngFillRect(&r, 0x000000FF, nullptr);
    EngRect_s cut{0, 0, 1024, 768};
    const EngRect_s fillClip{300, 300, 310, 305};
    EngFillRect(&cut, kWhite, &fillClip);
    ReadBack();
    EXPECT_EQ(At(105, 105), kBlue);
    EXPECT_EQ(At(110, 110), kRed);
    EXPECT_EQ(At(300, 300), kWhite);
    EXPECT_EQ(At(309, 304), kWhite);
    EXPECT_EQ(At(310, 300), kGreen);
    EXPECT_EQ(At(300, 305), kGreen);
}

TEST_F(SdlDeviceTest, LinesOfAnyWidthAndClippedLines) {
    Background(0xFF000000);
    EngDrawLine(10, 20, 50, 20, kWhite, nullptr, 0);
    EngDrawLine(10, 60, 50, 60, kRed, nullptr, 5);
    const EngRect_s clip{0, 90, 30, 110};
    EngDrawLine(10, 100, 80, 100, kGreen, &clip, 1);
    ReadBack();
    EXPECT_EQ(At(30, 20), kWhite);
    EXPECT_EQ(At(30, 21), 0xFF000000u);
    EXPECT_EQ(At(30, 58), kRed);
    EXPECT_EQ(At(30, 62), kRed);
    EXPECT_EQ(At(30, 65), 0xFF000000u);
    EXPECT_EQ(At(20, 100), kGreen);
    EXPECT_EQ(At(40, 100), 0xFF000000u);
}

TEST_F(SdlDeviceTest, SubImagesOfASheetShowTheirCell) {
    // Four cells of 8 x 8 in a row: red, green, blue, white.
    const int sheet = Load("sheet.bmp", 32, 8, [](int x, int) {
        const uint32_t c[4] = {kRed, kGreen, kBlue, kWhite};
        return c[x / 8];
    });
    ASSERT_EQ(EngDefineSubImages(sheet, 8, 8, 4, 0, 0, 0, 900, 0, 0, 0), 4);
    Background(0xFF000000);
    ASSERT_TRUE(EngDrawImageEx(-902, 50, 50, nullptr, kWhite, 0, 4000, false, nullptr));
    ReadBack();
    EXPECT_EQ(At(50, 50), kBlue);
    EXPECT_EQ(At(57, 57), kBlue);
    EXPECT_EQ(At(58, 50), 0xFF000000u);
}

TEST_F(SdlDeviceTest, TgaAlphaAndJpgLoad) {
    const int tga = Load("alpha.tga", 2, 2, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x80FF0000u; });
    uint32_t c = 0;
    ASSERT_TRUE(EngReadImagePixel(tga, 1, 0, c));
    EXPECT_EQ(c, 0x80FF0000u);
    ASSERT_TRUE(EngReadImagePixel(tga, 0, 1, c));
    EXPECT_EQ(c >> 24, 0u);

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFF2080C0);
    const std::string jpg = dir.File("photo.jpg");
    ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 95), 0);
    SDL_FreeSurface(s);
    const int slot = EngLoadImagePath(jpg.c_str(), 0, kMagenta, 0, false);
    ASSERT_GT(slot, 0);
    ASSERT_TRUE(EngReadImagePixel(slot, 8, 8, c));
    EXPECT_NEAR(int((c >> 8) & 0xFF), 0x80, 6);
    EXPECT_EQ(gImage[slot].sourceInfo.fileFormat, kEngFileJpg);
}

TEST_F(SdlDeviceTest, ATgaDecodesToEveryPixelAsWritten) {
    // Odd sizes, every alpha, no two pixels alike.
    const int w = 7, h = 5;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(i * 7) << 24 | uint32_t(0x123456 + i * 0x010305);
    const std::string path = dir.File("every.tga");
    ASSERT_TRUE(WriteTestTga(path, w, h, px));
    std::vector<uint32_t> got;
    int gw = 0, gh = 0;
    ASSERT_TRUE(device->DecodeImageFile(path, got, gw, gh));
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    EXPECT_EQ(got, px);
}

// A TGA of another kind than the art's (24 bits, bottom row first) is read
// by the image library, opaque.
TEST_F(SdlDeviceTest, AnotherKindOfTgaStillDecodes) {
    const std::vector<uint8_t> file = {0,    0,    2,    0,    0,    0,    0,    0,    0,    0,
                                       0,    0,    2,    0,    2,    0,    24,   0,    0x01, 0x02,
                                       0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    const std::string path = dir.File("bgr.tga");
    ASSERT_TRUE(SysWriteFileAtomic(path, file.data(), file.size()));
    std::vector<uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(device->DecodeImageFile(path, got, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const std::vector<uint32_t> want = {0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u};
    EXPECT_EQ(got, want);
}

TEST_F(SdlDeviceTest, BackBufferReadsBackToPng) {
    Background(kGreen);
    EngRect_s r{5, 6, 9, 10};
    EngFillRect(&r, kRed, nullptr);
    const std::string png = dir.File("shot.png");
    ASSERT_TRUE(device->SaveBackBufferPng(png));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 1024);
    EXPECT_EQ(s->h, 768);
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    EXPECT_EQ(px[6 * (s->pitch / 4) + 5], kRed);
    EXPECT_EQ(px[0], kGreen);
    SDL_FreeSurface(s);
    EXPECT_FALSE(device->SaveBackBufferPng(dir.File("no/such/folder/x.png")));
}

TEST_F(SdlDeviceTest, ResizeGivesANewBackBufferAndAsksForARelayout) {
    Background(kRed);
    gEngRelayoutPending = false;
    SDL_SetWindowSize(device->Window().window, 1100, 800);
    EngMessage_s m;
    m.message = kEngMsgExitSizeMove;
    gEngDx9.HandleMessage(m);
    EXPECT_EQ(gScreenWidth, 1100);
    EXPECT_EQ(gScreenHeight, 800);
    EXPECT_TRUE(gEngRelayoutPending);
    ReadBack();
    EXPECT_EQ(width, 1100);
    EXPECT_EQ(At(10, 10), kRed) << "the old picture is kept where it fits";
    EXPECT_EQ(At(1050, 790), 0xFF000000u);
    // A simulated loss resets the device at the next present.
    gEngDx9.SimulateDeviceLoss();
    EXPECT_EQ(EngPresent(), int64_t(kEngOk));
    EXPECT_FALSE(gEngDx9.deviceLost);
    const int parity = gEngDx9.frameParity;
    EXPECT_EQ(EngPresent(), 1 - parity);
    ReadBack();
    EXPECT_EQ(At(10, 10), kRed) << "a reset keeps the picture too";
}

TEST_F(SdlDeviceTest, EventsBecomeWindowMessages) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(device->Window().window);
    device->Window().Translate(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_PAGEUP;
    device->Window().Translate(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "a\xC3\xA9");
    device->Window().Translate(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 300;
    e.button.y = 200;
    device->Window().Translate(e);
    std::vector<EngMessage_s> got;
    EngMessage_s m;
    while (device->PollMessage(m))
        got.push_back(m);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, kEngMsgClose);
    EXPECT_EQ(got[1].message, kEngMsgKeyDown);
    EXPECT_EQ(got[1].wParam, 0x21u);
    EXPECT_EQ(got[2].wParam, uint64_t('a'));
    EXPECT_EQ(got[3].wParam, 0xE9u);
    EXPECT_EQ(got[4].message, kEngMsgLButtonDown);
    EXPECT_EQ(EngLowWord(got[4].lParam), 300);
    EXPECT_EQ(EngHighWord(got[4].lParam), 200);

    // Closing through the engine destroys the window and posts the quit.
    EngMessage_s close;
    close.message = kEngMsgClose;
    gEngDx9.HandleMessage(close);
    EXPECT_FALSE(device->HasWindow());
    ASSERT_TRUE(device->PollMessage(m));
    EXPECT_EQ(m.message, kEngMsgQuit);
}

TEST_F(SdlDeviceTest, FatalMessageGoesToStderrWithoutABox) {
    testing::internal::CaptureStderr();
    device->ShowFatalMessage("ERROR", "Can't init menu system");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Can't init menu system"), std::string::npos);
}

// The same scene in a real window; runs when a display is reachable and the
// test is not forced onto the dummy driver (e.g. xvfb-run -a env -u SDL_VIDEODRIVER ...).
// Frames whose draws repeat the frame shown are not drawn again where that
// cannot change the picture: after every present the back buffer holds what
// drawing every frame in full leaves, over a run of frames that repeat or
// change, that write their pixels whole first or blend onto what was there,
// with a picture's pixels changed between some of them and the picture read
// back between the draws and the present of others.
TEST_F(SdlDeviceTest, RepeatedFramesLeaveThePictureDrawingEveryFrameLeaves) {
    int slot = 0;
    // What each kind of frame draws; true when it reads back before its present.
    const auto frame = [&](int kind, int step) {
        EngRect_s box{40, 40, 240, 200};
        switch (kind) {
        case 0: // written whole first, then blended onto
            EngFillRect(&box, kBlue, nullptr);
            Draw(slot, 60, 60, 0x80FFFFFF, 0, 12000);
            EngDrawLine(50, 50, 200, 180, 0x8000FF00, nullptr, 3.0f);
            return false;
        case 1: // blended onto what the frames before left
            Draw(slot, 100, 100, 0x40FFFFFF, 0, 8000);
            return false;
        case 2: // a line alone
            EngDrawLine(30, 30, 300, 60, 0x60FFFFFF, nullptr, 1.0f);
            return false;
        case 3: // the picture changes first, then the first kind's draws
            EXPECT_TRUE(EngWriteImagePixel(slot, 1, 1, step % 2 ? kGreen : kWhite));
            EXPECT_TRUE(EngLockedPixelWrite(gImage[slot].texture, 0, 0, 0, false, true));
            EngFillRect(&box, kBlue, nullptr);
            Draw(slot, 60, 60, 0x80FFFFFF, 0, 12000);
            return false;
        default: // the first kind's draws, read back before the present
            EngFillRect(&box, kBlue, nullptr);
            Draw(slot, 60, 60, 0x80FFFFFF, 0, 12000);
            return true;
        }
    };
    std::vector<int> kinds;
    uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int pick = int((seed >> 16) % 7);
        kinds.push_back(pick >= 5 ? 0 : pick); // the first kind more often, so that it repeats
    }
    kinds.insert(kinds.begin() + 10, {0, 0, 0, 4, 4, 1, 1, 3, 3, 2, 2});

    const auto run = [&](bool skip, std::vector<std::vector<uint32_t>>& pictures,
                         std::vector<uint32_t>& midway) {
        device->SetRepeatedFramesSkipped(skip);
        slot = Load("frame.bmp", 8, 8, [](int x, int y) { return (x + y) % 3 == 0 ? kMagenta : kRed; });
        Background(0xFF000000);
        EngPresent();
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (frame(kinds[i], int(i))) {
                ReadBack();
                midway.push_back(At(100, 100));
            }
            EngPresent();
            ReadBack();
            pictures.push_back(pixels);
        }
    };
    std::vector<std::vector<uint32_t>> skipping, drawing;
    std::vector<uint32_t> skippingMidway, drawingMidway;
    run(true, skipping, skippingMidway);
    const uint64_t skipped = device->SkippedFrameCount();
    // The same run on a device that draws every frame.
    Close();
    Open(true);
    ASSERT_FALSE(device->RepeatedFramesSkipped()) << "the software renderer draws every frame by default";
    run(false, drawing, drawingMidway);
    EXPECT_EQ(device->SkippedFrameCount(), 0u);

    EXPECT_GT(skipped, 3u) << "the repeated frames of the first kind";
    EXPECT_LT(skipped, uint64_t(std::count(kinds.begin(), kinds.end(), 0)));
    ASSERT_EQ(skipping.size(), drawing.size());
    for (size_t i = 0; i < skipping.size(); ++i)
        EXPECT_TRUE(skipping[i] == drawing[i]) << "frame " << i << " of kind " << kinds[i];
    EXPECT_EQ(skippingMidway, drawingMidway);
    // The frames that blend onto what was there went on changing the picture.
    size_t changed = 0;
    for (size_t i = 1; i < drawing.size(); ++i)
        changed += kinds[i] == 1 && kinds[i - 1] == 1 && drawing[i] != drawing[i - 1];
    EXPECT_GT(changed, 0u);
}

// A frame of more draws than are held is drawn as it goes and is never
// taken for a repeat.
TEST_F(SdlDeviceTest, AFrameOfVeryManyDrawsIsDrawnAndNotSkipped) {
    device->SetRepeatedFramesSkipped(true);
    const auto frame = [&] {
        for (int i = 0; i < 70000; ++i) {
            EngRect_s r{i % 1000, (i / 1000) % 700, i % 1000 + 2, (i / 1000) % 700 + 2};
            EngFillRect(&r, i % 2 ? kRed : kGreen, nullptr);
        }
        EngPresent();
    };
    frame();
    frame();
    EXPECT_EQ(device->SkippedFrameCount(), 0u);
    ReadBack();
    EXPECT_EQ(At(0, 0), kGreen);
    EXPECT_EQ(At(1, 0), kRed) << "the later fill over the pixel";
    EXPECT_EQ(At(999, 69), kRed);
}

// Whether the tests run with a display (under Xvfb) rather than the dummy driver.
bool HasRealDisplayHere() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return std::getenv("DISPLAY") != nullptr && !(driver != nullptr && std::string(driver) == "dummy");
}

// A windowed 640 x 480 device through the graphics driver.
EngDeviceParams_s WindowedParams640() {
    EngDeviceParams_s p{};
    p.windowed = true;
    p.deviceType = 1;
    p.backBufferWidth = 640;
    p.backBufferHeight = 480;
    return p;
}

TEST(SdlRealWindow, SceneDrawsAndReadsBack) {
    if (!HasRealDisplayHere()) GTEST_SKIP() << "no real display";
    SdlDevice_c device;
    EngSetDevice(&device);
    gEngDx9.title = "Orvane";
    gEngDx9.className = "OrvaneClass";
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false)) << SDL_GetError();
    EXPECT_TRUE(device.HasRealDisplay());
    TempDir_c dir;
    std::vector<uint32_t> px(16, kMagenta);
    px[5] = px[6] = px[9] = px[10] = kRed;
    ASSERT_TRUE(WriteTestBmp(dir.File("s.bmp"), 4, 4, px));
    const int slot = EngLoadImagePath(dir.File("s.bmp").c_str(), 0, kMagenta, 0, false);
    EngRect_s all{0, 0, 1024, 768};
    EngFillRect(&all, kGreen, nullptr);
    EngDrawImageEx(slot, 100, 100, nullptr, kWhite, 0, 8000, false, nullptr);
    EngPresent();
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(device.ReadBackBuffer(back, w, h));
    EXPECT_EQ(back[size_t(100) * size_t(w) + 100] | 0xFF000000u, kGreen);
    EXPECT_EQ(back[size_t(103) * size_t(w) + 103] | 0xFF000000u, kRed);
    EXPECT_TRUE(device.SaveBackBufferPng(dir.File("real.png")));
    std::printf("renderer: %s\n", device.RendererName().c_str());
    gEngDx9.Destroy();
    gEngDx9.title = "EngDx9";
    gEngDx9.className = "EngDx9Class";
}

// On the virtual clock of the test runs a real window's renderer does not
// wait for the display's refresh at each present, whatever the mode asks.
TEST(SdlRealWindow, TheVirtualClockPresentsWithoutWaitingForTheRefresh) {
    if (!HasRealDisplayHere()) GTEST_SKIP() << "no real display";
    SdlDevice_c device;
    EngSetDevice(&device);
    ASSERT_TRUE(device.CreateWindow("Orvane", "OrvaneClass", 0, 0, 640, 480, false, false, 0, 0));
    EngDeviceParams_s p = WindowedParams640();
    p.vsync = true;
    ASSERT_EQ(device.CreateDevice(p), kEngOk);
    const bool syncedOnTheRealClock = device.PresentsInSync();
    device.ReleaseDevice();
    SysUseVirtualClock(true, 1);
    const uint32_t made = device.CreateDevice(p);
    SysUseVirtualClock(false, 0);
    ASSERT_EQ(made, kEngOk);
    EXPECT_FALSE(device.PresentsInSync()) << device.RendererName();
    if (!syncedOnTheRealClock)
        std::printf("the renderer %s never waits for the refresh\n", device.RendererName().c_str());
    device.ReleaseDevice();
    device.DestroyWindow();
}

// In a real window a renderer that draws through the graphics driver skips
// repeated frames on the virtual clock of the test runs only; a person's
// run draws every frame.
TEST(SdlRealWindow, RepeatedFramesAreSkippedOnTheVirtualClockOnly) {
    if (!HasRealDisplayHere()) GTEST_SKIP() << "no real display";
    SdlDevice_c device;
    EngSetDevice(&device);
    ASSERT_TRUE(device.CreateWindow("Orvane", "OrvaneClass", 0, 0, 640, 480, false, false, 0, 0));
    EngDeviceParams_s p = WindowedParams640();
    ASSERT_EQ(device.CreateDevice(p), kEngOk);
    EXPECT_FALSE(device.RepeatedFramesSkipped());
    device.ReleaseDevice();
    SysUseVirtualClock(true, 1);
    const uint32_t made = device.CreateDevice(p);
    SysUseVirtualClock(false, 0);
    ASSERT_EQ(made, kEngOk);
    if (device.RendererName() == "software") {
        EXPECT_FALSE(device.RepeatedFramesSkipped());
    } else {
        EXPECT_TRUE(device.RepeatedFramesSkipped()) << device.RendererName();
        const auto draw = [&] {
            device.SetViewport(EngRect_s{0, 0, 640, 480});
            device.FillRect(EngRect_s{0, 0, 640, 480}, kBlue);
            device.DrawLine(10, 10, 300, 200, 0x80FFFFFF, 3.0f);
            return device.Present();
        };
        // The first frame starts from another clip than the second.
        EXPECT_EQ(draw(), kEngOk);
        EXPECT_EQ(draw(), kEngOk);
        EXPECT_EQ(device.SkippedFrameCount(), 0u);
        std::vector<uint32_t> first, second;
        int w = 0, h = 0;
        ASSERT_TRUE(device.ReadBackBuffer(first, w, h));
        EXPECT_EQ(draw(), kEngOk);
        EXPECT_EQ(device.SkippedFrameCount(), 1u);
        ASSERT_TRUE(device.ReadBackBuffer(second, w, h));
        EXPECT_TRUE(first == second);
        EXPECT_EQ(first[size_t(400) * size_t(w) + 600] | 0xFF000000u, kBlue);
    }
    device.ReleaseDevice();
    device.DestroyWindow();
}

} // namespace

namespace {

// A run-length BMP header of any size followed by a palette and an
// end-of-picture code: a kilobyte that would decode to width x height pixels.
std::string RleBmp(int32_t width, int32_t height) {
    std::string b(14 + 40 + 1024 + 2, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 14 + 40 + 1024, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, 1, 4); // RLE8
    put(46, 256, 4);
    b[b.size() - 2] = 0, b[b.size() - 1] = 1;
    return b;
}

} // namespace

// Pictures are read in the format their name gives, and a picture larger
// than a texture may be is refused from its header, before any decoding.
// Icon files: the picture, rows from the top; one whose own
// header names a picture too wide for a texture is refused before decoding,
// and so is a file that is no icon.
TEST_F(SdlDeviceTest, IconFilesDecodeAndHostileOnesAreRefused) {
    std::vector<uint32_t> px(4 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            px[size_t(y) * 4 + size_t(x)] = y == 0 ? kRed : (x == 0 ? kGreen : kBlue);
    ASSERT_TRUE(WriteTestIco(dir.File("small.ico"), 4, 3, px));
    std::vector<uint32_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(device->DecodeImageFile(dir.File("small.ico"), got, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(got, px);

    ASSERT_TRUE(WriteTestIco(dir.File("hostile.ico"), 4, 3, px, kEngMaxTextureSide + 1));
    EXPECT_FALSE(device->DecodeImageFile(dir.File("hostile.ico"), got, w, h));
    ASSERT_TRUE(WriteTestBmp(dir.File("bitmap.ico"), 4, 3, px));
    EXPECT_FALSE(device->DecodeImageFile(dir.File("bitmap.ico"), got, w, h));
}

TEST_F(SdlDeviceTest, HostilePicturesAreRefusedBeforeDecoding) {
    std::vector<uint32_t> px(16, kRed);
    ASSERT_TRUE(WriteTestBmp(dir.File("real.bmp"), 4, 4, px));
    std::string bmp;
    {
        std::ifstream in(dir.File("real.bmp"), std::ios::binary);
        bmp.assign(std::istreambuf_iterator<char>(in), {});
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, dir.File("real.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::string png;
    {
        std::ifstream in(dir.File("real.png"), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"huge.bmp", RleBmp(16384, 16384), false},
        {"wide.bmp", RleBmp(kEngMaxTextureSide + 1, 1), false},
        {"tall.bmp", RleBmp(1, -(kEngMaxTextureSide + 1)), false}, // rows from the top
        {"limit.bmp", RleBmp(kEngMaxTextureSide, 1), true},
        {"png_named.bmp", png, false},
        {"bmp_named.jpg", bmp, false},
        {"bmp_named.png", bmp, false},
        {"bmp_named.tga", bmp, false},
        {"real.BMP", bmp, true},
        {"real.png", png, true},
        {"empty.bmp", "", false},
        {"cut.bmp", bmp.substr(0, 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.bytes);
        const int slot = EngLoadImagePath(dir.File(c.name).c_str(), 0, kMagenta, 0, false);
        EXPECT_EQ(slot > 0, c.loads);
    }
}
