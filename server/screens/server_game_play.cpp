/*
 * Carries the turns of a server game through one temporary file: the game is downloaded into it
 * and loaded, and later saved into it and uploaded. PlayServerGame notes the game's id in the
 * client, and SaveAndUploadServerTurn sends the turn under that id, so a game has to be played or
 * loaded for resigning before its turn is uploaded. Option words pass between gDefaultOptions and
 * gGameState by one shared walk, which the creation of a challenge uses as well. The turn code
 * reaches the upload through a hook set together with the page callbacks.
 */
#include <cstring>

#include "engine/files/data_path.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/screens/server_screens.h"
#include "shell/screen_registry.h"
#include "state/game/post_load.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "turn/flow/turn_screens.h"
#include "turn/flow/victory.h"

namespace {

constexpr int kScenarioFolder = 6;
constexpr char16_t kTurnFileName[] = u"$$temp$$";
constexpr char16_t kNotLoadedText[] = u"The downloaded game could not be loaded.";

// The option words that travel between the defaults and a server game's
// state: these of every block, and three of the global block.
constexpr int kSharedBlockWords[] = {0, 3, 4, 5, 6, 11, 12, 15, 19};
constexpr int kSharedGlobalWords[] = {7, 20, 21};

// Both directions use this walk, so a word added to either list travels both ways. Words in
// neither list keep their value in the target.
template <class Copy> void ForSharedWords(Copy copy) {
    for (int block = 0; block < kOptionBlocks; ++block)
        for (int word : kSharedBlockWords)
            copy(block, word);
    for (int word : kSharedGlobalWords)
        copy(kOptionBlockGlobal, word);
}

std::string Utf8(const std::u16string& s) {
    return EngUtf16ToUtf8(s);
}

// Deleted first, so that a save that fails leaves no stale file to send.
bool SaveTurnFile(const std::u16string& path) {
    const std::string file = Utf8(path);
    SysRemoveFile(file);
    ShowModelessWaitBox("... saving ... ");
    AutoSaveGame(false, path.c_str());
    HideModelessWaitBox();
    // The save is judged by whether the file is there, which proves something only because the old
    // one was deleted above.
    return SysFileExists(file);
}

void BackToMainMenu() {
    gGameState.turnState = kTurnStateLeaveToMenu;
    CloseInfoScreens();
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    gReturnScreenId = kScreenMainMenu;
    gActiveScreenId = kScreenMainMenu;
    RepaintBackground();
    // Closed before it is opened, so that a main menu still open is built anew.
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
}

void UploadTurnHook(int mode, bool gameEnded) {
    // Any mode but 0 ends the turn. A resignation does not come this way; Resign calls the upload
    // itself.
    SaveAndUploadServerTurn(mode != 0, gameEnded, false);
}

} // namespace

// Download, turn upload and new challenge all share this one file, so each use replaces what the
// last one left. An empty result means that no path could be made, and callers test for it.
std::u16string ServerTurnFilePath() {
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, kScenarioFolder, true, u"%s.srv", kTurnFileName)) return {};
    return path;
}

// Compares logins without regard to the case of A to Z: "Anna" equals "aNNA". Bytes outside that
// range have to match exactly, so accented letters keep their case.
bool IsSameServerLogin(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

void CopyOptionsToGameState() {
    ForSharedWords([](int block, int word) {
        gGameState.options.words[block][word] = gDefaultOptions.words[block][word];
    });
}

void CopyOptionsFromGameState() {
    ForSharedWords([](int block, int word) {
        gDefaultOptions.words[block][word] = gGameState.options.words[block][word];
    });
}

void MakeBothSidesHuman() {
    for (int block : {kOptionBlockAxis, kOptionBlockSoviet}) {
        // The defaults lose their side words too, so the side chosen on the challenge page has to
        // be read before this call.
        gDefaultOptions.words[block][kOptComputerControlled] = 0;
        gDefaultOptions.words[block][kOptSideWord2] = 0;
        gGameState.options.words[block][kOptComputerControlled] = 0;
    }
    // Sides are numbered 1 and 2 here; entry 0 is left alone.
    gGameState.computerSide[1] = gGameState.computerSide[2] = 0;
}

// Returns true once the chosen game is loaded into gGameState. With resign set it is loaded
// without being started for play, just so that there is a game to save and upload.
bool PlayServerGame(bool resign) {
    ServerClient_c& client = GetServerClient();
    // Points into the client's list, so it holds only while that list is unchanged.
    const ServerGame_s* game = SelectedServerGame();
    if (game == nullptr) return false;
    if (!IsSameServerLogin(game->playerToMove, client.account.login)) {
        ShowMessageAndWait(resign ? u"Cannot Resign from this game - It is not currently your turn."
                                  : u"Cannot play this game - It is not currently your turn.");
        return false;
    }
    const std::u16string path = ServerTurnFilePath();
    const std::string file = Utf8(path);
    std::string error;
    if (path.empty() || !client.RequestDownloadGame(game->id, file, error)) {
        ShowMessageAndWait(u"%s", EngWiden(error));
        return false;
    }
    // Kept for later, since the upload at the end of the turn no longer looks at the selected row.
    client.instanceId = game->id;
    client.myName = game->playerToMove;
    client.opponentName = game->axisPlayer == game->playerToMove ? game->sovietPlayer : game->axisPlayer;

    const char screen = gActiveScreenId;
    gReturnScreenId = kScreenMainMenu;
    // Serves as a marker too: if the id is still this one after the load, no other screen has
    // become current, and the earlier id is put back.
    gActiveScreenId = kScreenLoad;
    const uint8_t wasServerGame = gGameState.isServerGame;
    ShowModelessWaitBox("... loading ... ");
    gGameState.isServerGame = 1;
    const bool loaded = LoadAndStartGame(path.c_str(), !resign, true);
    HideModelessWaitBox();
    if (!loaded) {
        // A file that does not load leaves the game held before as it was.
        gGameState.isServerGame = wasServerGame;
        if (gActiveScreenId == kScreenLoad) gActiveScreenId = screen;
        SysRemoveFile(file);
        ShowMessageAndWait(kNotLoadedText);
        return false;
    }
    // The computer's control is cleared before the options are copied, so the copy cannot bring a
    // computer side into the defaults.
    MakeBothSidesHuman();
    CopyOptionsFromGameState();
    // The load asked for the load list as the current screen; the map, once
    // opened, is the current one.
    if (gActiveScreenId == kScreenLoad) gActiveScreenId = screen;
    AskRestoreElementUpgradePaths();
    gGameState.isServerGame = 1;
    if (!resign)
        EngGuiCloseScreen(&gGuiData, kScreenServerGames);
    else
        gActiveScreenId = kScreenServerGames;
    // The game is in memory by now, so the downloaded file is no longer needed.
    SysRemoveFile(file);
    return true;
}

// False means that the turn did not reach the service. Only a turn end offers a retry; a save
// during the turn or a resignation reports its error once and returns.
bool SaveAndUploadServerTurn(bool turnEnd, bool gameOver, bool resigned) {
    ServerClient_c& client = GetServerClient();
    const std::u16string path = ServerTurnFilePath();
    bool saved = !path.empty() && SaveTurnFile(path);
    client.uploadAttempts = 0;
    bool result = true;
    for (;;) {
        std::string error;
        // Reached with saved false only when the last save failed. After a failed upload the file
        // is still good, so the retry sends it again without saving.
        if (!saved) saved = SaveTurnFile(path);
        if (!saved) {
            error = Utf8(kSaveFailedMessage);
        } else {
            // Counts the uploads of this call alone; failed saves do not add to it.
            ++client.uploadAttempts;
            client.RequestUploadTurn(client.instanceId, Utf8(path), turnEnd, gameOver, resigned,
                                     gGameState.turn, GetCampaignVictoryLevel(), error);
        }
        // A resignation returns without going to the main menu, because Resign still has to update
        // and reopen the games page. A save during the turn that succeeds leaves the loop and does
        // go to the menu; one that fails keeps the game open.
        if (!turnEnd || resigned) {
            if (!error.empty()) {
                ShowMessageAndWait(u"%s", EngWiden(error));
                return false;
            }
            if (resigned) return true;
            break;
        }
        if (error.empty()) break;
        // Answer 1 is yes. Refusing the retry leads to the second question, and refusing that one
        // too goes round again, so a turn is given up only by an explicit yes.
        if (AskYesNo(u"%s- retry save?", EngWiden(error)) == 1) continue;
        if (AskYesNo(u"Turn will be lost - are you sure?") == 1) {
            result = false;
            break;
        }
    }
    BackToMainMenu();
    return result;
}

void InstallServerScreens() {
    // The callbacks receive nothing but a window, so each forwards to the one global object of its
    // page.
    InstallScreenCallbacks(
        kScreenServerLogin, [](int window) { gServerLoginScreen.OnBuild(window); },
        [](int window) { gServerLoginScreen.OnPaint(window); });
    InstallScreenCallbacks(
        kScreenServerGames, [](int window) { gServerGamesScreen.OnBuild(window); },
        [](int window) { gServerGamesScreen.OnPaint(window); });
    InstallScreenCallbacks(
        kScreenChallengeStep1, [](int window) { gServerChallenge1Screen.OnBuild(window); },
        [](int window) { gServerChallenge1Screen.OnPaint(window); });
    InstallScreenCallbacks(
        kScreenChallengeStep2, [](int window) { gServerChallenge2Screen.OnBuild(window); },
        [](int window) { gServerChallenge2Screen.OnPaint(window); });
    // From here on the turn code can save and upload without knowing these screens.
    gSaveAndUploadTurnHook = UploadTurnHook;
}
