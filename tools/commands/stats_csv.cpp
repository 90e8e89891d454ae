/*
 * Turns a table of campaign figures into CSV text and back. Writing builds the whole text in
 * memory and hands it to one atomic file write; reading checks the kind and size of the file,
 * loads its bytes and passes them to the text parser, which goes line by line and stops at the
 * first fault. The header decides how many fields the later rows must have. The parser fills a
 * table of its own and moves it to the caller's only after the last line has passed. The limits
 * are checked on reading alone.
 */
#include "tools/commands/stats_csv.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "platform/sys/files.h"

namespace {

constexpr int kMaxTurn = 9999;
// Figure column i sits in field kFixedColumns + i, so a header that names one figure has four
// fields.
constexpr int kFixedColumns = 3; // turn, side, date

// Cuts at each comma and keeps empty fields: "3,,5" gives three fields and an empty line gives one
// empty field, so the result always has an element 0. There is no quoting. The views point into
// the line and are valid only as long as the text behind it.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

// The accepted characters include no comma, quote or blank, so a name can be written back without
// any escaping.
bool IsColumnName(std::string_view name) {
    if (name.empty() || name.size() > kStatsCsvMaxColumnName) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A whole decimal number, optionally signed, that fits the type.
template <typename T> bool ParseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over first; a "+" with
    // nothing after it is refused by the next test.
    if (*first == '+') ++first;
    if (first == last) return false;
    const auto [end, ec] = std::from_chars(first, last, out);
    // Both tests are needed: ec reports text that starts with no number and a value too large for
    // T, while the end test refuses leftovers such as the "x" of "12x" or the ".5" of "3.5".
    return ec == std::errc() && end == last;
}

bool ParseDate(std::string_view s, int& year, int& month, int& day) {
    // The fixed length keeps the indexing and the substr calls below in range; "1941-7-6" fails
    // here for want of the leading zeros. A refused date may leave some of the three outputs
    // already set, which does no harm as the parser then drops the row.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    if (!ParseWhole(s.substr(0, 4), year) || !ParseWhole(s.substr(5, 2), month) ||
        !ParseWhole(s.substr(8, 2), day))
        return false;
    return year >= 1900 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Printable text of a field for a message: at most 20 characters, and
// nothing that could break the message's one line.
std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 20))
        out += (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) ? '?' : c;
    if (s.size() > 20) out += "...";
    return out;
}

} // namespace

// Each row must carry as many values as the table has columns: the count is not compared here, and
// ParseStatsCsv refuses a row whose field count differs from the header's.
std::string FormatStatsCsv(const StatsTable_s& table) {
    std::string out = "turn,side,date";
    for (const std::string& c : table.columns)
        out += "," + c;
    out += "\n";
    // Holds only the turn, side and date, as in "3,2,1941-07-06" with its 14 characters. The
    // figures are appended as strings, so their number and length do not depend on this size.
    char buf[32];
    for (const CampaignStatsRow_s& r : table.rows) {
        std::snprintf(buf, sizeof buf, "%d,%d,%04d-%02d-%02d", r.turn, r.side, r.year, r.month, r.day);
        out += buf;
        for (int64_t v : r.values)
            out += "," + std::to_string(v);
        out += "\n";
    }
    return out;
}

bool WriteStatsCsv(const std::string& path, const StatsTable_s& table, std::string& error) {
    const std::string text = FormatStatsCsv(table);
    if (!SysWriteFileAtomic(path, text.data(), text.size())) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

bool ParseStatsCsv(std::string_view text, StatsTable_s& out, std::string& error) {
    // Tested here as well as in ReadStatsCsv, because text can be handed over without coming from
    // a file.
    if (text.size() > size_t(kStatsCsvMaxBytes)) {
        error = "the file is larger than " + std::to_string(kStatsCsvMaxBytes) + " bytes";
        return false;
    }
    StatsTable_s table;
    std::map<int, int> lastTurn; // by side: the turn of its last row
    size_t pos = 0;
    int lineNo = 0;
    // Returns false so that a check can end the parse with "return fail(...)". It holds lineNo by
    // reference and so names the line in hand.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then becomes size + 1,
        // which still ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Comes before the split so that a binary file gets this message and not a complaint about
        // its header.
        if (line.find('\0') != std::string_view::npos) return fail("holds a zero byte: not a text file");
        const std::vector<std::string_view> fields = SplitFields(line);
        if (lineNo == 1) {
            if (fields.size() < kFixedColumns + 1 || fields[0] != "turn" || fields[1] != "side" ||
                fields[2] != "date")
                return fail("the header must start with turn,side,date and name at least one figure");
            if (fields.size() - kFixedColumns > kStatsCsvMaxColumns)
                return fail("more than " + std::to_string(kStatsCsvMaxColumns) + " figure columns");
            // The set holds views into the text, which outlives it; the second member of insert's
            // result is false for a name that is already there.
            std::set<std::string_view> names;
            for (size_t i = kFixedColumns; i < fields.size(); ++i) {
                if (!IsColumnName(fields[i]))
                    return fail("column " + std::to_string(i + 1) + " '" + Shown(fields[i]) +
                                "' is not a name of a-z, 0-9 and _ (at most " +
                                std::to_string(kStatsCsvMaxColumnName) + " characters)");
                if (!names.insert(fields[i]).second)
                    return fail("column '" + Shown(fields[i]) + "' appears twice");
                table.columns.emplace_back(fields[i]);
            }
            continue;
        }
        if (line.empty()) {
            // A text ending in "row\n" has left the loop before this point. One more blank line at
            // the very end, "row\n\n", is let through here; a blank line with anything after it is
            // refused.
            if (pos >= text.size()) break; // the file's last newline
            return fail("is empty");
        }
        const size_t want = kFixedColumns + table.columns.size();
        // Past this test there are exactly `want` fields, which keeps all the indexing below in
        // range.
        if (fields.size() != want)
            return fail("has " + std::to_string(fields.size()) + " fields where the header has " +
                        std::to_string(want));
        CampaignStatsRow_s row;
        if (!ParseWhole(fields[0], row.turn) || row.turn < 0 || row.turn > kMaxTurn)
            return fail("turn '" + Shown(fields[0]) + "' is not a number from 0 to " +
                        std::to_string(kMaxTurn));
        if (!ParseWhole(fields[1], row.side) || (row.side != 1 && row.side != 2))
            return fail("side '" + Shown(fields[1]) + "' is not 1 or 2");
        if (!ParseDate(fields[2], row.year, row.month, row.day))
            return fail("date '" + Shown(fields[2]) + "' is not a date YYYY-MM-DD");
        // The sides are followed apart: turn 5 of side 1 and then turn 5 of side 2 is fine, while
        // a second row of side 1 with turn 5 or lower is refused. Gaps between turns are allowed.
        const auto previous = lastTurn.find(row.side);
        if (previous != lastTurn.end() && row.turn <= previous->second)
            return fail("turn " + std::to_string(row.turn) + " of side " + std::to_string(row.side) +
                        " comes after its turn " + std::to_string(previous->second));
        lastTurn[row.side] = row.turn;
        row.values.resize(table.columns.size());
        // A figure too large for the value's type is refused with the same message as text that is
        // no number.
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (!ParseWhole(fields[kFixedColumns + i], row.values[i]))
                return fail(table.columns[i] + " '" + Shown(fields[kFixedColumns + i]) +
                            "' is not a whole number");
        table.rows.push_back(std::move(row));
    }
    if (lineNo == 0) {
        error = "the file is empty";
        return false;
    }
    if (table.rows.empty()) {
        error = "the file has a header but no rows";
        return false;
    }
    out = std::move(table);
    return true;
}

bool ReadStatsCsv(const std::string& path, StatsTable_s& out, std::string& error) {
    // The folder, missing and empty cases are told apart before anything is loaded, so each gets a
    // message of its own.
    if (SysIsDirectory(path)) {
        error = "'" + path + "' is a folder";
        return false;
    }
    const int64_t size = SysFileSize(path);
    if (size < 0) {
        error = "cannot read '" + path + "'";
        return false;
    }
    if (size == 0) {
        error = "'" + path + "' is empty";
        return false;
    }
    if (size > kStatsCsvMaxBytes) {
        error = "'" + path + "' is larger than " + std::to_string(kStatsCsvMaxBytes) + " bytes";
        return false;
    }
    std::vector<uint8_t> bytes;
    // The limit goes along with the read too, since the file can change after its size was asked.
    if (!SysReadWholeFile(path, bytes, kStatsCsvMaxBytes)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    // Only a view of the bytes: the parser copies the column names into strings and turns the rest
    // into numbers, so nothing in the table points here afterwards.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ParseStatsCsv(text, out, error)) {
        error = "'" + path + "' " + error;
        return false;
    }
    return true;
}
