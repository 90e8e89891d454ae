#pragma once
// The shared input state that the window messages write and the dispatchers
// read: pointer moves go to the engine windows from the top down, presses to
// buttons, elements and click callbacks, keys to hot keys and key callbacks.
// Fatal errors end the program from here.
#include <csignal>
#include <cstdint>
#include <string>

#include "engine/media/device.h"
#include "engine/text/format.h"

// Event results shared by the event wait, buttons and element lists.
enum : int32_t {
    kEngNoEvent = -1,
    kEngExitId = 100000000,  // a screen's exit; Esc triggers it
    kEngHandled = 100000001, // a button's callback ran, or a swap button swapped
    kEngVScroll = 100000003, // element list scroll bars and tree expander
    kEngHScroll = 100000004,
    kEngTreeExpand = 100000005,
    kEngMaxButtonId = 99999999,
    kEngPopupRegionBase = 1000000, // pop-up groups' click regions: group + this
};

// Key codes in gLastKey for special keys: the virtual-key code shifted by 8.
enum : int32_t {
    kEngKeyPageUp = 0x2100,
    kEngKeyPageDown = 0x2200,
    kEngKeyEnd = 0x2300,
    kEngKeyHome = 0x2400,
    kEngKeyLeft = 0x2500,
    kEngKeyUp = 0x2600,
    kEngKeyRight = 0x2700,
    kEngKeyDown = 0x2800,
    kEngKeyInsert = 0x2D00,
    kEngKeyDelete = 0x2E00,
    kEngKeyF1 = 0x7000,
    kEngKeyF10 = 0x7900,
    kEngKeyF12 = 0x7B00,
    kEngKeyEsc = 27,
    kEngKeyPaste = 22, // Ctrl+V
};

// The element a hover or a click found (filled by the element lists).
struct EngElementHit_s {
    int32_t window = 0;
    int32_t element = -1;
    int32_t id = 0;
};

struct EngLastClick_s {
    int32_t x = -1, y = -1;
    int32_t result = 0;
    int32_t window = 0, key = 0;
    int64_t time = 0;
    uint8_t left = 0, right = 0;
};

struct EngInput_s {
    int32_t pointerX = -1, pointerY = -1;
    int32_t rawX = 0, rawY = 0;
    int32_t clickX = -1, clickY = -1;
    int32_t buttonTestX = -1, buttonTestY = -1;
    uint8_t leftPressed = 0, rightPressed = 0;
    uint8_t leftDown = 0, leftHeld = 0, rightHeld = 0;
    // Set by a right press, cleared by the right release (the pump leaves
    // it): a right-button window drag goes on while it is set.
    uint8_t rightButtonHeld = 0;
    uint8_t leftDouble = 0, rightDouble = 0;
    int64_t leftDownTime = 0, rightDownTime = 0;
    int32_t keyDown = 0;
    uint8_t shiftHeld = 0, ctrlHeld = 0, altHeld = 0;
    int32_t wheelKeys = 0, wheelDelta = 0, wheelX = 0, wheelY = 0;
    int32_t hoveredButton = -1;
    int32_t pendingButton = -1;
    EngElementHit_s lastHover;
    EngLastClick_s lastClick;
    // False while another application's window is in front.
    uint8_t inFront = 1;
};
extern EngInput_s gInput;
// The key to act on. Keys that arrive before it was offered to the windows
// (by EngDispatchKey) or used up wait in order and follow one at a time.
extern int32_t gLastKey;

// What the element lists of the screens do at each step of the dispatch.
// Each may be null (then no element is ever hit). "index" is a window slot.
struct EngElementHooks_s {
    void (*hover)(int index, int x, int y) = nullptr; // hover update of the window's lists
    void (*dragFollow)(int index, int x, int y, bool leftHeld) = nullptr; // a dragged element follows
    int (*hitTest)(int index, int x, int y) = nullptr;                    // element id at the point, 0 none
    int (*hitTestAny)(int x, int y, int* index) = nullptr;                // the same over every list
    int (*hoverTest)(int x, int y) = nullptr;                             // the event wait's hover test
    int (*hoverElement)(int index, int x, int y) = nullptr; // a newly hovered element's id, 0 none
    int (*click)(int index, int x, int y) = nullptr;        // runs the element's click: its result
    void (*startDrag)(int index, int id, int x, int y) = nullptr;
    int (*keyElement)(int index, int key) = nullptr;  // id of the element bound to the key, 0 none
    int (*clickElement)(int index, int id) = nullptr; // clicks it: the result
    void (*clickBegin)() = nullptr;                   // arm the lists' open pop-ups
    void (*clickEnd)() = nullptr;                     // close the armed ones
    void (*clearMarks)() = nullptr;                   // forget the change marks
};
extern EngElementHooks_s gEngElementHooks;

// Set by the program's signal handler (SIGTERM, SIGINT): the next handling
// of the messages takes it as the quit message, so the program ends as it
// does on that message, whatever loop it is in.
extern volatile std::sig_atomic_t gEngStopSignal;

// Media that a key or a click may skip: when media play and the shell allows
// that kind of skip, the hook stops them all and answers true.
extern bool (*gEngMediaSkipHook)(bool byKey);

// The message handler for every message of the main window.
int64_t EngWindowProc(void* window, uint32_t message, uint64_t wParam, int64_t lParam);
// Handles every queued message (through the device's message handling).
void EngHandleMessages();
// Handles every queued message, then discards the pending input: presses,
// the key and the keys typed behind it.
void EngPumpMessages();
// The key in gLastKey is used up (and the held key forgotten); the keys
// typed behind it stay queued, each to come in its turn.
void EngConsumeKey();
int EngDispatchInput(int arg, bool checkButtons);
int EngDispatchClick(int arg, bool checkButtons);
int EngDispatchKey();
// Shift and Ctrl: while a key is acted on, as they were held when that key
// arrived (a chord pressed and let go within one pass keeps its Shift);
// otherwise as they are held now.
bool EngShiftDown();
bool EngCtrlDown();
enum : uint8_t { kEngModShift = 1, kEngModCtrl = 2 };
// The modifiers that came with the key in gLastKey.
uint8_t EngLastKeyModifiers();
// While it lives, the key being acted on is one that came with these
// modifiers; scopes nest (a prompt opened by a key acts on keys of its own).
class EngKeyActionScope_c {
  public:
    explicit EngKeyActionScope_c(uint8_t modifiers);
    ~EngKeyActionScope_c();
    EngKeyActionScope_c(const EngKeyActionScope_c&) = delete;
    EngKeyActionScope_c& operator=(const EngKeyActionScope_c&) = delete;

  private:
    int saved_;
};
void EngSetClickHook(void (*fn)());
void EngRunClickHook();
// Back to the state of a fresh start (tests and a restart of the engine).
void EngResetInput();

// Fatal errors: minimise, clean up, shut the engine down, show the text
// captioned "ERROR" (stderr always; a box only on a real display), release
// the heap and end the process with exit code 1.
[[noreturn]] void EngFatalError(const char16_t* text, void (*cleanup)());
template <class... A>
[[noreturn]] void EngFatalErrorF(void (*cleanup)(), const char16_t* format, const A&... args) {
    char16_t text[kEngTextLimit];
    text[0] = 0;
    EngFormatN(kEngTextLimit, text, format, args...);
    EngFatalError(text, cleanup);
}
void EngShutdown();
