/*
 * Carries text between the engine's UTF-16 and SDL's UTF-8 clipboard, checking on each call
 * whether SDL video is up.
 */
#include "platform/sdl_clipboard.h"

#include <SDL.h>

#include <string>

#include "engine/text/utf.h"

bool SdlClipboard_c::GetText(std::u16string& out) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return EngLocalClipboard()->GetText(out);
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return false;
    bool ok = true;
    out = EngUtf8ToUtf16(text, &ok);
    SDL_free(text);
    // On a failed conversion out has already been overwritten.
    return ok && !out.empty();
}

bool SdlClipboard_c::SetText(std::u16string_view text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return EngLocalClipboard()->SetText(text);
    bool ok = true;
    const std::string utf8 = EngUtf16ToUtf8(text, &ok);
    // A failed conversion leaves both clipboards untouched.
    if (!ok) return false;
    if (SDL_SetClipboardText(utf8.c_str()) == 0) return true;
    return EngLocalClipboard()->SetText(text);
}

void SdlInstallClipboard() {
    // Static, so the address handed over stays valid after this returns.
    static SdlClipboard_c clipboard;
    EngSetClipboard(&clipboard);
}
