/*
 * Builds the account login and registration page, carries out its commands, and supplies helpers
 * that set up, open, redraw and leave the server pages. One build method serves several forms: it
 * reads the mode and the account from the shared server client, then adds rows and buttons whose
 * ids come back through a single click handler. The prompts write answers into that client and
 * rebuild the page, so the rows show the new values. Login and registration send the stored
 * account, save it once no error stands in the way, and then open the next page. Because a build
 * reads the mode, a change of mode must come before the page is opened.
 */
#include <cstring>

#include "engine/gui/buttons.h"
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "platform/sys/password_hash.h"
#include "server/client/server_client.h"
#include "server/screens/server_screens.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"

tevServerLoginScreen gServerLoginScreen;

namespace {

constexpr uint32_t kPageTextColour = 0xFFF0F0F0u, kLabelColour = 0xFFB0B0B0u;
constexpr uint32_t kPageGround = 0xFFA0A0A0u;
constexpr int kButtonImage = 2005;
constexpr int kLoginCloseId = 2;
// These ids tie the elements added in OnBuild to the cases of OnLoginScreenButton. A new row or
// button needs both, since the handler ignores an id it doesn't know.
constexpr int kUserRowId = 100, kLoginPasswordRowId = 101, kEmailRowId = 103;
constexpr int kLoginId = 104, kShowRegisterId = 105, kRegisterId = 106;
constexpr int kEmptyRowBlanks = 78;

// A prompt for one of the account's texts: an empty or cancelled answer
// keeps the old one.
void PromptAccountText(const char16_t* prompt, std::string& value) {
    // The extra element keeps a terminator behind a text of full length. The buffer starts with
    // the present value, so the player edits it rather than typing it again.
    char16_t buffer[kAccountTextChars + 1] = {};
    EngWidenInto(value.c_str(), buffer, kAccountTextChars);
    if (PromptTextWithDefaultV(buffer, kAccountTextChars, prompt) && buffer[0] != 0) {
        NarrowTypedServerText(buffer, value);
    }
    // Both pages are rebuilt even after a cancelled prompt.
    RedrawServerPage(kScreenServerLogin);
    RedrawServerPage(kScreenMainMenu);
}

void Label(int x, int y, const char16_t* text) {
    EngAddFixedText(x, y, u"%s", text);
    EngSetListTextColour(kLabelColour);
}

} // namespace

void RedrawServerPage(char key) {
    UiDisplay(UiDisplay_e::RebuildScreen, key);
    UiDisplay(UiDisplay_e::RedrawAll);
}

void OpenServerPage(char key) {
    // The page becomes the active one before it is opened. Closing it first means that a page
    // already open is built again with current data, so callers may use this to reopen the page
    // they are on.
    gActiveScreenId = key;
    EngGuiCloseScreen(&gGuiData, key);
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
}

void LeaveServerPage(char key) {
    EngGuiCloseScreen(&gGuiData, key);
    gReturnScreenId = kScreenMainMenu;
    OpenServerPage(kScreenMainMenu);
}

// An image button with its text centred on it: the shared GUI button, else
// the command button, else a plain text button.
void AddServerButton(int imageId, int id, EngElementClickFn fn, int x, int y, const char16_t* text,
                     const char16_t* tip) {
    // A negative result means the button couldn't be added, and the next choice is tried. The
    // centred text is given no position or id, so it must directly follow the image button it
    // belongs to. The plain text button carries its own caption.
    int n = EngAddImageButton(imageId, id, fn, x, y, 0, 0, false);
    if (n < 0) n = EngAddImageButton(kCommandButtonImage, id, fn, x, y, 0, 0, false);
    if (n >= 0)
        EngAddCentredText(u"%s", text);
    else
        EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    // The tip is attached by id, so it works for whichever of the three buttons was made.
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

// --- The base -----------------------------------------------------------------

void tevScreen::SetupScreen(int win, const char16_t* picture, int imageId) {
    // Must run before a page adds its elements, because the last step removes the window's
    // buttons. That removal also keeps a rebuild from adding a second set with the same ids.
    window = win;
    pictureId = imageId;
    PlaceScreen(win, gUiLayoutOffsetX, gUiLayoutOffsetY, 1024, 768);
    EngSetDrawTarget(win);
    EngSelectFont(1, true);
    EngSetFontColour(kPageTextColour);
    LoadPageImageOnce(picture, imageId, kArtMagenta);
    if (EngGuiInfo_s* e = gGuiData.EntryAt(win); e != nullptr && e->list != nullptr) {
        for (int s = 0; s < 5; ++s)
            e->list->SetSlotColour2(s, 0);
        e->list->SetSlotColour(0, kServerPageWhite);
        e->list->SetSlotColour(1, kServerPageYellow);
    }
    EngRemoveButtons(0, win);
}

void tevScreen::SetupList(EngElementList_c& list, int win, int left, int right, int top, int bottom) {
    // The list is constructed only on first use, while its rows, area and colours are set again on
    // every build.
    if (list.elements == nullptr) list.ConstructFor(2000, win);
    list.ownerWindow = win;
    list.ClearFrom(0);
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(win, &x, &y, &w, &h);
    // The arguments are relative to the page and come as left, right, top, bottom, but the
    // rectangle takes left, top, right, bottom in screen terms. With the window at x 100, a left
    // of 20 gives 120.
    list.SetArea(EngRect_s{x + left, y + top, x + right, y + bottom});
    for (int s = 0; s < 5; ++s)
        list.SetSlotColour2(s, 0);
    list.SetSlotColour(0, kServerPageWhite);
    list.SetSlotColour(1, kServerPageYellow);
}

void tevScreen::Paint(int win) {
    EngSetDrawTarget(win);
    EngSelectFont(1, true);
    EngRect_s clip{};
    EngWindowClip(win, &clip);
    // The ground fills the whole clip area before the picture is painted, so it shows wherever the
    // picture doesn't cover it.
    EngRect_s r = clip;
    EngFillRect(&r, kPageGround, &clip);
    PaintPageBackground(win, pictureId);
}

// --- The login page -------------------------------------------------------------

void AddLoginEditRow(int x, int y, int id, const std::u16string& value, const char16_t* toolTip,
                     EngElementClickFn fn) {
    const std::u16string shown = value.empty() ? std::u16string(kEmptyRowBlanks, u' ') : value;
    EngAddFixedTextButton(id, fn, x, y, u"%s", shown.c_str());
    EngSetToolTip(id, u"%s", toolTip);
}

void tevServerLoginScreen::OnBuild(int win) {
    const ServerClient_c& client = GetServerClient();
    // Mode 1 gives the registration form with its email row. Modes 0 and 2 both give the login
    // form, and only 0 adds the hint and the link to registration.
    const int mode = client.loginScreenMode;
    LoadGuiArt();
    LoadCommandButtonArt();
    BeginOptionPage(win, kScreenServerLogin);
    SetupScreen(win, u"gui/serverlogin.bmp", kServerLoginImage);

    const bool registering = mode == 1;
    const char16_t* title = registering ? u"Register" : u"Login";
    const char16_t* closeTip = registering ? u"Exit the Registration Screen" : u"Exit the Login Screen";
    const char16_t* actionTip = registering ? u"Register new Account" : u"Login to the Server";

    AddImageOrTextButton(kMenuExitImage, kLoginCloseId, CloseLoginScreen, 974, 0, u"EXIT");
    EngSetToolTip(kLoginCloseId, u"%s", closeTip);
    EngAddFixedText(250, 21, u"%s", title);

    EngSelectFont(1, true);
    EngSetFontColour(kLabelColour);
    Label(160, 237, u"USERNAME :");
    AddLoginEditRow(500, 237, kUserRowId, EngWiden(client.account.login), u"Click to edit User Name",
                    OnLoginScreenButton);
    Label(160, 307, u"PASSWORD :");
    // One star per character: the password itself is never drawn.
    AddLoginEditRow(500, 307, kLoginPasswordRowId, std::u16string(client.account.password.size(), u'*'),
                    u"Click to edit Password", OnLoginScreenButton);
    if (registering) {
        Label(160, 379, u"EMAIL :");
        AddLoginEditRow(500, 379, kEmailRowId, EngWiden(client.account.email), u"Click to edit Email",
                        OnLoginScreenButton);
        AddServerButton(kButtonImage, kRegisterId, OnLoginScreenButton, 400, 450, title, actionTip);
        // Leaving here keeps the login button and the register link off the registration form.
        return;
    }
    AddServerButton(kButtonImage, kLoginId, OnLoginScreenButton, 400, 450, title, actionTip);
    if (mode == 0) {
        // Centred on x 525, the middle of the buttons above and below it.
        const char16_t* hint = u"If you do not have an existing Account, please Register first.";
        // Half the measured width is taken off the centre, so a hint 300 wide starts at 525 - 150
        // = 375. The measure uses the current font, so the font must be selected before this.
        EngAddFixedText(525 - EngTextWidthCurrent(hint) / 2, 562, u"%s", hint);
        AddServerButton(kButtonImage, kShowRegisterId, OnLoginScreenButton, 400, 600, u"Register",
                        u"Register");
    }
}

void OnLoginScreenButton(int id) {
    switch (id) {
    case kUserRowId:
        PromptUserName();
        break;
    case kLoginPasswordRowId:
        PromptPassword(kPasswordAccount);
        break;
    case kEmailRowId:
        PromptEmail();
        break;
    case kLoginId:
        OnLoginButton();
        break;
    case kShowRegisterId:
        EngGuiCloseScreen(&gGuiData, kScreenServerLogin);
        // The mode is set between closing and opening, because OnBuild picks the form from it.
        GetServerClient().loginScreenMode = 1;
        OpenServerPage(kScreenServerLogin);
        break;
    case kRegisterId:
        OnRegisterButton();
        break;
    default:
        break;
    }
}

void CloseLoginScreen(int) {
    LeaveServerPage(kScreenServerLogin);
}

void PromptUserName() {
    PromptAccountText(u"Enter User Name :", GetServerClient().account.login);
}

void PromptEmail() {
    PromptAccountText(u"Enter Email :", GetServerClient().account.email);
}

// Asks until the answer is empty, cancelled or long enough: three characters bring the message and
// a new prompt, four are accepted. The buffer belongs to one pass of the loop, so each try starts
// empty, and it is wiped on every way out of the pass.
bool PromptPassword(int use) {
    ServerClient_c& client = GetServerClient();
    for (;;) {
        char16_t buffer[kAccountTextChars + 1] = {};
        const bool answered = PromptMaskedTextV(buffer, kAccountTextChars, u"Enter Password :");
        const size_t typed = std::char_traits<char16_t>::length(buffer);
        if (!answered || typed == 0) {
            SysWipe(buffer, sizeof buffer);
            return false;
        }
        if (typed < size_t(kMinPasswordChars)) {
            SysWipe(buffer, sizeof buffer);
            ShowMessageAndWait(kShortPasswordText);
            continue;
        }
        // Only kPasswordAccount changes the account. The other two uses share the client's
        // challenge password.
        std::string& target = use == kPasswordAccount ? client.account.password : client.challengePassword;
        NarrowTypedServerText(buffer, target);
        SysWipe(buffer, sizeof buffer);
        // Accepting a challenge needs just the password, so no page is rebuilt for it.
        if (use == kPasswordAccept) return true;
        RedrawServerPage(use == kPasswordAccount ? kScreenServerLogin : kScreenChallengeStep2);
        RedrawServerPage(kScreenMainMenu);
        return true;
    }
}

void OnLoginButton() {
    RedrawServerPage(kScreenServerLogin);
    ServerClient_c& client = GetServerClient();
    std::string error;
    // The requests run in order, and each is sent only if the one before returned true. All three
    // share one error text, and that text alone decides below whether the page stays open.
    if (client.RequestLogin(error) && client.RequestChallengeList(error)) client.RequestGamesList(error);
    if (!error.empty()) {
        ShowMessageAndWait(u"%s", EngWiden(error));
        return;
    }
    // Saved only after the requests left no error, so a refused login doesn't reach the stored
    // account.
    SaveAccount(client.account);
    EngGuiCloseScreen(&gGuiData, kScreenServerLogin);
    OpenServerPage(kScreenServerGames);
}

void OnRegisterButton() {
    RedrawServerPage(kScreenServerLogin);
    ServerClient_c& client = GetServerClient();
    std::string error;
    // On refusal the page stays open in mode 1, and the typed values remain in the client for
    // another try.
    if (!client.RequestRegister(error)) {
        ShowMessageAndWait(u"%s", EngWiden(error));
        return;
    }
    SaveAccount(client.account);
    EngGuiCloseScreen(&gGuiData, kScreenServerLogin);
    // Mode 2 brings up the plain login form, without the offer to register again. The account just
    // registered already fills its rows.
    client.loginScreenMode = 2;
    OpenServerPage(kScreenServerLogin);
}
