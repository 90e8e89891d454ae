/*
 * Builds a game world for tests and tools by writing straight into the global game tables, and
 * saves it as scenario, game or generic data files. Clear comes first: it empties the tables and
 * resets the object's own counters, which hand out the next free ids. Records that others copy
 * from must exist before them: devices before elements and aircraft, elements before OB types, OB
 * types before units, aircraft and base units before air groups. Map setters ignore hexes off the
 * map, and numbers are mostly clamped to the width of their field instead of wrapping. A refused
 * Add answers 0, or -1 from AddFactory, where 0 is a valid slot.
 */
#include "tools/fixture_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ai/values/force_values.h"
#include "ai/orders/ai_orders.h"
#include "ai/values/ai_tables.h"
#include "engine/core/hex_grid.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/queries/shared_grids.h"
#include "state/records/block_table.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/checks/derived_values.h"
#include "turn/services/rule_services.h"

namespace {

constexpr int kGridWidth = 184;
constexpr int kGridHeight = 140;

// A grid record without storage: enough for neighbours and directions.
const MapGeometry_s& WorkGrid() {
    // Built once on first use and shared from then on. Only the shape is filled in, so it must not
    // be passed to grid code that reads cells.
    static const MapGeometry_s grid = [] {
        MapGeometry_s g{};
        g.kind = kEngGridHexRows;
        g.width = kGridWidth;
        g.height = kGridHeight;
        g.directionCount = 6;
        return g;
    }();
    return grid;
}

// The whole stored grid, wider than the playable map of OnMap. Hexsides, rail lines and chains use
// this test; terrain, owners, cities and units use OnMap.
bool OnGrid(int x, int y) {
    return x >= 0 && x < kGridWidth && y >= 0 && y < kGridHeight;
}
bool OnMap(int x, int y) {
    return x >= kMapPlayMinX && x <= kMapPlayMaxX && y >= kMapPlayMinY && y <= kMapPlayMaxY;
}

// The hexes lie column by column, so y runs fastest. There is no bounds check: callers test OnGrid
// or OnMap first.
Hex_s& HexAt(int x, int y) {
    return gHexes[x * kMapDim + y];
}
HexControl_s& ControlAt(int x, int y) {
    return gHexControl[x * kMapDim + y];
}

// Clears the whole field first, so no bytes of an older, longer name reach a saved file. At most N
// - 1 bytes are copied, which keeps the closing zero; a null text gives an empty name.
template <size_t N> void CopyName(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text) std::memcpy(field, text, strnlen(text, N - 1));
}

// Holds a value at the end of the range instead of letting it wrap: 40000 becomes 32767, where a
// plain cast would give a negative number.
int16_t Clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}
// The same for byte fields: -1 becomes 0 and 300 becomes 255.
uint8_t ClampU8(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// A negative side means "take the side of the nation"; 0 and up are used as given.
int SideOf(int side, int nat) {
    return side >= 0 ? side : NationSide(nat);
}

// Sets bit dir on (x, y) and the opposite bit on its neighbour, in the
// hexside byte at `offset` of Hex_s.
bool SetHexside(int x, int y, int dir, size_t offset) {
    // Everything is checked before the first write, so a hexside is set on both hexes or on
    // neither. A side on the edge of the grid has no neighbour and is refused.
    int nx = 0, ny = 0;
    if (!OnGrid(x, y) || dir < 0 || dir >= kHexDirections || !FixtureNeighbour(x, y, dir, &nx, &ny))
        return false;
    reinterpret_cast<uint8_t*>(&HexAt(x, y))[offset] |= uint8_t(1u << dir);
    // The same hexside seen from the other hex lies three directions on. Direction 1 sets bit 1
    // (0x02) here and bit 4 (0x10) on the neighbour; direction 4 wraps round to bit 1.
    reinterpret_cast<uint8_t*>(&HexAt(nx, ny))[offset] |= uint8_t(1u << ((dir + 3) % kHexDirections));
    return true;
}

} // namespace

// nx and ny are written even when the answer is false, so use them only after testing the result.
// Either may be null if the caller does not want it.
bool FixtureNeighbour(int x, int y, int dir, int* nx, int* ny) {
    int32_t cx = x, cy = y;
    const bool inside = EngGridNeighbour(WorkGrid(), dir, x, y, &cx, &cy);
    if (nx) *nx = cx;
    if (ny) *ny = cy;
    return inside && dir >= 0 && dir < kHexDirections;
}

std::vector<int> FixtureHexChain(int x, int y) {
    std::vector<int> chain;
    if (!OnGrid(x, y)) return chain;
    // Follows the links from the hex's first unit until one is not a unit id. The size limit ends
    // the walk even if damaged links form a loop.
    for (int u = HexAt(x, y).firstUnit; IsUnitId(u) && chain.size() < size_t(kMaxUnits); u = gUnits[u].next)
        chain.push_back(u);
    return chain;
}

// Brings the global tables and this object back to an empty world on 22 June 1941 with side 1 to
// move. It may be called again between worlds in one process, so whatever the rules keep in memory
// has to be reset here as well.
void FixtureWorld_c::Clear() {
    // What the rules keep in memory from the last world or game.
    ResetRuleState();
    ClearScenarioData();
    // Blocks that closing a scenario keeps: a fixture starts from nothing.
    std::memset(gEventMsgs, 0, sizeof gEventMsgs);
    std::memset(gScriptRecs, 0, sizeof gScriptRecs);
    std::memset(gElemTransitPool, 0, sizeof gElemTransitPool);
    std::memset(gAircraftTransitPool, 0, sizeof gAircraftTransitPool);
    // The computer opponent's value table is kept in memory only: a world
    // must not see the attack values of the last one.
    std::memset(gAiUnitValues, 0, sizeof gAiUnitValues);
    // Nor the supply and strength grids the last world's rules flooded.
    std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    std::memset(gRailGrid, 0, sizeof gRailGrid);
    std::memset(gStrengthMap, 0, sizeof gStrengthMap);
    // And no front line of the last world's computer opponent, nor the
    // posture, step mode and script count of its last turn.
    ClearFrontLine();
    gAiPosture = 0;
    gAiStepMode = 0;
    gScriptRecCount = 0;
    // The counts go back to 0 with the records; AddUnit and AddAirGroup raise them again to one
    // past the highest id in use.
    gUnitCount = 0;
    NoteUnitPositionChange();
    gPilotCount = 0;
    // The preferences as a program has them before it reads its file: the
    // message delays of a game read earlier in the process would make each
    // timed message of this world wait seconds on the clock.
    gPrefs = Prefs_s{};
    *this = FixtureWorld_c{};
    SetDefaultGameOptions();
    // The world gets its own copy of the defaults, then computer control is switched off for both
    // sides. ComputerSide turns it on again where a test wants it.
    gGameState.options = gDefaultOptions;
    gGameState.options.words[kOptionBlockAxis][kOptComputerControlled] = 0;
    gGameState.options.words[kOptionBlockSoviet][kOptComputerControlled] = 0;
    gGameState.lastTurn = kDefaultLastTurn;
    Date(1941, 6, 22);
    SideToMove(1);
    Turn(0);
    // Only the bounds it writes into gGameState outlast this call, as the hexes are wiped below.
    // To get land, a caller uses PlayArea or Terrain after Clear.
    PlayArea(kMapPlayMinX, kMapPlayMinY, kMapPlayMaxX, kMapPlayMaxY);
    // PlayArea paints terrain; a cleared world has none until asked.
    std::memset(gHexes, 0, sizeof gHexes);
}

// Corners may come in either order and are pulled onto the map. Calling it again with a smaller
// area moves the bounds but leaves terrain already painted outside them.
void FixtureWorld_c::PlayArea(int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, kMapPlayMinX, kMapPlayMaxX);
    x1 = std::clamp(x1, kMapPlayMinX, kMapPlayMaxX);
    y0 = std::clamp(y0, kMapPlayMinY, kMapPlayMaxY);
    y1 = std::clamp(y1, kMapPlayMinY, kMapPlayMaxY);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    gGameState.playMinX = uint8_t(x0);
    gGameState.playMinY = uint8_t(y0);
    // The stored maximum is one past the last hex in play: an x1 of 50 is kept as 51.
    gGameState.playMaxX = uint8_t(x1 + 1);
    gGameState.playMaxY = uint8_t(y1 + 1);
    // Only hexes without terrain are painted, so terrain set earlier by Terrain survives.
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (HexAt(x, y).terrain == kTerrainNone) Terrain(x, y, kTerrainClear);
}

void FixtureWorld_c::Terrain(int x, int y, int terrain) {
    if (!OnMap(x, y)) return;
    Hex_s& h = HexAt(x, y);
    h.terrain = terrain;
    // The map art is reset with the terrain so that the two agree; a terrain of 0 or less has no
    // art.
    h.mapArt = terrain > 0 ? DefaultHexMapArt(terrain) : 0;
}

bool FixtureWorld_c::River(int x, int y, int dir, bool major) {
    // Major and minor rivers are separate bytes of the hex. Setting one does not clear the other.
    return SetHexside(x, y, dir, major ? offsetof(Hex_s, majorRiver) : offsetof(Hex_s, minorRiver));
}

// Lays the track for both sides at once. RailMasksByOwner can later cut it down to the side that
// holds each hex.
bool FixtureWorld_c::Rail(int x, int y, int dir) {
    return SetHexside(x, y, dir, offsetof(Hex_s, railAxis)) &&
           SetHexside(x, y, dir, offsetof(Hex_s, railSoviet));
}

bool FixtureWorld_c::Impassable(int x, int y, int dir) {
    return SetHexside(x, y, dir, offsetof(Hex_s, impassable));
}

// Lays rail hexside by hexside from the first hex to the second. Equal ends lay nothing, and an
// end off the grid makes the whole call do nothing.
void FixtureWorld_c::RailLine(int x0, int y0, int x1, int y1) {
    if (!OnGrid(x0, y0) || !OnGrid(x1, y1)) return;
    int x = x0, y = y0;
    // Each step shortens the distance by one, so the walk ends; the bound is
    // only a guard.
    for (int steps = 0; (x != x1 || y != y1) && steps < kGridWidth + kGridHeight; ++steps) {
        // The direction is asked afresh from each hex reached, since the course to the target can
        // change along the way.
        const int dir = EngGridDirections(WorkGrid(), nullptr, x, y, x1, y1);
        int nx = 0, ny = 0;
        // A step that cannot be taken ends the line there; the rail laid so far stays.
        if (!FixtureNeighbour(x, y, dir, &nx, &ny) || !Rail(x, y, dir)) return;
        x = nx;
        y = ny;
    }
}

// Call it after the rails and the owners are set. A hex owned by side 1 keeps only its Axis rail,
// one owned by side 2 only its Soviet rail, and an unowned hex loses both. The bits are erased, so
// a later change of owner does not bring them back.
void FixtureWorld_c::RailMasksByOwner() {
    for (int x = kMapPlayMinX; x <= kMapPlayMaxX; ++x)
        for (int y = kMapPlayMinY; y <= kMapPlayMaxY; ++y) {
            Hex_s& h = HexAt(x, y);
            const int owner = ControlAt(x, y).owner;
            if (owner != 1) h.railAxis = 0;
            if (owner != 2) h.railSoviet = 0;
        }
}

void FixtureWorld_c::Control(int x, int y, int side) {
    if (!OnMap(x, y)) return;
    HexControl_s& c = ControlAt(x, y);
    // The starting owner is set along with the present one, so the hex does not look as if it had
    // been captured.
    c.startOwner = ClampU8(side);
    c.owner = ClampU8(side);
}

// Both corners are included and may come in either order. Hexes off the map are dropped by
// Control.
void FixtureWorld_c::ControlRect(int x0, int y0, int x1, int y1, int side) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            Control(x, y, side);
}

void FixtureWorld_c::Fort(int x, int y, int points) {
    if (OnMap(x, y)) ControlAt(x, y).fortPoints = ClampU8(points);
}

void FixtureWorld_c::RailDamage(int x, int y, int percent) {
    if (OnMap(x, y)) HexAt(x, y).railDamage = ClampU8(std::clamp(percent, 0, 100));
}

// These cities have fixed record numbers for each side, so they cannot be left to the next free id
// that AddCity picks. An unknown side or index gives 0, which SourceCity takes as a refusal.
int FixtureWorld_c::SourceCityId(int side, int index) {
    static constexpr int kAxis[] = {49, 2, 355};
    static constexpr int kSoviet[] = {469, 46};
    if (index < 0 || index >= SourceCityCount(side)) return 0;
    return side == 1 ? kAxis[index] : kSoviet[index];
}

// Must agree with the lengths of the two lists in SourceCityId, which uses it as their bound.
int FixtureWorld_c::SourceCityCount(int side) {
    return side == 1 ? 3 : side == 2 ? 2 : 0;
}

int FixtureWorld_c::SourceCity(int side, int index, const char* name, int x, int y, int nat, int size) {
    const int id = SourceCityId(side, index);
    if (id == 0) return 0;
    // A nation of 0 becomes 12 for side 2 and 1 otherwise, and the population is twice the size.
    // It still answers 0 if the record is taken or the hex is off the map.
    return AddCityAt(id, name, x, y, side, nat != 0 ? nat : side == 2 ? 12 : 1, size, size * 2);
}

void FixtureWorld_c::SupplyHex(int side, int x, int y) {
    if (side == 1 || side == 2) gGameState.supplyHex[side] = {x, y};
}

void FixtureWorld_c::CityType(int city, int type) {
    if (IsCityId(city)) gCities.city[city].type = Clamp16(type);
}

void FixtureWorld_c::CityPort(int city, int portValue) {
    if (IsCityId(city)) gCities.city[city].portValue = uint16_t(std::clamp(portValue, 0, 65535));
}

void FixtureWorld_c::CityLinked(int city, bool linked) {
    if (IsCityId(city)) gCities.city[city].linkedToMain = linked ? 1 : 0;
}

void FixtureWorld_c::CityStores(int city, const FixtureStores_s& st) {
    if (!IsCityId(city)) return;
    City_s& c = gCities.city[city];
    // A negative amount means "leave this field as it is", so a caller can set one store without
    // touching the others; 0 does empty it.
    auto set = [](int32_t& field, int v) {
        if (v >= 0) field = v;
    };
    set(c.supplyStore, st.supply);
    set(c.fuelStore, st.fuel);
    set(c.oilStore, st.oil);
    set(c.resourceStore, st.resource);
    set(c.supplyReq, st.supplyReq);
    set(c.fuelReq, st.fuelReq);
    set(c.oilReq, st.oilReq);
    set(c.resourceReq, st.resourceReq);
}

void FixtureWorld_c::RailCapacity(int tons) {
    gGameState.railCapacity = tons;
}

void FixtureWorld_c::SeaCapacity(int zone, int side, int sea, int amphib) {
    // Five zones and four side entries are accepted; anything else is ignored.
    if (zone < 0 || zone >= 5 || side < 0 || side >= 4) return;
    gGameState.seaCapacity[zone][side] = sea;
    gGameState.amphibCapacity[zone][side] = amphib;
}

// Takes the first record with x = 0 below the count, else the one at the count, and never record
// 0. After a source city is put at 49 in an empty table the count is 50, yet the next city gets id
// 1. When the table is full, AddCityAt refuses the id.
int FixtureWorld_c::AddCity(const char* name, int x, int y, int side, int nat, int size, int pop) {
    int id = std::max(1, int(gCities.count));
    for (int i = 1; i < gCities.count && i < kMaxCities; ++i)
        if (gCities.city[i].x == 0) {
            id = i;
            break;
        }
    return AddCityAt(id, name, x, y, side, nat, size, pop);
}

int FixtureWorld_c::AddCityAt(int id, const char* name, int x, int y, int side, int nat, int size, int pop) {
    // A record whose x is not 0 is in use and is never overwritten.
    if (!OnMap(x, y) || id < 1 || id >= kMaxCities || gCities.city[id].x != 0) return 0;
    City_s& c = gCities.city[id];
    c = City_s{};
    CopyName(c.name, name);
    c.player = Clamp16(side);
    c.nat = Clamp16(nat);
    c.x = x;
    c.y = y;
    c.size = Clamp16(size);
    // Capacity and rail value follow from the size: size 5 gives a capacity of 500 and a rail
    // value of 50.
    c.capacity = Clamp16(size * 100);
    c.pop = pop;
    c.supplyPct = 100;
    c.fuelPct = 100;
    c.railValue = uint16_t(std::clamp(size * 10, 0, 65535));
    // The count is one past the highest id, not the number of cities; gaps below it are empty
    // records.
    gCities.count = std::max(int(gCities.count), id + 1);
    HexAt(x, y).city = id;
    return id;
}

// Uses the first of the 20 slots whose kind is 0 and answers its number. The answer is -1 when no
// slot is free or the city lies beyond the count.
int FixtureWorld_c::AddFactory(int city, int kind, int size) {
    if (!IsCityId(city) || city >= gCities.count) return -1;
    City_s& c = gCities.city[city];
    for (int slot = 0; slot < 20; ++slot) {
        if (c.factory[slot] != 0) continue;
        c.factory[slot] = Clamp16(kind);
        c.fNum[slot] = ClampU8(size);
        return slot;
    }
    return -1;
}

int FixtureWorld_c::AddDevice(const FixtureDevice_s& s) {
    if (nextDevice_ >= kMaxDevices) return 0;
    const int id = nextDevice_++;
    Device_s& d = gDevices[id];
    d = Device_s{};
    CopyName(d.name, s.name);
    d.type = Clamp16(s.kind);
    d.loadCost = Clamp16(s.loadCost);
    d.range = Clamp16(s.range);
    // The range is kept twice with different limits: 40000 becomes 32767 in range but stays 40000
    // in rg. AddElemTypeAt works out an element's reach from rg.
    d.rg = uint16_t(std::clamp(s.range, 0, 65535));
    d.effect = Clamp16(s.effect);
    d.pen = Clamp16(s.pen);
    d.acc = Clamp16(s.acc);
    d.ceiling = s.ceiling;
    d.antiArmor = Clamp16(s.antiArmor);
    d.antiSoft = Clamp16(s.antiSoft);
    d.warhead = Clamp16(s.warhead);
    d.antiAir = Clamp16(s.antiAir);
    d.rof = Clamp16(s.rof);
    d.heat = Clamp16(s.heat);
    d.hvap = Clamp16(s.hvap);
    d.blast = Clamp16(s.blast);
    return id;
}

namespace {

// A type or a name is enough to mark the record as taken, so a named element of type 0 is not
// overwritten.
bool ElemTypeInUse(int id) {
    return gGroundElems[id].type != 0 || gGroundElems[id].name[0] != 0;
}

} // namespace

int FixtureWorld_c::AddElemType(const FixtureElem_s& s) {
    // Steps over records already filled through AddElemTypeAt, so fixed and automatic ids can be
    // mixed.
    while (nextElem_ < kMaxGroundElems && ElemTypeInUse(nextElem_))
        ++nextElem_;
    if (nextElem_ >= kMaxGroundElems) return 0;
    return AddElemTypeAt(nextElem_++, s);
}

int FixtureWorld_c::AddElemTypeAt(int id, const FixtureElem_s& s) {
    // Id 0 is refused because 0 is the answer for failure and so could not be told from it.
    if (!IsGroundElemId(id) || id == 0 || ElemTypeInUse(id)) return 0;
    GroundElem_s& e = gGroundElems[id];
    e = GroundElem_s{};
    CopyName(e.name, s.name);
    e.id = Clamp16(id);
    e.type = Clamp16(s.type);
    e.nat = Clamp16(s.nat);
    e.men = Clamp16(s.men);
    e.speed = Clamp16(s.speed);
    e.armor = uint16_t(std::clamp(s.armor, 0, 65535));
    e.sideArmor = uint16_t(std::clamp(s.sideArmor, 0, 65535));
    e.topArmor = uint16_t(std::clamp(s.topArmor, 0, 65535));
    e.size = Clamp16(s.size);
    e.dur = Clamp16(s.dur);
    e.relib = Clamp16(s.relib);
    e.loadCost = Clamp16(s.loadCost);
    e.fuelUse = Clamp16(s.fuelUse);
    e.supplyUse = Clamp16(s.supplyUse);
    e.buildCost = Clamp16(s.buildCost);
    e.year = Clamp16(s.year);
    e.month = ClampU8(s.month);
    e.last = Clamp16(s.last);
    e.lastMonth = Clamp16(s.lastMonth);
    e.upgrade = Clamp16(s.upgrade);
    for (size_t i = 0; i < s.weapons.size() && i < size_t(kEquipWeaponSlots); ++i) {
        // A weapon without a valid device leaves its slot empty; the later ones keep their
        // positions instead of moving up.
        if (!IsDeviceId(s.weapons[i].device)) continue;
        e.wpn[i] = Clamp16(s.weapons[i].device);
        e.wpnNum[i] = Clamp16(s.weapons[i].num);
        // Ten rounds per weapon: two guns get 20. Rate of fire and accuracy are copied from the
        // device as it is now, so a device changed afterwards does not reach this element.
        e.wpnAmmo[i] = Clamp16(s.weapons[i].num * 10);
        e.wpnRof[i] = gDevices[s.weapons[i].device].rof;
        e.wpnAcc[i] = gDevices[s.weapons[i].device].acc;
    }
    // An element reaches as far as its longest weapon unless told otherwise.
    int range = s.range;
    // Weapons with ranges of 500 and 1200 give the element 1200; with no weapons it stays 0.
    if (range <= 0)
        for (int i = 0; i < kEquipWeaponSlots; ++i)
            if (e.wpn[i] > 0) range = std::max(range, int(gDevices[e.wpn[i]].rg));
    e.range = uint16_t(std::clamp(range, 0, 65535));
    return id;
}

int FixtureWorld_c::AddObType(const FixtureOb_s& s) {
    // Only the type marks an OB record as taken, unlike elements, where a name counts as well. An
    // OB given type 0 is one that AddUnit will refuse.
    while (nextObType_ < kMaxObTypes && gObTypes[nextObType_].type != 0)
        ++nextObType_;
    if (nextObType_ >= kMaxObTypes) return 0;
    return AddObTypeAt(nextObType_++, s);
}

int FixtureWorld_c::AddObTypeAt(int id, const FixtureOb_s& s) {
    if (!IsObTypeId(id) || id == 0 || gObTypes[id].type != 0) return 0;
    ObType_s& o = gObTypes[id];
    o = ObType_s{};
    CopyName(o.name, s.name);
    CopyName(o.suffix, s.suffix);
    o.type = Clamp16(s.type);
    o.obClass = ClampU8(s.obClass);
    o.nat = Clamp16(s.nat);
    o.cpLimit = Clamp16(s.cpLimit);
    o.obMotorization = ClampU8(s.motorization);
    o.icon = Clamp16(s.icon);
    o.firstYear = Clamp16(s.firstYear);
    o.firstMonth = ClampU8(s.firstMonth);
    o.lastYear = Clamp16(s.lastYear);
    o.lastMonth = ClampU8(s.lastMonth);
    o.upgrade = Clamp16(s.upgrade);
    for (size_t i = 0; i < s.toe.size() && i < size_t(kObTypeSlots); ++i) {
        // A skipped line leaves a gap, so slot i of the type stays slot i of the units AddUnit
        // makes from it.
        if (!IsGroundElemId(s.toe[i].elem)) continue;
        o.sqd[i] = Clamp16(s.toe[i].elem);
        o.sqdNum[i] = Clamp16(s.toe[i].num);
    }
    return id;
}

// Give the aircraft a name: AddAirGroup takes a nameless record as unused and refuses to form a
// group from it.
int FixtureWorld_c::AddAircraft(const FixtureAircraft_s& s) {
    if (nextAircraft_ >= kMaxAircraft) return 0;
    const int id = nextAircraft_++;
    Aircraft_s& a = gAircraft[id];
    a = Aircraft_s{};
    CopyName(a.name, s.name);
    a.type = ClampU8(s.cls);
    a.nat = Clamp16(s.nat);
    a.maxSpeed = Clamp16(s.maxSpeed);
    a.cruSpeed = Clamp16(s.cruSpeed);
    a.climb = Clamp16(s.climb);
    a.maxAlt = s.maxAlt;
    a.maxLoad = Clamp16(s.maxLoad);
    a.endurance = Clamp16(s.endurance);
    a.range = Clamp16(s.range);
    a.crew = Clamp16(s.crew);
    a.mvr = ClampU8(s.mvr);
    a.armor = ClampU8(s.armor);
    a.durab = ClampU8(s.durab);
    a.relib = Clamp16(s.relib);
    a.sortieAmmo = Clamp16(s.sortieAmmo);
    a.sortieFuel = Clamp16(s.sortieFuel);
    a.buildCost = Clamp16(s.buildCost);
    a.year = Clamp16(s.year);
    a.month = ClampU8(s.month);
    a.lastYear = Clamp16(s.lastYear);
    a.lastMonth = Clamp16(s.lastMonth);
    for (size_t i = 0; i < s.weapons.size() && i < size_t(kEquipWeaponSlots); ++i) {
        if (!IsDeviceId(s.weapons[i].device)) continue;
        a.wpn[i] = Clamp16(s.weapons[i].device);
        // The reader drops counts of 250 or more; keep them below.
        a.wpnNum[i] = Clamp16(std::clamp(s.weapons[i].num, 0, 249));
    }
    return id;
}

// Leaders are added before the units they command, since AddUnit makes the link between the two.
int FixtureWorld_c::AddLeader(const FixtureLeader_s& s) {
    if (nextLeader_ >= kMaxLeaders) return 0;
    const int id = nextLeader_++;
    Leader_s& l = gLeaders[id];
    l = Leader_s{};
    CopyName(l.name, s.name);
    CopyName(l.fname, s.fname);
    l.nat = ClampU8(s.nat);
    l.rank = ClampU8(s.rank);
    l.pol = ClampU8(s.pol);
    l.armor = ClampU8(s.mech);
    l.morale = ClampU8(s.morale);
    l.naval = ClampU8(s.naval);
    l.air = ClampU8(s.air);
    l.land = ClampU8(s.land);
    l.admin = ClampU8(s.admin);
    l.initiative = ClampU8(s.initiative);
    l.maxCmd = ClampU8(s.maxCmd);
    l.availYear = uint16_t(std::clamp(s.availYear, 0, 65535));
    l.availMonth = uint16_t(std::clamp(s.availMonth, 0, 12));
    return id;
}

// Makes a unit from its OB type, fills its squads and, if it is on the map now, puts it in its
// hex. The squads are copied, so later changes to the type do not reach the unit.
int FixtureWorld_c::AddUnit(const FixtureUnit_s& s) {
    // Ids 8188 to 8191 are the rules' scratch records (path searches, the
    // pseudo HQ of supply): a world never places a unit there.
    if (nextUnit_ >= kMaxUnits - 4 || !IsObTypeId(s.obType) || gObTypes[s.obType].type == 0) return 0;
    const int id = nextUnit_++;
    Unit_s& u = gUnits[id];
    u = Unit_s{};
    const ObType_s& ob = ObTypeAt(s.obType);
    CopyName(u.name, s.name);
    u.nat = Clamp16(s.nat);
    u.player = Clamp16(SideOf(s.side, s.nat));
    u.type = Clamp16(s.obType);
    u.hq = Clamp16(s.hq);
    u.hhq = Clamp16(s.hhq);
    u.morale = Clamp16(s.morale);
    // The type's motorisation byte: 1 is "not motorised", 2 and up motorised.
    u.motorized = ob.obMotorization >= 2 ? 1 : 0;
    // A negative move asks for the usual allowance, 60 for a motorised unit and 30 for others. The
    // unit starts with all of it unspent.
    u.move = Clamp16(s.move >= 0 ? s.move : (u.motorized ? 60 : 30));
    u.cur = u.move;
    u.maxTOE = 100;
    u.cpLimit = ob.cpLimit;
    u.sup = s.supplies;
    u.fuel = s.fuel;
    u.ammo = s.ammo;
    u.truck = s.trucks;
    u.inSupply = 1;
    u.delay = Clamp16(s.delay);
    u.airHq = s.airHq ? 1 : 0;
    if (s.withdrawTurn > 0) {
        u.withdrawTurn = Clamp16(s.withdrawTurn);
        // The withdrawal turn is held both in the unit and in a byte per unit in the game state,
        // so both are written.
        gGameState.unitWithdrawal[id] = ClampU8(s.withdrawTurn);
    }
    // The ax and ay fields take the given hex in any case, but x and y only for a unit that is
    // already there. With a delay, or a hex off the map, x and y stay at their defaults and the
    // unit enters no hex chain.
    u.ax = s.x;
    u.ay = s.y;
    if (s.delay <= 0 && OnMap(s.x, s.y)) {
        u.x = s.x;
        u.y = s.y;
    }
    int32_t men = 0;
    const int pct = std::clamp(s.toePct, 0, 100);
    for (int i = 0; i < kObTypeSlots; ++i) {
        if (!IsGroundElemId(ob.sqd[i])) continue;
        Squad_s& q = u.sqd[i];
        q.u = ob.sqd[i];
        // The division drops the fraction: 9 squads at 50 percent give 4. The men are then counted
        // from the reduced number.
        q.num = Clamp16(ob.sqdNum[i] * pct / 100);
        q.exp = ClampU8(s.exp);
        men += int32_t(q.num) * gGroundElems[q.u].men;
    }
    u.men = men;
    if (IsLeaderId(s.leader)) {
        u.leader = Clamp16(s.leader);
        // Unit and leader point at each other. A leader given to a second unit points to that one
        // from then on.
        gLeaders[s.leader].unit = Clamp16(id);
    }
    gUnitCount = std::max(gUnitCount, id + 1);
    NoteUnitPositionChange();
    if (u.x > 0) {
        Hex_s& h = HexAt(u.x, u.y);
        // The new unit goes to the head of the hex's chain, so FixtureHexChain lists the last one
        // added first. The old head must be saved in next before firstUnit changes, or the rest of
        // the stack would be lost.
        u.next = Clamp16(h.firstUnit);
        h.firstUnit = id;
    }
    return id;
}

int FixtureWorld_c::AddAirGroup(const FixtureAirGroup_s& s) {
    // An aircraft type must exist: a type record in use has a name.
    if (nextAirGroup_ >= kMaxAirGroups || !IsAircraftId(s.aircraft) || gAircraft[s.aircraft].name[0] == 0)
        return 0;
    const int planes = std::clamp(s.planes, 0, 250);
    // Checked before any id is taken, so a refused group leaves no half-made records. Plane and
    // pilot share one id, so both tables must have room.
    if (nextPlane_ + planes > kMaxPlanes || nextPlane_ + planes > kMaxPilots) return 0;
    // The group copies range and weapons from its aircraft type, and its planes copy the weapons
    // from the group. A type changed later does not alter groups already formed.
    const int id = nextAirGroup_++;
    const Aircraft_s& ac = gAircraft[s.aircraft];
    AirGroup_s& g = gAirGroups[id];
    g = AirGroup_s{};
    CopyName(g.name, s.name);
    g.player = Clamp16(SideOf(s.side, s.nat));
    g.nat = Clamp16(s.nat);
    g.airType = Clamp16(s.aircraft);
    g.type = ClampU8(s.sizeClass);
    g.base = Clamp16(s.base);
    g.startBase = g.base;
    g.maxRg = ac.range;
    g.morale = ClampU8(s.morale);
    g.exp = ClampU8(s.exp);
    g.delay = Clamp16(s.delay);
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        g.wpn[i] = ac.wpn[i];
        g.wpnNum[i] = ac.wpnNum[i];
        g.wpnFace[i] = ac.wpnFace[i];
    }
    g.ready = ClampU8(planes);
    g.total = ClampU8(planes);
    g.nowReady = uint16_t(planes);
    g.pilotNum = Clamp16(planes);
    for (int k = 0; k < planes; ++k) {
        const int planeId = nextPlane_++;
        Plane_s& p = gPlanes[planeId];
        p = Plane_s{};
        p.acType = Clamp16(s.aircraft);
        p.group = Clamp16(id);
        // Pilot n flies plane n; the pilot record below points back with the same number.
        p.pilot = planeId;
        p.state = kPlaneStateReady;
        p.endurance = ac.endurance;
        for (int i = 0; i < kAirWeaponSlots; ++i) {
            p.wpn[i] = ClampU8(g.wpn[i]);
            p.ammo[i] = ClampU8(g.wpnNum[i]);
            p.face[i] = ClampU8(g.wpnFace[i]);
        }
        Pilot_s& pilot = gPilots[planeId];
        pilot = Pilot_s{};
        // "initial, full stop, surname": the group's name is the surname here;
        // callers that want real names write them afterwards.
        char name[20] = {};
        // The initial runs from A to Z and starts again after 26 planes, while the number is the
        // plane's id: the first pilot of a group starting at plane 7 is "A. Pilot7".
        std::snprintf(name, sizeof name, "%c. Pilot%d", 'A' + k % 26, planeId);
        CopyName(pilot.name, name);
        pilot.plane = planeId;
        pilot.group = Clamp16(id);
        pilot.exp = ClampNewPilotExp(s.pilotExp);
        // Fatigue is held between 10 and 19, so a requested 0 becomes 10.
        pilot.fatigue = ClampU8(std::clamp(s.pilotFatigue, 10, 19));
        pilot.side = ClampU8(g.player);
        pilot.status = kPilotStatusActive;
        pilot.nat = ClampU8(s.nat);
        gPilotCount = std::max(gPilotCount, planeId + 1);
    }
    // The base unit must have been added before the group, because AddUnit starts its record
    // afresh and would lose these sums. The aircraft count grows by the planes, the combat support
    // by one per group.
    if (IsUnitId(s.base)) {
        Unit_s& b = gUnits[s.base];
        if (b.hq == 5) b.combatSupport = Clamp16(b.combatSupport + 1);
        b.aircraft = Clamp16(b.aircraft + planes);
    }
    return id;
}

void FixtureWorld_c::ElemPool(int nat, int elemType, int count) {
    // Sets the pool to the count; it does not add to what is there.
    ElemPoolAt(gElemPool, nat, elemType) = count;
}

void FixtureWorld_c::AircraftPool(int nat, int aircraftType, int count) {
    AircraftPoolAt(gAircraftPool, nat, aircraftType) = count;
}

void FixtureWorld_c::Date(int year, int month, int day) {
    gGameState.year = Clamp16(year);
    gGameState.month = Clamp16(month);
    gGameState.day = Clamp16(day);
}

void FixtureWorld_c::SideToMove(int side) {
    gGameState.playerSide = Clamp16(side);
}

void FixtureWorld_c::Turn(int turn, int lastTurn) {
    gGameState.turn = Clamp16(turn);
    // A lastTurn of 0 or less leaves the last turn as it was.
    if (lastTurn > 0) gGameState.lastTurn = ClampU8(lastTurn);
}

void FixtureWorld_c::ScenarioName(const char* name) {
    CopyName(gGameState.scenarioName, name);
}

void FixtureWorld_c::Weather(int zone, int condition, int ice) {
    if (zone < 0 || zone >= kWeatherZones) return;
    gGameState.weather[zone] = ClampU8(std::clamp(condition, 0, 3));
    gGameState.iceLevel[zone] = ClampU8(std::clamp(ice, 0, int(kIceLevelMax)));
}

void FixtureWorld_c::ComputerSide(int side, bool on) {
    if (side != 1 && side != 2) return;
    // The setting lives in two places, the game state and the side's option block, and both must
    // change together or they would disagree about who plays the side.
    gGameState.computerSide[side] = on ? 1 : 0;
    gGameState.options.words[side == 1 ? kOptionBlockAxis : kOptionBlockSoviet][kOptComputerControlled] =
        on ? 1 : 0;
}

void FixtureWorld_c::DeriveRuleValues() {
    DeriveStoredValues(DerivedScopeOfTables());
}

void FixtureWorld_c::LinkUnitsIntoHexes() {
    RebuildUnitHexIndex();
}

namespace {

bool WriteList(const std::string& path, const int32_t* list) {
    const std::u16string wide = EngUtf8ToUtf16(path);
    // A path that converts to nothing is refused before any file is touched. The block writer
    // takes its data from the tables in memory.
    return !wide.empty() && WriteBlockFile(wide.c_str(), list, gBlockTable);
}

// A game file carries the save version of the program that wrote it.
constexpr uint32_t kGameFileVersion = 8;

} // namespace

bool FixtureWorld_c::SaveScenario(const std::string& path) {
    // A version of 0 means none has been set yet. The value put in stays for later saves; a
    // version already there is kept.
    if (gSaveVersion == 0) gSaveVersion = kGameFileVersion;
    return WriteList(path, kGameFileList);
}

bool FixtureWorld_c::SaveGame(const std::string& path) {
    // A saved game is on turn 1 at least. This changes the world in memory too, so a SaveScenario
    // after it also writes turn 1.
    if (gGameState.turn < 1) gGameState.turn = 1;
    return SaveScenario(path);
}

bool FixtureWorld_c::SaveGenericData(const std::string& datFolder) {
    // The generic files are written under version 3 (block n stored as n - 1);
    // the version of the tables in memory is left as it was.
    static constexpr int32_t kDeviceList[] = {3, 5, 6, 7};
    static constexpr int32_t kObList[] = {1, 9};
    static constexpr int32_t kAircraftList[] = {1, 6};
    static constexpr int32_t kLeaderList[] = {1, 13};
    const uint32_t saved = gSaveVersion;
    gSaveVersion = 3;
    // Writing stops at the first file that fails, and those before it stay on disk. There is no
    // early return, so the version is put back on failure as well.
    const bool ok = WriteList(datFolder + "/tvdevice.dat", kDeviceList) &&
                    WriteList(datFolder + "/tvob.dat", kObList) &&
                    WriteList(datFolder + "/tvac.dat", kAircraftList) &&
                    WriteList(datFolder + "/tvleader.dat", kLeaderList);
    gSaveVersion = saved;
    return ok;
}
