#pragma once
// The building loop that both fort-building steps share: a hex gains fort
// points one at a time while the budget of construction points lasts, each
// point paid with supplies from a location that can serve the builder, at a
// price that rises steeply with the level. Without supplies a hex is built
// only to 55 points, at twice the construction points.
//
// gFrontLineIndex counts the points built in each hex during the phase; no hex
// takes more than 55 in one phase from all builders together.
#include <cstdint>

// Supplies (tons) and construction points that one fort point costs at a
// level (points / 50 before the point is built); level 5 costs as level 4.
int FortTonsPerPoint(int level);
int FortConstructionPerPoint(int level);

constexpr int kFortPointsPerPhase = 55;   // per hex, from one builder and from all
constexpr int kFortPointsUnsupplied = 55; // built without supplies up to this

// Tons spent and points built, by the level the hex had before each point
// (0..4: the points that make level 1..5 forts). Points built in a hex that
// already holds a level 5 fort are left out.
struct FortTally_s {
    int64_t tons[5] = {};
    int64_t points[5] = {};
};

struct FortBuildResult_s {
    int before = 0; // fort points at the start
    int after = 0;
    int64_t tons = 0; // supplies spent on the hex
};

// Builds (x, y) up to limit with budget construction points; supplier is the
// unit whose hex and side pick the locations that pay (FindSupplyCityForUnit).
// Nothing for a hex off the work grid.
FortBuildResult_s BuildFortPoints(int x, int y, int limit, int64_t budget, int supplier, FortTally_s& tally);

// The phase's summaries of a step: per level a debug event line (and a
// logistics log line), then the supplies consumed when any were. byCities
// picks the texts of the population step; percent is the construction level
// in effect.
void ReportFortTally(const FortTally_s& tally, bool byCities, int percent);

// The side's effective construction levels in percent ("Forts (by Units)"
// and "Forts (by Cities)"); a byte never set counts as 100.
int UnitConstructionLevel(int side);
int CityConstructionLevel(int side);

// The side's Fort Level option (100 normal).
int FortLevelOption(int side);
