/*
 * Keeps push buttons in one global table of fixed capacity, draws them and turns pointer positions
 * and keys into button ids. A record is prepared first and then copied into a slot, which ties it
 * to the current draw target; drawing, hovering and pressing later walk the slots in order. A
 * button's state picks its picture and fill colour, and hovering and pressing are bits set in that
 * state. EngInitButtons must succeed before a button can be added. A press ends in a window swap,
 * a callback or the plain id handed back to the caller.
 */
#include "engine/gui/buttons.h"

#include <algorithm>
#include <cstring>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/core/heap.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"

// Slots below count may be holes: id 0 marks a free slot, so the loops have to pass over it.
EngButtonTable_s gButtons;
// Indexed by button state. EngInitButtonRecord copies the values, so a change here reaches only
// records prepared afterwards.
uint32_t gEngButtonFills[6] = {0x00A0A0A0, 0x00B0B0B0, 0x00A0A0A0, 0x00B0B0B0, 0x00909090, 0};
int gEngMinButtonWidth = 90;

namespace {

// Folds Latin-1 letters, whose two cases lie 0x20 apart: 0xE9 becomes 0xC9. 0xD7 and 0xF7 are the
// multiplication and division signs, and 0xFF has its capital outside Latin-1, so these three stay
// as they are.
char16_t FoldCase(char16_t c, bool upper) {
    const bool lowerLetter = (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    const bool upperLetter = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if (upper && lowerLetter) return char16_t(c - 0x20);
    if (!upper && upperLetter) return char16_t(c + 0x20);
    return c;
}

// A button of window 0 answers for whichever window is asked about.
bool Owned(const EngButton_s& b, int window) {
    return b.window == window || b.window == 0;
}

// A button inside its clip vertically (scroll boxes park the rest).
bool WithinClipRows(const EngButton_s& b) {
    // The full height must fit: with clip rows 20 to 100, a button from 10 to 30 fails although
    // part of it would show.
    return !b.hasClip || (b.top >= b.clip.top && b.bottom <= b.clip.bottom);
}

// Waits against a fixed end time, so sleeps that run long do not add up.
void WaitPress() {
    const int64_t end = SysNowMs() + kEngPressMs;
    for (int64_t now = SysNowMs(); now < end; now = SysNowMs())
        SysSleepMs(std::min<int64_t>(end - now, 1));
}

} // namespace

bool EngInitButtons(int capacity) {
    // A second call without EngShutdownButtons is refused, which keeps the existing table from
    // being leaked.
    if (gButtons.buttons != nullptr || capacity < 1) return false;
    auto* buttons = static_cast<EngButton_s*>(EngHeapCalloc(size_t(capacity), sizeof(EngButton_s)));
    if (buttons == nullptr) return false;
    gButtons = EngButtonTable_s{};
    gButtons.capacity = capacity;
    gButtons.buttons = buttons;
    return true;
}

void EngShutdownButtons() {
    if (gButtons.buttons != nullptr) EngHeapFree(gButtons.buttons);
    gButtons = EngButtonTable_s{};
}

bool EngButtonContains(const EngButton_s& b, int x, int y) {
    // Right and bottom are exclusive: a button from 10 to 100 takes x 10 to 99, so two buttons
    // sharing an edge never both match.
    if (!(x >= b.left && x < b.right && y >= b.top && y < b.bottom)) return false;
    return !b.hasClip || (x >= b.clip.left && x < b.clip.right && y >= b.clip.top && y < b.clip.bottom);
}

void EngInitButtonRecord(int id, int x, int y, int firstImageId, const char16_t* caption, EngButton_s* out) {
    if (out == nullptr) return;
    *out = EngButton_s{};
    // An x of -1 asks for the place below the button added last, as EngAddButton left it; the y
    // passed in is then ignored.
    if (x == -1) {
        x = gButtons.nextX;
        y = gButtons.nextY;
    }
    out->left = x;
    out->top = y;
    out->textX = x;
    out->textY = y;
    out->id = id;
    out->state = id <= 0 ? kEngBtnInactive : kEngBtnNormal;
    out->window = 0;
    for (int s = 0; s < 6; ++s) {
        out->imageSlot[s] = -1;
        out->fill[s] = gEngButtonFills[s];
        if (firstImageId > 0) {
            // The six states use consecutive image ids: with firstImageId 40, state 2 takes image
            // 42. A state without a loaded image keeps slot -1 and draws no picture.
            const int slot = EngImageSlot(firstImageId + s);
            if (slot > 0) {
                out->imageSlot[s] = slot;
                out->imageId[s] = firstImageId + s;
            }
        }
    }
    out->dirty = 1;
    out->textStyle = gEngTextStyle;
    if (caption != nullptr) {
        size_t n = 0;
        // A longer caption is cut. The terminator may land at index kEngButtonCaption, so the
        // array needs one element more than that.
        while (n < size_t(kEngButtonCaption) && caption[n] != 0) {
            out->caption[n] = caption[n];
            ++n;
        }
        out->caption[n] = 0;
    }
    // The picture of state 0 alone sets the size, and with it the area that can be clicked.
    const EngImage_s* picture =
        firstImageId > 0 && out->imageSlot[0] > 0 ? EngImageRecord(out->imageSlot[0]) : nullptr;
    if (picture != nullptr) {
        const EngImage_s& image = *picture;
        out->right = x + image.width;
        out->bottom = y + image.height;
        out->centred = 1;
    } else {
        // One blank is added as margin before the minimum applies: with a minimum of 90, 60 + 5
        // gives 90 and 120 + 5 gives 125.
        const int width =
            std::max(EngTextWidth(out->caption, -1) + EngTextWidth(u" ", -1), gEngMinButtonWidth);
        out->right = x + width;
        out->bottom = y + EngTextHeight(out->caption, -1);
        out->filled = 1;
    }
}

int EngAddButton(const EngButton_s& templ, bool draw) {
    EngButtonTable_s& t = gButtons;
    if (t.buttons == nullptr) return -1;
    int slot = -1;
    // Holes are reused only once the table has grown to its capacity; until then a new button goes
    // last and is drawn over earlier ones.
    if (t.count < t.capacity) {
        slot = t.count++;
    } else {
        for (int s = 0; s < t.capacity; ++s)
            if (t.buttons[s].id == 0) {
                slot = s;
                break;
            }
    }
    if (slot < 0) return -1;
    EngButton_s& b = t.buttons[slot];
    b = templ;
    // The owner is the current draw target, whatever window the template names.
    b.window = gEngDrawTarget;
    if (b.id < 0) b.state = kEngBtnInactive;
    t.nextX = b.left;
    t.nextY = b.bottom + 1;
    if (draw) EngDrawButton(b, false, nullptr);
    return slot;
}

int EngAddButtonCore(int id, int x, int y, int hotKey, void (*callback)(int), bool swap, int hideKey,
                     int showKey, const char16_t* caption) {
    // Id 0 would mark the slot as free, so a real id is chosen. The answer is the slot, where the
    // caller can read that id.
    if (id == 0) id = EngNextButtonId();
    EngButton_s b;
    EngInitButtonRecord(id, x, y, 0, caption, &b);
    b.hotKey = hotKey;
    b.callback = callback;
    b.swap = swap ? 1 : 0;
    b.swapHide = hideKey;
    b.swapShow = showKey;
    return EngAddButton(b, true);
}

int EngNextButtonId() {
    // Over button ids only: the exit id (100000000) is no place to count on
    // from, as one more would be the "handled" answer of the event wait.
    int highest = 0;
    // Ids 3 and 7 give 8; a table without positive ids gives 1.
    for (int s = 0; s < gButtons.count; ++s) {
        const int id = gButtons.buttons[s].id;
        if (id <= kEngMaxButtonId) highest = std::max(highest, id);
    }
    return highest + 1;
}

// Id 0 stands for every button and window -1 for every window. Records are cleared in place, so
// the remaining buttons keep their slot numbers.
void EngRemoveButtons(int id, int window) {
    EngButtonTable_s& t = gButtons;
    int top = 0;
    for (int s = 0; s < t.count; ++s) {
        EngButton_s& b = t.buttons[s];
        if (b.id != 0 && (id == 0 || b.id == id) && (window == -1 || b.window == window)) b = EngButton_s{};
        if (b.id != 0) top = s + 1;
    }
    // Only the free tail is cut off: with slots 0 to 4 in use, removing slot 2 leaves count at 5,
    // and removing slot 4 next makes it 4.
    t.count = top;
}

void EngSetButtonState(int id, int state, bool present) {
    if (state < 0 || state > 5) return;
    for (int s = 0; s < gButtons.count; ++s) {
        EngButton_s& b = gButtons.buttons[s];
        // Only the first button with this id changes, whichever window owns it.
        if (b.id != id || id == 0) continue;
        b.state = state;
        b.dirty = 1;
        EngDrawButton(b, present, nullptr);
        return;
    }
}

int EngFindButton(int id, int window) {
    if (id == 0) return -1;
    for (int s = 0; s < gButtons.count; ++s) {
        const EngButton_s& b = gButtons.buttons[s];
        if (b.id == id && (window == -1 || b.window == window)) return s;
    }
    return -1;
}

// Answers the button's id and passes its slot through slotOut, which stays untouched when nothing
// matches.
int EngFindHotKeyButton(int key, int window, int* slotOut) {
    if (key == 0) return -1;
    for (int s = 0; s < gButtons.count; ++s) {
        const EngButton_s& b = gButtons.buttons[s];
        if (b.id <= 0 || !Owned(b, window)) continue;
        bool match = b.hotKey != 0 && (b.hotKey == key);
        // Letters match in either case. The range test comes before the cast, which would
        // otherwise turn key 0x10041 into 'A'.
        if (!match && b.hotKey != 0 && key > 0 && key <= 0xFFFF) {
            const char16_t k = char16_t(key);
            match = b.hotKey == FoldCase(k, false) || b.hotKey == FoldCase(k, true);
        }
        // Esc reaches the exit button even if it has no hot key of its own.
        if (!match && key == kEngKeyEsc && b.id == kEngExitId) match = true;
        if (match) {
            if (slotOut != nullptr) *slotOut = s;
            return b.id;
        }
    }
    return -1;
}

void EngDrawButton(EngButton_s& b, bool present, const EngRect_s* clip) {
    if (b.id == 0 || b.left > 99998) return;
    if (b.window != 0 && EngWindowPriority(b.window) <= 0) return;
    EngRect_s area{};
    // A caller's clip replaces both the window's area and the button's own clip; without one, the
    // two are intersected, so 0 to 640 and 100 to 700 leave 100 to 640.
    if (clip != nullptr) {
        area = *clip;
    } else {
        if (b.window != 0)
            EngWindowClip(b.window, &area);
        else
            area = EngRect_s{0, 0, gScreenWidth, gScreenHeight};
        if (b.hasClip) {
            EngRect_s own = b.clip;
            own.left = std::max(own.left, area.left);
            own.top = std::max(own.top, area.top);
            own.right = std::min(own.right, area.right);
            own.bottom = std::min(own.bottom, area.bottom);
            area = own;
        }
    }
    // Setting bits can carry the state past 5; such a state is drawn with the looks of state 0
    // instead of indexing beyond the arrays.
    const int state = b.state >= 0 && b.state < 6 ? b.state : 0;
    if (b.imageSlot[state] > 0 && WithinClipRows(b))
        EngDrawImageEx(b.imageSlot[state], float(b.left), float(b.top), &area, 0xFFFFFFFF, 0.0f, kEngScaleOne,
                       false, nullptr);
    if (b.filled) {
        EngRect_s r{b.left, b.top, b.right, b.bottom};
        EngFillRect(&r, b.fill[state], &area);
    }
    if (b.caption[0] != 0) {
        // The button's own style; no highlight box behind its text.
        int previousFont = -1;
        bool colourSet = false;
        if (b.textStyle != nullptr) {
            if (b.textStyle->fontId > 0) {
                previousFont = gEngDx9.currentFont;
                EngSelectFont(b.textStyle->fontId, true);
            }
            if (b.textStyle->colour != 0) {
                EngSetFontColour(b.textStyle->colour);
                colourSet = true;
            }
        }
        // The background colour is a global shared with other text drawing, so it is put back
        // afterwards.
        const uint32_t back = gTextBackColour;
        gTextBackColour = 0;
        if (b.centred)
            EngDrawTextCentredInClip(b.left, b.top, b.right, b.bottom, &area, u"%s", b.caption);
        else
            EngPrintAtClipped(b.textX, b.textY, &area, u"%s", b.caption);
        gTextBackColour = back;
        if (colourSet) EngRestoreFontColour();
        if (previousFont >= 0) EngPopFont();
    }
    b.dirty = 0;
    if (present) EngPresent();
}

void EngDrawWindowButtons(int index, bool present) {
    for (int s = 0; s < gButtons.count; ++s) {
        EngButton_s& b = gButtons.buttons[s];
        if (b.id != 0 && b.window == index) EngDrawButton(b, false, nullptr);
    }
    // Presenting once after the loop shows the buttons together rather than one by one.
    if (present) EngPresent();
}

int EngHoverButtons(int index, int x, int y, bool* changed) {
    EngWindow_s* w = EngWindowAtIndex(index);
    if (w == nullptr) return -1;
    // An element under the pointer takes precedence; the button states and *changed are then left
    // untouched.
    if (gEngElementHooks.hoverElement != nullptr) {
        const int element = gEngElementHooks.hoverElement(index, x, y);
        if (element > 0) return element;
    }
    bool anything = false;
    int hovered = -1;
    for (int s = 0; s < gButtons.count; ++s) {
        EngButton_s& b = gButtons.buttons[s];
        // The flag is refreshed for every slot, whatever its window, because the second loop
        // relies on it. Where buttons overlap, the highest slot counts as hovered.
        b.underPointer = b.id != 0 && EngButtonContains(b, x, y);
        if (b.underPointer && b.id > 0 && Owned(b, index)) hovered = s;
    }
    if (hovered >= 0) {
        EngButton_s& b = gButtons.buttons[hovered];
        gInput.hoveredButton = b.id;
        if (b.id != w->hotButton) {
            b.state |= kEngBtnHover;
            w->hotButton = b.id;
            anything = true;
        }
    }
    for (int s = 0; s < gButtons.count; ++s) {
        EngButton_s& b = gButtons.buttons[s];
        if (b.id == 0 || b.underPointer || b.state >= kEngBtnInactive || !(b.state & kEngBtnHover)) continue;
        b.state &= ~kEngBtnHover;
        if (EngWindow_s* owner = EngWindowAtIndex(b.window)) owner->hotButton = 0;
        anything = true;
    }
    if (changed != nullptr) *changed = anything;
    return hovered >= 0 ? gButtons.buttons[hovered].id : -1;
}

int EngPlayButtonPress(int slot) {
    if (slot < 0 || slot >= gButtons.count) return 0;
    EngButton_s* b = &gButtons.buttons[slot];
    // Taken before the hook and the message pump run, so the callback gets the id that was pressed
    // even if the slot changes meanwhile.
    const int id = b->id;
    b->state |= kEngBtnPressed;
    EngRunClickHook();
    // The record is looked up again after calls that may run other code, rather than trusting the
    // earlier pointer.
    b = &gButtons.buttons[slot];
    EngDrawButton(*b, true, nullptr);
    WaitPress();
    b = &gButtons.buttons[slot];
    b->state &= ~kEngBtnPressed;
    EngDrawButton(*b, true, nullptr);
    // A swap comes before a callback: a button with both never calls its callback.
    if (b->swap) {
        const int hide = b->swapHide, show = b->swapShow;
        EngSwapWindow(hide, show, true);
        EngPumpMessages();
        return kEngHandled;
    }
    if (b->callback != nullptr) {
        // Copied first, since handling messages may alter the slot.
        void (*callback)(int) = b->callback;
        EngPumpMessages();
        callback(id);
        return kEngHandled;
    }
    return id;
}

int EngPressButtons(int index, int x, int y, bool* changed) {
    if (gEngElementHooks.hitTest != nullptr) {
        const int element = gEngElementHooks.hitTest(index, x, y);
        if (element > 0) {
            if (element < kEngVScroll) EngPumpMessages();
            EngRunClickHook();
            return gEngElementHooks.click != nullptr ? gEngElementHooks.click(index, x, y) : 0;
        }
    }
    for (int s = 0; s < gButtons.count; ++s) {
        const EngButton_s& b = gButtons.buttons[s];
        // EngButtonContains alone would accept the visible part of a half-scrolled button; the row
        // test refuses it.
        if (b.id <= 0 || !Owned(b, index) || !EngButtonContains(b, x, y) || !WithinClipRows(b)) continue;
        // An inactive button is passed over, not treated as a hit, so a later slot at the same
        // point can still be pressed.
        if (b.state >= kEngBtnInactive) continue;
        if (changed != nullptr) *changed = true;
        return EngPlayButtonPress(s);
    }
    return 0;
}
