/*
 * Resets the process-wide state a turn test touches, then sends the turn flow's screen calls into
 * a record the test can search. SetUp clears the world, options and hooks before installing its
 * own, and TearDown takes them out again while the temporary folder still exists. The hooks are
 * free functions, so they reach the running fixture through one global pointer that is null
 * between tests. A derived fixture must run this SetUp before adding units or cities, because it
 * clears the world.
 */
#pragma once
// A small game for the turn tests: a cleared world with a play area, a data
// folder whose save folder takes the autosaves and log files, every hook
// headless, and a recorder of the turn flow's screen actions and of the
// screens opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/records/random_streams.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"
#include "tools/fixture_builder.h"
#include "turn/flow/turn_flow.h"
#include "turn/flow/turn_screens.h"
#include "turn/logistics/logistics_phase.h"

namespace {

struct TurnRecord_s {
    std::vector<std::pair<TurnScreen_e, int>> actions;
    std::vector<char> opened;
    std::vector<std::u16string> shownSteps; // gStepText[0] at each step shown
};
// Points into the running fixture and is null outside it; both recorders then ignore the call
// instead of writing to a destroyed record.
TurnRecord_s* gRecord = nullptr;

// Declared ahead because SetUp installs it, while its body follows the class.
void RecordTurnScreen(TurnScreen_e action, int arg);
void RecordOpenScreen(char id) {
    if (gRecord) gRecord->opened.push_back(id);
}

class TurnWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    TempDir_c dir;
    TurnRecord_s record;

    void SetUp() override {
        base_.emplace(dir.Path());
        std::filesystem::create_directories(dir.File("dat/save"));
        w.Clear();
        w.PlayArea(10, 10, 60, 60);
        w.ScenarioName("Test Front");
        w.Date(1941, 7, 3);
        w.Turn(3, 30);
        w.SideToMove(1);
        gDebugMode = gLogisticsLogOn = gTruckLogOn = gCombatLogOn = false;
        gEditorMode = false;
        SetDefaultUserPrefs();
        // These overrides must follow SetDefaultUserPrefs, which would otherwise set them back.
        gPrefs.words[kPrefMessageDelay] = 0;
        gPrefs.words[kPrefAutoSave] = 0;
        gStartScreenHooks = StartScreenHooks_s{};
        gStartScreenHooks.openScreen = RecordOpenScreen;
        gGameServices = GameServices_s{};
        // Comes after the services are blanked; the other way round the assignment would wipe what
        // was just installed.
        InstallTurnServices();
        gPumpHook = nullptr;
        gSaveAndUploadTurnHook = nullptr;
        gWindowInFrontHook = nullptr;
        gRecord = &record;
        gTurnScreenHook = RecordTurnScreen;
        gReturnScreenId = kNoReturnScreen;
        SysUseVirtualClock(true, 1000);
        SeedAllRandom(5);
    }
    void TearDown() override {
        // The record dies with the fixture, so the pointer is dropped before that.
        gRecord = nullptr;
        gTurnScreenHook = nullptr;
        gStartScreenHooks = StartScreenHooks_s{};
        gDebugMode = false;
        SysUseVirtualClock(false);
        base_.reset();
    }

    std::string SaveFile(const std::string& name) const { return dir.File("dat/save/" + name); }
    // An arg of -1 matches any argument, so a call recorded with -1 itself cannot be singled out.
    bool Has(TurnScreen_e action, int arg = -1) const {
        for (const auto& [a, v] : record.actions)
            if (a == action && (arg == -1 || v == arg)) return true;
        return false;
    }
    bool Shown(const std::u16string& name) const {
        for (const auto& s : record.shownSteps)
            if (s == name) return true;
        return false;
    }
    void Computer(int side, bool on) { w.ComputerSide(side, on); }

  private:
    // Optional so that the scope can begin in SetUp and end in TearDown; declared after dir, it
    // would also be destroyed before it.
    std::optional<DataBaseScope_c> base_;
};

void RecordTurnScreen(TurnScreen_e action, int arg) {
    if (!gRecord) return;
    gRecord->actions.emplace_back(action, arg);
    // Copies the text at the moment of showing, because gStepText is shared and a later step can
    // overwrite it.
    if (action == TurnScreen_e::ShowStepLines) gRecord->shownSteps.push_back(std::u16string(gStepText[0]));
}

} // namespace
