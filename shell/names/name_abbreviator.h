#pragma once
// Unit names for columns of a fixed width: the parts of a name are joined,
// and while the result is longer than the caller's limit known words and
// two-word phrases are replaced by short forms, from the last word forward.
// Results are kept per limit and full name, so a panel redrawn every frame
// pays for each name once.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class NameAbbreviator_c {
  public:
    // Full name -> result as 8-bit text, and the same as wide text.
    using NameCache = std::pair<std::unordered_map<std::string, std::string>,
                                std::unordered_map<std::string, std::u16string>>;

    NameAbbreviator_c() = default;

    // Joins PARTS (stopping at a null part) and shortens the name to LIMIT
    // characters as far as the word table allows; the result lives in the
    // cache until it is emptied.
    void BuildAbbreviatedName(int32_t limit, std::initializer_list<const char*> parts);
    // The word's short form in the current language, or the word itself.
    std::string AbbreviateWord(const std::string& word);
    // Sets the short form of a word or phrase, replacing an earlier one.
    void AddAbbreviation(const std::string& word, const std::string& abbreviation);
    // The program's word table.
    void FillAbbreviationTable();
    // The cache of one limit, made empty when missing.
    NameCache& GetNameCache(int32_t limit);
    // Forgets every result (the language texts were read again).
    void EmptyNameCache() { cache_.clear(); }
    // Frees the table, the cache and the scratch state.
    void DestroyNameAbbreviator();

    // The full name of the last call.
    const std::string& FullName() const { return fullName_; }
    size_t TableSize() const { return table_.size(); }

  private:
    int32_t TokenWidth(const std::string& token) const;

    std::unordered_map<int32_t, NameCache> cache_;
    std::string fullName_;
    std::vector<std::string> tokens_;
    std::unordered_map<std::string, std::string> table_;
};

extern NameAbbreviator_c gNameAbbreviator;

// One entry of the word table: a word or phrase and its short form.
struct Abbreviation_s {
    const char* word;
    const char* abbreviation;
};
// The word table that FillAbbreviationTable adds, in its order.
std::span<const Abbreviation_s> AbbreviationWordTable();

// The name of PARTS shortened to LIMIT characters, as wide text owned by the
// abbreviator's cache (valid until the cache is emptied). The usual call is
// the unit's name, " " and the formation type's name.
const std::u16string& AbbreviateUnitName(NameAbbreviator_c& abbreviator, int32_t limit,
                                         std::initializer_list<const char*> parts);
