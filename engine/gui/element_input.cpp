/*
 * Turns pointer positions, clicks, hot keys, the wheel and held arrows into actions on the chained
 * element lists. The hook functions are handed to the input dispatch; they find a target through
 * EngHitTestElements or EngFindHotKeyElement, which fill a click record, and offer that record to
 * the lists' Click until one accepts it. A hit and the click after it share gLastRecord, a hot key
 * and its click share gKeyRecord. Pumping messages may rebuild a list, so elements are fetched
 * again by index afterwards. Pop-ups are marked when a click begins and closed when it ends unless
 * the click opened them again.
 */
#include "engine/gui/element_input.h"

#include <algorithm>
#include <cstdlib>

#include "engine/media/draw.h"
#include "engine/gui/input.h"
#include "engine/gui/screens.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"

namespace {

// A window without a record counts as not shown, just like one whose priority is 0 or less.
bool Shown(int window) {
    const EngWindow_s* w = EngWindowAtIndex(window);
    return w != nullptr && w->priority > 0;
}

// Answers 0 for a window without a record; callers take 0 as having nothing to redraw or to
// register.
int KeyOf(int window) {
    const EngWindow_s* w = EngWindowAtIndex(window);
    return w != nullptr ? w->key : 0;
}

// A list with selfRedraw draws and presents itself; for the others the owning window is redrawn by
// key. Without a key nothing is drawn.
void RedrawOwner(EngElementList_c& list) {
    if (list.selfRedraw) {
        list.Draw(true);
    } else if (const int key = KeyOf(list.ownerWindow); key != 0) {
        EngRedrawWindow(0, true, key);
    }
}

// The hit rule: the point (screen pixels) lies on the element.
bool HitsElement(const EngElementList_c& l, const EngElement_s& e, int x, int y) {
    // Fixed elements stay put while the list scrolls, so the scroll offset is left out for them.
    const bool fixed = (e.drawFlags & kEngDrawFixed) != 0;
    const int sx = fixed ? 0 : l.scrollX, sy = fixed ? 0 : l.scrollY;
    // From screen to list coordinates: with the area's left edge at 100 and scrollX 50, screen x
    // 130 becomes 80.
    const int cx = x - l.area.left + sx, cy = y - l.area.top + sy;
    // The rectangle is cut to the part of the list now scrolled into the area, so nothing outside
    // it can be hit.
    const int left = std::max(e.rect.left, sx), top = std::max(e.rect.top, sy);
    const int right = std::min(e.rect.right, sx + l.areaWidth),
              bottom = std::min(e.rect.bottom, sy + l.areaHeight);
    if (cx < left || cx >= right || cy < top || cy >= bottom) return false;
    // Such elements answer on transparent pixels and gaps too; the image test below is skipped.
    if (e.wholeRectHit) return true;
    bool anyImage = false;
    for (const EngElementPart_s& p : e.parts) {
        const EngImage_s* im = p.image > 0 ? EngElementImage(p.image) : nullptr;
        if (im == nullptr || p.scale <= 0) continue;
        anyImage = true;
        // The part's position is where the image's origin lies, so the scaled origin is taken off
        // to get the top left corner, as Fit does.
        const int ix = e.posX + p.x - EngScale(im->originX, p.scale);
        const int iy = e.posY + p.y - EngScale(im->originY, p.scale);
        // A scale of 4000 is full size. At scale 2000 a point 10 pixels into the drawn image reads
        // source column 20.
        const int col = int(int64_t(cx - ix) * 4000 / p.scale);
        const int row = int(int64_t(cy - iy) * 4000 / p.scale);
        // Division rounds toward zero, so a point one pixel left of an enlarged image would come
        // out as column 0. Points before the corner are therefore dropped by their unscaled
        // position.
        if (cx < ix || cy < iy) continue;
        uint32_t pixel = 0;
        // The comparison is true when the pixel's top byte is not zero, so fully transparent
        // pixels let the point through to other parts.
        if (EngReadImagePixel(p.image, col, row, pixel) && pixel > 0x00FFFFFFu) return true;
    }
    // Without a usable image, as with plain text, the whole rectangle counts as hit. Once an image
    // was tested, a point on none of its visible pixels is a miss.
    return !anyImage;
}

// Right and bottom edges are outside, so two rectangles that touch never both claim a point.
bool InRect(const EngRect_s& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Windows noted for redrawing by a hit test.
struct Noted_s {
    int windows[8];
    int count = 0;
    EngElementList_c* list = nullptr; // the list of the one noted window
    void Note(int window, EngElementList_c* l) {
        for (int i = 0; i < count; ++i)
            if (windows[i] == window) {
                // Two lists of the same window are involved, so redrawing one list is not enough;
                // a null list leads to a redraw by window key.
                if (list != l) list = nullptr;
                return;
            }
        if (count < 8) windows[count] = window;
        ++count;
        // The list matters just while a single window is noted; several windows lead to a full
        // redraw.
        list = count == 1 ? l : nullptr;
    }
};

EngClickRecord_s gLastRecord; // the hit that a following click hook refers to
bool gLastRecordValid = false;

// Keeps a hit for HookClick, which uses it once and then marks it as spent.
void Remember(const EngClickRecord_s& r) {
    gLastRecord = r;
    gLastRecordValid = true;
}

// The link to the next list is read after f returns, so f must leave the list alive and in the
// chain.
void ForOwnedLists(int window, auto&& f) {
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next)
        if (l->ownerWindow == window) f(*l);
}

// ---- the hooks of the input dispatch ----

void HookHover(int index, int x, int y) {
    ForOwnedLists(index, [&](EngElementList_c& l) {
        // HandleBarInput answers true when its scrolling calls for a redraw, and the redraw is
        // done here rather than there.
        if (l.HandleBarInput(index, x, y)) RedrawOwner(l);
    });
}

void HookDragFollow(int index, int x, int y, bool leftHeld) {
    ForOwnedLists(index, [&](EngElementList_c& l) {
        // HookStartDrag sets dragIndex; -1 means that nothing in this list is being dragged.
        if (l.dragIndex < 0) return;
        EngElement_s* e = l.Element(l.dragIndex);
        // The drag ends when the button is up, when the element no longer exists or when it has
        // lost its draggable flag.
        if (!leftHeld || e == nullptr || !(e->flags & kEngElDraggable)) {
            l.dragIndex = -1;
            return;
        }
        if (e->dragXOn > 0) {
            // The element moves by the pointer's way since the last call, held in its range: base
            // 100, anchor 120 and pointer 130 give 110, which a maximum of 105 cuts to 105.
            e->baseX = std::min(std::max(e->baseX + x - e->dragAnchorX, e->dragMinX), e->dragMaxX);
        }
        if (e->dragYOn > 0) {
            e->baseY = std::min(std::max(e->baseY + y - e->dragAnchorY, e->dragMinY), e->dragMaxY);
        }
        const int n = l.dragIndex;
        // Fit works from baseX and baseY, so it has to run after the move; the drawing position is
        // then brought to the same place.
        l.Fit(n);
        e = l.Element(n);
        e->posX = e->baseX;
        e->posY = e->baseY;
        if (e->onDrag != nullptr) e->onDrag(&l, n, x, y);
        // The drag callback may have changed the list, so the element is looked up again before it
        // is written to.
        if ((e = l.Element(n)) != nullptr) {
            // The anchor follows the pointer even when a limit held the element back, so turning
            // round moves it at once.
            e->dragAnchorX = x;
            e->dragAnchorY = y;
        }
    });
}

int HookHitTest(int index, int x, int y) {
    // Hover looks stay as they are here; a hit is kept so that a click at the same point need not
    // search again.
    const EngClickRecord_s r = EngHitTestElements(x, y, false, false, index, false);
    if (r.id != 0) Remember(r);
    return r.id;
}

int HookHitTestAny(int x, int y, int* index) {
    // Window 0 makes the test go through the windows under the point, and *index receives the
    // window of the answer.
    const EngClickRecord_s r = EngHitTestElements(x, y, false, false, 0, false);
    if (r.id != 0) Remember(r);
    if (index != nullptr) *index = r.window;
    return r.id;
}

int HookHoverTest(int x, int y) {
    // Unlike the other hit test hooks, this one updates hover looks, runs the enter and leave
    // callbacks and redraws.
    return EngHitTestElements(x, y, true, true, 0, false).id;
}

int HookHoverElement(int index, int x, int y) {
    const EngClickRecord_s r = EngHitTestElements(x, y, false, false, index, false);
    // The scroll bar id is the upper bound, so neither it nor an id above it is reported as a
    // hovered element.
    if (r.id <= 0 || r.id >= kEngVScroll) return 0;
    EngElementHit_s& last = gInput.lastHover;
    // The same element is reported once; further calls answer 0 until window, element or id
    // differs from the last one.
    if (last.window == r.window && last.element == r.element && last.id == r.id) return 0;
    last.window = r.window;
    last.element = r.element;
    last.id = r.id;
    return r.id;
}

int HookClick(int index, int x, int y) {
    EngClickRecord_s r;
    // The remembered hit serves for exactly the same window and point; otherwise the test runs
    // anew.
    if (gLastRecordValid && gLastRecord.window == index && gLastRecord.x == x && gLastRecord.y == y)
        r = gLastRecord;
    else
        r = EngHitTestElements(x, y, false, false, index, false);
    // Cleared before the click is carried out, so one remembered hit cannot serve two clicks.
    gLastRecordValid = false;
    if (r.id == 0) return 0;
    EngClickElementLists(gElementLists, r);
    // The id is the answer even when no list accepted the click.
    return r.id;
}

void HookStartDrag(int index, int, int x, int y) {
    const EngClickRecord_s r = EngHitTestElements(x, y, false, false, index, true);
    // Only element ids from 1 to 9999999 can start a drag.
    if (r.list == nullptr || r.id < 1 || r.id > 9999999) return;
    EngElement_s* e = r.list->Element(r.element);
    if (e == nullptr) return;
    r.list->dragIndex = r.element;
    // With the anchor at the press point, the first follow call moves the element just by what the
    // pointer travelled since the press.
    e->dragAnchorX = x;
    e->dragAnchorY = y;
}

// Filled by HookKeyElement and read by HookClickElement, which receives just the window and the
// id.
EngClickRecord_s gKeyRecord;

int HookKeyElement(int index, int key) {
    gKeyRecord = EngFindHotKeyElement(index, key);
    return gKeyRecord.id;
}

int HookClickElement(int index, int id) {
    EngClickRecord_s r = gKeyRecord;
    // If another lookup has replaced the record meanwhile, the element is searched again with the
    // last key; a different id then means no click.
    if (r.id != id || r.window != index) r = EngFindHotKeyElement(index, gLastKey);
    if (r.id != id) return 0;
    EngClickElementLists(gElementLists, r);
    return id;
}

void HookClickBegin() {
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next)
        l->ClosePopups(2);
}

void HookClickEnd() {
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next)
        l->ClosePopups(3);
}

} // namespace

// Writes the same pointers each time, so each list may call it when it is constructed.
void EngInstallElementHooks() {
    EngElementHooks_s& h = gEngElementHooks;
    h.hover = HookHover;
    h.dragFollow = HookDragFollow;
    h.hitTest = HookHitTest;
    h.hitTestAny = HookHitTestAny;
    h.hoverTest = HookHoverTest;
    h.hoverElement = HookHoverElement;
    h.click = HookClick;
    h.startDrag = HookStartDrag;
    h.keyElement = HookKeyElement;
    h.clickElement = HookClickElement;
    h.clickBegin = HookClickBegin;
    h.clickEnd = HookClickEnd;
    h.clearMarks = EngElementListsClearDirty;
}

// ---- hit test ----

EngClickRecord_s EngHitTestElements(int x, int y, bool updateHover, bool redraw, int window, bool probe) {
    EngClickRecord_s record;
    record.x = x;
    record.y = y;
    if (!probe) {
        for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next) {
            // A pending id on an active list answers before any geometry is looked at, until Click
            // or EngElementListsClearDirty resets it to 0.
            if (l->active > 0 && l->pendingId > 0) {
                record.id = l->pendingId;
                record.window = l->ownerWindow;
                record.list = l;
                return record;
            }
        }
    }
    const EngWindowTable_s& t = gEngWindows;
    // While a shown window is being resized nothing is hit, and hover looks are left alone.
    for (int i = 0; i < t.shownCount; ++i)
        if (t.windows[t.order[i]].resizing) return record;

    Noted_s noted;
    if (!probe) {
        // Hover leave.
        for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next) {
            for (int k = l->count - 1; k >= 0; --k) {
                EngElement_s& e = l->elements[k];
                // States 1 and 3 are the ones with the hover bit set, alone or together with the
                // pressed bit.
                if (e.shown == 0 || !(e.flags & kEngElInteractive) || !(e.state == 1 || e.state == 3))
                    continue;
                if (HitsElement(*l, e, x, y)) continue;
                // Without a hover update the look stays, and so does the
                // hover: no leave is reported for it.
                if (!updateHover) continue;
                // Only the hover bit goes: state 3 becomes 2, so a ticked toggle stays ticked.
                e.state &= ~1;
                record.hoverChanged = 1;
                noted.Note(l->ownerWindow, l);
                if (e.onHoverLeave != nullptr) e.onHoverLeave(l, k, x, y);
            }
        }
    }

    bool answered = false;
    // Examines the lists of one window. True ends the search at once, for a bar or a probe; after
    // an element hit the window's other lists are still visited for their hover, but the record is
    // not replaced.
    auto visit = [&](int win) {
        for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next) {
            if (l->ownerWindow != win || l->active <= 0) continue;
            if (!answered) {
                // Bars are drawn over the elements, so they are asked first.
                const int bar = l->BarAt(x, y);
                if (bar != 0) {
                    record.id = bar;
                    record.window = win;
                    record.list = l;
                    answered = true;
                    return true;
                }
            }
            if (!InRect(l->area, x, y)) continue;
            // Draw paints from the first element to the last, so going backwards meets the topmost
            // one first.
            for (int k = l->count - 1; k >= 0; --k) {
                EngElement_s& e = l->elements[k];
                if (e.shown == 0) continue;
                const bool fixed = (e.drawFlags & kEngDrawFixed) != 0;
                // Scrolled elements can be hit just inside the view, fixed ones anywhere in the
                // area.
                if (!fixed && !InRect(l->view, x, y)) continue;
                if (probe) {
                    // A probe passes through elements that cannot be dragged, so a draggable one
                    // beneath them is found.
                    if ((e.flags & kEngElDraggable) && e.id != 0 && HitsElement(*l, e, x, y)) {
                        record.id = e.id;
                        record.window = win;
                        record.element = k;
                        record.list = l;
                        return true;
                    }
                    continue;
                }
                if ((e.flags & kEngElTreeNode) && e.firstChild >= 0 && e.placed != -1) {
                    const int cx = x - l->area.left + (fixed ? 0 : l->scrollX);
                    const int cy = y - l->area.top + (fixed ? 0 : l->scrollY);
                    // The expand box is 10 by 10 pixels, left of the node: with posX 40 it covers
                    // columns 20 to 29. Draw paints it at the same place, so both must change
                    // together.
                    if (cx >= e.posX - 20 && cx < e.posX - 10 && cy >= e.posY && cy < e.posY + 10) {
                        if (!answered) {
                            record.id = kEngTreeExpand;
                            record.window = win;
                            record.element = k;
                            record.list = l;
                            answered = true;
                        }
                        break;
                    }
                }
                // Elements without an id and inactive ones (state 4 and up) let the point through
                // to what lies below.
                if (e.id == 0 || e.state >= 4 || !HitsElement(*l, e, x, y)) continue;
                if (!answered) {
                    record.id = e.id;
                    record.window = win;
                    record.element = k;
                    record.list = l;
                    answered = true;
                }
                // The enter callback runs just on the change from not hovered to hovered, not on
                // each move.
                if (!(e.state & 1) && (e.flags & kEngElInteractive) && updateHover) {
                    e.state |= 1;
                    record.hoverChanged = 1;
                    // The pump may rebuild the list and move its elements:
                    // take what is needed of the element before it.
                    const int group = (e.flags & kEngElHoverOpens) ? e.clickGroup : 0;
                    const auto onEnter = e.onHoverEnter;
                    if (group > 0) {
                        EngPumpMessages();
                        l->OpenGroup(group);
                    }
                    noted.Note(win, l);
                    if (onEnter != nullptr) onEnter(l, k, x, y);
                }
                break;
            }
        }
        return false;
    };
    if (window != 0) {
        visit(window);
    } else {
        for (int win = EngWindowAt(x, y, 3, 0); win > 0; win = EngWindowAt(x, y, 3, win)) {
            // A window in which nothing was hit lets the search go on to the next one.
            if (visit(win) || answered) break;
        }
    }
    if (probe) return record;

    if (redraw && noted.count > 0) {
        // One window is redrawn by itself; hover changes in several are settled with one redraw of
        // everything.
        if (noted.count == 1) {
            if (noted.list != nullptr && noted.list->selfRedraw)
                noted.list->Draw(true);
            else if (const int key = KeyOf(noted.windows[0]); key != 0)
                EngRedrawWindow(0, true, key);
        } else {
            EngRedrawAll(0, true);
        }
    }
    return record;
}

// ---- clicks ----

int EngElementList_c::Click(EngClickRecord_s& record) {
    // Answers 1 when the click is used up and 0 to let the next list try.
    if (active <= 0) return 0;
    EngInput_s& in = gInput;
    // Bars and expand boxes react to a fresh press, and just in the list that the record names.
    if (record.window == ownerWindow && in.leftPressed && record.list == this) {
        if (record.id == kEngVScroll || record.id == kEngHScroll) {
            const bool vertical = record.id == kEngVScroll;
            const EngRect_s& b = vertical ? vBar : hBar;
            const int arrow = vertical ? barHeight : barWidth;
            // The track lies between the two arrows: a bar 200 high with arrows of 17 leaves 166.
            const int track = vertical ? (b.bottom - b.top) - 2 * arrow : (b.right - b.left) - 2 * arrow;
            const int along = vertical ? record.y - b.top : record.x - b.left;
            // A track without length has no thumb to take.
            if (track > 0 && along >= arrow &&
                along < (vertical ? b.bottom - b.top : b.right - b.left) - arrow) {
                // From here on HandleBarInput treats the held button as dragging the thumb,
                // measured from this point.
                dragX = record.x;
                dragY = record.y;
                const int before = vertical ? scrollY : scrollX;
                const int content = vertical ? contentHeight : contentWidth;
                // Jumps to the matching place in the content: 100 pixels along, an arrow of 17, a
                // track of 166 and content of 1000 give 83 * 1000 / 166 = 500.
                const int value = int(int64_t(along - arrow) * content / track);
                if (value != before) {
                    (vertical ? scrollY : scrollX) = value;
                    // A scroll by nothing brings the new value into range and onto the snap grid.
                    ScrollBy(0, 0);
                    EngRunClickHook();
                    RedrawOwner(*this);
                }
            }
            EngPumpMessages();
            return 1;
        }
        if (record.id == kEngTreeExpand) {
            if (EngElement_s* e = Element(record.element)) {
                e->expanded = e->expanded ? 0 : 1;
                // The nodes must be laid out first, because the bars are worked out from the new
                // element rectangles.
                LayoutTrees();
                SetScrollBars(barsEnabled);
                RedrawOwner(*this);
            }
            // The press is used up, so that the click dispatch that follows
            // the event wait does not flip the node back.
            EngPumpMessages();
            return 1;
        }
    } else {
        // The record is not for this list, so its pending id is dropped.
        pendingId = 0;
    }
    if (!Shown(ownerWindow) || record.window != ownerWindow) return 0;
    // The id decides, not the record's index. If several elements share it, the last one with a
    // handler or a click group takes the click.
    for (int k = count - 1; k >= 0; --k) {
        EngElement_s& e = elements[k];
        if (e.id != record.id || record.id == 0) continue;
        if (e.onClick != nullptr) {
            // The toggle replaces the whole state, hover bit included: 3 becomes 0 and 1 becomes
            // 2.
            if (e.toggle) e.state = (e.state & 2) ? 0 : 2;
            EngPumpMessages();
            // The pump may have rebuilt the list: find the element again.
            EngElement_s* flash = Element(k);
            if (flash != nullptr && flash->id == record.id && !flash->toggle && !(flash->state & 2) &&
                !(flash->drawFlags & kEngDrawNoFlash)) {
                const int old = flash->state;
                flash->state = 2;
                EngRedrawAll(0, true);
                SysSleepMs(kEngElementFlashMs);
                // The old look comes back only if the same id still stands at this index after the
                // redraw and the wait.
                if (EngElement_s* again = Element(k); again != nullptr && again->id == record.id)
                    again->state = old;
                EngRedrawAll(0, true);
            }
            // Filled before the handler runs, so the handler can read what was clicked, where and
            // when.
            EngLastClick_s& c = in.lastClick;
            c.x = record.x;
            c.y = record.y;
            c.window = record.window;
            c.key = KeyOf(record.window);
            c.result = record.id;
            c.time = SysNowMs();
            EngRunClickHook();
            EngElement_s* now = Element(k);
            const EngElementClickFn fn = now != nullptr ? now->onClick : nullptr;
            if (fn != nullptr) fn(record.id);
            return 1;
        }
        // Reached just by elements without a click handler; these open their group instead.
        if (e.clickGroup > 0) {
            const int group = e.clickGroup;
            EngPumpMessages();
            if (gElementLists != nullptr) gElementLists->ClosePopups(1);
            OpenGroup(group);
            RedrawOwner(*this);
            return 1;
        }
    }
    return 0;
}

int EngClickElementLists(EngElementList_c* first, EngClickRecord_s& record) {
    // The first list that uses up the click ends the walk, so lists behind it do not see the
    // record.
    for (EngElementList_c* l = first; l != nullptr; l = l->next)
        if (l->Click(record) == 1) return 1;
    return 0;
}

// ---- hot keys ----

EngClickRecord_s EngFindHotKeyElement(int window, int key) {
    EngClickRecord_s record;
    // Elements without a hot key may hold 0, so key 0 must not match them.
    if (key == 0) return record;
    for (EngElementList_c* l = gElementLists; l != nullptr; l = l->next) {
        if (l->active <= 0 || !Shown(l->ownerWindow)) continue;
        if (window != 0 && l->ownerWindow != window) continue;
        for (int k = 0; k < l->count; ++k) {
            // The search moves the list's current element along: it ends on the match, or on the
            // last element if there is none.
            l->current = k;
            const EngElement_s& e = l->elements[k];
            // Hidden, inactive and handler-less elements are passed over, so the same key can
            // serve several elements of which one is usable.
            if (e.shown == 0 || !(e.flags & kEngElInteractive) || e.hotKey != key || e.onClick == nullptr ||
                (e.state & 4))
                continue;
            record.id = e.id;
            record.window = l->ownerWindow;
            record.element = k;
            record.list = l;
            return record;
        }
    }
    return record;
}

// ---- pop-up groups ----

void EngElementList_c::OpenGroup(int g) {
    EngRect_s all{0, 0, 0, 0};
    bool any = false;
    for (int k = 0; k < count; ++k) {
        EngElement_s& e = elements[k];
        if (e.group != g) continue;
        // Setting 1 also takes back the mark 2 from ClosePopups, which keeps a group opened during
        // a click from closing at its end.
        e.shown = 1;
        const EngRect_s r{e.rect.left + area.left, e.rect.top + area.top, e.rect.right + area.left,
                          e.rect.bottom + area.top};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // The first rectangle starts the union; beginning with the zero rectangle would stretch
        // the region to the screen's corner.
        if (!any) {
            all = r;
            any = true;
        } else {
            EngUnionRect(&all, r);
        }
    }
    // ClosePopups removes the region under the same sum of group and base, so the two must agree.
    if (any) EngAddClickRegion(KeyOf(ownerWindow), g + kEngPopupRegionBase, all);
}

// Mode 1 closes shown pop-ups now, mode 2 turns shown 1 into 2, and mode 3 closes those still at
// 2.
void EngElementList_c::ClosePopups(int mode) {
    bool closing = false;
    bool closedAny = false;
    const int key = KeyOf(ownerWindow);
    for (int k = 0; k < count; ++k) {
        EngElement_s& e = elements[k];
        if (!(e.flags & kEngElPopup)) continue;
        // Once one pop-up element closes, the pop-up elements after it close too, whatever their
        // own mark.
        bool close = closing;
        if (!close) {
            if (mode == 1)
                close = e.shown != 0;
            else if (mode == 3)
                close = e.shown == 2;
            else if (mode == 2 && e.shown == 1)
                e.shown = 2;
        }
        if (!close) continue;
        e.shown = 0;
        e.state = 0;
        if (key != 0) EngRemoveClickRegions(key, e.group + kEngPopupRegionBase);
        closing = true;
        closedAny = true;
    }
    if (closedAny) RedrawOwner(*this);
}

// ---- bars ----

int EngElementList_c::BarAt(int x, int y) const {
    // barsShown is tested, not barsEnabled, so an enabled bar that the content does not need
    // cannot be hit.
    if ((barsShown & kEngBarVertical) && InRect(vBar, x, y)) return kEngVScroll;
    if ((barsShown & kEngBarHorizontal) && InRect(hBar, x, y)) return kEngHScroll;
    return 0;
}

// Tries thumb drag, wheel, arrow keys and held arrow buttons in that order; the first that applies
// ends the call. True asks the caller for a redraw.
bool EngElementList_c::HandleBarInput(int window, int x, int y) {
    if (barsShown == 0 || (window != ownerWindow && window != 0) || active <= 0) return false;
    EngInput_s& in = gInput;
    if (in.leftHeld && dragX >= 0 && dragY >= 0) {
        bool scrolled = false;
        const int vTrack = (vBar.bottom - vBar.top) - 2 * barHeight;
        if (y != dragY && (barsEnabled & kEngBarVertical) && vTrack > 0) {
            // Pointer way to content way: 10 pixels on a track of 166 with content of 1000 scroll
            // by 60.
            const int d = int(int64_t(y - dragY) * contentHeight / vTrack);
            // A move smaller than the snap step leaves the drag point alone, so slow movements add
            // up until they are worth a step.
            if (std::abs(d) >= std::max(vSkin.snap, 1)) {
                ScrollBy(0, d);
                dragX = x;
                dragY = y;
                scrolled = true;
            }
        }
        const int hTrack = (hBar.right - hBar.left) - 2 * barWidth;
        if (x != dragX && (barsEnabled & kEngBarHorizontal) && hTrack > 0) {
            const int d = int(int64_t(x - dragX) * contentWidth / hTrack);
            if (std::abs(d) >= std::max(hSkin.snap, 1)) {
                ScrollBy(d, 0);
                dragX = x;
                dragY = y;
                scrolled = true;
            }
        }
        return scrolled;
    }
    // Letting go of the button ends the thumb drag; -1 marks that none is running.
    if (!in.leftHeld) dragX = dragY = -1;

    const EngWindow_s* w = EngWindowAtIndex(ownerWindow);
    if ((barsEnabled & kEngBarVertical) && w != nullptr && w->priority > 0 && in.wheelDelta != 0 &&
        EngWindowContains(ownerWindow, x, y) && x >= view.left && x <= view.right && y >= view.top &&
        y <= view.bottom) {
        ScrollBy(0, in.wheelDelta < 0 ? stepY : -stepY);
        // The wheel movement is used up here, so another list cannot scroll by it as well.
        in.wheelKeys = in.wheelDelta = in.wheelX = in.wheelY = 0;
        return true;
    }
    const int64_t now = SysNowMs();
    const int k = in.keyDown;
    // The virtual key codes of the left, up, right and down arrows.
    if (k == 0x25 || k == 0x26 || k == 0x27 || k == 0x28) {
        if (now - lastStepTime >= kEngBarRepeatMs) {
            lastStepTime = now;
            ScrollBy(k == 0x25 ? -stepX : k == 0x27 ? stepX : 0, k == 0x26 ? -stepY : k == 0x28 ? stepY : 0);
            EngRunClickHook();
        }
        // True also between two steps, while the key is held and the repeat time has not yet
        // passed.
        return true;
    }
    if (in.leftHeld) {
        int dx = 0, dy = 0;
        if ((barsShown & kEngBarVertical) && x >= vBar.left && x < vBar.right) {
            // The arrows are the barHeight pixels at each end: with the top at 100 and a height of
            // 17, rows 100 to 116 scroll up.
            if (y >= vBar.top && y < vBar.top + barHeight) dy = -stepY;
            if (y >= vBar.bottom - barHeight && y < vBar.bottom) dy = stepY;
        }
        if ((barsShown & kEngBarHorizontal) && y >= hBar.top && y < hBar.bottom) {
            if (x >= hBar.left && x < hBar.left + barWidth) dx = -stepX;
            if (x >= hBar.right - barWidth && x < hBar.right) dx = stepX;
        }
        // Keys and arrow buttons share lastStepTime, so together they step no faster than once per
        // kEngBarRepeatMs.
        if ((dx != 0 || dy != 0) && now - lastStepTime >= kEngBarRepeatMs) {
            lastStepTime = now;
            ScrollBy(dx, dy);
            EngRunClickHook();
            return true;
        }
    }
    return false;
}
