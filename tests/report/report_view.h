#pragma once
// The commander's report in the started program: a game of the sample
// played one seeded turn by the tool (so that the supply-phase views hold
// values and groups have flown) is loaded with no computer side, and the
// tests click through the report as a person does.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/fonts.h"
#include "engine/text/utf.h"
#include "shell/main_loop.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/settings/game_options.h"
#include "tests/support/sample_turns_view.h"
#include "tests/support/sample_game_view.h"
#include "tools/commands/tool_commands.h"

class ReportView_c : public SampleGameView_c {
  protected:
    static std::string& Played() {
        static std::string path;
        return path;
    }
    static void SetUpTestSuite() {
        WriteSampleSuite(false);
        PlaySampleTurns(Data(), "report", 1, Played());
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartSampleGame());
        ASSERT_NO_FATAL_FAILURE(LoadPlayedSample(Played()));
        SetComputerSides(ComputerSides_e::None);
    }
    void RunStage(const std::string& text) { SampleGameView_c::RunStage(text, "40"); }
    // A click at a point of a window placed at (dx, dy) of the layout area;
    // the pointer leaves the clicked text before the shot (a text under it
    // shows in the hover colour).
    static std::string Click(int x, int y, const std::string& shot, int dx = 0, int dy = 0) {
        return PointAndClick(x + dx + gUiLayoutOffsetX, y + dy + gUiLayoutOffsetY) + "wait 8\n" +
               ScriptStep("move", 600 + gUiLayoutOffsetX, 103 + gUiLayoutOffsetY) + "wait 3\nshot " + shot +
               "\n";
    }
    static int RowStep() {
        EngSelectFont(2, true);
        return EngTextHeight(nullptr, -1) + 1;
    }
    // The k-th row shown stands at y 125 + (k + 1) * step.
    static int RowY(int k) { return 125 + (k + 1) * RowStep() + RowStep() / 2; }
    // Red (0xFFEE0000) pixels of a shot inside a box of the layout area.
    static int RedPixels(const std::string& shot, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = LayoutPixel(shot, x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                n += r > 150 && g < 90 && b < 90;
            }
        return n;
    }
};
