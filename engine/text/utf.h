#pragma once
#include <string>
#include <string_view>

// Wide text (UTF-16) to UTF-8 and back, for text that crosses to the
// operating system. A text that cannot be converted (an unpaired surrogate, or
// malformed UTF-8) answers an empty string and clears *ok.
std::string EngUtf16ToUtf8(std::u16string_view text, bool* ok = nullptr);
std::u16string EngUtf8ToUtf16(std::string_view text, bool* ok = nullptr);
// Text from the outside that is usually UTF-8 (file names, scanned sources):
// UTF-8 when it is valid, else each byte as the character of the same code.
std::u16string EngUtf8OrLatin1ToUtf16(std::string_view text);
