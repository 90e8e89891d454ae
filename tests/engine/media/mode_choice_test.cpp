// Adapter enumeration and the windowed and full-screen choice, on staged machines.
#include <gtest/gtest.h>

#include "engine/media/window_device.h"
#include "tests/support/fake_device.h"

namespace {

// An EngDx9_c of its own, enumerated over a staged probe.
struct Chooser_s {
    // Declared before dx and so destroyed after it, because dx.enumeration keeps the address of
    // this member. For the same reason a Chooser_s has to stay where it was built.
    FakeProbe_c probe;
    EngDx9_c dx;
    // The probe is taken by value, so each Chooser_s owns its machine. Changes to the caller's
    // probe count only if they are made before this point, and one probe can serve several
    // choosers.
    explicit Chooser_s(FakeProbe_c p) : probe(std::move(p)) {
        dx.enumeration.direct3d = &probe;
        dx.requestedWidth = 1024;
        dx.requestedHeight = 768;
        // The client area matches the requested size, and the windowed mode is expected to come
        // out at this width whatever the desktop's is.
        dx.clientRect = {0, 0, 1024, 768};
    }
    // Has to run before the Find routines, which choose from its results. Options of the
    // enumeration, such as confirmDevice or usesDepthBuffer, are set before it because they shape
    // the lists.
    uint32_t Enumerate() { return dx.enumeration.Enumerate(); }
    // The index is a place in the list of kept adapters. Adapters without a usable device are
    // dropped, so check the count first.
    EngAdapterInfo_s* Adapter(int i) { return dx.enumeration.adapters.Ptr<EngAdapterInfo_s>(i); }
};

// intervals is a mask of kEngPresent bits, and 0 stands for a device that reports none. The other
// caps keep their defaults.
EngDeviceCaps_s Caps(bool tnl, bool pure, uint32_t intervals) {
    EngDeviceCaps_s c;
    c.hardwareTnL = tnl;
    c.pureDevice = pure;
    c.presentIntervals = intervals;
    return c;
}

TEST(ModeChoice, DisplayModesAreFilteredAndSorted) {
    FakeProbe_c p = FakeProbe_c::Standard();
    // The modes are changed through a reference into p, before the Chooser_s takes its copy.
    auto& modes = p.adapters[0].modes;
    // Seven modes go in out of order and four come out. The 640 x 400 and 320 x 240 modes are too
    // small, and the A8R8G8B8 one is not asked for.
    modes = {{1024, 768, 75, kEngFmtX8R8G8B8}, {640, 400, 60, kEngFmtX8R8G8B8},
             {800, 600, 60, kEngFmtX8R8G8B8},  {1024, 768, 60, kEngFmtX8R8G8B8},
             {800, 600, 60, kEngFmtR5G6B5},    {320, 240, 60, kEngFmtR5G6B5},
             {1024, 768, 60, kEngFmtA8R8G8B8}}; // not an adapter format: never asked for
    Chooser_s c(p);
    ASSERT_EQ(c.Enumerate(), kEngOk);
    ASSERT_EQ(c.dx.enumeration.adapters.count, 1);
    const EngPtrArray_c& listed = c.Adapter(0)->displayModes;
    // Tuples let the whole list be compared at once, so a missing mode, an extra one and a wrong
    // order all fail the test.
    std::vector<std::tuple<int, int, int, int>> got;
    for (int i = 0; i < listed.count; ++i) {
        const auto& m = listed.Value<EngDisplayMode_s>(i);
        got.emplace_back(m.width, m.height, m.format, m.refreshRate);
    }
    const std::vector<std::tuple<int, int, int, int>> want = {
        {800, 600, kEngFmtX8R8G8B8, 60},
        {800, 600, kEngFmtR5G6B5, 60}, // X8R8G8B8 is 22, R5G6B5 23
        {1024, 768, kEngFmtX8R8G8B8, 60},
        {1024, 768, kEngFmtX8R8G8B8, 75}};
    EXPECT_EQ(got, want);
}

TEST(ModeChoice, SixteenBitDesktopGetsASixteenBitWindow) {
    // The first pass has hardware that can draw into a 16-bit back buffer; the second has to fall
    // back to a 32-bit one on the same 16-bit desktop.
    for (bool hardwareTakes565 : {true, false}) {
        FakeProbe_c p = FakeProbe_c::Standard();
        p.adapters[0].modes = {{1024, 768, 60, kEngFmtR5G6B5}, {1280, 1024, 60, kEngFmtR5G6B5}};
        p.adapters[0].desktop = {1280, 1024, 60, kEngFmtR5G6B5};
        // The flag is captured by value because the probe, with this routine in it, is copied into
        // the Chooser_s. af is the adapter's format and bf the one wanted for the back buffer.
        p.accept = [hardwareTakes565](int, int, int af, int bf, bool) {
            // Both 32-bit formats pass in either case. R5G6B5 passes only if the flag is set and
            // the adapter runs that format too.
            return bf == kEngFmtA8R8G8B8 || bf == kEngFmtX8R8G8B8 || (hardwareTakes565 && bf == af);
        };
        Chooser_s c(p);
        ASSERT_EQ(c.Enumerate(), kEngOk);
        ASSERT_TRUE(c.dx.FindWindowedMode(false, false));
        const EngModeSettings_s& m = c.dx.settings.windowedMode;
        EXPECT_EQ(m.combo->adapterFormat, kEngFmtR5G6B5);
        // When R5G6B5 is refused, both 32-bit formats remain possible and A8R8G8B8 is the one
        // expected.
        EXPECT_EQ(m.combo->backBufferFormat, hardwareTakes565 ? kEngFmtR5G6B5 : kEngFmtA8R8G8B8);
        // A window leaves the display as it is: displayMode is the desktop's 1280 wide mode, while
        // the window itself is 1024 wide.
        EXPECT_EQ(m.displayMode.width, 1280);
        EXPECT_EQ(m.width, 1024);
        EXPECT_TRUE(c.dx.settings.windowed);
    }
}

TEST(ModeChoice, FullScreenRefreshFollowsTheDesktop) {
    // Format 22 is X8R8G8B8 and the requested size is 1024 x 768 from Chooser_s. A desktop at 75
    // picks 75 out of 60, 75 and 85; a desktop at 100 matches none and gets 85. In the fourth case
    // 1280 x 800 is not listed, and of the two modes 1280 wide the later one, 1280 x 1024, wins.
    struct Case_s {
        std::vector<EngDisplayMode_s> modes;
        EngDisplayMode_s desktop;
        int width, height, refresh;
    } cases[] = {
        // The requested size at the desktop's rate; else its highest rate.
        {{{1024, 768, 60, 22}, {1024, 768, 75, 22}, {1024, 768, 85, 22}},
         {1280, 1024, 75, 22},
         1024,
         768,
         75},
        {{{1024, 768, 60, 22}, {1024, 768, 75, 22}, {1024, 768, 85, 22}},
         {1280, 1024, 100, 22},
         1024,
         768,
         85},
        // No mode of the requested size: the desktop's mode.
        {{{800, 600, 60, 22}, {1280, 1024, 60, 22}, {1280, 1024, 75, 22}, {1600, 1200, 60, 22}},
         {1280, 1024, 75, 22},
         1280,
         1024,
         75},
        // Neither: the last of the desktop's width, else the first mode.
        {{{800, 600, 60, 22}, {1280, 960, 60, 22}, {1280, 1024, 60, 22}, {1600, 1200, 60, 22}},
         {1280, 800, 75, 22},
         1280,
         1024,
         60},
        {{{800, 600, 60, 22}, {1600, 1200, 60, 22}}, {1920, 1080, 60, 22}, 800, 600, 60},
    };
    for (const auto& k : cases) {
        FakeProbe_c p = FakeProbe_c::Standard();
        // The modes and the desktop are set apart from each other, so a case can have a desktop
        // mode that the adapter does not list.
        p.adapters[0].modes = k.modes;
        p.adapters[0].desktop = k.desktop;
        Chooser_s c(p);
        ASSERT_EQ(c.Enumerate(), kEngOk);
        ASSERT_TRUE(c.dx.FindFullscreenMode(false, false));
        const EngDisplayMode_s& m = c.dx.settings.fullscreenMode.displayMode;
        EXPECT_EQ(m.width, k.width);
        EXPECT_EQ(m.height, k.height);
        EXPECT_EQ(m.refreshRate, k.refresh) << "desktop " << k.desktop.refreshRate;
        // The windowed choice falls to kEngPresentDefault when a device reports no intervals, so
        // this result rests on the caps the standard probe gives.
        EXPECT_EQ(c.dx.settings.fullscreenMode.presentInterval, kEngPresentImmediate);
        EXPECT_FALSE(c.dx.settings.windowed);
    }
}

TEST(ModeChoice, VertexProcessingFollowsTheCaps) {
    struct Case_s {
        EngDeviceCaps_s caps;
        bool mixed;
        // The numbers are 0 for software, 1 for mixed, 2 for hardware and 3 for pure hardware
        // vertex processing. They are listed from best to plainest, and software stays in every
        // list.
        std::vector<int> want;
    } cases[] = {
        {Caps(false, false, 0), false, {0}},
        {Caps(true, false, 0), false, {2, 0}},
        {Caps(true, true, 0), false, {3, 2, 0}},
        {Caps(true, true, 0), true, {3, 2, 1, 0}},
    };
    for (const auto& k : cases) {
        FakeProbe_c p = FakeProbe_c::Standard();
        p.adapters[0].devices[kEngDevHardware] = k.caps;
        Chooser_s c(p);
        // Mixed processing is an option of the program, not of the device: the last two cases have
        // equal caps and differ only in this flag. It has to be set before the enumeration builds
        // the lists.
        c.dx.enumeration.usesMixedVertexProcessing = k.mixed;
        ASSERT_EQ(c.Enumerate(), kEngOk);
        // Hardware is the first device listed, and its first combination is taken as the sample.
        auto* combo = c.Adapter(0)->devices.Ptr<EngDeviceInfo_s>(0)->combos.Ptr<EngDeviceCombo_s>(0);
        std::vector<int> got;
        for (int i = 0; i < combo->vertexProcessingTypes.count; ++i)
            got.push_back(combo->vertexProcessingTypes.Value<int>(i));
        EXPECT_EQ(got, k.want);
        ASSERT_TRUE(c.dx.FindWindowedMode(false, false));
        ASSERT_TRUE(c.dx.FindFullscreenMode(false, false));
        // Both choices take the first type of the list, so the order of the list is the order of
        // preference.
        EXPECT_EQ(c.dx.settings.windowedMode.vertexProcessing, k.want[0]);
        EXPECT_EQ(c.dx.settings.fullscreenMode.vertexProcessing, k.want[0]);
    }
}

TEST(ModeChoice, ConfirmRoutineMayRefuseVertexTypes) {
    FakeProbe_c p = FakeProbe_c::Standard();
    p.adapters[0].devices[kEngDevHardware] = Caps(true, true, 0);
    Chooser_s c(p);
    // The routine is asked for each vertex processing type. Refusing 3 removes pure hardware
    // processing, and the choice moves on to the next type, 2.
    c.dx.enumeration.confirmDevice = [](const EngDeviceCaps_s&, int type, int) { return type != 3; };
    ASSERT_EQ(c.Enumerate(), kEngOk);
    ASSERT_TRUE(c.dx.FindWindowedMode(false, false));
    EXPECT_EQ(c.dx.settings.windowedMode.vertexProcessing, 2);
    // Refusing everything leaves no usable combination.
    Chooser_s none(p);
    none.dx.enumeration.confirmDevice = [](const EngDeviceCaps_s&, int, int) { return false; };
    // Finding nothing usable still counts as a successful enumeration. A caller learns of it from
    // the empty list or from the Find routines answering false.
    ASSERT_EQ(none.Enumerate(), kEngOk);
    // The loss travels upwards: without a vertex type a combination goes, without combinations the
    // device, and without devices the adapter.
    EXPECT_EQ(none.dx.enumeration.adapters.count, 0);
    EXPECT_FALSE(none.dx.FindWindowedMode(false, false));
}

TEST(ModeChoice, WindowedCombinationsNeverListSlowIntervals) {
    FakeProbe_c p = FakeProbe_c::Standard();
    const uint32_t all =
        kEngPresentImmediate | kEngPresentOne | kEngPresentTwo | kEngPresentThree | kEngPresentFour;
    p.adapters[0].devices[kEngDevHardware] = Caps(true, false, all);
    Chooser_s c(p);
    ASSERT_EQ(c.Enumerate(), kEngOk);
    auto* device = c.Adapter(0)->devices.Ptr<EngDeviceInfo_s>(0);
    // These counts guard the checks in the loop, which would pass unnoticed if one of the two
    // kinds were not listed at all.
    int windowedSeen = 0, fullSeen = 0;
    for (int i = 0; i < device->combos.count; ++i) {
        auto* combo = device->combos.Ptr<EngDeviceCombo_s>(i);
        std::vector<uint32_t> got;
        for (int j = 0; j < combo->presentIntervals.count; ++j)
            got.push_back(combo->presentIntervals.Value<uint32_t>(j));
        if (combo->windowed) {
            ++windowedSeen;
            // The device reports all five intervals, yet two, three and four are left out for a
            // window. The default interval is listed although it was not among the reported bits.
            EXPECT_EQ(got, (std::vector<uint32_t>{kEngPresentImmediate, kEngPresentDefault, kEngPresentOne}));
        } else {
            ++fullSeen;
            // The five reported intervals and the default one.
            EXPECT_EQ(got.size(), 6u);
        }
    }
    EXPECT_GT(windowedSeen, 0);
    EXPECT_GT(fullSeen, 0);
    // Without caps only the default interval is listed.
    FakeProbe_c bare = FakeProbe_c::Standard();
    bare.adapters[0].devices[kEngDevHardware] = Caps(true, false, 0);
    Chooser_s b(bare);
    ASSERT_EQ(b.Enumerate(), kEngOk);
    ASSERT_TRUE(b.dx.FindWindowedMode(false, false));
    EXPECT_EQ(b.dx.settings.windowedMode.presentInterval, kEngPresentDefault);
}

TEST(ModeChoice, HardwareIsPreferredAndFiltersApply) {
    FakeProbe_c p = FakeProbe_c::Standard();
    // These join the hardware device that the standard machine already has.
    p.adapters[0].devices[kEngDevSoftware] = Caps(false, false, kEngPresentImmediate);
    p.adapters[0].devices[kEngDevReference] = Caps(false, false, 0);
    Chooser_s c(p);
    ASSERT_EQ(c.Enumerate(), kEngOk);
    // Devices listed hardware, software, reference.
    std::vector<int> types;
    for (int i = 0; i < c.Adapter(0)->devices.count; ++i)
        types.push_back(c.Adapter(0)->devices.Ptr<EngDeviceInfo_s>(i)->deviceType);
    EXPECT_EQ(types, (std::vector<int>{kEngDevHardware, kEngDevSoftware, kEngDevReference}));
    ASSERT_TRUE(c.dx.FindWindowedMode(false, false));
    EXPECT_EQ(c.dx.settings.windowedMode.device->deviceType, kEngDevHardware);
    EXPECT_EQ(c.dx.settings.windowedMode.combo->backBufferFormat, kEngFmtX8R8G8B8);
    // The second argument asks for the reference device, which wins here although a hardware
    // device is present.
    ASSERT_TRUE(c.dx.FindWindowedMode(false, true));
    EXPECT_EQ(c.dx.settings.windowedMode.device->deviceType, kEngDevReference);
    // Windowed and full-screen choices are stored apart, so the reference device picked just
    // before has no effect here.
    ASSERT_TRUE(c.dx.FindFullscreenMode(false, false));
    EXPECT_EQ(c.dx.settings.fullscreenMode.device->deviceType, kEngDevHardware);

    // Only a software renderer (the headless case): it is taken.
    FakeProbe_c soft = FakeProbe_c::Standard();
    // Replaces the whole device list, so no hardware device is left.
    soft.adapters[0].devices = {{kEngDevSoftware, Caps(false, false, kEngPresentImmediate)}};
    Chooser_s s(soft);
    ASSERT_EQ(s.Enumerate(), kEngOk);
    ASSERT_TRUE(s.dx.FindWindowedMode(false, false));
    EXPECT_EQ(s.dx.settings.windowedMode.device->deviceType, kEngDevSoftware);
    // The device has no hardware vertex processing, so 0 is the one type it can offer.
    EXPECT_EQ(s.dx.settings.windowedMode.vertexProcessing, 0);
    // The first argument demands a hardware device. With none present the search fails instead of
    // settling for software.
    EXPECT_FALSE(s.dx.FindWindowedMode(true, false)) << "hardware only";
}

TEST(ModeChoice, FullScreenPrefersTheAdapterRunningItsDesktopFormat) {
    FakeProbe_c p = FakeProbe_c::Standard();
    // Adapter 0 runs a 16-bit desktop but lists 32-bit modes first in format
    // order; adapter 1 matches its desktop exactly.
    p.adapters[0].modes = {{1024, 768, 60, kEngFmtX8R8G8B8}};
    // Adapter 0 lists no mode in its desktop's format, so none of its combinations can match the
    // desktop.
    p.adapters[0].desktop = {1024, 768, 60, kEngFmtR5G6B5};
    // Copied after the changes above and keeping the devices, so the two adapters differ only in
    // modes and desktop.
    FakeProbe_c::Adapter_s second = p.adapters[0];
    second.modes = {{1024, 768, 70, kEngFmtX8R8G8B8}};
    second.desktop = {1024, 768, 70, kEngFmtX8R8G8B8};
    p.adapters.push_back(second);
    Chooser_s c(p);
    ASSERT_EQ(c.Enumerate(), kEngOk);
    ASSERT_TRUE(c.dx.FindFullscreenMode(false, false));
    EXPECT_EQ(c.dx.settings.fullscreenMode.adapter->ordinal, 1);
    // 70 can come only from adapter 1, as adapter 0 lists nothing but 60.
    EXPECT_EQ(c.dx.settings.fullscreenMode.displayMode.refreshRate, 70);
    EXPECT_EQ(c.dx.settings.fullscreenMode.combo->backBufferFormat, kEngFmtX8R8G8B8);
}

TEST(ModeChoice, DepthFormatsAndConflictsWhenDepthIsUsed) {
    FakeProbe_c p = FakeProbe_c::Standard();
    p.depthFormats = {kEngFmtD16, kEngFmtD24S8, kEngFmtD32};
    // Each pair is a sample type and its number of quality levels. The combination keeps them in
    // two lists with matching indexes, so quality 1 belongs to type 2.
    p.multiSamples = {{0, 1}, {2, 3}};
    // D32 cannot be used with sample type 2. The pair is recorded as a conflict, and both halves
    // stay listed for use with other partners.
    p.depthSampleConflicts = {{kEngFmtD32, 2}};
    Chooser_s c(p);
    c.dx.enumeration.usesDepthBuffer = true;
    // With no stencil bits asked for, all three depth formats qualify and the first, D16, is
    // chosen.
    c.dx.enumeration.minStencilBits = 0;
    ASSERT_EQ(c.Enumerate(), kEngOk);
    auto* combo = c.Adapter(0)->devices.Ptr<EngDeviceInfo_s>(0)->combos.Ptr<EngDeviceCombo_s>(0);
    std::vector<int> depths;
    for (int i = 0; i < combo->depthFormats.count; ++i)
        depths.push_back(combo->depthFormats.Value<int>(i));
    EXPECT_EQ(depths, (std::vector<int>{kEngFmtD16, kEngFmtD24S8, kEngFmtD32}));
    ASSERT_EQ(combo->multiSampleTypes.count, 2);
    EXPECT_EQ(combo->multiSampleQualities.Value<uint32_t>(1), 3u);
    ASSERT_EQ(combo->conflicts.count, 1);
    // At gives the address of the raw record, whose first int is the depth format.
    EXPECT_EQ(static_cast<int*>(combo->conflicts.At(0))[0], kEngFmtD32);
    ASSERT_TRUE(c.dx.FindWindowedMode(false, false));
    EXPECT_EQ(c.dx.settings.windowedMode.depthFormat, kEngFmtD16);

    // Stencil asked for: only D24S8 qualifies; none usable drops every combination.
    Chooser_s s(p);
    s.dx.enumeration.usesDepthBuffer = true;
    // D16 and D32 have no stencil bits and D24S8 has 8, so it alone meets the 4 asked for.
    s.dx.enumeration.minStencilBits = 4;
    ASSERT_EQ(s.Enumerate(), kEngOk);
    ASSERT_TRUE(s.dx.FindWindowedMode(false, false));
    EXPECT_EQ(s.dx.settings.windowedMode.depthFormat, kEngFmtD24S8);
    // The choosers above hold their own copies of the probe, so this reaches only the one built
    // next.
    p.depthFormats.clear();
    Chooser_s none(p);
    none.dx.enumeration.usesDepthBuffer = true;
    ASSERT_EQ(none.Enumerate(), kEngOk);
    EXPECT_EQ(none.dx.enumeration.adapters.count, 0);
}

TEST(ModeChoice, EnumerationFailsWithoutAProbeAndChoicesWithoutResults) {
    EngD3dEnum_c e;
    // Without a probe the enumeration itself fails, unlike a machine with nothing usable, which
    // gives kEngOk and an empty list.
    EXPECT_EQ(e.Enumerate(), kEngFail);
    FakeProbe_c p = FakeProbe_c::Standard();
    p.adapters[0].devices.clear();
    Chooser_s c(p);
    ASSERT_EQ(c.Enumerate(), kEngOk);
    EXPECT_EQ(c.dx.enumeration.adapters.count, 0) << "an adapter without devices is dropped";
    EXPECT_FALSE(c.dx.FindWindowedMode(false, false));
    EXPECT_FALSE(c.dx.FindFullscreenMode(false, false));
    // FindMode has nothing to fall back on when neither a window nor a full-screen mode can be
    // found.
    EXPECT_FALSE(c.dx.FindMode(false));
}

TEST(EngPtrArray, GrowsByDoublingAndRefusesZeroSizedValues) {
    EngPtrArray_c values(int(sizeof(int)));
    // Seventeen values go one past 16, so the last one makes the array double to 32.
    for (int i = 0; i < 17; ++i)
        ASSERT_EQ(values.Append(&i), kEngOk);
    EXPECT_EQ(values.capacity, 32);
    // Each value was passed as the address of the loop variable, which is gone by now, so Append
    // must have copied it.
    EXPECT_EQ(values.Value<int>(16), 16);
    // With a size of 0 there would be nothing to copy, so Append refuses and the count stays 0.
    EngPtrArray_c zero(0);
    int v = 1;
    EXPECT_EQ(zero.Append(&v), kEngFail);
    EXPECT_EQ(zero.count, 0);
}

} // namespace
