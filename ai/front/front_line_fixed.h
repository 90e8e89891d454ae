#pragma once
// The fixed data of the front line's construction, one table per topic:
// hexes of the 184 x 140 grid of the shipped map and location ids of the
// shipped scenario. A scenario without such a location reads it as held by
// no one (front_line_build.cpp), and no table switches by scenario.
#include <cstdint>

namespace front_fixed {

struct FixedHex_s {
    int x, y;
};

// ---- Locations whose owner moves the line's ends ------------------------------------

constexpr int kLocNorthA = 13; // with kLocNorthB: who holds them moves the northern start
constexpr int kLocNorthB = 486;
constexpr int kLocFarNorth = 38;    // Axis-held: the far-north stretch starts at (99, 9)
constexpr int kLocSouthEastA = 294; // Axis-held and linked (either): the line ends far east
constexpr int kLocSouthEastB = 433;

// ---- The line's ends ------------------------------------------------------------------

constexpr FixedHex_s kNorthernStart = {80, 16}; // the start once the north is settled
constexpr FixedHex_s kLeningradFallbackStart = {83, 13};
constexpr FixedHex_s kBlackSeaEnd = {41, 121};        // the end on a near-full map
constexpr FixedHex_s kBalkanEnd = {10, 98};           // Yugoslavia out of the war
constexpr FixedHex_s kBalkanEndAxisCoast = {30, 107}; // ... and the coast hex below held by the Axis
constexpr FixedHex_s kBalkanCoastHex = {28, 105};
constexpr FixedHex_s kFarEastEnd = {183, 107}; // whole map, the Axis in the far south-east
constexpr FixedHex_s kSouthEnd = {64, 135};    // whole map otherwise
// A near-full map: the play area starts within this many hexes of the corner.
constexpr int kNearFullMapEdge = 5;

// ---- Marking pass ---------------------------------------------------------------------

// Side 1: the north-west box is all mark 1.
constexpr int kAxisNorthWestRowEnd = 14; // rows below
constexpr int kAxisNorthWestColEnd = 83; // columns below
// Hexes the side started with, next to enemy control, are line hexes here.
constexpr int kStartOwnerColMin = 79, kStartOwnerColMax = 84;
constexpr int kStartOwnerRowMin = 11, kStartOwnerRowMax = 19;
// Supply-grid values of a connected hex.
constexpr int32_t kLineSupplyMin = 1, kLineSupplyMax = 100999;

// ---- Boxes ----------------------------------------------------------------------------

struct FixedBox_s {
    int x0, x1, y0, y1; // inclusive
    constexpr bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr FixedBox_s kLeningradBox = {84, 99, 13, 25};
constexpr FixedBox_s kCrimeaBoxes[2] = {{93, 100, 111, 122}, {90, 108, 112, 122}};

// ---- The traces -----------------------------------------------------------------------

constexpr int kTraceBudget = 8000;
constexpr int kRelaxedBudget = 7777;  // the strict trace's retry without the forbidden test
constexpr int kSkipCost = 7000;       // a step dearer than this is never taken
constexpr int kOpenLimit = 7999;      // front traces: more entries answer -3
constexpr int kRouteOpenLimit = 4994; // the line route
constexpr int kTraceNoRoute = -1, kTraceOpenFull = -3, kTraceTooLong = -4;

// The waters by Leningrad a trace does not cross (other than into its target).
constexpr FixedBox_s kLadogaWaters = {83, 86, 4, 13};
constexpr FixedBox_s kNevaWaters = {83, 86, 11, 13}; // strict trace, while Leningrad is Soviet
constexpr FixedHex_s kAxisClosedHexes[2] = {{84, 16}, {85, 16}};
constexpr FixedHex_s kCrimeaStretchOrigin = {99, 113};

// The line route's extra cost by direction of the step, by side.
constexpr int kRouteDirectionCost[3][6] = {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 3, 2}, {4, 3, 2, 1, 2, 3}};

// ---- The fixed stretches ----------------------------------------------------------------

constexpr FixedHex_s kFinnishOrigin = {80, 16}, kFinnishTarget = {44, 41};
constexpr FixedHex_s kFarNorthAxisOrigin = {99, 9}, kFarNorthTarget = {74, 11};
constexpr int kFarNorthMaxMinY = 14; // only while playMinY is at most this
constexpr FixedHex_s kSouthEasternOrigin = {113, 115}, kSouthEasternTarget = {111, 118};
constexpr int kSouthEasternMinMaxY = 119; // playMaxY at least
constexpr FixedHex_s kSouthernOrigin = {99, 113}, kSouthernTarget = {94, 112};
constexpr int kSouthernAboveMaxY = 111; // playMaxY above
struct FixedDate_s {
    int year, month, day;
};
constexpr FixedDate_s kSouthernAxisDefensiveFrom = {1943, 12, 1};

// ---- The Leningrad hexes the Soviet side holds -----------------------------------------

constexpr int kLeningradHoldMaxMinY = 10; // only while playMinY is at most this
constexpr FixedHex_s kLeningradHoldHexes[4] = {{80, 14}, {81, 14}, {81, 13}, {82, 13}};

// ---- Focal point ------------------------------------------------------------------------

constexpr int kFocalLeastCount = 10; // more points than this
constexpr int kFocalSkipFront = 5;   // points 5 .. count - 6
constexpr int kFocalSkipBack = 6;
constexpr int kFocalLeastRow = 30;     // rows below take part only in long scenarios
constexpr int kFocalLongScenario = 50; // lastTurn at least
constexpr int kFocalWeakestStart = 999999, kFocalStrongestStart = -100;

// ---- Terrain fit by terrain code (0 .. 10) and kind (0 .. 4) -----------------------------

constexpr int kTerrainFit[11][5] = {
    {-2, -2, -2, -2, -2}, // 0 none
    {1, 2, 1, 1, 1},      // Clear
    {-2, -2, -2, -2, -2}, // Water
    {0, 0, 1, 2, 2},      // Rough
    {0, -3, 1, 1, 3},     // Mountains
    {0, -3, 1, 3, 1},     // Swamp
    {0, 0, 1, 1, 1},      // Light Woods
    {0, -3, 1, 3, 1},     // Heavy Woods
    {0, 1, 2, 1, 1},      // City
    {0, 0, 3, 1, 1},      // Urban
    {0, 0, 3, 1, 1},      // Heavy Urban
};
constexpr int kRailFitBonus = 2; // kind 1 on own rail, defensive

} // namespace front_fixed
