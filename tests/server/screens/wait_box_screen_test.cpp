/*
 * Checks the server wait box by what reaches the draw calls, both as a dialog that runs until a
 * key ends it and as a modeless box that redraws when ticked. The dialog tests queue their keys
 * first, because the call to run it returns only once the box has closed, and then read the
 * outcome, the message and the recorded quads. The last test stands apart from the box and reads
 * the header of the generated background bitmap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>
#include <string>

#include "engine/media/image_table.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/screens/wait_box_screen.h"
#include "platform/sys/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"
#include "tools/sample/sample_server.h"

namespace {

// The box over the recording device: the game's own loop, keys from a
// script, the game's clock virtual.
class WaitBoxScreenTest : public WindowFixture {
  protected:
    // Time of the last queued key on the SysNowMs clock; each Press counts on from it, so delays
    // add up.
    int64_t next = 0;
    std::unique_ptr<ServerClient_c> client;

    void SetUp() override {
        WindowFixture::SetUp();
        client = std::make_unique<ServerClient_c>();
        gServerClient = client.get();
        SetWaitBoxRunner(RunWaitBoxOnScreen);
        next = SysNowMs() + 20;
    }
    // The global pointer is cleared here because the client itself lives on until the fixture
    // object is destroyed.
    void TearDown() override {
        SetWaitBoxRunner(nullptr);
        gServerClient = nullptr;
        script.Clear();
        WindowFixture::TearDown();
    }
    void Press(int vk, int ch, int64_t afterMs) {
        next += afterMs;
        script.At(next).Type(vk, ch);
    }
    // Registers a one-colour picture under the box's image id and returns its texture handle, by
    // which Count picks out its quads. A test that skips this call runs the box without a picture.
    uint32_t Picture(int w, int h) {
        const int slot = EngCreateTexture(w, h, 0, 0, 0);
        EXPECT_GT(slot, 0);
        gImage[slot].id = kWaitBoxImage;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EngWriteImagePixel(slot, x, y, 0xFF203040u);
        EngLockedPixelWrite(nullptr, 0, 0, 0, false, true);
        return gImage[slot].texture->handle;
    }
    // Counts recorded quads by texture and tint; 0 for either matches any value.
    int Count(uint32_t texture, uint32_t tint) const {
        int n = 0;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad && (texture == 0 || c.texture == texture) &&
                (tint == 0 || c.colour == tint))
                ++n;
        return n;
    }
};

TEST_F(WaitBoxScreenTest, EnterIsIgnoredEscapeGivesUpAndTheTextBlinksOverThePicture) {
    const uint32_t picture = Picture(336, 90);
    Press(0x0D, 13, 300);  // Enter: nothing
    Press(0x1B, 27, 2500); // Escape, after two blinks
    // Ends the loop a minute after Escape, so a box that ignored the key fails the test instead of
    // hanging it.
    script.At(next + 60000).Quit();
    const int64_t start = SysNowMs();
    std::string message;
    const int32_t outcome = RunServerWaitDialog(kRequestGamesList, "... waiting ...", message);
    EXPECT_EQ(outcome, kWaitFailed);
    EXPECT_EQ(message, "List Games failure : cancelled");
    EXPECT_GE(SysNowMs() - start, 2800);
    EXPECT_EQ(EngWindowPriorityByKey(kWaitBoxWindow), 0) << "the box is gone";
    EXPECT_EQ(gWaitDialog, nullptr);

    // The picture centred over the 1024 x 768 window, the text in its grey.
    const FakeCall_s* drawn = nullptr;
    // Keeps the last match, so the position checked is that of the final frame: (1024 - 336) / 2 =
    // 344 and (768 - 90) / 2 = 339.
    for (const FakeCall_s& c : fake.calls)
        if (c.kind == FakeCall_s::Quad && c.texture == picture) drawn = &c;
    ASSERT_NE(drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn->corners[0].x, 344.0f);
    EXPECT_FLOAT_EQ(drawn->corners[0].y, 339.0f);
    // The text has 13 characters besides its blanks. At one quad for each, 10 picture frames that
    // all showed it would give 130 text quads, so the product below is larger only if some frame
    // lacked it.
    EXPECT_GT(Count(0, kWaitTextColour), 0);
    // Some frames show the picture without the text: it blinks.
    EXPECT_GT(Count(picture, 0) * 13, Count(0, kWaitTextColour)) << "no frame without the text";
}

TEST_F(WaitBoxScreenTest, WithoutItsPictureTheBoxDrawsNothingAtAll) {
    Press(0x1B, 27, 1200);
    script.At(next + 60000).Quit();
    std::string message;
    EXPECT_EQ(RunServerWaitDialog(kRequestLogin, "... verifying ...", message), kWaitFailed);
    EXPECT_EQ(message, "Login Failure : cancelled");
    EXPECT_EQ(Count(0, kWaitTextColour), 0);
    // The box stands at its template's place, empty.
    int bx = 0, by = 0, bw = 0, bh = 0;
    EngGetWindowRect(EngWindowIndex(kWaitBoxWindow), &bx, &by, &bw, &bh);
    EXPECT_EQ(bx, kWaitBoxBareX);
    EXPECT_EQ(by, kWaitBoxBareY);
    EXPECT_EQ(bw, kWaitBoxBareWidth);
    EXPECT_EQ(bh, kWaitBoxBareHeight);
    int x = 0, y = 0;
    // A picture wider than the window stands at its left edge.
    PlaceWaitBox(300, 200, 400, 100, &x, &y);
    // Centring gives (300 - 400) / 2 = -50, which is held at 0, while the height still centres at
    // (200 - 100) / 2 = 50.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 50);
}

TEST_F(WaitBoxScreenTest, TheModelessBoxStaysOverLongWorkAndBlinksWhenTicked) {
    const uint32_t picture = Picture(336, 90);
    SetModelessWaitHook(ShowModelessWaitBoxOnScreen);
    ShowModelessWaitBox("... saving ... ");
    EXPECT_GT(EngWindowPriorityByKey(kWaitBoxWindow), 0);
    EXPECT_GT(Count(picture, 0), 0);
    const int withText = Count(0, kWaitTextColour);
    EXPECT_GT(withText, 0);
    // Forgets the first drawing, so the counts below cover only what the next tick draws.
    fake.ClearCalls();
    SysAdvanceVirtualClock(1000);
    TickModelessWaitBox();
    // Redrawn once the text has gone: the picture alone.
    EXPECT_GT(Count(picture, 0), 0);
    EXPECT_EQ(Count(0, kWaitTextColour), 0);
    fake.ClearCalls();
    SysAdvanceVirtualClock(1000);
    TickModelessWaitBox();
    EXPECT_EQ(Count(0, kWaitTextColour), withText);
    HideModelessWaitBox();
    EXPECT_EQ(EngWindowPriorityByKey(kWaitBoxWindow), 0);
    // TearDown resets the runner but not this hook, so the test must do it.
    SetModelessWaitHook(nullptr);
}

TEST(ServerArt, TheGeneratedPictureHasRoomForTheStatusText) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteServerArt(dir.Path(), error)) << error;
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(SysReadWholeFile(dir.File("dat/art/gui/serverbg.bmp"), bmp));
    // The height field occupies bytes 22 to 25, the furthest read below.
    ASSERT_GT(bmp.size(), 26u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    auto le32 = [&](size_t at) {
        return int32_t(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
    };
    EXPECT_EQ(le32(18), kServerArtWidth);
    // A bitmap stored top row first has a negative height, so only the magnitude is compared.
    EXPECT_EQ(std::abs(le32(22)), kServerArtHeight);
}

} // namespace
