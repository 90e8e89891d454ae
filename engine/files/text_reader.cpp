/*
 * Reads text made of commands such as Name(field, field). ReadFile or ReadBytes decodes the bytes,
 * and RunText walks the text: NextLine gathers one command, SplitFields cuts it into fields_, and
 * HandleCommand carries it out or passes it to the line callback, which fetches fields by number.
 * Include re-enters ReadFile, so nested files share command_, fields_ and lineNumber_, which must
 * be saved around it. Labels gathered on the way replace "$name" fields. The line readers at the
 * end stand apart and keep their place only in the caller's position.
 */
#include "engine/files/text_reader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/files/data_path.h"
#include "engine/files/engine_files.h"
#include "engine/text/format.h"
#include "engine/text/language_texts.h"

namespace {

// One report at a time across every reader: an error callback that reads
// fields (and so may report again) must not recurse.
bool gReportingError = false;

size_t ReaderWideLength(const char16_t* s) {
    return s ? std::char_traits<char16_t>::length(s) : 0;
}

// The range also takes in the six characters between 'Z' and 'a', so a command name may hold an
// underscore.
bool IsLetter(char16_t c) {
    return c >= u'A' && c <= u'z';
}
bool IsReaderDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsBlankOrControl(char16_t c) {
    return c <= 0x20 || c == 0x7F;
}
bool IsLineEnd(char16_t c) {
    return c == u'\r' || c == u'\n';
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Sums are kept in 64 bits and clamped here, so a number out of range becomes the nearest 32-bit
// limit instead of wrapping.
int32_t ReaderSaturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A decimal integer as the C library reads one: leading white space, an
// optional sign, digits; no digits give 0. Too large saturates.
int32_t ParseDecimal(const char16_t* s, size_t n, size_t* used = nullptr) {
    size_t i = 0;
    while (i < n && (s[i] == u' ' || (s[i] >= 9 && s[i] <= 13)))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int64_t v = 0;
    size_t digitsFrom = i;
    while (i < n && IsReaderDigit(s[i])) {
        // Once v reaches 2^40 further digits are passed over but not added. That keeps v far from
        // the 64-bit limit, yet large enough to saturate: 99999999999999 gives 2147483647.
        if (v < int64_t(1) << 40) v = v * 10 + (s[i] - u'0');
        ++i;
    }
    if (used) *used = (i == digitsFrom) ? 0 : i;
    return ReaderSaturate(negative ? -v : v);
}

int32_t ParseHexAfterX(const char16_t* s, size_t n) {
    // The last lower-case 'x' counts, and the digits after it run to the first character that is
    // not hexadecimal. Without an 'x' the answer is 0. Beyond eight digits only the low 32 bits
    // remain, and 0xFFFFFFFF comes out as -1.
    size_t x = n;
    for (size_t i = 0; i < n; ++i)
        if (s[i] == u'x') x = i;
    if (x == n) return 0;
    uint32_t v = 0;
    for (size_t i = x + 1; i < n; ++i) {
        int d = HexDigit(s[i]);
        if (d < 0) break;
        v = (v << 4) | uint32_t(d);
    }
    return static_cast<int32_t>(v);
}

// The value of a label's text: hexadecimal after "0x", else decimal, then
// every later "+n" or "-n" added or taken away.
int32_t LabelValueOf(const std::u16string& text) {
    const char16_t* s = text.c_str();
    const size_t n = text.size();
    // Both parsers stop at the first character they cannot use, so the loop below finds the later
    // terms itself. "0x10+2" gives 16 here and 18 at the end; "-5+3" gives -5, then -2.
    int64_t v = (n >= 3 && s[0] == u'0' && s[1] == u'x') ? ParseHexAfterX(s, n) : ParseDecimal(s, n);
    // A sign at the very start (after blanks) belongs to the first number.
    size_t start = 0;
    while (start < n && s[start] == u' ')
        ++start;
    if (start < n && (s[start] == u'+' || s[start] == u'-')) ++start;
    for (size_t i = start; i < n; ++i) {
        if (s[i] != u'+' && s[i] != u'-') continue;
        size_t j = i + 1;
        while (j < n && s[j] == u' ')
            ++j;
        int64_t term = 0;
        while (j < n && IsReaderDigit(s[j])) {
            if (term < int64_t(1) << 40) term = term * 10 + (s[j] - u'0');
            ++j;
        }
        v += s[i] == u'+' ? term : -term;
        // Clamping after each term keeps a long chain of terms from overflowing the 64-bit sum. It
        // also makes the order matter once a limit is reached.
        v = ReaderSaturate(v);
    }
    return ReaderSaturate(v);
}

// Matches two adjacent dots anywhere, so even a name such as "a..b" is refused as an include.
bool HasDotDot(const std::u16string& s) {
    return s.find(u"..") != std::u16string::npos;
}

bool IsAbsoluteName(const std::u16string& s) {
    if (s.empty()) return false;
    if (s[0] == u'/' || s[0] == u'\\') return true;
    return s.size() >= 2 && s[1] == u':'; // a drive letter
}

} // namespace

// ---- Decoding --------------------------------------------------------------

std::u16string EngDecodeTextFile(const uint8_t* bytes, size_t size) {
    std::u16string out;
    if (!bytes || size == 0) return out;
    // UTF-16 with its byte-order mark, either byte order. Characters beyond
    // 16 bits are dropped, as in UTF-8 below.
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        out.reserve(size / 2);
        // The loop needs two bytes for each character, so an odd byte at the end is ignored.
        for (size_t i = 2; i + 1 < size; i += 2) {
            char16_t c =
                little ? char16_t(bytes[i] | bytes[i + 1] << 8) : char16_t(bytes[i] << 8 | bytes[i + 1]);
            // Each half of a surrogate pair falls in this range, so the two units of a pair are
            // dropped one after the other.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            out.push_back(c);
        }
        return out;
    }
    size_t i = 0;
    bool utf8 = false;
    if (size >= 6) {
        if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            utf8 = true;
            i = 3;
        } else {
            // A file may also declare itself by starting with the letters "utf-8" in either case.
            // They are skipped like a byte-order mark and do not reach the text.
            static const char kMarker[] = "utf-8";
            utf8 = true;
            for (int k = 0; k < 5; ++k) {
                uint8_t b = bytes[k];
                if (b >= 'A' && b <= 'Z') b = uint8_t(b - 'A' + 'a');
                if (b != uint8_t(kMarker[k])) utf8 = false;
            }
            if (utf8) i = 5;
        }
    }
    out.reserve(size - i);
    if (!utf8) {
        // Without a mark each byte becomes the character of the same value, so this branch cannot
        // fail on any input.
        for (; i < size; ++i)
            out.push_back(char16_t(bytes[i]));
        return out;
    }
    // Tests the bound as well as the byte, so a sequence cut off by the end of the data falls
    // through to the stray-byte branch instead of reading past it.
    auto cont = [&](size_t k) { return k < size && (bytes[k] & 0xC0) == 0x80; };
    while (i < size) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
        } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
            // Five bits from the first byte and six from the second: C3 A9 gives 3 << 6 | 0x29,
            // which is 0xE9.
            out.push_back(char16_t((b & 0x1F) << 6 | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            char16_t c = char16_t((b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
            // A lone surrogate is no character.
            if (c < 0xD800 || c > 0xDFFF) out.push_back(c);
            i += 3;
        } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            i += 4; // beyond 16 bits: dropped
        } else {
            ++i; // a stray byte: skipped alone
        }
    }
    return out;
}

// ---- Reader ----------------------------------------------------------------

EngTextReader_c::EngTextReader_c() {
    Construct();
}
EngTextReader_c::~EngTextReader_c() {
    Destroy();
}

void EngTextReader_c::Construct() {
    // Clearing first lets Construct also bring a used reader back to its starting state.
    Destroy();
    quote_ = u'"';
    lineCallback_ = nullptr;
    errorCallback_ = nullptr;
    context_ = nullptr;
}

// Drops labels, fields and counters but leaves the callbacks, the context and the quote character,
// which Construct resets.
void EngTextReader_c::Destroy() {
    labels_.clear();
    labelIndex_.clear();
    fields_.clear();
    command_.clear();
    fileName_.clear();
    errorText_.clear();
    errorField_ = errorLine_ = lineNumber_ = depth_ = includes_ = 0;
    charsRead_ = commands_ = 0;
    stopped_ = false;
}

// Called only at depth 0, so an included file goes on spending what its parent left. Labels and
// the quote character are not touched and carry over from one file to the next.
void EngTextReader_c::StartReading() {
    includes_ = 0;
    charsRead_ = commands_ = 0;
    stopped_ = false;
}

// Counts work against the reading's budgets; past either one the reading
// stops with one message.
bool EngTextReader_c::Spend(int64_t chars, int64_t commands) {
    if (stopped_) return false;
    charsRead_ += chars;
    commands_ += commands;
    if (charsRead_ <= kMaxReadChars && commands_ <= kMaxCommands) return true;
    // Set before the report, so that RunText's loops at every depth end and later calls return at
    // the top without a second message.
    stopped_ = true;
    const std::u16string why =
        charsRead_ > kMaxReadChars
            ? EngFormat(u"Reading stopped: more than %d characters of text with its included files",
                        int(kMaxReadChars))
            : EngFormat(u"Reading stopped: more than %d commands with its included files", int(kMaxCommands));
    ReportError(0, why.c_str());
    return false;
}

// Answers the number of lines read, or 0 when the file could not be read or the outermost reading
// was stopped. With raw set the name is used as the path unchanged; otherwise it is resolved
// inside the "dat" folder, without the alternative base.
int EngTextReader_c::ReadFile(const char16_t* name, bool raw) {
    if (!name) return 0;
    if (depth_ == 0) StartReading();
    std::u16string saveName = fileName_;
    // Only this stored name is cut to fit; the path below is built from the full name.
    fileName_.assign(name, std::min<size_t>(ReaderWideLength(name), kTextChars - 1));
    char16_t path[kEngPathChars];
    path[0] = 0;
    bool havePath;
    if (raw) {
        havePath = ReaderWideLength(name) < size_t(kEngPathChars);
        if (havePath) std::char_traits<char16_t>::copy(path, name, ReaderWideLength(name) + 1);
    } else {
        havePath = EngDataPathFromPart(path, 0, true, name);
    }
    int lines = 0;
    if (havePath) {
        void* data = EngReadFile(path, nullptr, 0, true, 0);
        if (data) {
            // Taken straight after the read, because an Include inside RunText reads another file
            // and overwrites gLastReadSize.
            size_t size = size_t(gLastReadSize);
            std::u16string text = EngDecodeTextFile(static_cast<const uint8_t*>(data), size);
            // The reader was asked for process-heap memory, hence std::free. Freeing before
            // RunText means nested includes do not pile up raw file data.
            std::free(data);
            if (Spend(int64_t(text.size()), 0)) lines = RunText(text);
        }
    }
    // An included file hands the name back to its parent, so that later reports name the right
    // file. The outermost name stays after the reading.
    if (depth_ > 0) fileName_ = saveName;
    return depth_ == 0 && stopped_ ? 0 : lines;
}

// Runs text already in memory through the same steps as a file. The name is only recorded, and
// null counts as empty.
int EngTextReader_c::ReadBytes(const char16_t* name, const uint8_t* bytes, size_t size) {
    if (depth_ == 0) StartReading();
    fileName_.assign(name ? name : u"", std::min<size_t>(ReaderWideLength(name), kTextChars - 1));
    std::u16string text = EngDecodeTextFile(bytes, size);
    if (!Spend(int64_t(text.size()), 0)) return 0;
    const int lines = RunText(text);
    return depth_ == 0 && stopped_ ? 0 : lines;
}

int EngTextReader_c::RunText(const std::u16string& text) {
    size_t pos = 0;
    int lines = 0;
    while (pos < text.size() && !stopped_) {
        bool closed = NextLine(text, pos, lines);
        lineNumber_ = lines;
        if (!closed) continue;
        SplitFields();
        if (!fields_.empty() && Spend(0, 1)) HandleCommand();
    }
    return lines;
}

// Takes one line (and the lines a command runs on over) from pos. Answers
// whether it closed a command, which is then in command_.
bool EngTextReader_c::NextLine(const std::u16string& text, size_t& pos, int& lines) {
    // Every call with pos inside the text moves it forward by at least one character, which is
    // what makes RunText's loop end.
    const size_t n = text.size();
    int breaks = 0;
    bool closed = false;
    command_.clear();

    // Skips to the end of the current line and over its break.
    auto finishLine = [&]() {
        while (pos < n && !IsLineEnd(text[pos]))
            ++pos;
        if (pos < n) {
            // CR LF is one break; any other CR or LF is one of its own.
            if (text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n') ++pos;
            ++pos;
        }
    };

    // Before a command: blanks, comments and stray characters.
    while (pos < n && !IsLineEnd(text[pos])) {
        char16_t c = text[pos];
        if (IsLetter(c)) break;
        if (c == u'/') {
            size_t k = pos + 1;
            // Blanks between the two slashes are allowed, so "/ /" opens a note too. A single
            // slash is skipped as a stray character.
            while (k < n && !IsLineEnd(text[k]) && IsBlankOrControl(text[k]))
                ++k;
            if (k < n && text[k] == u'/') {
                pos = k;
                break; // the rest of the line is a note
            }
        }
        ++pos;
    }
    if (pos >= n || !IsLetter(text[pos])) {
        finishLine();
        lines += 1;
        return false;
    }

    // The name, directly followed by '('.
    size_t start = pos;
    while (pos < n && (IsLetter(text[pos]) || IsReaderDigit(text[pos])))
        ++pos;
    // A blank between name and '(' is not accepted: such a line is passed over whole, without a
    // report.
    if (pos >= n || text[pos] != u'(') {
        finishLine();
        lines += 1;
        return false;
    }
    ++pos;
    // The arguments, possibly over several lines.
    bool quoted = false;
    while (pos < n) {
        char16_t c = text[pos];
        if (IsLineEnd(c)) {
            if (c == u'\r' && pos + 1 < n && text[pos + 1] == u'\n') ++pos;
            ++pos;
            ++breaks;
            continue;
        }
        // Inside quotes a ')' is plain text. The quote state also lasts across line breaks, so an
        // unpaired quote can carry the command on to the end of the text.
        if (c == quote_) {
            quoted = !quoted;
        } else if (c == u')' && !quoted) {
            ++pos;
            closed = true;
            break;
        }
        ++pos;
    }
    if (closed) {
        // Line breaks and tabs are dropped here, so the parts of a command spread over lines join
        // with nothing between them.
        for (size_t k = start; k < pos; ++k)
            if (text[k] >= 0x20) command_.push_back(text[k]);
        // Whatever follows the ')' on its line is ignored, so a line can close only one command.
        finishLine();
    } else if (breaks > 0 && IsLineEnd(text[n - 1])) {
        // Never closed, and the text ends with a break: no line follows it.
        lines += breaks;
        return false;
    }
    // "Label(a" and "b)" on two lines have one break and count as 2. An unclosed "Label(a"
    // followed by a final break has also one break but counts as 1.
    lines += 1 + breaks;
    return closed;
}

void EngTextReader_c::SplitFields() {
    fields_.clear();
    size_t open = command_.find(u'(');
    if (open == std::u16string::npos || open == 0) return;
    fields_.push_back(command_.substr(0, open));
    std::u16string field;
    bool quoted = false;
    bool quotedSomething = false;
    auto endField = [&]() {
        // Empty fields are left out, quoted ones included, and later fields move up: A(1,,2) has
        // three fields with the name, and 2 is field 2.
        if (!field.empty()) fields_.push_back(field);
        field.clear();
        quotedSomething = false;
    };
    // The closing ')' is the command's last character; stop before it.
    const size_t end = command_.size() - 1;
    for (size_t i = open + 1; i < end; ++i) {
        char16_t c = command_[i];
        if (c == quote_) {
            // Quote characters are removed and switch commas and leading blanks to plain text.
            // Label( x, " a,b") gives the fields Label, x and " a,b" with its leading blank.
            quoted = !quoted;
            quotedSomething = true;
            continue;
        }
        if (!quoted && c == u',') {
            endField();
            continue;
        }
        // Only blanks before a field are skipped; those after it stay part of the text.
        if (!quoted && !quotedSomething && field.empty() && c == u' ') continue;
        field.push_back(c);
    }
    endField();
}

void EngTextReader_c::HandleCommand() {
    // This refers into fields_, which Include replaces, so it must not be used after that call.
    const std::u16string& name = fields_[0];
    const int count = FieldCount();
    // The field count is part of each match. A known name with another count goes to the line
    // callback, or is reported if there is none.
    if (name == u"LanguageText" && count == 3) {
        int32_t number = FieldInt(1);
        if (number > kMaxLanguageTextNumber) {
            ReportError(1, fields_[1].c_str());
            return;
        }
        std::u16string text = FieldText(2, false);
        gLanguageTexts.Set(text.c_str(), 0, number);
    } else if (name == u"Label" && count == 3) {
        std::u16string labelName = FieldText(1, false);
        std::u16string labelText = FieldText(2, false);
        AddLabel(labelName.c_str(), labelText.c_str());
    } else if (name == u"Include" && count == 2) {
        Include();
    } else if (name == u"StrCharacter" && count == 2) {
        // NextLine and SplitFields both read quote_, so the change counts from the next command
        // on. It also outlasts the included file that made it.
        if (!fields_[1].empty()) quote_ = fields_[1][0];
    } else if (lineCallback_) {
        lineCallback_(*this);
    } else {
        ReportError(0, name.c_str());
    }
}

void EngTextReader_c::Include() {
    std::u16string name = FieldText(1, false);
    if (name.empty()) return;
    // Included files stay inside the data folder, and a file that includes
    // itself (directly or not) stops at the depth limit.
    if (IsAbsoluteName(name) || HasDotDot(name) || depth_ >= kMaxIncludeDepth || includes_ >= kMaxIncludes) {
        ReportError(1, name.c_str());
        return;
    }
    // Depth bounds the nesting and this counter the total. With depth alone, a file that includes
    // itself twice would double the work at each level.
    ++includes_;
    // The nested RunText overwrites all three, and the line callback or a report in the parent
    // would otherwise see the included file's last command.
    const int saveLine = lineNumber_;
    const std::u16string saveCommand = command_;
    const std::vector<std::u16string> saveFields = fields_;
    // A depth above 0 tells ReadFile to keep the running budgets and to restore the file name.
    ++depth_;
    ReadFile(name.c_str(), false);
    --depth_;
    lineNumber_ = saveLine;
    command_ = saveCommand;
    fields_ = saveFields;
}

// Copies with a terminator and answers the length without it. Text that does not fit is reported;
// it is then either cut, to at most 7 characters for a capacity of 8, or refused with an empty
// buffer and 0.
int EngTextReader_c::CopyOut(const std::u16string& text, char16_t* buffer, int capacity, int field,
                             bool cutAndReport) {
    if (!buffer || capacity < 1) return 0;
    size_t n = text.size();
    if (n + 1 > size_t(capacity) || n >= size_t(kMaxFieldChars)) {
        if (!cutAndReport) {
            buffer[0] = 0;
            ReportError(field, u"");
            return 0;
        }
        n = std::min<size_t>(size_t(capacity) - 1, size_t(kMaxFieldChars) - 1);
        ReportError(field, u"");
    }
    std::char_traits<char16_t>::copy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int EngTextReader_c::FieldText(int n, char16_t* buffer, int capacity, bool raw) {
    // Emptied first, so an unknown field number still leaves a terminated text.
    if (buffer && capacity > 0) buffer[0] = 0;
    if (n < 0 || n >= FieldCount()) return 0;
    const std::u16string& field = fields_[size_t(n)];
    // A lone '$' is ordinary text. A label's text is copied as it stands, so a '$' inside it is
    // not looked up again.
    if (!raw && field.size() >= 2 && field[0] == u'$') {
        int index = FindLabel(field.c_str() + 1);
        if (index < 0 || labels_[size_t(index)].text.empty()) {
            ReportError(n, field.c_str());
            // The field's own text stays, '$' and all.
            if (buffer && capacity > 0) {
                size_t k = std::min<size_t>(field.size(), size_t(capacity) - 1);
                std::char_traits<char16_t>::copy(buffer, field.data(), k);
                buffer[k] = 0;
            }
            return 0;
        }
        // A label's text that is too long is cut, while a field's own text, below, is refused
        // whole.
        return CopyOut(labels_[size_t(index)].text, buffer, capacity, n, true);
    }
    return CopyOut(field, buffer, capacity, n, false);
}

std::u16string EngTextReader_c::FieldText(int n, bool raw) {
    std::vector<char16_t> buffer(kMaxFieldChars);
    // What the buffer holds, not the length: a missing label leaves the
    // field's own text there while answering 0.
    FieldText(n, buffer.data(), kMaxFieldChars, raw);
    return std::u16string(buffer.data());
}

// A number field is either a "$label" (the label's value) or digits that the
// given parser reads; an over-long field or an unknown label is reported and
// reads as 0.
template <class Parse>
static int32_t NumberField(EngTextReader_c& reader, const std::u16string& field, int n, Parse parse) {
    if (field.size() >= size_t(EngTextReader_c::kTextChars)) {
        reader.ReportFieldError(n, field.c_str());
        return 0;
    }
    if (field.size() >= 2 && field[0] == u'$') {
        int32_t value = 0;
        if (!reader.LabelValue(field.c_str() + 1, value)) {
            reader.ReportFieldError(n, field.c_str());
            return 0;
        }
        // The value was worked out when the label was added, so the parser plays no part and
        // FieldInt and FieldHex agree on a label.
        return value;
    }
    return parse(field.data(), field.size());
}

// Reads just the first number: "12+3" gives 12 here, while a label with that text has the value
// 15.
int32_t EngTextReader_c::FieldInt(int n) {
    if (n < 0 || n >= FieldCount()) return 0;
    return NumberField(*this, fields_[size_t(n)], n,
                       [](const char16_t* s, size_t len) { return ParseDecimal(s, len); });
}

// Needs the 'x': "0x20" gives 32, but a plain "20" gives 0.
int32_t EngTextReader_c::FieldHex(int n) {
    if (n < 0 || n >= FieldCount()) return 0;
    return NumberField(*this, fields_[size_t(n)], n, ParseHexAfterX);
}

void EngTextReader_c::ReportFieldError(int n, const char16_t* text) {
    ReportError(n, text);
}

// On false, value is left as it was.
bool EngTextReader_c::LabelValue(const char16_t* name, int32_t& value) {
    int index = FindLabel(name);
    if (index < 0) return false;
    value = labels_[size_t(index)].value;
    return true;
}

// Answers the new label's index, or -1 for an empty or null argument. Labels are only ever
// appended until Destroy, so an index stays good until then.
int EngTextReader_c::AddLabel(const char16_t* name, const char16_t* text) {
    if (!name || !text || !*name || !*text) return -1;
    int existing = FindLabel(name);
    // The first definition wins. The answer encodes where it is: a name already held at index 3
    // gives -103, which cannot be mistaken for -1.
    if (existing >= 0) return -100 - existing;
    if (labels_.size() >= size_t(INT_MAX / 2)) return -1;
    Label_s label{name, text, 0};
    label.value = LabelValueOf(label.text);
    int index = static_cast<int>(labels_.size());
    // The name is copied into the index before the label is moved from on the next line.
    labelIndex_.emplace(label.name, index);
    labels_.push_back(std::move(label));
    return index;
}

int EngTextReader_c::FindLabel(const char16_t* name) const {
    if (!name) return -1;
    auto it = labelIndex_.find(std::u16string(name));
    return it == labelIndex_.end() ? -1 : it->second;
}

// The buffer is both input and output: it brings the label's name and receives its text. An
// unknown name leaves it unchanged.
int EngTextReader_c::LabelText(char16_t* name, int capacity) {
    if (!name || capacity < 1) return 0;
    int index = FindLabel(name);
    if (index < 0) return 0;
    return CopyOut(labels_[size_t(index)].text, name, capacity, -1, true);
}

int32_t EngTextReader_c::LabelValue(int index) const {
    if (index < 0 || size_t(index) >= labels_.size()) return 0;
    return labels_[size_t(index)].value;
}

// Stores text, line and field in the reader before the callback runs, since the callback receives
// nothing but the reader. Field 0 is the command name and -1 means no field. Without a callback
// nothing is recorded.
void EngTextReader_c::ReportError(int field, const char16_t* text) {
    if (gReportingError || !errorCallback_) return;
    gReportingError = true;
    if (!text) text = u"";
    if (ReaderWideLength(text) < size_t(kTextChars))
        errorText_ = text;
    else
        errorText_ = EngFormat(u"String Too Long %32s", text);
    errorLine_ = lineNumber_;
    errorField_ = field;
    errorCallback_(*this);
    gReportingError = false;
}

int32_t EngParseHexAfterX(const char16_t* text) {
    return text ? ParseHexAfterX(text, ReaderWideLength(text)) : 0;
}

// ---- Line readers ----------------------------------------------------------

int EngReadLineBytes(char16_t* out, int capacity, const uint8_t* bytes, size_t length, size_t* position) {
    if (!position) return 0;
    size_t pos = *position;
    int count = 0;
    while (bytes && pos < length && bytes[pos] != '\r' && bytes[pos] != '\n') {
        uint8_t b = bytes[pos++];
        char16_t c;
        if (b == '\t')
            c = u' ';
        else if (b >= 0x20)
            c = char16_t(b);
        else
            continue;
        // Once the buffer is full the rest of the line is still consumed, so the next call starts
        // on a new line.
        if (out && count < capacity - 1) out[count++] = c;
    }
    // A whole run of breaks is swallowed, so blank lines after a line vanish. As 0 can also mean a
    // line without printable bytes, the end is known from the position, not from the count.
    while (bytes && pos < length && (bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    *position = pos;
    if (out && capacity > 0) out[count] = 0;
    return count;
}

bool EngReadLineUtf8(const uint8_t* bytes, size_t length, size_t* position, std::string* out,
                     bool acceptWithoutMark) {
    if (out) out->clear();
    // The mark test below reads three bytes, so shorter data is refused outright.
    if (!bytes || !position || length < 3) return false;
    size_t pos = *position;
    // The mark is looked for only at the very start. If it is required and missing, the position
    // stays 0.
    if (pos == 0) {
        if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            pos = 3;
        else if (!acceptWithoutMark)
            return false;
    }
    if (pos >= length) {
        *position = pos;
        return false;
    }
    // Only LF ends a line, and CR is dropped wherever it stands. Blank lines are kept, unlike in
    // EngReadLineBytes.
    while (pos < length) {
        uint8_t b = bytes[pos++];
        if (b == '\n') break;
        if (b == '\r') continue;
        if (out) out->push_back(char(b));
    }
    *position = pos;
    return true;
}

// Follows the same break rule, without a mark. "a", LF, LF, "b" gives "a", an empty line and "b";
// a final LF adds no further line.
bool EngReadLineWide(const char16_t* chars, size_t length, size_t* position, std::u16string* out) {
    if (out) out->clear();
    if (!chars || !position || *position >= length) return false;
    size_t pos = *position;
    while (pos < length) {
        char16_t c = chars[pos++];
        if (c == u'\n') break;
        if (c == u'\r') continue;
        if (out) out->push_back(c);
    }
    *position = pos;
    return true;
}
