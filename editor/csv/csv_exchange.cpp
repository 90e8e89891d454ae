/*
 * Turns tables of fixed-size records into CSV text and back, driven by the column descriptions in
 * gCsvFiles. Going out, BuildCsvText walks rows and columns into one string, which WriteCsvFile
 * hands over in a single call. Coming in, ReadCsvFile checks the size and loads the bytes, and
 * ParseCsvText checks them field by field while filling a staged copy of the table. ApplyCsvRows
 * then copies the staged records over the live table and refreshes what is derived from them, so
 * it must come after a parse that returned true. The multi-file and the single-file entry points
 * share these steps and differ in how they report failures.
 */
#include "editor/csv/csv_exchange.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>

#include "engine/files/data_path.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

char gCsvFileNames[kCsvFileCount][kCsvNameBytes] = {};
// Spelled out because zero initialisation would give kCsvFailed, which the screen shows as " -
// FAILED" before anything has run.
int32_t gCsvFileStatus[kCsvFileCount] = {kCsvNoStatus, kCsvNoStatus, kCsvNoStatus, kCsvNoStatus,
                                         kCsvNoStatus, kCsvNoStatus, kCsvNoStatus, kCsvNoStatus};

namespace {

// Places in gCsvFiles whose tables need extra work after an import. They must follow the order of
// that array.
constexpr int kUnitSlot = 0;
constexpr int kLocationSlot = 2;

// Works on single bytes. The unsigned copy matters where char is signed: a byte of 128 or more
// would turn negative there and fail the test against 32, so accented letters would be replaced.
bool IsSafeNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 32 && u != 127 && c != '/' && c != '\\' && c != ':' && c != '*' && c != '?' && c != '"' &&
           c != '<' && c != '>' && c != '|';
}

// Widens a numeric field to 64 bits by the sign of its kind: the byte 0xFF reads as -1 from Int8
// and as 255 from Uint8. The wider fields go through memcpy because a byte offset into a record
// promises no alignment. Id and Text give 0 and are handled by the callers before they get here.
int64_t ReadField(const uint8_t* record, const CsvColumn_s& c) {
    const uint8_t* p = record + c.offset;
    switch (c.kind) {
    case CsvKind_e::Int8:
        return int8_t(*p);
    case CsvKind_e::Uint8:
        return *p;
    case CsvKind_e::Int16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case CsvKind_e::Uint16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case CsvKind_e::Int32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case CsvKind_e::Id:
    case CsvKind_e::Text:
        break;
    }
    return 0;
}

// Writes the low bytes of value. Signed and unsigned kinds of one width share a case because the
// stored bits are the same: -1 goes into an Int16 as 0xFFFF and ReadField gives -1 back. Nothing
// is checked here, so the value must have passed CsvValueFitsKind first, or its upper bits are
// silently lost.
void StoreField(uint8_t* record, const CsvColumn_s& c, int64_t value) {
    uint8_t* p = record + c.offset;
    switch (c.kind) {
    case CsvKind_e::Int8:
    case CsvKind_e::Uint8:
        *p = uint8_t(value);
        break;
    case CsvKind_e::Int16:
    case CsvKind_e::Uint16: {
        const uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case CsvKind_e::Int32: {
        const int32_t v = int32_t(value);
        std::memcpy(p, &v, 4);
        break;
    }
    case CsvKind_e::Id:
    case CsvKind_e::Text:
        break;
    }
}

void AppendNumber(std::string& line, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the length taken from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // By pointer and length: the compiled library's append, not a copy by
    // iterators built in every unoptimised build.
    line.append(buf, size_t(r.ptr - buf));
}

// A text field as the row holds it: quoted (inner quotes doubled) only when
// it holds a comma or starts with a quote, so other files keep the plain form.
void AppendText(std::string& line, const uint8_t* field, size_t size) {
    // Bounded by the field size, so a text that fills its field without a terminating zero does
    // not run on into the next one.
    const size_t len = strnlen(reinterpret_cast<const char*>(field), size);
    const std::string_view text(reinterpret_cast<const char*>(field), len);
    // A quote further inside needs no quoting, since SplitRow gives quotes a meaning only at the
    // start of a field. So a"b is written as it is, a,b becomes "a,b", and a text of a quote
    // followed by a becomes """a".
    if (text.find(',') == std::string_view::npos && (text.empty() || text[0] != '"')) {
        line.append(text);
        return;
    }
    line += '"';
    for (char ch : text) {
        if (ch == '"') line += '"';
        line += ch;
    }
    line += '"';
}

// One line of a file being read: its text without the line end, and where
// the next one starts.
struct Line_s {
    std::string_view text;
    // Tells an empty line, which is present with no text, from the end of the file.
    bool present = false;
};

// Cuts at each LF and drops one CR before it, so files with either line end are read. The last
// line may lack its line end. Quotes are not looked at here, so a quoted field cannot reach over a
// line end. pos moves past the LF and stays put once the text is used up.
Line_s NextLine(std::string_view all, size_t& pos) {
    Line_s line;
    if (pos >= all.size()) return line;
    size_t end = all.find('\n', pos);
    const size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    std::string_view text = all.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line.text = text;
    line.present = true;
    pos = next;
    return line;
}

// Splits a row at its commas into at most `most` fields; whatever follows
// the last of them (a designer's notes column, say) is not looked at. A
// field that starts with a quote runs to the closing quote (a doubled quote
// inside stands for one; such a field's text is kept in owned). False with
// why when a quoted field is not closed or is followed by more than a comma.
bool SplitRow(std::string_view row, size_t most, std::vector<std::string_view>& fields,
              std::deque<std::string>& owned, size_t& badField, std::string& why) {
    // The views in fields point into row or into owned, so both must outlive their use, and each
    // call makes the views of the previous one invalid.
    fields.clear();
    owned.clear();
    size_t pos = 0;
    // Each pass takes one field and stops on the comma after it or at the end of the row. An empty
    // row gives one empty field, and "1," gives two, because after the comma pos equals the row's
    // size and the plain branch adds an empty view.
    while (fields.size() < most) {
        if (pos < row.size() && row[pos] == '"') {
            const size_t start = ++pos;
            bool closed = false, doubled = false;
            while (pos < row.size()) {
                if (row[pos] == '"') {
                    // Two quotes in a row belong to the text, so both are stepped over. A single
                    // one, also as the last character of the row, closes the field.
                    if (pos + 1 < row.size() && row[pos + 1] == '"') {
                        doubled = true;
                        pos += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++pos;
            }
            if (!closed) {
                badField = fields.size();
                why = "a quoted field without its closing quote";
                return false;
            }
            std::string_view text = row.substr(start, pos - start);
            ++pos; // the closing quote
            if (pos < row.size() && row[pos] != ',') {
                badField = fields.size();
                why = "a quoted field followed by more than a comma";
                return false;
            }
            if (doubled) {
                // owned is a deque because adding at its end leaves the earlier strings where they
                // are. In a vector, growth would move them, and views of short strings held inside
                // the string object would dangle.
                std::string& kept = owned.emplace_back();
                for (size_t i = 0; i < text.size(); ++i) {
                    kept += text[i];
                    // The scan above let quotes into text in pairs only, so skipping the next
                    // character always skips the second of a pair.
                    if (text[i] == '"') ++i; // the second of a doubled quote
                }
                text = kept;
            }
            fields.push_back(text);
        } else {
            const size_t end = std::min(row.find(',', pos), row.size());
            fields.push_back(row.substr(pos, end - pos));
            pos = end;
        }
        if (pos >= row.size()) return true;
        ++pos; // the comma
    }
    return true;
}

// A whole number: blanks around it, an optional sign, digits; empty reads 0.
// A spreadsheet may write a whole number with a fraction of zeros ("7.0"):
// that reads as the number; any other fraction is refused.
bool ParseNumber(std::string_view text, int64_t& value) {
    // Blanks go before the sign is looked at, so " -5 " reads as -5 while "- 5" is refused at the
    // blank left among the digits.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    value = 0;
    // A field of nothing but blanks counts as empty too and reads 0. A lone sign has text at this
    // point and is refused further down.
    if (text.empty()) return true;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (const size_t point = text.find('.'); point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        // "7." fails here for having no digit after the point, and "7.5" for a digit other than
        // zero. ".0" passes this test but leaves no digits before the point, which the next check
        // refuses.
        if (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos) return false;
        text = text.substr(0, point);
    }
    if (text.empty()) return false;
    int64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
        // Checked after every digit, so v is at most 2^40 before the next multiplication by 10 and
        // a long run of digits cannot overflow 64 bits.
        if (v > (int64_t(1) << 40)) return false; // far outside every column
    }
    value = negative ? -v : v;
    return true;
}

// Makes text from a file or a typed name fit for a message: at most 40 bytes, control characters
// shown as '?', and "..." when something was cut.
std::string Shown(std::string_view text) {
    constexpr size_t kMost = 40;
    std::string s(text.substr(0, kMost));
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 32) ch = '?';
    if (text.size() > kMost) s += "...";
    return s;
}

std::string Where(std::string_view fileName, size_t line, const CsvFile_s& file, size_t column) {
    std::string s(fileName);
    s += ": line " + std::to_string(line);
    if (column > 0) {
        s += ", column " + std::to_string(column);
        if (column <= file.columns.size()) s += " (\"" + CsvColumnKey(file.columns[column - 1]) + "\")";
    }
    return s;
}

bool SlotInRange(int slot) {
    return slot >= 0 && slot < kCsvFileCount;
}

// Shared by ReadCsvFile, which knows the size before loading, and ParseCsvText, which measures the
// bytes it is given.
std::string TooLargeError(const CsvFile_s& file, std::string_view fileName, int64_t size) {
    return std::string(fileName) + ": " + std::to_string(size) + " bytes is more than " +
           std::to_string(file.rows) + " rows of " + file.what + " and a header can be";
}

// The path of a name of the CSV folder; false with why when the name is
// refused or its path does not fit.
bool CsvPathOf(std::string_view name, std::string& path, std::string& error) {
    error = CsvFileNameProblem(name);
    if (!error.empty()) return false;
    path = CsvFilePath(name);
    if (!path.empty()) return true;
    error = "ERROR unable to open " + std::string(name) + ": its path in the CSV folder is too long";
    return false;
}

} // namespace

void BuildCsvFileNames() {
    std::string base(gGameState.scenarioName,
                     strnlen(gGameState.scenarioName, sizeof gGameState.scenarioName));
    for (char& c : base)
        if (!IsSafeNameChar(c)) c = '_';
    // Each find starts at the character just replaced, so longer runs are broken up too: "a...b"
    // becomes "a_..b" and then "a__.b".
    for (size_t at = base.find(".."); at != std::string::npos; at = base.find("..", at))
        base[at] = '_';
    // A single leading dot is not caught by the loop above, yet CsvFileNameProblem refuses it,
    // which would make the default names unusable.
    if (!base.empty() && base[0] == '.') base[0] = '_';
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        const std::string name = base + gCsvFiles[slot].suffix;
        // Clearing the whole entry first supplies the terminating zero, since at most
        // kCsvNameBytes - 1 bytes are copied, and removes what is left of a longer earlier name.
        std::memset(gCsvFileNames[slot], 0, kCsvNameBytes);
        std::memcpy(gCsvFileNames[slot], name.data(), std::min<size_t>(name.size(), kCsvNameBytes - 1));
        gCsvFileStatus[slot] = kCsvNoStatus;
    }
}

const char* CsvStatusText(int32_t status) {
    switch (status) {
    case kCsvFailed:
        return " - FAILED";
    case kCsvSucceeded:
        return " - SUCCESS";
    case kCsvSkipped:
        return " - SKIPPED";
    // kCsvNoStatus and values outside the enum both show nothing.
    default:
        return "";
    }
}

std::string CsvFileNameProblem(std::string_view name) {
    if (name.empty()) return "no file name";
    // The limit counts the terminating zero, so 254 bytes is the longest name accepted and fits an
    // entry of gCsvFileNames.
    if (name.size() >= size_t(kCsvNameBytes)) return "the file name is too long";
    if (!SysIsSafeFileName(std::string(name)))
        return "'" + Shown(name) +
               "' may not name a file: a name holds no '/', '\\', '..', leading '.' or "
               "control characters";
    return {};
}

// Checks the name again itself, so a caller that skipped CsvFileNameProblem still gets no path for
// a refused name.
std::string CsvFilePath(std::string_view name) {
    if (!CsvFileNameProblem(name).empty()) return {};
    bool ok = false;
    const std::u16string wide = EngUtf8ToUtf16(name, &ok);
    // A name that does not convert as UTF-8 goes through the Latin-1 fallback instead of being
    // refused.
    const std::u16string part = ok ? wide : EngUtf8OrLatin1ToUtf16(name);
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, 0, true, u"CSV/%s", part)) return {};
    return EngPathToUtf8(path);
}

void WriteFileText(std::string& file, const char* text) {
    file += text;
}

std::string BuildCsvText(int slot) {
    if (!SlotInRange(slot)) return {};
    return BuildCsvText(gCsvFiles[slot]);
}

std::string BuildCsvText(const CsvFile_s& file) {
    std::string out;
    // An estimate of three bytes a field that spares most regrowth. The string still grows when
    // the fields are longer.
    out.reserve(size_t(file.rows) * file.columns.size() * 3);
    WriteFileText(out, CsvHeaderLine(file).c_str());
    WriteFileText(out, "\r\n");
    const uint8_t* table = file.table();
    // Every slot gets a row, unused ones included, because an import places rows by their position
    // and a left-out row would shift all those after it.
    for (int r = 0; r < file.rows; ++r) {
        const uint8_t* record = table + size_t(r) * file.recordSize;
        for (const CsvColumn_s& c : file.columns) {
            // Compares addresses to find the first column, so no comma stands before it.
            if (&c != &file.columns.front()) out += ',';
            if (c.kind == CsvKind_e::Id)
                AppendNumber(out, r);
            else if (c.kind == CsvKind_e::Text)
                AppendText(out, record + c.offset, c.size);
            else
                AppendNumber(out, ReadField(record, c));
        }
        out += "\r\n";
    }
    return out;
}

int64_t CsvFileLimit(int slot) {
    if (!SlotInRange(slot)) return 0;
    return CsvFileLimit(gCsvFiles[slot]);
}

int64_t CsvFileLimit(const CsvFile_s& file) {
    // One line more than the rows, for the header: 100 rows allow 101 * 8192 = 827392 bytes.
    return (int64_t(file.rows) + 1) * kCsvLineBytes;
}

// The result is a copy with a smaller row count that still refers to the same columns and table.
// For a bad slot it has no rows and a null table, which ParseCsvText and CsvTableCopy test for. A
// count outside the slot's range is clamped, so 0 gives one row.
CsvFile_s CsvFilePart(int slot, int rows) {
    if (!SlotInRange(slot)) return {};
    CsvFile_s part = gCsvFiles[slot];
    part.rows = std::clamp(rows, 1, part.rows);
    return part;
}

std::vector<uint8_t> CsvTableCopy(int slot) {
    if (!SlotInRange(slot)) return {};
    return CsvTableCopy(gCsvFiles[slot]);
}

std::vector<uint8_t> CsvTableCopy(const CsvFile_s& file) {
    if (!file.table) return {};
    const uint8_t* table = file.table();
    // Takes whole records, including bytes no column describes. ApplyCsvRows writes the entire
    // block back, so those bytes have to be carried through here to survive an import.
    return std::vector<uint8_t>(table, table + size_t(file.rows) * file.recordSize);
}

bool ParseCsvText(int slot, std::string_view fileName, std::span<const uint8_t> bytes,
                  std::vector<uint8_t>& staged, std::string& error) {
    if (!SlotInRange(slot)) {
        error = "no such CSV file slot";
        return false;
    }
    return ParseCsvText(gCsvFiles[slot], fileName, bytes, staged, error);
}

bool ParseCsvText(const CsvFile_s& file, std::string_view fileName, std::span<const uint8_t> bytes,
                  std::vector<uint8_t>& staged, std::string& error) {
    if (!file.table || file.rows < 1) {
        error = "no such CSV file slot";
        return false;
    }
    // A buffer of the wrong size is replaced by a fresh copy of the table. One of the right size
    // is taken as it stands, so the caller must have filled it with the current records.
    if (staged.size() != size_t(file.rows) * file.recordSize) staged = CsvTableCopy(file);
    if (int64_t(bytes.size()) > CsvFileLimit(file)) {
        error = TooLargeError(file, fileName, int64_t(bytes.size()));
        return false;
    }
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t pos = 0;
    const size_t columns = file.columns.size();
    std::vector<std::string_view> fields;
    std::deque<std::string> owned;
    fields.reserve(columns + 4);
    for (int r = -1; r < file.rows; ++r) {
        const size_t lineNo = size_t(r + 2);
        const Line_s line = NextLine(all, pos);
        if (!line.present) {
            error = Where(fileName, lineNo, file, 0) + ": the file ends before " +
                    (r < 0 ? std::string("its header") : "the row of slot " + std::to_string(r)) + " (" +
                    std::to_string(file.rows) + " rows expected)";
            return false;
        }
        // The 2 stands for CR LF, so a line may hold 8190 bytes of text. It is added even when the
        // file ends its lines with LF alone.
        if (line.text.size() + 2 > size_t(kCsvLineBytes)) {
            error = Where(fileName, lineNo, file, 0) + ": a line of " + std::to_string(line.text.size()) +
                    " bytes is longer than " + std::to_string(kCsvLineBytes - 2);
            return false;
        }
        if (r < 0) continue; // the header's keys are not read
        size_t badField = 0;
        std::string why;
        if (!SplitRow(line.text, columns, fields, owned, badField, why)) {
            error = Where(fileName, lineNo, file, badField + 1) + ": " + why;
            return false;
        }
        // SplitRow stops at the number of columns, so a row can have too few fields but not too
        // many. The message names the first missing column: with 3 of 5 fields it is column 4.
        if (fields.size() < columns) {
            error = Where(fileName, lineNo, file, fields.size() + 1) + ": expected " +
                    std::to_string(columns) + " fields, found " + std::to_string(fields.size());
            return false;
        }
        // Fields go into staged as they are checked, so a refusal further down leaves earlier rows
        // already changed there. The live table is not touched.
        uint8_t* record = staged.data() + size_t(r) * file.recordSize;
        for (size_t f = 0; f < columns; ++f) {
            const CsvColumn_s& c = file.columns[f];
            const std::string_view text = fields[f];
            if (c.kind == CsvKind_e::Text) {
                // One byte is kept for the terminating zero: a field of 20 bytes takes at most 19.
                // An embedded zero is refused because the text would end early when read back.
                if (text.size() >= c.size || text.find('\0') != std::string_view::npos) {
                    error = Where(fileName, lineNo, file, f + 1) + ": expected " + CsvExpectedText(c) +
                            ", found " + std::to_string(text.size());
                    return false;
                }
                // The text and its terminating zero; bytes after it keep their values.
                std::memcpy(record + c.offset, text.data(), text.size());
                record[c.offset + text.size()] = 0;
                continue;
            }
            int64_t value = 0;
            const bool number = ParseNumber(text, value);
            if (c.kind == CsvKind_e::Id) {
                if (!number || value < 0 || value >= file.rows) {
                    error = Where(fileName, lineNo, file, f + 1) + ": expected a slot number from 0 to " +
                            std::to_string(file.rows - 1) + ", found \"" + Shown(text) + "\"";
                    return false;
                }
                continue; // rows fill slots by their place in the file
            }
            // Order matters: value means something only when the parse succeeded. StoreField
            // narrows without checking, so a value must pass all three tests before it gets there.
            if (!number || !CsvValueFitsKind(c.kind, value) || !CsvReferenceInRange(c.ref, value)) {
                error = Where(fileName, lineNo, file, f + 1) + ": expected " + CsvExpectedText(c) +
                        ", found \"" + Shown(text) + "\"";
                return false;
            }
            StoreField(record, c, value);
        }
    }
    return true; // lines after the last row are not read
}

void ApplyCsvRows(int slot, const std::vector<uint8_t>& staged) {
    if (!SlotInRange(slot)) return;
    ApplyCsvRows(slot, gCsvFiles[slot], staged);
}

void ApplyCsvRows(int slot, const CsvFile_s& file, const std::vector<uint8_t>& staged) {
    if (!SlotInRange(slot)) return;
    const CsvFile_s& whole = gCsvFiles[slot];
    // The copy below trusts these sizes. A descriptor for another table, with more rows than the
    // slot has, or with staged rows of a different length would overwrite the wrong memory, so
    // nothing is done then.
    if (file.table != whole.table || file.recordSize != whole.recordSize || file.rows < 1 ||
        file.rows > whole.rows || staged.size() != size_t(file.rows) * file.recordSize)
        return;
    std::memcpy(file.table(), staged.data(), staged.size());
    NoteUnitPositionChange();
    if (slot == kUnitSlot) {
        RebuildUnitHexIndex();
        // The count is one past the highest id in use, gaps included: if 57 is the last unit with
        // a type, it becomes 58. All of gUnits is scanned rather than the rows just copied, since
        // a part may cover only the first slots and units after it remain.
        int highest = 0;
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].type != 0) highest = id;
        gUnitCount = highest > 0 ? highest + 1 : 0; // slot 0 is never a unit: none left counts 0
    } else if (slot == kLocationSlot) {
        RelinkCityHexes();
    }
}

bool WriteCsvFile(int slot, const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no path";
        return false;
    }
    const std::string text = BuildCsvText(slot);
    if (!SysWriteFileAtomic(path, text.data(), text.size())) {
        // Any failed write gets this wording. Its opening words are what the callers match to
        // decide on the pause after the message.
        error = "ERROR unable to open " + path;
        return false;
    }
    return true;
}

bool ReadCsvFile(int slot, const std::string& path, std::string_view fileName, std::vector<uint8_t>& staged,
                 std::string& error) {
    const int64_t size = SysFileSize(path);
    // A negative size or a special file counts as not openable, and this is settled before any
    // read is tried.
    if (size < 0 || !SysSpecialFileKind(path).empty()) {
        error = "ERROR unable to open " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (size > CsvFileLimit(slot)) { // refused before reading
        error = TooLargeError(gCsvFiles[slot], fileName, size);
        return false;
    }
    if (size > 0 && !SysReadWholeFile(path, bytes, CsvFileLimit(slot))) {
        error = "ERROR unable to read from file " + path;
        return false;
    }
    return ParseCsvText(slot, fileName, bytes, staged, error);
}

bool ExportCsvFiles(const char (&names)[kCsvFileCount][kCsvNameBytes], int32_t (&status)[kCsvFileCount],
                    std::vector<std::string>& errors) {
    // A failed slot does not stop the ones after it, so files already written stay written even
    // when the result is false.
    bool all = true;
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        const std::string_view name(names[slot], strnlen(names[slot], kCsvNameBytes));
        if (name.empty()) {
            status[slot] = kCsvSkipped;
            continue;
        }
        std::string path, error;
        const bool ok = CsvPathOf(name, path, error) && WriteCsvFile(slot, path, error);
        status[slot] = ok ? kCsvSucceeded : kCsvFailed;
        if (!ok) {
            errors.push_back(error);
            all = false;
        }
    }
    return all;
}

bool ImportCsvFiles(const char (&names)[kCsvFileCount][kCsvNameBytes], int32_t (&status)[kCsvFileCount],
                    std::vector<std::string>& errors) {
    std::vector<uint8_t> staged[kCsvFileCount];
    bool read[kCsvFileCount] = {};
    bool all = true;
    // First pass: reads and checks without changing any table. It goes on after a failure so that
    // one run collects the errors of all the files.
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        const std::string_view name(names[slot], strnlen(names[slot], kCsvNameBytes));
        status[slot] = name.empty() ? kCsvSkipped : kCsvNoStatus;
        if (name.empty()) continue;
        std::string path, error;
        if (CsvPathOf(name, path, error)) {
            staged[slot] = CsvTableCopy(slot);
            read[slot] = ReadCsvFile(slot, path, name, staged[slot], error);
        }
        if (!read[slot]) {
            status[slot] = kCsvFailed;
            errors.push_back(error);
            all = false;
        }
    }
    // Past this point every named file has been accepted, so the second pass has nothing left to
    // refuse and the tables change together.
    if (!all) return false;
    for (int slot = 0; slot < kCsvFileCount; ++slot)
        if (read[slot]) {
            ApplyCsvRows(slot, staged[slot]);
            status[slot] = kCsvSucceeded;
        }
    return true;
}

namespace {

void ShowCsvError(const std::string& error) {
    const std::u16string text = EngUtf8OrLatin1ToUtf16(error);
    ShowTimedMessage(u"%s", text);
    // rfind with position 0 tests only the start of the text, so the words count as a prefix and
    // not somewhere inside a message.
    if (error.rfind("ERROR unable to open ", 0) == 0) SysSleepMs(kCsvOpenFailurePauseMs);
}

bool ExportOne(int slot, const char* name) {
    std::string path, error;
    // A null name becomes an empty one and fails with "no file name". An empty name is an error
    // here, whereas ExportCsvFiles skips it. gCsvFileStatus is not touched.
    const std::string_view n(name ? name : "");
    if (CsvPathOf(n, path, error) && WriteCsvFile(slot, path, error)) return true;
    ShowCsvError(error);
    return false;
}

bool ImportOne(int slot, const char* name) {
    std::string path, error;
    const std::string_view n(name ? name : "");
    std::vector<uint8_t> staged = CsvTableCopy(slot);
    if (CsvPathOf(n, path, error) && ReadCsvFile(slot, path, n, staged, error)) {
        // Reached only after the whole file has passed, so a refused file leaves the table as it
        // was.
        ApplyCsvRows(slot, staged);
        return true;
    }
    ShowCsvError(error);
    return false;
}

} // namespace

// The numbers in these functions and in the imports below are places in gCsvFiles. Changing the
// order of that array without changing them would send a table to the wrong file.
bool ExportUnitsCsv(const char* name) {
    return ExportOne(0, name);
}
bool ExportObTypesCsv(const char* name) {
    return ExportOne(1, name);
}
bool ExportLocationsCsv(const char* name) {
    return ExportOne(2, name);
}
bool ExportLeadersCsv(const char* name) {
    return ExportOne(3, name);
}
bool ExportAirGroupsCsv(const char* name) {
    return ExportOne(4, name);
}
bool ExportAircraftCsv(const char* name) {
    return ExportOne(5, name);
}
bool ExportGroundElementsCsv(const char* name) {
    return ExportOne(6, name);
}
bool ExportDevicesCsv(const char* name) {
    return ExportOne(7, name);
}
bool ImportUnitsCsv(const char* name) {
    return ImportOne(0, name);
}
bool ImportObTypesCsv(const char* name) {
    return ImportOne(1, name);
}
bool ImportLocationsCsv(const char* name) {
    return ImportOne(2, name);
}
bool ImportLeadersCsv(const char* name) {
    return ImportOne(3, name);
}
bool ImportAirGroupsCsv(const char* name) {
    return ImportOne(4, name);
}
bool ImportAircraftCsv(const char* name) {
    return ImportOne(5, name);
}
bool ImportGroundElementsCsv(const char* name) {
    return ImportOne(6, name);
}
bool ImportDevicesCsv(const char* name) {
    return ImportOne(7, name);
}
