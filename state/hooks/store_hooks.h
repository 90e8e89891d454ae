#pragma once
// Calls of the file store into parts of the program that stand above it.
// Each hook is null until its owner installs it; tests install recorders.
//
// gShowMessageHook: the message pop-up with an already formatted text.
//   Without a hook the text goes to the timed pop-up (state/messages/popups.h).
using StoreMessageHook = void (*)(const char16_t* text);

extern StoreMessageHook gShowMessageHook;

// Shows a message through the hook (the text is shown as it stands).
void ShowStoreMessage(const char16_t* text);
