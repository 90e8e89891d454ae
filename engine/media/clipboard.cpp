/*
 * Sends clipboard reads and writes to the installed clipboard, or to an in-process one holding a
 * single string while none is installed.
 */
#include "engine/media/clipboard.h"

namespace {

class LocalClipboard_c : public EngClipboard_c {
  public:
    bool GetText(std::u16string& out) override {
        // After an empty text was set this still returns true; false means that nothing was ever
        // set.
        if (!has_) return false;
        out = text_;
        return true;
    }
    bool SetText(std::u16string_view text) override {
        text_.assign(text);
        has_ = true;
        return true;
    }

  private:
    std::u16string text_;
    bool has_ = false;
};

LocalClipboard_c gLocal;
EngClipboard_c* gClipboard = nullptr;

} // namespace

void EngSetClipboard(EngClipboard_c* clipboard) {
    // Only the pointer is kept, so the object must outlive its installation.
    gClipboard = clipboard;
}

EngClipboard_c* EngGetClipboard() {
    return gClipboard != nullptr ? gClipboard : &gLocal;
}

EngClipboard_c* EngLocalClipboard() {
    return &gLocal;
}

bool EngGetClipboardText(std::u16string& out) {
    out.clear();
    return EngGetClipboard()->GetText(out);
}

bool EngSetClipboardText(std::u16string_view text) {
    return EngGetClipboard()->SetText(text);
}
