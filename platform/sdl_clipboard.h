#pragma once
// The desktop clipboard through SDL. Without SDL video (headless tools) or
// when SDL refuses, the engine's in-process clipboard stands in.
#include "engine/media/clipboard.h"

class SdlClipboard_c : public EngClipboard_c {
  public:
    bool GetText(std::u16string& out) override;
    bool SetText(std::u16string_view text) override;
};

// Installs the SDL clipboard as the engine's.
void SdlInstallClipboard();
