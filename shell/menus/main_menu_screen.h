#pragma once
#include "state/settings/editor_flags.h"
// The main menu '%': the first screen after the loading screen and the one
// the scenario list, the file screens, the option screens, the credits and
// the editor come back to. Its state lives in the default game options and
// the play-by-e-mail choice, which a new game takes over; it is rebuilt from
// them on every open and after every toggle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"

// Play by e-mail is switched on for the next game.
extern uint8_t gUiPlayByEmail;
// The map keys of a loaded game work; the main menu clears it.
extern uint8_t gUiGameKeysEnabled;

// Image ids of the menu's own cut of the button sheet.
inline constexpr int kMenuButtonSheetImage = 2001;
inline constexpr int kMenuBigButtonImage = 2005; // five states
inline constexpr int kMenuToggleImage = 2015;    // five states
inline constexpr int kMenuLevelMarkImage = 2025; // + level 0..4
inline constexpr int kMenuPictureImage = 12000;
inline constexpr int kMenuExitImage = 5010;

// Element ids of the menu.
inline constexpr int kMenuIdExit = 1;
inline constexpr int kMenuIdAxis = 31;
inline constexpr int kMenuIdSoviet = 32;
inline constexpr int kMenuIdDifficulty = 9;
inline constexpr int kMenuIdGameOptions = 8;
inline constexpr int kMenuIdPreferences = 7;
inline constexpr int kMenuIdPickScenario = 21;
inline constexpr int kMenuIdLoad = 6;
inline constexpr int kMenuIdMultiplayer = 45;
inline constexpr int kMenuIdCredits = 44;
inline constexpr int kMenuIdEditor = 11;
inline constexpr int kMenuIdPlayByEmail = 26;

// One big button of the menu as the current options show it.
struct MenuButton_s {
    int id;
    int x, y; // relative to the screen
    std::u16string caption;
    std::u16string toolTip;
    EngElementClickFn onClick;
};

// The ten big buttons in the order they are laid out.
std::vector<MenuButton_s> MainMenuButtons();
// The difficulty mark's image id, 0 while the level is CUSTOM (none shown).
int MainMenuLevelMark();
// The program's version as the menu shows it.
const char16_t* ProgramVersionText();

void BuildMainMenuScreen(int window);
void PaintMainMenuScreen(int window);

// Button callbacks (the id is not used).
void OnPickScenario(int id = 0);
void OnLoadSavedGame(int id = 0);
void OnOpenEditor(int id = 0);
void OnGameOptions(int id = 0);
void OnCredits(int id = 0);
void OnPreferences(int id = 0);
void ToggleAxisComputer(int id = 0);
void ToggleSovietComputer(int id = 0);
void TogglePlayByEmail(int id = 0);
void CycleDifficulty(int id = 0);
// The Multiplayer button: the server login screen 'n'.
void OnMultiplayerButton(int id = 0);

// Leaves the main menu for the screen with the key: the screen to return to
// becomes the menu, the menu closes and the screen opens at its registered
// place. A screen whose content is not there yet is not opened: the player
// is told so and stays on the menu. False then.
bool OpenScreenFromMainMenu(char key);
