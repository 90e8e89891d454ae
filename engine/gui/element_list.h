#pragma once
// Retained element lists: every screen is drawn from them. A list belongs to
// one engine window and holds elements, each a rectangle made of parts
// (images, texts, rectangle outlines). The list draws its elements clipped to
// its view and scrolls them with optional bars. Interaction (hit test, hover,
// clicks, hot keys, pop-up groups, dragging, bar input) lives in
// element_input.cpp, trees and table sorting in element_tree.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "engine/text/format.h"
#include "engine/media/image_table.h"

class EngElementList_c;

using EngElementClickFn = void (*)(int id);
using EngElementHoverFn = void (*)(EngElementList_c* list, int index, int x, int y);

// Element flags.
enum : int32_t {
    kEngElHasText = 1,
    kEngElHasImage = 2,
    kEngElInteractive = 4,
    kEngElPopup = 8,
    kEngElTreeNode = 16,
    kEngElHoverOpens = 64,
    kEngElDraggable = 256,
};
// Element draw flags.
enum : int32_t { kEngDrawFixed = 1, kEngDrawNoFlash = 2 };
// Bars.
enum : int32_t { kEngBarVertical = 1, kEngBarHorizontal = 2 };

inline constexpr int32_t kEngNotInTree = -999;

// The skin of one scroll bar: image slots (0 none), the present and fill
// bytes, four unused words and the snap step.
struct EngBarSkin_s {
    int32_t track, trackStart, trackEnd;
    int32_t thumbStart, thumbMiddle, thumbEnd;
    int32_t firstArrow, secondArrow;
    uint8_t present;
    uint8_t fillTrack;
    uint8_t pad[2];
    int32_t unused[4];
    int32_t snap; // row step (vertical) or column step (horizontal); 0 none

    // Takes image ids; an id that is 0 or not loaded gives slot 0.
    void Construct(int track, int trackStart, int trackEnd, int thumbStart, int thumbMiddle, int thumbEnd,
                   int firstArrow, int secondArrow);
    void Clear();
    void CopyFrom(const EngBarSkin_s& other) { *this = other; }
};
static_assert(sizeof(EngBarSkin_s) == 14 * 4, "fourteen words");

struct EngElementPart_s {
    int32_t image = 0;
    uint32_t tint = 0xFFFFFFFFu;
    int32_t scale = 4000;
    uint32_t outlineColour = 0;
    int32_t outlineWidth = 0;
    int32_t x = 0, y = 0;
    uint32_t colour = 0;
    // The text: a pooled copy when pooled is set, else the owned one.
    const char16_t* pooled = nullptr;
    std::u16string own;
    int32_t textCapacity = 0;
    int32_t font = 0;
    int32_t slotMask = 0;
    uint32_t fill = 0;
    uint8_t boxFlags = 0;
    int32_t box = 0;

    bool HasText() const { return pooled != nullptr ? pooled[0] != 0 : !own.empty(); }
    const char16_t* Text() const { return pooled != nullptr ? pooled : own.c_str(); }
    void SetText(const char16_t* text);
};

struct EngElement_s {
    std::vector<EngElementPart_s> parts;
    int32_t id = 0;
    int32_t state = 0;
    int32_t shown = 1;
    int32_t flags = 0;
    EngRect_s rect{};
    int32_t posX = 0, posY = 0;
    int32_t baseX = 0, baseY = 0;
    EngElementClickFn onClick = nullptr;
    int32_t clickGroup = 0;
    int32_t group = 0;
    int32_t visible = 0;
    EngRect_s baseRect{};
    int32_t treeParent = kEngNotInTree;
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    int32_t expanded = 0;
    int32_t placed = 0;
    int32_t toggle = 0;
    EngElementHoverFn onHoverEnter = nullptr, onHoverLeave = nullptr, onDrag = nullptr;
    int32_t hotKey = 0;
    int64_t sortKey = 0;
    int32_t placedX = 0, placedY = 0;
    int32_t linkColumn = 0, linkRow = 0, linkValue = 0;
    uint8_t wholeRectHit = 0;
    int32_t dragXOn = 0, dragYOn = 0;
    int32_t dragMaxX = 0, dragMaxY = 0, dragMinX = 0, dragMinY = 0;
    int32_t dragAnchorX = 0, dragAnchorY = 0;
    int32_t drawFlags = 0;
    int32_t tableId = 0;
    uint32_t fallbackTint = 0;

    int PartCount() const { return int(parts.size()); }
    void Reset() { *this = EngElement_s{}; }
};

// The click record that hit tests fill.
struct EngClickRecord_s {
    int32_t id = 0;
    int32_t window = 0;
    int32_t x = 0, y = 0;
    int32_t element = -1;
    EngElementList_c* list = nullptr;
    uint8_t hoverChanged = 0;
};

// Whether element texts refer to the string pool (else each part owns a copy).
extern bool gEngPoolElementTexts;

class EngElementList_c {
  public:
    int32_t pendingId = 0;
    uint32_t slotColour[6];
    uint32_t slotFill[6];
    int32_t stepX = 200, stepY = 200;
    EngRect_s area{}, view{};
    int32_t areaWidth = 0, areaHeight = 0;
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t count = 0;
    int32_t current = 0;
    int32_t capacity = 0;
    EngElement_s* elements = nullptr;
    int32_t ownerWindow = 0;
    uint32_t backColour = 0;
    EngElementList_c* next = nullptr;
    int32_t active = 1;
    int32_t scrollX = 0, scrollY = 0;
    int32_t barsEnabled = 0, barsShown = 0;
    EngRect_s vBar{}, hBar{};
    int32_t barWidth = 17, barHeight = 17;
    EngBarSkin_s vSkin{}, hSkin{};
    int32_t contentWidth = 0, contentHeight = 0;
    uint8_t selfRedraw = 0;
    int32_t userWord = 0;
    int32_t plainBars = 0;
    int32_t dragX = -1, dragY = -1;
    int32_t sortMode = 0, sortOrder = 0, sortColumn = 0;
    int32_t dragIndex = -1;
    int64_t lastStepTime = -1000000; // the last held-key or arrow step

    EngElementList_c() = default;
    ~EngElementList_c() { Destroy(); }
    EngElementList_c(const EngElementList_c&) = delete;
    EngElementList_c& operator=(const EngElementList_c&) = delete;

    // ---- construction and storage ----
    void Construct(int capacity);
    void ConstructFor(int capacity, int window);
    void Destroy();
    int Reserve(int n);
    int Append();
    void ClearAll();
    int ClearFrom(int n);
    // Back to at most n element records (the first n stay).
    void CutBack(int n);

    // ---- addressing ----
    EngElement_s* Element(int n) { return (n >= 0 && n < capacity) ? &elements[n] : nullptr; }
    EngElement_s* Current() { return Element(current); }
    int SelectElement(int n);
    void SelectNext();
    void Advance();
    void SetElementId(int n, int id);
    void SetId(int id) { SetElementId(current, id); }
    void SetElementState(int n, int state);
    void SetState(int state) { SetElementState(current, state); }
    void SetStateById(int id, int state);
    void SetElementFlags(int n, int flags);
    void SetFlags(int flags) { SetElementFlags(current, flags); }
    void SetElementCallback(int n, EngElementClickFn fn);
    void SetCallback(EngElementClickFn fn) { SetElementCallback(current, fn); }
    void SetClickGroup(int n, int g);
    void SetGroup(int n, int g);
    void SetElementRect(int n, const EngRect_s& r);
    void SetRect(const EngRect_s& r) { SetElementRect(current, r); }
    void SetElementLink(int n, int column, int row, int value);
    void SetCurrentLink(int column, int row, int value) { SetElementLink(current, column, row, value); }
    void SetHotKey(int key);
    void SetRectHit(bool on);
    void Place(int n, int x, int y);
    void PlaceCurrent(int x, int y) { Place(current, x, y); }
    void PlaceAfter(int n, int how);
    void CentreElementX(int n, int y);
    void CentreCurrentX(int y) { CentreElementX(current, y); }
    void FitCurrent() { Fit(current); }
    void Fit(int n);
    void CentreCurrent(int x, int y, bool onX, bool onY, bool images);
    void CentreTextOnImage(bool onX, bool onY);
    // Tree words of element n (a root has a negative parent); marks it a node.
    void SetTreeLinks(int n, int parent, int firstChild, int nextSibling, bool expanded);

    // ---- parts ----
    int AddImageTo(int n, int slotOrMinusId);
    int AddImage(int slotOrMinusId) { return AddImageTo(current, slotOrMinusId); }
    int AddElementImage(int n, int slotOrMinusId) { return AddImageTo(n, slotOrMinusId); }
    void AddImageStripTo(int n, int first, int count, int x, int y);
    void AddImageStrip(int first, int count, int x, int y) { AddImageStripTo(current, first, count, x, y); }
    // A text part (already formatted) at an offset in a font index (-1: current).
    int AddTextPart(int n, const char16_t* text, int x, int y, int font);
    template <class... A> int PrintElement(int n, int x, int y, const char16_t* format, const A&... args) {
        return AddTextPart(n, EngFormat(format, args...).c_str(), x, y, -1);
    }
    template <class... A> int Print(int x, int y, const char16_t* format, const A&... args) {
        return AddTextPart(current, EngFormat(format, args...).c_str(), x, y, -1);
    }
    // A scrolling text element with an id and a click callback at a point in
    // screen pixels (not interactive: no hover look); its index or -1.
    int AddTextButtonText(int id, EngElementClickFn fn, int x, int y, const char16_t* text);
    template <class... A>
    int AddTextButton(int id, EngElementClickFn fn, int x, int y, const char16_t* format, const A&... args) {
        std::u16string text = EngFormat(format, args...);
        if (text.size() > 599) text.resize(599);
        return AddTextButtonText(id, fn, x, y, text.c_str());
    }
    int AddOutline(int n, uint32_t colour, int width, int x, int y);
    void SetElementPartColour(int n, int slot, uint32_t c);
    void SetElementPartColour2(int n, int slot, uint32_t c);
    void SetPartColour(int slot, uint32_t c) { SetElementPartColour(current, slot, c); }
    void SetPartColour2(int slot, uint32_t c) { SetElementPartColour2(current, slot, c); }
    void SetSlotColour(int slot, uint32_t c);
    void SetSlotColour2(int slot, uint32_t c);

    // ---- the list ----
    void SetArea(const EngRect_s& r);
    void SetAreaXYXY(int x0, int y0, int x1, int y1) { SetArea(EngRect_s{x0, y0, x1, y1}); }
    void SetBackColour(uint32_t c) { backColour = c; }
    void SetOwnerWindow(int w) { ownerWindow = w; }
    void SetActive(int a) { active = a; }
    void SetSelfRedraw(bool on) { selfRedraw = on ? 1 : 0; }
    void SetUserWord(int v) { userWord = v; }
    void SetSortMode(int m) { sortMode = m; }
    void SetSortOrder(int o) { sortOrder = o; }
    void SetSortColumn(int k) { sortColumn = k; }
    void SetScrollBars(int bits);
    void ScrollBy(int dx, int dy);
    void ScrollToId(int id);
    int MaxElementY() const;
    void ComputeExtents();
    void ResetForWindow(int window);
    int Count() const { return count; }
    EngElementList_c* Next() const { return next; }

    void Draw(bool present);

    // ---- input (element_input.cpp) ----
    int Click(EngClickRecord_s& record);
    bool HandleBarInput(int window, int x, int y);
    void OpenGroup(int group);
    void ClosePopups(int mode);
    int BarAt(int x, int y) const;

    // ---- trees and sorting (element_tree.cpp) ----
    void AutoSort();
    void LayoutTrees();

    // Where an element's content coordinates start on the screen.
    int OriginX(const EngElement_s& e) const {
        return area.left - ((e.drawFlags & kEngDrawFixed) ? 0 : scrollX);
    }
    int OriginY(const EngElement_s& e) const {
        return area.top - ((e.drawFlags & kEngDrawFixed) ? 0 : scrollY);
    }

  private:
    bool Touch(int n); // makes n current and counted; false outside the capacity
    void Link();
    void Unlink();
    void DrawBars();
};

// Head of the chain of all lists (a new list goes to the head).
extern EngElementList_c* gElementLists;

// The first element with the id in the lists owned by the window with that key.
EngElement_s* EngFindElement(int windowKey, int id, EngElementList_c** listOut);
void EngElementListsClearDirty();
// The image record of a slot, or null for a slot outside the table or free.
const EngImage_s* EngElementImage(int slot);
// Installs the element lists' part of the input dispatch (element_input.cpp).
void EngInstallElementHooks();
