// The tests' reader of played games' logs: the search that runs the
// expression only over the lines holding a pattern's required text finds
// exactly what the plain search over the whole text finds, on written
// texts made to trip it and on the logs of a played game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/play_logs.h"
#include "tests/support/played_sample.h"
#include "tests/support/temp_dir.h"

// A namespace of its own: the test files of the folder share a build unit.
namespace play_logs_test {

using play_logs::Numbers;
using play_logs::NumbersPlain;
using play_logs::ShapeOf;

// Which patterns are searched by lines, and by which text.
TEST(PlayLogs, PatternsTellTheirLinesAndRequiredText) {
    struct Case {
        const char* pattern;
        bool withinLine;
        const char* required;
    };
    const Case cases[] = {
        {R"((\d+) Hiwis recruited in (\d+) manpower centers)", true, " Hiwis recruited in "},
        {R"(\] [^\n]*: (\d+) x \[\d+\] Manpower adds (\d+) Hiwis \((\d+) damage\))", true,
         "] Manpower adds "},
        {R"(\[(\d+)\] AT Gun \([^\n]*\) upgraded in \[(\d+)\])", true, ") upgraded in ["},
        {R"(  Converted (\d+) \(cost 0 ARM\))", true, " (cost 0 ARM)"},
        {R"(was renamed (\d+)\w\w Guards Rifle Division)", true, " Guards Rifle Division"},
        {R"(ab?c+d{2}e)", true, "a"},
        // A class that leaves the line end out without saying so, and the
        // signs that may reach over a line or depend on the text's start.
        {R"((\d+) of \d+ lost, \[\d+\] [^,]*, UnitTruckAttrition)", false, ""},
        {R"(\nTOTAL: (-?\d+)\n)", false, ""},
        {R"(total\s(\d+))", false, ""},
        {R"(^Built (\d+))", false, ""},
        {R"(Built (\d+)$)", false, ""},
        {R"(lost (\d+)|won (\d+))", false, ""},
        {R"(lost(?=\n) (\d+))", false, ""},
        {R"(lost [\s\d]+)", false, ""},
        {R"((a)\1)", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const play_logs::PatternShape_s shape = ShapeOf(c.pattern);
        EXPECT_EQ(shape.withinLine, c.withinLine);
        if (c.withinLine) {
            EXPECT_EQ(shape.required, c.required);
        }
    }
}

// Written texts: matches on the first and last lines, several on one line,
// lines holding the required text without a match, and patterns that match
// over a line end (searched whole).
TEST(PlayLogs, LineSearchFindsWhatThePlainSearchFinds) {
    const std::string text =
        "12 Hiwis recruited in 3 manpower centers\n"
        "nothing here\n"
        "Hiwis recruited in none\n"
        "x 4 Hiwis recruited in 5 manpower centers, 6 Hiwis recruited in 7 manpower centers\n"
        "8 Hiwis recruited\nin 9 manpower centers\n"
        "7 of 9 lost, [3] Panzer\nRegiment, UnitTruckAttrition\n"
        "TOTAL: -5\n"
        "10 Hiwis recruited in 11 manpower centers";
    const std::string patterns[] = {
        R"((\d+) Hiwis recruited in (\d+) manpower centers)",
        R"((\d+) Hiwis recruited[^\n]*in (\d+))",
        R"((\d+) of (\d+) lost, \[\d+\] [^,]*, UnitTruckAttrition)",
        R"(\nTOTAL: (-?\d+)\n)",
        R"((\d+) Hiwis recruited\s+in (\d+))",
        R"(no such line (\d+))",
    };
    for (const std::string& pattern : patterns) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(Numbers(text, pattern), NumbersPlain(text, pattern));
    }
    // The written cases reach what they are written for.
    EXPECT_EQ(Numbers(text, patterns[0]), (std::vector<std::vector<int>>{{12, 3}, {4, 5}, {6, 7}, {10, 11}}));
    EXPECT_EQ(Numbers(text, patterns[2]), (std::vector<std::vector<int>>{{7, 9}}));
    EXPECT_EQ(Numbers(text, patterns[4]),
              (std::vector<std::vector<int>>{{12, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}));
}

// The logs of the shared played game: the line patterns of the tests that
// read played logs, on the Axis phase of the first of July's turn (the
// largest log has Hiwis, repairs and the new gun in it), each found there.
TEST(PlayLogs, LineSearchAgreesOnAPlayedGamesLogs) {
    const PlayedSample_s& played = PlayedSampleGame();
    ASSERT_EQ(played.playResult, 0);
    const std::vector<play_logs::Phase_s> phases = play_logs::ReadPhases(played.File("dat/save"));
    const auto phase = std::find_if(phases.begin(), phases.end(), [](const play_logs::Phase_s& p) {
        return p.side == "Ax" && p.date == "1941-07-03";
    });
    ASSERT_NE(phase, phases.end());
    struct Case {
        const std::string* text;
        const char* pattern;
    };
    const Case cases[] = {
        {&phase->logistics, R"(\] [^\n]*: (\d+) x \[\d+\] Manpower adds (\d+) Hiwis \((\d+) damage\))"},
        {&phase->logistics, R"(>> Repaired (\d+) out of (\d+) damaged vehicles, (\d+) out of )"},
        {&phase->logistics, R"(\[(\d+)\] AT Gun \([^\n]*\) upgraded in \[(\d+)\])"},
        {&phase->events, R"((\d+) Hiwis recruited in (\d+) manpower centers)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ASSERT_TRUE(ShapeOf(c.pattern).withinLine);
        const auto rows = Numbers(*c.text, c.pattern);
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(rows, NumbersPlain(*c.text, c.pattern));
    }
}

// The files read whole give what a stream read by lines gives: the same
// lines, without carriage returns (every one for the text, the line ends'
// alone for the lines), on files made to trip the readers.
TEST(PlayLogs, FilesReadWholeAsAStreamReadsThem) {
    TempDir_c dir;
    const std::string texts[] = {
        "",
        "\n",
        "one",
        "one\n",
        "one\r\ntwo\r\n",
        "a\r\n\r\n\nb",
        "mid\rline\r\n",
        "\r",
        "\r\n\r\n",
        "x\n\r",
        std::string(70000, 'w') + "\r\nend",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 20)));
        dir.Write("log.txt", text);
        const std::string path = dir.File("log.txt");
        std::ifstream f(path, std::ios::binary);
        std::vector<std::string> lines;
        std::string all, line;
        while (std::getline(f, line)) {
            all += line + "\n";
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        if (!text.empty() && text.back() != '\n') all.pop_back(); // the last line had no line end
        all.erase(std::remove(all.begin(), all.end(), '\r'), all.end());
        EXPECT_EQ(play_logs::ReadLines(path), lines);
        EXPECT_EQ(play_logs::ReadText(path), all);
    }
    EXPECT_TRUE(play_logs::ReadLines(dir.File("none.txt")).empty());
    EXPECT_EQ(play_logs::ReadText(dir.File("none.txt")), "");
}

} // namespace play_logs_test
