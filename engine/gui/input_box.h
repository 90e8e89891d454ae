#pragma once
// The modal one-line text input box behind every text and number prompt:
// one engine window with a prompt, an edit field and two image buttons,
// run in its own input loop until OK, Cancel or Enter closes it.
#include <cstdint>

#include "engine/media/device.h"
#include "engine/text/format.h"

class EngElementList_c;

// The box's own element list: its Cancel (element 0, id 100000000) and OK
// (element 1, id 1) buttons.
extern EngElementList_c gInputBoxList;

class EngInputBox_c {
  public:
    static constexpr int kChars = kEngTextLimit;  // text and prompt buffers
    static constexpr int kMaxLength = kChars - 1; // characters the text may hold
    static constexpr int kShowPriority = 100000;  // the box lies above everything
    static constexpr int kBlinkMs = 500;

    int32_t cancelled;
    int32_t background; // image slot of the backdrop; 0 plain fills
    uint32_t textColour;
    uint32_t caretColour;               // 0 no caret
    int32_t cancelImage, okImage;       // first of five pictures, one per state
    int32_t cancelX, cancelY, okX, okY; // relative to the window
    int32_t windowKey, windowIndex;
    int32_t font; // font index; -1 none chosen
    // Screen rectangles; right below left means "not laid out yet".
    EngRect_s textRect;
    EngRect_s promptRect;
    char16_t text[kChars];
    char16_t prompt[kChars];
    int32_t length;
    int32_t charX[kChars]; // left edge of each character as last drawn, [length] the end
    int32_t caret;
    int32_t blink;
    int32_t numericOnly;
    int32_t masked;         // drawn as one "*" per character; the text itself is never drawn
    char16_t* resultBuffer; // filled when the window is torn down (none registered here)
    int32_t resultSize;
    int32_t resultWindow;
    int32_t accepted; // Enter closed the box
    uint32_t promptFill, textFill;

    EngInputBox_c() { Construct(); }
    EngInputBox_c(const EngInputBox_c&) = delete;
    EngInputBox_c& operator=(const EngInputBox_c&) = delete;

    void Construct();
    // The box's engine window (created with the box's callbacks when the
    // key has none yet); answers its slot.
    int CreateWindow(int key);
    void SetButtons(int cancelImageId, int okImageId, int cancelButtonX, int cancelButtonY, int okButtonX,
                    int okButtonY);
    // With apply, a shown-size backdrop centres the window on the screen
    // and the rectangles (given relative to the picture) move with it.
    void Place(int backgroundSlot, bool apply, const EngRect_s* editRect, const EngRect_s* labelRect);
    void SetFont(int fontId);
    // Forgets the backdrop and the buttons' pictures, whose slots go with
    // the image table: the box draws plain fills until art is placed again.
    void DropArt();
    void SetNumericOnly(bool on) { numericOnly = on ? 1 : 0; }
    void SetMasked(bool on) { masked = on ? 1 : 0; }

    // Runs the box and copies its final text into destination (size
    // characters with the terminator, cut to fit); answers the box text's
    // length. Cancel leaves the text empty. Throws the exit exception when
    // the program closes meanwhile (the box is hidden first).
    int Edit(char16_t* destination, const char16_t* promptText, const char16_t* initialText, int size);
    // The decimal value of the result (saturated to 32 bits; 0 without one).
    int32_t EditNumber(const char16_t* promptText, bool hasDefault, int32_t defaultValue);
    double EditFloat(const char16_t* promptText);

    // What the window's callbacks do (public for the callbacks).
    int Build(int index);
    void Teardown(int index);
    void Draw(int index, int level);
    // The clip rectangle cut at the edit field's right edge.
    EngRect_s FieldClip(const EngRect_s& clip) const;
    int Key(int key);
    int Click(int x, int y);
    int PointerMove(int x, int y);

    // Editing steps, also used by the key handling.
    bool InsertChar(char16_t c);
    void Backspace();
    void DeleteAtCaret();
    void Paste();
    void MoveCaret(int by);
    void Ok();
    void Cancel();
    // Overwrites the text held after a run (a password, perhaps) so that
    // the box keeps no copy of it.
    void WipeText();

  private:
};

extern EngInputBox_c gInputBox;
// The box whose loop is running (null between runs).
EngInputBox_c* EngActiveInputBox();
