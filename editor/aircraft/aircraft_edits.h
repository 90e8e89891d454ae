#pragma once
// The edits of the editor's Aircraft tab apart from its screen: every
// number field with its limits, the metric forms of speeds, climb, altitude
// and load, the import settings taken from another type, COPY and the count
// of factory slots building a type or its predecessors. A value outside its
// field's limits, or outside the field's type, is refused and the field
// stays as it was; metric input is converted in 64 bits first and checked
// the same way.
#include <cstdint>
#include <string>

enum AircraftField_e : int {
    kAcMaxSpeed,
    kAcCruiseSpeed,
    kAcClimb,
    kAcMaxAltitude,
    kAcMaxLoad,
    kAcEndurance,
    kAcCrew,
    kAcArmor,
    kAcDurability,
    kAcManeuver,
    kAcReliability,
    kAcFirstYear,
    kAcFirstMonth,
    kAcLastYear,
    kAcLastMonth,
    kAcSortieAmmo,
    kAcSortieFuel,
    kAcBuildFlags,
    kAcBuildCost,
    kAcBuildLimit,
    kAcStartLimit,
    kAcExpansionRate,
    kAcScrapType,
    kAcChangeFrom,
    kAcChangeTo,
    kAcPool,
    kAcMinImport,
    kAcMaxImport,
    kAcImportCost,
    kAcImportPct,
    kAcPhoto,
    kAcSymbol,
    kAcFieldCount
};

// How a field's number is shown and typed in metric units: the stored
// imperial value times num / den (display), and the typed metric value times
// den / num (input).
enum class AcUnit_e : uint8_t { None, Speed, Height, Load };

struct AircraftFieldDef_s {
    AircraftField_e field;
    const char16_t* prompt;       // imperial (or the only) prompt
    const char16_t* metricPrompt; // null: the same in both
    int64_t lo, hi;               // the accepted stored values
    AcUnit_e unit;
};
const AircraftFieldDef_s& AircraftFieldDef(AircraftField_e field);

// The stored value of a field (the pool: the type's nation's pool entry).
int64_t AircraftFieldValue(int type, AircraftField_e field);
// A typed answer into the field: converted from metric units when metric is
// set, then stored when it lies within the field's limits. First and last
// months above 9 become 9 in 1945. False (nothing changed) when refused or
// for a type outside the table.
bool SetAircraftField(int type, AircraftField_e field, int64_t typed, bool metric);

// A stored imperial value shown in metric units (multiplying first).
int64_t MetricOf(AcUnit_e unit, int64_t stored);
// A typed metric value in stored imperial units (multiplying first).
int64_t ImperialOf(AcUnit_e unit, int64_t typed);

// The texts of the coded fields.
std::u16string AircraftBuildFlagsText(int flags);
std::u16string AircraftScrapTypeText(int scrapType);
std::u16string AircraftMaxImportText(int maxImport);
// "%d" below 1, else "%d  %s (%s)" with the type's name and its nation's
// two-letter code.
std::u16string AircraftRefText(int id);

// "Import from aircraft ID": the import settings of type w from source a;
// an invalid source (w itself, 0, a type without a nation) clears them.
void ImportAircraftSettings(int w, int a);

// COPY: a source 1..1023 replaces the whole target record; any other id, or
// a target outside the table, does nothing.
bool CopyAircraftRecord(int target, int source);

// Factory slots of locations 1..1999 whose kind is the negated type, plus
// those of the types upgrading to it (GetAircraftUpgrade) up to 9 steps
// back, each counted with depth + 1. Memoised by (type, depth): the same
// counts as the plain recursion, without its blow-up when chains branch or
// loop. Saturates at INT32_MAX.
inline constexpr int kAircraftSiteDepth = 10;
int CountAircraftFactorySites(int type, int depth);
