#pragma once
// The clipboard as the engine sees it: the platform installs its own (the
// desktop's clipboard); without one, or when the platform has none to
// offer, an in-process clipboard keeps the text within the program.
#include <string>
#include <string_view>

class EngClipboard_c {
  public:
    virtual ~EngClipboard_c() = default;
    // The clipboard's text; false when it holds none.
    virtual bool GetText(std::u16string& out) = 0;
    virtual bool SetText(std::u16string_view text) = 0;
};

// Installs a clipboard (null: the in-process one).
void EngSetClipboard(EngClipboard_c* clipboard);
EngClipboard_c* EngGetClipboard();
// The in-process clipboard, for platforms that fall back to it.
EngClipboard_c* EngLocalClipboard();

bool EngGetClipboardText(std::u16string& out);
bool EngSetClipboardText(std::u16string_view text);
