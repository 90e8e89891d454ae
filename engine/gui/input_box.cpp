/*
 * Runs a modal one-line text prompt inside its own loop and hands the typed text back to the
 * caller. Edit fills the text, makes the box the active one and shows its window; the window
 * callbacks then find the box through gActive and pass showing, drawing, clicks and keys to it.
 * Keys and buttons change the text or hide the window, and the loop ends once the window is
 * hidden. Draw records where each character starts, and Click uses those positions to place the
 * caret. A window, a font and any pictures are to be set up before Edit, because Build refuses to
 * open a box without a font.
 */
#include "engine/gui/input_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/clipboard.h"
#include "engine/media/draw.h"
#include "engine/gui/element_list.h"
#include "engine/gui/event_wait.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/text/text_utils.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "platform/sys/password_hash.h"

EngInputBox_c gInputBox;

// One button list shared by every box: Build takes it over for its window, empties it and fills it
// again, so nothing set on it by hand outlives the next showing.
EngElementList_c gInputBoxList;

namespace {

// The box whose Edit loop is running, null between runs. Edit saves the previous value and puts it
// back, so a prompt opened from within another returns control to the outer one.
EngInputBox_c* gActive = nullptr;

// The two buttons' handlers (elements 0 and 1 of the box's list).
void CancelButton(int) {
    if (gActive != nullptr) gActive->Cancel();
}
void OkButton(int) {
    if (gActive != nullptr) gActive->Ok();
}

// The callbacks reach the running box; between runs the box of the window.
EngInputBox_c* BoxOf(int index) {
    // The running box is asked first, because it need not be gInputBox: any other instance is
    // reachable only through gActive while its loop runs.
    if (gActive != nullptr && gActive->windowIndex == index) return gActive;
    if (gInputBox.windowIndex == index) return &gInputBox;
    return nullptr;
}

void DrawCb(int index, int level) {
    // Drawn only while its loop runs.
    if (gActive != nullptr && gActive->windowIndex == index) gActive->Draw(index, level);
}
int MoveCb(int index, int x, int y, int) {
    EngInputBox_c* box = BoxOf(index);
    return box != nullptr ? box->PointerMove(x, y) : 1;
}
int ClickCb(int index, int x, int y, int) {
    EngInputBox_c* box = BoxOf(index);
    return box != nullptr ? box->Click(x, y) : 1;
}
int ShowCb(int index) {
    EngInputBox_c* box = BoxOf(index);
    if (box == nullptr) {
        // No box belongs to this window, so it is hidden again rather than left open with nobody
        // to answer its keys.
        EngShowWindowIndex(index, 0, false, false);
        return 0;
    }
    return box->Build(index);
}
void HideCb(int index) {
    if (EngInputBox_c* box = BoxOf(index)) box->Teardown(index);
}
int KeyCb(int index, int key) {
    EngInputBox_c* box = BoxOf(index);
    return box != nullptr ? box->Key(key) : 1;
}

// A hidden window keeps its slot but has priority 0, so hiding through EngShowWindowIndex with
// priority 0 is what ends the loop in Edit.
bool BoxShown(int index) {
    const EngWindow_s* w = EngWindowAtIndex(index);
    return w != nullptr && w->key != 0 && w->priority > 0;
}

// Tells a placed rectangle from the unset one, {0, 0, -1, 0}, whose right edge lies left of its
// left edge. A rectangle with equal edges counts as placed.
bool LaidOut(const EngRect_s& r) {
    return r.right >= r.left;
}

} // namespace

EngInputBox_c* EngActiveInputBox() {
    return gActive;
}

// Only resets fields: a window created earlier is neither hidden nor destroyed, merely forgotten.
// The font stays at -1 until SetFont, and both rectangles are left unset so that Build lays them
// out.
void EngInputBox_c::Construct() {
    cancelled = 0;
    background = 0;
    textColour = 0xFFFFFFFFu;
    caretColour = 0xFFFFFFFFu;
    cancelImage = okImage = 0;
    cancelX = cancelY = okX = okY = 0;
    windowKey = windowIndex = 0;
    font = -1;
    textRect = EngRect_s{0, 0, -1, 0};
    promptRect = EngRect_s{0, 0, -1, 0};
    std::memset(text, 0, sizeof text);
    std::memset(prompt, 0, sizeof prompt);
    length = 0;
    std::memset(charX, 0, sizeof charX);
    caret = 0;
    blink = 0;
    numericOnly = 0;
    masked = 0;
    resultBuffer = nullptr;
    resultSize = kChars;
    resultWindow = 0;
    accepted = 0;
    promptFill = textFill = 0xFF000000u;
}

// A key of 0 or less keeps the key already set. An existing window with that key is reused as it
// stands, without setting its callbacks or flags again; windowIndex becomes 0 when there is none
// and none could be created.
int EngInputBox_c::CreateWindow(int key) {
    if (key > 0) windowKey = key;
    int index = EngWindowIndex(windowKey);
    if (index <= 0 && windowKey > 0) {
        index = EngCreateWindow(windowKey, DrawCb, MoveCb, ClickCb, nullptr, kShowPriority);
        if (index > 0) {
            EngSetWindowCallbacks(windowKey, ShowCb, HideCb, nullptr, nullptr, KeyCb);
            EngSetWindowFlags(windowKey, kEngWinModal);
        }
    }
    windowIndex = index > 0 ? index : 0;
    gEngInputBoxDraw = DrawCb;
    return windowIndex;
}

void EngInputBox_c::SetButtons(int cancelImageId, int okImageId, int cancelButtonX, int cancelButtonY,
                               int okButtonX, int okButtonY) {
    cancelImage = cancelImageId;
    okImage = okImageId;
    cancelX = cancelButtonX;
    cancelY = cancelButtonY;
    okX = okButtonX;
    okY = okButtonY;
}

// The rectangles are stored even when nothing is applied. With apply set and a loaded picture, the
// window takes the picture's size at the centre of the screen, and the rectangles turn from
// picture into screen coordinates: a 400x200 picture on a 1024x768 screen sits at 312, 284, so a
// left edge of 20 becomes 332.
void EngInputBox_c::Place(int backgroundSlot, bool apply, const EngRect_s* editRect,
                          const EngRect_s* labelRect) {
    background = backgroundSlot;
    if (editRect != nullptr) textRect = *editRect;
    if (labelRect != nullptr) promptRect = *labelRect;
    const EngImage_s* image = backgroundSlot > 0 ? EngImageRecord(backgroundSlot) : nullptr;
    if (!apply || image == nullptr || windowKey <= 0) return;
    const EngWindow_s* w = EngWindowAtIndex(EngWindowIndex(windowKey));
    if (w == nullptr || image->texture == nullptr) return;
    const int pw = image->width, ph = image->height;
    const int x = (gScreenWidth - pw) / 2, y = (gScreenHeight - ph) / 2;
    EngSetWindowPos(windowKey, x, y);
    EngSetWindowSize(windowKey, pw, ph);
    auto shift = [&](EngRect_s& r) {
        r.left += x;
        r.right += x;
        r.top += y;
        r.bottom += y;
    };
    // Both stored rectangles move, including one kept from an earlier call because null was
    // passed. An unset one stays unset, since its left and right edges move by the same amount.
    shift(textRect);
    shift(promptRect);
}

void EngInputBox_c::DropArt() {
    background = 0;
    cancelImage = okImage = 0;
    // The rectangles were placed on the backdrop; Build lays plain ones out.
    textRect = EngRect_s{0, 0, -1, 0};
    promptRect = EngRect_s{0, 0, -1, 0};
    // The button elements were built from the pictures just dropped, so they go too; without new
    // calls to SetButtons the next Build adds no buttons.
    gInputBoxList.ClearFrom(0);
}

void EngInputBox_c::SetFont(int fontId) {
    const int index = EngSelectFont(fontId, false);
    font = index >= 0 ? index : 0;
}

// ---- running ----

int EngInputBox_c::Edit(char16_t* destination, const char16_t* promptText, const char16_t* initialText,
                        int size) {
    // The old text is cleared before initialText is read, so initialText must not point into this
    // box's own text. A null promptText, by contrast, keeps the prompt of the previous run.
    std::memset(text, 0, sizeof text);
    length = caret = 0;
    if (initialText != nullptr) length = caret = EngWcsCopyN(text, initialText, kChars, kMaxLength);
    if (promptText != nullptr) EngWcsCopyN(prompt, promptText, kChars, kMaxLength);
    cancelled = 0;
    accepted = 0;

    if (windowIndex <= 0 || EngWindowAtIndex(windowIndex) == nullptr) CreateWindow(windowKey);
    const EngWindow_s* w = EngWindowAtIndex(windowIndex);
    if (w == nullptr || w->key == 0) {
        // No window to run in: as if cancelled.
        cancelled = 1;
        text[0] = 0;
        length = caret = 0;
    } else {
        EngInputBox_c* outer = gActive;
        // Must come before the window is shown: Build hides the window again unless this box is
        // the active one.
        gActive = this;
        EngShowWindowIndex(windowIndex, kShowPriority, false, false);
        EngRedrawAll(0, true);
        blink = 0;
        int64_t nextBlink = SysNowMs() + kBlinkMs;
        try {
            // Each step below can run a key or click that closes the box, so the window is checked
            // after each one, and no further input is dispatched from here once it is closed.
            while (BoxShown(windowIndex)) {
                EngThrowIfClosing();
                EngDispatchInput(0, true);
                if (!BoxShown(windowIndex)) break;
                // The buttons are list elements: their clicks come here.
                EngWaitEvent(true, false, 0);
                if (!BoxShown(windowIndex)) break;
                EngDispatchKey();
                if (!BoxShown(windowIndex)) break;
                EngDispatchClick(0, true);
                if (!BoxShown(windowIndex)) break;
                // Flips blink between 0, caret drawn, and 1, caret left out. The next flip is
                // timed from now, so a slow pass delays the rhythm instead of causing a burst of
                // catch-up flips.
                if (SysNowMs() >= nextBlink) {
                    blink ^= 1;
                    nextBlink = SysNowMs() + kBlinkMs;
                    EngRedrawAll(0, true);
                }
                if (gEngRelayoutPending) {
                    EngFrameUpdate();
                    EngRefreshWindow(windowKey, true);
                }
                SysSleepMs(10);
            }
        } catch (...) {
            // Hidden while gActive still names this box, so that the hide callback reaches it;
            // only then does the outer box become active again and the exception go on to the
            // caller.
            if (BoxShown(windowIndex)) EngShowWindowIndex(windowIndex, 0, false, false);
            gActive = outer;
            throw;
        }
        gActive = outer;
        EngRedrawAll(0, true);
    }
    // One place is kept for the terminator. The return value is the length held in the box, not
    // the number copied, so it can exceed what a small destination received; after a cancel it is
    // 0.
    if (destination != nullptr && size > 0) EngWcsCopyN(destination, text, size, size - 1);
    return length;
}

// A cancelled or emptied box gives the parser an empty string, so a caller that must tell a cancel
// from a number checks cancelled afterwards. The longest default, -2147483648, takes 12 places
// with its terminator and fits the buffer.
int32_t EngInputBox_c::EditNumber(const char16_t* promptText, bool hasDefault, int32_t defaultValue) {
    char16_t initial[32];
    initial[0] = 0;
    if (hasDefault) EngSprintf(initial, u"%d", defaultValue);
    char16_t result[kChars];
    Edit(result, promptText, hasDefault ? initial : nullptr, kChars);
    return EngParseDecimal(result);
}

double EngInputBox_c::EditFloat(const char16_t* promptText) {
    char16_t result[kChars];
    Edit(result, promptText, nullptr, kChars);
    return EngParseReal(result);
}

// ---- window callbacks ----

int EngInputBox_c::Build(int index) {
    // Runs from the show callback. Returning 0 goes with hiding the window at once, when this box
    // is not the active one or has no font.
    EngWindow_s* w = EngWindowAtIndex(index);
    if (gActive != this || w == nullptr || font < 0) {
        if (w != nullptr) EngShowWindowIndex(index, 0, false, false);
        return 0;
    }
    // A window that was never given a size covers the whole screen; the record is fetched again
    // before the layout reads its new position and size.
    if (w->w <= 0 || w->h <= 0) {
        EngSetWindowPos(w->key, 0, 0);
        EngSetWindowSize(w->key, gScreenWidth, gScreenHeight);
        w = EngWindowAtIndex(index);
    }
    const int fh = EngTextHeight(nullptr, font);
    // Default field: a quarter of the window wide, starting an eighth in, centred vertically. For
    // an 800x600 window at 0, 0 and a font height of 16 it runs from 100 to 300 and from 291 to
    // 309, and the prompt sits above it from 274 to 290.
    if (!LaidOut(textRect)) {
        textRect.left = w->x + w->w / 8;
        textRect.right = textRect.left + w->w / 4;
        textRect.top = w->y + (w->h - fh - 2) / 2;
        textRect.bottom = textRect.top + fh + 2;
    }
    if (!LaidOut(promptRect)) {
        promptRect.left = textRect.left;
        promptRect.right = textRect.right;
        promptRect.bottom = textRect.top - 1;
        promptRect.top = promptRect.bottom - fh;
    }
    // The buttons: element lists with a picture per state (hover, the
    // pressed flash of a click).
    if (gInputBoxList.capacity == 0) gInputBoxList.ConstructFor(2, index);
    gInputBoxList.SetOwnerWindow(index);
    gInputBoxList.ClearFrom(0);
    gInputBoxList.SetArea(EngRect_s{w->x, w->y, w->x + w->w, w->y + w->h});
    // A button without a picture is left out. The element ids must not be 0, which the hit tests
    // use for "none", so element 1 gets the id 1.
    if (cancelImage > 0) {
        gInputBoxList.SetElementId(0, kEngExitId);
        gInputBoxList.AddImageStripTo(0, -cancelImage, 5, 0, 0);
        gInputBoxList.Place(0, cancelX, cancelY);
        gInputBoxList.SetElementCallback(0, CancelButton);
    }
    if (okImage > 0) {
        gInputBoxList.SetElementId(1, 1);
        gInputBoxList.AddImageStripTo(1, -okImage, 5, 0, 0);
        gInputBoxList.Place(1, okX, okY);
        gInputBoxList.SetElementCallback(1, OkButton);
    }
    return 1;
}

// Runs from the hide callback, whatever closed the box, and copies the text as it is at that
// moment. After Cancel that is the empty string.
void EngInputBox_c::Teardown(int) {
    if (resultBuffer != nullptr && resultSize > 0) {
        EngWcsCopyN(resultBuffer, text, resultSize, resultSize - 1);
        if (resultWindow > 0) EngRefreshWindow(resultWindow, true);
    }
}

namespace {

// Text is drawn in the viewport in force, and every fill leaves it on the
// filled rectangle: each text drawing sets the window's clip first.
void ClipTextTo(const EngRect_s& clip) {
    // Cut to the back buffer because Direct3D 9 rejects a viewport that reaches outside the render
    // target.
    const int left = std::max(clip.left, 0), top = std::max(clip.top, 0);
    const int right = std::min(clip.right, gEngDx9.backBufferWidth);
    const int bottom = std::min(clip.bottom, gEngDx9.backBufferHeight);
    if (right > left && bottom > top) EngSetViewport(left, top, right - left, bottom - top, 0.0f, 1.0f);
}

} // namespace

// Text starts at the field's left edge and grows to the right: the right
// edge is the one a long text crosses. The field's last column is its frame
// line (text starts one pixel in from the first), so the cut comes before it.
EngRect_s EngInputBox_c::FieldClip(const EngRect_s& clip) const {
    // Only the right edge is narrowed: with the field ending at 300 and a clip ending at 800,
    // drawing stops at 299.
    return EngRect_s{clip.left, clip.top, std::min(clip.right, textRect.right - 1), clip.bottom};
}

// Paints from back to front: backdrop or plain fills, prompt, text, caret, then the buttons.
// Besides painting, it refreshes charX, which the caret and Click depend on.
void EngInputBox_c::Draw(int index, int level) {
    const EngWindow_s* w = EngWindowAtIndex(index);
    if (w == nullptr) return;
    EngSetDrawTarget(index);
    const EngRect_s clip = gClipRect;
    if (background <= 0) {
        if (LaidOut(promptRect)) {
            EngRect_s r = promptRect;
            EngFillRect(&r, promptFill, &clip);
        }
        EngRect_s r = textRect;
        EngFillRect(&r, textFill, &clip);
    } else {
        EngDrawImageSlotF(background, w->x, w->y, &clip, 0.0f, kEngScaleOne);
    }
    if (font >= 0) {
        EngPushFont(font);
        const int fh = EngTextHeight(nullptr, -1);
        if (prompt[0] != 0) {
            int px, py;
            if (LaidOut(promptRect)) {
                px = promptRect.left;
                py = promptRect.top + (promptRect.Height() - fh) / 2;
            } else if (background > 0) {
                px = py = 0;
            } else {
                px = textRect.left;
                py = textRect.top;
            }
            ClipTextTo(clip);
            EngDrawTextFont(px, py, prompt, textColour);
        }
        int x = textRect.left + 1;
        const int y = textRect.top + (textRect.Height() - fh) / 2;
        char16_t one[2] = {0, 0};
        // A text wider than its field is cut at the field's edge.
        ClipTextTo(FieldClip(clip));
        for (int i = 0; i < length; ++i) {
            charX[i] = x;
            // The masked character is also the one measured, so charX matches the stars on screen
            // and clicks still land between them.
            one[0] = masked != 0 ? u'*' : text[i];
            EngDrawTextFont(x, y, one, textColour);
            x += EngTextWidth(one, -1);
        }
        // The entry after the last character is the caret's place at the end of the text, so charX
        // holds length + 1 valid positions.
        charX[length] = x;
        EngPopFont();
    }
    if (caretColour != 0 && blink == 0) {
        // The caret is clamped to 0..length because entries beyond length are left over from
        // longer texts.
        const int cx = charX[caret < 0 ? 0 : (caret > length ? length : caret)];
        EngRect_s r{cx, textRect.top + 1, cx + 3, textRect.bottom - 1};
        const EngRect_s field = FieldClip(clip);
        EngFillRect(&r, caretColour, &field);
    }
    gInputBoxList.Draw(false);
}

int EngInputBox_c::PointerMove(int, int) {
    return 0; // the buttons' hover is their list's
}

// Puts the caret at the character boundary nearest to the click. With boundaries at 11, 19 and 27,
// a click at 16 is 5, 3 and 11 away and gives caret 1; at 15 the first two tie and the left one
// wins.
int EngInputBox_c::Click(int x, int y) {
    if (EngPointInRect(x, y, textRect)) {
        int best = 0, bestDistance = INT32_MAX;
        for (int i = 0; i <= length; ++i) {
            const int d = charX[i] > x ? charX[i] - x : x - charX[i];
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        caret = best;
        EngRedrawAll(0, true);
    }
    return 0;
}

// The order of the tests matters. Special keys have codes above 255, so 0x2500 for Left is never
// taken for the character 37. While an arrow is held, its branch comes before the insert, so a
// letter arriving then moves the caret instead of being typed.
int EngInputBox_c::Key(int key) {
    const int held = gInput.keyDown;
    const int lengthBefore = length, caretBefore = caret;
    // Enter keeps the text and hides the window, which makes Edit return it.
    if (key == 13) {
        cancelled = 0;
        accepted = 1;
        EngShowWindowIndex(windowIndex, 0, false, false);
    } else if (key == 8) {
        Backspace();
    } else if (key == kEngKeyDelete) {
        DeleteAtCaret();
    } else if (key == kEngKeyPaste || (key == kEngKeyInsert && EngShiftDown())) {
        Paste();
    } else if (held == (kEngKeyLeft >> 8) || key == kEngKeyLeft) {
        // A quick tap may be released within the same pump: the key code
        // then stands for the held key.
        MoveCaret(-1);
    } else if (held == (kEngKeyRight >> 8) || key == kEngKeyRight) {
        MoveCaret(1);
    } else if (key >= 32 && key <= 255) {
        InsertChar(char16_t(key));
    }
    // Shown at once rather than at the next blink.
    if (BoxShown(windowIndex) && (length != lengthBefore || caret != caretBefore)) EngRedrawAll(0, true);
    // The letters typed behind this one come next, each in its turn; once
    // the box has closed, what was typed after its Enter goes nowhere.
    if (BoxShown(windowIndex))
        EngConsumeKey();
    else
        EngPumpMessages();
    return 0;
}

// ---- editing ----

bool EngInputBox_c::InsertChar(char16_t c) {
    if (length >= kMaxLength) return false;
    if (numericOnly && !(c == 32 || (c >= 48 && c <= 57) || (c >= 65 && c <= 122))) return false;
    if (caret < 0) caret = 0;
    if (caret > length) caret = length;
    // Opens a gap of one at the caret. The terminator is not moved along but written anew after
    // length has grown. In "abd" with caret 2, the d moves to index 3, c goes to index 2, and the
    // caret ends at 3.
    std::memmove(text + caret + 1, text + caret, size_t(length - caret) * sizeof(char16_t));
    text[caret++] = c;
    text[++length] = 0;
    return true;
}

void EngInputBox_c::Backspace() {
    if (caret <= 0 || caret > length) return;
    // The extra 1 in the count carries the terminator along, so the text stays closed without a
    // separate write.
    std::memmove(text + caret - 1, text + caret, size_t(length - caret + 1) * sizeof(char16_t));
    --caret;
    --length;
}

void EngInputBox_c::DeleteAtCaret() {
    if (caret < 0 || caret >= length) return;
    // Counted from the character after the caret, length - caret units include the terminator:
    // "abcd" with caret 1 moves three units, c, d and the terminator, and leaves "acd". The caret
    // stays put.
    std::memmove(text + caret, text + caret + 1, size_t(length - caret) * sizeof(char16_t));
    --length;
}

void EngInputBox_c::Paste() {
    std::u16string clip;
    // A clipboard text of kMaxLength characters or more is refused whole, whereas a shorter one
    // that does not fit beside the present text is cut to the room left.
    if (!EngGetClipboardText(clip) || clip.empty() || clip.size() >= size_t(kMaxLength)) return;
    std::u16string keep;
    // Reserving the full size first means push_back never has to reallocate, so keep uses one
    // buffer throughout.
    keep.reserve(clip.size());
    for (char16_t c : clip)
        if (c > 31) keep.push_back(c);
    const int room = kMaxLength - length;
    const int n = int(keep.size()) < room ? int(keep.size()) : room;
    if (n <= 0) return;
    if (caret < 0) caret = 0;
    if (caret > length) caret = length;
    std::memmove(text + caret + n, text + caret, size_t(length - caret) * sizeof(char16_t));
    std::memcpy(text + caret, keep.data(), size_t(n) * sizeof(char16_t));
    caret += n;
    length += n;
    text[length] = 0;
    // A pasted password leaves no copy behind.
    SysWipe(clip.data(), clip.size() * sizeof(char16_t));
    SysWipe(keep.data(), keep.size() * sizeof(char16_t));
}

void EngInputBox_c::MoveCaret(int by) {
    // A step beyond either end is ignored, not clamped, and then nothing is redrawn.
    const int to = caret + by;
    if (to < 0 || to > length) return;
    caret = to;
    EngRedrawAll(0, true);
}

void EngInputBox_c::Ok() {
    cancelled = 0;
    EngShowWindowIndex(windowIndex, 0, false, false);
}

// Edit leaves the typed text in the box after returning, so a caller that read a password uses
// this to clear it once done.
void EngInputBox_c::WipeText() {
    SysWipe(text, sizeof text);
    length = caret = 0;
}

// The text is emptied before the window is hidden, because Teardown copies it to the result buffer
// on hiding; in the other order the abandoned text would be delivered.
void EngInputBox_c::Cancel() {
    cancelled = 1;
    std::memset(text, 0, sizeof text);
    length = caret = 0;
    EngShowWindowIndex(windowIndex, 0, false, false);
}
