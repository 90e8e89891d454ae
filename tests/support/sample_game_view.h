#pragma once
// The started program on the generated sample data, used as a person uses
// it: the data set and its art are written once for a suite, each case
// starts the program (and, with StartSampleGame, loads the first scenario),
// input scripts drive its main loop and the game takes its own screenshots
// into shots/ of the working folder, which the helpers below read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/script_player.h"
#include "shell/startup.h"
#include "tests/support/temp_dir.h"

class SampleGameView_c : public ::testing::Test {
  protected:
    static constexpr uint32_t kSeed = 7;
    static constexpr int kPointerX = 400, kPointerY = 450;

    static void SetUpTestSuite() { WriteSampleSuite(false); }
    static void TearDownTestSuite();
    // Writes the sample data set and art (and the sample videos) to a fresh
    // folder for the suite; the video driver is the dummy one without a display.
    static void WriteSampleSuite(bool videos);
    static const TempDir_c& Data();

    // Options for the suite's folder: no intro video, the virtual clock.
    void SetUp() override;
    // Shuts the program down when it was started, with the state the
    // stages leave behind (script, frame limit, selection, panels, seed).
    void TearDown() override;

    // Installs the panels' screens (when installPanels is set), starts the
    // program, sets the view preferences (a scroll step of its own, the
    // hover delays of hoverDelayMs), rests the pointer over the map's
    // middle, fixes the seeds and loads the first scenario; settings run
    // after the start and before the load.
    void StartSampleGame(const std::function<void()>& settings = nullptr);

    // Shuts the started program down before checks that need no window,
    // such as the tool playing on from a save the program wrote: in the
    // same process a started window would be drawn and presented at every
    // step of those turns. TearDown then has nothing left to shut down.
    void ShutDownSampleGame();

    // Takes a shot of the back buffer: the script's default.
    static bool SaveShot(const std::string& path);
    // Runs the main loop on an input script; its shots go to shots/ through
    // shot. With frames the loop ends that many frames after the script and
    // the program stays up for the next stage; with nullptr the script must
    // end the program itself.
    void RunStage(const std::string& text, const char* frames = "150",
                  std::function<bool(const std::string&)> shot = SaveShot);

    static void PointAtMapMiddle();

    StartupOptions_s options;
    // The hex pop-up and mouse-over delays StartSampleGame sets (-1: the
    // game's own). None by default: on a loaded machine a delay can run out
    // between a pointer move and the click that follows it.
    int hoverDelayMs = 0;
    bool installPanels = true;
    ScriptPlayer_c script;
    bool started = false;
};

// A point on the screen.
struct ViewPoint_s {
    int x = 0, y = 0;
};

// One line of an input script: "op x y".
std::string ScriptStep(const char* op, ViewPoint_s p);
std::string ScriptStep(const char* op, int x, int y);
// The pointer moved to a point, settle frames, a click (no wait after it).
std::string PointAndClick(int x, int y, int settle = 3);

// The middle of the pixels that the map's click handler turns into the hex
// (map band included); found is false when none does, and the answer is
// then the hex's corner.
ViewPoint_s HexOnScreen(int hx, int hy, bool* found = nullptr);

bool ScreenShown(char key);

// A shot's pixels (0xAARRGGBB) with its size; empty, with a failure added,
// when the shot cannot be read.
std::vector<uint32_t> ReadShot(const std::string& shot, int& w, int& h);
std::vector<uint32_t> ReadShot(const std::string& shot);
// The pixel of a shot at a point of the layout area (0 outside the shot).
uint32_t LayoutPixel(const std::string& shot, int x, int y);
// Pixels that differ between two shots inside a box (clipped to the
// screen); -1 when the shots cannot be compared.
int ShotsDiffer(const std::string& a, const std::string& b, int x0, int y0, int x1, int y1);
// The share (in percent) of a box's pixels that are not black.
int DrawnPercent(const std::string& shot, int x0, int y0, int x1, int y1);

// The blocks of a save by id, the trailer's chunks (the random streams)
// under -1000 - their id.
std::map<int, std::vector<uint8_t>> ReadSaveBlocks(const std::u16string& path);
// The blocks of two saves (UTF-8 paths) that differ, the random streams'
// chunks included, each with the first byte that differs; empty when they
// are the same. The drawing scale of the map view (which only the map
// screen sets) and the attack kind (which the tool tip sets as it paints)
// are no part of an order and are passed over.
std::string DifferentBlocks(const std::string& a, const std::string& b);
