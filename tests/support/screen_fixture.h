#pragma once
// A fixture for screens and element lists: the window fixture plus a screen
// set of the test's own, pictures made in memory, and a build callback that a
// test supplies as a lambda.
#include <functional>
#include <vector>

#include "engine/gui/element_input.h"
#include "engine/gui/element_list.h"
#include "engine/gui/element_tree.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "tests/support/window_fixture.h"

inline std::function<void(int window)> gTestBuild;
inline int gTestBuilds = 0;
inline void TestBuild(int window) {
    ++gTestBuilds;
    if (gTestBuild) gTestBuild(window);
}

class ScreenFixture : public WindowFixture {
  protected:
    EngGuiData_c set;

    void SetUp() override {
        WindowFixture::SetUp();
        gTestBuild = nullptr;
        gTestBuilds = 0;
        gToolTipText[0] = 0;
    }
    void TearDown() override {
        gCurScreen = nullptr;
        set.Clear();
        gTestBuild = nullptr;
        WindowFixture::TearDown();
    }

    // A picture of w x h in one colour (alpha 0 pixels where the function
    // answers 0), with an id when given. Answers its slot.
    int Picture(int w, int h, uint32_t argb, int id = 0, std::function<uint32_t(int, int)> at = nullptr) {
        const int slot = EngCreateTexture(w, h, kEngFmtA8R8G8B8, 0, 0);
        EXPECT_GT(slot, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EngWriteImagePixel(slot, x, y, at ? at(x, y) : argb);
        gImage[slot].id = id;
        return slot;
    }
    // Five pictures in consecutive slots, one per state, each its own colour.
    int Strip(int w, int h, uint32_t base) {
        const int first = Picture(w, h, base);
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(Picture(w, h, base + uint32_t(i)), first + i);
        return first;
    }
    // Registers and shows a screen built by the test's lambda.
    EngGuiInfo_s* Open(int key, std::function<void(int)> build, int x = 0, int y = 0, int w = 1024,
                       int h = 768) {
        gTestBuild = std::move(build);
        return EngGuiOpenScreen(&set, key, TestBuild, 100, x, y, w, h);
    }
    EngElementList_c* List(int key) {
        EngGuiInfo_s* e = set.Find(key);
        return e != nullptr ? e->list : nullptr;
    }
    // Quads drawn with a texture, in order.
    std::vector<const FakeCall_s*> Quads(uint32_t texture) const {
        std::vector<const FakeCall_s*> out;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Quad && c.texture == texture) out.push_back(&c);
        return out;
    }
    uint32_t Texture(int slot) const { return gImage[slot].texture->handle; }
    bool Filled(uint32_t colour) const {
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Fill && c.colour == colour) return true;
        return false;
    }
    const FakeCall_s* FillOf(uint32_t colour) const {
        const FakeCall_s* last = nullptr;
        for (const FakeCall_s& c : fake.calls)
            if (c.kind == FakeCall_s::Fill && c.colour == colour) last = &c;
        return last;
    }
};
