#pragma once
#include <string>
#include <string_view>

// Wide text (UTF-16) to UTF-8 and back, for text that crosses to the
// operating system. A text that cannot be converted (an unpaired surrogate, or
// malformed UTF-8) answers an empty string and clears *ok.
std::string EngUtf16ToUtf8(std::u16string_view text, bool* ok = nullptr);
std::u16string EngUtf8ToUtf16(std::string_view text, bool* ok = nullptr);
