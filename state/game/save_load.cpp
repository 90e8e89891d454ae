#include "state/game/save_load.h"

#include <algorithm>

#include "engine/files/data_path.h"
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/records/block_table.h"
#include "state/game/clear_scenario.h"
#include "state/files/file_sets.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/game/new_game.h"
#include "state/game/pbem.h"
#include "state/messages/popups.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"

namespace {

constexpr int kSaveFolder = 5;
constexpr int kScenarioFolder = 6;

std::u16string SaveSideNameWide() {
    return EngWiden(SideName(gGameState.playerSide));
}

std::u16string BuildPath(int folder, const char16_t* format, const std::u16string& name) {
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, folder, true, format, name.c_str())) return {};
    return path;
}

// The path for a name of the file screens; a refused name gets its message.
std::u16string NamedPath(GameFileKind_e kind, const std::string& name) {
    std::u16string path = GameFilePath(kind, name);
    if (path.empty()) ShowTimedMessage(kBadFileNameMessage, EngUtf8OrLatin1ToUtf16(name));
    return path;
}

void ReportSaveResult(bool ok, const char16_t* given, const std::u16string& path) {
    if (!ok)
        ShowTimedMessage(kSaveFailedMessage);
    else if (!given)
        ShowTimedMessage(kSavedToMessage, path);
}

// A play-by-e-mail game does not start without its side's password: the
// player is told, and the game is left as a wrong password leaves it.
bool RefusePasswordlessStart(int side) {
    ShowTimedMessage(kPasswordNotSetMessage, EngWiden(SideName(side)));
    ClearScenarioData();
    gGameState.turnState = kTurnStateLeaveToMenu;
    return false;
}

} // namespace

std::u16string GameFilePath(GameFileKind_e kind, const std::string& name) {
    if (!SysIsSafeFileName(name)) return {};
    const std::u16string wide = EngUtf8OrLatin1ToUtf16(name);
    switch (kind) {
    case GameFileKind_e::Scenario:
        return BuildPath(kScenarioFolder, u"%s.scn", wide);
    case GameFileKind_e::SavedGame:
        return BuildPath(kSaveFolder, u"%s.sav", wide);
    case GameFileKind_e::PbemFile:
        return BuildPath(kSaveFolder, u"%s.psv", wide);
    }
    return {};
}

std::u16string TurnAutoSavePath() {
    char16_t path[kEngPathChars];
    const std::u16string side = SaveSideNameWide();
    if (!EngDataPath(path, kSaveFolder, true, u"Save turn %3.3d %d-%2.2d-%2.2d %.2s.sav",
                     int(gGameState.turn), int(gGameState.year), int(gGameState.month), int(gGameState.day),
                     side))
        return {};
    return path;
}

std::u16string QuickSavePath() {
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, kSaveFolder, true, gGameState.isPbem ? u"QuickSave.psv" : u"QuickSave.sav"))
        return {};
    return path;
}

bool SaveGame(const char16_t* given) {
    if (gUnitCount <= 0) {
        gBlockWriteError = "the game holds no unit";
        return false;
    }
    std::u16string path;
    if (given) {
        path = given;
    } else {
        GameFileKind_e kind = GameFileKind_e::SavedGame;
        if (gReturnScreenId == kScreenEditor || gEditorMode)
            kind = GameFileKind_e::Scenario;
        else if (gGameState.isPbem)
            kind = GameFileKind_e::PbemFile;
        path = NamedPath(kind, gSaveFileName);
        if (path.empty()) return false;
    }
    const bool ok = WriteBlockFileDefault(path.c_str(), kGameFileList);
    ReportSaveResult(ok, given, path);
    if (!ok) return false;
    SaveScriptRecords();
    return true;
}

uint32_t gAutoSaveFailures = 0;
std::string gAutoSaveFailure;

void AutoSaveGame(bool quick, const char16_t* given) {
    const std::u16string path = given ? std::u16string(given) : quick ? QuickSavePath() : TurnAutoSavePath();
    const bool ok = !path.empty() && WriteBlockFileDefault(path.c_str(), kGameFileList);
    if (!ok) {
        // Taken now: the opening orders' file written below sets the write error afresh.
        ++gAutoSaveFailures;
        gAutoSaveFailure = path.empty()
                               ? std::string("its name does not fit a path")
                               : "cannot write '" + EngPathToUtf8(path.c_str()) + "': " + gBlockWriteError;
    }
    ReportSaveResult(ok, given, path);
    SaveScriptRecords();
}

bool LoadGame(const char16_t* given, bool finish, bool serverGame) {
    const bool scenario = gActiveScreenId == kScreenScenarioList;
    std::u16string path;
    if (given) {
        path = given;
    } else {
        const GameFileKind_e kind = scenario     ? GameFileKind_e::Scenario
                                    : gPbemFiles ? GameFileKind_e::PbemFile
                                                 : GameFileKind_e::SavedGame;
        path = NamedPath(kind, gLoadFileName);
        if (path.empty()) return false;
    }
    // The map grid of the running game is freed only once the new tables are
    // in (PostLoadInit makes it again), so that a refused file leaves the
    // running game whole.
    int32_t probed = 0;
    ProbeSaveVersion(path.c_str(), &probed);
    if (scenario && !CheckGenericDataFiles()) {
        ShowTimedMessage(kBadGenericDataMessage);
        return false;
    }
    const uint32_t runningVersion = gSaveVersion;
    if (probed > 0) gSaveVersion = uint32_t(probed); // maps the block ids of files without block 0
    if (!ReadBlockFile(path.c_str(), kGameFileList, gBlockTable)) {
        gSaveVersion = runningVersion;
        gGameState.turnState = kTurnStateOrders;
        return false;
    }
    GameSvcClearHqTallies();
    GameSvcClearAirRecordHints();
    // Between battles the current record is a free one (a mission's
    // interception writes its air HQs there before the battle is dated), so
    // a loaded game starts on its first free record, not on the last game's.
    gCurrentBattle = std::max(1, FirstFreeBattleRecord());
    if (!finish) return true;
    return PostLoadInit(serverGame);
}

bool LoadAndStartGame(const char16_t* path, bool show, bool serverGame) {
    StartSetWaitCursor(true);
    const bool loaded = LoadGame(path, true, serverGame);
    StartSetWaitCursor(false);
    if (!loaded) return false;

    GameState_s& gs = gGameState;
    if (gs.isPbem && !gEditorMode && !gDebugMode) {
        const int side = gs.playerSide;
        if (gs.pbemStarted == 0 && gActiveScreenId != kScreenEditor) {
            // First hand-over: the player who moves second chooses a password,
            // then the file is saved and sent.
            gs.pbemStarted = 1;
            const int other = side == kSideAxis ? kSideSoviet : kSideAxis;
            if (!SetSidePassword(other)) return RefusePasswordlessStart(other);
            gReturnScreenId = kScreenMap;
            gs.turnState = kTurnStateAwaitPbemSave;
            StartOpenScreen(kScreenSave);
            StartRedrawAll();
            return true;
        }
        if (!IsSidePasswordSet(side)) {
            if (!SetSidePassword(side)) return RefusePasswordlessStart(side);
        } else if (!CheckSidePassword(side)) {
            ClearScenarioData();
            gGameState.turnState = kTurnStateLeaveToMenu;
            return false;
        }
    }
    if (!show) return true;
    StartCloseScreen(kScreenScenarioList);
    StartCloseScreen(kScreenLoad);
    StartCloseScreen(kScreenMainMenu);
    // The new-game set-up forgets where the load came from; a load in the
    // editor goes back to its Main tab all the same.
    if (gEditorMode || (gReturnScreenId != kNoReturnScreen && gReturnScreenId != kScreenMainMenu)) {
        StartOpenScreen(kScreenEditor);
        return true;
    }
    // The receiver gets the logs of the phase that ran on the sender's side.
    if (gs.isPbem || gs.isServerGame) {
        GameSvcWriteEventLogFile();
        if (gDebugMode) GameSvcWriteDebugLogFile();
    }
    StartCloseScreen(kScreenLossDisplay);
    StartOpenScreen(kScreenCommandBar);
    StartOpenScreen(kScreenMap);
    const bool bothComputer = gs.computerSide[1] && gs.computerSide[2];
    if (!gDebugMode && !gEditorMode && !bothComputer && gs.playerSide >= 1 && gs.playerSide <= 2 &&
        gs.computerSide[gs.playerSide])
        StartEndTurnNow();
    return true;
}
