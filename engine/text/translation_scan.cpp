/*
 * Collects translatable texts into the translation table from two kinds of source: quoted strings
 * in text files and zero-terminated names in memory tables. ReadSourceList and AddSource only
 * append entries to the shared source list, so they must run before ScanSources, which walks that
 * list and sends each entry to the file or the data scan. Both scans add rows under the English
 * text as key and take ids from AssignId. A text that already has a row keeps it, so scanning
 * again adds no duplicates.
 */
#include "engine/text/translation_scan.h"

#include "engine/files/text_reader.h"
#include "engine/text/translation.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"

#include <algorithm>
#include <vector>

namespace {

// Folds A to Z only and ignores the locale, so bytes of 128 and above pass through unchanged.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The lines of a byte buffer as the text reader cuts them (bytes unchanged,
// CR dropped, a UTF-8 byte-order mark skipped, accepted without one).
std::vector<std::string> ReadLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    size_t position = 0;
    std::string line;
    while (EngReadLineUtf8(bytes.data(), bytes.size(), &position, &line, true))
        lines.push_back(line);
    return lines;
}

} // namespace

// A mismatch after a '*' lets that star swallow one more character and retries from there. With
// name "abcb" and mask "*b", the first 'b' matches but the mask then runs out at 'c', so the star
// grows until the last 'b' ends both.
bool EngMatchFileMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with one backtrack point for the last '*'.
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            // The star first stands for an empty run; starN remembers where the text after it was
            // last tried.
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain in the mask.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::u16string EngWidenScannedText(std::string_view bytes) {
    return EngUtf8OrLatin1ToUtf16(bytes);
}

void EngTranslation_c::ReadSourceList(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(path, bytes)) return;
    for (const std::string& line : ReadLines(bytes)) {
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        while (true) {
            size_t comma = rest.find(',');
            std::string_view field = TrimBlanks(rest.substr(0, comma));
            // Empty fields are dropped before counting, so in "a.cpp,,src" the kind is still the
            // second field.
            if (!field.empty()) fields.push_back(field);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (fields.size() < 2) continue;
        std::string kind;
        for (char c : fields[1])
            kind.push_back(LowerAscii(c));
        EngTranslationSource_s entry;
        if (kind == "src")
            entry.kind = EngTranslationSource_s::kSource;
        else if (kind == "inc")
            entry.kind = EngTranslationSource_s::kInclude;
        else
            continue;
        entry.name = std::string(fields[0]);
        sources_.push_back(std::move(entry));
    }
}

// Only the pointer is stored, so the table at base must stay alive and in place until the scan has
// run. The ranges are not checked here but in ScanDataFile.
void EngTranslation_c::AddSource(const std::string& name, const void* base, int64_t recordSize,
                                 int64_t fieldStart, int64_t fieldEnd, int64_t totalSize) {
    EngTranslationSource_s entry;
    entry.name = name;
    entry.kind = EngTranslationSource_s::kData;
    entry.base = static_cast<const uint8_t*>(base);
    entry.recordSize = recordSize;
    entry.fieldStart = fieldStart;
    entry.fieldEnd = fieldEnd;
    entry.totalSize = totalSize;
    sources_.push_back(std::move(entry));
}

// Walks the line with a single inside/outside state that starts afresh on each call, so a string
// never continues onto the next line. An unclosed quote yields the text up to the line's end, and
// "" on its own yields an empty string.
std::vector<std::string> EngTranslation_c::ExtractQuoted(std::string_view line, int kind) {
    const bool escapes = kind == EngTranslationSource_s::kSource || kind == EngTranslationSource_s::kInclude;
    std::vector<std::string> out;
    bool inside = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (!inside) {
            if (c == '"') {
                out.emplace_back();
                inside = true;
            }
            continue;
        }
        if (c == '"') {
            // A doubled quote inside a string stands for one quote character, so "a""b" comes out
            // as the single text a"b.
            if (i + 1 < line.size() && line[i + 1] == '"') {
                out.back().push_back('"');
                ++i;
            } else {
                inside = false;
            }
        } else if (c == '\\' && escapes) {
            // \" and \\ stand for the character; any other escape is dropped
            // with the character after it.
            if (i + 1 < line.size()) {
                char next = line[++i];
                if (next == '"' || next == '\\') out.back().push_back(next);
            }
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

void EngTranslation_c::ScanSourceFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(path, bytes)) return;
    int lineNumber = 0;
    for (const std::string& line : ReadLines(bytes)) {
        ++lineNumber;
        for (const std::string& quoted : ExtractQuoted(line, EngTranslationSource_s::kSource)) {
            std::u16string key = EngWidenScannedText(quoted);
            // Empty and one-character texts get no row.
            if (key.size() <= 1) continue;
            auto found = rows_.find(std::u16string_view(key));
            const bool isNew = found == rows_.end();
            if (isNew) {
                found = rows_.emplace(key, EngTranslationRow_s{}).first;
                // The empty English text makes the entry exist while Text still falls back to the
                // key.
                found->second.texts[kEngLanguageEnglish] = u"";
                found->second.id = AssignId(rows_);
            }
            EngTranslationRow_s& row = found->second;
            // A dot fourth from the end suggests a three-letter extension: "map.txt" has 7
            // characters and its dot at index 3. The length must exceed 4, so ".txt" alone does
            // not count.
            const bool probableFile = key.size() > 4 && key[key.size() - 4] == u'.';
            // Runs for existing rows too, so their flag is overwritten; a new row of this form
            // keeps an empty description.
            if (key.size() == 2 && key[0] == u'%') {
                // A bare conversion such as "%d" is never translated.
                row.translate = kEngTranslateKeepEnglish;
                continue;
            }
            if (isNew) {
                row.description = std::string(probableFile ? kEngProbableFileNote : "") + "File:" + path +
                                  " line number:" + std::to_string(lineNumber);
            } else if (row.translate != kEngTranslateNotGiven) {
                continue;
            }
            row.translate = probableFile ? kEngTranslateKeepEnglish : kEngTranslateCreated;
        }
    }
}

// Reads one fixed field from each record, stopping at a zero byte or the field's end, and widens
// each byte to the character of the same value. Texts of two characters or fewer and known keys
// are skipped.
void EngTranslation_c::ScanDataFile(const EngTranslationSource_s& entry) {
    // An entry whose field does not lie inside its record would read outside
    // the table; it is skipped like an unreadable file.
    if (!entry.base || entry.recordSize <= 0 || entry.totalSize <= 0 || entry.fieldStart < 0 ||
        entry.fieldEnd < entry.fieldStart || entry.fieldEnd > entry.recordSize)
        return;
    for (int64_t offset = 0; offset < entry.totalSize; offset += entry.recordSize) {
        // The last record may be cut short. With recordSize 40, field 4 to 20 and totalSize 90,
        // the third record starts at 80 and is read from 84 up to 90 instead of 100.
        const int64_t end = std::min(offset + entry.fieldEnd, entry.totalSize);
        std::u16string key;
        for (int64_t p = offset + entry.fieldStart; p < end && entry.base[p] != 0; ++p)
            key.push_back(char16_t(entry.base[p]));
        if (key.size() <= 2 || rows_.find(std::u16string_view(key)) != rows_.end()) continue;
        EngTranslationRow_s& row = rows_.emplace(std::move(key), EngTranslationRow_s{}).first->second;
        row.texts[kEngLanguageEnglish] = u"";
        row.id = AssignId(rows_);
        row.description = "Data: " + entry.name;
        row.translate = kEngTranslateCreated;
    }
}

void EngTranslation_c::ScanSources() {
    refusedSources_.clear();
    // New rows can make the reverse map stale, so it is emptied, and language -1 marks it as built
    // for no language.
    reverseKeys_.clear();
    reverseMap_.clear();
    reverseLanguage_ = -1;
    for (size_t i = 0; i < sources_.size(); ++i) {
        const EngTranslationSource_s& entry = sources_[i];
        if (entry.kind == EngTranslationSource_s::kData) {
            ScanDataFile(entry);
            continue;
        }
        if (entry.name.empty()) continue;
        const size_t slash = entry.name.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? "" : entry.name.substr(0, slash + 1);
        const std::string mask = entry.name.substr(folder.size());
        for (const std::string& file : SysListFiles(folder.empty() ? "." : folder)) {
            if (!EngMatchFileMask(file, mask)) continue;
            // The cast matters where char is signed: bytes of 128 and above would be negative and
            // count as control characters.
            if (std::any_of(file.begin(), file.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 32; })) {
                refusedSources_.push_back(folder + file);
                continue;
            }
            ScanSourceFile(folder + file);
        }
    }
}
