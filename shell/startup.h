#pragma once
// The game's start-up and shut-down: the engine is brought up in a fixed
// order (heap, images, switches, window and device, buttons, fonts, engine
// windows, data folder, screens, intro videos, settings, art), the main
// loop runs, and at the end the two settings files are written and the
// engine released. A failure on the way ends the program through
// EngFatalError with its own text; a device that cannot be made ends it
// quietly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kStartupHeapBytes = 25'000'000;
inline constexpr size_t kStartupHeapStep = 100'000;
inline constexpr int kStartupImageSlots = 50000;
inline constexpr int kStartupButtons = 11000;
inline constexpr int kStartupWindows = 120;
inline constexpr int kStartupSortedEntries = 10000;
inline constexpr int kStartupWidth = 1024;
inline constexpr int kStartupHeight = 768;
// The engine window of the text input box.
inline constexpr int kInputBoxWindowKey = 36;
// The program's file version, shown by the main menu and the debug title.
inline constexpr char kProgramFileVersion[] = "1.0.0";
// The data folder's marker under "dat".
inline constexpr char16_t kDataMarker[] = u"tvfind.txt";
// The intro videos, played in this order from the video folder.
inline constexpr const char16_t* kIntroVideos[] = {u"velderintro.wmv", u"tolmintro.wmv", u"Orvane.wmv"};

struct StartupOptions_s {
    // The base folder given with --data; empty: the current folder when its
    // "dat" holds the marker.
    std::string dataDir;
    // The command-line words other than --data, searched for the switches.
    std::vector<std::string> switches;
    // The heap is tried at heapBytes, then 100,000 less at a time while it
    // stays at or above heapFloor. Tests lower the floor or ask for a size
    // that cannot be had.
    size_t heapBytes = kStartupHeapBytes;
    size_t heapFloor = kStartupHeapBytes;
    // The folder of the font files (empty: the rasteriser's default).
    std::string fontDir;
    // --no-video: no video plays (tests and headless runs).
    bool noVideo = false;
    // --seed N: every random generator starts from N, so that a run repeats.
    bool seeded = false;
    uint32_t seed = 0;
    // --fast: the virtual clock; every pass of the main loop ticks and
    // sleeps return at once.
    bool fast = false;
    // --script FILE: input fed to the program as a person's; --shot-dir DIR:
    // where its screenshots go (empty: the working folder).
    std::string scriptFile;
    std::string shotDir;
    // --scenario NAME: the scenario started as a new game once the art is
    // loaded, in place of the main menu.
    std::string scenario;
    // --ai SIDES: "both", "axis", "soviet" or "none" (empty: the settings'
    // own); the Computer Controlled option of the defaults and of the game.
    std::string computerSides;
    // --turns N with --save PATH: after N full turns the game is saved to
    // PATH at a safe point and the program ends (0: no such run).
    int turns = 0;
    std::string savePath;
    // --autosave: the --turns run writes the turn autosaves into the data
    // folder as a game played from the window does (else none).
    bool autosave = false;
};

// The base folder used without --data, relative to the working folder
// (empty: the working folder itself). The working folder wins when its dat/
// holds the marker; else a developer layout below it, when there is one.
std::string StartupDefaultDataFolder();

// The splash and art step (ShowSplashAndLoadArt); tests may put the least
// form in its place.
extern void (*gShowSplashAndLoadArtHook)();
// Called on every pass of the intro videos' wait loop with the playing
// video's name (tests take their screenshot and press their key here).
extern void (*gIntroVideoPassHook)(const char16_t* video);

// Set by start-up when --scenario could not be started: the program ends
// with 1 instead of running on.
extern bool gCommandLineStartFailed;

// The least form of the splash and art step.
void LoadSoundTableOnly();

// The small window icon, read from the working folder at start-up.
inline constexpr char kDesktopIconFile[] = "DesktopIcon.ico";
inline constexpr int kSmallIconSize = 16;
// Gives the window the picture of an icon file, at 16 x 16 pixels; false
// when the file is missing or unreadable (no error: the window keeps the
// system's icon).
bool LoadSmallWindowIcon(const std::string& path);

// The window title for the current debug mode.
std::string MainWindowTitle();

// Brings everything up to the open main menu. False when the window and
// device could not be made (nothing shown; RunGame says so and ends with 1). Every
// other failure ends the process through EngFatalError.
bool StartUp(const StartupOptions_s& options);
// Writes "tevpref.dat" and "tevgame.dat" (result not checked, as at any
// exit) and releases the engine, fonts before the device, the heap last.
void ShutDown();
// The whole life of the program: start-up, main loop, shut-down. Answers 0,
// or 1 with a message when there is no display or the window cannot be made.
int RunGame(const StartupOptions_s& options);
