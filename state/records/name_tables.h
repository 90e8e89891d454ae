#pragma once
// Fixed name tables of sides, nations, terrain and battle outcomes. Each entry lives
// in a field of fixed width. (The names of formation, element and aircraft
// type codes are in state/records/type_names.h.)
#include <cstdint>

#include "state/records/battle_records.h"

constexpr int kSideNameCount = 4;    // 0 none, 1 Axis, 2 Soviet, 3 neutral
constexpr int kNationNameCount = 39; // nation codes 0..38
constexpr int kTerrainNameCount = 11;

extern const char gSideNames[kSideNameCount][20];
extern const char gNationNames[kNationNameCount][20];
extern const char gNationCodes[kNationNameCount][3];
// The side that a unit of each nation belongs to.
extern const uint8_t gNationSides[kNationNameCount];
extern const char gTerrainNames[kTerrainNameCount][32];

// Battle outcome words by Battle_s::result (battle summary).
extern const char16_t gBattleOutcomeWords[kBattleOutcomeCount][32];

// Bounded lookups: a code outside its table reads as the empty text (side 0
// for gNationSides). They never index outside the tables.
const char* SideName(int side);
const char* NationName(int nation);
const char* NationCode(int nation);
int NationSide(int nation);
const char* TerrainName(int terrain);
// A negative result (battle still open) reads as result 0.
const char16_t* BattleOutcomeWord(int result);
