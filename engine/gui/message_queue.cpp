/*
 * Hands out input one message at a time, from the installed source if there is one and otherwise
 * from the device; the scripted source queues messages with due times for replay.
 */
#include "engine/gui/message_queue.h"

#include "platform/sys/clock.h"

namespace {
EngMessageSource_c* gSource = nullptr;
}

void EngSetMessageSource(EngMessageSource_c* source) {
    gSource = source;
}

EngMessageSource_c* EngGetMessageSource() {
    return gSource;
}

bool EngPollMessage(EngMessage_s& out) {
    if (gSource != nullptr) return gSource->Poll(out);
    EngDevice_c* device = EngGetDevice();
    return device != nullptr && device->PollMessage(out);
}

bool EngScriptedMessages_c::Poll(EngMessage_s& out) {
    // Only the front entry is tested, so a later entry waits behind it even if its own time has
    // come.
    if (queue_.empty() || queue_.front().due > SysNowMs()) return false;
    out = queue_.front().message;
    queue_.pop_front();
    return true;
}

EngScriptedMessages_c& EngScriptedMessages_c::Push(uint32_t message, uint64_t wParam, int64_t lParam) {
    Entry_s e;
    e.message.message = message;
    e.message.wParam = wParam;
    e.message.lParam = lParam;
    e.due = due_;
    queue_.push_back(e);
    return *this;
}

EngScriptedMessages_c& EngScriptedMessages_c::Wheel(int delta, int x, int y, int keys) {
    // Going through 16 bits keeps the sign bits of a negative delta out of the upper half: -120
    // becomes 0xFF88, giving 0xFF880000 with no keys.
    return Push(kEngMsgMouseWheel, (uint64_t(uint16_t(int16_t(delta))) << 16) | uint16_t(keys),
                EngPackXY(x, y));
}

EngScriptedMessages_c& EngScriptedMessages_c::Type(int vk, char16_t c) {
    KeyDown(vk);
    if (c != 0) Char(c);
    return KeyUp(vk);
}
