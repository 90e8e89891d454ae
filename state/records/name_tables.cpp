/*
 * Turns the numeric codes for sides, nations, terrain and battle results into display text, and a
 * nation into its side. Each table is positional: the code is the index, so entries can't be
 * reordered without changing what stored codes mean. The lookup functions check the code first and
 * return pointers into these constant tables, which callers must not free.
 */
#include "state/records/name_tables.h"

#include <cstddef>

const char gSideNames[kSideNameCount][20] = {"None", "Axis", "Soviet", "Neutral"};

const char gNationNames[kNationNameCount][20] = {
    "None",        "Germany",     "Finland",      "Italy",       "Rumania",    "Hungary",      "Slovakia",
    "Bulgaria",    "Czech",       "Belgium",      "Netherlands", "Poland",     "Soviet Union", "US Army",
    "USMC",        "Britain",     "Greece",       "Norway",      "Yugoslavia", "Canada",       "India",
    "Australia",   "Free French", "South Africa", "WA Italy",    "Brazil",     "Commonwealth", "France",
    "New Zealand", "Morocco",     "Portugal",     "Sweden",      "Denmark",    "Turkey",       "Switzerland",
    "Spain",       "Iraq",        "Vichy France", "America",
};

// Two letters and the terminator. Sweden and Switzerland share "SW".
const char gNationCodes[kNationNameCount][3] = {
    "-",  "GE", "FI", "IT", "RU", "HU", "SL", "BU", "CZ", "BE", "NE", "PL", "SU",
    "US", "UM", "BR", "GR", "NO", "YU", "CA", "IN", "AU", "FF", "SA", "WI", "BZ",
    "CW", "FR", "NZ", "MO", "PO", "SW", "DE", "TU", "SW", "SP", "IR", "VF", "AM",
};

// Runs parallel to gNationNames: entry 12, Soviet Union, holds side 2. A 0 is also what NationSide
// returns for a code out of range, so the two cases look alike to a caller.
const uint8_t gNationSides[kNationNameCount] = {
    0, 1, 1, 1, 1, 1, 1, 2, 0, 2, 2, 1, 2, 2, 2, 0, 2, 2, 1, 2,
    2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

const char gTerrainNames[kTerrainNameCount][32] = {
    "None",        "Clear",       "Water", "Rough", "Mountains",   "Swamp",
    "Light Woods", "Heavy Woods", "City",  "Urban", "Heavy Urban",
};

// The first six entries end in a space and the rest do not, which matters to code that joins
// further text to them.
const char16_t gBattleOutcomeWords[kBattleOutcomeCount][32] = {
    u"HELD ",
    u"RETREATED ",
    u"SHATTERED ",
    u"SURRENDERED ",
    u"ROUTED ",
    u"were SCOUTED ",
    u"target area was OBSERVED",
    u"airfield was BOMBED",
    u"city was BOMBED",
    u"ground forces were BOMBED",
    u"air-transported TROOPS",
    u"air-transported SUPPLIES",
    u"Partisan Attack",
    u"ground forces were INTERDICTED",
};

namespace {
// N is deduced from the array itself, so the bound follows the table's size. The negative test
// must come before the cast, which would turn -1 into a huge index. Nation code 39 gives the empty
// text, 38 the last name.
template <size_t N, size_t W> const char* NameAt(const char (&table)[N][W], int code) {
    if (code < 0 || size_t(code) >= N) return "";
    return table[code];
}
} // namespace

const char* SideName(int side) {
    return NameAt(gSideNames, side);
}
const char* NationName(int nation) {
    return NameAt(gNationNames, nation);
}
const char* NationCode(int nation) {
    return NameAt(gNationCodes, nation);
}
int NationSide(int nation) {
    if (nation < 0 || nation >= kNationNameCount) return 0;
    return gNationSides[nation];
}
const char* TerrainName(int terrain) {
    return NameAt(gTerrainNames, terrain);
}

// Raising negatives to 0 comes first, so -1 gives "HELD " and only codes past the end give the
// empty text.
const char16_t* BattleOutcomeWord(int result) {
    if (result < 0) result = 0;
    if (result >= kBattleOutcomeCount) return u"";
    return gBattleOutcomeWords[result];
}
