#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/gui/buttons.h"
#include "engine/media/device.h"
#include "engine/files/data_path.h"
#include "engine/gui/event_wait.h"
#include "engine/gui/file_dialogs.h"
#include "engine/media/fonts.h"
#include "engine/core/heap.h"
#include "engine/core/hex_grid.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/input_box.h"
#include "engine/media/media_players.h"
#include "engine/gui/screens.h"
#include "engine/gui/screen_keys.h"
#include "engine/core/sorted_array.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "engine/media/shapes.h"
#include "engine/gui/windows.h"
#include "platform/file_dialog.h"
#include "platform/ft_rasteriser.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clipboard.h"
#include "platform/sdl_device.h"
#include "platform/sdl_window.h"
#include "platform/script_player.h"
#include "platform/video/video_backend.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "shell/art/art_loading.h"
#include "shell/art/image_loaders.h"
#include "shell/art/splash.h"
#include "shell/font_config.h"
#include "shell/headless_run.h"
#include "shell/later_steps.h"
#include "shell/main_loop.h"
#include "shell/stop_signals.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_hot_keys.h"
#include "shell/map/paint/map_paint_hexsides.h"
#include "shell/map/map_screen.h"
#include "shell/map/tooltip_window.h"
#include "shell/message_popup.h"
#include "shell/screen_registry.h"
#include "state/records/game_tables.h"
#include "shell/shell_hooks.h"
#include "shell/status_box.h"
#include "state/hooks/start_hooks.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"
#include "turn/services/rule_services.h"

void (*gShowSplashAndLoadArtHook)() = ShowSplashAndLoadArt;
void (*gIntroVideoPassHook)(const char16_t* video) = nullptr;
bool gCommandLineStartFailed = false;

namespace {

// The platform's parts, made at start-up and released at shut-down.
struct Platform_s {
    std::unique_ptr<SdlDevice_c> device;
    std::unique_ptr<FtRasteriser_c> rasteriser;
    std::unique_ptr<SdlAudio_c> audio;
    std::unique_ptr<VideoBackend_c> video; // in front of the audio
    std::unique_ptr<SdlClipboard_c> clipboard;
    std::unique_ptr<InputBoxFileDialog_c> fileDialog;
    std::unique_ptr<ScriptPlayer_c> script;
};
Platform_s gPlatform;

int PassMoveOn(int, int, int, int) {
    return 1;
}

// The fixed engine windows (flags: 2 no input, 4 click regions, 0x20 hide on
// an outside click, 0x40 opaque full screen, 1 modal-below, 8 kept), in the
// order they are created. The tool tip, the hot keys and the editor window
// draw through their named steps (shell/later_steps.h) until their screens
// exist.
struct FixedWindow_s {
    int key;
    EngDrawFn draw;
    EngMouseFn move;
    EngClickFn click;
    int priority;
    bool full; // (0, 0) at the screen size; else the editor's place
    int flags;
    bool shown;
};

constexpr FixedWindow_s kFixedWindows[] = {
    {2, DrawStatusTextBox, nullptr, nullptr, 1000, true, 2, true},              // status text box
    {35, PaintTooltipWindow, nullptr, nullptr, 1990, true, 4, false},           // map tool tip
    {6, RegisterMapHotKeys, PassMoveOn, nullptr, 2000, true, 4, true},          // map hot keys
    {11, DrawEditorWindow, nullptr, OnEditorWindowClick, 120, false, 0, false}, // editor window
    {27, EngDrawPopupList, nullptr, nullptr, 300, true, 0x69, false},           // engine pop-up list
    {29, DrawMessagePopup, nullptr, nullptr, 2000, true, 0x49, false},          // message pop-up
};

void CreateFixedWindows() {
    const int w = gScreenWidth, h = gScreenHeight;
    for (const FixedWindow_s& f : kFixedWindows) {
        EngCreateWindow(f.key, f.draw, f.move, f.click, nullptr, f.priority);
        if (f.full) {
            EngSetWindowPos(f.key, 0, 0);
            EngSetWindowSize(f.key, w, h);
        } else {
            EngSetWindowPos(f.key, 5, h - 295);
            EngSetWindowSize(f.key, 400, 300);
        }
        EngSetWindowFlags(f.key, f.flags);
        if (f.shown) EngShowWindow(f.key, f.priority);
    }
}

void SetBaseFolder(const std::string& utf8) {
    bool ok = false;
    const std::u16string wide = EngUtf8ToUtf16(utf8, &ok);
    gDataBase[0] = 0;
    if (!ok || wide.size() >= size_t(kEngPathChars)) return;
    for (size_t i = 0; i < wide.size(); ++i)
        gDataBase[i] = wide[i];
    gDataBase[wide.size()] = 0;
}

// The data folder: the one given, else the current folder with the marker,
// else the developer layouts (relative to the current folder here, where
// the program is not installed under a drive root).
void FindDataFolder(const StartupOptions_s& options) {
    if (!options.dataDir.empty()) {
        SetBaseFolder(options.dataDir);
        return;
    }
    if (EngFindDataDir(kDataMarker)) return;
    const std::string base = StartupDefaultDataFolder();
    if (!base.empty()) SetBaseFolder(base);
}

// A character key stops the playing video, a mouse click does not. The mode
// stays so for the rest of the run: the victory videos skip the same way.
void PlayIntroVideos() {
    gEngVideoSkipMode = 2;
    gEngMediaSkipHook = EngSkipMediaByMode;
    for (const char16_t* video : kIntroVideos) {
        if (gAppRunning == 0 || gEngQuitReceived) break;
        if (gEffectsPlayer.PlayVideo(video, -1, -1, nullptr) < 0) continue; // missing or unplayable
        while (EngPollMedia() && gAppRunning != 0 && !gEngQuitReceived) {
            if (gIntroVideoPassHook != nullptr) gIntroVideoPassHook(video);
            EngHandleMessages();
            EngDispatchInput(0, true);
            EngDispatchClick(0, true);
            EngDispatchKey();
            SysSleepMs(10);
        }
        // The program is closing: the video stops with its wait instead of
        // drawing on over whatever comes next.
        EngStopAllMedia();
    }
}

void TryBuildTitleAndSwitches(const StartupOptions_s& options) {
    ParseCommandLine(options.switches);
    gMusicDebug = gDebugMusic;
    gEngDx9.title = MainWindowTitle();
    gEngDx9.className = "OrvaneClass";
}

} // namespace

std::string StartupDefaultDataFolder() {
    if (SysFileSize(std::string("dat/") + EngPathToUtf8(kDataMarker)) > 0) return {};
    if (SysFileSize("tv/exe/tv.exe") > 0) return "tev/exe";
    if (SysFileSize("dev/tev/exe/Orvane.exe") > 0) return "dev/tev/exe";
    return {};
}

void LoadSoundTableOnly() {
    EngLoadSoundTable();
}

bool LoadSmallWindowIcon(const std::string& path) {
    EngDevice_c* device = EngGetDevice();
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    if (device == nullptr || !device->DecodeImageFile(path, argb, w, h) || w <= 0 || h <= 0) return false;
    // Any size the file holds is fitted to the small icon's.
    std::vector<uint32_t> small(size_t(kSmallIconSize) * kSmallIconSize);
    for (int y = 0; y < kSmallIconSize; ++y)
        for (int x = 0; x < kSmallIconSize; ++x)
            small[size_t(y) * kSmallIconSize + size_t(x)] =
                argb[size_t(y * h / kSmallIconSize) * size_t(w) + size_t(x * w / kSmallIconSize)];
    return device->SetWindowIcon(small.data(), kSmallIconSize, kSmallIconSize);
}

std::string MainWindowTitle() {
    std::string title = "Orvane";
    if (gDebugMode) {
        title += std::string(" (") + __DATE__ + " / " + __TIME__ + " )";
        title += "  DEBUG MODE ";
        title += kProgramFileVersion;
    }
    return title;
}

namespace {

// The input script of --script, stepped by the window's message queue; its
// shots are the back buffer as last drawn.
void StartScript(const StartupOptions_s& options) {
    if (options.scriptFile.empty()) return;
    auto player = std::make_unique<ScriptPlayer_c>();
    std::string error;
    if (!player->Load(options.scriptFile, error)) {
        std::fprintf(stderr, "orvane: %s; running without it\n", error.c_str());
        return;
    }
    if (!options.shotDir.empty() && !SysMakeDirs(options.shotDir))
        std::fprintf(stderr, "orvane: cannot make the shot folder %s\n", options.shotDir.c_str());
    player->SetShots(options.shotDir, [](const std::string& path) {
        EngDevice_c* device = EngGetDevice();
        return device != nullptr && device->SaveBackBufferPng(path);
    });
    // "until ai-step N": the computer side has shown a second step of its
    // turn beyond 1, so that the status line drawn after the first shows its
    // pass and step (a step's own pump comes before its redraw).
    SetScriptCondition("ai-step", [] {
        static int lastStep = -1, steps = 0;
        const GameState_s& gs = gGameState;
        if (gs.aiMoving == 0) {
            lastStep = -1;
            steps = 0;
            return false;
        }
        if (gs.aiProgressStep > 1 && gs.aiProgressStep != lastStep) {
            lastStep = gs.aiProgressStep;
            ++steps;
        }
        return steps >= 2;
    });
    // "until main-menu N": the main menu is the current screen and shown,
    // the map closed (a game left for the menu, a server turn uploaded).
    SetScriptCondition("main-menu", [] {
        const auto shown = [](int key) {
            const EngWindow_s* w = EngWindowAtIndex(EngWindowIndex(key));
            return w != nullptr && w->key != 0 && w->priority > 0;
        };
        return gActiveScreenId == kScreenMainMenu && shown(kScreenMainMenu) && !shown(kScreenMap);
    });
    // "until turn-losses N": a side's turn has come to the player: no
    // computer side moves and the loss screen that opens the turn is shown.
    SetScriptCondition("turn-losses", [] {
        return gGameState.aiMoving == 0 && gActiveScreenId == kScreenLosses &&
               EngWindowPriorityByKey(kScreenLosses) > 0;
    });
    // "until games-page N": the game service's games page is current and shown.
    SetScriptCondition("games-page", [] {
        return gActiveScreenId == kScreenServerGames && EngWindowPriorityByKey(kScreenServerGames) > 0;
    });
    gPlatform.script = std::move(player);
    SdlSetScriptPlayer(gPlatform.script.get());
}

} // namespace

bool StartUp(const StartupOptions_s& options) {
    gAppRunning = 1;
    // A quit belongs to the run that received it: a start after it (the
    // tests start the program many times in one process) is not closing.
    gEngQuitReceived = false;
    if (options.fast) {
        SysUseVirtualClock(true, 1);
        gTickEveryPass = true;
    }

    // The heap: from the asked size down in steps while above the floor.
    bool heap = false;
    for (size_t size = options.heapBytes; size >= options.heapFloor; size -= kStartupHeapStep) {
        if (EngInitHeap(size)) {
            heap = true;
            break;
        }
        if (size < kStartupHeapStep) break;
    }
    if (!heap) EngFatalError(u"Fatal Error: Unable to allocate memory", nullptr);
    if (!EngInitImages(kStartupImageSlots)) EngFatalError(u"Fatal Error: Unable to allocate gImage", nullptr);
    // The new image table holds none of the art of an earlier start-up in
    // this process: what says that art is loaded, and the slots kept of it,
    // would have this start skip loading it and draw from empty slots.
    ResetArtLoading();
    ForgetMapImages();
    gInputBox.DropArt();

    // The data folder comes before the switches and the fonts: the debug
    // marker and the font configuration are both read from it.
    FindDataFolder(options);
    TryBuildTitleAndSwitches(options);

    // Window and device.
    SdlChooseVideoDriver();
    gPlatform.device = std::make_unique<SdlDevice_c>();
    EngSetDevice(gPlatform.device.get());
    SdlClearVideoError();
    if (!gEngDx9.Create(kStartupWidth, kStartupHeight, false)) {
        // Taken before the tear-down below can say anything of its own.
        SdlVideoFailureReason();
        gEngDx9.Destroy();
        EngSetDevice(nullptr);
        gPlatform.device.reset();
        EngInitImages(0);
        EngFreeHeap();
        return false;
    }
    SdlInstallEngineInput();
    SdlInstallClipboard();
    for (int i = 0; i < 2; ++i) {
        gEngDx9.Clear(0xFF000000);
        EngPresent();
    }

    if (!EngInitButtons(kStartupButtons)) EngFatalError(u"Can't init menu system", nullptr);
    LoadSmallWindowIcon(kDesktopIconFile); // a missing icon is no error

    // Fonts over FreeType; the configuration file may be missing.
    gPlatform.rasteriser = options.fontDir.empty() ? std::make_unique<FtRasteriser_c>()
                                                   : std::make_unique<FtRasteriser_c>(options.fontDir);
    EngSetFontRasteriser(gPlatform.rasteriser.get());
    LoadFontConfig(); // zeroes the table when the file cannot be read
    SetupFonts();

    if (!EngInitWindows(kStartupWindows)) EngFatalError(u"Can't init eng win system", nullptr);
    if (!EngSortedArrayInit(&gMapActionList, kStartupSortedEntries))
        EngFatalError(u"Error: Can't init game event !!!", nullptr);

    CreateFixedWindows();
    EngSetBeforeLayoutHook(RelayoutScreens);
    EngSetAfterLayoutHook(RecreateScreens);

    gInputBox.SetFont(2);
    gPlatform.fileDialog = std::make_unique<InputBoxFileDialog_c>();
    EngSetFileDialogProvider(gPlatform.fileDialog.get());

    InstallShellHooks();
    gShellWindowPump = PumpWindowWork;
    InstallGameRuleServices();
    InstallLaterScreenSteps();
    InstallMapPaintArtHooks();
    InstallMapScreenSteps();
    InstallCommandBar();
    // What the rules and screens have not installed yet answers its default;
    // a developer's note, said once in debug mode so that a missing service
    // is never silent for them (a player has no use for it).
    if (gDebugMode) {
        if (const std::string missing = CheckHooksInstalled(); !missing.empty())
            std::fprintf(stderr, "orvane: %s\n", missing.c_str());
        std::fprintf(stderr, "orvane: screen steps still empty: %s\n", LaterStepsStillEmpty().c_str());
    }

    RegisterGameScreens();
    if (options.seeded) {
        SetFixedRandomSeed(true, options.seed);
        SeedAllRandom(options.seed);
    }
    EngSetCursor(kEngCursorArrow, true);

    // Audio last of the media: the sound hooks put the media notices in
    // front of the message source, which is the device's by now.
    gPlatform.audio = std::make_unique<SdlAudio_c>();
    if (!gPlatform.audio->Open()) {
        std::fprintf(stderr, "orvane: no audio device could be opened (%s); running without sound\n",
                     gPlatform.audio->OpenError().c_str());
        gPlatform.audio.reset();
    }
    // Videos in front of the audio: their graphs are played here, the rest
    // goes on to the audio (none without an audio device).
    gPlatform.video = std::make_unique<VideoBackend_c>(gPlatform.audio.get(), gPlatform.device.get(),
                                                       gPlatform.audio.get());
    EngSetMediaBackend(gPlatform.video.get());
    EngInstallSoundHooks();
    gEngNoVideo = options.noVideo;

    // A script plays what a person does from the intro videos on (its keys
    // skip them, its shots show them) and holds still through the splash:
    // its waits and shots do not run through it, however long the art takes.
    StartScript(options);
    PlayIntroVideos();
    ShellLoadSettings();
    ScriptPlayer_c* const script = gPlatform.script.get();
    if (script != nullptr) SdlSetScriptPlayer(nullptr);
    if (gShowSplashAndLoadArtHook != nullptr) gShowSplashAndLoadArtHook();
    if (script != nullptr) SdlSetScriptPlayer(script);
    // A data folder without its art starts all the same, its screens in
    // plain frames and text buttons; it says so once, where a person looks.
    if (const std::string missing = MissingArtLine(); !missing.empty()) {
        std::fprintf(stderr,
                     "orvane: %s (under dat/art of the data folder; orvane-tool sample --data DIR writes "
                     "the art)\n",
                     missing.c_str());
        SetStatusText(EngUtf8ToUtf16(missing).c_str(), 20, 20);
    }
    gEngMinButtonWidth = 1;
    ApplyComputerSidesOption(options);
    // A --turns run that has no scenario to play would wait at the main menu
    // for ever: it ends here as a scenario that cannot be started.
    if (!options.scenario.empty() || options.turns > 0) {
        std::string error;
        if (StartCommandLineScenario(options, error)) return true;
        std::fprintf(stderr, "orvane: %s\n", error.c_str());
        gCommandLineStartFailed = true;
        return true;
    }
    if (EngGuiFindScreen(&gGuiData, kScreenMainMenu) != nullptr)
        EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
    return true;
}

void ShutDown() {
    if (ScriptPlayer_c* player = gPlatform.script.get()) {
        if (!player->Errors().empty()) std::fprintf(stderr, "orvane: script: %s", player->Errors().c_str());
        if (!player->Finished()) std::fprintf(stderr, "orvane: the game ended before its script did\n");
        SdlSetScriptPlayer(nullptr);
        gPlatform.script.reset();
    }
    // Nothing can be done about a failed write at exit but to say so; the
    // files are replaced whole or left as they were.
    RestoreComputerSidesDefaults();
    if (!ShellWriteSettings()) std::fprintf(stderr, "orvane: the settings files could not be written\n");

    gShellWindowPump = nullptr;
    EngStopAllMedia();
    gEffectsPlayer.CloseAll();
    gMusicPlayer.CloseAll();
    EngSetMediaBackend(nullptr);
    gPlatform.video.reset();
    if (gPlatform.audio) gPlatform.audio->Close();
    gPlatform.audio.reset();
    gEngMediaSkipHook = nullptr;
    gEngVideoSkipMode = 0;
    EngSetFileDialogProvider(nullptr);
    gPlatform.fileDialog.reset();

    // Fonts hold device textures: they go before the device.
    gEngFontTable.Destroy();
    EngSetFontRasteriser(nullptr);
    gPlatform.rasteriser.reset();
    gMapDimShape.Destroy();
    gCommandBarDimShape.Destroy();
    gSmallDimShape.Destroy();
    gMapHexShapes.shapes.clear();
    EngInitImages(0);
    EngResetPopupArt();  // its slots went with the image table
    ResetArtLoading();   // and so did the art's: the next start loads it again,
    ResetImageLoaders(); // and the pictures' loaded on first use
    gGuiData.Clear();
    gEngDx9.Destroy();
    EngShutdown();
    EngSetClipboard(nullptr);
    EngSetDevice(nullptr);
    gPlatform.device.reset();
    // A quit received in this run does not outlast it, nor do its switch
    // against videos and the hooks into it.
    gEngQuitReceived = false;
    gEngNoVideo = false;
    RemoveShellHooks();
    gEngDx9Hooks.close = nullptr;

    EngShutdownButtons();
    EngShutdownWindows();
    EngSortedArrayRelease(&gMapActionList);
    // The map grid lives on the heap.
    EngGridFree(gMapGeometry, true, false);
    EngFreeHeap();
    if (gTickEveryPass) {
        gTickEveryPass = false;
        SysUseVirtualClock(false);
    }
}

int RunGame(const StartupOptions_s& options) {
    // A game started for a person needs a display; running on without one
    // would leave a process with no window until it is killed. Turns that
    // the computer plays for both sides end by themselves: they run on the
    // dummy driver that start-up picks where there is no display.
    const bool unattended = options.turns > 0 && options.computerSides == "both";
    const std::string display = SdlDisplayProblem();
    if (!display.empty() && !unattended) {
        std::fprintf(stderr,
                     "orvane: %s; start the game from a desktop session (SDL_VIDEODRIVER=dummy runs it "
                     "without a window, for tests)\n",
                     display.c_str());
        return 1;
    }
    InstallStopSignals();
    if (!StartUp(options)) {
        RemoveStopSignals();
        const char* where = std::getenv("DISPLAY");
        const std::string why = SdlVideoError();
        std::fprintf(stderr, "orvane: cannot open the game window%s%s: %s\n",
                     where != nullptr && *where ? " on display " : "", where != nullptr ? where : "",
                     why.empty() ? "the video system gave no reason" : why.c_str());
        return 1;
    }
    if (gCommandLineStartFailed) {
        gCommandLineStartFailed = false;
        ShutDown();
        RemoveStopSignals();
        const int code = FinishCommandLineRun();
        return code != 0 ? code : 1;
    }
    RunMainLoop();
    ShutDown();
    if (const int signal = StopSignalReceived(); signal != 0)
        std::fprintf(stderr, "orvane: ended by signal %d\n", signal);
    RemoveStopSignals();
    return FinishCommandLineRun();
}
