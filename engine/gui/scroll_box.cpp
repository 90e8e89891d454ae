/*
 * Answers the scroll-box calls while no box ever opens. Opening, closing, adding and printing
 * return fixed answers, and drawing does nothing. A few setters still store numbers in the shared
 * slot array, but only for a slot number in range, so callers need no particular order of calls.
 */
#include "engine/gui/scroll_box.h"

#include <algorithm>

EngScrollBox_s gScrollBoxes[kEngScrollBoxes];

namespace {

// With ten slots, 0 to 9 pass, while -1 and 10 are refused.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < kEngScrollBoxes;
}

// Only a ready slot may be used; nothing in the program readies one, so the
// branches for an open slot are never reached.
bool Usable(int slot) {
    return ValidSlot(slot) && gScrollBoxes[slot].ready && gScrollBoxes[slot].open;
}

} // namespace

bool EngScrollBoxOpen(int slot, const EngRect_s& rect, int mode) {
    (void)rect;
    (void)mode;
    if (!ValidSlot(slot)) return false;
    return false; // never ready
}

bool EngScrollBoxClose(int slot) {
    if (!Usable(slot)) return false;
    return false;
}

// EngScrollBoxClose answers false on both of its paths, so the count stays 0.
int EngScrollBoxCloseAll() {
    int closed = 0;
    for (int i = 0; i < kEngScrollBoxes; ++i)
        if (EngScrollBoxClose(i)) ++closed;
    return closed;
}

// Puts these three fields back to their initial values and leaves the thumb length and the items
// alone.
void EngResetScrollBar(int slot) {
    if (!ValidSlot(slot)) return;
    EngScrollBox_s& b = gScrollBoxes[slot];
    b.scrollPos = 0;
    b.firstVisible = -1;
    b.thumbTop = 0;
}

int EngScrollBoxPrintV(int slot, int x, int y, const char16_t* text) {
    (void)x;
    (void)y;
    (void)text;
    (void)slot;
    return -1;
}

int EngScrollBoxAddText(int slot, int x, int y, const char16_t* text) {
    (void)x;
    (void)y;
    // A slot out of range and a null or empty text answer -2, which sets them apart from the -1 of
    // a proper call that adds nothing.
    if (!ValidSlot(slot) || text == nullptr || text[0] == 0) return -2;
    return -1;
}

int EngScrollBoxAddImage(int slot, int x, int y, int imageId, int scale) {
    (void)slot, (void)x, (void)y, (void)imageId, (void)scale;
    return -1;
}

int EngScrollBoxAddImageAt(int slot, int x, int y, int imageId, int scale) {
    (void)slot, (void)x, (void)y, (void)imageId, (void)scale;
    return 0;
}

bool EngScrollBoxAddButtonV(int slot, int id, int x, int y, int hotKey, void (*callback)(int),
                            const char16_t* caption) {
    (void)slot, (void)id, (void)x, (void)y, (void)hotKey, (void)callback, (void)caption;
    return false;
}

int EngScrollBoxNextItem(int slot) {
    (void)slot;
    return -1;
}

void EngScrollBoxDraw(int slot, bool present) {
    (void)slot;
    (void)present;
}

void EngScrollBoxUpdateAll() {}

int EngScrollBoxScrollToKey(int slot, int key) {
    (void)key;
    return ValidSlot(slot) ? gScrollBoxes[slot].scrollPos : 0;
}

int EngScrollBoxPos(int slot) {
    (void)slot;
    return 0;
}

void EngScrollBoxSetPos(int slot, int value) {
    if (ValidSlot(slot)) gScrollBoxes[slot].thumbTop = value;
}

void EngScrollBoxSetThumb(int slot, int value) {
    if (ValidSlot(slot)) gScrollBoxes[slot].thumbTop = value;
}

// The thumb never gets shorter than 17, the initial length of the field: 5 is stored as 17, 40 as
// 40.
void EngScrollBoxThumbSize(int slot, int value) {
    if (ValidSlot(slot)) gScrollBoxes[slot].thumbLength = std::max(value, 17);
}

int EngScrollBoxFirstVisible(int slot) {
    (void)slot;
    return -1;
}

int EngScrollBoxTextTarget() {
    return -1;
}
