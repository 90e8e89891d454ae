/*
 * Keeps a table from English key to row, loads and saves it as CSV one language at a time, and
 * answers lookups in both directions. Forward lookups search rows_ by key; Translate goes from the
 * current language back to English through a reverse map built from the same rows when needed.
 * reverseLanguage_ tells which language that map serves, and code that may change texts sets it to
 * -1 to force a rebuild. ReadCsvBytes and FillMissing draw fresh ids from AssignId. The free
 * functions at the end forward to gTranslation.
 */
#include "engine/text/translation.h"

#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"

#include <algorithm>
#include <climits>

EngTranslation_c gTranslation;

namespace {

// The position in this array is the language number, and the same names identify a CSV file's
// language in its first line, so the order must stay in step with the language constants.
const char* const kLanguageNames[kEngLanguageCount] = {"English", "German",  "French",
                                                       "Italian", "Spanish", "Test"};

// Names the columns in the order BuildCsv writes them. ReadCsvBytes skips this line by position
// and takes its fields by index, so moving a column means changing both.
const char kHeaderLine[] =
    "ID,English Key,English Length, Description, max length, Translate?, Translated Text";

// Rows in file order: by id, then by key, so that equal ids still come out
// the same way on every run.
std::vector<const EngTranslationRow_s*> SortedRows(const EngTranslation_c::RowMap& rows,
                                                   std::vector<const std::u16string*>* keys) {
    // Sorts iterators so that key and row stay paired without copying either. The pointers handed
    // out lead into rows and hold only while those entries exist.
    std::vector<EngTranslation_c::RowMap::const_iterator> order;
    order.reserve(rows.size());
    for (auto it = rows.begin(); it != rows.end(); ++it)
        order.push_back(it);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a->second.id != b->second.id) return a->second.id < b->second.id;
        return a->first < b->first;
    });
    std::vector<const EngTranslationRow_s*> out;
    out.reserve(order.size());
    for (const auto& it : order) {
        out.push_back(&it->second);
        // Appended in step with out, so with an empty list passed in, keys[i] is the key of the
        // i-th row returned.
        if (keys) keys->push_back(&it->first);
    }
    return out;
}

// A decimal int32 field, blanks around allowed; empty gives fallback.
bool ParseIntField(std::u16string_view s, int32_t fallback, int32_t& out) {
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    if (s.empty()) {
        out = fallback;
        return true;
    }
    bool negative = false;
    if (s.front() == u'-' || s.front() == u'+') {
        negative = s.front() == u'-';
        s.remove_prefix(1);
        // A sign with no digits is an error, unlike an empty field, which takes the fallback.
        if (s.empty()) return false;
    }
    int64_t value = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
        // Lets 2147483648 through because "-2147483648" is valid; the range check after the sign
        // is applied refuses the positive one. Stopping here also keeps a long digit run from
        // overflowing value.
        if (value > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = int32_t(value);
    return true;
}

void AppendLatin1(std::u16string& out, std::string_view narrow) {
    for (char c : narrow)
        out.push_back(char16_t(uint8_t(c)));
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
    out.push_back(u'"');
    for (char16_t c : text) {
        // Doubles a quote inside the field, which EngSplitCsvLine turns back into one.
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    out.push_back(u'"');
}

void AppendDecimal(std::u16string& out, int64_t v) {
    AppendLatin1(out, std::to_string(v));
}

bool HasLineBreak(std::u16string_view s) {
    return s.find(u'\n') != std::u16string_view::npos || s.find(u'\r') != std::u16string_view::npos;
}

} // namespace

const char* EngLanguageName(int language) {
    return language >= 0 && language < kEngLanguageCount ? kLanguageNames[language] : nullptr;
}

// Compares without regard to case for A to Z only, so "GERMAN" gives 1. The length must match too:
// a name with a trailing blank is not found.
int EngFindLanguage(std::u16string_view name) {
    for (int i = 0; i < kEngLanguageCount; ++i) {
        std::string_view want = kLanguageNames[i];
        if (want.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < want.size() && same; ++k) {
            char16_t c = name[k];
            if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
            char w = want[k];
            if (w >= 'A' && w <= 'Z') w = char(w - 'A' + 'a');
            same = c == char16_t(w);
        }
        if (same) return i;
    }
    return -1;
}

std::vector<std::u16string> EngSplitCsvLine(std::u16string_view line) {
    std::vector<std::u16string> fields(1);
    bool quoted = false;
    bool atStart = true;
    for (size_t i = 0; i < line.size(); ++i) {
        char16_t c = line[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row inside a quoted field stand for one; the extra step skips
                // the second so that it does not close the field.
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    fields.back().push_back(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                fields.back().push_back(c);
            }
            continue;
        }
        if (c == u',') {
            fields.emplace_back();
            atStart = true;
            continue;
        }
        // A quote opens a quoted field only as its first character; later in a plain field it is
        // kept as ordinary text.
        if (c == u'"' && atStart)
            quoted = true;
        else
            fields.back().push_back(c);
        atStart = false;
    }
    return fields;
}

const std::u16string* EngTranslationRow_s::TextIn(int language) const {
    auto it = texts.find(language);
    return it == texts.end() ? nullptr : &it->second;
}

// Returns the object to its empty starting state. Clearing keptTexts_ ends the life of the
// pointers Translate has handed out, so none may be in use here.
void EngTranslation_c::Construct() {
    language_ = kEngLanguageEnglish;
    rows_.clear();
    nextId_ = 0;
    usedIdsBuilt_ = false;
    usedIds_.clear();
    inForce_ = false;
    reverseKeys_.clear();
    reverseMap_.clear();
    reverseLanguage_ = -1;
    keptTexts_.clear();
    sources_.clear();
}

void EngTranslation_c::Destroy() {
    Construct();
    // Clearing may keep the allocated memory; swapping with an empty temporary gives it back.
    RowMap().swap(rows_);
    std::vector<std::u16string>().swap(reverseKeys_);
    decltype(reverseMap_)().swap(reverseMap_);
    decltype(keptTexts_)().swap(keptTexts_);
    std::vector<EngTranslationSource_s>().swap(sources_);
}

int32_t EngTranslation_c::AssignId(const RowMap& rows) {
    if (nextId_ < INT32_MAX) return ++nextId_;
    // A file may hold the largest id; new rows then take the lowest free ids,
    // so that ids stay unique (0 only when every id is taken).
    if (!usedIdsBuilt_) {
        usedIds_.clear();
        for (const auto& [key, row] : rows)
            if (row.id > 0) usedIds_.insert(row.id);
        gapCursor_ = 0;
        usedIdsBuilt_ = true;
    }
    // Ids up to gapCursor_ are all taken, so the search never goes back. With ids 1, 2 and 4 in
    // use, the first call answers 3 and the next one 5.
    while (gapCursor_ < INT32_MAX && usedIds_.count(gapCursor_ + 1))
        ++gapCursor_;
    if (gapCursor_ == INT32_MAX) return 0;
    ++gapCursor_;
    usedIds_.insert(gapCursor_);
    return gapCursor_;
}

// A number out of range leaves the current language as it was. The reverse map needs no reset
// here, since Translate compares its language with language_.
void EngTranslation_c::SetLanguage(int language) {
    if (language < 0 || language >= kEngLanguageCount) return;
    language_ = language;
}

EngTranslationRow_s& EngTranslation_c::Row(std::u16string_view key) {
    // The caller may change the row's texts, so the reverse map is rebuilt
    // on its next use.
    reverseLanguage_ = -1;
    auto it = rows_.find(key);
    if (it == rows_.end()) it = rows_.emplace(std::u16string(key), EngTranslationRow_s{}).first;
    return it->second;
}

const EngTranslationRow_s* EngTranslation_c::FindRow(std::u16string_view key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
}

// Adds a row for an unknown key, so asking for a text also records it in the table. Without a text
// in the language, or with an empty one, the answer is the table's own copy of the key, not the
// caller's view.
const std::u16string& EngTranslation_c::Text(std::u16string_view key, int language) {
    auto it = rows_.find(key);
    // A new row has no texts, so the reverse map stays valid.
    if (it == rows_.end()) it = rows_.emplace(std::u16string(key), EngTranslationRow_s{}).first;
    const std::u16string* text = it->second.TextIn(language);
    return text && !text->empty() ? *text : it->first;
}

// Unlike Text, this never adds a row. The result is either the caller's own pointer or one into
// the row's text, so it must not be kept across a change to that row.
const char16_t* EngTranslation_c::TranslateFormat(const char16_t* english) const {
    if (!english) return english;
    auto it = rows_.find(std::u16string_view(english));
    if (it == rows_.end() || it->second.translate > 0) return english;
    const std::u16string* text = it->second.TextIn(language_);
    return text && !text->empty() ? text->c_str() : english;
}

bool EngTranslation_c::ReadCsv(const std::string& path) {
    // Dropped before the file is opened, so even a failed load makes the next Translate rebuild
    // the map from the unchanged rows.
    reverseKeys_.clear();
    reverseMap_.clear();
    reverseLanguage_ = -1;

    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(path, bytes)) return false;
    return ReadCsvBytes(bytes);
}

// Works in two stages: parse every line into entries, where a bad number refuses the whole file,
// then merge. No failure return follows the first change to nextId_, so a refused file costs
// neither rows nor ids.
bool EngTranslation_c::ReadCsvBytes(std::span<const uint8_t> bytes) {
    reverseKeys_.clear();
    reverseMap_.clear();
    reverseLanguage_ = -1;
    if (bytes.empty()) return false;
    std::u16string text;
    // The byte-order mark alone decides the encoding: with it the rest must be valid UTF-8,
    // without it each byte is one character. BuildCsv writes both forms.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        std::string_view body(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
        bool ok = false;
        text = EngUtf8ToUtf16(body, &ok);
        if (!ok) return false;
    } else {
        text.assign(bytes.begin(), bytes.end());
    }

    // Lines end at LF; CR is dropped; empty lines do not count.
    std::vector<std::u16string> lines;
    std::u16string line;
    // Runs one step past the end so that a last line without LF is stored too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            if (!line.empty()) lines.push_back(std::move(line));
            // The move above leaves line in an unspecified state, so it is cleared before being
            // filled again.
            line.clear();
        } else if (text[i] != u'\r') {
            line.push_back(text[i]);
        }
    }
    if (lines.empty()) return false;
    int language = EngFindLanguage(EngSplitCsvLine(lines[0])[0]);
    if (language < 0) return false;

    struct Entry_s {
        std::u16string key, text;
        std::string description;
        int32_t id, maxLength, translate;
    };
    std::vector<Entry_s> entries;
    // Starts from the current counter, so a file with only low ids never moves it back.
    int32_t highest = nextId_;
    for (size_t n = 2; n < lines.size(); ++n) {
        std::vector<std::u16string> f = EngSplitCsvLine(lines[n]);
        // A line without a key is passed over, while a malformed number further down refuses the
        // file.
        if (f.size() < 2 || f[1].empty()) continue;
        Entry_s e;
        e.key = std::move(f[1]);
        if (!ParseIntField(f[0], 0, e.id) || e.id < 0) return false;
        if (!ParseIntField(f.size() > 4 ? f[4] : u"", 0, e.maxLength)) return false;
        if (!ParseIntField(f.size() > 5 ? f[5] : u"", kEngTranslateNotGiven, e.translate)) return false;
        if (f.size() > 3)
            for (char16_t c : f[3])
                e.description.push_back(c <= 0xFF ? char(c) : '?');
        if (f.size() > 6) e.text = std::move(f[6]);
        if (e.id != 0) highest = std::max(highest, e.id);
        entries.push_back(std::move(e));
    }

    // Merge into a copy so that a refused file leaves the table as it was;
    // the highest id of the file is taken first so new ids never repeat one.
    RowMap merged = rows_;
    nextId_ = highest;
    usedIdsBuilt_ = false;
    // The file's own ids first, so that an id handed out below cannot meet
    // one that a later line of the file gives. Ids stay unique: an id that
    // another key holds already (in the table or earlier in the file) is not
    // taken, and such a key gets a fresh id below when it has none.
    std::unordered_map<int32_t, const std::u16string*> keyOfId;
    // The pointers lead to the keys stored in merged, so nothing may be erased from merged while
    // keyOfId is in use.
    for (const auto& [key, row] : merged)
        if (row.id != 0) keyOfId.emplace(row.id, &key);
    for (Entry_s& e : entries) {
        if (e.id == 0) continue;
        auto it = merged.find(std::u16string_view(e.key));
        if (it == merged.end()) it = merged.emplace(e.key, EngTranslationRow_s{}).first;
        auto owner = keyOfId.find(e.id);
        // If key A already holds id 5 and the file gives 5 to key B, B's entry drops to 0 here.
        // The second loop then keeps the id B has, or assigns a fresh one.
        if (owner != keyOfId.end() && *owner->second != it->first) {
            e.id = 0;
            continue;
        }
        auto old = keyOfId.find(it->second.id);
        // A key moving from id 3 to id 8 releases 3, so a later line of the file may give it to
        // another key.
        if (it->second.id != 0 && old != keyOfId.end() && *old->second == it->first) keyOfId.erase(old);
        it->second.id = e.id;
        keyOfId[e.id] = &it->first;
    }
    for (Entry_s& e : entries) {
        auto it = merged.find(std::u16string_view(e.key));
        if (it == merged.end()) it = merged.emplace(e.key, EngTranslationRow_s{}).first;
        EngTranslationRow_s& row = it->second;
        // Replaces only this language's text and leaves the row's other languages alone. When a
        // key occurs twice in the file, its last line wins.
        row.texts[language] = std::move(e.text);
        // Entries whose id was refused in the first loop arrive here with 0, as do those that gave
        // none.
        if (e.id != 0)
            row.id = e.id;
        else if (row.id == 0)
            row.id = AssignId(merged);
        row.description = std::move(e.description);
        row.maxLength = e.maxLength;
        row.translate = e.translate;
    }
    // The table changes in this one step, and the file's language becomes the current one.
    rows_.swap(merged);
    language_ = language;
    return true;
}

// Composes the file as 16-bit text first and picks the byte encoding at the end. On failure out is
// left untouched and why, when given, receives the reason.
bool EngTranslation_c::BuildCsv(int language, std::string& out, std::string* why) const {
    const char* name = EngLanguageName(language);
    if (!name) {
        if (why) *why = "no language " + std::to_string(language);
        return false;
    }
    std::vector<const std::u16string*> keys;
    std::vector<const EngTranslationRow_s*> rows = SortedRows(rows_, &keys);

    // Plain 8-bit as long as every text fits; UTF-8 with a byte-order mark
    // otherwise, so that no text is lost.
    bool wide = false;
    // A row without a text is written with its key, which is checked here anyway. Descriptions are
    // 8-bit already and cannot need the wide form.
    for (size_t i = 0; i < rows.size() && !wide; ++i) {
        const std::u16string* t = rows[i]->TextIn(language);
        for (char16_t c : *keys[i])
            wide |= c > 0xFF;
        if (t)
            for (char16_t c : *t)
                wide |= c > 0xFF;
    }

    std::u16string all;
    AppendLatin1(all, name);
    all += u"\r\n";
    AppendLatin1(all, kHeaderLine);
    all += u"\r\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const EngTranslationRow_s& row = *rows[i];
        const std::u16string& key = *keys[i];
        const std::u16string* t = row.TextIn(language);
        // An untranslated row is written with its key as the text, and reading the file back
        // stores that key as the language's text.
        const std::u16string& text = t ? *t : key;
        // A line break would split the row on reading.
        if (HasLineBreak(key) || HasLineBreak(text) ||
            row.description.find_first_of("\r\n") != std::string::npos) {
            if (why)
                *why =
                    "the row of id " + std::to_string(row.id) + " holds a line break, which would split it";
            return false;
        }
        AppendDecimal(all, row.id);
        all += u',';
        AppendQuoted(all, key);
        all += u',';
        // Counts the key's UTF-16 units before quotes are doubled; the reader ignores this column.
        AppendDecimal(all, int64_t(key.size()));
        all += u',';
        std::u16string description;
        AppendLatin1(description, row.description);
        AppendQuoted(all, description);
        all += u',';
        AppendDecimal(all, row.maxLength);
        all += u',';
        AppendDecimal(all, row.translate);
        all += u',';
        AppendQuoted(all, text);
        all += u"\r\n";
    }

    if (wide) {
        bool ok = false;
        std::string body = EngUtf16ToUtf8(all, &ok);
        if (!ok) {
            if (why) *why = "a text holds a broken UTF-16 sequence";
            return false;
        }
        // The mark is what makes ReadCsvBytes decode the rest as UTF-8 rather than byte by byte.
        out = "\xEF\xBB\xBF" + body;
    } else {
        out.assign(all.begin(), all.end()); // every character is below 256 here
    }
    return true;
}

bool EngTranslation_c::WriteCsv(const std::string& path, int language, std::string* why) const {
    std::string bytes;
    if (!BuildCsv(language, bytes, why)) return false;
    return SysWriteFileAtomic(path, bytes.data(), bytes.size(), why);
}

// Gives rows lacking a test text their key in brackets: "Save" becomes "[Save]". Keys of at most
// one character and rows with translate above 0 are skipped, and existing test texts stay.
void EngTranslation_c::FillMissing(bool switchToTest) {
    reverseLanguage_ = -1;
    std::vector<std::u16string> keys;
    for (const auto& [key, row] : rows_)
        keys.push_back(key);
    // Fill in key order so that the ids handed out are the same on every run.
    std::sort(keys.begin(), keys.end());
    for (const std::u16string& key : keys) {
        EngTranslationRow_s& row = rows_.find(key)->second;
        if (key.size() <= 1 || row.translate > 0) continue;
        const std::u16string* test = row.TextIn(kEngLanguageTest);
        if (test && !test->empty()) continue;
        row.texts[kEngLanguageTest] = u"[" + key + u"]";
        // Only rows that receive a test text here are given an id.
        if (row.id == 0) row.id = AssignId(rows_);
    }
    if (switchToTest) SetLanguage(kEngLanguageTest);
}

// Maps each text of the current language to an index into reverseKeys_. An index stays right while
// that vector grows, where a pointer to an element would not.
void EngTranslation_c::RebuildReverse() {
    reverseKeys_.clear();
    reverseMap_.clear();
    std::vector<const std::u16string*> keys;
    std::vector<const EngTranslationRow_s*> rows = SortedRows(rows_, &keys);
    for (size_t i = 0; i < rows.size(); ++i) {
        const EngTranslationRow_s& row = *rows[i];
        const std::u16string* text = row.TextIn(language_);
        // Leaves out rows with translate above 0, as TranslateFormat does, and also keys of at
        // most one character.
        if (keys[i]->size() <= 1 || row.translate > 0 || !text || text->empty()) continue;
        reverseKeys_.push_back(*keys[i]);
        // When two rows share a text, the later one in id order wins: with ids 4 and 9, the text
        // leads back to the key of 9.
        reverseMap_[*text] = reverseKeys_.size() - 1;
    }
    reverseLanguage_ = language_;
}

// Turns text in the current language back into English: first as a whole, then word by word,
// keeping words it does not know. The result is stored in keptTexts_, where equal results share
// one entry, and lasts until Construct or Destroy.
const char16_t* EngTranslation_c::Translate(const char16_t* text, bool numbers) {
    if (!text) return keptTexts_.emplace(u"").first->c_str();
    if (reverseLanguage_ != language_) RebuildReverse();
    auto english = [this](std::u16string_view s) -> const std::u16string* {
        auto it = reverseMap_.find(s);
        return it == reverseMap_.end() ? nullptr : &reverseKeys_[it->second];
    };

    std::u16string_view whole(text);
    std::u16string result;
    if (const std::u16string* key = english(whole)) {
        result = *key;
    } else {
        size_t pos = 0;
        while (pos < whole.size()) {
            // Skips runs of blanks, so in the word-by-word path leading and trailing blanks vanish
            // and inner runs shrink to one.
            while (pos < whole.size() && whole[pos] == u' ')
                ++pos;
            if (pos >= whole.size()) break;
            size_t end = whole.find(u' ', pos);
            if (end == std::u16string_view::npos) end = whole.size();
            std::u16string_view word = whole.substr(pos, end - pos);
            pos = end;
            if (!result.empty()) result.push_back(u' ');

            size_t digits = 0;
            // With numbers off, digits stays 0 and a word such as "3." is looked up whole.
            while (numbers && digits < word.size() && word[digits] >= u'0' && word[digits] <= u'9')
                ++digits;
            if (digits == 0) {
                const std::u16string* key = english(word);
                result += key ? std::u16string_view(*key) : word;
                continue;
            }
            result += word.substr(0, digits);
            std::u16string_view rest = word.substr(digits);
            // A bare number passes through unchanged and gets no suffix.
            if (rest.empty()) continue;
            if (const std::u16string* key = english(rest)) {
                result += *key;
                continue;
            }
            // The suffix depends on the last two digits only, which keeps a
            // long digit run from overflowing.
            int lastTwo = word[digits - 1] - u'0';
            // Two digits are needed for the teens: 112 gives 12 and so "th", where its last digit
            // alone would give "nd".
            if (digits >= 2) lastTwo += 10 * (word[digits - 2] - u'0');
            // Zeroed because EngOrdinalSuffix appends and so needs terminated texts to start from.
            // An unknown ending is replaced by the English one: "3." becomes "3rd".
            char narrow[8] = {};
            char16_t wideSuffix[8] = {};
            EngOrdinalSuffix(lastTwo, narrow, wideSuffix);
            result += wideSuffix;
        }
    }
    return keptTexts_.insert(std::move(result)).first->c_str();
}

// True while translation is in force and no suppression is pending; no stream is involved.
bool IsTextStreamReady() {
    return gTranslation.InForce() && gTranslation.Suppression() == 0;
}
// Does not consult IsTextStreamReady, so a caller that must respect suppression has to ask first.
const char16_t* EngTranslateFormat(const char16_t* english) {
    return gTranslation.TranslateFormat(english);
}
void EngSuppressTranslation() {
    gTranslation.Suppress();
}
void EngResumeTranslation() {
    gTranslation.Resume();
}
const char16_t* EngTranslate(const char16_t* text, bool numbers) {
    return gTranslation.Translate(text, numbers);
}
