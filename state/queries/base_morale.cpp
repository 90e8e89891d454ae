/*
 * Computes a morale value from 20 to 99 for a unit, or for a nation alone when the unit id is not
 * valid. A national base set by date is raised by bonuses for formation type, guards status and
 * name, then scaled by the side's morale option and clamped. On request the result is drawn from
 * the top fifth of that value, and a few late bonuses are added unscaled.
 */
#include "state/queries/base_morale.h"

#include <algorithm>

#include "state/records/game_codes.h"
#include "state/queries/calendar.h"
#include "state/settings/game_options.h"
#include "state/records/int_math.h"
#include "state/records/random_streams.h"
#include "state/records/table_access.h"
#include "state/queries/unit_categories.h"

namespace {

constexpr int kMoraleMin = 20;
constexpr int kMoraleMax = 99;

// Row of GameState_s::moraleByYear for a nation, -1 for none.
int MoraleRow(int nation) {
    for (int r = 0; r < 7; ++r)
        if (kMoraleByYearNations[r] == nation) return r;
    return -1;
}

// The Soviet base follows the fortunes of the war month by month.
int SovietBaseByDate(int year, int month) {
    if (year >= 1944) return 60;
    if (year == 1943) return month <= 6 ? 50 : 55;
    if (year == 1942) return month <= 3 ? 45 : month <= 9 ? 40 : 45;
    return month <= 6 ? 40 : 45; // 1941 and anything earlier
}

// The column must be 0 to 5, the size of the German table. Nations without a base here get 50, and
// their adjustment is not applied.
int NationBase(int nation, int column) {
    static constexpr int kGerman[6] = {75, 70, 65, 60, 55, 50};
    static constexpr int kAllies[5] = {70, 40, 40, 45, 45}; // nations 2..6
    const GameState_s& gs = gGameState;
    const int row = MoraleRow(nation);
    const int adjust = row >= 0 ? gs.moraleByYear[row][column] : 0;
    if (nation == 1) return adjust + kGerman[column];
    if (nation >= 2 && nation <= 6) return adjust + kAllies[nation - 2];
    if (nation == 12) return adjust + SovietBaseByDate(gs.year, gs.month);
    return 50;
}

// The option is a percentage, so 100 leaves the morale unchanged.
int MoraleLevelOption(int side) {
    if (side != kSideAxis && side != kSideSoviet) return 100; // no side's option applies
    return gGameState.options.words[side][kOptMoraleLevel];
}

} // namespace

int GetUnitBaseMorale(int nation, int unitId, bool randomize) {
    const bool hasUnit = IsUnitId(unitId);
    const Unit_s* u = hasUnit ? &gUnits[unitId] : nullptr;
    const int side = hasUnit ? u->player : (nation < 8 ? 1 : 2);
    // From here the unit uses nation 4's base and 1943 bonus and misses the late bonuses for
    // nation 12. The tests on u->nat below still see its recorded nation.
    if (nation == 12 && gGameState.nationStatus[4] != 0 && hasUnit && UnitFullNameContains(unitId, "Rum."))
        nation = 4;
    const int year = gGameState.year;
    // Years outside the table use its first or last column.
    const int column = std::clamp(year - kMoraleByYearFirstYear, 0, kMoraleByYearYears - 1);
    int m = NationBase(nation, column);
    if (year >= 1943 && (nation == 4 || nation == 5)) m += 5;

    if (hasUnit) {
        switch (ObTypeAt(u->type).type) {
        case 1:
        case 2:
        case 3:
        case 14: // armoured, mechanized, motorized and SP formations
            if (u->nat == kNationGermany)
                m += 10;
            else if (u->nat == kNationSoviet)
                m += IsDateBefore(1942, 9, 1) ? 0 : IsDateBefore(1943, 9, 1) ? 5 : 10;
            else
                m += 5;
            break;
        case 5:
        case 6:
        case 13:
        case 24: // parachute, cavalry, mountain and air landing formations
            m += 5;
            break;
        default:
            break;
        }
        switch (u->guards) {
        case 1:
            m += 10;
            break;
        case 2:
        case 6:
            m += 15;
            break;
        case 3:
            m += IsDateBefore(1942, 1, 1) ? 5 : IsDateBefore(1943, 1, 1) ? 10 : 15;
            break;
        default:
            break;
        }
        if (u->nat == kNationSoviet) {
            if (UnitFullNameContains(unitId, "NKVD")) m += 5;
            // This floor comes before the option is applied, so the result can still be lower: 50
            // at 80 percent gives 40.
            if (GetUnitEchelon(unitId) > 3 && m < 50) m = 50;
        }
    }

    // The product is 64-bit and clamped before it is narrowed; 85 at 120 percent gives 102, which
    // becomes 99.
    const int r =
        int(std::clamp<int64_t>(int64_t(m) * MoraleLevelOption(side) / 100, kMoraleMin, kMoraleMax));
    if (!randomize) return r;
    // For r = 72, low is 288 / 5 rounded up, 58, and the count passed on is 15, the number of
    // values from 58 to 72.
    const int low = CeilDiv(4 * r, 5);
    int value = low + GetUnitRandom(unitId, r - low + 1);
    // These bonuses follow the draw and can lift the value above r, so it is clamped again below.
    // A Ski unit in October 1943 gets 10.
    if (nation == 12 && hasUnit) {
        if (UnitFullNameContains(unitId, "Ski"))
            value += !IsDateBefore(1944, 9, 1)   ? 15
                     : !IsDateBefore(1943, 9, 1) ? 10
                     : !IsDateBefore(1942, 9, 1) ? 5
                                                 : 0;
        if (UnitFullNameContains(unitId, "Rocket") || UnitFullNameContains(unitId, "Heavy Tank")) value += 5;
    }
    return std::clamp(value, kMoraleMin, kMoraleMax);
}
