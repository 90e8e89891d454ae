/*
 * Builds the main menu from the default game options and carries out its buttons. MainMenuButtons
 * and MainMenuLevelMark turn the options into captions, tool tips and a picture id, and
 * BuildMainMenuScreen places them, falling back to plain text where art is missing. The toggles
 * write the options first and then ask for a rebuild, as the captions are worked out only while
 * building. Buttons that lead elsewhere mostly go through OpenScreenFromMainMenu, which records
 * the menu as the screen to return to; the scenario list and the load screen are handed that
 * return key directly.
 */
#include "shell/menus/main_menu_screen.h"

#include <initializer_list>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/files/file_screens.h"
#include "shell/main_loop.h"
#include "shell/map/tooltip_window.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "shell/shell_hooks.h"
#include "shell/startup.h"
#include "shell/yes_no_box.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/game/clear_scenario.h"
#include "state/records/game_tables.h"
#include "state/messages/game_logs.h"
#include "state/settings/game_options.h"

// TogglePlayByEmail keeps gPbemFiles equal to this; code that changes one has to change the other.
uint8_t gUiPlayByEmail = 0;
uint8_t gUiGameKeysEnabled = 0;

namespace {

// The mark stands just right of the difficulty button: that button starts at x 125 and is 248
// wide, so it ends at 373, and the mark begins at 375.
constexpr int kLevelMarkX = 375, kLevelMarkY = 365;
constexpr int kToggleX = 910, kToggleY = 200;
constexpr int kExitX = 974;
constexpr int kPressedState = 2;

// Option words are numbers, not flags: 0 and negative values count as off, 1 and above as on.
bool IsOn(int32_t word) {
    return word >= 1;
}

bool DefaultSideIsComputer(int side) {
    return IsOn(gDefaultOptions.words[side][kOptComputerControlled]);
}

// The rebuild has to come before the redraw, so that the new captions are there when the windows
// are painted.
void RebuildMenu() {
    UiDisplay(UiDisplay_e::RebuildScreen, kScreenMainMenu);
    UiDisplay(UiDisplay_e::RedrawAll);
}

// The side's Computer Controlled option flips in the defaults and in the
// running game's copy, with the game state's computer side kept equal.
void ToggleSideComputer(int side) {
    // Writes a clean 0 or 1 whatever the word held: a word of 3 counts as on and becomes 0.
    // ApplyDifficultyLevel must run after the three writes, since the percentages depend on who
    // plays the side.
    const int32_t value = DefaultSideIsComputer(side) ? 0 : 1;
    gDefaultOptions.words[side][kOptComputerControlled] = value;
    gGameState.options.words[side][kOptComputerControlled] = value;
    gGameState.computerSide[side] = uint8_t(value);
    ApplyDifficultyLevel();
    RebuildMenu();
}

// The menu's own cut of the button sheet, once.
void CutMenuButtons() {
    // The big button's slot stands for all three cuts. If the sheet fails to load the slot stays
    // empty, and the next build of the menu tries again.
    if (EngImageSlot(kMenuBigButtonImage) > 0) return;
    const int sheet = EngLoadImage(u"//gui//mainmenu_but.bmp", kMenuButtonSheetImage, kArtMagenta, 0, false);
    if (sheet <= 0) return; // the menu goes without its buttons' art
    // Each call cuts five pictures with consecutive ids from its first id on: big buttons 248 x
    // 59, toggles 56 x 59 and level marks 15 x 50, each from its own corner of the sheet.
    EngDefineSubImages(sheet, 248, 59, 5, 0, 0, 0, kMenuBigButtonImage, 1, 1, 0);
    EngDefineSubImages(sheet, 56, 59, 5, 249, 60, 0, kMenuToggleImage, 1, 1, 0);
    EngDefineSubImages(sheet, 15, 50, 5, 0, 120, 0, kMenuLevelMarkImage, 1, 1, 0);
}

void OnExitButton(int) {
    QuitProgram();
}

} // namespace

const char16_t* ProgramVersionText() {
    // Converted on the first call and kept in a static, so the pointer handed out stays valid
    // after the return.
    static const std::u16string text = EngUtf8ToUtf16(kProgramFileVersion);
    return text.c_str();
}

// Read afresh from the defaults on each call. The captions of the two side buttons tell the
// present state, while their tool tips tell what a click will do.
std::vector<MenuButton_s> MainMenuButtons() {
    const bool axis = DefaultSideIsComputer(kOptionBlockAxis);
    const bool soviet = DefaultSideIsComputer(2);
    const int level = gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty];
    std::vector<MenuButton_s> b;
    b.push_back({kMenuIdAxis, 125, 200, axis ? u"Axis: Computer" : u"Axis: Human",
                 axis ? u"Set to human controlled Axis player." : u"Set to computer controlled Axis player.",
                 ToggleAxisComputer});
    b.push_back(
        {kMenuIdSoviet, 125, 280, soviet ? u"Soviet: Computer" : u"Soviet: Human",
         soviet ? u"Set to human controlled Soviet player." : u"Set to computer controlled Soviet player.",
         ToggleSovietComputer});
    // Shares row and column with the level mark, whose position is a separate constant; moving
    // this button means moving kLevelMarkX and kLevelMarkY too.
    b.push_back({kMenuIdDifficulty, 125, 360, EngFormat(u"Difficulty: %s", DifficultyLevelName(level)),
                 u"Set the level of difficulty.", CycleDifficulty});
    b.push_back({kMenuIdGameOptions, 125, 520, u"Game Options", u"Set the game options.", OnGameOptions});
    b.push_back({kMenuIdPreferences, 125, 600, u"Preferences", u"Set player preferences.", OnPreferences});
    b.push_back({kMenuIdPickScenario, 650, 200, u"Pick Scenario", u"Select a scenario", OnPickScenario});
    b.push_back({kMenuIdLoad, 650, 280, u"Load Saved Game", u"Go to the saved game list.", OnLoadSavedGame});
    b.push_back({kMenuIdMultiplayer, 650, 360, u"Multiplayer", u"Server based games", OnMultiplayerButton});
    b.push_back({kMenuIdCredits, 650, 520, u"Credits", u"Show Game Credits", OnCredits});
    b.push_back({kMenuIdEditor, 650, 600, u"Editor", u"Go to the game data editor.", OnOpenEditor});
    return b;
}

int MainMenuLevelMark() {
    const int level = gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty];
    // The range check keeps a level without a picture from naming an unrelated image id. Level 2
    // gives 2025 + 2 = 2027.
    return level >= 0 && level < kDifficultyLevels ? kMenuLevelMarkImage + level : 0;
}

void BuildMainMenuScreen(int window) {
    LoadGuiArt();
    gActiveScreenId = kScreenMainMenu;
    // Map keys are switched off on each build, so they do not act on a game behind the menu after
    // the player has come back to it.
    gUiGameKeysEnabled = 0;
    gUiMapScreenActive = 0;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, 1024, 768);
    CutMenuButtons();

    EngShowWindowDefault(kTooltipWindow);
    EngSelectFont(1, true);

    AddImageOrTextButton(kMenuExitImage, kMenuIdExit, OnExitButton, kExitX, 0, u"EXIT");

    for (const MenuButton_s& button : MainMenuButtons()) {
        // Without the button art the caption stands alone, still clickable.
        if (EngAddImageButton(kMenuBigButtonImage, button.id, button.onClick, button.x, button.y, 0, 0,
                              false) >= 0)
            EngAddCentredText(u"%s", button.caption.c_str());
        else
            EngAddFixedTextButton(button.id, button.onClick, button.x, button.y, u"%s",
                                  button.caption.c_str());
        EngSetToolTip(button.id, u"%s", button.toolTip.c_str());
    }
    // 0 means there is no mark to show, not image number 0.
    if (const int mark = MainMenuLevelMark(); mark != 0)
        EngAddImageElementById(mark, kLevelMarkX, kLevelMarkY, 0, 0);

    const bool pbem = gUiPlayByEmail != 0;
    const int toggle =
        AddImageOrTextButton(pbem ? kMenuToggleImage + 2 : kMenuToggleImage, kMenuIdPlayByEmail,
                             TogglePlayByEmail, kToggleX, kToggleY, pbem ? u"[PBEM]" : u"PBEM");
    // The state can be set only now, because it needs the element's index. A negative index means
    // that neither the picture nor the text button could be added.
    if (pbem && toggle >= 0 && PageElementList() != nullptr)
        PageElementList()->SetElementState(toggle, kPressedState);
    EngSetToolTip(kMenuIdPlayByEmail, u"%s",
                  pbem ? u"Toggle Play by E-Mail OFF." : u"Toggle Play by E-Mail ON.");

    EngSelectFont(6, true);
    EngAddFixedText(830, 700, u"Ostrevel's Ormund");
    EngAddFixedText(830, 715, u"Ostrevel's Talvik");
    EngAddFixedText(830, 745, u"Exe File Version");
    EngAddFixedText(930, 745, u"%s", ProgramVersionText());
    // Selects the menu's usual font again after the small print.
    EngSelectFont(1, true);
}

// The picture is loaded on the first paint. Later paints find its slot filled and only draw it.
void PaintMainMenuScreen(int window) {
    LoadPageImageOnce(u"gui/mainmenu.bmp", kMenuPictureImage, kArtMagenta, kEngFmtA8R8G8B8);
    PaintPageBackground(window, kMenuPictureImage);
}

// Callers must check the answer before they change state that belongs to the new screen, as
// OnOpenEditor does with gEditorMode.
bool OpenScreenFromMainMenu(char key) {
    const ScreenRow_s* row = FindScreenRow(key);
    // A key without a registered row or without a GUI screen fails silently; only a registered
    // screen that is not built yet brings up the message.
    if (row == nullptr || EngGuiFindScreen(&gGuiData, key) == nullptr) return false;
    if (!IsScreenBuilt(key)) {
        ShowTimedMessage(u"The %s screen is not part of this version yet.",
                         EngUtf8ToUtf16(row->role).c_str());
        return false;
    }
    // Set before the new screen opens, because option pages read it to choose between the defaults
    // and the running game, and again to find their way back.
    gReturnScreenId = kScreenMainMenu;
    gActiveScreenId = key;
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    EngGuiOpenScreen(&gGuiData, key, nullptr, 0, -1, -1, -1, -1);
    return true;
}

void OnPickScenario(int) {
    // File screens left over from earlier are hidden first, but only if their windows exist.
    for (char key : {kScreenSave, kScreenLoad})
        if (EngWindowIndex(key) > 0) EngShowWindow(key, 0);
    gActiveScreenId = kScreenScenarioList;
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    ScenarioListScreen(kScreenMainMenu);
}

void OnLoadSavedGame(int) {
    gActiveScreenId = kScreenLoad;
    EngGuiCloseScreen(&gGuiData, kScreenMainMenu);
    LoadGameScreen(kScreenMainMenu);
}

void OnOpenEditor(int) {
    // Without the editor's screens the scenario stays as it is.
    if (!IsScreenBuilt(kScreenEditor)) {
        // Called just for its message: it finds the screen not built, tells the player and leaves
        // the menu open.
        OpenScreenFromMainMenu(kScreenEditor);
        return;
    }
    // Clearing throws away the loaded scenario, which is why the check above comes first. In debug
    // mode the data is kept for the editor.
    if (!gDebugMode) ClearScenarioData();
    if (OpenScreenFromMainMenu(kScreenEditor)) gEditorMode = 1;
}

void OnGameOptions(int) {
    OpenScreenFromMainMenu(kScreenGameOptions);
}

void OnCredits(int) {
    OpenScreenFromMainMenu(kScreenCredits);
}

void OnPreferences(int) {
    OpenScreenFromMainMenu(kScreenPreferences);
}

void OnMultiplayerButton(int) {
    // The hook is optional; the login screen is asked for with or without it.
    if (gOpenMultiplayerHook != nullptr) gOpenMultiplayerHook();
    OpenScreenFromMainMenu(kScreenServerLogin);
}

void ToggleAxisComputer(int) {
    ToggleSideComputer(kOptionBlockAxis);
}

void ToggleSovietComputer(int) {
    ToggleSideComputer(2);
}

void TogglePlayByEmail(int) {
    gUiPlayByEmail = gUiPlayByEmail != 0 ? 0 : 1;
    // The file screens list and write play-by-e-mail files by the same choice.
    gPbemFiles = gUiPlayByEmail != 0;
    // Only switching on touches the sides. Switching off leaves both human, since their earlier
    // setting is not remembered.
    if (gUiPlayByEmail != 0) {
        gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled] = 0;
        gDefaultOptions.words[2][kOptComputerControlled] = 0;
        // Both sides are human now: their percentages follow the level as
        // a human side's.
        ApplyDifficultyLevel();
    }
    RebuildMenu();
}

void CycleDifficulty(int) {
    // One level up, IMPOSSIBLE and CUSTOM going to EASY; the percentages
    // follow and the menu is rebuilt.
    CycleDifficultyLevel(' ');
}
