#pragma once
// The game service's pages: the login and registration page ('n') and the
// games page ('o') with their commands, on a common base that places the
// page, loads its picture once and paints it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "server/client/server_protocol.h"
#include "state/settings/packed_options.h"

inline constexpr int kServerLoginImage = 82100;
inline constexpr int kServerGamesImage = 82200;
inline constexpr int kCommandButtonSheet = 82001;
inline constexpr int kCommandButtonImage = 82005;
inline constexpr int kCommandButtonWidth = 124, kCommandButtonHeight = 29, kCommandButtonFrames = 5;
// The pages' texts: white, and yellow for what is chosen or stands out.
inline constexpr uint32_t kServerPageWhite = 0xFFFFFFFFu, kServerPageYellow = 0xFFFFFF00u;

// The base of the service's full pages: slot 0 builds, slot 1 paints.
class tevScreen {
  public:
    virtual ~tevScreen() = default;
    virtual void OnBuild(int window) = 0;
    virtual void OnPaint(int window) { Paint(window); }

    // The first step of every build: the page placed on the 1024 x 768
    // layout area, its picture loaded once (magenta transparent), the list's
    // colour slots set and the window's buttons removed.
    void SetupScreen(int window, const char16_t* picture, int imageId);
    // One scrolling list area of the page (rectangle relative to the page).
    void SetupList(EngElementList_c& list, int window, int left, int right, int top, int bottom);
    // The grey ground, the picture at the window's corner; the engine then
    // draws the page's element list.
    void Paint(int window);

    int32_t window = 0;
    int32_t pictureId = 0;
};

// A page rebuilt and everything redrawn; a page made current and opened
// afresh; a page left for the main menu.
void RedrawServerPage(char key);
void OpenServerPage(char key);
void LeaveServerPage(char key);
// An image button with its text centred on it: the picture asked for, else
// the command button, else a plain text button.
void AddServerButton(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* text,
                     const char16_t* tip);
// Loads "//gui//cmdButton.bmp" once and cuts its five frames from 82005 up.
void LoadCommandButtonArt();

// --- Login and registration -------------------------------------------------

inline constexpr char16_t kShortPasswordText[] = u"Password must be a minimum of 4 characters";
inline constexpr int kMinPasswordChars = 4;

enum PasswordUse_e : int32_t { kPasswordAccount = 0, kPasswordChallenge = 1, kPasswordAccept = 2 };

class tevServerLoginScreen : public tevScreen {
  public:
    void OnBuild(int window) override;
    // 0 login with the register link, 1 register, 2 login only: kept in
    // the client (OpenMultiplayer sets it).
};

// A clickable row showing the value, or blanks when it is empty so that
// the row can still be clicked.
void AddLoginEditRow(int x, int y, int id, const std::u16string& value, const char16_t* toolTip,
                     EngElementClickFn fn);
void OnLoginScreenButton(int id);
void CloseLoginScreen(int id);
void PromptUserName();
void PromptEmail();
// False when the answer was empty (nothing changed); a short password is
// refused and asked again. The typed text is never drawn.
bool PromptPassword(int use);
void OnLoginButton();
void OnRegisterButton();

// --- Games ------------------------------------------------------------------

class tevServerGamesScreen : public tevScreen {
  public:
    void OnBuild(int window) override;
    void OnPaint(int window) override;

    int32_t selectedGame = -1;
    int32_t selectedMine = -1;
    int32_t selectedOpen = -1;
    EngElementList_c gamesList, mineList, openList;
    uint8_t showResigned = 0;
    uint8_t showCompleted = 1;
};

extern tevServerLoginScreen gServerLoginScreen;
extern tevServerGamesScreen gServerGamesScreen;

// One row of the games list: game k stands on row k, empty when a filter
// leaves it out.
struct ServerGameRow_s {
    bool shown = false;
    bool selected = false;
    std::string name, tip;
    std::string status;       // a finished game's text at x 175
    std::string axis, soviet; // a running game's two parts at x 175 and 290
    int32_t toMove = 0;       // 1 the Axis part names the player to move, 2 the Soviet part
};
std::vector<ServerGameRow_s> ServerGamesRows(const std::vector<ServerGame_s>& games, bool showCompleted,
                                             bool showResigned, int32_t selected);
// The challenges of a kind in list order: own when the challenger equals
// the login exactly.
std::vector<const ServerChallenge_s*> ChallengesOfKind(const std::vector<ServerChallenge_s>& all,
                                                       const std::string& login, bool own);
const ServerChallenge_s* FindSelectedChallenge(bool own);
void RemoveChallenge(int32_t id);
// The selected game of the list, or null when the index names none.
ServerGame_s* SelectedServerGame();

void OnGamesListClick(int id);
void OnGamesFilterClick(int id);
void OnGamesScreenCommand(int id);
void CloseGamesScreen(int id);

// --- Playing a game of the service ------------------------------------------

// "dat/scen/$$temp$$.srv".
std::u16string ServerTurnFilePath();
// The own-turn test: equal after lowering A-Z, length included.
bool IsSameServerLogin(const std::string& a, const std::string& b);
bool PlayServerGame(bool resign);
bool SaveAndUploadServerTurn(bool turnEnd, bool gameOver, bool resigned);
void CopyOptionsToGameState();
void CopyOptionsFromGameState();
// A game of the service has no computer side: "Computer Controlled" and the
// word after it cleared in the defaults, the game's option and computer
// sides cleared.
void MakeBothSidesHuman();

// --- Issuing a challenge ------------------------------------------------------

inline constexpr int kServerChallengeImage = 7001;
inline constexpr int kResetRowBarImage = 8002;
// View Options shows a challenge's options only when its MiscData is longer.
inline constexpr size_t kLeastViewableMiscData = 31;
inline constexpr char16_t kSelectScenarioFirstText[] = u"Select a scenario first...";
inline constexpr char16_t kOptionsNotViewableText[] = u"Options cannot be viewed for this game";
inline constexpr char16_t kScenarioNotLoadedText[] =
    u"The scenario %s could not be loaded: no challenge was issued.";

// Step 1: the scenario files (a scrolling list) and the chosen one's
// description beside them.
class tevServerChlng1Screen : public tevScreen {
  public:
    void OnBuild(int window) override;
    void OnPaint(int window) override;
    EngElementList_c files;
};

// Step 2: the game options, read-only while viewing another's challenge.
class tevServerChlng2Screen : public tevScreen {
  public:
    void OnBuild(int window) override;
    uint8_t viewOnly = 0;
};

extern tevServerChlng1Screen gServerChallenge1Screen;
extern tevServerChlng2Screen gServerChallenge2Screen;
// The chosen row of step 1 for the whole run; -1 none.
extern int32_t gChosenScenarioRow;

// One scenario of step 1: the name listed and what the description shows.
struct ChallengeScenario_s {
    std::string name;     // the file's name without ".scn": what is loaded
    std::u16string shown; // at most 30 characters
};
std::vector<ChallengeScenario_s> ListChallengeScenarios();
struct ChallengeScenarioInfo_s {
    bool headerRead = false;
    uint32_t version = 0;
    std::vector<std::u16string> lines; // the description, at most 29 lines
    bool internalGenericData = false;
    std::u16string expansion; // empty for none
    bool selectable = false;  // save versions 3 to 10
};
ChallengeScenarioInfo_s ReadChallengeScenario(const std::string& name);
// "** 'Talvik' expansion" for 4, 6 and 9, "** 'Ormund' expansion" for 7 and 10.
std::u16string ChallengeExpansionLine(uint32_t version);

// The MiscData of a challenge is packed and read by
// state/settings/packed_options.h, which the tool shares.

void ResetChallengeOptions();
const char16_t* GetDifficultyText(int level);
const char16_t* GetCombatBonusText(int value);

// A cell or label of step 2 as the screen shows it.
struct ChallengeOptionCell_s {
    int id = 0, side = 0, x = 0, y = 0;
    int image = 0;       // the box (or overlay, or reset button)
    int underImage = 0;  // the difficulty picture under the overlay; 0 none
    std::u16string text; // the value, "X" for a ticked box
};
struct ChallengeOptionRow_s {
    int row = 0, x = 0, y = 0;
    int bar = 0; // the row's bar picture; 0 none
    std::u16string label;
    const char16_t* tip = nullptr;     // the label's
    const char16_t* cellTip = nullptr; // the cells'
    int labelId = 0;                   // 0: not clickable (the reset row)
    std::vector<ChallengeOptionCell_s> cells;
};
std::vector<ChallengeOptionRow_s> ChallengeOptionRows();

void OpenChallengeStep1();
void OnScenarioRowClick(int id);
void OnSelectScenario(int id);
void CloseChallengeStep1(int id);
void CloseChallengeStep2(int id);
void OnCreateChallenge(int id);
void OnChallengePasswordRow(int id);
void OnEditGameOption(int id);
// The create command: true when the challenge was issued.
bool CreateChallenge();
// View Options of the games page for a challenge of another player.
void ViewChallengeOptions(const ServerChallenge_s& challenge);

// The screen API adds to the current screen's list: a list area is filled
// by lending it that place for a moment.
class ServerListScope {
  public:
    explicit ServerListScope(EngElementList_c& list);
    ~ServerListScope();
    ServerListScope(const ServerListScope&) = delete;
    ServerListScope& operator=(const ServerListScope&) = delete;

  private:
    EngElementList_c* saved_ = nullptr;
};
// The height of a list row: font 2's height and one.
int ServerRowHeight();
// A list area given the page's skin and a vertical scroll bar.
void AddServerListScrollBar(EngElementList_c& list);

// Installs the pages' callbacks and the turn flow's upload hook.
void InstallServerScreens();
