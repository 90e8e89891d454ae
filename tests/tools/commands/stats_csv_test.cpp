// The figures file: what the play command writes reads back the same, and
// every kind of malformed file is refused with the line named and the table
// already held left as it was; the chart command draws a good file and
// refuses a bad one without writing anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/art_canvas.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/art/art_generator.h"
#include "tools/commands/stats_chart.h"
#include "tools/commands/stats_csv.h"

// Declared in the global namespace, ahead of the unnamed one: inside that, the name would mean a
// separate function local to this test and the call would not link to the command.
int ToolCmdChart(const std::vector<std::string>& args);

namespace {

// Turn 0 has a row for side 2 alone and turn 2 one for side 1 alone, so a side may miss a turn.
// The values take in a zero, a negative number and 1234567890123, which does not fit in 32 bits.
StatsTable_s SmallTable() {
    StatsTable_s t;
    t.columns = {"units", "men_lost"};
    t.rows.push_back({0, 2, 1941, 6, 22, {91, 0}});
    t.rows.push_back({1, 1, 1941, 6, 22, {75, 0}});
    t.rows.push_back({1, 2, 1941, 6, 22, {90, -3}});
    t.rows.push_back({2, 1, 1941, 6, 26, {76, 1234567890123}});
    return t;
}

// The row counts are compared first because the loop indexes b.rows by the length of a.rows.
bool SameTable(const StatsTable_s& a, const StatsTable_s& b) {
    if (a.columns != b.columns || a.rows.size() != b.rows.size()) return false;
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const CampaignStatsRow_s &x = a.rows[i], &y = b.rows[i];
        if (x.turn != y.turn || x.side != y.side || x.year != y.year || x.month != y.month ||
            x.day != y.day || x.values != y.values)
            return false;
    }
    return true;
}

TEST(StatsCsv, WhatIsWrittenReadsBackTheSame) {
    const StatsTable_s t = SmallTable();
    const std::string text = FormatStatsCsv(t);
    EXPECT_EQ(text.substr(0, text.find('\n')), "turn,side,date,units,men_lost");
    // The newlines at both ends of the pattern make it match a whole line: month 6 must come out
    // as 06, and the last row must end in a newline, which the cut further down relies on.
    EXPECT_NE(text.find("\n2,1,1941-06-26,76,1234567890123\n"), std::string::npos) << text;
    StatsTable_s back;
    std::string error;
    ASSERT_TRUE(ParseStatsCsv(text, back, error)) << error;
    EXPECT_TRUE(SameTable(t, back));

    // CRLF line ends and a missing last newline read the same.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The text ended in a newline, now two characters, so dropping two removes just the last line
    // end and leaves the final figure whole.
    crlf.resize(crlf.size() - 2);
    StatsTable_s again;
    ASSERT_TRUE(ParseStatsCsv(crlf, again, error)) << error;
    EXPECT_TRUE(SameTable(t, again));
}

// The text is a std::string and not a char pointer so that a case can carry a zero byte and what
// follows it.
struct StatsCsvCase_s {
    const char* what;
    std::string text;
    const char* message; // a part of the error
};

TEST(StatsCsv, AMalformedFileIsRefusedWithItsLineAndChangesNothing) {
    const std::string head = "turn,side,date,units\n";
    const std::vector<StatsCsvCase_s> cases = {
        {"empty", "", "empty"},
        {"header only", head, "no rows"},
        {"not our header", "x,side,date,units\n1,1,1941-06-22,5\n", "line 1: the header"},
        {"no figure column", "turn,side,date\n1,1,1941-06-22\n", "line 1: the header"},
        {"a column twice", "turn,side,date,units,units\n", "line 1: column 'units' appears twice"},
        {"a bad column name", "turn,side,date,Units\n", "line 1: column 4 'Units'"},
        {"an empty column name", "turn,side,date,units,\n", "line 1: column 5"},
        {"too few fields", head + "1,1,1941-06-22\n", "line 2: has 3 fields where the header has 4"},
        {"too many fields", head + "1,1,1941-06-22,5,6\n", "line 2: has 5 fields"},
        {"a side of 3", head + "1,3,1941-06-22,5\n", "line 2: side '3'"},
        {"a negative turn", head + "-1,1,1941-06-22,5\n", "line 2: turn '-1'"},
        {"a turn too large", head + "10000,1,1941-06-22,5\n", "line 2: turn '10000'"},
        {"a bad date", head + "1,1,1941-13-22,5\n", "line 2: date '1941-13-22'"},
        {"a date of another form", head + "1,1,22.6.1941,5\n", "line 2: date"},
        {"a fraction", head + "1,1,1941-06-22,5.5\n", "line 2: units '5.5' is not a whole number"},
        {"a number too large", head + "1,1,1941-06-22,99999999999999999999\n", "line 2: units"},
        {"a blank figure", head + "1,1,1941-06-22,\n", "line 2: units '' is not"},
        {"spaces", head + "1,1,1941-06-22, 5\n", "line 2: units ' 5'"},
        {"a turn twice", head + "1,1,1941-06-22,5\n1,1,1941-06-22,6\n",
         "line 3: turn 1 of side 1 comes after"},
        {"turns backwards", head + "2,1,1941-06-22,5\n1,1,1941-06-22,6\n", "line 3: turn 1 of side 1"},
        {"a blank line inside", head + "1,1,1941-06-22,5\n\n2,1,1941-06-29,5\n", "line 3: is empty"},
        {"a zero byte", head + std::string("1,1,1941-06-22,5\0", 18) + "\n", "line 2: holds a zero byte"},
        {"a control character shown safely", head + "1,1,1941-06-22,\x1b[2J\n", "line 2: units '?[2J'"},
    };
    for (const StatsCsvCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is filled anew for each case, so a parser that stored even the columns or the
        // first rows before it failed would show up in the comparison below.
        StatsTable_s held = SmallTable();
        std::string error;
        EXPECT_FALSE(ParseStatsCsv(c.text, held, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The chart command promises one line of error, so the message must not carry a line end
        // over from the file.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(SameTable(held, SmallTable()));
    }
}

TEST(StatsCsv, TooManyColumnsAreRefused) {
    std::string wide = "turn,side,date";
    // The <= makes one column more than the limit: with 64 allowed, c0 to c64 are 65. The names
    // all differ, so the check for repeated columns cannot be what refuses the header.
    for (size_t i = 0; i <= kStatsCsvMaxColumns; ++i)
        wide += ",c" + std::to_string(i);
    StatsTable_s t;
    std::string error;
    EXPECT_FALSE(ParseStatsCsv(wide + "\n", t, error));
    EXPECT_NE(error.find("more than 64 figure columns"), std::string::npos) << error;
}

std::string WriteCsvFile(const TempDir_c& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    // Binary mode keeps each newline as one byte on Windows too. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs the command with its stderr captured.
int RunChart(const std::vector<std::string>& args, std::string& err) {
    // Both captures must be ended before the next call, as gtest allows one open capture per
    // stream. The command's stdout is dropped, and err is replaced on each call, not added to.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int rc = ToolCmdChart(args);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return rc;
}

// The chart read back: each panel holds its sides' colours where their
// series run, and the picture has the size of its panels.
TEST(StatsChartCommand, DrawsEachFigureInThePanelOfItsSidesColours) {
    TempDir_c dir;
    StatsTable_s t;
    t.columns = {"units", "men_lost", "hq_dump_tons"};
    // Over turns 1 to 10 the Axis units rise from 51 to 60 and the Soviet ones fall from 89 to 80.
    // Axis men lost climb from 100 to 1000 while the Soviet figure stays at zero, and the third
    // column is zero for both sides.
    for (int turn = 1; turn <= 10; ++turn) {
        t.rows.push_back({turn, 1, 1941, 6, 22, {50 + turn, 100 * turn, 0}});
        t.rows.push_back({turn, 2, 1941, 6, 22, {90 - turn, 0, 0}});
    }
    std::string error;
    const std::string csv = dir.File("stats.csv"), png = dir.File("chart.png");
    ASSERT_TRUE(WriteStatsCsv(csv, t, error)) << error;
    std::string err;
    ASSERT_EQ(RunChart({csv, png}, err), 0) << err;
    ASSERT_TRUE(std::filesystem::exists(png));

    // Draw it again in memory and probe the panels.
    ArtCanvas_c c(StatsChartWidth(), StatsChartHeight(t.columns.size()), 0xFFFFFFFFu);
    ASSERT_TRUE(c.Ok());
    DrawStatsChart(c, t, "stats.csv");
    // Four panels stand in a row, with a margin between neighbours and one at each end, which
    // makes five.
    EXPECT_EQ(StatsChartWidth(), 4 * kChartPanelWidth + 5 * kChartMargin);
    // The area reaches three pixels beyond the plot on each side, so a line running along its edge
    // is counted at full thickness. Only exact matches count; a pixel blended with its neighbours
    // does not.
    auto count = [&](size_t panel, uint32_t colour) {
        const ChartRect_s p = StatsChartPlot(panel);
        int n = 0;
        for (int y = p.y - 3; y < p.y + p.h + 3; ++y)
            for (int x = p.x - 3; x < p.x + p.w + 3; ++x)
                n += c.PixelAt(x, y) == colour;
        return n;
    };
    const uint32_t axis = SideColour(1), soviet = SideColour(2);
    EXPECT_GT(count(0, axis), 100);
    EXPECT_GT(count(0, soviet), 100);
    EXPECT_GT(count(1, axis), 100);
    EXPECT_GT(count(1, soviet), 50) << "a flat line at zero";
    // The rising Axis men lost ends at the top right of its plot, the
    // Soviet units fall to the bottom right.
    const ChartRect_s men = StatsChartPlot(1);
    // Counts the Axis colour in the top right corner only, the upper quarter and right-hand
    // quarter of the plot, where the climb to 1000 has to end.
    int topRight = 0;
    for (int y = men.y - 3; y < men.y + men.h / 4; ++y)
        for (int x = men.x + men.w * 3 / 4; x < men.x + men.w + 3; ++x)
            topRight += c.PixelAt(x, y) == axis;
    EXPECT_GT(topRight, 10);
}

// The largest and smallest numbers a file may hold, and a run of one row:
// the scale takes them and each point is still drawn inside its plot.
TEST(StatsChartCommand, ExtremeValuesAndASingleTurnAreDrawn) {
    StatsTable_s t;
    t.columns = {"a", "b"};
    // The values of column a lie further apart than an int64_t can hold, and the single turn gives
    // a turn range of zero. A scale that subtracted in 64 bits or divided by that range would fail
    // here.
    t.rows.push_back({3, 1, 1941, 6, 22, {INT64_MIN, INT64_MAX}});
    t.rows.push_back({3, 2, 1941, 6, 22, {INT64_MAX, 0}});
    ArtCanvas_c c(StatsChartWidth(), StatsChartHeight(t.columns.size()), 0xFFFFFFFFu);
    ASSERT_TRUE(c.Ok());
    DrawStatsChart(c, t, "extremes.csv");
    for (size_t panel = 0; panel < 2; ++panel)
        for (int side = 1; side <= 2; ++side) {
            const ChartRect_s p = StatsChartPlot(panel);
            int n = 0;
            for (int y = p.y - 3; y < p.y + p.h + 3; ++y)
                for (int x = p.x - 3; x < p.x + p.w + 3; ++x)
                    n += c.PixelAt(x, y) == SideColour(side);
            // One turn leaves a single point per side and no line to join, so a few pixels are
            // enough.
            EXPECT_GT(n, 3) << "panel " << panel << " side " << side;
        }
}

TEST(StatsChartCommand, AMalformedFileFailsWithOneLineAndWritesNothing) {
    TempDir_c dir;
    const std::string png = dir.File("chart.png");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"bad.csv", "turn,side,date,units\n1,1,1941-06-22,x\n"},
        {"empty.csv", ""},
        {"header.csv", "turn,side,date,units\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        std::string err;
        EXPECT_NE(RunChart({WriteCsvFile(dir, name, text), png}, err), 0);
        EXPECT_EQ(err.rfind("orvane-tool: chart: ", 0), 0u) << err;
        // The first newline has to be the last character, so there is exactly one line. An empty
        // err would also pass here, as both sides become npos; the prefix check above rules that
        // out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    std::string err;
    EXPECT_NE(RunChart({dir.File("missing.csv"), png}, err), 0);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    EXPECT_NE(RunChart({dir.Path(), png}, err), 0);
    EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
    // This file parses, so the failures that follow come from the output path or the missing
    // argument and not from the content.
    const std::string good = WriteCsvFile(dir, "good.csv", "turn,side,date,units\n1,1,1941-06-22,5\n");
    EXPECT_NE(RunChart({good, dir.File("no/such/folder/chart.png")}, err), 0);
    EXPECT_NE(RunChart({good}, err), 0) << "no OUT";
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_EQ(RunChart({"--help"}, err), 0);
}

} // namespace
