// The window and device state machine, over the recording device.
#include <gtest/gtest.h>

#include "engine/media/draw.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"

namespace {

// gEngDx9, its hooks and the screen globals outlive a single test, so the fixture puts back the
// state its tests change. The fake is a member and therefore new for each test, with no calls
// recorded and no results staged by an earlier one.
class WindowDeviceTest : public ::testing::Test {
  protected:
    FakeDevice_c fake;
    void SetUp() override {
        EngSetDevice(&fake);
        gEngDx9Hooks = EngDx9Hooks_s{};
        gEngRelayoutPending = false;
        gAppActive = false;
    }
    void TearDown() override {
        // Destroy runs while the fake is still installed. The device pointer is cleared last,
        // before the fixture object and the fake inside it go away, so the global never points at
        // a dead device.
        gEngDx9.Destroy();
        gEngDx9Hooks = EngDx9Hooks_s{};
        // Tests write these flags directly or through messages, and SetUp does not reset them.
        // Left set, minimised would make the next test's EngPresent return 0 without presenting.
        gEngDx9.minimised = gEngDx9.maximised = false;
        gEngDx9.fixedSize = false;
        EngSetDevice(nullptr);
    }
    // A fatal assertion leaves only the function it stands in. If creation fails, the failure is
    // recorded but the calling test still runs on.
    void Create() { ASSERT_TRUE(gEngDx9.Create(1024, 768, false)); }
};

TEST_F(WindowDeviceTest, CreationCentresTheWindowAndPublishesTheDrawingArea) {
    // Starting from a size other than the requested 1024x768 shows that creation itself writes
    // these globals.
    gScreenWidth = 800;
    gScreenHeight = 600;
    Create();
    // The last two numbers here are width and height. As edges they would be 128+1024=1152 and
    // 128+768=896, which is the form the sizing and viewport tests use.
    EXPECT_EQ(fake.createdAt, (EngRect_s{128, 128, 1024, 768})); // (1280-1024)/2, (1024-768)/2
    EXPECT_EQ(fake.title, "EngDx9");
    EXPECT_EQ(fake.className, "EngDx9Class");
    EXPECT_EQ(gScreenWidth, 1024);
    EXPECT_EQ(gScreenHeight, 768);
    EXPECT_EQ(gEngDx9.backBufferWidth, 1024);
    EXPECT_TRUE(gEngDx9.deviceReady);
    EXPECT_TRUE(gEngDx9.windowed);
    EXPECT_TRUE(gEngDx9.sprite);
    // Without a real display the program counts as active.
    EXPECT_TRUE(gAppActive);
    // The windowed mode takes the desktop and the client size; the first
    // present interval is immediate, so no vsync.
    EXPECT_EQ(gEngDx9.settings.windowedMode.width, 1024);
    EXPECT_EQ(gEngDx9.settings.windowedMode.displayMode.width, 1280);
    ASSERT_NE(fake.Last(FakeCall_s::CreateDevice), nullptr);
    EXPECT_FALSE(fake.Last(FakeCall_s::CreateDevice)->params.vsync);
    EXPECT_EQ(gEngDx9.behaviourFlags, 0x40); // hardware vertex processing
    // A second window is refused.
    EXPECT_FALSE(gEngDx9.Create(1024, 768, false));
}

TEST_F(WindowDeviceTest, CreationFailures) {
    struct Case_s {
        const char* name;
        std::function<void(FakeDevice_c&)> stage;
    } cases[] = {
        {"no graphics", [](FakeDevice_c& f) { f.initOk = false; }},
        {"no display", [](FakeDevice_c& f) { f.probe.adapters.clear(); }},
        {"device refused", [](FakeDevice_c& f) { f.createResult = kEngErrNotAvailable; }},
        {"drawing objects refused", [](FakeDevice_c& f) { f.setupOk = false; }},
    };
    for (const auto& c : cases) {
        // A new device for each case keeps one staged failure from leaking into the next. It lives
        // only for this pass of the loop, so Destroy below must run before the pass ends.
        FakeDevice_c f;
        EngSetDevice(&f);
        c.stage(f);
        EXPECT_FALSE(gEngDx9.Create(1024, 768, false)) << c.name;
        EXPECT_FALSE(f.window) << c.name << ": a failed creation leaves no window";
        gEngDx9.Destroy();
    }
    // This drops the pointer to the last case's device, which is already out of scope, and also
    // sets up the no-device case.
    EngSetDevice(nullptr);
    EXPECT_FALSE(gEngDx9.Create(1024, 768, false)) << "no device set";
    // TearDown destroys through the installed device, so the fixture's own fake goes back in.
    EngSetDevice(&fake);
}

TEST_F(WindowDeviceTest, FullScreenUsedWhenNoWindowedModeExists) {
    // The probe turns down every windowed mode and accepts every full-screen one, so the same
    // Create arguments as elsewhere end up full screen.
    fake.probe.accept = [](int, int, int, int, bool windowed) { return !windowed; };
    ASSERT_TRUE(gEngDx9.Create(1024, 768, false));
    EXPECT_FALSE(gEngDx9.windowed);
    const FakeCall_s* created = fake.Last(FakeCall_s::CreateDevice);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->params.windowed);
    EXPECT_EQ(created->params.backBufferWidth, 1024);
    EXPECT_EQ(created->params.refreshRate, 60);
}

TEST_F(WindowDeviceTest, NestedSpriteBatchesOpenAndCloseOnce) {
    Create();
    fake.ClearCalls();
    // BeginSprite answers the new depth and EndSprite the depth that is left. Each level also
    // counts in sceneDepth, but only the step from 0 to 1 begins a device scene and only the step
    // from 1 to 0 ends it.
    EXPECT_EQ(gEngDx9.BeginSprite(), 1);
    EXPECT_EQ(gEngDx9.BeginSprite(), 2);
    EXPECT_EQ(gEngDx9.sceneDepth, 2);
    EXPECT_EQ(fake.Count(FakeCall_s::BeginScene), 1);
    EXPECT_EQ(gEngDx9.EndSprite(), 1);
    EXPECT_EQ(fake.Count(FakeCall_s::EndScene), 0);
    EXPECT_EQ(gEngDx9.EndSprite(), 0);
    EXPECT_EQ(gEngDx9.sceneDepth, 0);
    EXPECT_EQ(fake.Count(FakeCall_s::EndScene), 1);

    // Ending the scene while a batch is open ends the batch first.
    gEngDx9.BeginSprite();
    EXPECT_EQ(gEngDx9.EndScene(), 0);
    EXPECT_EQ(gEngDx9.spriteDepth, 0);
    EXPECT_EQ(gEngDx9.EndScene(), 0) << "nothing more to end";
}

TEST_F(WindowDeviceTest, PresentFlipsParityButNotWhileMinimisedOrPlayingVideo) {
    Create();
    gEngDx9.frameParity = 0; // the parity runs on over every present of the run
    // A present that succeeds answers the new parity: 0 becomes 1, then 1 becomes 0.
    EXPECT_EQ(EngPresent(), 1);
    EXPECT_EQ(EngPresent(), 0);
    // Kept as a baseline, because the calls are not cleared here. The minimised, video and
    // windowed cases below must all leave this count unchanged.
    const int presents = fake.Count(FakeCall_s::Present);

    gEngDx9.minimised = true;
    EXPECT_EQ(EngPresent(), 0);
    gEngDx9.minimised = false;
    gEngDx9Hooks.pollMedia = [] { return true; };
    EXPECT_EQ(EngPresent(), 1); // the poll's answer
    // With the hook still set, the failing present further down would get the poll's answer and
    // never reach the device.
    gEngDx9Hooks.pollMedia = nullptr;
    EXPECT_EQ(fake.Count(FakeCall_s::Present), presents);
    EXPECT_EQ(gEngDx9.frameParity, 0);

    // Full screen only: the present-if-full-screen call does nothing windowed.
    EngPresentIfFullscreen(1);
    EXPECT_EQ(fake.Count(FakeCall_s::Present), presents);

    fake.presentResult = kEngErrInvalidCall;
    // A failed present answers the EngD3dErrorCode number, 8 for an invalid call, and leaves the
    // parity alone.
    EXPECT_EQ(EngPresent(), 8);
    EXPECT_EQ(gEngDx9.frameParity, 0);
}

TEST_F(WindowDeviceTest, LostDeviceIsResetWhenItMayBe) {
    Create();
    // The loss first shows as a failed present, which sets deviceLost. From then on EngPresent
    // goes by the cooperative result, so the present result can return to kEngOk below.
    fake.presentResult = kEngErrDeviceLost;
    EngPresent();
    EXPECT_TRUE(gEngDx9.deviceLost);
    fake.presentResult = kEngOk;

    // Still lost: nothing drawn, the answer is the device's.
    fake.cooperativeResult = kEngErrDeviceLost;
    fake.ClearCalls();
    // While the device is lost the answer is the raw device result, not the small number from
    // EngD3dErrorCode.
    EXPECT_EQ(EngPresent(), int64_t(kEngErrDeviceLost));
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 0);
    EXPECT_EQ(fake.Count(FakeCall_s::Reset), 0);

    // May be reset: it is, and the next present draws again.
    fake.cooperativeResult = kEngErrDeviceNotReset;
    // The call that resets does not present as well. The count of 1 below comes from the following
    // EngPresent alone.
    EXPECT_EQ(EngPresent(), int64_t(kEngOk));
    EXPECT_EQ(fake.Count(FakeCall_s::Reset), 1);
    EXPECT_FALSE(gEngDx9.deviceLost);
    EXPECT_TRUE(gEngDx9.sprite);
    EngPresent();
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 1);

    // A failed reset keeps it lost and the drawing objects released.
    gEngDx9.SimulateDeviceLoss();
    // The cooperative result still says the device may be reset, so the next EngPresent does try,
    // and answers with the reset's own error.
    fake.resetResult = kEngErrOutOfVideoMemory;
    EXPECT_EQ(EngPresent(), int64_t(kEngErrOutOfVideoMemory));
    EXPECT_TRUE(gEngDx9.deviceLost);
    EXPECT_FALSE(gEngDx9.sprite);
}

TEST_F(WindowDeviceTest, MissingSpriteObjectCountsAsLossAndIsMadeAgain) {
    Create();
    const int slot = EngCreateTexture(4, 4, 0, 0, 1);
    ASSERT_GT(slot, 0);
    gEngDx9.DropSpriteObject();
    EXPECT_FALSE(EngDrawImageEx(slot, 0, 0, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr));
    EXPECT_TRUE(gEngDx9.deviceLost);
    // The SDL device answers "may be reset" and so does a device that was only
    // missing its objects.
    fake.cooperativeResult = kEngOk;
    EngPresent();
    EXPECT_FALSE(gEngDx9.deviceLost);
    // The slot made before the loss draws again, so the caller need not create the texture a
    // second time.
    EXPECT_TRUE(EngDrawImageEx(slot, 0, 0, nullptr, 0xFFFFFFFF, 0, 4000, false, nullptr));
}

TEST_F(WindowDeviceTest, ResizeChangesTheScreenSizeAndAsksForARelayout) {
    Create();
    fake.ClearCalls();
    fake.clientWidth = 1280;
    fake.clientHeight = 900;
    EngMessage_s m;
    // The message carries no size. The handler takes it from the device's client area, which is
    // why the fake's client size is set first.
    m.message = kEngMsgExitSizeMove;
    gEngDx9.HandleMessage(m);
    const FakeCall_s* reset = fake.Last(FakeCall_s::Reset);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->params.backBufferWidth, 1280);
    EXPECT_EQ(reset->params.backBufferHeight, 900);
    EXPECT_EQ(gScreenWidth, 1280);
    EXPECT_EQ(gScreenHeight, 900);
    EXPECT_EQ(gEngDx9.backBufferHeight, 900);
    EXPECT_TRUE(gEngRelayoutPending);
    EXPECT_EQ(fake.Count(FakeCall_s::Present), 1) << "the end of a drag paints";

    // An unchanged client size resets nothing.
    gEngRelayoutPending = false;
    fake.ClearCalls();
    gEngDx9.HandleMessage(m);
    EXPECT_EQ(fake.Count(FakeCall_s::Reset), 0);
    EXPECT_FALSE(gEngRelayoutPending);
}

TEST_F(WindowDeviceTest, SizeMessagesTrackMinimiseAndMaximise) {
    Create();
    EngMessage_s m;
    m.message = kEngMsgSize;
    m.wParam = kEngSizeMinimised;
    gEngDx9.HandleMessage(m);
    EXPECT_TRUE(gEngDx9.minimised);
    fake.clientWidth = 1100;
    m.wParam = kEngSizeRestored;
    gEngDx9.HandleMessage(m);
    EXPECT_FALSE(gEngDx9.minimised);
    EXPECT_EQ(gScreenWidth, 1100) << "a restore from minimised resizes";

    // minimised is already false, so the same restored message now leaves the width at 1100
    // although the client is 1200 wide. The maximise below applies that 1200 at once.
    fake.clientWidth = 1200;
    gEngDx9.HandleMessage(m);
    EXPECT_EQ(gScreenWidth, 1100) << "a plain restore waits for the end of the drag";

    m.wParam = kEngSizeMaximised;
    gEngDx9.HandleMessage(m);
    EXPECT_TRUE(gEngDx9.maximised);
    EXPECT_EQ(gScreenWidth, 1200);
}

TEST_F(WindowDeviceTest, DraggingStopsAtTheSmallestWindow) {
    Create();
    EngMessage_s m;
    m.message = kEngMsgSizing;
    // The proposed 800x500 is below the 1024x768 minimum. The left and top edges stay and the
    // others move out, giving 1034 and 788; the answer 1 tells that the rectangle was changed.
    m.rect = {10, 20, 10 + 800, 20 + 500};
    EXPECT_EQ(gEngDx9.HandleMessage(m), 1);
    EXPECT_EQ(m.rect, (EngRect_s{10, 20, 10 + 1024, 20 + 768}));
    m.rect = {0, 0, 1300, 800};
    EXPECT_EQ(gEngDx9.HandleMessage(m), 0);
    EXPECT_EQ(m.rect, (EngRect_s{0, 0, 1300, 800}));
    // With a fixed size even the 1300x800 rectangle, accepted just above, is replaced by the
    // current window rectangle.
    gEngDx9.fixedSize = true;
    EXPECT_EQ(gEngDx9.HandleMessage(m), 1);
    EXPECT_EQ(m.rect, gEngDx9.windowRect);
}

TEST_F(WindowDeviceTest, CloseAsksTheHookThenPostsQuit) {
    Create();
    // Static storage lets the hook read the flag without a capture. It is assigned separately
    // because a static keeps its value if the test is repeated in one run.
    static bool allow;
    allow = false;
    gEngDx9Hooks.close = [] { return allow; };
    EngMessage_s m;
    m.message = kEngMsgClose;
    EXPECT_EQ(gEngDx9.HandleMessage(m), 0);
    // A refusal leaves both the window and the message queue untouched; only the second close
    // removes the window and posts the quit.
    EXPECT_TRUE(fake.window);
    EXPECT_TRUE(fake.messages.empty());
    allow = true;
    gEngDx9.HandleMessage(m);
    EXPECT_FALSE(fake.window);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages.front().message, kEngMsgQuit);
}

TEST_F(WindowDeviceTest, OtherMessagesGoToTheirHandlers) {
    Create();
    static std::vector<uint32_t> seen;
    static int64_t media = 0;
    seen.clear();
    gEngDx9Hooks.input = [](const EngMessage_s& m) -> int64_t {
        seen.push_back(m.message);
        return 7;
    };
    gEngDx9Hooks.mediaEvent = [](int64_t l) { media = l; };
    EngMessage_s m;
    m.message = kEngMsgLButtonDown;
    // The input hook's return value becomes HandleMessage's answer.
    EXPECT_EQ(gEngDx9.HandleMessage(m), 7);
    m.message = kEngMsgMedia;
    // Both 16-bit halves are non-zero, so the check fails if the value is cut to either half on
    // its way to the hook.
    m.lParam = 3 * 65536 + 2;
    EXPECT_EQ(gEngDx9.HandleMessage(m), 0);
    EXPECT_EQ(media, 3 * 65536 + 2);
    m.message = kEngMsgSetCursor;
    gEngDx9.HandleMessage(m);
    // The input hook saw only the button message; neither the media nor the cursor message was
    // passed to it.
    EXPECT_EQ(seen, std::vector<uint32_t>{kEngMsgLButtonDown});
}

TEST_F(WindowDeviceTest, ViewportIsSetOnlyWhenItChanges) {
    Create();
    fake.ClearCalls();
    EngSetViewport(1, 2, 30, 40, 0, 1);
    EngSetViewport(1, 2, 30, 40, 0, 1);
    EXPECT_EQ(fake.Count(FakeCall_s::Viewport), 1);
    // The device gets edges, not a size: 1+30=31 and 2+40=42.
    EXPECT_EQ(fake.Last(FakeCall_s::Viewport)->rect, (EngRect_s{1, 2, 31, 42}));
}

TEST(EngD3dErrorCode, MapsResultsToEngineNumbers) {
    // Both success results share 1, and a value outside the table, such as 0x12345678, gives 0.
    const std::pair<uint32_t, int> table[] = {{kEngOk, 1},
                                              {kEngOkNoAutoGen, 1},
                                              {kEngErrDeviceLost, 5},
                                              {kEngErrDeviceNotReset, 6},
                                              {kEngErrInvalidCall, 8},
                                              {kEngErrOutOfVideoMemory, 13},
                                              {kEngErrWrongTextureFormat, 21},
                                              {kEngFail, 22},
                                              {kEngInvalidArg, 23},
                                              {kEngOutOfMemory, 24},
                                              {0x12345678u, 0}};
    for (auto [result, number] : table)
        EXPECT_EQ(EngD3dErrorCode(result), number) << std::hex << result;
}

} // namespace
