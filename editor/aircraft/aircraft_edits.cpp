/*
 * Reads and edits the records of the global aircraft table field by field, and turns stored codes
 * into display text. One table of prompts, limits and units drives the edits: a typed value is
 * converted to imperial units if need be, checked against its row, then narrowed and stored, while
 * reads return the stored number and leave metric conversion to the caller. Pool counts sit
 * outside the record, in gAircraftPool under the record's nation. The other functions derive
 * import settings from a source aircraft, copy whole records and count factory slots along upgrade
 * chains.
 */
#include "editor/aircraft/aircraft_edits.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "editor/edit_limits.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int64_t kI16Lo = INT16_MIN, kI16Hi = INT16_MAX, kI32Lo = INT32_MIN, kI32Hi = INT32_MAX;
constexpr int kLendLease = 2;

// Every field in the order of AircraftField_e.
const AircraftFieldDef_s kAircraftFields[] = {
    {kAcMaxSpeed, u"Input Maximum Speed (mph)", u"Input Maximum Speed (kmh)", kI16Lo, kI16Hi,
     AcUnit_e::Speed},
    {kAcCruiseSpeed, u"Input Cruise Speed (mph)", u"Input Cruise Speed (kmh)", kI16Lo, kI16Hi,
     AcUnit_e::Speed},
    {kAcClimb, u"Input Climb Rate (ft/min)", u"Input Climb Rate (m/min)", kI16Lo, kI16Hi, AcUnit_e::Height},
    {kAcMaxAltitude, u"Input Maximum Altitude (ft)", u"Input Maximum Altitude (m)", kI32Lo, kI32Hi,
     AcUnit_e::Height},
    {kAcMaxLoad, u"Input Maximum Load (lbs)", u"Input Maximum Load (kg)", kI16Lo, kI16Hi, AcUnit_e::Load},
    {kAcEndurance, u"Input Endurance", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcCrew, u"Input Aircraft Crew Size", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcArmor, u"Input Armor", nullptr, 0, 255, AcUnit_e::None},
    {kAcDurability, u"Input Durability", nullptr, 0, 255, AcUnit_e::None},
    {kAcManeuver, u"Input Maneuver Rating", nullptr, 0, 255, AcUnit_e::None},
    {kAcReliability, u"Input Reliability", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcFirstYear, u"Input First Year Available", nullptr, 1920, 1945, AcUnit_e::None},
    {kAcFirstMonth, u"Input First Month Available", nullptr, 1, 12, AcUnit_e::None},
    {kAcLastYear, u"Input Last Year Available", nullptr, 1920, 1945, AcUnit_e::None},
    {kAcLastMonth, u"Input Last Month Available", nullptr, 1, 12, AcUnit_e::None},
    {kAcSortieAmmo, u"Input Sortie Ammo Cost", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcSortieFuel, u"Input Sortie Fuel Cost", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcBuildFlags, u"Input Build Flags (0: none, 2: lend-lease)", nullptr, 0, 2, AcUnit_e::None},
    {kAcBuildCost, u"Input Build Cost", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcBuildLimit, u"Input Factory Build Limit", nullptr, 0, 255, AcUnit_e::None},
    {kAcStartLimit, u"Input Factory Start Limit", nullptr, 0, 255, AcUnit_e::None},
    {kAcExpansionRate, u"Input Factory Expansion Rate", nullptr, 0, 255, AcUnit_e::None},
    {kAcScrapType, u"Input Scrap Type (0: default, x: years after, 254: instant, 255: none)", nullptr, 0, 255,
     AcUnit_e::None},
    {kAcChangeFrom, u"Input Change From Modifier", nullptr, -10000, 10000, AcUnit_e::None},
    {kAcChangeTo, u"Input Change To Modifier", nullptr, -10000, 10000, AcUnit_e::None},
    {kAcPool, u"Number in Pool", nullptr, kI32Lo, kI32Hi, AcUnit_e::None},
    {kAcMinImport, u"Minimum that must be Imported", nullptr, 0, kI16Hi, AcUnit_e::None},
    {kAcMaxImport, u"Maximum that may be Imported (-9999: any, -X: per turn, 0: none, X: total)", nullptr,
     kEditAnyImport, kI16Hi, AcUnit_e::None},
    {kAcImportCost, u"ARM cost to import one aircraft", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcImportPct, u"Percentage to Import (0: default)", nullptr, 0, 100, AcUnit_e::None},
    {kAcPhoto, u"Use photo from aircraft ID", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
    {kAcSymbol, u"Use symbol from aircraft ID", nullptr, kI16Lo, kI16Hi, AcUnit_e::None},
};
// This checks the number of rows, not their order. Lookups index the table by the field's enum
// value, so a new field needs its row at the matching position, or it would take another field's
// limits and unit.
static_assert(std::size(kAircraftFields) == kAcFieldCount, "one row per field");

// The two-letter nation codes of the reference fields: nations 0 to 12.
const char16_t* const kRefNationCodes[] = {u"-",  u"GE", u"FI", u"IT", u"RU", u"HU", u"SL",
                                           u"BG", u"CZ", u"BE", u"NL", u"PL", u"SU"};

// Integer division truncates toward zero in both directions, so a round trip can lose a little:
// 100 mph becomes 100 * 1609 / 1000 = 160 km/h, and 160 km/h goes back as 160 * 1000 / 1609 = 99
// mph.
int64_t ScaleOf(AcUnit_e unit, bool toMetric, int64_t v) {
    // Metric = imperial x num / den.
    int64_t num = 1, den = 1;
    switch (unit) {
    case AcUnit_e::Speed:
        num = 1609, den = 1000;
        break;
    case AcUnit_e::Height:
        num = 3048, den = 10000;
        break;
    case AcUnit_e::Load:
        num = 4535, den = 10000;
        break;
    case AcUnit_e::None:
        return v;
    }
    // Multiplying first keeps the fraction until the one division. A ratio worked out beforehand
    // would be 3048 / 10000 = 0 in integers.
    return toMetric ? v * num / den : v * den / num;
}

// The 1945 rule: production data stop in September 1945.
void SettleLastYearMonths(Aircraft_s& a) {
    // The first and the last date are settled separately, each only when its own year is the last
    // one. A lowered month is not remembered: going back to an earlier year leaves it at the
    // limit.
    if (a.year == kEditLastYear && a.month > kEditLastMonthOfLastYear) a.month = kEditLastMonthOfLastYear;
    if (a.lastYear == kEditLastYear && a.lastMonth > kEditLastMonthOfLastYear)
        a.lastMonth = kEditLastMonthOfLastYear;
}

} // namespace

const AircraftFieldDef_s& AircraftFieldDef(AircraftField_e field) {
    // An out-of-range value gets the nearest row instead of reading outside the table, so the
    // reference is valid for any input.
    return kAircraftFields[std::clamp<int>(field, 0, kAcFieldCount - 1)];
}

// A unit of None returns the value unchanged, so a caller can pass any field's unit without
// testing it first.
int64_t MetricOf(AcUnit_e unit, int64_t stored) {
    return ScaleOf(unit, true, stored);
}

int64_t ImperialOf(AcUnit_e unit, int64_t typed) {
    return ScaleOf(unit, false, typed);
}

int64_t AircraftFieldValue(int type, AircraftField_e field) {
    const Aircraft_s& a = AircraftAt(type);
    switch (field) {
    case kAcMaxSpeed:
        return a.maxSpeed;
    case kAcCruiseSpeed:
        return a.cruSpeed;
    case kAcClimb:
        return a.climb;
    case kAcMaxAltitude:
        return a.maxAlt;
    case kAcMaxLoad:
        return a.maxLoad;
    case kAcEndurance:
        return a.endurance;
    case kAcCrew:
        return a.crew;
    case kAcArmor:
        return a.armor;
    case kAcDurability:
        return a.durab;
    case kAcManeuver:
        return a.mvr;
    case kAcReliability:
        return a.relib;
    case kAcFirstYear:
        return a.year;
    case kAcFirstMonth:
        return a.month;
    case kAcLastYear:
        return a.lastYear;
    case kAcLastMonth:
        return a.lastMonth;
    case kAcSortieAmmo:
        return a.sortieAmmo;
    case kAcSortieFuel:
        return a.sortieFuel;
    case kAcBuildFlags:
        return a.disallowBuild;
    case kAcBuildCost:
        return a.buildCost;
    case kAcBuildLimit:
        return a.buildLimit;
    case kAcStartLimit:
        return a.startLimit;
    case kAcExpansionRate:
        return a.expRate;
    case kAcScrapType:
        return a.scrapType;
    case kAcChangeFrom:
        return a.changeFrom;
    case kAcChangeTo:
        return a.changeTo;
    case kAcPool:
        // The pool is indexed by nation and type, so an id that is not an aircraft gives 0 instead
        // of being used as an index. The nation is the record's current one; a record with another
        // nation shows another pool cell.
        return IsAircraftId(type) ? AircraftPoolAt(gAircraftPool, a.nat, type) : 0;
    case kAcMinImport:
        return a.minImport;
    case kAcMaxImport:
        return a.maxImport;
    case kAcImportCost:
        return a.importCost;
    case kAcImportPct:
        return a.importPct;
    case kAcPhoto:
        return a.photo;
    case kAcSymbol:
        return a.sym;
    // Naming the count instead of adding a default lets compilers warn when a new field has no
    // case here.
    case kAcFieldCount:
        break;
    }
    return 0;
}

// Returns false with nothing written when the id, field or value is refused. The limits are in
// stored units and apply after conversion: a metric speed of 500 is checked and stored as 500 *
// 1000 / 1609 = 310. True does not promise the typed month was kept, since the last-year rule may
// lower it.
bool SetAircraftField(int type, AircraftField_e field, int64_t typed, bool metric) {
    if (!IsAircraftId(type) || field < 0 || field >= kAcFieldCount) return false;
    const AircraftFieldDef_s& def = kAircraftFields[field];
    const int64_t v = metric ? ImperialOf(def.unit, typed) : typed;
    if (v < def.lo || v > def.hi) return false;
    // Build flags 1 (no auto-build) is shown but not taken here.
    if (field == kAcBuildFlags && v != 0 && v != kLendLease) return false;
    Aircraft_s& a = gAircraft[type];
    // Both narrowed forms are made before the field is known, and each case takes the one its
    // member needs. Nothing is lost there because the row's limits fit that member, so widening a
    // limit in the table means checking the member's type as well.
    const auto i16 = int16_t(v);
    const auto u8 = uint8_t(v);
    switch (field) {
    case kAcMaxSpeed:
        a.maxSpeed = i16;
        break;
    case kAcCruiseSpeed:
        a.cruSpeed = i16;
        break;
    case kAcClimb:
        a.climb = i16;
        break;
    case kAcMaxAltitude:
        a.maxAlt = int32_t(v);
        break;
    case kAcMaxLoad:
        a.maxLoad = i16;
        break;
    case kAcEndurance:
        a.endurance = i16;
        break;
    case kAcCrew:
        a.crew = i16;
        break;
    case kAcArmor:
        a.armor = u8;
        break;
    case kAcDurability:
        a.durab = u8;
        break;
    case kAcManeuver:
        a.mvr = u8;
        break;
    case kAcReliability:
        a.relib = i16;
        break;
    case kAcFirstYear:
        a.year = i16;
        break;
    case kAcFirstMonth:
        a.month = u8;
        break;
    case kAcLastYear:
        a.lastYear = i16;
        break;
    case kAcLastMonth:
        a.lastMonth = i16;
        break;
    case kAcSortieAmmo:
        a.sortieAmmo = i16;
        break;
    case kAcSortieFuel:
        a.sortieFuel = i16;
        break;
    case kAcBuildFlags:
        a.disallowBuild = u8;
        break;
    case kAcBuildCost:
        a.buildCost = i16;
        break;
    case kAcBuildLimit:
        a.buildLimit = u8;
        break;
    case kAcStartLimit:
        a.startLimit = u8;
        break;
    case kAcExpansionRate:
        a.expRate = u8;
        break;
    case kAcScrapType:
        a.scrapType = u8;
        break;
    case kAcChangeFrom:
        a.changeFrom = i16;
        break;
    case kAcChangeTo:
        a.changeTo = i16;
        break;
    case kAcPool:
        AircraftPoolAt(gAircraftPool, a.nat, type) = int32_t(v);
        break;
    case kAcMinImport:
        a.minImport = i16;
        break;
    case kAcMaxImport:
        a.maxImport = i16;
        break;
    case kAcImportCost:
        a.importCost = i16;
        break;
    case kAcImportPct:
        a.importPct = u8;
        break;
    case kAcPhoto:
        a.photo = i16;
        break;
    case kAcSymbol:
        a.sym = i16;
        break;
    case kAcFieldCount:
        return false;
    }
    // Only a date change moves the months; other edits leave a stored date.
    if (field == kAcFirstYear || field == kAcFirstMonth || field == kAcLastYear || field == kAcLastMonth)
        SettleLastYearMonths(a);
    return true;
}

std::u16string AircraftBuildFlagsText(int flags) {
    static const char16_t* const kNames[] = {u"NONE", u"NO AUTO-BUILD", u"LEND-LEASE"};
    // Flag 1 has a name here although SetAircraftField refuses it, so a record that already holds
    // it still reads as text. Unknown flags appear as their number.
    return flags >= 0 && flags <= 2 ? kNames[flags] : EngFormat(u"%d", flags);
}

std::u16string AircraftScrapTypeText(int scrapType) {
    if (scrapType == 0) return u"DEFAULT";
    // The special codes must be tested before the general case, which would show 254 as a number
    // of years; 3 gives "3 yr(s)".
    if (scrapType == 254) return u"INST";
    if (scrapType == 255) return u"NONE";
    return EngFormat(u"%d yr(s)", scrapType);
}

std::u16string AircraftMaxImportText(int maxImport) {
    if (maxImport == 0) return u"NONE";
    // This marker is itself negative, so it has to be tested before the per-turn case. Of the
    // other values, -20 gives "20/t" and 20 gives "20".
    if (maxImport == kEditAnyImport) return u"ANY";
    if (maxImport < 0) return EngFormat(u"%d/t", -maxImport);
    return EngFormat(u"%d", maxImport);
}

std::u16string AircraftRefText(int id) {
    if (id < 1) return EngFormat(u"%d", id);
    const Aircraft_s& a = AircraftAt(id);
    const int nat = a.nat;
    const char16_t* code = nat >= 0 && nat < int(std::size(kRefNationCodes)) ? kRefNationCodes[nat] : u"";
    // The name is a fixed array, and strnlen stops at its size even if no terminator is found. A
    // nation outside the code table leaves the brackets empty.
    return EngFormat(u"%d  %s (%s)", id, EngWiden(std::string_view(a.name, strnlen(a.name, sizeof a.name))),
                     code);
}

// Resets the import settings of w for importing from a, replacing values edited earlier. The
// nations of the two aircraft decide which defaults apply.
void ImportAircraftSettings(int w, int a) {
    if (!IsAircraftId(w)) return;
    Aircraft_s& t = gAircraft[w];
    const Aircraft_s& s = AircraftAt(a);
    // Choosing no source, the aircraft itself, an invalid id or a source without a nation clears
    // the link and all four settings.
    if (a == w || a == 0 || !IsAircraftId(a) || s.nat <= 0) {
        t.importFrom = t.maxImport = t.importCost = t.minImport = 0;
        t.importPct = 0;
        return;
    }
    t.importFrom = int16_t(a);
    if (s.nat == t.nat) {
        t.maxImport = kEditAnyImport;
        // With build costs 300 and 200 this gives 100 * 50 / 200 + 1 = 26; equal costs give 1. The
        // product must come before the division, as 50 / 200 is 0 in integers.
        t.importCost = int16_t((int(t.buildCost) - int(s.buildCost)) * 50 / 200 + 1);
        t.minImport = 1;
        t.importPct = 40;
    } else if (s.nat == kNationSoviet || t.nat == kNationSoviet) {
        // Two Soviet aircraft never get here, because the same-nation test comes first.
        t.maxImport = kEditAnyImport;
        t.importCost = 1;
        t.minImport = 1;
        t.importPct = 100;
    } else {
        // The link to the source stays set, and maxImport keeps the value it had.
        t.importCost = t.minImport = 0;
        t.importPct = 0;
    }
}

// The whole record is copied, nation and import settings included, but no pool count. The target's
// pool is afterwards looked up under the copied nation. Copying a record onto itself succeeds and
// changes nothing.
bool CopyAircraftRecord(int target, int source) {
    if (source < 1 || source >= kMaxAircraft || !IsAircraftId(target)) return false;
    if (source != target) gAircraft[target] = gAircraft[source];
    return true;
}

// Counts the slots building a type plus those of types that upgrade to it, directly or through
// others, down to the depth limit. If 3 upgrades to 4 and 4 to 5, with 1, 2 and 3 slots, type 5
// gives 3 at the deepest level, 5 one level higher and 6 above that.
int CountAircraftFactorySites(int type, int depth) {
    if (!IsAircraftId(type) || depth < 0 || depth >= kAircraftSiteDepth) return 0;
    // Slots per type and the types that upgrade to each, read once.
    std::vector<int64_t> slots(kMaxAircraft, 0);
    // A negative factory entry is a negated aircraft type: -7 adds a slot to type 7. Two such
    // slots in one location count twice.
    for (int loc = 1; loc < kEditorLocationSlots; ++loc)
        for (int16_t kind : gCities.city[loc].factory)
            if (kind < 0 && -kind < kMaxAircraft) ++slots[size_t(-kind)];
    std::vector<std::vector<int>> before(kMaxAircraft);
    // Turns the upgrade links round. A type that upgrades to itself is left out, or its slots
    // would be added again at each level.
    for (int i = 1; i < kMaxAircraft; ++i) {
        const int next = GetAircraftUpgrade(i);
        if (next > 0 && next != i && IsAircraftId(next)) before[size_t(next)].push_back(i);
    }
    // count(t, d) = slots(t) + sum of count(p, d + 1) over the predecessors
    // p of t while d + 1 < the depth limit: filled from the deepest level up.
    std::vector<int64_t> level(kMaxAircraft), deeper(kMaxAircraft, 0);
    // Each level reads the finished counts of the one below, hence the downward order. The fixed
    // number of levels also ends the count when upgrades form a loop.
    for (int d = kAircraftSiteDepth - 1; d >= depth; --d) {
        for (int t = 0; t < kMaxAircraft; ++t) {
            // The deepest level has only its own slots. Higher up, each addition is capped at
            // INT32_MAX, so the total fits the int returned.
            int64_t n = slots[size_t(t)];
            if (d + 1 < kAircraftSiteDepth)
                for (int p : before[size_t(t)])
                    n = std::min<int64_t>(n + deeper[size_t(p)], INT32_MAX);
            level[size_t(t)] = n;
        }
        // After the swap, deeper holds level d and the other array is fully overwritten by the
        // next pass. When the loop ends, deeper therefore holds the requested depth.
        std::swap(level, deeper);
    }
    return int(deeper[size_t(type)]);
}
