// The two pages of a new challenge ('p' the scenario, 'q' the options and the
// side to play) and the create command; the second page also shows, read
// only, the options of another player's challenge.
#include <algorithm>

#include "engine/files/data_path.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "server/client/server_client.h"
#include "server/client/wait_dialog.h"
#include "server/screens/server_screens.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/files/file_info_panel.h"
#include "shell/menus/game_options_screen.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/files/file_info.h"
#include "state/files/file_listing.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

// Both page objects last for the whole run, so a flag such as viewOnly keeps its value from one
// opening to the next. Whoever opens the second page has to set it first, because OnBuild reads
// it.
tevServerChlng1Screen gServerChallenge1Screen;
tevServerChlng2Screen gServerChallenge2Screen;
// An index into the list ListChallengeScenarios returns, or -1 for no choice. It stays when the
// page closes, and OnBuild turns it back into a file name.
int32_t gChosenScenarioRow = -1;

namespace {

constexpr int kCreateImage = 2005;
constexpr int kLabelGap = 6; // between the password label and its box
constexpr int kStep1CloseId = 2, kSelectId = 3, kCreateId = 104, kChallengePasswordRowId = 101;
constexpr int kScenarioRowBase = 1000;
constexpr int kFilesLeft = 60, kFilesRight = 510, kFilesTop = 125, kFilesBottom = 618;
constexpr int kDescriptionX = 550, kDescriptionY = 120;
constexpr int kAxisChip = 4000, kSovietChip = 4001;

// The scenario folder: where the service's turn file is made.
std::string ScenarioFolder() {
    // Either kind of slash ends the folder: "a/b/x.srv" gives "a/b". A path without a slash, or an
    // empty one, gives an empty folder, which ListChallengeScenarios answers with an empty list.
    const std::string text = EngPathToUtf8(ServerTurnFilePath().c_str());
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

// The notes follow the last description line, so fewer lines move them up. With locked generic
// data the expansion goes one row below that note; without it the expansion takes the note's row,
// indented further.
void AddStep1Description(const ChallengeScenarioInfo_s& info, int h) {
    int y = kDescriptionY;
    for (const std::u16string& line : info.lines) {
        EngAddFixedText(kDescriptionX, y, u"%s", line);
        y += h;
    }
    if (info.internalGenericData) {
        EngAddFixedText(kDescriptionX + 5, y, u"%s", kLockedGenericDataLine);
        if (!info.expansion.empty()) EngAddFixedText(kDescriptionX + 5, y + h, u"%s", info.expansion);
    } else if (!info.expansion.empty()) {
        EngAddFixedText(kDescriptionX + 30, y, u"%s", info.expansion);
    }
}

// One row serves both modes. In view mode the label is plain text and the cells get no callback,
// so a click does not reach OnEditGameOption. A labelId of 0, as on the reset row, also makes the
// label plain text: only its box acts there.
void AddOptionRow(const ChallengeOptionRow_s& r, bool viewOnly) {
    if (r.bar != 0) EngAddImageElementById(r.bar, r.x, r.y, 0, 0);
    EngSetFontColour(kServerPageWhite);
    if (r.labelId == 0 || viewOnly)
        EngAddFixedText(r.x + 8, r.y + 8, u"%s", r.label);
    else
        EngAddFixedTextButton(r.labelId, OnEditGameOption, r.x + 8, r.y + 8, u"%s", r.label);
    if (r.labelId != 0) EngSetToolTip(r.labelId, u"%s", r.tip);
    for (const ChallengeOptionCell_s& c : r.cells) {
        // The under image is added before the cell so that it lies beneath: for difficulty that is
        // the picture of the level, with the overlay and its text on top.
        if (c.underImage != 0) EngAddImageElementById(c.underImage, c.x, c.y, 0, 0);
        AddOptionCell(c.image, c.id, viewOnly ? nullptr : OnEditGameOption, c.x, c.y, c.text.c_str(),
                      r.cellTip);
    }
}

// A scenario that does not load leaves the game held as it was; the page's
// options stay as the player set them.
bool LoadChosenScenario(const std::string& name) {
    // An empty path stands for a name that could not be made into one; it is tested below, before
    // the file is looked for.
    const std::u16string path = GameFilePath(GameFileKind_e::Scenario, name);
    // The screen id and both game flags are taken before anything is changed. The id is put back
    // on either outcome, the flags only when the load fails.
    const char screen = gActiveScreenId;
    const uint8_t wasPbem = gGameState.isPbem, wasServerGame = gGameState.isServerGame;
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = name;
    gGameState.isPbem = 0;
    gGameState.isServerGame = 1;
    // The tests run left to right, so a missing file never reaches LoadAndStartGame and the game
    // held is not touched for it.
    const bool loaded = !path.empty() && SysFileExists(EngPathToUtf8(path.c_str())) &&
                        LoadAndStartGame(path.c_str(), false, true);
    gActiveScreenId = screen;
    if (!loaded) {
        gGameState.isPbem = wasPbem;
        gGameState.isServerGame = wasServerGame;
        return false;
    }
    // Set a second time, so that the flags hold whatever the load left in them.
    gGameState.isPbem = 0;
    gGameState.isServerGame = 1;
    return true;
}

} // namespace

// --- Step 1 -----------------------------------------------------------------------

std::vector<ChallengeScenario_s> ListChallengeScenarios() {
    // The order of this list gives the row numbers: gChosenScenarioRow and the ids of the rows
    // both count along it.
    std::vector<ChallengeScenario_s> out;
    const std::string folder = ScenarioFolder();
    if (folder.empty()) return out;
    for (const GameFileEntry_s& e : ListGameFiles(folder, ".scn")) {
        // The whole name is what loads; the list shows its first 30 characters.
        out.push_back({e.name, FileListName(e)});
    }
    return out;
}

// Maps a file version to the note under the description: 9 gives the first text, 10 the second,
// and a version not named here, such as 5, an empty string, for which no line is drawn.
std::u16string ChallengeExpansionLine(uint32_t version) {
    if (version == 4 || version == 6 || version == 9) return u"** 'Talvik' expansion";
    if (version == 7 || version == 10) return u"** 'Ormund' expansion";
    return {};
}

// Gathers what the page shows of a file without loading it as the game. A header that cannot be
// read leaves the scenario unselectable, though its description may still be shown.
ChallengeScenarioInfo_s ReadChallengeScenario(const std::string& name) {
    ChallengeScenarioInfo_s info;
    const std::u16string path = GameFilePath(GameFileKind_e::Scenario, name);
    if (path.empty()) return info;
    const FileHeader_s header = ReadFileHeader(path.c_str());
    info.headerRead = header.read;
    info.version = header.version;
    // The challenge page takes the first description record of the file.
    info.lines = WrapScenarioDescription(ReadScenarioDescription(name, true));
    // Shortens only. A plain resize would also pad a short description with empty lines and push
    // the notes below it down.
    if (info.lines.size() > size_t(kScenarioTextShownLines))
        info.lines.resize(size_t(kScenarioTextShownLines));
    // The state record is consulted only after a header that was read.
    if (header.read) info.internalGenericData = header.State().lockGenericData != 0;
    info.expansion = ChallengeExpansionLine(info.version);
    // OnBuild offers the Select button on this flag, so a file of a version that cannot be loaded
    // can be looked at but not taken.
    info.selectable = header.read && IsLoadableSaveVersion(info.version);
    return info;
}

// Runs again after each click on a row: the folder is listed afresh, and the chosen row number is
// turned into client.chosenScenario, which OnSelectScenario and CreateChallenge go by.
void tevServerChlng1Screen::OnBuild(int win) {
    ServerClient_c& client = GetServerClient();
    LoadGuiArt();
    BeginOptionPage(win, kScreenChallengeStep1);
    LoadCommandButtonArt();
    SetupScreen(win, u"gui/serverChallenge.bmp", kServerChallengeImage);
    // Measuring the row also selects font 2, so the title picks font 1 after this and the list
    // picks font 2 again.
    const int h = ServerRowHeight();
    SetupList(files, win, kFilesLeft, kFilesRight, kFilesTop, kFilesBottom);

    AddImageOrTextButton(kMenuExitImage, kStep1CloseId, CloseChallengeStep1, 974, 0, u"EXIT");
    EngSetToolTip(kStep1CloseId, u"Cancel Challenge creation");
    EngSelectFont(1, true);
    EngAddFixedText(250, 21, u"Select Scenario");

    EngSelectFont(2, true);
    EngSetFontColour(kServerPageWhite);
    const std::vector<ChallengeScenario_s> scenarios = ListChallengeScenarios();
    {
        // While the scope lives, new elements go to the file list and scroll with it. The block
        // ends before the description is added, which belongs to the page itself.
        ServerListScope scope(files);
        for (size_t row = 0; row < scenarios.size(); ++row) {
            const int id = kScenarioRowBase + int(row);
            // Id and place both come from the row number: with rows 16 high, row 3 gets id 1003
            // and y 125 + 48 = 173.
            EngAddScrollingTextButton(id, OnScenarioRowClick, kFilesLeft + 1, kFilesTop + int(row) * h, u"%s",
                                      scenarios[row].shown);
            if (int32_t(row) == gChosenScenarioRow) {
                // Colours the text added last, so it has to follow the button of its own row.
                EngSetListTextColour(kServerPageYellow);
                client.chosenScenario = scenarios[row].name;
            }
        }
    }
    ChallengeScenarioInfo_s info;
    // The stored row can lie past the end when the folder holds fewer files than before. The name
    // is then cleared, so an old one cannot be carried to the next page.
    if (gChosenScenarioRow >= 0 && size_t(gChosenScenarioRow) < scenarios.size()) {
        info = ReadChallengeScenario(scenarios[size_t(gChosenScenarioRow)].name);
        AddStep1Description(info, h);
    } else {
        client.chosenScenario.clear();
    }
    if (info.selectable)
        AddServerButton(kCommandButtonImage, kSelectId, OnSelectScenario, 204, 645, u"Select", nullptr);
    AddServerListScrollBar(files);
}

void tevServerChlng1Screen::OnPaint(int win) {
    Paint(win);
    // The list is drawn after the page so that it lies on top, and only in the window it was set
    // up for.
    if (files.ownerWindow == win) files.Draw(false);
}

void OpenChallengeStep1() {
    EngGuiCloseScreen(&gGuiData, kScreenServerGames);
    // Only the name is cleared. A row chosen earlier still stands in gChosenScenarioRow, and the
    // build that follows fills the name in again from it.
    GetServerClient().chosenScenario.clear();
    OpenServerPage(kScreenChallengeStep1);
}

void OnScenarioRowClick(int id) {
    // Undoes the numbering of the rows: id 1003 is row 3. The name is not looked up here but in
    // the rebuild that the redraw brings.
    gChosenScenarioRow = id - kScenarioRowBase;
    RedrawServerPage(kScreenChallengeStep1);
}

void OnSelectScenario(int) {
    ServerClient_c& client = GetServerClient();
    // Tested before page one is closed, so after the message the player is still on the list.
    if (client.chosenScenario.empty()) {
        ShowMessageAndWait(kSelectScenarioFirstText);
        return;
    }
    EngGuiCloseScreen(&gGuiData, kScreenChallengeStep1);
    // The challenger plays the Axis unless the page changes it.
    gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled] = 1;
    // On this page a 1 marks the side the player takes, not one run by the computer. Exactly one
    // of the two words may be 1, since CreateChallenge reads the side from the Soviet word alone.
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 0;
    // Both are reset before the page is built. AcceptChallenge uses the same password field, so a
    // password left there would make this challenge private; a viewOnly left at 1 by
    // ViewChallengeOptions would drop the Create button and the password row.
    client.challengePassword.clear();
    gServerChallenge2Screen.viewOnly = 0;
    OpenServerPage(kScreenChallengeStep2);
}

void CloseChallengeStep1(int) {
    EngGuiCloseScreen(&gGuiData, kScreenChallengeStep1);
    OpenServerPage(kScreenServerGames);
}

// --- Step 2 -----------------------------------------------------------------------

void tevServerChlng2Screen::OnBuild(int win) {
    // Builds the same page for a new challenge and for viewing one; viewOnly decides whether the
    // rows answer clicks and whether the Create button and the password row are there.
    const ServerClient_c& client = GetServerClient();
    LoadGuiArt();
    BeginOptionPage(win, kScreenChallengeStep2);
    LoadCommandButtonArt();
    SetupScreen(win, u"gui/gameoptionsmenu.bmp", kGameOptionsBackgroundImage);
    LoadPageImageOnce(u"gui/blackbar-lg.tga", kGameOptionsRowBarImage, 0);
    LoadPageImageOnce(u"gui/resetbar-lg.tga", kResetRowBarImage, 0);

    AddOptionPageExit(CloseChallengeStep2, u"Cancel Create Challenge");
    EngSelectFont(1, true);
    EngAddFixedText(250, 20, u"Game Options");
    const bool view = viewOnly != 0;
    if (!view)
        AddServerButton(kCreateImage, kCreateId, OnCreateChallenge, 660, 660, u"Create", u"Create Challenge");
    EngAddImageElementById(kAxisChip, 377, 81, 0, 0);
    EngAddImageElementById(kSovietChip, 497, 81, 0, 0);

    EngSelectFont(2, true);
    // The rows are worked out from gDefaultOptions on each build, so an edit shows once the page
    // is redrawn.
    for (const ChallengeOptionRow_s& r : ChallengeOptionRows())
        AddOptionRow(r, view);
    // A viewed challenge ends here, since the rest is the password row of a new one.
    if (view) return;
    EngSetFontColour(kServerPageWhite);
    // The label ends before its box at x 750: from x 710 it ran under the box.
    EngAddFixedText(std::min(710, 750 - kLabelGap - EngTextWidthCurrent(u"Password")), 623, u"Password");
    EngAddImageElementById(kOptionValueBoxImage, 750, 611, 0, 0);
    // One star per character: the password itself is never drawn.
    AddLoginEditRow(790, 623, kChallengePasswordRowId, std::u16string(client.challengePassword.size(), u'*'),
                    u"Enter password to create Private challenge", OnChallengePasswordRow);
}

// Edits go straight into gDefaultOptions, so cancelling does not undo them; options unpacked for
// viewing stay there too.
void CloseChallengeStep2(int) {
    EngGuiCloseScreen(&gGuiData, kScreenChallengeStep2);
    OpenServerPage(kScreenServerGames);
}

void OnChallengePasswordRow(int) {
    PromptPassword(kPasswordChallenge);
}

void OnCreateChallenge(int) {
    // CreateChallenge shows its own messages, so the result is not needed: the games page follows
    // either way.
    CreateChallenge();
    EngGuiCloseScreen(&gGuiData, kScreenChallengeStep2);
    OpenServerPage(kScreenServerGames);
}

// Loads the scenario as the current game, puts the page's options in, saves it to the turn file
// and sends that. The game held before is replaced once the load succeeds, even if the sending
// fails.
bool CreateChallenge() {
    ServerClient_c& client = GetServerClient();
    // Read before MakeBothSidesHuman, which zeroes these same words. With the Soviet word at 1 the
    // side is 2; read afterwards it would come out as 1 for either choice.
    const int32_t side = gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] != 0 ? 2 : 1;
    const std::u16string turnPath = ServerTurnFilePath();
    const std::string file = EngPathToUtf8(turnPath.c_str());

    ShowModelessWaitBox("... creating ... ");
    if (turnPath.empty() || !LoadChosenScenario(client.chosenScenario)) {
        // The wait box is taken down before the message that waits for the player.
        HideModelessWaitBox();
        if (!file.empty()) SysRemoveFile(file);
        ShowMessageAndWait(kScenarioNotLoadedText, EngUtf8OrLatin1ToUtf16(client.chosenScenario));
        return false;
    }
    // A game of the service: both sides human, the page's options in.
    MakeBothSidesHuman();
    // Has to come after the load, so that the page's values replace those of the scenario, and
    // before the save that puts them in the file.
    CopyOptionsToGameState();

    // Deleted first, so that a save that fails leaves no stale file to send.
    SysRemoveFile(file);
    // A failed write reports itself ("### ERROR : game failed to save ###");
    // a game without units writes nothing and is told the same.
    const bool saved = SaveGame(turnPath.c_str());
    if (!saved && gUnitCount <= 0) ShowMessageAndWait(kSaveFailedMessage);
    HideModelessWaitBox();
    bool issued = false;
    if (saved) {
        std::string error;
        issued = client.RequestIssueChallenge(file, client.chosenScenario, side, gGameState.playerSide,
                                              client.challengePassword, PackGameOptions(), error);
        // The list is emptied and fetched again so that the new challenge appears in it. If that
        // second request fails, its error is shown but the result is still true, because the
        // challenge itself was issued.
        if (issued) {
            client.challenges.clear();
            client.RequestChallengeList(error);
        }
        if (!error.empty()) ShowMessageAndWait(u"%s", EngWiden(error));
    }
    // The file only carries the game to the service and is removed whether or not the request
    // succeeded.
    SysRemoveFile(file);
    return issued;
}

// The options are unpacked over gDefaultOptions, the very set that a new challenge edits. The
// caller checks beforehand that miscData is long enough.
void ViewChallengeOptions(const ServerChallenge_s& c) {
    UnpackGameOptions(c.miscData);
    // The viewer plays the side the challenger leaves.
    const bool challengerAxis = c.challengerSide == 1;
    // Set after the unpacking so that these values stand. For challengerSide 1 the Soviet word
    // becomes 1 and the Axis word 0: the page marks the Soviet side for the viewer.
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = challengerAxis ? 1 : 0;
    gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled] = challengerAxis ? 0 : 1;
    EngGuiCloseScreen(&gGuiData, kScreenServerGames);
    // Set before the page opens, because the build reads it; OnEditGameOption refuses changes
    // while it is set.
    gServerChallenge2Screen.viewOnly = 1;
    OpenServerPage(kScreenChallengeStep2);
}
