#pragma once
// The rows of the report's Units tab: row i is built for unit slot i (a copy
// of the record as it stood, then the values derived for it) and the table
// is then sorted in place by the active column. A slot that does not qualify
// stays an all-zero row, which the display filters drop by its empty name.
// Rows are snapshots: a change of the game data shows after the next build.
#include <cstdint>

#include "state/records/game_tables.h"
#include "state/records/unit_records.h"

// The bytes of UnitAux_s that a row keeps (offsets 0..263).
inline constexpr int kRowAuxBytes = 264;

struct UnitReportRow_s {
    Unit_s unit;
    char hhqName[40];   // superior HQ's name, or "C:" and a location's name
    char hhqSuffix[40]; // the superior's formation-type suffix; empty for a location
    int32_t unitId;
    int32_t avgExperience;
    int32_t avgFatigue;
    int32_t cv;
    int32_t toePercent;
    int32_t menCount;
    int32_t gunCount;
    int32_t afvCount;
    int32_t airBaseCv; // -1 for a unit that is no air base
    uint8_t weak;
    uint8_t ready;
    uint8_t partisan;
    int32_t commandRangeLeft; // 9999 off the map
    int32_t treeMen, treeAfvs, treeGuns;
    int32_t treePlanesA, treePlanesB, treePlanesC;
    int32_t turnsToUpgrade; // 999: no upgrade to wait for
    uint8_t inHqTree;
    int32_t elementKey; // element type id, 4097 for Hiwis, 0 none
    int32_t elementsReady;
    int32_t elementsDamaged;
    int32_t supplyDumps; // -1 for a unit that is no command HQ
    int32_t fuelDumps;
    int32_t rangeToRail; // the distances: -2 when not computed
    int32_t mpToRail;
    int32_t rangeToHq;
    int32_t mpToHq;            // 21: no path of at most 20 MP
    uint8_t aux[kRowAuxBytes]; // the supply-phase values, at UnitAux_s offsets
    int32_t arrivalDelay;
};

inline constexpr int kUnitReportRows = kMaxUnits;
inline constexpr int kElementKeyHiwis = 4097;
inline constexpr int kMpToHqUnreached = 21;
inline constexpr int kNotComputed = -2;
inline constexpr int kNoUpgrade = 999;

extern UnitReportRow_s gUnitReportRows[kUnitReportRows];

// The 32-bit value at an offset of a row's aux copy; 0 outside it.
int32_t RowAux(const UnitReportRow_s& row, int offset);
