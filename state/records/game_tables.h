#pragma once
// The global game tables. Every table is one save block and lives for the
// whole program; a game is read into them and cleared out of them, never
// built record by record. Record 0 of every id-indexed table stays zero and
// id 0 means none. Ids read from records or files go through the bounded
// accessors of state/records/table_access.h.
#include <cstdint>

#include "state/records/air_records.h"
#include "state/records/battle_records.h"
#include "state/records/game_state.h"
#include "state/records/map_records.h"
#include "state/records/type_records.h"
#include "state/records/unit_records.h"
#include "engine/core/hex_grid.h"

// Table dimensions.
constexpr int kMapDim = 300; // gHexes, gHexControl: index x * 300 + y
constexpr int kMapCells = kMapDim * kMapDim;
constexpr int kMaxCities = 5000;
constexpr int kMaxDevices = 2048;
constexpr int kMaxAircraft = 1024;
constexpr int kMaxGroundElems = 4096;
constexpr int kMaxUnits = 8192;
constexpr int kMaxObTypes = 1024;
constexpr int kMaxAirGroups = 4096;
constexpr int kMaxPlanes = 32000;
constexpr int kMaxPilots = 32000;
constexpr int kMaxLeaders = 2000;
constexpr int kMaxMissionFlights = 1000;
constexpr int kPoolNationCount = 30; // nation codes 0..29
constexpr int kMaxBattles = 1000;
constexpr int kMaxEventMsgs = 1000;
constexpr int kMaxAiScripts = 4096;
constexpr int kMaxWithdrawals = 2048;
constexpr int kMaxDestroyedUnits = 8192;
constexpr int kMaxScriptRecs = 4096;
constexpr int kUnitRefLocation = 8192; // a unit reference >= this names location (value - 8192)

#pragma pack(push, 1)
// Block 3: the count of locations in front, then the records. The count is
// one past the highest location number in use.
struct CityTable_s {
    int32_t count;
    City_s city[kMaxCities];
};
#pragma pack(pop)
static_assert(sizeof(CityTable_s) == 4 + 284 * kMaxCities);

extern uint32_t gSaveVersion;                      // blocks 0 and 1
extern Hex_s gHexes[kMapCells];                    // block 2
extern CityTable_s gCities;                        // block 3
extern MapGeometryImage_s gSavedMapGeometry;       // block 4: copy of the map grid taken before writing
extern Device_s gDevices[kMaxDevices];             // block 5
extern Aircraft_s gAircraft[kMaxAircraft];         // block 6
extern GroundElem_s gGroundElems[kMaxGroundElems]; // block 7
extern Unit_s gUnits[kMaxUnits];                   // block 8
extern ObType_s gObTypes[kMaxObTypes];             // block 9
extern AirGroup_s gAirGroups[kMaxAirGroups];       // block 10
extern Plane_s gPlanes[kMaxPlanes];                // block 11
extern Pilot_s gPilots[kMaxPilots];                // block 12
extern Leader_s gLeaders[kMaxLeaders];             // block 13
extern MissionFlight_s gMissionFlights[kMaxMissionFlights]; // block 14
// Per-nation pools, [nation code][type id].
extern int32_t gElemPool[kPoolNationCount][kMaxGroundElems];         // block 15, "POOL(A)"
extern int32_t gAircraftPool[kPoolNationCount][kMaxAircraft];        // block 16, "POOL(A)"
extern int32_t gElemBuilt[kPoolNationCount][kMaxGroundElems];        // block 17, "BUILT"
extern int32_t gAircraftBuilt[kPoolNationCount][kMaxAircraft];       // block 18, "BUILT"
extern GameState_s gGameState;                                       // block 19
extern HexControl_s gHexControl[kMapCells];                          // block 20
extern Battle_s gBattles[kMaxBattles];                               // block 21
extern EventMsg_s gEventMsgs[kMaxEventMsgs];                         // block 22
extern AiScript_s gAiScripts[kMaxAiScripts];                         // block 23
extern Withdrawal_s gWithdrawals[kMaxWithdrawals];                   // block 24
extern DestroyedUnit_s gDestroyedUnits[kMaxDestroyedUnits];          // block 25
extern UnitAux_s gUnitAux[kMaxUnits];                                // block 26
extern ScriptRec_s gScriptRecs[kMaxScriptRecs];                      // block 27
extern int32_t gElemTransitPool[kPoolNationCount][kMaxGroundElems];  // block 28, "POOL(T)"
extern int32_t gAircraftTransitPool[kPoolNationCount][kMaxAircraft]; // block 29, "POOL(T)"
extern BattleElemStats_s gBattleStats[kMaxBattles];                  // block 30

// The first battle record from 1 that holds no battle, or 0 when all are taken.
int FirstFreeBattleRecord();

// Counters kept beside the tables (not saved).
extern int32_t gUnitCount;  // one past the highest unit id in use
extern int32_t gPilotCount; // gPilots is filled up to here

// The end of a scan of the unit table: gUnitCount held within the table,
// so that a count read from a bad file never takes a scan past it.
inline int UnitTableEnd() {
    return gUnitCount < 0 ? 0 : (gUnitCount > kMaxUnits ? kMaxUnits : int(gUnitCount));
}

// The strength level (percent) and its random spread with which units are
// filled from their tables of organisation; set at start-up.
extern int32_t gToeFillStrength;
extern int32_t gToeFillSpread;
