#pragma once
#include <memory>
#include <string>
#include <string_view>

// Conversions between 8-bit and wide text. The program keeps the C library's
// default locale, so character codes 0 to 255 map to the byte of the same
// value and back; a wide text with a character above 255 keeps only the
// characters before it. (Text for the operating system goes through
// engine/text/utf.h instead.)

// Scratch buffers on the caller's stack, reused while a conversion fits.
class EngConvBuf_c {
  public:
    // Texts of this many characters or more have no conversion.
    static constexpr int kMaxChars = 1024;

    EngConvBuf_c() = default;
    EngConvBuf_c(const EngConvBuf_c&) = delete;
    EngConvBuf_c& operator=(const EngConvBuf_c&) = delete;

    // The 8-bit copy of a wide text, valid until the next ToNarrow or the
    // object's end; nullptr for a null text or one of kMaxChars or more.
    const char* ToNarrow(const char16_t* wide);
    // The same the other way.
    const char16_t* ToWide(const char* narrow);

  private:
    std::unique_ptr<char[]> narrow_;
    int narrowCap_ = 0;
    std::unique_ptr<char16_t[]> wide_;
    int wideCap_ = 0;
};

// Converts at most n characters of src into dest and terminates it (dest needs
// n + 1 places). With dest null, a new array of n + 1 characters is made and
// answered; the caller releases it with delete[]. A null src leaves an empty
// text. Conversion stops at the end of src.
char16_t* EngWidenInto(const char* src, char16_t* dest, int n);
// The wide copy of an 8-bit text, every byte as the character of the same
// code. (A fixed-width record field is passed up to its NUL.)
std::u16string EngWiden(std::string_view text);
// The wide copy of a fixed-width record field of room bytes, up to its first
// NUL or its end.
std::u16string EngWidenField(const char* field, size_t room);
char* EngNarrowInto(const char16_t* src, char* dest, int n);
