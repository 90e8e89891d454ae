#include "engine/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/text/translation.h"
#include "engine/text/wide_buffer.h"

namespace {

// The output being built and the piece being converted; they persist and
// only grow, so that formatting allocates nothing in the steady state. The
// output is built here, not in the caller's buffer, so that a caller may pass
// its own destination as an argument.
EngWideBuffer_s gFormatOut;
EngWideBuffer_s gFormatPiece;

// Widths and precisions beyond any limit read as this, so that long digit
// runs cannot overflow.
constexpr int kNumberCap = 1 << 24;

bool KindOf(char16_t c, EngSpecKind& kind) {
    switch (c) {
    case u'd':
    case u'i':
    case u'u':
        kind = EngSpecKind::Decimal;
        return true;
    case u's':
    case u'S':
        kind = EngSpecKind::String;
        return true;
    case u'c':
    case u'C':
        kind = EngSpecKind::Character;
        return true;
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
        kind = EngSpecKind::Real;
        return true;
    case u'x':
        kind = EngSpecKind::HexLower;
        return true;
    case u'X':
        kind = EngSpecKind::HexUpper;
        return true;
    case u'%':
        kind = EngSpecKind::Percent;
        return true;
    case u'@':
        kind = EngSpecKind::AtSign;
        return true;
    default:
        return false;
    }
}

int WideLength(const char16_t* text) {
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// The text in the player's language: the translation table while it is in
// force, else the numbered language texts. A translation whose specifiers do
// not agree with the English text is not used.
const char16_t* Localise(const char16_t* text) {
    if (IsTextStreamReady()) {
        const char16_t* translated = EngTranslateFormat(text);
        if (translated == nullptr) return text;
        if (translated != text && !EngFormatSpecsAgree(translated, text)) return text;
        return translated;
    }
    return gLanguageTexts.Resolve(text, true);
}

// Writes a 32-bit value in decimal; returns the length.
int WriteDecimal(int32_t value, bool plus, char16_t* piece) {
    char digits[16];
    int n = 0;
    int64_t v = value;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int len = 0;
    if (negative)
        piece[len++] = u'-';
    else if (plus)
        piece[len++] = u'+';
    while (n > 0)
        piece[len++] = static_cast<char16_t>(digits[--n]);
    return len;
}

int WriteHex(uint32_t value, bool upper, char16_t* piece) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = set[value & 15];
        value >>= 4;
    } while (value != 0);
    int len = 0;
    piece[len++] = u'0';
    piece[len++] = u'x';
    while (n > 0)
        piece[len++] = static_cast<char16_t>(digits[--n]);
    return len;
}

// The general form of a real with 10 significant digits, always written in
// full decimal notation ("2.5", "3", "0.05", "0.000015", "-2.5"); zero is
// "0.0". Returns the length, or -1 when it does not fit room characters.
int WriteReal(double value, char16_t* piece, int room) {
    char text[400];
    int len = 0;
    if (std::isnan(value)) {
        len = std::snprintf(text, sizeof text, "nan");
    } else if (std::isinf(value)) {
        len = std::snprintf(text, sizeof text, value < 0 ? "-inf" : "inf");
    } else if (value == 0.0) {
        len = std::snprintf(text, sizeof text, "0.0");
    } else {
        // d.ddddddddde[+-]x: ten significant digits and the exponent.
        char sci[40];
        std::snprintf(sci, sizeof sci, "%.9e", std::fabs(value));
        char mantissa[16];
        int digits = 0;
        const char* p = sci;
        for (; *p != 'e'; ++p)
            if (*p != '.') mantissa[digits++] = *p;
        const int exponent = std::atoi(p + 1);
        while (digits > 1 && mantissa[digits - 1] == '0')
            --digits;
        if (value < 0) text[len++] = '-';
        if (exponent < 0) {
            text[len++] = '0';
            text[len++] = '.';
            for (int z = 0; z < -exponent - 1; ++z)
                text[len++] = '0';
            for (int d = 0; d < digits; ++d)
                text[len++] = mantissa[d];
        } else {
            for (int d = 0; d <= exponent; ++d)
                text[len++] = d < digits ? mantissa[d] : '0';
            if (digits > exponent + 1) {
                text[len++] = '.';
                for (int d = exponent + 1; d < digits; ++d)
                    text[len++] = mantissa[d];
            }
        }
    }
    if (len > room) return -1;
    for (int k = 0; k < len; ++k)
        piece[k] = static_cast<char16_t>(text[k]);
    return len;
}

bool IsFinishedReal(const char16_t* piece, int len) {
    // "nan" and "inf" take no decimal places.
    return len > 0 && (piece[len - 1] == u'n' || piece[len - 1] == u'f');
}

// Cuts the fraction after precision digits without rounding, or fills it
// with '0' digits while the piece stays below the limit.
int ApplyRealPrecision(char16_t* piece, int len, int precision, int limit) {
    if (IsFinishedReal(piece, len)) return len;
    int point = -1;
    for (int k = 0; k < len; ++k)
        if (piece[k] == u'.') point = k;
    if (point < 0) {
        if (len + 1 >= limit) return len;
        point = len;
        piece[len++] = u'.';
    }
    const int fraction = len - point - 1;
    if (fraction > precision) return point + 1 + precision;
    while (len - point - 1 < precision && len + 1 < limit)
        piece[len++] = u'0';
    return len;
}

// Fills the piece to width: strings with blanks (on the right for '-'), the
// other kinds with '0' when a precision is given (after a sign) and blanks
// otherwise.
int ApplyWidth(const EngFormatSpec_s& fs, char16_t* piece, int len, int limit) {
    const int width = std::min(fs.width, limit);
    if (len >= width) return len;
    const int fill = width - len;
    if (fs.kind == EngSpecKind::String && fs.flag == u'-') {
        for (int k = 0; k < fill; ++k)
            piece[len + k] = u' ';
        return width;
    }
    const bool zeros = fs.kind != EngSpecKind::String && fs.precision > 0;
    // A zero fill goes after the sign: "-05", not "0-5".
    const int sign = (zeros && len > 0 && (piece[0] == u'-' || piece[0] == u'+')) ? 1 : 0;
    std::memmove(piece + sign + fill, piece + sign, static_cast<size_t>(len - sign) * sizeof(char16_t));
    for (int k = 0; k < fill; ++k)
        piece[sign + k] = zeros ? u'0' : u' ';
    return width;
}

// Converts one specifier into piece (room for limit + 1 characters). Returns
// the piece's length, or -1 when nothing is to be written at all (a missing
// argument or one of the wrong kind).
int ConvertPiece(const EngFormatSpec_s& fs, const EngFmtArg_s* arg, char16_t* piece, int limit) {
    int len = 0;
    switch (fs.kind) {
    case EngSpecKind::AtSign:
        return 0;
    case EngSpecKind::Percent:
        break;
    case EngSpecKind::Decimal:
        if (arg == nullptr || arg->kind != EngFmtArg_s::Int) return -1;
        // 32 bits as the conversion has always taken: %u of all bits set is -1.
        len = WriteDecimal(static_cast<int32_t>(static_cast<uint32_t>(arg->i)), fs.flag == u'+', piece);
        break;
    case EngSpecKind::HexLower:
    case EngSpecKind::HexUpper:
        if (arg == nullptr || arg->kind != EngFmtArg_s::Int) return -1;
        len = WriteHex(static_cast<uint32_t>(arg->i), fs.kind == EngSpecKind::HexUpper, piece);
        break;
    case EngSpecKind::Character:
        if (arg == nullptr || (arg->kind != EngFmtArg_s::Char && arg->kind != EngFmtArg_s::Int)) return -1;
        if (static_cast<char16_t>(arg->i) != 0) piece[len++] = static_cast<char16_t>(arg->i);
        break;
    case EngSpecKind::String: {
        if (arg == nullptr || arg->kind != EngFmtArg_s::Str) return -1;
        if (arg->s == nullptr) break;
        const char16_t* text = Localise(arg->s);
        const int cut = (fs.precision > 0 && fs.precision < limit) ? fs.precision : limit;
        while (len < cut && text[len] != 0) {
            piece[len] = text[len];
            ++len;
        }
        break;
    }
    case EngSpecKind::Real: {
        if (arg == nullptr || (arg->kind != EngFmtArg_s::Real && arg->kind != EngFmtArg_s::Int)) return -1;
        const double value = arg->kind == EngFmtArg_s::Real ? arg->d : static_cast<double>(arg->i);
        len = WriteReal(value, piece, limit);
        if (len < 0) return -1;
        // The width fills the number as written, then the decimal places are
        // cut or filled: %6.2f of 3 is "000003.00", %5.1f of 12.345 "12.3".
        len = ApplyWidth(fs, piece, len, limit);
        if (fs.precision > 0) len = ApplyRealPrecision(piece, len, fs.precision, limit);
        return len;
    }
    }
    len = ApplyWidth(fs, piece, len, limit);
    if (fs.precision > 0 && len > fs.precision) len = fs.precision;
    return len;
}

} // namespace

int EngParseFormatSpecs(const char16_t* format, EngFormatSpec_s* records) {
    if (format == nullptr) return 0;
    int length = 0;
    while (length < kEngTextLimit && format[length] != 0)
        ++length;
    if (length >= kEngTextLimit) return -1;

    int count = 0;
    int i = 0;
    while (i < length && count < kEngMaxFormatSpecs - 1) {
        if (format[i] != u'%') {
            ++i;
            continue;
        }
        EngFormatSpec_s fs;
        fs.start = i;
        bool afterPoint = false;
        bool complete = false;
        int j = i + 1;
        while (j < length) {
            const char16_t c = format[j];
            if (c == u'-' || c == u'+' || c == u'0' || c == u' ') {
                fs.flag = c;
                ++j;
            } else if (c == u'.') {
                afterPoint = true;
                ++j;
            } else if (c >= u'1' && c <= u'9') {
                int number = 0;
                while (j < length && format[j] >= u'0' && format[j] <= u'9') {
                    number = std::min(number * 10 + (format[j] - u'0'), kNumberCap);
                    ++j;
                }
                (afterPoint ? fs.precision : fs.width) = number;
            } else {
                if (!KindOf(c, fs.kind)) return 0;
                fs.conversion = c;
                complete = true;
                break;
            }
        }
        if (!complete) break; // a '%' left open at the end is plain text
        fs.ordinal = count;
        // "%%": the second '%' stays in the literal text that follows.
        fs.end = fs.kind == EngSpecKind::Percent ? i : j;
        if (records != nullptr) records[count] = fs;
        ++count;
        i = j + 1;
    }
    return count;
}

bool EngFormatSpecsAgree(const char16_t* a, const char16_t* b) {
    EngFormatSpec_s specsA[kEngMaxFormatSpecs];
    EngFormatSpec_s specsB[kEngMaxFormatSpecs];
    const int countA = EngParseFormatSpecs(a, specsA);
    const int countB = EngParseFormatSpecs(b, specsB);
    if (countA < 0 || countB < 0 || countA != countB) return false;
    for (int k = 0; k < countA; ++k)
        if (specsA[k].kind != specsB[k].kind) return false;
    return true;
}

void EngFormatV(int limit, char16_t* out, const char16_t* format, std::span<const EngFmtArg_s> args) {
    if (out == nullptr || limit < 1) return;
    if (format == nullptr) {
        out[0] = 0;
        return;
    }
    gLanguageTexts.ResetScratch();
    const char16_t* text = Localise(format);

    EngFormatSpec_s specs[kEngMaxFormatSpecs];
    const int count = EngParseFormatSpecs(text, specs);
    char16_t* built = gFormatOut.Get(limit + 1);
    char16_t* piece = gFormatPiece.Get(limit + 1);
    if (count < 0 || built == nullptr || piece == nullptr) {
        out[0] = 0;
        return;
    }

    int used = 0;
    // A run that would bring the output to limit characters is left out whole.
    auto append = [&](const char16_t* run, int n) {
        if (n <= 0 || used + n >= limit) return;
        std::memcpy(built + used, run, static_cast<size_t>(n) * sizeof(char16_t));
        used += n;
    };

    int literal = 0;
    size_t nextArg = 0;
    for (int k = 0; k < count; ++k) {
        const EngFormatSpec_s& fs = specs[k];
        append(text + literal, fs.start - literal);
        const EngFmtArg_s* arg = nullptr;
        if (fs.kind != EngSpecKind::Percent && fs.kind != EngSpecKind::AtSign) {
            if (nextArg < args.size()) arg = &args[nextArg];
            ++nextArg;
        }
        const int n = ConvertPiece(fs, arg, piece, limit);
        append(piece, n);
        literal = fs.end + 1;
    }
    append(text + literal, WideLength(text + literal));
    std::memcpy(out, built, static_cast<size_t>(used) * sizeof(char16_t));
    out[used] = 0;
}

void EngFormatVA(std::span<char16_t> out, const char16_t* format, std::span<const EngFmtArg_s> args) {
    if (out.empty()) return;
    EngFormatV(static_cast<int>(std::min<size_t>(out.size(), kEngTextLimit)), out.data(), format, args);
}

void EngOrdinalSuffix(int number, char* narrow, char16_t* wide) {
    const int64_t n = number < 0 ? -static_cast<int64_t>(number) : number;
    const char* suffix = "th";
    if ((n / 10) % 10 != 1) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    if (narrow != nullptr) std::strcat(narrow, suffix);
    if (wide != nullptr) {
        int end = WideLength(wide);
        wide[end] = static_cast<char16_t>(suffix[0]);
        wide[end + 1] = static_cast<char16_t>(suffix[1]);
        wide[end + 2] = 0;
    }
}
