/*
 * Gives storage to the game's global tables and counters and finds a free battle record. The
 * tables refer to each other by array index rather than by pointer, so a record's position is its
 * identity. Code elsewhere fills and reads the tables directly.
 */
#include "state/records/game_tables.h"

// Plain zero-initialised globals: about 96 MB in all, taken from the BSS so
// that nothing is allocated or copied at start-up.
uint32_t gSaveVersion;
// Cell = x * 300 + y, so hex (183, 139) is cell 55039 of 90000.
alignas(16) Hex_s gHexes[kMapCells];
alignas(16) CityTable_s gCities;
alignas(16) MapGeometryImage_s gSavedMapGeometry;
alignas(16) Device_s gDevices[kMaxDevices];
alignas(16) Aircraft_s gAircraft[kMaxAircraft];
alignas(16) GroundElem_s gGroundElems[kMaxGroundElems];
alignas(16) Unit_s gUnits[kMaxUnits];
alignas(16) ObType_s gObTypes[kMaxObTypes];
alignas(16) AirGroup_s gAirGroups[kMaxAirGroups];
alignas(16) Plane_s gPlanes[kMaxPlanes];
alignas(16) Pilot_s gPilots[kMaxPilots];
alignas(16) Leader_s gLeaders[kMaxLeaders];
alignas(16) MissionFlight_s gMissionFlights[kMaxMissionFlights];
// The first index covers nation codes 0 to 29 only, while the name tables go up to 38, so check a
// code against kPoolNationCount before indexing.
alignas(16) int32_t gElemPool[kPoolNationCount][kMaxGroundElems];
alignas(16) int32_t gAircraftPool[kPoolNationCount][kMaxAircraft];
alignas(16) int32_t gElemBuilt[kPoolNationCount][kMaxGroundElems];
alignas(16) int32_t gAircraftBuilt[kPoolNationCount][kMaxAircraft];
alignas(16) GameState_s gGameState;
alignas(16) HexControl_s gHexControl[kMapCells];
alignas(16) Battle_s gBattles[kMaxBattles];
alignas(16) EventMsg_s gEventMsgs[kMaxEventMsgs];
alignas(16) AiScript_s gAiScripts[kMaxAiScripts];
alignas(16) Withdrawal_s gWithdrawals[kMaxWithdrawals];
alignas(16) DestroyedUnit_s gDestroyedUnits[kMaxDestroyedUnits];
alignas(16) UnitAux_s gUnitAux[kMaxUnits];
alignas(16) ScriptRec_s gScriptRecs[kMaxScriptRecs];
alignas(16) int32_t gElemTransitPool[kPoolNationCount][kMaxGroundElems];
alignas(16) int32_t gAircraftTransitPool[kPoolNationCount][kMaxAircraft];
alignas(16) BattleElemStats_s gBattleStats[kMaxBattles];

alignas(16) int32_t gUnitCount;
alignas(16) int32_t gPilotCount;
int32_t gToeFillStrength = 0;
int32_t gToeFillSpread = 0;

// A record counts as free while its x is 0 or less. Nothing is reserved: a second call returns the
// same number until the caller sets x. Test for 0 before writing, since record 0 must stay zero.
int FirstFreeBattleRecord() {
    for (int n = 1; n < kMaxBattles; ++n)
        if (gBattles[n].x <= 0) return n;
    return 0;
}
