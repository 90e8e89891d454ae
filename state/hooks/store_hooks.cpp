/*
 * Sends non-null message text to an installed hook, otherwise to the timed pop-up as an argument.
 */
#include "state/hooks/store_hooks.h"

#include "state/messages/popups.h"

StoreMessageHook gShowMessageHook = nullptr;

void ShowStoreMessage(const char16_t* text) {
    if (!text) return;
    if (gShowMessageHook) {
        gShowMessageHook(text);
        return;
    }
    // Outside text is never a format.
    ShowTimedMessage(u"%s", text);
}
