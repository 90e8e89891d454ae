/*
 * Decides whether a hex lies in one of the map's fixed areas. The larger areas are tables of x
 * ranges by row, read by InRegion, and the rest are plain comparisons or short lists of hexes.
 * Territory tests put the location on the hex before the table, and the entry and closure tests
 * add the side and the nation's war status. The shapes are constant, but locations, their holders
 * and the war status are read at each call, so an answer can change during a game.
 */
#include "state/queries/regions.h"

#include "state/records/game_codes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/table_access.h"

namespace {

// One row of a region: up to two inclusive x ranges (a range with lo 0 is
// unused).
struct RegionRow_s {
    int lo1, hi1, lo2, hi2;
};

// Row y is rows[y - firstRow]. InRegion tests the bounding box before it looks at the row, so a
// range takes effect only where it lies within minX..maxX.
struct Region_s {
    int firstRow;
    int rowCount;
    int minX, maxX; // bounding box columns
    const RegionRow_s* rows;
};

// Index 6 is row 102: x 40 alone and x 54 to 66, so (40, 102) is inside and (47, 102) is not.
constexpr RegionRow_s kRumaniaRows[] = {
    {60, 62, 0, 0},   {55, 62, 0, 0},   {54, 63, 0, 0},   {53, 63, 0, 0},   {54, 65, 0, 0},
    {54, 65, 0, 0},   {40, 40, 54, 66}, {37, 43, 56, 66}, {36, 48, 57, 67}, {35, 46, 57, 67},
    {33, 49, 58, 68}, {31, 51, 58, 67}, {32, 52, 58, 67}, {32, 53, 58, 67}, {33, 54, 59, 67},
    {33, 54, 58, 67}, {34, 56, 58, 67}, {34, 67, 0, 0},   {35, 68, 0, 0},   {35, 68, 0, 0},
    {36, 70, 72, 74}, {36, 74, 0, 0},   {38, 38, 42, 75}, {41, 74, 0, 0},   {42, 72, 0, 0},
    {42, 71, 0, 0},   {43, 70, 0, 0},   {44, 69, 0, 0},   {45, 70, 0, 0},   {48, 55, 65, 69},
    {68, 69, 0, 0},   {69, 69, 0, 0},
};
// The same count stands by hand in kRumania below. The two must change together, or InRegion reads
// past the table or misses its last rows.
static_assert(sizeof kRumaniaRows / sizeof kRumaniaRows[0] == 32); // rows 96..127

constexpr RegionRow_s kBulgariaRows[] = {
    {41, 41, 0, 0}, {41, 42, 0, 0}, {40, 43, 0, 0}, {40, 44, 0, 0}, {39, 47, 56, 64},
    {40, 67, 0, 0}, {40, 68, 0, 0}, {41, 69, 0, 0}, {40, 68, 0, 0}, {40, 66, 0, 0},
    {38, 66, 0, 0}, {39, 65, 0, 0}, {38, 65, 0, 0}, {39, 64, 0, 0}, {39, 63, 0, 0},
    {40, 64, 0, 0}, {40, 64, 0, 0}, {41, 65, 0, 0}, {40, 65, 0, 0},
};
static_assert(sizeof kBulgariaRows / sizeof kBulgariaRows[0] == 19); // rows 121..139

constexpr RegionRow_s kYugoslaviaRows[] = {
    {12, 12, 0, 0},   {1, 12, 0, 0},  {3, 13, 0, 0},   {2, 13, 0, 0},   {3, 14, 0, 0},    {2, 14, 0, 0},
    {3, 14, 0, 0},    {2, 14, 0, 0},  {4, 15, 27, 29}, {3, 17, 26, 30}, {3, 31, 0, 0},    {4, 31, 0, 0},
    {5, 32, 0, 0},    {4, 32, 0, 0},  {5, 33, 0, 0},   {5, 33, 0, 0},   {6, 34, 0, 0},    {5, 34, 0, 0},
    {6, 35, 0, 0},    {6, 35, 0, 0},  {8, 37, 39, 41}, {7, 40, 0, 0},   {8, 41, 0, 0},    {10, 40, 0, 0},
    {12, 40, 0, 0},   {12, 39, 0, 0}, {14, 39, 0, 0},  {14, 38, 0, 0},  {15, 39, 0, 0},   {16, 39, 0, 0},
    {17, 40, 0, 0},   {18, 39, 0, 0}, {19, 39, 0, 0},  {20, 37, 0, 0},  {21, 23, 27, 38}, {21, 22, 28, 37},
    {22, 22, 29, 38}, {29, 38, 0, 0}, {29, 39, 0, 0},  {29, 39, 0, 0},  {29, 40, 0, 0},   {29, 39, 0, 0},
};
static_assert(sizeof kYugoslaviaRows / sizeof kYugoslaviaRows[0] == 42); // rows 98..139

constexpr RegionRow_s kSouthWestRows[] = {
    {42, 43, 0, 0}, {42, 45, 0, 0},   {31, 45, 0, 0},   {20, 46, 0, 0}, {17, 47, 0, 0}, {17, 49, 0, 0},
    {14, 49, 0, 0}, {15, 50, 0, 0},   {15, 50, 0, 0},   {15, 51, 0, 0}, {13, 51, 0, 0}, {13, 52, 0, 0},
    {13, 52, 0, 0}, {14, 53, 0, 0},   {14, 53, 0, 0},   {15, 53, 0, 0}, {15, 55, 0, 0}, {15, 56, 0, 0},
    {15, 56, 0, 0}, {16, 26, 30, 32}, {18, 25, 52, 57}, {53, 57, 0, 0}, {54, 57, 0, 0}, {55, 58, 0, 0},
    {55, 57, 0, 0}, {57, 57, 0, 0},
};
static_assert(sizeof kSouthWestRows / sizeof kSouthWestRows[0] == 26); // rows 87..112

constexpr Region_s kRumania{96, 32, 31, 74, kRumaniaRows};
constexpr Region_s kBulgaria{121, 19, 38, 69, kBulgariaRows};
constexpr Region_s kYugoslavia{98, 42, 1, 41, kYugoslaviaRows};
constexpr Region_s kSouthWest{87, 26, 13, 58, kSouthWestRows};

bool InRegion(const Region_s& r, int x, int y) {
    if (y < r.firstRow || y >= r.firstRow + r.rowCount || x < r.minX || x > r.maxX) return false;
    const RegionRow_s& row = r.rows[y - r.firstRow];
    // Both ends of a range are inside. The test on lo2 keeps an unused second range of 0 to 0 from
    // matching anything.
    return (x >= row.lo1 && x <= row.hi1) || (row.lo2 > 0 && x >= row.lo2 && x <= row.hi2);
}

// The side 106 of the south-western box has a third range.
bool InSouthWestRow106Extra(int x, int y) {
    // The table row for 106 already uses both of its ranges, 16 to 26 and 30 to 32, so 50 to 57
    // has to be tested apart.
    return y == 106 && x >= 50 && x <= 57;
}

struct Hex_t {
    int x, y;
};

constexpr Hex_t kNorthernList[14] = {{95, 2}, {90, 9}, {88, 0}, {85, 5},  {82, 3},  {82, 2},  {80, 5},
                                     {78, 6}, {79, 8}, {77, 8}, {76, 10}, {80, 11}, {76, 12}, {12, 14}};

constexpr Hex_t kSouthernList[30] = {
    {71, 116}, {73, 115}, {69, 114}, {70, 113}, {72, 113}, {74, 113}, {68, 112}, {74, 111},
    {68, 110}, {78, 110}, {70, 109}, {73, 109}, {70, 106}, {74, 106}, {71, 104}, {68, 103},
    {67, 102}, {70, 101}, {67, 100}, {69, 100}, {70, 99},  {65, 98},  {67, 98},  {69, 98},
    {57, 96},  {64, 96},  {58, 95},  {60, 95},  {65, 95},  {62, 94},
};

// N comes from the array itself, so a list can grow without a second constant. The search is
// linear and the order of the hexes has no effect.
template <size_t N> bool InList(const Hex_t (&list)[N], int x, int y) {
    for (const Hex_t& h : list)
        if (h.x == x && h.y == y) return true;
    return false;
}

// The bound is the size of the status array in bytes, which equals its number of entries only
// while an entry is one byte wide. A nation outside it counts as still in the war.
bool NationOutOfWar(int nation) {
    return nation >= 0 && nation < int(sizeof gGameState.nationStatus) &&
           gGameState.nationStatus[nation] != 0;
}

// A location that is not live counts as not held, whatever player its record names.
bool HeldBySide1(int loc) {
    return IsLiveLocation(loc) && gCities.city[loc].player == kSideAxis;
}

} // namespace

bool IsHexInNationTerritory(int nation, int x, int y) {
    const Region_s* region = nation == 4    ? &kRumania
                             : nation == 7  ? &kBulgaria
                             : nation == 18 ? &kYugoslavia
                                            : nullptr;
    if (!region || x < 1) return false;
    const int loc = GetLocationAtHex(x, y);
    // A location can take a hex out of the territory but not add one: a hex with a location of the
    // same nation must still lie in the table's ranges.
    if (loc > 0 && CityAt(loc).nat != nation) return false;
    return InRegion(*region, x, y);
}

bool IsHexInRumania(int x, int y) {
    return IsHexInNationTerritory(4, x, y);
}

bool IsHexInBulgaria(int x, int y) {
    return IsHexInNationTerritory(7, x, y);
}

bool IsHexInYugoslavia(int x, int y) {
    return IsHexInNationTerritory(18, x, y);
}

// The western limit is fixed at x 45 and the eastern one steps back as y grows: (76, 6) is inside
// and (76, 7) is not.
bool IsHexInFinland(int x, int y) {
    if (x < 45) return false;
    if (y == 0) return x <= 79;
    if (y == 1 || y == 2) return x <= 78;
    if (y == 3 || y == 4) return x <= 77;
    if (y == 5 || y == 6) return x <= 76;
    if (y == 7 || y == 8) return x <= 75;
    if (y >= 9 && y <= 15) return x <= 74;
    return false;
}

bool IsHexInSouthWestBox(int x, int y) {
    if (x < 13 || x > 58 || y < 87 || y > 112) return false;
    // Rumanian and Yugoslav territory is cut out of the box. Because a location of another nation
    // takes its hex out of a territory, such a hex can still fall inside the box.
    if (IsHexInNationTerritory(4, x, y) || IsHexInNationTerritory(18, x, y)) return false;
    return InRegion(kSouthWest, x, y) || InSouthWestRow106Extra(x, y);
}

bool IsRestrictedNorthHex(int x, int y) {
    // The holders are tested before the position, so once the strip is open the answer is false
    // for any hex.
    if (HeldBySide1(202) || HeldBySide1(543) ||
        (HeldBySide1(kFinnishFrontCityA) && HeldBySide1(kFinnishFrontCityB)))
        return false;
    if (y >= 0 && y <= 6) return x >= 77 && x <= 98;
    if (y >= 7 && y <= 9) return x >= 76 && x <= 98;
    if (y == 10) return x >= 76 && x <= 95;
    if (y == 11) return x >= 76 && x <= 93;
    if (y == 12) return x >= 76 && x <= 86;
    if (y == 13) return x >= 76 && x <= 80;
    if (y == 14) return x >= 77 && x <= 79;
    return false;
}

bool IsNorthernListHex(int x, int y) {
    return InList(kNorthernList, x, y);
}

bool IsSouthernListHex(int x, int y) {
    return InList(kSouthernList, x, y);
}

bool EntersNationTerritory(int unit, int nation, int x, int y) {
    if (!IsHexInNationTerritory(nation, x, y)) return false;
    const Unit_s& u = UnitAt(unit);
    const int ux = u.x, uy = u.y, side = u.player;
    // A move that starts inside the territory is no entry, so a unit already there can move about
    // in it.
    if (IsHexInNationTerritory(nation, ux, uy)) return false;
    return side == kSideSoviet || NationOutOfWar(nation);
}

// Unlike EntersNationTerritory this takes no account of where a unit stands, so a hex stays closed
// even to a unit already inside the territory.
bool IsNationTerritoryClosed(int side, int nation, int x, int y) {
    // The nation's status first: the territory test is the dearer one.
    return (side == kSideSoviet || NationOutOfWar(nation)) && IsHexInNationTerritory(nation, x, y);
}
