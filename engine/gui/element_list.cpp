/*
 * Stores, lays out, scrolls and draws lists of elements, each built from image, text and outline
 * parts. Lists with storage hang in the chain gElementLists, which the input code walks. A list is
 * constructed first, then given its area, its elements and its scroll bars, since positions are
 * relative to the area and the bars are cut from the view. Most setters go through Touch, which
 * selects the element and extends the count. Moving or scrolling sets an element's visible field
 * to 0, and the next Draw works it out again.
 */
#include "engine/gui/element_list.h"

#include <algorithm>
#include <new>

#include "engine/gui/buttons.h"
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/gui/screens.h"
#include "engine/text/string_pool.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"

// Head of the chain, newest list first; Link and Unlink maintain it.
EngElementList_c* gElementLists = nullptr;
// Read when a text is set: true puts it into the shared pool, false gives the part its own copy.
// Changing it does not touch texts already set.
bool gEngPoolElementTexts = true;

namespace {

// One colour for each state slot from 0 to 5. Construct copies them into the list, so a list can
// change its own without affecting others.
constexpr uint32_t kDefaultSlotColour[6] = {0xff101010, 0xffffffff, 0xff00e000,
                                            0xff00ff00, 0xff0000ff, 0xff0000ff};
constexpr uint32_t kDefaultSlotFill[6] = {0xffa0a0a0, 0xffb0b0b0, 0xffa0a0a0,
                                          0xffb0b0b0, 0xff909090, 0xff909090};

// Rectangles that do not meet give one with its edges crossed, which Empty recognises.
EngRect_s Intersect(const EngRect_s& a, const EngRect_s& b) {
    return EngRect_s{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

bool Empty(const EngRect_s& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// Negative numbers are image ids: -120 looks up the slot of image 120, while 120 is taken as the
// slot itself.
int SlotOf(int slotOrMinusId) {
    return slotOrMinusId < 0 ? EngImageSlot(-slotOrMinusId) : slotOrMinusId;
}

} // namespace

// Null also for a record whose texture is missing, so callers need just one test before they
// measure or draw.
const EngImage_s* EngElementImage(int slot) {
    const EngImage_s* r = slot > 0 ? EngImageRecord(slot) : nullptr;
    return r != nullptr && r->texture != nullptr ? r : nullptr;
}

// ---- skins and parts ----

void EngBarSkin_s::Construct(int trackId, int trackStartId, int trackEndId, int thumbStartId,
                             int thumbMiddleId, int thumbEndId, int firstArrowId, int secondArrowId) {
    // Clearing first also resets snap and fillTrack, so these have to be set after this call.
    Clear();
    // An id of 0 or less becomes slot 0, which stands for no image.
    auto slot = [](int id) { return id > 0 ? EngImageSlot(id) : 0; };
    track = slot(trackId);
    trackStart = slot(trackStartId);
    trackEnd = slot(trackEndId);
    thumbStart = slot(thumbStartId);
    thumbMiddle = slot(thumbMiddleId);
    thumbEnd = slot(thumbEndId);
    firstArrow = slot(firstArrowId);
    secondArrow = slot(secondArrowId);
    // The thumb's middle piece decides whether the skin counts as present; DrawBars may replace a
    // vertical skin that is not.
    present = thumbMiddle > 0 ? 1 : 0;
}

void EngBarSkin_s::Clear() {
    *this = EngBarSkin_s{};
}

void EngElementPart_s::SetText(const char16_t* text) {
    // Just one of the two stores holds the text; the other is emptied so that no old text shows
    // through.
    if (gEngPoolElementTexts) {
        pooled = EngInternTextData(text);
        own.clear();
    } else {
        pooled = nullptr;
        own = text != nullptr ? text : u"";
    }
    // Counts the closing zero: a text of 4 characters gives 5.
    textCapacity = int32_t(std::char_traits<char16_t>::length(Text()) + 1);
}

// ---- construction and storage ----

void EngElementList_c::Link() {
    // Joins at the head, so a newer list is asked before older ones. Linking a list twice would
    // make the chain run in a circle.
    next = gElementLists;
    gElementLists = this;
}

void EngElementList_c::Unlink() {
    // Walking over the links instead of the lists lets the head be removed in the same way as the
    // others.
    for (EngElementList_c** link = &gElementLists; *link != nullptr; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    next = nullptr;
}

// Starts by releasing earlier storage, so a list can be constructed again. With n of 0 or less, or
// without memory, it stays empty and outside the chain.
void EngElementList_c::Construct(int n) {
    Destroy();
    vSkin.Clear();
    hSkin.Clear();
    std::copy(std::begin(kDefaultSlotColour), std::end(kDefaultSlotColour), slotColour);
    std::copy(std::begin(kDefaultSlotFill), std::end(kDefaultSlotFill), slotFill);
    stepX = stepY = 200;
    barWidth = barHeight = 17;
    active = 1;
    dragX = dragY = -1;
    // -1 because 0 is a valid element index.
    dragIndex = -1;
    count = current = 0;
    scrollX = scrollY = 0;
    capacity = 0;
    elements = n > 0 ? new (std::nothrow) EngElement_s[size_t(n)] : nullptr;
    if (elements == nullptr) return;
    capacity = n;
    Link();
    EngInstallElementHooks();
}

void EngElementList_c::ConstructFor(int n, int window) {
    Construct(n);
    ownerWindow = window;
}

// Having storage goes with being in the chain, so the pointer tells whether to unlink. A second
// call finds null and changes nothing more.
void EngElementList_c::Destroy() {
    if (elements != nullptr) {
        Unlink();
        delete[] elements;
    }
    elements = nullptr;
    capacity = count = current = 0;
}

// Makes index n usable and answers the capacity, which stays the old one if memory runs out; the
// caller has to compare. Growing moves the elements, so pointers to them taken earlier become
// invalid.
int EngElementList_c::Reserve(int n) {
    if (n < capacity) return capacity;
    // Leaves room beyond n: capacity 60 and n 60 give 60 + 120 = 180, an empty list with n 0 gives
    // 100.
    const int grow = 2 * capacity < 99 ? 100 : std::max(100, 2 * capacity);
    const int fresh = n + grow;
    auto* array = new (std::nothrow) EngElement_s[size_t(fresh)];
    if (array == nullptr) return capacity;
    for (int i = 0; i < count && i < capacity; ++i)
        array[i] = elements[i];
    delete[] elements;
    const bool wasChained = elements != nullptr;
    elements = array;
    capacity = fresh;
    // A list constructed without storage joins the chain with its first array.
    if (!wasChained) Link();
    return capacity;
}

// Answers the first free index, or -1 if the list could not grow. The count rises later, when a
// setter touches the index; until then a second call gives the same one.
int EngElementList_c::Append() {
    Reserve(count);
    if (count >= capacity) return -1;
    current = count;
    return current;
}

// Keeps the storage and the scroll position, so the list can be filled again at once.
void EngElementList_c::ClearAll() {
    for (int i = 0; i < count; ++i)
        elements[i].Reset();
    count = 0;
    current = 0;
}

int EngElementList_c::ClearFrom(int n) {
    if (n < 0) n = 0;
    // Scrolling returns to the start because the remaining content may be shorter than the old
    // offset.
    scrollX = scrollY = 0;
    for (int i = n; i < count; ++i)
        elements[i].Reset();
    count = std::min(n, capacity);
    if (current >= count) current = count;
    // The dragged element may be among those dropped, so a running drag ends.
    dragIndex = -1;
    ComputeExtents();
    ScrollBy(0, 0);
    return count;
}

// Shrinks the storage to n elements; those from n on are lost. Nothing happens unless n is at
// least 1 and below the capacity, or if the new array cannot be had.
void EngElementList_c::CutBack(int n) {
    if (capacity <= n || n < 1) return;
    auto* array = new (std::nothrow) EngElement_s[size_t(n)];
    if (array == nullptr) return;
    const int keep = std::min(count, n);
    for (int i = 0; i < keep; ++i)
        array[i] = elements[i];
    delete[] elements;
    elements = array;
    capacity = n;
    count = keep;
    // The indexes that pointed into the part cut off must not be used any more.
    if (current >= n) current = 0;
    if (dragIndex >= n) dragIndex = -1;
}

// ---- addressing ----

bool EngElementList_c::Touch(int n) {
    // The limit is the capacity, not the count: with count 3, touching index 7 makes the count 8
    // and takes in the slots between. It does not grow the storage.
    if (n < 0 || n >= capacity) return false;
    current = n;
    if (n >= count) count = n + 1;
    return true;
}

int EngElementList_c::SelectElement(int n) {
    // 0 is also the answer for an index out of range, so it does not prove that the element
    // exists.
    if (!Touch(n)) return 0;
    return elements[n].state;
}

void EngElementList_c::SelectNext() {
    // Selects the first free slot but, unlike Append, never makes room; in a full list the
    // selection stays.
    if (count < capacity) current = count;
}

void EngElementList_c::Advance() {
    // May step past the count up to the last slot of the storage; the count rises only when a
    // setter touches the slot.
    if (current + 1 < capacity) current = current + 1;
}

void EngElementList_c::SetElementId(int n, int id) {
    if (Touch(n)) elements[n].id = id;
}

void EngElementList_c::SetElementState(int n, int state) {
    if (!Touch(n)) return;
    // States run from 0 to 5, matching the six colour slots. With another value the element is
    // still selected but keeps its state.
    if (state >= 0 && state < 6) elements[n].state = state;
}

void EngElementList_c::SetStateById(int id, int state) {
    if (state < 0 || state >= 6) return;
    // An id may occur more than once: each match takes the state, and the last one becomes
    // current.
    for (int i = 0; i < count; ++i)
        if (elements[i].id == id) {
            elements[i].state = state;
            current = i;
        }
}

void EngElementList_c::SetElementFlags(int n, int flags) {
    if (!Touch(n)) return;
    elements[n].flags = flags;
    // A pop-up element starts hidden and waits for OpenGroup to show it.
    if (flags & kEngElPopup) elements[n].shown = 0;
}

void EngElementList_c::SetElementCallback(int n, EngElementClickFn fn) {
    if (Touch(n)) elements[n].onClick = fn;
}

// Names the group that a click on this element opens; SetGroup tells which group the element
// itself belongs to.
void EngElementList_c::SetClickGroup(int n, int g) {
    if (Touch(n)) elements[n].clickGroup = g;
}

void EngElementList_c::SetGroup(int n, int g) {
    if (Touch(n)) elements[n].group = g;
}

// Sets the rectangle by hand. Fit overwrites it from the parts, so this must come after adding
// parts or placing.
void EngElementList_c::SetElementRect(int n, const EngRect_s& r) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    e.rect = r;
    e.posX = e.baseX = e.placedX = r.left;
    e.posY = e.baseY = e.placedY = r.top;
    e.baseRect = r;
    e.visible = 0;
}

void EngElementList_c::SetElementLink(int n, int column, int row, int value) {
    if (!Touch(n)) return;
    elements[n].linkColumn = column;
    elements[n].linkRow = row;
    elements[n].linkValue = value;
}

// Works on the current element, so select or touch the wanted one first.
void EngElementList_c::SetHotKey(int key) {
    if (Touch(current)) elements[current].hotKey = key;
}

void EngElementList_c::SetRectHit(bool on) {
    if (Touch(current)) elements[current].wholeRectHit = on ? 1 : 0;
}

// Takes list coordinates, counted from the area's corner, and has Fit rebuild the rectangle around
// the new position.
void EngElementList_c::Place(int n, int x, int y) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    e.posX = e.baseX = e.placedX = x;
    e.posY = e.baseY = e.placedY = y;
    Fit(n);
}

// Lines up the elements from n on, each against the one before: with how 0 to its right at the
// same top, otherwise below it at the same left. Element 0 has no predecessor and stays.
void EngElementList_c::PlaceAfter(int n, int how) {
    for (int i = std::max(n, 1); i < count; ++i) {
        current = i;
        const EngElement_s& prev = elements[i - 1];
        EngElement_s& e = elements[i];
        const int x = how == 0 ? prev.rect.right : prev.rect.left;
        const int y = how == 0 ? prev.rect.top : prev.rect.bottom;
        e.posX = e.baseX = e.placedX = x;
        e.posY = e.baseY = e.placedY = y;
        // The next round reads this element's rectangle, so it must be up to date before the loop
        // goes on.
        Fit(i);
    }
}

void EngElementList_c::CentreElementX(int n, int y) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    // Needs the rectangle's present width, so add the parts first: an area of 400 and an element
    // of 100 give 200 - 50 = 150.
    const int x = areaWidth / 2 - (e.rect.right - e.rect.left) / 2;
    Place(n, x, y);
}

// Rebuilds the rectangle as the union of all measurable parts around baseX and baseY; whatever
// changes the parts or the base has to call it again.
void EngElementList_c::Fit(int n) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    // These start values give way to the first part measured. If there is none, the rectangle
    // stays inverted, so it counts as empty and cannot be hit.
    int minX = 9999, minY = 9999, maxX = -9999, maxY = -9999;
    for (const EngElementPart_s& p : e.parts) {
        int left, top, right, bottom;
        // A part with a usable image is measured by that image, even if it has text as well.
        if (const EngImage_s* im = p.image > 0 ? EngElementImage(p.image) : nullptr) {
            left = p.x - EngScale(im->originX, p.scale);
            top = p.y - EngScale(im->originY, p.scale);
            right = left + EngScale(im->width, p.scale);
            bottom = top + EngScale(im->height, p.scale);
        } else if (p.HasText()) {
            left = p.x;
            top = p.y;
            right = left + EngTextWidth(p.Text(), p.font);
            bottom = top + EngTextHeight(p.Text(), p.font);
        } else {
            // Outlines have no size of their own; they are drawn around the rectangle worked out
            // from the other parts.
            continue;
        }
        minX = std::min(minX, left);
        minY = std::min(minY, top);
        maxX = std::max(maxX, right);
        maxY = std::max(maxY, bottom);
    }
    e.rect = EngRect_s{e.baseX + minX, e.baseY + minY, e.baseX + maxX, e.baseY + maxY};
    e.baseRect = e.rect;
    e.visible = 0;
}

void EngElementList_c::CentreCurrent(int x, int y, bool onX, bool onY, bool images) {
    EngElement_s* e = Current();
    if (e == nullptr) return;
    for (EngElementPart_s& p : e->parts) {
        if (p.HasText()) {
            // The given point becomes the middle of the text: x 100 and a width of 40 put its left
            // edge at 80.
            if (onX) p.x = x - EngTextWidth(p.Text(), p.font) / 2;
            if (onY) p.y = y - EngTextHeight(p.Text(), p.font) / 2;
        } else if (images) {
            if (const EngImage_s* im = EngElementImage(p.image)) {
                // Half the scaled width, since 4000 is full size: 100 * 4000 / 8000 = 50.
                if (onX) p.x = x - int(int64_t(im->width) * p.scale / 8000);
                if (onY) p.y = y - int(int64_t(im->height) * p.scale / 8000);
            }
        }
    }
    Fit(current);
}

void EngElementList_c::CentreTextOnImage(bool onX, bool onY) {
    EngElement_s* e = Current();
    if (e == nullptr) return;
    const EngElementPart_s* pic = nullptr;
    // The first part with a usable image is the one the texts are centred on.
    for (const EngElementPart_s& p : e->parts)
        if (EngElementImage(p.image) != nullptr) {
            pic = &p;
            break;
        }
    if (pic == nullptr) return;
    const EngImage_s* im = EngElementImage(pic->image);
    const int px = pic->x, py = pic->y;
    for (EngElementPart_s& p : e->parts) {
        if (!p.HasText() || p.image > 0) continue;
        // An image at 10 with a width of 100 and a text of 40 give 10 + 30 = 40.
        if (onX) p.x = px + (im->width - EngTextWidth(p.Text(), p.font)) / 2;
        if (onY) p.y = py + (im->height - EngTextHeight(p.Text(), p.font)) / 2;
    }
}

// A firstChild of 0 or more is what gives the node its expand box; -1 leaves it without one.
void EngElementList_c::SetTreeLinks(int n, int parent, int firstChild, int nextSibling, bool expanded) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    e.treeParent = parent;
    e.firstChild = firstChild;
    e.nextSibling = nextSibling;
    e.expanded = expanded ? 1 : 0;
    e.flags |= kEngElTreeNode;
}

// ---- parts ----

int EngElementList_c::AddImageTo(int n, int slotOrMinusId) {
    if (n < 0 || n >= capacity) return -1;
    const int slot = SlotOf(slotOrMinusId);
    // Checked before Touch, so a missing image leaves count and selection as they were.
    if (EngElementImage(slot) == nullptr) return -1;
    Touch(n);
    EngElement_s& e = elements[n];
    EngElementPart_s p;
    p.image = slot;
    e.parts.push_back(std::move(p));
    e.flags |= kEngElHasImage;
    Fit(n);
    return e.PartCount() - 1;
}

void EngElementList_c::AddImageStripTo(int n, int first, int number, int x, int y) {
    if (!Touch(n)) return;
    EngElement_s& e = elements[n];
    // Image i of the strip is shown in state i through its one-bit mask. The bound of 31 keeps the
    // shift within a positive int.
    for (int i = 0; i < number && i < 31; ++i) {
        // A negative first counts image ids upwards: -200 takes 200, 201, 202 and so on. Otherwise
        // the slots follow each other.
        const int slot = first < 0 ? EngImageSlot(-first + i) : first + i;
        if (EngElementImage(slot) == nullptr) continue;
        EngElementPart_s p;
        p.image = slot;
        p.slotMask = 1 << i;
        p.x = x;
        p.y = y;
        e.parts.push_back(std::move(p));
    }
    // The flags are set afresh here, so further flags belong after this call.
    e.flags = kEngElHasImage | kEngElInteractive;
    Fit(n);
}

int EngElementList_c::AddTextPart(int n, const char16_t* text, int x, int y, int font) {
    if (!Touch(n)) return -1;
    // An empty text adds no part, but the element has already been selected and counted.
    if (text == nullptr || text[0] == 0) return -1;
    EngElement_s& e = elements[n];
    EngElementPart_s p;
    p.SetText(text);
    p.x = x;
    p.y = y;
    // A negative font takes the one in force now and stores it, so a later change of the current
    // font does not alter this part.
    p.font = font >= 0 ? font : std::max(gEngDx9.currentFont, 0);
    // Draw uses a part's own colour just for a part with a slot mask in state 0; otherwise the
    // list's slotColour applies.
    p.colour = 0x00c0c0c0;
    e.parts.push_back(std::move(p));
    e.flags |= kEngElHasText;
    Fit(n);
    return e.PartCount() - 1;
}

int EngElementList_c::AddTextButtonText(int id, EngElementClickFn fn, int x, int y, const char16_t* text) {
    const int n = Append();
    if (n < 0) return -1;
    // The slot may hold an element from earlier use, so it is reset before being filled.
    elements[n].Reset();
    // x and y are screen coordinates here and are turned into list coordinates, so the area must
    // be set before.
    Place(n, x - area.left, y - area.top);
    elements[n].id = id;
    elements[n].onClick = fn;
    AddTextPart(n, text, 0, 0, -1);
    return n;
}

// Fit is not called, because an outline adds nothing to the element's size.
int EngElementList_c::AddOutline(int n, uint32_t colour, int width, int x, int y) {
    if (!Touch(n)) return -1;
    EngElementPart_s p;
    p.outlineColour = colour;
    p.outlineWidth = width;
    p.x = x;
    p.y = y;
    elements[n].parts.push_back(std::move(p));
    return elements[n].PartCount() - 1;
}

void EngElementList_c::SetElementPartColour(int n, int slot, uint32_t c) {
    if (slot < 0 || slot > 5 || !Touch(n)) return;
    // Slot 2 is mask bit 4. A part that serves several slots has one colour, so it changes for all
    // of them.
    for (EngElementPart_s& p : elements[n].parts)
        if (p.slotMask & (1 << slot)) p.colour = c;
}

void EngElementList_c::SetElementPartColour2(int n, int slot, uint32_t c) {
    if (slot < 0 || slot > 5 || !Touch(n)) return;
    for (EngElementPart_s& p : elements[n].parts)
        if (p.slotMask & (1 << slot)) p.fill = c;
}

void EngElementList_c::SetSlotColour(int slot, uint32_t c) {
    if (slot < 0 || slot > 5) return;
    slotColour[slot] = c;
    // Goes through the whole storage, so parts in slots beyond the count take the colour too.
    for (int i = 0; i < capacity; ++i)
        for (EngElementPart_s& p : elements[i].parts)
            if (p.slotMask & (1 << slot)) p.colour = c;
}

void EngElementList_c::SetSlotColour2(int slot, uint32_t c) {
    if (slot < 0 || slot > 5) return;
    slotFill[slot] = c;
    for (int i = 0; i < capacity; ++i)
        for (EngElementPart_s& p : elements[i].parts)
            if (p.slotMask & (1 << slot)) p.fill = c;
}

// ---- area, extents, bars, scrolling ----

void EngElementList_c::SetArea(const EngRect_s& r) {
    // View and area start out equal. The bar rectangles are not moved here, so SetScrollBars has
    // to follow.
    area = view = r;
    areaWidth = viewWidth = r.right - r.left;
    areaHeight = viewHeight = r.bottom - r.top;
}

void EngElementList_c::ComputeExtents() {
    int w = 0, h = 0;
    for (int i = 0; i < count; ++i) {
        const EngElement_s& e = elements[i];
        // Fixed elements do not scroll, so they must not make the content larger.
        if (e.drawFlags & kEngDrawFixed) continue;
        // Measured from the view's corner: a right edge of 500, an area at 10 and a view at 30
        // give 480.
        w = std::max(w, e.rect.right + area.left - view.left);
        h = std::max(h, e.rect.bottom + area.top - view.top);
    }
    contentWidth = w;
    contentHeight = h;
    barsShown = 0;
    // A bar shows just when it is enabled and the content exceeds the view; content of equal size
    // needs none.
    if ((barsEnabled & kEngBarHorizontal) && viewWidth < contentWidth) barsShown |= kEngBarHorizontal;
    if ((barsEnabled & kEngBarVertical) && viewHeight < contentHeight) barsShown |= kEngBarVertical;
}

void EngElementList_c::SetScrollBars(int bits) {
    barsEnabled = bits & 3;
    // The size of the thumb's middle image sets the bar's thickness and the arrows' length;
    // without an image the earlier size stays.
    if (const EngImage_s* im = EngElementImage(vSkin.thumbMiddle)) {
        barWidth = im->width;
        barHeight = im->height;
    }
    vBar = EngRect_s{view.right - barWidth, view.top, view.right, view.bottom};
    if (const EngImage_s* im = EngElementImage(hSkin.thumbMiddle)) {
        barWidth = im->width;
        barHeight = im->height;
    }
    // Ends where the vertical bar begins, so the two never overlap in the corner.
    hBar = EngRect_s{view.left, view.bottom - barHeight, view.right - barWidth, view.bottom};
    ComputeExtents();
}

void EngElementList_c::ScrollBy(int dx, int dy) {
    // Elements may have been added since the extents were last taken.
    ComputeExtents();
    // A direction whose bar is not enabled does not move.
    if (barsEnabled & kEngBarHorizontal) scrollX += dx;
    if (barsEnabled & kEngBarVertical) scrollY += dy;
    // The far end is limited first and zero last: content 1000 in a view of 400 stops at 600,
    // while content 300 gives -100 and then 0.
    if (scrollX + viewWidth > contentWidth) scrollX = contentWidth - viewWidth;
    if (scrollY + viewHeight > contentHeight) scrollY = contentHeight - viewHeight;
    if (scrollX < 0) scrollX = 0;
    if (scrollY < 0) scrollY = 0;
    // What was outside may now be inside, so Draw has to decide again for each element.
    for (int i = 0; i < count; ++i)
        elements[i].visible = 0;
    const int sx = hSkin.snap;
    if (sx > 0 && dx != 0) {
        const int r = scrollX % sx;
        if (r != 0)
            scrollX = dx < 0 ? scrollX - r : scrollX + sx - r;
        else if (sx == 1)
            scrollX += 1;
    }
    // Snaps in the direction of the movement: with snap 20, position 47 goes to 60 when scrolling
    // down and to 40 when scrolling up. Without a movement the nearer step is taken, here 40.
    const int sy = vSkin.snap;
    if (sy > 0) {
        const int r = scrollY % sy;
        if (dy != 0) {
            if (r != 0) scrollY = dy < 0 ? scrollY - r : scrollY + sy - r;
        } else if (r != 0) {
            scrollY = r < sy / 2 ? scrollY - r : scrollY + sy - r;
        }
    }
}

void EngElementList_c::ScrollToId(int id) {
    ComputeExtents();
    for (int i = 0; i < count; ++i) {
        const EngElement_s& e = elements[i];
        if (e.id != id) continue;
        // Brings the element's top to the middle of the view: top 700 in a view of 400 scrolls to
        // 500, subject to the same limits as ScrollBy.
        if (barsShown & kEngBarVertical) scrollY = e.rect.top - viewHeight / 2;
        if (barsShown & kEngBarHorizontal) scrollX = e.rect.left - viewWidth / 2;
        if (scrollX + viewWidth > contentWidth) scrollX = contentWidth - viewWidth;
        if (scrollY + viewHeight > contentHeight) scrollY = contentHeight - viewHeight;
        if (scrollX < 0) scrollX = 0;
        if (scrollY < 0) scrollY = 0;
        for (int k = 0; k < count; ++k)
            elements[k].visible = 0;
        const int sy = vSkin.snap;
        if (sy > 0) {
            const int r = scrollY % sy;
            if (r != 0) scrollY = r < sy / 2 ? scrollY - r : scrollY + sy - r;
        }
        // The first element with the id decides; without a match the position stays.
        return;
    }
}

// In list coordinates and never below 0; fixed and hidden elements count as well.
int EngElementList_c::MaxElementY() const {
    int y = 0;
    for (int i = 0; i < count; ++i)
        y = std::max(y, elements[i].rect.bottom);
    return y;
}

void EngElementList_c::ResetForWindow(int window) {
    EngSetDrawTarget(window);
    EngRemoveButtons(0, window);
    ownerWindow = window;
    ClearAll();
    EngRect_s r{};
    EngWindowClip(window, &r);
    // The window's full rectangle replaces the clip rectangle whenever the window has a record.
    if (const EngWindow_s* w = EngWindowAtIndex(window)) r = EngRect_s{w->x, w->y, w->x + w->w, w->y + w->h};
    SetArea(r);
    for (int s = 0; s < 5; ++s)
        slotFill[s] = 0;
}

// ---- drawing ----

void EngElementList_c::Draw(bool present) {
    if (active <= 0 || elements == nullptr) return;
    EngRect_s screen{0, 0, gScreenWidth, gScreenHeight};
    EngRect_s winClip = screen;
    if (ownerWindow > 0) EngWindowClip(ownerWindow, &winClip);
    // Fixed elements are cut to the area, scrolled ones to the view, and both to the owner's clip
    // and the screen.
    const EngRect_s areaClip = Intersect(Intersect(area, winClip), screen);
    const EngRect_s viewClip = Intersect(Intersect(view, winClip), screen);

    // Leaves before anything is drawn if no scene could be begun; past this point EndScene must be
    // reached.
    if (gEngDx9.BeginScene() <= 0) return;
    if (backColour != 0) {
        EngRect_s r = winClip;
        EngFillRect(&r, backColour, nullptr);
    }
    // Later elements cover earlier ones, the order that the hit test relies on.
    for (int i = 0; i < count; ++i) {
        EngElement_s& e = elements[i];
        if (e.shown == 0) continue;
        if ((e.flags & kEngElTreeNode) && e.placed == -1) continue;
        const bool fixed = (e.drawFlags & kEngDrawFixed) != 0;
        const int ox = OriginX(e), oy = OriginY(e);
        const EngRect_s& clip = fixed ? areaClip : viewClip;
        EngRect_s onScreen{e.rect.left + ox, e.rect.top + oy, e.rect.right + ox, e.rect.bottom + oy};
        if ((e.flags & kEngElTreeNode) && e.firstChild >= 0) {
            // The same box that EngHitTestElements tests for a click on the node.
            EngRect_s box{e.posX + ox - 20, e.posY + oy, e.posX + ox - 10, e.posY + oy + 10};
            EngFillRect(&box, e.expanded ? 0xff00e000u : 0xff0000e0u, &clip);
        }
        // 0 is undecided, 1 outside, 2 at least partly inside. The answer is kept until something
        // sets the field back to 0, so code that moves an element must do that.
        if (e.visible == 0) e.visible = Empty(Intersect(onScreen, fixed ? area : view)) ? 1 : 2;
        if (e.visible == 1 || Empty(clip)) continue;
        const int slot = e.state >= 0 && e.state < 6 ? e.state : 0;
        bool drew = false;
        for (int k = 0; k < e.PartCount(); ++k) {
            const EngElementPart_s& p = e.parts[size_t(k)];
            // A part without a mask is drawn in each state, one with a mask just in the states
            // whose bits it carries.
            if (p.slotMask != 0 && !(p.slotMask & (1 << slot))) continue;
            // The background belongs to the first part, so it is filled once and lies under the
            // others. If the first part is not for this state, there is no fill.
            if (k == 0) {
                const uint32_t fill = p.slotMask != 0 ? p.fill : slotFill[slot];
                if (fill != 0) {
                    EngRect_s r = onScreen;
                    EngFillRect(&r, fill, &clip);
                }
            }
            const int px = e.posX + ox + p.x, py = e.posY + oy + p.y;
            if (p.outlineColour != 0) {
                const EngRect_s r{onScreen.left + p.x, onScreen.top + p.y, onScreen.right + p.x - 1,
                                  onScreen.bottom + p.y - 1};
                EngDrawRectOutline(r, p.outlineColour, &clip, p.outlineWidth);
                drew = true;
            } else if (p.image > 0) {
                if (p.boxFlags & 1) {
                    const EngImage_s* im = EngElementImage(p.image);
                    // Width in the low 16 bits, height in the high ones: 0x00320064 is 100 by 50.
                    // An image 200 wide is then drawn at a factor of 0.5.
                    const int bw = p.box & 0xFFFF, bh = (p.box >> 16) & 0xFFFF;
                    if (im != nullptr && im->width > 0 && im->height > 0)
                        drew |= EngDrawImageSlotScaled(p.image, float(px - 1), float(py - 1), &clip, p.tint,
                                                       float(bw) / float(im->width),
                                                       float(bh) / float(im->height));
                } else {
                    drew |= EngDrawImageEx(p.image, float(px), float(py), &clip, p.tint, 0.0f, p.scale, false,
                                           nullptr);
                }
            } else if (p.HasText()) {
                const uint32_t colour = (p.slotMask != 0 && slot == 0) ? p.colour : slotColour[slot];
                // The current font is shared by all drawing, so it is borrowed for this text and
                // put back.
                const int before = gEngDx9.currentFont;
                if (p.font >= 0 && p.font < gEngFontTable.count) gEngDx9.currentFont = p.font;
                EngSetFontColour(colour);
                EngDrawTextAt(px, py, p.Text(), &clip);
                EngRestoreFontColour();
                gEngDx9.currentFont = before;
                drew = true;
            }
        }
        // No part was drawn for this state, so the first part's image stands in, tinted.
        if (!drew && e.fallbackTint != 0 && e.PartCount() > 0 && e.parts[0].image > 0)
            EngDrawImageEx(e.parts[0].image, float(e.posX + ox + e.parts[0].x),
                           float(e.posY + oy + e.parts[0].y), &clip, e.fallbackTint, 0.0f, e.parts[0].scale,
                           false, nullptr);
    }
    // Drawn last so that they lie over the elements, and still within the scene.
    DrawBars();
    gEngDx9.EndScene();
    if (present) EngPresent();
}

namespace {

// Tiles an image along a rectangle (down for a vertical bar, across for a
// horizontal one), cut to the rectangle.
void Tile(int slot, const EngRect_s& r, bool vertical, const EngRect_s& clip) {
    const EngImage_s* im = EngElementImage(slot);
    if (im == nullptr || Empty(r)) return;
    const EngRect_s cut = Intersect(r, clip);
    if (Empty(cut)) return;
    const int step = vertical ? im->height : im->width;
    // A step of 0 would keep the loop from ever ending.
    if (step <= 0) return;
    // The last tile may run past the end; the cut rectangle trims it.
    for (int at = vertical ? r.top : r.left; at < (vertical ? r.bottom : r.right); at += step) {
        // Adding the origin puts the image's top left corner, not its origin, at the tile's start.
        const float x = float((vertical ? r.left : at) + im->originX);
        const float y = float((vertical ? at : r.top) + im->originY);
        EngDrawImageEx(slot, x, y, &cut, 0xFFFFFFFFu, 0.0f, 4000, false, nullptr);
    }
}

void Fill(EngRect_s r, uint32_t colour, const EngRect_s& clip) {
    EngFillRect(&r, colour, &clip);
}

// Draws nothing for slot 0 or a missing image, so end pieces are optional.
void Picture(int slot, int x, int y, const EngRect_s& clip) {
    if (const EngImage_s* im = EngElementImage(slot))
        EngDrawImageEx(slot, float(x + im->originX), float(y + im->originY), &clip, 0xFFFFFFFFu, 0.0f, 4000,
                       false, nullptr);
}

} // namespace

void EngElementList_c::DrawBars() {
    // Elements may have changed since the last call, and barsShown must fit the present content.
    ComputeExtents();
    EngRect_s clip{0, 0, gScreenWidth, gScreenHeight};
    if (ownerWindow > 0) EngWindowClip(ownerWindow, &clip);
    if ((barsShown & kEngBarVertical) && contentHeight > 0) {
        if (!vSkin.present) {
            // Take the images of the owning screen's skin.
            if (const EngWindow_s* w = EngWindowAtIndex(ownerWindow); w != nullptr && w->gui != nullptr) {
                if (const EngGuiInfo_s* s = w->gui->EntryAt(ownerWindow)) {
                    // These two belong to the list, not to the screen's skin, so they survive the
                    // copy.
                    const int snap = vSkin.snap;
                    const uint8_t fillTrack = vSkin.fillTrack;
                    vSkin = s->vSkin;
                    vSkin.snap = snap;
                    vSkin.fillTrack = fillTrack;
                }
            }
            // Set even if no skin was found, so the search is made once; plain fills then take the
            // place of the missing images.
            vSkin.present = 1;
        }
        const EngRect_s& b = vBar;
        const int bh = barHeight;
        const EngRect_s trackRect{b.left, b.top + bh, b.right, b.bottom - bh};
        // Plain bars show just the arrows, without track or thumb.
        if (!plainBars) {
            if (vSkin.track > 0) {
                Tile(vSkin.track, trackRect, true, clip);
                Picture(vSkin.trackStart, b.left, trackRect.top, clip);
                if (const EngImage_s* im = EngElementImage(vSkin.trackEnd))
                    Picture(vSkin.trackEnd, b.left, trackRect.bottom - im->height, clip);
            } else if (vSkin.fillTrack) {
                Fill(trackRect, 0xff000060u, clip);
            }
        }
        if (vSkin.firstArrow > 0)
            Picture(vSkin.firstArrow, b.left, b.top, clip);
        else
            Fill(EngRect_s{b.left, b.top, b.right, b.top + bh}, 0xff006000u, clip);
        const int track = b.bottom + 1 - 2 * bh - b.top;
        if (!plainBars && track > 0) {
            // The thumb starts in proportion to the scroll: a bar from 0 to 200 with arrows of 17
            // has a track of 167, and scrollY 300 of 1000 gives 17 + 50 = 67.
            const int start = b.top + bh + int(int64_t(scrollY) * 1000 / contentHeight * track / 1000);
            // The length is the visible share, rounded: a view of 200 in content of 1000 gives
            // (200 * 167 + 500) / 1000 = 33.
            const int length = int((int64_t(viewHeight) * 1000 / contentHeight * track + 500) / 1000);
            const EngRect_s thumb{b.left, start, b.right, start + length};
            if (vSkin.thumbMiddle > 0) {
                Tile(vSkin.thumbMiddle, thumb, true, clip);
                Picture(vSkin.thumbStart, b.left, thumb.top, clip);
                if (const EngImage_s* im = EngElementImage(vSkin.thumbEnd))
                    Picture(vSkin.thumbEnd, b.left, thumb.bottom - im->height, clip);
            } else {
                Fill(thumb, 0x00007070u, clip);
            }
        }
        if (vSkin.secondArrow > 0)
            Picture(vSkin.secondArrow, b.left, b.bottom - bh, clip);
        else
            Fill(EngRect_s{b.left, b.bottom - bh, b.right, b.bottom}, 0x00006000u, clip);
    }
    // The width is tested because the thumb's place and length are divided by it.
    if ((barsShown & kEngBarHorizontal) && contentWidth > 0) {
        const EngRect_s& b = hBar;
        const int bw = barWidth;
        const EngRect_s trackRect{b.left + bw, b.top, b.right - bw, b.bottom};
        if (!plainBars) {
            if (hSkin.present && hSkin.track > 0)
                Tile(hSkin.track, trackRect, false, clip);
            else if (hSkin.fillTrack)
                Fill(trackRect, 0x00600000u, clip);
        }
        if (hSkin.firstArrow > 0)
            Picture(hSkin.firstArrow, b.left, b.top, clip);
        else
            Fill(EngRect_s{b.left, b.top, b.left + bw, b.bottom}, 0x00006000u, clip);
        const int track = b.right - 2 * bw - b.left;
        if (!plainBars && track > 0) {
            const int start = b.left + bw + int(int64_t(scrollX) * 1000 / contentWidth * track / 1000);
            const int length = int(int64_t(viewWidth) * 1000 / contentWidth * track / 1000);
            const EngRect_s thumb{start, b.top, start + length, b.bottom};
            if (hSkin.thumbMiddle > 0)
                Tile(hSkin.thumbMiddle, thumb, false, clip);
            else
                Fill(thumb, 0x00007070u, clip);
        }
        if (hSkin.secondArrow > 0)
            Picture(hSkin.secondArrow, b.right - bw, b.top, clip);
        else
            Fill(EngRect_s{b.right - bw, b.top, b.right, b.bottom}, 0x00006000u, clip);
    }
}

// ---- free functions ----

EngElement_s* EngFindElement(int windowKey, int id, EngElementList_c** listOut) {
    const int window = EngWindowIndex(windowKey);
    // Cleared first, so the caller gets a null list whenever nothing is found.
    if (listOut != nullptr) *listOut = nullptr;
    if (window <= 0) return nullptr;
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next) {
        if (l->ownerWindow != window) continue;
        for (int i = 0; i < l->count; ++i)
            if (l->elements[i].id == id) {
                if (listOut != nullptr) *listOut = l;
                // Points into the list's storage, so it holds only until the list grows, is cut
                // back or is destroyed.
                return &l->elements[i];
            }
    }
    return nullptr;
}

// Drops the pending ids, after which the hit test goes by position again.
void EngElementListsClearDirty() {
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next)
        l->pendingId = 0;
}
