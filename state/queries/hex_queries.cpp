/*
 * Answers questions about hexes, units and sides by resolving ids to records in the global tables
 * and testing or measuring what they hold. A hex's location is cached in its record:
 * IndexLocationsInHexes and RelinkCityHexes fill the cache in bulk, and GetLocationAtHex fills
 * gaps only until the first turn. A LocationIndexScope_c speeds up those early lookups. The
 * nearest-enemy search builds on the presence, side and distance queries, so a change to one of
 * them also changes its choice.
 */
#include "state/queries/hex_queries.h"

#include <cstdlib>
#include <vector>

#include "state/records/game_codes.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_access.h"
#include "state/queries/location_index.h"
#include "state/records/name_tables.h"
#include "state/hooks/query_hooks.h"
#include "state/records/random_streams.h"
#include "state/queries/shared_grids.h"
#include "state/records/table_access.h"

namespace {

// Map modes 0..11 that fly an air mission.
constexpr bool kAirMapModes[12] = {false, true, true,  true,  false, true,
                                   true,  true, false, false, false, false};

// The range test comes first because the mode is used as a subscript.
bool IsAirMapMode(int mode) {
    return mode >= 0 && mode < 12 && kAirMapModes[mode];
}

int SideOfRef(int id) {
    if (id >= kUnitRefLocation) return CityAt(UnitRefLocation(id)).player;
    return UnitAt(id).player;
}

const ObType_s& UnitObTypeRecord(int unit) {
    return ObTypeAt(UnitAt(unit).type);
}

// Bounds the stored count, so loops over ids and flags stay within the list's arrays.
int ListCount(const UnitList_s& list) {
    return list.count < 0 ? 0 : list.count > kUnitListMax ? kUnitListMax : list.count;
}

} // namespace

// ---- Position, distance and line ---------------------------------------------

int UnitHexDistance(int id, int x, int y) {
    int ux = 0, uy = 0;
    GetUnitHex(id, &ux, &uy);
    return HexDistance(ux, uy, x, y);
}

int UnitDistance(int idA, int idB) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    GetUnitHex(idA, &ax, &ay);
    GetUnitHex(idB, &bx, &by);
    return HexDistance(ax, ay, bx, by);
}

HexXY_s HexLinePoint(int x1, int y1, int x2, int y2, int step) {
    const int d = HexDistance(x1, y1, x2, y2);
    // Equal hexes must leave here, as d is the divisor below.
    if (d <= 0) return {0, 0};
    // Multiplying before dividing keeps the fraction until the end, in 64 bits so that the product
    // fits. From (10, 10) to (13, 14) d is 5, and step 2 gives 10 + 6 / 5 = 11 and 10 + 8 / 5 =
    // 11. Step d lands exactly on the second hex.
    const int64_t x = x1 + (int64_t(x2) - x1) * step / d;
    const int64_t y = y1 + (int64_t(y2) - y1) * step / d;
    return {int32_t(x), int32_t(y)};
}

int GetStackDistanceToHex(const UnitList_s& list, int x, int y) {
    int best = 999;
    bool any = false;
    for (int i = 0; i < ListCount(list); ++i) {
        if (!list.flags[i]) continue;
        const Unit_s& u = UnitAt(list.ids[i]);
        // Uses the unit's own coordinates, without moving an off-map unit to its holder's hex as
        // UnitHexDistance does.
        const int d = HexDistance(u.x, u.y, x, y);
        // The flag, not the starting 999, decides on the first entry, so a first distance above
        // 999 is still accepted.
        if (!any || d < best) best = d;
        any = true;
    }
    return any ? best : 999;
}

// ---- Hex fields ----------------------------------------------------------------

int GetHexTerrain(int x, int y) {
    return HexAt(x, y).terrain;
}

bool IsWaterHex(int x, int y) {
    return HexAt(x, y).terrain == kTerrainWater;
}

int GetUnitHexTerrain(int id) {
    return GetHexTerrain(GetUnitHexX(id), GetUnitHexY(id));
}

int GetFirstUnitInHex(int x, int y) {
    return HexAt(x, y).firstUnit;
}

bool IsHexInPlayArea(int x, int y) {
    return x >= gGameState.playMinX && x < gGameState.playMaxX && y >= gGameState.playMinY &&
           y < gGameState.playMaxY;
}

namespace {

// The first location of each hex by cell (x * kMapDim + y), while a
// LocationIndexScope_c lives.
std::vector<int32_t>* gLocationIndex = nullptr;

} // namespace

LocationIndexScope_c::LocationIndexScope_c() {
    // Scopes may nest: only the one that finds no index builds it, takes ownership and later frees
    // it. The index is a snapshot, so locations moved while it lives are not seen through it.
    if (gLocationIndex != nullptr) return;
    owner_ = true;
    gLocationIndex = new std::vector<int32_t>(size_t(kMapDim) * kMapDim, 0);
    // From the last location down, so that the first of a hex is kept, as a
    // search from the first finds it.
    for (int loc = LocationCount() - 1; loc >= 1; --loc) {
        const City_s& city = gCities.city[loc];
        // Cells without a location keep 0, which is free as a marker because locations start at 1.
        if (IsHexInTable(city.x, city.y)) (*gLocationIndex)[size_t(city.x) * kMapDim + size_t(city.y)] = loc;
    }
}

LocationIndexScope_c::~LocationIndexScope_c() {
    // An inner scope must not free the index that the outer one still uses.
    if (!owner_) return;
    delete gLocationIndex;
    gLocationIndex = nullptr;
}

int GetLocationAtHex(int x, int y) {
    if (!IsHexInTable(x, y)) return 0;
    Hex_s& hex = HexAt(x, y);
    // Once turn is above 0 an empty cache entry is final and gives 0 without a search. A filled
    // entry is returned at any time, without checking that the location still stands there.
    if (hex.city > 0 || gGameState.turn > 0) return hex.city;
    if (gLocationIndex != nullptr) {
        const int loc = (*gLocationIndex)[size_t(x) * kMapDim + size_t(y)];
        // Only a hit is stored; an empty hex is looked up again on the next call.
        if (loc > 0) hex.city = loc;
        return loc;
    }
    // Without the scoped index, each lookup in an empty hex walks the whole location list.
    for (int loc = 1; loc < LocationCount(); ++loc) {
        const City_s& city = gCities.city[loc];
        if (city.x == x && city.y == y) {
            hex.city = loc;
            return loc;
        }
    }
    return 0;
}

namespace {

void LinkLocationsBelow(int last) {
    for (int loc = 1; loc < last; ++loc) {
        const City_s& city = gCities.city[loc];
        // Column 0 counts as not placed. When several locations share a hex, the highest number
        // stays, because later writes replace earlier ones.
        if (city.x > 0 && city.y >= 0 && IsHexInTable(city.x, city.y)) HexAt(city.x, city.y).city = loc;
    }
}

} // namespace

void IndexLocationsInHexes() {
    LinkLocationsBelow(LocationCount());
}

void RelinkCityHexes() {
    // Locations past the editor's slots are never edited or moved by it: a
    // hex naming one keeps it (unless an edited location now stands there).
    for (int x = 1; x < kEditorMapColumns; ++x)
        for (int y = 0; y < kEditorMapRows; ++y) {
            Hex_s& hex = HexAt(x, y);
            if (hex.city < kEditorLocationSlots) hex.city = 0;
        }
    // Must follow the clearing loop, which would otherwise wipe the new links.
    LinkLocationsBelow(kEditorLocationSlots);
}

// ---- Sides and visibility -----------------------------------------------------

int GetOtherSide(int side) {
    return side == kSideAxis ? kSideSoviet : kSideAxis;
}

int NationToSide(int nation) {
    // Codes 1-6, 11 and 18 are Axis; 8, 15 and 21 neutral; the rest of 1..22
    // Soviet; anything else belongs to no side.
    if (nation < 1 || nation > 22) return 0;
    return NationSide(nation);
}

int IsSameSide(int idA, int idB) {
    // The answer 2 is neither friend nor enemy, so callers looking for enemies must compare with
    // 0, as FindNearestEnemyUnit does, and not just test for "not 1".
    if (idA < 1 || idB < 1) return 2;
    return SideOfRef(idA) == SideOfRef(idB) ? 1 : 0;
}

int GetRelativeSide(int, int unit) {
    return UnitAt(unit).player == gGameState.playerSide ? 1 : 2;
}

int SetUnitSideFromNation(int unit) {
    Unit_s& u = UnitAt(unit);
    const int side = NationToSide(u.nat);
    u.player = int16_t(side);
    // A neutral nation has side 0 and so gives 1 whichever side is to move.
    if (gGameState.playerSide == kSideAxis) return side == kSideAxis ? 0 : 1;
    return side == kSideSoviet ? 0 : 1;
}

int GetStackListSide(const UnitList_s& list) {
    for (int i = 0; i < ListCount(list); ++i)
        if (list.ids[i] > 0) return UnitAt(list.ids[i]).player;
    return 0;
}

bool IsHiddenByFogOfWar(int id) {
    const int owner = SideOfRef(id);
    // Units of the side to move are plainly visible only while aiMoving is 0. Otherwise they too
    // fall under the fog option of the opposing side.
    if (owner == gGameState.playerSide && gGameState.aiMoving == 0) return false;
    // An owner other than 1, neutral included, is judged by the Axis option.
    const int watcher = owner == 1 ? kOptionBlockSoviet : kOptionBlockAxis;
    return gGameState.options.words[watcher][kOptFogOfWar] != 0;
}

// ---- Unit presence and kind ------------------------------------------------------

bool IsUnitOnMap(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    if (u.type < 1 || u.delay > 0) return false;
    const int hhq = u.hhq;
    const int loc = hhq > kUnitRefLocation ? UnitRefLocation(hhq) : 0;
    // A unit carried by a holder that has not arrived is absent too.
    if (u.x < 1 && hhq < kUnitRefLocation && UnitAt(hhq).delay > 0) return false;
    if (u.x < 1 && GetUnitObClass(unit) == kObClassSupport) {
        if (IsLiveLocation(loc)) {
            const City_s& city = gCities.city[loc];
            if (IsHexInPlayArea(city.x, city.y)) return true;
        }
        if (IsUnitId(hhq)) {
            const Unit_s& holder = gUnits[hhq];
            // An ordinary holder must itself be inside the play area, while the HQ levels tested
            // below may stand anywhere in the fixed map box.
            if (holder.hq < 1 && IsHexInPlayArea(holder.x, holder.y)) return true;
            const int level = holder.hq;
            if ((IsCommandHqLevel(level) || level == kHqConstruction) && holder.x >= 1 && holder.x <= 183 &&
                holder.y >= 0 && holder.y <= 139)
                return true;
        }
    }
    // With a play area of columns 50 to 99, a command HQ at x 120 is still present, but a combat
    // unit there is not.
    if (IsCommandHqLevel(u.hq) && u.x >= 2 && u.x <= 183 && u.y >= 0 && u.y <= 139) return true;
    return IsHexInPlayArea(u.x, u.y);
}

int GetUnitObClass(int unit) {
    return UnitObTypeRecord(unit).obClass;
}

bool IsCombatUnit(int unit) {
    const Unit_s& u = UnitAt(unit);
    // HQs are ruled out whatever their formation type says.
    if (u.hq >= 1) return false;
    const ObType_s& ob = ObTypeAt(u.type);
    return ob.obClass == kObClassCombat && ob.type != kObTypeConstruction;
}

bool IsSecurityUnit(int unit) {
    return GetUnitObType(unit) == kObTypeSecurity;
}

int ClampNonNegative(int n) {
    return n > 0 ? n : 0;
}

int GetUnitObType(int unit) {
    return UnitObTypeRecord(unit).type;
}

bool IsPartisanUnit(int unit) {
    return GetUnitObClass(unit) == kObClassPartisan;
}

bool IsFortUnit(int unit) {
    return GetUnitObType(unit) == kObTypeFort;
}

// ---- Searches ----------------------------------------------------------------------

int FindNearestEnemyUnit(int unit) {
    int best = 9999;
    int result = 0;
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    const bool airMode = IsAirMapMode(gGameState.mapMode);
    for (int id = 1; id < kMaxUnits; ++id) {
        if (!IsUnitOnMap(id) || IsSameSide(unit, id) != 0) continue;
        const int d = HexDistance(ux, uy, GetUnitHexX(id), GetUnitHexY(id));
        if (airMode) {
            // In air modes this skips everything but air bases before the entry query is asked.
            if (gUnits[id].hq != kHqAirBase) continue;
            const Unit_s& self = UnitAt(unit);
            // The entry test takes the searching unit's stored hex, while the distance above uses
            // its resolved one.
            if (!QueryCanUnitEnterHex(id, self.x, self.y)) continue;
        }
        // The draw happens only on an exact tie, so the scan order and the number of ties decide
        // how far the unit's random stream advances. For distances 5, 3, 3 the first two are taken
        // outright and the third costs one draw.
        if (d < best || (d == best && GetUnitRandom(unit, 2) == 1)) {
            best = d;
            result = id;
        }
    }
    return result;
}
