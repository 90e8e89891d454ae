/*
 * Turns freshly loaded tables into a running game. PostLoadInit rebuilds the indexes, repairs
 * values and sets the window title, then branches on the active screen. The new-game branch clears
 * the statistics, derives starting values and leaves the game at turn 1; the resume branch keeps
 * the saved progress and refreshes what is derived from it. Both work on the shared game state and
 * tables and end on the map screen, and the order of calls matters because later steps read what
 * earlier ones cleared or repaired.
 */
#include "state/game/new_game.h"

#include "state/settings/editor_flags.h"

#include <algorithm>
#include <cstring>

#include "engine/text/format.h"
#include "engine/core/hex_grid.h"
#include "engine/text/text_conv.h"
#include "state/files/block_store.h"
#include "state/queries/calendar.h"
#include "state/game/date_advance.h"
#include "state/messages/event_messages.h"
#include "state/files/file_sets.h"
#include "state/messages/game_logs.h"
#include "state/settings/game_options.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/queries/hex_queries.h"
#include "state/game/post_load.h"
#include "state/settings/preferences.h"
#include "state/hooks/query_hooks.h"
#include "state/records/random_streams.h"
#include "state/hooks/production_ui_hooks.h"
#include "state/hooks/report_hooks.h"
#include "state/stacks/stack_placement.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_categories.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace {

// Large tables are cleared only where they hold something (see
// ClearWhereSet): a new game clears tens of megabytes that are mostly zero.
template <class T> void Zero(T& value) {
    // T is deduced as the whole array or struct, so sizeof covers all of it; a pointer passed here
    // would have only itself cleared.
    ClearWhereSet(&value, sizeof value);
}

// Mode 4 is left out of the run 1 to 7, so a game saved in it resumes without the search for
// mission air groups.
bool IsAirMissionMode(int mode) {
    return mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 6 || mode == 7;
}

// The statistics of a game: losses, damage, victory points and the
// production, supply, vehicle and manpower counters.
void ClearGameStatistics() {
    GameState_s& gs = gGameState;
    Zero(gs.aircraftLost);
    Zero(gs.destroyedElems);
    Zero(gs.damagedElems);
    Zero(gs.planesLost);
    Zero(gs.gameMenLost);
    Zero(gs.battleMenLost);
    Zero(gs.turnMenLost);
    Zero(gs.contextMenLost);
    Zero(gs.vehicleStats);
    Zero(gs.vehicleFlowStats);
    Zero(gs.vehiclesDamaged);
    Zero(gs.menKilledByNation);
    Zero(gs.menReturnedByNation);
    Zero(gs.manpowerEvacuated);
    Zero(gs.manpowerLostToDamage);
    // The 80 bytes of victory data from 331586: counters and the score.
    Zero(gs.victory_331586);
    Zero(gs.vpScore);
    Zero(gs.victory_331646);
    Zero(gs.airWar_5208);
    Zero(gs.factoryMoves);
    gs.factoryMoveCity = gs.factoryMoveRail = 0;
    Zero(gs.supplyCoverPct);
    Zero(gs.mobilisationPlaces);
    gs.hiwiKilled = gs.hiwiRecovered = gs.hiwiCaptured = 0;
    gs.sovietMenCaptured = 0;
    gs.ammoDelivered = gs.ammoCharged = 0;
    gs.armamentsCharged = gs.ammoChargeRemainder = 0;
}

// The zoom goes into the game state as well as the grid, because ResumeSavedGame reads savedZoom
// straight afterwards.
void ApplyStartingZoom() {
    const int zoom = StartingZoom();
    EngGridSetZoom(gMapGeometry, zoom);
    gGameState.savedZoom = zoom;
}

} // namespace

int StartingZoom() {
    // A preference of 2 gives zoom 4000.
    return gPrefs.words[kPrefStartZoom] * 2000;
}

std::u16string GameWindowTitle(uint32_t fileVersion) {
    const GameState_s& gs = gGameState;
    // The server test comes first, so a server game shows no file name even when it starts from
    // the scenario list.
    const char16_t* format = gs.isServerGame ? u"%s                    ***   %s   ***   Multiplayer"
                             : gActiveScreenId == kScreenScenarioList
                                 ? u"%s                    ***   %s   ***   (%s.scn)"
                             : gs.isPbem ? u"%s                    ***   %s   ***   (%s.psv)"
                                         : u"%s                    ***   %s   ***   (%s.sav)";
    // The bounded length keeps the read inside the field when the name fills it without a
    // terminator.
    const std::u16string scenario =
        EngWiden({gs.scenarioName, strnlen(gs.scenarioName, sizeof gs.scenarioName)});
    const std::u16string file = EngWiden(gLoadFileName);
    std::u16string title = EngFormat(format, kMainWindowName, scenario, file);
    if (gDebugMode) title += EngFormat(u"   save ver. %d", int64_t(fileVersion));
    return title;
}

bool PostLoadInit(bool serverGame) {
    GameState_s& gs = gGameState;
    gs.isServerGame = serverGame ? 1 : 0;

    InitHexMap();
    StartLoadGuiArt();
    RebuildUnitHexIndex();
    IndexLocationsInHexes();
    ResetReportFilters();
    ResetProductionUiOnLoad();
    ClampEquipmentEndDates();
    NormaliseShownValues();
    EmptyOutOfWarNationPools();
    ClearUnnamedFactorySlots();

    // Kept aside because the remap below overwrites gSaveVersion.
    const uint32_t fileVersion = gSaveVersion;
    const std::u16string title = GameWindowTitle(fileVersion);
    gSaveVersion = RemapSaveVersion(gSaveVersion);
    StartSetWindowTitle(title.c_str());
    StartResetScreenState();
    gGameDataLoaded = true;
    gEditorScenarioOpen = 1;
    gEditorGenericOpen = 0;

    // The active screen is what tells a scenario from a saved game here. Both branches set it to
    // the map, so nothing may change it before this test.
    if (gActiveScreenId == kScreenScenarioList)
        SetUpNewGame();
    else
        ResumeSavedGame();
    GameSvcRefreshHqCommandPoints();

    DeleteTruckLog();
    DeleteDebugLog();
    return true;
}

void SetUpNewGame() {
    GameState_s& gs = gGameState;
    // In the editor the steps that would alter the scenario's own content are skipped, among them
    // leader dates, the max TOE clamp and the AI HQ lists.
    const bool editor = gEditorMode;
    // Comes first because later steps read the equipment tables; with lockGenericData set, the
    // tables stay as the scenario brought them.
    if (!gs.lockGenericData) LoadGenericData();

    ClearGameStatistics();
    Zero(gBattles);
    Zero(gBattleStats);
    Zero(gs.selection);
    Zero(gElemBuilt);
    Zero(gAircraftBuilt);
    Zero(gDestroyedUnits);
    ClearEventMessages(true);
    Zero(gElemTransitPool);
    Zero(gAircraftTransitPool);

    // ResumeSavedGame compares this with the side to move when it decides whether the script
    // records are kept.
    gs.openingSide = uint8_t(gs.playerSide);
    // The two-digit year, always 0 to 99: 1941 gives 41, and the added 100 keeps even a negative
    // year in range.
    gs.startYear2 = uint8_t(((gs.year % 100) + 100) % 100);
    if (!editor) ApplyLeaderDates();
    // Must precede the steps that draw numbers, such as SetUnitBattleHistory.
    ResetRandomStreams();
    // Marks the upgrade question as settled, so a later load of this game does not ask it.
    gs.upgradePathsAsked = 1;
    gs.cityProductionSet = 1;

    RepairUnitWithdrawals();
    RefreshAirHqFlags();
    GameSvcAssignPilotsToPlanes(-1);
    RefreshAirDerivedValues();
    for (int side : {kSideAxis, kSideSoviet})
        GameSvcMarkSideAirGroups(side);

    // A zero maximum counts as not set. This must run before ClampUnitMaxToe, which would turn the
    // zero into its floor of 50.
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type > 0 && gUnits[id].maxTOE == 0) gUnits[id].maxTOE = 100;

    MarkSovietGuardsAirGroups();
    ApplyDefaultGameOptions(gPbemFiles);
    SetDefaultVictoryThresholds();
    ValidateHiwiSlots();
    for (Leader_s& leader : gLeaders)
        leader.dismissDelay = 0;

    if (!editor) {
        ClampUnitMaxToe();
        TransferRumanianLocations();
        CapOpeningFortPoints();
        // The normalising pass returns at once while this flag is set, so a scenario saved with it
        // set would otherwise be skipped.
        gs.typeDatesNormalised = 0;
        NormaliseTypeDatesAndHiwis();
    }
    // The range test guards the index into computerSide. In a local game whose side to move is run
    // by the computer, the script records are kept.
    const bool sideIsHuman = gs.playerSide >= 0 && gs.playerSide < 3 && !gs.computerSide[gs.playerSide];
    if (!editor && (gs.isServerGame || sideIsHuman)) Zero(gScriptRecs);

    if (IsDateBefore(1941, 6, 23)) {
        if (!editor) SetUpAiHqLists();
    } else if (!editor) {
        GameSvcRenameAxisArmies();
        GameSvcSetNewFrontName(0);
    }

    DelayStrandedUnits();
    SetUnitBattleHistory();
    // The build in PostLoadInit predates the set-up steps above, so the index is taken anew from
    // the tables as they now stand.
    RebuildUnitHexIndex();

    // The calls down to the zoom see turn 0; moving either assignment would change the turn they
    // work with.
    gs.turn = 0;
    GameSvcApplyOpeningAxisRestrictions();
    for (int side : {kSideAxis, kSideSoviet})
        GameSvcSetDefaultAirDoctrine(side);

    ApplyStartingZoom();
    gs.turn = 1;
    gActiveScreenId = kScreenMap;
    gReturnScreenId = kNoReturnScreen;
    StartCloseScreen(kScreenScenarioList);
    CentreMapOnFront();

    ClearReserveAirGroups();
    for (int side : {kSideAxis, kSideSoviet})
        GameSvcApplyUnitTruckAttrition(side, 0);
    GameSvcBuildSupplyGrids();

    gs.nightMission = 0;
    gs.airVisibility = kMissionVisibilityDay;
    // The Soviet player's one air base and few air regiments a turn count
    // from the start of the game.
    gs.sovietAirBasesBuilt = 0;
    gs.sovietAirGroupsFormed = 0;
    gs.supplyWantTotal = 0;
    gs.storeShortfall = 0;
    gScriptRecCount = 0;
    StartDiscardPendingInput();
    if (gs.turnState == kTurnStateAwaitPbemSave) gs.turnState = kTurnStateTurnStart;
}

void ResumeSavedGame() {
    GameState_s& gs = gGameState;
    // On turn 1 the records survive while the opening side is still to move; once the other side
    // has the turn, only debug mode keeps them.
    if (gs.turn > 1 || (!gDebugMode && gs.playerSide != gs.openingSide)) Zero(gScriptRecs);

    Zero(gs.selection);
    Zero(gs.airSelection);
    // Counts after the clearing above, so on turn 1 a wiped table gives 0.
    CountScriptRecords();
    ClearEmptyFactorySizes();
    ShareWithdrawalTurns();
    ClearNegativePools();
    ValidateHiwiSlots();
    NormaliseTypeDatesAndHiwis();
    if (!gs.isServerGame) AskRestoreElementUpgradePaths();

    GameSvcAssignPilotsToPlanes(-1);
    RefreshAirDerivedValues();
    CountAirGroupsPerBase();
    GameSvcFixUnitAssignments();

    gActiveScreenId = kScreenMap;
    gReturnScreenId = kNoReturnScreen;
    // A zero right edge means that no play area was saved, so the whole map is used.
    if (gs.playMaxX == 0) {
        gs.playMinX = 1;
        gs.playMinY = 0;
        gs.playMaxX = kWholeMapPlayMaxX;
        gs.playMaxY = kWholeMapPlayMaxY;
    }
    if (gs.lastTurn == 0) gs.lastTurn = kDefaultLastTurn;

    GameSvcBuildSupplyGrids();
    GameSvcSetUnitOffRailValues(0);
    CacheUnitCombatValues();
    StartDiscardPendingInput();

    ApplyStartingZoom();
    const int zoom = gs.savedZoom;
    // Zoom 2000 gives 10 pixels, 4000 gives 20 and 6000 gives 50. CentreMapOnFront below sets the
    // size again if it finds a front; otherwise this value stays.
    gMapCellPixels = zoom < 2993 ? 10 : zoom < 4993 ? 20 : 50;

    if (IsAirMissionMode(gs.mapMode)) {
        GameSvcFindMissionAirGroups();
        gs.airVisibility = gs.nightMission ? kMissionVisibilityLoadedNight : kMissionVisibilityDay;
    }

    SetDefaultVictoryThresholds();
    CentreMapOnFront();
    ClearReserveAirGroups();
    gs.turnProcessing = 0;
    gReturnScreenId = kNoReturnScreen;
    // An ended game opens in the turn-start state, any other goes straight back to giving orders.
    const bool ended = GameSvcCheckGameEnd();
    gs.turnState = ended ? kTurnStateTurnStart : kTurnStateOrders;
}
