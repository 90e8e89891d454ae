#include "state/records/block_table.h"

#include "state/records/game_tables.h"

#include <cstdint>

#include "platform/sys/memory.h"

#define ORV_BLOCK(table, bytes, stride)                                                                      \
    { static_cast<void*>(&(table)), 0, (bytes), (stride), 0 }

const BlockEntry_s gBlockTable[kBlockCount] = {
    ORV_BLOCK(gSaveVersion, 4, 0),              // 0
    ORV_BLOCK(gSaveVersion, 4, 0),              // 1: the same 4 bytes as block 0
    ORV_BLOCK(gHexes, 5760000, 0),              // 2
    ORV_BLOCK(gCities, 1420004, 284),           // 3: count in front, then the records
    ORV_BLOCK(gSavedMapGeometry, 312, 0),       // 4
    ORV_BLOCK(gDevices, 573440, 280),           // 5
    ORV_BLOCK(gAircraft, 258048, 252),          // 6
    ORV_BLOCK(gGroundElems, 1294336, 316),      // 7
    ORV_BLOCK(gUnits, 5537792, 676),            // 8
    ORV_BLOCK(gObTypes, 331776, 324),           // 9
    ORV_BLOCK(gAirGroups, 1261568, 308),        // 10
    ORV_BLOCK(gPlanes, 2432000, 76),            // 11
    ORV_BLOCK(gPilots, 2560000, 80),            // 12
    ORV_BLOCK(gLeaders, 360000, 180),           // 13
    ORV_BLOCK(gMissionFlights, 252000, 252),    // 14
    ORV_BLOCK(gElemPool, 491520, 0),            // 15
    ORV_BLOCK(gAircraftPool, 122880, 0),        // 16
    ORV_BLOCK(gElemBuilt, 491520, 0),           // 17
    ORV_BLOCK(gAircraftBuilt, 122880, 0),       // 18
    ORV_BLOCK(gGameState, 375120, 375120),      // 19
    ORV_BLOCK(gHexControl, 360000, 0),          // 20
    ORV_BLOCK(gBattles, 8260000, 0),            // 21
    ORV_BLOCK(gEventMsgs, 3074000, 3074),       // 22
    ORV_BLOCK(gAiScripts, 212992, 52),          // 23
    ORV_BLOCK(gWithdrawals, 221184, 108),       // 24
    ORV_BLOCK(gDestroyedUnits, 1376256, 168),   // 25
    ORV_BLOCK(gUnitAux, 6258688, 764),          // 26
    ORV_BLOCK(gScriptRecs, 212992, 52),         // 27
    ORV_BLOCK(gElemTransitPool, 491520, 0),     // 28
    ORV_BLOCK(gAircraftTransitPool, 122880, 0), // 29
    ORV_BLOCK(gBattleStats, 50224000, 0),       // 30
};

#undef ORV_BLOCK

const char* const gBlockTableNames[kBlockCount] = {
    "gSaveVersion",    "gSaveVersion",  "gHexes",       "gCities",          "gSavedMapGeometry",
    "gDevices",        "gAircraft",     "gGroundElems", "gUnits",           "gObTypes",
    "gAirGroups",      "gPlanes",       "gPilots",      "gLeaders",         "gMissionFlights",
    "gElemPool",       "gAircraftPool", "gElemBuilt",   "gAircraftBuilt",   "gGameState",
    "gHexControl",     "gBattles",      "gEventMsgs",   "gAiScripts",       "gWithdrawals",
    "gDestroyedUnits", "gUnitAux",      "gScriptRecs",  "gElemTransitPool", "gAircraftTransitPool",
    "gBattleStats",
};

// Every row's size is its table's size, and every stride its record's size:
// a record layout that drifts breaks the build here, not a save file.
static_assert(sizeof(gSaveVersion) == 4);
static_assert(sizeof(gHexes) == 5760000 && sizeof(Hex_s) == 64);
static_assert(sizeof(gCities) == 1420004 && sizeof(City_s) == 284);
static_assert(sizeof(gSavedMapGeometry) == 312);
static_assert(sizeof(gDevices) == 573440 && sizeof(Device_s) == 280);
static_assert(sizeof(gAircraft) == 258048 && sizeof(Aircraft_s) == 252);
static_assert(sizeof(gGroundElems) == 1294336 && sizeof(GroundElem_s) == 316);
static_assert(sizeof(gUnits) == 5537792 && sizeof(Unit_s) == 676);
static_assert(sizeof(gObTypes) == 331776 && sizeof(ObType_s) == 324);
static_assert(sizeof(gAirGroups) == 1261568 && sizeof(AirGroup_s) == 308);
static_assert(sizeof(gPlanes) == 2432000 && sizeof(Plane_s) == 76);
static_assert(sizeof(gPilots) == 2560000 && sizeof(Pilot_s) == 80);
static_assert(sizeof(gLeaders) == 360000 && sizeof(Leader_s) == 180);
static_assert(sizeof(gMissionFlights) == 252000 && sizeof(MissionFlight_s) == 252);
static_assert(sizeof(gElemPool) == 491520 && sizeof(gElemBuilt) == 491520 &&
              sizeof(gElemTransitPool) == 491520);
static_assert(sizeof(gAircraftPool) == 122880 && sizeof(gAircraftBuilt) == 122880 &&
              sizeof(gAircraftTransitPool) == 122880);
static_assert(sizeof(gGameState) == 375120);
static_assert(sizeof(gHexControl) == 360000 && sizeof(HexControl_s) == 4);
static_assert(sizeof(gBattles) == 8260000 && sizeof(Battle_s) == 8260);
static_assert(sizeof(gEventMsgs) == 3074000 && sizeof(EventMsg_s) == 3074);
static_assert(sizeof(gAiScripts) == 212992 && sizeof(AiScript_s) == 52);
static_assert(sizeof(gWithdrawals) == 221184 && sizeof(Withdrawal_s) == 108);
static_assert(sizeof(gDestroyedUnits) == 1376256 && sizeof(DestroyedUnit_s) == 168);
static_assert(sizeof(gUnitAux) == 6258688 && sizeof(UnitAux_s) == 764);
static_assert(sizeof(gScriptRecs) == 212992 && sizeof(ScriptRec_s) == 52);
static_assert(sizeof(gBattleStats) == 50224000 && sizeof(BattleElemStats_s) == 50224);

namespace {

// The tables are static and about 96 MB: large pages under them before
// anything touches them, so that a new game or the first load takes a few
// dozen page faults instead of some twenty thousand. The advice covers all
// the program's zero-initialised statics; calling it from here also links it
// into every program that holds the tables.
[[maybe_unused]] const bool gTablesOnLargePages = [] {
    SysPreferLargePagesForStatics();
    return true;
}();

} // namespace
