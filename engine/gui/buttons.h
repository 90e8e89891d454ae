#pragma once
// Buttons: fixed records in one table, each with a caption or state images,
// a rectangle, a hot key, an id and an owning window. Windows add them in
// their draw callbacks; the event wait and the click and key dispatch find,
// highlight and press them.
#include <cstdint>

#include "engine/media/device.h"
#include "engine/text/format.h"

// The text style in force when a button is made: the font by id (0 keeps
// the current one) and the colour (0 keeps the font's).
struct EngTextStyle_s {
    int32_t fontId = 0;
    uint32_t colour = 0;
};

// Button states.
enum : int32_t { kEngBtnNormal = 0, kEngBtnHover = 1, kEngBtnPressed = 2, kEngBtnInactive = 4 };

inline constexpr int kEngButtonCaption = 250;
inline constexpr int kEngPressMs = 83; // how long a press shows

struct EngButton_s {
    char16_t caption[kEngButtonCaption + 1];
    int32_t imageSlot[6]; // -1 none
    int32_t imageId[6];   // 0 none
    int32_t left, top, right, bottom;
    int32_t textX, textY;
    int32_t hotKey;
    int32_t id; // 0 free, negative inactive
    int32_t state;
    int32_t window; // owning window slot, 0 none
    uint32_t fill[6];
    EngRect_s clip;
    uint8_t hasClip;
    void (*callback)(int id);
    int32_t swapHide, swapShow;
    uint8_t dirty;
    const EngTextStyle_s* textStyle;
    uint8_t centred;
    uint8_t filled;
    uint8_t swap;
    uint8_t underPointer;
};

struct EngButtonTable_s {
    int32_t nextX, nextY;
    int32_t capacity;
    EngButton_s* buttons;
    int32_t count; // one past the highest slot in use
};
extern EngButtonTable_s gButtons;

// The fill colours a new text button takes (the shell may change them), and
// the least width of a text button.
extern uint32_t gEngButtonFills[6];
extern int gEngMinButtonWidth;

bool EngInitButtons(int capacity);
void EngShutdownButtons();
void EngInitButtonRecord(int id, int x, int y, int firstImageId, const char16_t* caption, EngButton_s* out);
int EngAddButton(const EngButton_s& templ, bool draw);
// The adders behind the formatted forms below (caption already formatted).
int EngAddButtonCore(int id, int x, int y, int hotKey, void (*callback)(int), bool swap, int hideKey,
                     int showKey, const char16_t* caption);
template <class... A>
int EngAddTextButton(int id, int hotKey, void (*callback)(int), const char16_t* format, const A&... args) {
    return EngAddButtonCore(id, -1, -1, hotKey, callback, false, 0, 0, EngFormat(format, args...).c_str());
}
template <class... A>
int EngAddTextButtonAt(int id, int x, int y, int hotKey, void (*callback)(int), const char16_t* format,
                       const A&... args) {
    return EngAddButtonCore(id, x, y, hotKey, callback, false, 0, 0, EngFormat(format, args...).c_str());
}
template <class... A>
int EngAddButtonAt(int id, int x, int y, int hotKey, const char16_t* format, const A&... args) {
    return EngAddButtonCore(id, x, y, hotKey, nullptr, false, 0, 0, EngFormat(format, args...).c_str());
}
template <class... A>
int EngAddSwapButton(int id, int hotKey, int hideKey, int showKey, const char16_t* format, const A&... args) {
    return EngAddButtonCore(id, -1, -1, hotKey, nullptr, true, hideKey, showKey,
                            EngFormat(format, args...).c_str());
}
int EngNextButtonId();
void EngRemoveButtons(int id, int window);
void EngSetButtonState(int id, int state, bool present);
// Slot of the button with that id owned by that window (0: of none), or -1.
int EngFindButton(int id, int window);
int EngFindHotKeyButton(int key, int window, int* slotOut);
void EngDrawButton(EngButton_s& button, bool present, const EngRect_s* clip);
void EngDrawWindowButtons(int index, bool present);
// True when the point lies in the button (and in its clip rectangle).
bool EngButtonContains(const EngButton_s& b, int x, int y);

// The rules the dispatchers run for one window.
// Hover: answers the hovered element's or button's id, or -1; *changed tells
// whether anything needs a redraw.
int EngHoverButtons(int index, int x, int y, bool* changed);
// Press: the element's result or the pressed button's answer; 0 for nothing.
int EngPressButtons(int index, int x, int y, bool* changed);
// Plays the press of a button (shown pressed for 83 ms) and acts on it:
// 100000001 after a swap or a callback, else the id.
int EngPlayButtonPress(int slot);
