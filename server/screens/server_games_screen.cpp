/*
 * Shows the player's games, own challenges and open challenges in three lists, and carries out the
 * commands beneath them. A selection is kept as a row number, which turns into an element id when
 * drawn and back again on a click. Commands look the record up afresh from that number, with the
 * same filter that drew the list, so both have to change together. After a change to a selection
 * or a list the page is rebuilt from the client's data. The helpers for scrolling lists, row
 * height and button art also serve the challenge pages.
 */
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "server/client/server_client.h"
#include "server/screens/server_screens.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"

// Selections and filters live in this object, not in the window, so they outlast each rebuild of
// the page.
tevServerGamesScreen gServerGamesScreen;

namespace {

constexpr int kGamesCloseId = 2;
constexpr int kShowCompletedId = 81, kShowResignedId = 91;
constexpr int kPlayId = 15, kResignId = 16, kNewId = 25, kCancelId = 26, kAcceptId = 35, kViewId = 36;
// The bases lie 20000 apart, which leaves each list that many ids: 40002 is row 2 of the open
// challenges. OnGamesListClick relies on this order.
constexpr int kGameIdBase = 60000, kOpenIdBase = 40000, kMineIdBase = 20000;
constexpr int kGamesLeft = 60, kGamesRight = 510, kGamesTop = 125, kGamesBottom = 618;
constexpr int kChallengeLeft = 540, kChallengeRight = 980;
constexpr int kMineTop = 125, kMineBottom = 300, kOpenTop = 375, kOpenBottom = 618;

// The page made current, rebuilt and opened again (after a command changed the lists).
void ReopenGamesScreen() {
    CloseInfoScreens();
    OpenServerPage(kScreenServerGames);
}

void AddCommand(int id, int x, int y, const char16_t* text, const char16_t* tip) {
    AddServerButton(kCommandButtonImage, id, OnGamesScreenCommand, x, y, text, tip);
}

// A check box carrying the click (a mark drawn as "X" when set) and the text.
void AddCheckRow(int x, int y, int id, bool on, const char16_t* text) {
    // The mark is fixed when the row is built, so a click on a filter needs a redraw to show.
    AddOptionCell(kOptionCheckBoxImage, id, OnGamesFilterClick, x, y - 4, on ? u"X" : u"", nullptr);
    EngAddFixedText(x + 30, y + 2, u"%s", text);
}

void DrawServerGamesList(tevServerGamesScreen& s) {
    const ServerClient_c& client = GetServerClient();
    const int h = ServerRowHeight();
    const std::vector<ServerGameRow_s> rows =
        ServerGamesRows(client.games, s.showCompleted != 0, s.showResigned != 0, s.selectedGame);
    ServerListScope scope(s.gamesList);
    for (size_t k = 0; k < rows.size(); ++k) {
        const ServerGameRow_s& r = rows[k];
        // A hidden game keeps its number and its line: if game 0 is hidden, game 1 still stands on
        // the second line with id 60001. The id therefore leads straight back to the entry in
        // client.games.
        if (!r.shown) continue;
        const int y = kGamesTop + int(k) * h;
        const int id = kGameIdBase + int(k);
        EngAddScrollingTextButton(id, OnGamesListClick, kGamesLeft + 1, y, u"%s", EngWiden(r.name));
        // The colour applies to the text added last, so each of these calls belongs to the line
        // just above it.
        if (r.selected) EngSetListTextColour(kServerPageYellow);
        EngSetToolTip(id, u"%s", EngWiden(r.tip));
        if (!r.status.empty()) {
            // An ended game shows its outcome in place of the two player columns.
            EngAddText(kGamesLeft + 175, y, u"%s", EngWiden(r.status));
            continue;
        }
        EngAddText(kGamesLeft + 175, y, u"Axis - %s", EngWiden(r.axis));
        // Has to stand before the Soviet text is added, or it would colour that one. The side to
        // move is yellow, and with toMove 0 both stay white.
        EngSetListTextColour(r.toMove == 1 ? kServerPageYellow : kServerPageWhite);
        EngAddText(kGamesLeft + 290, y, u"Sov - %s", EngWiden(r.soviet));
        EngSetListTextColour(r.toMove == 2 ? kServerPageYellow : kServerPageWhite);
    }
}

// The flag picks the list, its top, its ids and its selection together, so a row of one list
// cannot be taken for a row of the other.
void DrawChallengeList(tevServerGamesScreen& s, bool own) {
    const ServerClient_c& client = GetServerClient();
    const int h = ServerRowHeight();
    const int top = own ? kMineTop : kOpenTop;
    const int selected = own ? s.selectedMine : s.selectedOpen;
    ServerListScope scope(own ? s.mineList : s.openList);
    // These point into client.challenges; nothing in this loop may add to that list or remove from
    // it.
    const std::vector<const ServerChallenge_s*> rows =
        ChallengesOfKind(client.challenges, client.account.login, own);
    for (size_t i = 0; i < rows.size(); ++i) {
        const ServerChallenge_s& c = *rows[i];
        const int y = top + int(i) * h;
        const int id = (own ? kMineIdBase : kOpenIdBase) + int(i);
        EngAddText(kChallengeLeft + 1, y, u"%s", c.hasPassword ? u"*" : u"-");
        EngAddScrollingTextButton(id, OnGamesListClick, kChallengeLeft + 15, y, u"%s", EngWiden(c.gameName));
        if (int(i) == selected) EngSetListTextColour(kServerPageYellow);
        // The tip names the side that is left: a challenger on side 1, the Axis, leaves the
        // Soviet.
        EngSetToolTip(id, u"%s",
                      c.challengerSide == 1 ? u"Accept to play as the Soviet"
                                            : u"Accept to play as the Axis");
        EngAddText(kChallengeLeft + 191, y, u"%s", EngWiden(c.challenger));
        EngAddText(kChallengeLeft + 321, y, u"%s", EngWiden(c.text5));
    }
}

void ShowIfAny(const std::string& text) {
    if (!text.empty()) ShowMessageAndWait(u"%s", EngWiden(text));
}

// Resigning takes two trips: the game is downloaded and loaded, then saved and uploaded with the
// resigned flag. It therefore works only on the player's own turn, which PlayServerGame checks.
void Resign() {
    ServerGame_s* game = SelectedServerGame();
    if (game == nullptr) return;
    if (game->resigned || game->gameOver) {
        ShowMessageAndWait(u"This game has already ended.");
        return;
    }
    if (AskYesNo(u"Resign from this game (this cannot be undone)?") != 1) return;
    // The id is copied because the record is looked up again after the calls to the server.
    const int32_t id = game->id;
    // PlayServerGame has already shown its own reason; this message adds that the resignation did
    // not go through.
    if (!PlayServerGame(true)) {
        ShowMessageAndWait(u"Error Accessing server ... Resign failed");
        return;
    }
    // With the third flag set, a failure comes back at once without a retry, and success stays on
    // this page instead of going to the main menu.
    if (!SaveAndUploadServerTurn(true, true, true)) {
        ShowMessageAndWait(u"Error updating server ... Resign failed");
        return;
    }
    // The list is not fetched again: the record is marked here.
    for (ServerGame_s& g : GetServerClient().games)
        if (g.id == id) g.resigned = g.gameOver = true;
    // Rebuilt after both flags are set, so the game now drops out of the list unless both filters
    // are on.
    ReopenGamesScreen();
}

void CancelChallenge() {
    const ServerChallenge_s* c = FindSelectedChallenge(true);
    if (c == nullptr) {
        ShowMessageAndWait(u"No Challenge selected");
        return;
    }
    // RemoveChallenge erases the record this pointer leads to, so the id is taken first.
    const int32_t id = c->id;
    std::string error;
    if (!GetServerClient().RequestCancelChallenge(id, error)) {
        ShowIfAny(error);
        return;
    }
    // The local record goes only after the service has agreed; a refused request leaves list and
    // selection alone.
    RemoveChallenge(id);
    // The rows below move up by one, so the old number would now mean another challenge.
    gServerGamesScreen.selectedMine = -1;
    ReopenGamesScreen();
}

void AcceptChallenge() {
    const ServerChallenge_s* c = FindSelectedChallenge(false);
    if (c == nullptr) return;
    ServerClient_c& client = GetServerClient();
    // Copied because the list this record lies in may be replaced by the requests below.
    const int32_t id = c->id;
    std::string password;
    if (c->hasPassword) {
        // Emptied first, so that a password typed for something else is not sent with this
        // request.
        client.challengePassword.clear();
        // False ends the command before anything has been sent.
        if (!PromptPassword(kPasswordAccept)) return;
        password = client.challengePassword;
    }
    std::string error, message;
    if (client.RequestAcceptChallenge(id, password, error)) {
        // The lists are replaced only by replies that came whole: a failed
        // request leaves them as they were.
        if (client.RequestChallengeList(error) && client.RequestGamesList(error))
            message = "This challenge has now been added to your list of active games";
        // Done even when the lists could not be fetched again, because the challenge has been
        // accepted and its row number no longer counts.
        gServerGamesScreen.selectedOpen = -1;
    }
    // The page is rebuilt before the messages, so they appear over the new lists.
    ReopenGamesScreen();
    ShowIfAny(error);
    ShowIfAny(message);
}

void ViewOptions() {
    const ServerChallenge_s* c = FindSelectedChallenge(false);
    if (c == nullptr) return;
    // A length equal to the limit is refused as well. The test has to come first, since
    // ViewChallengeOptions unpacks the data without checking it.
    if (c->miscData.size() <= kLeastViewableMiscData) {
        ShowMessageAndWait(kOptionsNotViewableText);
        return;
    }
    ViewChallengeOptions(*c);
}

} // namespace

// Sends new elements into the given list for as long as the object lives. The current screen must
// stay the same in that time, because the destructor puts the saved list into whatever screen is
// current then. Without a screen nothing is redirected.
ServerListScope::ServerListScope(EngElementList_c& list) {
    if (gCurScreen != nullptr) {
        saved_ = gCurScreen->list;
        gCurScreen->list = &list;
    }
}

ServerListScope::~ServerListScope() {
    // Runs however the block is left, so later elements go to the page's own list again.
    if (gCurScreen != nullptr) gCurScreen->list = saved_;
}

// One pixel is added as a gap, so text 15 high gives rows of 16. Font 2 stays selected afterwards;
// a caller that wants another has to select it after this call.
int ServerRowHeight() {
    EngSelectFont(2, true);
    return EngTextHeight(nullptr, -1) + 1;
}

// The visible part is made equal to the list's area: an area from 125 to 618 gives a height of
// 493. Called once the rows are in.
void AddServerListScrollBar(EngElementList_c& l) {
    l.view = l.area;
    l.viewWidth = l.area.right - l.area.left;
    l.viewHeight = l.area.bottom - l.area.top;
    l.vSkin = gGuiData.defaultVSkin;
    l.SetScrollBars(kEngBarVertical);
}

void LoadCommandButtonArt() {
    // A filled slot means the art is already there, so each page can call this on every build.
    if (EngImageSlot(kCommandButtonImage) > 0) return;
    LoadPageImageOnce(u"//gui//cmdButton.bmp", kCommandButtonSheet, kArtMagenta);
    // If the sheet did not load, no button frames are cut from it.
    const int sheet = EngImageSlot(kCommandButtonSheet);
    if (sheet > 0)
        EngDefineSubImages(sheet, kCommandButtonWidth, kCommandButtonHeight, kCommandButtonFrames, 0, 0, 0,
                           kCommandButtonImage, 0, 0, 0);
}

std::vector<ServerGameRow_s> ServerGamesRows(const std::vector<ServerGame_s>& games, bool showCompleted,
                                             bool showResigned, int32_t selected) {
    // One row for each game, hidden ones included, so a row and its game share the same index.
    std::vector<ServerGameRow_s> rows(games.size());
    for (size_t k = 0; k < games.size(); ++k) {
        const ServerGame_s& g = games[k];
        ServerGameRow_s& r = rows[k];
        // A game can carry both flags, as Resign sets them, and then it needs both filters on:
        // with only showResigned set, the first half still hides it.
        if ((g.gameOver && !showCompleted) || (g.resigned && !showResigned)) continue;
        r.shown = true;
        r.selected = int32_t(k) == selected;
        r.name = g.gameName;
        r.tip = g.tipText;
        // Tested before gameOver, since a resigned game may have both flags set and should name
        // the player who gave up.
        if (g.resigned) {
            r.status = "Resigned by " + g.playerToMove;
        } else if (g.gameOver) {
            r.status = GetCompletedGameText(g.player2Losses, g.axisPlayer, g.sovietPlayer);
        } else {
            r.axis = g.axisPlayer;
            r.soviet = g.sovietPlayer;
            // 1 is the Axis, 2 the Soviet, and 0 neither, which happens when the player to move
            // matches no name exactly.
            r.toMove = g.axisPlayer == g.playerToMove ? 1 : g.sovietPlayer == g.playerToMove ? 2 : 0;
        }
    }
    return rows;
}

// Called with true and with false, this splits the list in two with no challenge lost or shown
// twice. Names are compared exactly, with regard to case. The pointers hold only until the list
// changes.
std::vector<const ServerChallenge_s*> ChallengesOfKind(const std::vector<ServerChallenge_s>& all,
                                                       const std::string& login, bool own) {
    std::vector<const ServerChallenge_s*> out;
    for (const ServerChallenge_s& c : all)
        if ((c.challenger == login) == own) out.push_back(&c);
    return out;
}

// Repeats the filter the list was drawn with. If the challenges are own, other, own, then
// selectedMine 1 is the third of them. Null when nothing is selected or the row no longer exists.
const ServerChallenge_s* FindSelectedChallenge(bool own) {
    const ServerClient_c& client = GetServerClient();
    const int32_t selected = own ? gServerGamesScreen.selectedMine : gServerGamesScreen.selectedOpen;
    const std::vector<const ServerChallenge_s*> rows =
        ChallengesOfKind(client.challenges, client.account.login, own);
    return selected >= 0 && size_t(selected) < rows.size() ? rows[size_t(selected)] : nullptr;
}

void RemoveChallenge(int32_t id) {
    std::vector<ServerChallenge_s>& all = GetServerClient().challenges;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->id == id) {
            // Erasing makes the iterator invalid, so the loop ends here. An id that is not found
            // changes nothing.
            all.erase(it);
            return;
        }
}

ServerGame_s* SelectedServerGame() {
    std::vector<ServerGame_s>& games = GetServerClient().games;
    const int32_t k = gServerGamesScreen.selectedGame;
    // Tested on each call because the list may have become shorter since the click. The pointer
    // goes stale once the list is replaced.
    return k >= 0 && size_t(k) < games.size() ? &games[size_t(k)] : nullptr;
}

void OnGamesListClick(int id) {
    tevServerGamesScreen& s = gServerGamesScreen;
    // Tested from the highest base down: 60001 would pass the lower tests as well and be taken for
    // a challenge.
    if (id >= kGameIdBase)
        s.selectedGame = id - kGameIdBase;
    else if (id >= kOpenIdBase)
        s.selectedOpen = id - kOpenIdBase;
    else if (id >= kMineIdBase)
        s.selectedMine = id - kMineIdBase;
    RedrawServerPage(kScreenServerGames);
}

void OnGamesFilterClick(int id) {
    tevServerGamesScreen& s = gServerGamesScreen;
    // The selection is left alone when a filter changes, which works because hidden games keep
    // their row numbers.
    if (id == kShowCompletedId) s.showCompleted = s.showCompleted != 0 ? 0 : 1;
    if (id == kShowResignedId) s.showResigned = s.showResigned != 0 ? 0 : 1;
    RedrawServerPage(kScreenServerGames);
}

void OnGamesScreenCommand(int id) {
    switch (id) {
    case kPlayId:
        PlayServerGame(false);
        break;
    case kResignId:
        Resign();
        break;
    case kNewId:
        OpenChallengeStep1();
        break;
    case kCancelId:
        CancelChallenge();
        break;
    case kAcceptId:
        AcceptChallenge();
        break;
    case kViewId:
        ViewOptions();
        break;
    default:
        break;
    }
}

void CloseGamesScreen(int) {
    LeaveServerPage(kScreenServerGames);
}

void tevServerGamesScreen::OnBuild(int win) {
    LoadGuiArt();
    BeginOptionPage(win, kScreenServerGames);
    LoadCommandButtonArt();
    SetupScreen(win, u"gui/ServerGames.bmp", kServerGamesImage);
    // The lists get their areas before any row is added; rows, buttons and scroll bars follow from
    // here.
    SetupList(gamesList, win, kGamesLeft, kGamesRight, kGamesTop, kGamesBottom);
    SetupList(mineList, win, kChallengeLeft, kChallengeRight, kMineTop, kMineBottom);
    SetupList(openList, win, kChallengeLeft, kChallengeRight, kOpenTop, kOpenBottom);

    AddImageOrTextButton(kMenuExitImage, kGamesCloseId, CloseGamesScreen, 974, 0, u"EXIT");
    EngSetToolTip(kGamesCloseId, u"Exit the Multiplayer screen");
    EngSelectFont(1, true);
    EngAddFixedText(250, 21, u"Multiplayer");
    EngAddFixedText(250, 71, u"My Games");
    EngAddFixedText(750, 71, u"My Challenges");
    EngAddFixedText(750, 358, u"Open Challenges");

    EngSelectFont(2, true);
    EngSetFontColour(kServerPageWhite);
    AddCheckRow(72, 685, kShowCompletedId, showCompleted != 0, u"Show Completed Games");
    AddCheckRow(352, 685, kShowResignedId, showResigned != 0, u"Show Resigned Games");

    // Adds to its own list through a scope that ends with the call, so the command buttons between
    // the lists land on the page and do not scroll.
    DrawServerGamesList(*this);
    AddCommand(kPlayId, 72, 645, u"Play", u"Play");
    AddCommand(kResignId, 352, 645, u"Resign", u"Resign");
    DrawChallengeList(*this, true);
    AddCommand(kNewId, 564, 295, u"New", u"Create new challenge");
    AddCommand(kCancelId, 824, 295, u"Cancel", u"Cancel Challenge");
    DrawChallengeList(*this, false);
    AddCommand(kAcceptId, 564, 645, u"Accept", u"Accept Challenge");
    AddCommand(kViewId, 824, 645, u"View Options", u"View the options");

    for (EngElementList_c* l : {&gamesList, &mineList, &openList})
        AddServerListScrollBar(*l);
}

void tevServerGamesScreen::OnPaint(int win) {
    Paint(win);
    // The lists are drawn over the page, each only in the window it was set up for.
    for (EngElementList_c* l : {&gamesList, &mineList, &openList})
        if (l->ownerWindow == win) l->Draw(false);
}
