#pragma once
// The ten scroll-box slots. No slot is ever made ready in this program, so
// every operation answers as on a closed slot: opening fails, adding and
// printing add nothing, drawing does nothing. Screens still call them.
#include <cstdint>
#include <vector>

#include "engine/media/device.h"
#include "engine/text/format.h"

inline constexpr int kEngScrollBoxes = 10;

struct EngScrollItem_s {
    int32_t x = 0, y = 0;
    int32_t kind = 0; // 1 text, 2 image, 3 button
    uint32_t colour = 0;
    std::u16string text;
    int32_t imageSlot = 0;
    int32_t buttonKey = 0, buttonId = 0;
    int32_t scale = 4000;
};

struct EngScrollBox_s {
    uint8_t ready = 0; // never set: no slot becomes usable
    uint8_t open = 0;
    int32_t scrollPos = 0;
    int32_t* callerPos = nullptr;
    int32_t contentHeight = 0;
    EngRect_s rect, thumb, upArrow, downArrow;
    int32_t thumbTop = 0, thumbLength = 17;
    int32_t firstVisible = -1;
    uint8_t skinned = 0;
    int32_t skinImages[4] = {0, 0, 0, 0};
    int32_t background = 0;
    int32_t ownerWindow = 0;
    std::vector<EngScrollItem_s> items;
};
extern EngScrollBox_s gScrollBoxes[kEngScrollBoxes];

bool EngScrollBoxOpen(int slot, const EngRect_s& rect, int mode);
bool EngScrollBoxClose(int slot);
int EngScrollBoxCloseAll();
void EngResetScrollBar(int slot);
int EngScrollBoxPrintV(int slot, int x, int y, const char16_t* text);
template <class... A>
int EngScrollBoxPrint(int slot, int x, int y, const char16_t* format, const A&... args) {
    return EngScrollBoxPrintV(slot, x, y, EngFormat(format, args...).c_str());
}
int EngScrollBoxAddText(int slot, int x, int y, const char16_t* text);
int EngScrollBoxAddImage(int slot, int x, int y, int imageId, int scale);
int EngScrollBoxAddImageAt(int slot, int x, int y, int imageId, int scale);
bool EngScrollBoxAddButtonV(int slot, int id, int x, int y, int hotKey, void (*callback)(int),
                            const char16_t* caption);
template <class... A>
bool EngScrollBoxAddButton(int slot, int id, int x, int y, int hotKey, void (*callback)(int),
                           const char16_t* format, const A&... args) {
    return EngScrollBoxAddButtonV(slot, id, x, y, hotKey, callback, EngFormat(format, args...).c_str());
}
template <class... A>
bool EngScrollBoxAddTextButton(int slot, int id, int x, int y, int hotKey, void (*callback)(int),
                               const char16_t* format, const A&... args) {
    return EngScrollBoxAddButtonV(slot, id, x, y, hotKey, callback, EngFormat(format, args...).c_str());
}
int EngScrollBoxNextItem(int slot);
void EngScrollBoxDraw(int slot, bool present);
void EngScrollBoxUpdateAll();
int EngScrollBoxScrollToKey(int slot, int key);
int EngScrollBoxPos(int slot);
void EngScrollBoxSetPos(int slot, int value);
void EngScrollBoxSetThumb(int slot, int value);
void EngScrollBoxThumbSize(int slot, int value);
int EngScrollBoxFirstVisible(int slot);
// The slot that text printing goes to, -1 for none (always none here).
int EngScrollBoxTextTarget();
