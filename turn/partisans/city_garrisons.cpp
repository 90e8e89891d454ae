/*
 * Turns thin Axis garrisons in Soviet towns into partisan growth. CheckCityGarrisons walks the
 * locations, weighs the men counted in the town's hex against a random draw on the terrain's
 * requirement, and on a shortfall looks for a partisan unit nearby or tries to raise a battalion,
 * then adds squads to it. GetCityPartisanValue rests on the same count and requirement but draws
 * nothing, so it can be asked at any time. Battalions formed here are marked in gPartisanTouched,
 * which the later recruiting step reads, so the marks must be cleared before this check and not
 * between the two.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/free_elements.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_services.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/partisans/partisans.h"

uint8_t gPartisanTouched[kMaxUnits];

namespace {

constexpr int kPartisanRange = 3; // hexes from a town to the partisans it feeds

std::u16string CityNameWide(int location) {
    const City_s& c = CityAt(location);
    return EngWiden(std::string_view(c.name, strnlen(c.name, sizeof c.name)));
}

// A location that breeds partisans when its garrison is short: Axis-held,
// Soviet, and in neither list region.
bool IsPartisanLocation(const City_s& c) {
    return c.player == kSideAxis && c.nat == kNationSoviet && !IsNorthernListHex(c.x, c.y) &&
           !IsSouthernListHex(c.x, c.y);
}

int SquadMen(int unit) {
    return GroundElemAt(UnitAt(unit).sqd[0].u).men;
}

} // namespace

void ClearPartisanTouched() {
    std::fill(std::begin(gPartisanTouched), std::end(gPartisanTouched), uint8_t(0));
}

int GetGarrisonRequirement(int x, int y) {
    switch (GetHexTerrain(x, y)) {
    case kTerrainCity:
        return 4000;
    case kTerrainUrban:
        return 8000;
    case kTerrainHeavyUrban:
        return 12000;
    default:
        return 0;
    }
}

int CountCityGarrisonMen(int location) {
    if (!IsLiveLocation(location)) return 0;
    const City_s& c = gCities.city[location];
    UnitList_s list{};
    const int n = ListSideUnitsInHex(c.x, c.y, kSideAxis, &list);
    int64_t men = 0;
    for (int i = 0; i < n && i < kUnitListMax; ++i) {
        const int j = list.ids[i];
        if (UnitAt(j).loaded > 0) continue;
        // The Security test comes first, so a unit that passes both tests is counted double and
        // not a second time as a combat unit.
        if (IsSecurityUnit(j))
            men += 2 * int64_t(CountUnitMen(j, true));
        else if (IsCombatUnit(j))
            men += CountUnitMen(j, true);
    }
    return int(std::min<int64_t>(men, INT32_MAX));
}

int GetCityPartisanValue(int location) {
    if (!IsLiveLocation(location)) return -2;
    const City_s& c = gCities.city[location];
    if (!IsPartisanLocation(c)) return -2;
    const int req = GetGarrisonRequirement(c.x, c.y);
    if (req <= 0) return -1;
    // Example: 1500 Security men in an Urban hex count as 3000, and 3000 * 100 / 8000 gives 37.
    // The product is taken in 64 bits because the count can reach INT32_MAX.
    return int(std::min<int64_t>(int64_t(CountCityGarrisonMen(location)) * 100 / req, 999));
}

int FindNearestPartisanUnit(int x, int y) {
    const int last = UnitTableEnd();
    int best = 0, bestDistance = kPartisanRange + 1;
    for (int j = 1; j < last; ++j) {
        const Unit_s& u = gUnits[j];
        if (u.x <= 0 || !IsPartisanUnit(j)) continue;
        const int d = UnitHexDistance(j, x, y);
        if (d > kPartisanRange) continue;
        // bestDistance starts one above the range, so the first unit in range wins on distance
        // alone and gUnits[0] is never compared while best is still 0. The strict comparisons keep
        // the lower id on a full tie.
        if (d < bestDistance || (d == bestDistance && u.sqd[0].num < gUnits[best].sqd[0].num)) {
            best = j;
            bestDistance = d;
        }
    }
    return best;
}

int AddPartisanSquads(int unit, int count) {
    if (!IsUnitId(unit)) return 0;
    Squad_s& slot = gUnits[unit].sqd[0];
    const int built = BuildElementsForFree(kNationSoviet, slot.u, nullptr, nullptr, true, count);
    slot.num = int16_t(std::clamp(int(slot.num) + built, 0, int(INT16_MAX)));
    return built;
}

void CheckCityGarrisons() {
    if (gGameState.options.words[kSideAxis][kOptComputerControlled] != 0) return;
    int squads = 0, menPerSquad = 0;
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.pop <= 4 || c.x <= 0 || !IsPartisanLocation(c) || !IsHexInPlayArea(c.x, c.y)) continue;
        const int g = CountCityGarrisonMen(loc);
        const int req = GetGarrisonRequirement(c.x, c.y);
        // The shortfall is a matter of chance: 3000 men against a requirement of 4000 fail about
        // one time in four, and a garrison at or above the requirement never fails.
        if (g >= EngRandom(req)) continue;
        int p = FindNearestPartisanUnit(c.x, c.y);
        if (p == 0 && EngRandom1(3) == 1) {
            p = RaisePartisanBattalion(c.x, c.y);
            if (p > 0) {
                const std::u16string name = UnitNameWide(p), type = UnitTypeNameWide(p),
                                     town = CityNameWide(loc);
                AddEventMessage(kEventCatPartisans, u"%s %s formed at %d,%d from the people of %s",
                                name.c_str(), type.c_str(), GetUnitHexX(p), GetUnitHexY(p), town.c_str());
                ++squads;
                // The mark keeps the new battalion out of this phase's merges. It still goes on
                // below and may receive squads from the same town.
                gPartisanTouched[p] = 1;
            }
        }
        if (p <= 0) continue;
        menPerSquad = SquadMen(p);
        // req - g is above 0: the garrison fell short of a draw below req.
        const int64_t q = int64_t(EngRandom1(c.pop)) * (req - 2 * int64_t(g)) / (req - g);
        if (q <= 0) continue;
        const int n = EngRandom1(int(q));
        AddPartisanSquads(p, n);
        squads += n;
    }
    if (squads <= 0) return;
    const int men = squads * menPerSquad;
    AddEventMessage(kEventCatPartisans, u"%d partisan squads recruited from cities (%d men)", squads, men);
    AddEventMessage(kEventCatDebugLog,
                    u"%d partisan squads recruited from cities (%d men, %d free, %d free men)", squads, men,
                    squads, men);
}
