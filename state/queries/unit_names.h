#pragma once
// Names of units, formation types, locations and air groups: the substring
// tests the rules classify by, the searches by name, ordinal names, and the
// text replacements the renames use. A unit's full name is its own name, one
// blank and its formation type's suffix. All tests are case-sensitive
// substring tests on 8-bit text; name fields that fill their whole width
// without a terminator are read to their width.
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <string_view>

// A fixed-width 8-bit name field as text: up to its terminator or its width.
template <size_t N> std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}
// Whether text (null reads as empty) occurs in hay.
inline bool TextContains(std::string_view hay, const char* text) {
    return hay.find(text ? std::string_view(text) : std::string_view()) != std::string_view::npos;
}

// Room for a unit's full name: 40 + blank + 40 + terminator.
constexpr int kFullNameSize = 82;
// Writes the full name into out (empty for an id outside 1..8191) and
// answers it as text.
std::string_view UnitFullNameInto(int unitId, char (&out)[kFullNameSize]);

// The full name of a unit ("12th Infantry Division"); empty for an id
// outside 1..8191.
std::string UnitFullName(int unitId);

bool UnitFullNameContains(int unitId, const char* text);
// As UnitFullNameContains, except that "Corps" matches only a full name with
// neither "Regiment" nor "Battalion" in it.
bool UnitNameContains(int unitId, const char* text);
bool ObTypeNameContains(int obTypeId, const char* text);
bool AircraftNameContains(int aircraftId, const char* text);
bool AirGroupNameContains(int groupId, const char* text);

int FindAirGroupByName(int exceptId, const char* text);
int FindAirGroupByFirstWord(int groupId, const char* text);
// The first words of the names of every other group of a group's kind (its
// nation and type), gathered once for a search that asks
// FindAirGroupByFirstWord of many texts while those names stand still.
class AirGroupFirstWords_c {
  public:
    explicit AirGroupFirstWords_c(int groupId);
    // FindAirGroupByFirstWord(groupId, text) != 0, as the names stood when
    // this was made.
    bool Taken(const char* text) const;

  private:
    bool valid_ = false;
    std::unordered_set<std::string> words_;
};
// The searches that ask many texts scan the group table for each (true) or
// use the lists above (false, the default): tests and benchmarks.
void SetPlainNameSearches(bool plain);
bool PlainNameSearches();
int FindUnitWithSameNameStart(int unitId, const char* text);
int CountUnitsAtHexByName(int x, int y, const char* text);
int CountGuardsUnitsAtHexByName(int x, int y, const char* text);
int CountMobileUnitsAtHexByName(int x, int y, const char* text);
int CountNationUnitsByTypeName(int nation, const char* text);
int CountNationUnitsByName(int nation, const char* text, bool withLocationUnits, bool exact,
                           bool guardsVariants);
int FindNationUnitByName(int nation, const char* text, bool exactOnly);
// The first unit in use whose full name contains the text; 0 if none.
int FindUnitByName(const char* text);
int FindLocationByName(const char* text);
int FindFormationTypeByName(int nation, const char* text, bool allowGuards);

// The unit's name becomes the number with its ordinal suffix ("3rd"); a
// Soviet air base whose full name lacks "VVS" gets the bare number.
void SetUnitOrdinalName(int unitId, int number);
// "1st", "12th", "22nd" ... in one shared buffer that the next call overwrites.
const char* FormatOrdinal(int n);
// The leading number of the unit's name once the first "th", "st", "nd" and
// "rd" are taken out; 0 when the name does not start with a digit.
int GetUnitNameNumber(int unitId);

// A copy of the text with the first occurrence of find replaced, in one shared
// buffer that the next call overwrites (cut to the buffer's size). A null
// text reads as empty; a null or empty find changes nothing.
const char* ReplaceSubstring(const char* text, const char* find, const char* replacement);
// A copy of the text with every non-overlapping occurrence of find, from the
// left, replaced. A null find or replacement counts as empty (an empty find
// replaces nothing); a null text, or a failed allocation, gives none.
std::optional<std::string> ReplaceAllText(const char* text, const char* find, const char* replace);
// Renames an air group by ReplaceAllText of its name; a changed name is
// reported in the event list (category 34).
void RenameAirGroupText(int groupId, const char* find, const char* replace);
