#pragma once
// Map and location records. The hex tables, the location table and the saved
// copy of the engine's grid record are written to game files as raw bytes, so
// every offset and width below is part of the file format.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "game files hold the records' little-endian bytes");

// The played area of the 300 x 300 hex tables before the scenario's
// play-area box narrows it; hexes outside it stay zero.
constexpr int kMapPlayMinX = 1;
constexpr int kMapPlayMaxX = 183;
constexpr int kMapPlayMinY = 0;
constexpr int kMapPlayMaxY = 139;

// Hex_s::terrain codes (their names are gTerrainNames).
constexpr int32_t kTerrainNone = 0;
constexpr int32_t kTerrainClear = 1;
constexpr int32_t kTerrainWater = 2;
constexpr int32_t kTerrainRough = 3;
constexpr int32_t kTerrainMountains = 4;
constexpr int32_t kTerrainSwamp = 5;
constexpr int32_t kTerrainLightWoods = 6;
constexpr int32_t kTerrainHeavyWoods = 7;
constexpr int32_t kTerrainCity = 8;
constexpr int32_t kTerrainUrban = 9;
constexpr int32_t kTerrainHeavyUrban = 10;

// Hexside masks carry one bit (1 << direction) per direction 0 to 5.
constexpr int kHexDirections = 6;
// The rail mask usable by side s (1 or 2) is the byte at this offset + s.
constexpr size_t kHexRailMaskBase = 55;
constexpr int kRailDamageMax = 100;
// Fort level = fort points / 50.
constexpr int kFortPointsPerLevel = 50;

// The engine's grid record (MapGeometry_s, engine/core/hex_grid.h) is saved as
// block 4 byte for byte; after a load only the zoom and the view origin are
// taken back from it.
constexpr size_t kSavedMapGeometrySize = 312;
constexpr size_t kMapGeometryZoomOffset = 48;    // int32, 4000 = normal size, 0 = none saved
constexpr size_t kMapGeometryOriginXOffset = 68; // int32, map pixels
constexpr size_t kMapGeometryOriginYOffset = 72; // int32, map pixels

// Terrain art number that a newly built map gives a hex.
constexpr int32_t DefaultHexMapArt(int32_t terrain) {
    return (terrain + 999) * 100;
}

#pragma pack(push, 1)

// One hex of gHexes.
struct Hex_s {
    int32_t terrain; // terrain code; 0 = no hex
    uint8_t reserved_4[4];
    int32_t city;      // location in the hex (cache of the location's x, y); 0 none
    int32_t firstUnit; // head of the hex's unit chain (continued by Unit_s::next); 0 none
    int32_t mapArt;    // terrain art image number for the engine's map layer 0
    uint8_t reserved_20[12];
    int32_t overlay[6]; // overlay colour codes; no rule reads them
    uint8_t railAxis;   // hexside mask of rail usable by side 1
    uint8_t railSoviet; // hexside mask of rail usable by side 2
    uint8_t minorRiver;
    uint8_t majorRiver;
    uint8_t impassable;
    uint8_t railDamage; // percent, 0 to 100
    uint8_t reserved_62[2];
};
static_assert(sizeof(Hex_s) == 64);
static_assert(offsetof(Hex_s, terrain) == 0);
static_assert(offsetof(Hex_s, reserved_4) == 4);
static_assert(offsetof(Hex_s, city) == 8);
static_assert(offsetof(Hex_s, firstUnit) == 12);
static_assert(offsetof(Hex_s, mapArt) == 16);
static_assert(offsetof(Hex_s, reserved_20) == 20);
static_assert(offsetof(Hex_s, overlay) == 32);
static_assert(offsetof(Hex_s, railAxis) == 56);
static_assert(offsetof(Hex_s, railSoviet) == 57);
static_assert(offsetof(Hex_s, minorRiver) == 58);
static_assert(offsetof(Hex_s, majorRiver) == 59);
static_assert(offsetof(Hex_s, impassable) == 60);
static_assert(offsetof(Hex_s, railDamage) == 61);
static_assert(offsetof(Hex_s, reserved_62) == 62);
static_assert(offsetof(Hex_s, railAxis) == kHexRailMaskBase + 1);
static_assert(offsetof(Hex_s, railSoviet) == kHexRailMaskBase + 2);

// The control record of a hex (gHexControl).
struct HexControl_s {
    uint8_t startOwner; // side settled by the end-of-turn control pass
    uint8_t zoc;        // bit (1 << side) per side with combat units next to the hex
    uint8_t owner;      // side holding the hex now: 0 none, 1, 2, 3 neutral
    uint8_t fortPoints;
};
static_assert(sizeof(HexControl_s) == 4);
static_assert(offsetof(HexControl_s, startOwner) == 0);
static_assert(offsetof(HexControl_s, zoc) == 1);
static_assert(offsetof(HexControl_s, owner) == 2);
static_assert(offsetof(HexControl_s, fortPoints) == 3);

// A location: city, port or factory site (gCities, behind the count).
struct City_s {
    char name[40];
    int16_t player; // owner side (3 neutral)
    int16_t type;
    int32_t sym;
    int32_t ix;
    int32_t x; // 0 = free slot
    int32_t y;
    int16_t prim;
    int16_t nat;
    uint8_t delay[20]; // per factory slot
    int16_t size;
    int16_t capacity;
    int16_t cityDamage;
    int16_t comDamage;
    int16_t factoryValue;
    int16_t capVis;
    int16_t damageVis;
    int16_t airVis;
    int16_t bbVis;
    int16_t haaVis;
    int16_t laaVis;
    int16_t fires;
    int16_t smoke;
    int16_t markers;
    int16_t units;
    int8_t targeted;
    uint8_t reserved_115[1];
    int32_t oilStore;
    int32_t fuelStore;
    uint16_t railValue;
    uint16_t portValue;
    int16_t railDamageVis;
    int16_t timeAfterPhoto;
    uint16_t suffix;
    int16_t fired;
    int16_t radarDev;
    int16_t radarJam;
    uint8_t aa;
    uint8_t balloon;
    int16_t aircraft;
    int32_t supplyStore;
    uint8_t supplyPct; // share of each supply request filled this turn; below 100 scales deliveries
    uint8_t fuelPct;
    uint8_t reserved_150[2];
    int16_t requests; // units that asked this location for supplies this turn
    uint8_t reserved_154[2];
    int32_t supplyReq;
    int32_t resourceReq;
    int32_t fuelReq;
    int32_t oilReq;
    uint8_t reserved_172[4];
    int32_t recruits;
    uint8_t detect;
    uint8_t maxDetect;
    uint8_t reserved_182[2];
    int32_t pop;
    int32_t oil;
    int32_t resourceStore;
    int32_t resource;
    int16_t factory[20]; // element type id, or -a for aircraft type a; 0 empty
    uint8_t fNum[20];
    uint8_t damage[20]; // percent
    int8_t linkedToMain;
    uint8_t reserved_281[3];
};
static_assert(sizeof(City_s) == 284);
static_assert(offsetof(City_s, name) == 0);
static_assert(offsetof(City_s, player) == 40);
static_assert(offsetof(City_s, type) == 42);
static_assert(offsetof(City_s, sym) == 44);
static_assert(offsetof(City_s, ix) == 48);
static_assert(offsetof(City_s, x) == 52);
static_assert(offsetof(City_s, y) == 56);
static_assert(offsetof(City_s, prim) == 60);
static_assert(offsetof(City_s, nat) == 62);
static_assert(offsetof(City_s, delay) == 64);
static_assert(offsetof(City_s, size) == 84);
static_assert(offsetof(City_s, capacity) == 86);
static_assert(offsetof(City_s, cityDamage) == 88);
static_assert(offsetof(City_s, comDamage) == 90);
static_assert(offsetof(City_s, factoryValue) == 92);
static_assert(offsetof(City_s, capVis) == 94);
static_assert(offsetof(City_s, damageVis) == 96);
static_assert(offsetof(City_s, airVis) == 98);
static_assert(offsetof(City_s, bbVis) == 100);
static_assert(offsetof(City_s, haaVis) == 102);
static_assert(offsetof(City_s, laaVis) == 104);
static_assert(offsetof(City_s, fires) == 106);
static_assert(offsetof(City_s, smoke) == 108);
static_assert(offsetof(City_s, markers) == 110);
static_assert(offsetof(City_s, units) == 112);
static_assert(offsetof(City_s, targeted) == 114);
static_assert(offsetof(City_s, reserved_115) == 115);
static_assert(offsetof(City_s, oilStore) == 116);
static_assert(offsetof(City_s, fuelStore) == 120);
static_assert(offsetof(City_s, railValue) == 124);
static_assert(offsetof(City_s, portValue) == 126);
static_assert(offsetof(City_s, railDamageVis) == 128);
static_assert(offsetof(City_s, timeAfterPhoto) == 130);
static_assert(offsetof(City_s, suffix) == 132);
static_assert(offsetof(City_s, fired) == 134);
static_assert(offsetof(City_s, radarDev) == 136);
static_assert(offsetof(City_s, radarJam) == 138);
static_assert(offsetof(City_s, aa) == 140);
static_assert(offsetof(City_s, balloon) == 141);
static_assert(offsetof(City_s, aircraft) == 142);
static_assert(offsetof(City_s, supplyStore) == 144);
static_assert(offsetof(City_s, supplyPct) == 148);
static_assert(offsetof(City_s, fuelPct) == 149);
static_assert(offsetof(City_s, reserved_150) == 150);
static_assert(offsetof(City_s, requests) == 152);
static_assert(offsetof(City_s, reserved_154) == 154);
static_assert(offsetof(City_s, supplyReq) == 156);
static_assert(offsetof(City_s, resourceReq) == 160);
static_assert(offsetof(City_s, fuelReq) == 164);
static_assert(offsetof(City_s, oilReq) == 168);
static_assert(offsetof(City_s, reserved_172) == 172);
static_assert(offsetof(City_s, recruits) == 176);
static_assert(offsetof(City_s, detect) == 180);
static_assert(offsetof(City_s, maxDetect) == 181);
static_assert(offsetof(City_s, reserved_182) == 182);
static_assert(offsetof(City_s, pop) == 184);
static_assert(offsetof(City_s, oil) == 188);
static_assert(offsetof(City_s, resourceStore) == 192);
static_assert(offsetof(City_s, resource) == 196);
static_assert(offsetof(City_s, factory) == 200);
static_assert(offsetof(City_s, fNum) == 240);
static_assert(offsetof(City_s, damage) == 260);
static_assert(offsetof(City_s, linkedToMain) == 280);
static_assert(offsetof(City_s, reserved_281) == 281);

#pragma pack(pop)
