#pragma once
// What the production screen ('E') counts: its interface state, the nation
// filter and the side's nations, the pool and built counts by filter, and
// the tallies made anew by each build (factory capacity and damage by type,
// units and air groups using each type, the side panel's sums).
//
// The filter is a nation code, kProdAllAreas (19, every nation of the side)
// or kProdCaptured (20, the side's locations of the enemy's nationality).
// Counting writes no game data: a nation out of the war reads as empty
// pools, its pools being emptied by the post-load step and at the start of
// each logistics phase.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/map/command_bar_screen.h"
#include "state/records/game_tables.h"

inline constexpr int kProdCaptured = 20;
// Locations 1 to this one hold the factories the screens count; a factory
// slot damaged this much (percent) or more counts as damaged capacity.
inline constexpr int kFactoryLocationLast = 1999;
inline constexpr int kFactoryHeavyDamage = 50;
// The side's nation codes on the production screens (Axis: 1-8, 11, 18;
// Soviet: 12).
bool IsSideProdNation(int side, int nation);
// The filter as the production screens use it: a value that is none of the
// side's nation codes, 19 or 20 is taken as 19.
int NormaliseProdNation(int side, int filter);

// Production filter (0 off, 1 only what may be produced now), pools shown
// (0 active + transit, 1 active, 2 transit) and the type headings.
extern uint8_t gUiProdFilter;
extern uint8_t gUiPoolMode;
extern uint8_t gUiShowTypes;
// The aircraft type the city production screen shows while
// gUiSelectedElementType is below 1.
extern int32_t gUiSelectedAircraftType;

enum : uint8_t { kPoolModeAll = 0, kPoolModeActive = 1, kPoolModeTransit = 2 };

// The side's nations in the screen's order: Germany, Finland, Italy,
// Rumania, Hungary, Slovakia, Czech, Poland, Bulgaria, Yugoslavia for the
// Axis; the Soviet Union alone for the Soviets.
std::span<const int> ProductionScreenNations(int side);
// Czech, Poland, Bulgaria and Yugoslavia produce German types.
bool ProducesGermanTypes(int nation);
// The nations a filter of 19 sums over: 1..11 and 18 for the Axis, 12 for
// the Soviets.
bool IsSumNation(int side, int nation);
// gUiProdNation normalised in place; answers the filter.
int NormaliseProductionNation();

bool CityMatchesNationFilter(int city, int filter);

// Counts by filter for the side to move; 0 for filter 20 and above. A
// nation out of the war reads 0 in the two pool counts.
int GetFilterElementPoolCount(int filter, int elemType);
int GetAircraftPoolCount(int filter, int aircraftType);
int GetElementBuiltCount(int filter, int elemType);
int GetAircraftBuiltCount(int filter, int aircraftType);

// The usage text of a nation row ("%d%%", "%d%% / Air %d%%", ...).
std::u16string ProductionUsageText(int nation);

// The side panel's sums.
struct ProductionSums_s {
    int64_t manpower = 0;
    int64_t fuelStore = 0, fuelReq = 0, oilStore = 0, oilReq = 0;
    int64_t supplyStore = 0, supplyReq = 0, resourceStore = 0, resourceReq = 0;
    // Pounds in units, shown in tons (÷ 2000).
    int64_t sup = 0, sNeed = 0, ammo = 0, aNeed = 0, fuel = 0, fNeed = 0;
    int64_t supplyDumps = 0, fuelDumps = 0;
    int64_t trucks = 0, vNeed = 0;
};

// Tallies by type id for the side to move and a filter.
struct ProductionTallies_s {
    std::vector<int32_t> elemCapacity = std::vector<int32_t>(kMaxGroundElems, 0);
    std::vector<int32_t> elemDamaged = std::vector<int32_t>(kMaxGroundElems, 0);
    std::vector<int32_t> aircraftCapacity = std::vector<int32_t>(kMaxAircraft, 0);
    std::vector<int32_t> aircraftDamaged = std::vector<int32_t>(kMaxAircraft, 0);
    std::vector<int32_t> elemUnits = std::vector<int32_t>(kMaxGroundElems, 0);
    std::vector<int32_t> aircraftGroups = std::vector<int32_t>(kMaxAircraft, 0);
    int32_t hiwiUnits = 0;
    ProductionSums_s sums;
};

// A unit counts in the tallies: the side's, arrived, of the filter, and on
// the map or attached to a unit or a location that is.
bool CountsInProductionTallies(int unit, int side, int filter);
ProductionTallies_s CountProductionTallies(int filter, bool productionFilter);
