#pragma once
// Saving and loading a game and starting it. Game files are block files
// holding blocks 0 and 2 to 30. Names typed by a player or taken from a
// list (gSaveFileName, gLoadFileName) are checked before any file is
// touched: a name with a path separator, "..", a leading '.' or a control
// character is refused with a message.
#include <cstdint>
#include <string>

inline constexpr char16_t kSaveFailedMessage[] = u"### ERROR : game failed to save ###";
inline constexpr char16_t kSavedToMessage[] = u"saving game to path: ~ %s";
inline constexpr char16_t kBadGenericDataMessage[] = u"Bad format of generic data.";
inline constexpr char16_t kBadFileNameMessage[] = u"Invalid file name: %s";
// A side's password could not be set (no answer, or no protected form).
inline constexpr char16_t kPasswordNotSetMessage[] = u"The password for the %s player was not set.";

// The full path of a game file, built under "dat": scenario "scen/%s.scn",
// saved game "save/%s.sav", play-by-e-mail file "save/%s.psv". Empty when
// the name is not a safe file name or the path does not fit.
enum class GameFileKind_e { Scenario, SavedGame, PbemFile };
std::u16string GameFilePath(GameFileKind_e kind, const std::string& name);
// "save/Save turn %3.3d %d-%2.2d-%2.2d %.2s.sav" for the current turn, date
// and side to move.
std::u16string TurnAutoSavePath();
// "save/QuickSave.sav", or "save/QuickSave.psv" in a play-by-e-mail game.
std::u16string QuickSavePath();

// path: a full path, or null for the name in gSaveFileName. False without
// writing when no unit is in use or the name is refused.
bool SaveGame(const char16_t* path);
// The quick save (quick) or the turn autosave, or the given path.
void AutoSaveGame(bool quick, const char16_t* path);
// The autosaves that failed since the program started, and why the last of
// them failed ("cannot write 'PATH': reason"): the game only shows the
// pop-up, a headless run reports the failure from these.
extern uint32_t gAutoSaveFailures;
extern std::string gAutoSaveFailure;
// path: a full path, or null for gLoadFileName (scenario while the scenario
// screen is active, else a play-by-e-mail file or a saved game). A load that
// fails leaves the game that was running as it was, its map grid included.
bool LoadGame(const char16_t* path, bool finish, bool serverGame);
// Loads, runs the play-by-e-mail password hand-over and opens the map.
// Answers true when the game was loaded and is ready to play.
bool LoadAndStartGame(const char16_t* path, bool show, bool serverGame);
