#pragma once
// Where the engine takes its window messages from. The platform's device
// fills its queue from SDL events; tests install a scripted source instead,
// so that a sequence of keys, presses and moves plays back exactly.
#include <cstdint>
#include <deque>

#include "engine/media/device.h"

// Messages beyond the device's list that the input code handles.
enum : uint32_t {
    kEngMsgMove = 0x0003,       // the window was moved
    kEngMsgSysKeyDown = 0x0104, // a key with Alt held, Alt itself, or F10
    kEngMsgSysKeyUp = 0x0105,
};

// Virtual-key codes the engine tests by number.
enum : int {
    kEngVkShift = 0x10,
    kEngVkControl = 0x11,
    kEngVkAlt = 0x12,
    kEngVkEscape = 0x1B,
    kEngVkF10 = 0x79,
    kEngVkF12 = 0x7B,
};

class EngMessageSource_c {
  public:
    virtual ~EngMessageSource_c() = default;
    // The next message; false when none waits.
    virtual bool Poll(EngMessage_s& out) = 0;
};

// Installs a source (null: the device's own queue again).
void EngSetMessageSource(EngMessageSource_c* source);
EngMessageSource_c* EngGetMessageSource();
// One message from the installed source, else from the device.
bool EngPollMessage(EngMessage_s& out);

// A scripted source. Messages come out in the order pushed; a message pushed
// after At(ms) waits until the clock (SysNowMs) reaches that time, so that a
// script can hold input back while the engine waits or animates.
class EngScriptedMessages_c : public EngMessageSource_c {
  public:
    bool Poll(EngMessage_s& out) override;

    EngScriptedMessages_c& At(int64_t ms) {
        due_ = ms;
        return *this;
    }
    EngScriptedMessages_c& Push(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0);
    EngScriptedMessages_c& Activate() { return Push(kEngMsgActivateApp, 1); }
    EngScriptedMessages_c& Move(int x, int y) { return Push(kEngMsgMouseMove, 0, EngPackXY(x, y)); }
    EngScriptedMessages_c& LeftDown(int x, int y) { return Push(kEngMsgLButtonDown, 1, EngPackXY(x, y)); }
    EngScriptedMessages_c& LeftUp(int x, int y) { return Push(kEngMsgLButtonUp, 0, EngPackXY(x, y)); }
    EngScriptedMessages_c& LeftDouble(int x, int y) { return Push(kEngMsgLButtonDblClk, 1, EngPackXY(x, y)); }
    EngScriptedMessages_c& RightDown(int x, int y) { return Push(kEngMsgRButtonDown, 2, EngPackXY(x, y)); }
    EngScriptedMessages_c& RightUp(int x, int y) { return Push(kEngMsgRButtonUp, 0, EngPackXY(x, y)); }
    EngScriptedMessages_c& RightDouble(int x, int y) {
        return Push(kEngMsgRButtonDblClk, 2, EngPackXY(x, y));
    }
    // A move to the point, then a left press and release there.
    EngScriptedMessages_c& LeftClick(int x, int y) { return Move(x, y).LeftDown(x, y).LeftUp(x, y); }
    EngScriptedMessages_c& Wheel(int delta, int x, int y, int keys = 0);
    EngScriptedMessages_c& KeyDown(int vk) { return Push(kEngMsgKeyDown, uint64_t(vk)); }
    EngScriptedMessages_c& KeyUp(int vk) { return Push(kEngMsgKeyUp, uint64_t(vk)); }
    EngScriptedMessages_c& SysKeyDown(int vk) { return Push(kEngMsgSysKeyDown, uint64_t(vk)); }
    EngScriptedMessages_c& SysKeyUp(int vk) { return Push(kEngMsgSysKeyUp, uint64_t(vk)); }
    EngScriptedMessages_c& Char(char16_t c) { return Push(kEngMsgChar, uint64_t(c)); }
    // Key down, the character it types (when not 0), key up.
    EngScriptedMessages_c& Type(int vk, char16_t c);
    EngScriptedMessages_c& Quit() { return Push(kEngMsgQuit); }

    size_t Waiting() const { return queue_.size(); }
    void Clear() { queue_.clear(); }

  private:
    struct Entry_s {
        EngMessage_s message;
        int64_t due;
    };
    std::deque<Entry_s> queue_;
    int64_t due_ = 0;
};
