#pragma once
// The translation table: English texts of the interface to their texts in
// another language, kept in "translation.csv", keyed by the English text.
//
// While a language is in force the formatter replaces each format and each
// string argument by its text in the current language; the editor's name
// prompts translate typed text back to English (EngTranslate) so that game
// data keeps English names.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Languages by index; 5 "Test" shows untranslated texts as "[English]".
inline constexpr int kEngLanguageCount = 6;
inline constexpr int kEngLanguageEnglish = 0;
inline constexpr int kEngLanguageTest = 5;
// "English", "German", "French", "Italian", "Spanish", "Test"; null outside 0..5.
const char* EngLanguageName(int language);
// The language of a name, compared without regard to case; -1 when none.
int EngFindLanguage(std::u16string_view name);

// Translate flag values. 0 or less: translated; above 0: English always shown.
inline constexpr int32_t kEngTranslateCreated = -1;  // row made by the program
inline constexpr int32_t kEngTranslateNotGiven = -2; // the file left the column empty
inline constexpr int32_t kEngTranslateKeepEnglish = 1;

struct EngTranslationRow_s {
    std::map<int, std::u16string> texts; // language index -> text
    std::string description;             // 8-bit: where the text was found, or a note
    int32_t id = 0;                      // unique; 0 until assigned
    int32_t maxLength = 0;
    int32_t translate = kEngTranslateCreated;

    // The text in a language; null when the row has none.
    const std::u16string* TextIn(int language) const;
};

// One entry of the scanner's source list.
struct EngTranslationSource_s {
    enum Kind : int { kSource = 1, kInclude = 2, kData = 4 };
    std::string name; // file mask with its folder, or a label for a data table
    int kind = kSource;
    // Data tables only.
    const uint8_t* base = nullptr;
    int64_t recordSize = 0;
    int64_t fieldStart = 0;
    int64_t fieldEnd = 0;
    int64_t totalSize = 0;
};

// Wide-key hashing that also takes views, so look-ups by a format pointer
// allocate nothing.
struct EngU16Hash_s {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};

class EngTranslation_c {
  public:
    using RowMap = std::unordered_map<std::u16string, EngTranslationRow_s, EngU16Hash_s, std::equal_to<>>;

    EngTranslation_c() { Construct(); }
    // Empty rows, language 0, not in force. The suppression counter belongs
    // to its callers' nesting and is left as it is.
    void Construct();
    void Destroy();

    // The row of a key, created when missing (no texts, id 0, flag -1).
    EngTranslationRow_s& Row(std::u16string_view key);
    // The row of a key, or null; never creates one.
    const EngTranslationRow_s* FindRow(std::u16string_view key) const;
    // The row's non-empty text in a language, else the key (creates the row).
    const std::u16string& Text(std::u16string_view key, int language);

    // Reads a translation file and merges it into the table; its language
    // becomes current. False (table unchanged) for a missing, empty or
    // malformed file or an unknown language line.
    bool ReadCsv(const std::string& path);
    // The same on the bytes of a file.
    bool ReadCsvBytes(std::span<const uint8_t> bytes);
    // Writes the table with the texts of one language; false when the file
    // was not written whole (the old file then stays), with the reason in
    // *why when given.
    bool WriteCsv(const std::string& path, int language, std::string* why = nullptr) const;
    // The table as the bytes WriteCsv writes; false when a text cannot be
    // written (a line break, or a broken UTF-16 sequence), saying which in
    // *why when given.
    bool BuildCsv(int language, std::string& out, std::string* why = nullptr) const;
    // Gives every translatable row without a Test text "[key]"; optionally
    // makes Test the current language.
    void FillMissing(bool switchToTest);

    // The English form of a text of the current language; the pointer lives
    // as long as the table.
    const char16_t* Translate(const char16_t* text, bool numbers);
    // The current language's text of an English format, or the format itself.
    const char16_t* TranslateFormat(const char16_t* english) const;

    int Language() const { return language_; }
    void SetLanguage(int language);
    bool InForce() const { return inForce_; }
    void SetInForce(bool on) { inForce_ = on; }
    int Suppression() const { return suppression_; }
    void Suppress() { ++suppression_; }
    void Resume() {
        if (suppression_ > 0) --suppression_;
    }
    int32_t NextId() const { return nextId_; }
    const RowMap& Rows() const { return rows_; }

    // Scanning tools (engine/text/translation_scan.cpp).
    void ReadSourceList(const std::string& path);
    void AddSource(const std::string& name, const void* base, int64_t recordSize, int64_t fieldStart,
                   int64_t fieldEnd, int64_t totalSize);
    void ClearSources() { sources_.clear(); }
    const std::vector<EngTranslationSource_s>& Sources() const { return sources_; }
    // Scans the listed sources. A file whose name holds a line break or
    // another control character is not scanned: its name could not stand in
    // a row's description. Such names are kept in RefusedSources.
    void ScanSources();
    const std::vector<std::string>& RefusedSources() const { return refusedSources_; }
    static std::vector<std::string> ExtractQuoted(std::string_view line, int kind);
    void ScanDataFile(const EngTranslationSource_s& entry);

  private:
    int32_t AssignId(const RowMap& rows);
    void ScanSourceFile(const std::string& path);
    void RebuildReverse();

    int language_ = kEngLanguageEnglish;
    RowMap rows_;
    int32_t nextId_ = 0;
    // Once nextId_ has reached the largest int32, new ids fill the gaps from
    // below: the ids in use (built on the first such id) and the last gap taken.
    std::unordered_set<int32_t> usedIds_;
    int32_t gapCursor_ = 0;
    bool usedIdsBuilt_ = false;
    int suppression_ = 0;
    bool inForce_ = false;
    std::vector<std::string> refusedSources_;
    // Reverse map of one language: translated text -> index of its key.
    std::vector<std::u16string> reverseKeys_;
    std::unordered_map<std::u16string, size_t, EngU16Hash_s, std::equal_to<>> reverseMap_;
    int reverseLanguage_ = -1;
    // Texts handed out by Translate stay here (node-based, so pointers hold).
    std::unordered_set<std::u16string, EngU16Hash_s, std::equal_to<>> keptTexts_;
    std::vector<EngTranslationSource_s> sources_;
};

extern EngTranslation_c gTranslation;

// Interface used by the formatter, on gTranslation.
// True while a translation language is in force and nothing suppresses it.
bool IsTextStreamReady();
// The current language's text of an English format, or the text itself.
const char16_t* EngTranslateFormat(const char16_t* english);
// Raises / lowers the suppression counter (the data path builder and the
// editor's name prompts keep texts as they are while it is above 0).
void EngSuppressTranslation();
void EngResumeTranslation();
// The English form of a text of the current language (numbers: keep leading
// digits and turn a localised ordinal ending into the English one). A null
// text gives the empty text.
const char16_t* EngTranslate(const char16_t* text, bool numbers);

// Splits one CSV line: commas separate fields; a double quote opening a field
// starts a quoted stretch where commas are plain and "" is one quote.
std::vector<std::u16string> EngSplitCsvLine(std::u16string_view line);
