#pragma once
// What the city production screen lists for one equipment type: the factory
// slots that build it by location, the side's whole capacity of a kind, the
// upgrade paths that lead into and out of the type, and the texts of its
// data sheet that follow rules of their own (availability mark, build limit,
// last date). Read-only; the screen draws what these answer.
//
// A factory kind is a ground element type id, or minus an aircraft type id.
#include <string>
#include <vector>

#include "panels/production/production_counts.h"

// The filter values and the factory limits are the production screen's
// (panels/production/production_counts.h).

// Over the locations owned by the side to move (no nation filter), the
// slots of the kind: capacity sums the sizes (a size of 0 counts 1), damaged
// the sizes of the slots damaged 50 % or more.
void CountSideFactories(int kind, int* capacity, int* damaged);

struct FactoryRow_s {
    int location = 0, slot = 0, size = 0, damage = 0;
};
// The factory slots of the kind the screen lists under the filter for the
// side to move (while the editor runs a location of the filter nation counts
// whoever owns it), largest size first, then by location and slot.
std::vector<FactoryRow_s> ListCityFactoryRows(int kind, int filter);

// The upgrade paths of a type: the types whose upgrade it is (ascending
// ids; aircraft types from 0 to 499 only), and the type it upgrades to (0
// none).
struct UpgradePaths_s {
    std::vector<int> from;
    int to = 0;
};
UpgradePaths_s ListElementUpgradePaths(int elemId);
UpgradePaths_s ListAircraftUpgradePaths(int aircraftId);

// The mark before a type's name: none while it is available (upgrade
// check), "**" before its first month, "#-" after that.
const char16_t* ElementAvailabilityMark(int elemId);
const char16_t* AircraftAvailabilityMark(int aircraftId);

// "%d .. %d" with the start and the full limit when a start limit is set,
// else the limit alone.
std::u16string BuildLimitText(int startLimit, int buildLimit);

// A month and year as the sheet shows them (first dates: ResolveFirstMonth
// of panels/equipment/element_panel.h).
struct ShownDate_s {
    int month, year;
};
// A last date: a year below 1 is September 1945; month 0 September in 1945
// and December otherwise.
ShownDate_s ShownLastDate(int year, int month);
