#pragma once
// Screens: retained pages of the program, each one engine window named by
// one character, with a layout, a background, an element list that its build
// callback fills and optional callbacks around drawing and input. All screens
// live in one screen set, `gGuiData`, which also keeps the tool-tip texts of
// elements and the saved sort settings of report tables. Showing a screen's
// window builds it, hiding tears it down, every redraw draws it from its list.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/gui/element_list.h"

// A growable array with a table of operations (the virtual functions below,
// in slot order). The elements live in `data`, `capacity` of them
// constructed; `count` is one past the highest index set.
template <class T> class EngArrayData_c {
  public:
    int32_t count = 0;
    int32_t capacity = 0;
    T* data = nullptr;

    EngArrayData_c() = default;
    virtual ~EngArrayData_c() { delete[] data; }
    EngArrayData_c(const EngArrayData_c&) = delete;
    EngArrayData_c& operator=(const EngArrayData_c&) = delete;

    virtual T* Alloc(int n) { return n > 0 ? new (std::nothrow) T[size_t(n)] : nullptr; }
    virtual void CopyTo(T* fresh) {
        for (int i = 0; i < count; ++i)
            fresh[i] = data[i];
    }
    virtual void FreeData() {
        delete[] data;
        data = nullptr;
    }
    // After a copy: clear in the old elements what the copies now own.
    virtual void DetachCopied() {}
    virtual int GrowStep() const { return 10; }
    virtual void Set(int index, const T& value) {
        if (index < 0) return;
        Reserve(index + 1);
        if (index >= capacity) return;
        data[index] = value;
        if (count < index + 1) count = index + 1;
    }

    bool Reserve(int n) {
        if (capacity >= n) return true;
        // At least half again, so that filling row by row stays linear.
        const int step = std::max(GrowStep(), capacity / 2);
        const int fresh = capacity <= INT32_MAX - step && capacity + step >= n ? capacity + step : n;
        T* array = Alloc(fresh);
        if (array == nullptr) return false;
        if (data != nullptr) {
            CopyTo(array);
            DetachCopied();
            FreeData();
        }
        data = array;
        capacity = fresh;
        return true;
    }
    T* At(int index) { return index >= 0 && index < count ? &data[index] : nullptr; }
};

// A tool tip of an element: owns its text.
class EngAutoLive_c {
  public:
    int32_t window = 0;
    int32_t id = 0;
    int32_t textCapacity = 0;
    char16_t* text = nullptr;

    EngAutoLive_c() = default;
    ~EngAutoLive_c() { delete[] text; }
    // Copies hand the text pointer over; the array detaches the old ones.
    EngAutoLive_c(const EngAutoLive_c& o) = default;
    EngAutoLive_c& operator=(const EngAutoLive_c& o) = default;
};

class AutoLive_c : public EngArrayData_c<EngAutoLive_c> {
  public:
    void DetachCopied() override {
        for (int i = 0; i < count; ++i)
            data[i].text = nullptr;
    }
};

// A saved sort of a report table.
struct AutoSort_s {
    int32_t window = 0;
    int32_t column = 0;
    int32_t mode = 0;
    int32_t order = 0;
};
using AutoSort_c = EngArrayData_c<AutoSort_s>;

struct EngScreenLine_s {
    int32_t x1, y1, x2, y2;
    uint32_t colour;
};
struct EngScreenCircle_s {
    int32_t x, y, radius;
    uint32_t colour;
};

class EngGuiData_c;
using EngScreenFn = void (*)(int window);
using EngScreenPointFn = int (*)(int window, int x, int y);
using EngScreenMoveFn = void (*)(int window, int x, int y);

inline constexpr int32_t kEngNoSavedScroll = -999999;

struct EngGuiInfo_s {
    int32_t window = 0;
    int32_t key = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t fixedW = 0, fixedH = 0;
    int32_t defaultPriority = 100;
    int32_t backImage = -1;
    uint32_t backColour = 0xFF000000u;
    int32_t font = 0;
    EngElementList_c* list = nullptr;
    EngGuiData_c* gui = nullptr;
    int32_t savedScrollX = kEngNoSavedScroll, savedScrollY = kEngNoSavedScroll;
    uint32_t slotColour[6] = {0xFFF0F0F0, 0xFFF0F000, 0xFF00F000, 0xFF00F0F0, 0xFFF00000, 0xFFF00000};
    std::vector<EngScreenLine_s> lines;
    std::vector<EngScreenCircle_s> circles;
    EngBarSkin_s hSkin{}, vSkin{};
    EngScreenFn beforeDraw = nullptr;
    EngScreenPointFn onMouseMove = nullptr;
    EngScreenPointFn onClick = nullptr;
    EngScreenFn afterDraw = nullptr;
    EngScreenFn onBuild = nullptr;
    EngScreenFn onHide = nullptr;
    EngScreenMoveFn onMoveAlways = nullptr;
    EngScreenMoveFn onHold = nullptr;

    EngGuiInfo_s() = default;
    // A copy takes the list over; the set detaches it from the old entry.
    EngGuiInfo_s(const EngGuiInfo_s&) = default;
    EngGuiInfo_s& operator=(const EngGuiInfo_s&) = default;
    ~EngGuiInfo_s() { delete list; }
};

class EngGuiData_c : public EngArrayData_c<EngGuiInfo_s> {
  public:
    EngBarSkin_s defaultHSkin{}, defaultVSkin{};
    EngClickRecord_s lastHover;
    bool hoverChanged = false;
    int32_t toolTipScreen = 0;
    AutoLive_c toolTips;
    AutoSort_c sorts;
    // The automatic row counter of EngSetListLink.
    int32_t autoRowKey = -1;
    int32_t autoRow = 0;

    void DetachCopied() override {
        for (int i = 0; i < count; ++i)
            data[i].list = nullptr;
    }

    // Forgets every screen, tool tip and sort (a restart of the engine, tests).
    void Clear();

    EngGuiInfo_s* AddScreen(int key, EngScreenFn build, int priority, int x, int y, int w, int h);
    // The entry at a window slot (null when the set holds none there).
    EngGuiInfo_s* EntryAt(int window);
    EngGuiInfo_s* Find(int key);

    void SetBeforeDraw(int key, EngScreenFn fn);
    void SetAfterDraw(int key, EngScreenFn fn);
    void SetMouseMove(int key, EngScreenPointFn fn);
    void SetClick(int key, EngScreenPointFn fn);
    void SetDefaultSkin(const EngBarSkin_s& skin) { defaultVSkin = skin; }
    void SetToolTipScreen(int key) { toolTipScreen = key; }

    int BuildScreen(int window);
    void HideScreen(int window);
    void DrawScreen(int window);
    int MouseMove(int window, int x, int y);
    int Click(int window, int x, int y);
    void Hold(int window, int x, int y);
    void SetToolTip(int window, int id, const char16_t* text);
    // The tool-tip text of (window, id), or null.
    const char16_t* ToolTip(int window, int id);
    // Remembers a sort of a screen's table, replacing one of the same window.
    void SaveSort(int window, int column, int mode, int order);
};

extern EngGuiData_c gGuiData;
// The screen being built, drawn or hovered.
extern EngGuiInfo_s* gCurScreen;
// The text that the shell's tool-tip window shows.
extern char16_t gToolTipText[kEngTextLimit];

EngGuiInfo_s* EngGuiOpenScreen(EngGuiData_c* set, int key, EngScreenFn build, int priority, int x, int y,
                               int w, int h);
EngGuiInfo_s* EngGuiOpenScreenCentred(EngGuiData_c* set, int key, EngScreenFn build, int priority);
int EngGuiCloseScreen(EngGuiData_c* set, int key);
EngGuiInfo_s* EngGuiFindScreen(EngGuiData_c* set, int key);
void EngGuiApplyLayout(EngGuiData_c* set, int key);
// Installs the screen set's part of the window layer (done on registration).
void EngInstallGuiHooks();
