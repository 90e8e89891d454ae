// orvane-tool scenario-check: the generated scenarios hold nothing but the
// checker's headings; a scenario with findings prints them and fails; the
// report goes whole to dat/scen or where --report says; a file that is no
// game is refused without a report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "state/settings/editor_flags.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {

int ScenarioCheck(const std::vector<std::string>& args) {
    return ToolRunCommand("scenario-check", args);
}

std::string ReadCheckReport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the report after its title block that are no heading, no
// empty line and not the note on delayed units.
std::vector<std::string> ReportFindings(const std::string& report) {
    std::vector<std::string> found;
    std::istringstream in(report);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (++n <= 5) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("*****", 0) == 0 || line == "Delayed units (250+) are ignored")
            continue;
        found.push_back(line);
    }
    return found;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// Runs the tool on a scenario of the folder and expects only headings and
// the one finding every generated scenario holds (Finland out of the war),
// printed and written to the default report; a finding makes it exit 1.
void ExpectOnlyHeadings(const TempDir_c& dir, const std::string& scenario,
                        const std::vector<std::string>& extra) {
    SCOPED_TRACE(scenario);
    const std::string report = dir.File("dat/scen/ScenarioCheck.txt");
    std::filesystem::remove(report);
    std::string out;
    const int rc = RunToolOnSave(ScenarioCheck, dir, dir.File("dat/scen/" + scenario), extra, out);
    const std::vector<std::string> found = ReportFindings(out);
    EXPECT_EQ(found, std::vector<std::string>{kSampleCheckFinding}) << JoinedLines(found);
    EXPECT_EQ(rc, kToolFailed);
    EXPECT_EQ(ReadCheckReport(report), out);
    EXPECT_EQ(out.find("\n*****"), out.find("\r\n*****") + 1) << "CR LF line ends";
    EXPECT_NE(out.find("***** Scenario Check *****"), std::string::npos);
}

TEST(ScenarioCheckCommand, TheSampleScenariosHoldOnlyHeadings) {
    ASSERT_TRUE(EngInitHeap(25000000));
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    for (const char* name : {"border41.scn", "winter41.scn"}) {
        ExpectOnlyHeadings(dir, name, {});
        ExpectOnlyHeadings(dir, name, {"--ignore-delayed"});
    }
}

TEST(ScenarioCheckCommand, TheFullSizeScenarioHoldsOnlyHeadings) {
    ASSERT_TRUE(EngInitHeap(25000000));
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteBigScenarioDataSet(dir.Path(), 1, error)) << error;
    std::string scenario;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("dat/scen")))
        if (entry.path().extension() == ".scn") scenario = entry.path().filename().string();
    ASSERT_FALSE(scenario.empty());
    ExpectOnlyHeadings(dir, scenario, {});
}

struct ScenarioCheckOnFixture : ::testing::Test {
    TempDir_c dir;
    FixtureWorld_c w;
    ToolFrontTypes_s t;
    void SetUp() override {
        ASSERT_TRUE(EngInitHeap(25000000));
        t = SetUpToolFront(w);
        std::strcpy(gGameState.scenarioName, "Front");
    }
    void TearDown() override { w.Clear(); }
};

TEST_F(ScenarioCheckOnFixture, FindingsArePrintedWrittenAndFail) {
    // Two divisions of one name, and a third arriving in 300 turns whose
    // superior is no HQ.
    const int a = w.AddUnit({.name = "7th", .nat = 1, .x = 66, .y = 70, .obType = t.foot});
    const int b = w.AddUnit({.name = "7th", .nat = 1, .x = 67, .y = 70, .obType = t.foot});
    const int far = w.AddUnit({.name = "Far", .nat = 1, .obType = t.foot, .hhq = a, .delay = 300});
    const std::string scn = SaveToolFixture(w, dir, "front.scn");
    ASSERT_FALSE(scn.empty());
    const std::string out1 = dir.File("all.txt"), out2 = dir.File("ignored.txt");
    std::string out;
    EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, scn, {"--report", out1}, out), kToolFailed);
    const std::string duplicate = "Unit duplication: IDs " + std::to_string(a) + " and " + std::to_string(b) +
                                  " - 7th Infantry Division";
    const std::string badHq = "Unit ID " + std::to_string(far) +
                              ": Far Infantry Division - bad HHQ is set (" + std::to_string(a) + ")";
    const std::vector<std::string> found = ReportFindings(out);
    EXPECT_NE(std::find(found.begin(), found.end(), duplicate), found.end()) << JoinedLines(found);
    EXPECT_NE(std::find(found.begin(), found.end(), badHq), found.end()) << JoinedLines(found);
    EXPECT_EQ(out.rfind("Scenario: 'Front'\r\n", 0), 0u) << out;
    EXPECT_EQ(ReadCheckReport(out1), out);
    EXPECT_FALSE(std::filesystem::exists(dir.File("dat/scen/ScenarioCheck.txt")));

    EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, scn, {"--report", out2, "--ignore-delayed"}, out),
              kToolFailed);
    const std::vector<std::string> ignored = ReportFindings(out);
    EXPECT_NE(std::find(ignored.begin(), ignored.end(), duplicate), ignored.end()) << JoinedLines(ignored);
    EXPECT_EQ(std::find(ignored.begin(), ignored.end(), badHq), ignored.end()) << JoinedLines(ignored);
    EXPECT_NE(out.find("\r\nDelayed units (250+) are ignored\r\n"), std::string::npos);
    EXPECT_EQ(ReadCheckReport(out2), out);
    // The command loads as the editor does, and leaves the process in the
    // game's mode it found: the rules of later commands act as in a game.
    EXPECT_EQ(gEditorMode, 0);
}

// One leader named by two army HQs, his own link on the lower one. A saved
// game is checked as written, so the higher HQ is the one whose leader
// commands elsewhere. A scenario's new-game set-up first links the leaders
// from the HQs (the generic data's loader, in id order), which leaves him on
// the higher one and the lower one reported.
TEST_F(ScenarioCheckOnFixture, ALeaderOnTwoHqsIsReportedOnTheHqHisLinkDoesNotName) {
    const int leader = w.AddLeader({.name = "Kluge", .nat = 1, .rank = 12});
    const int armyType = w.AddObType({.suffix = "Army HQ", .type = 10, .obClass = 2, .toe = {}});
    const int first =
        w.AddUnit({.name = "4th", .nat = 1, .x = 66, .y = 70, .obType = armyType, .hq = 3, .leader = leader});
    const int second =
        w.AddUnit({.name = "9th", .nat = 1, .x = 68, .y = 70, .obType = armyType, .hq = 3, .leader = leader});
    gLeaders[leader].unit = int16_t(first);
    const auto mismatch = [](int id, const char* name) {
        return "Unit ID " + std::to_string(id) + ": " + name + " Army HQ has leader mismatch";
    };
    const std::string shared = "Leader ID " + std::to_string(leader) +
                               ": Kluge assigned to multiple (2) units(" + std::to_string(first) + "," +
                               std::to_string(second) + ",0)";
    struct Case_s {
        const char* file;
        int blamed;
        const char* blamedName;
        int clear;
        const char* clearName;
    };
    // Both written before either is loaded: a load changes the tables.
    ASSERT_FALSE(SaveToolFixture(w, dir, "front.sav").empty());
    ASSERT_FALSE(SaveToolFixture(w, dir, "front.scn").empty());
    for (const Case_s& c : {Case_s{"front.sav", second, "9th", first, "4th"},
                            Case_s{"front.scn", first, "4th", second, "9th"}}) {
        SCOPED_TRACE(c.file);
        const std::string file = dir.File(c.file);
        std::string out;
        EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, file, {"--report", dir.File("r.txt")}, out), kToolFailed);
        const std::vector<std::string> found = ReportFindings(out);
        const auto has = [&found](const std::string& line) {
            return std::find(found.begin(), found.end(), line) != found.end();
        };
        EXPECT_TRUE(has(mismatch(c.blamed, c.blamedName))) << JoinedLines(found);
        EXPECT_FALSE(has(mismatch(c.clear, c.clearName))) << JoinedLines(found);
        EXPECT_TRUE(has(shared)) << JoinedLines(found);
    }
}

TEST_F(ScenarioCheckOnFixture, AFileThatIsNoGameIsRefusedWithoutAReport) {
    ASSERT_FALSE(SaveToolFixture(w, dir, "front.scn").empty());
    const std::string junk = dir.File("junk.scn");
    std::ofstream(junk) << "not a scenario";
    std::string out;
    EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, junk, {}, out), kToolFailed);
    EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, dir.File("missing.scn"), {}, out), kToolFailed);
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_FALSE(std::filesystem::exists(dir.File("dat/scen/ScenarioCheck.txt")));
    // A report that cannot be written is refused before the file is read.
    EXPECT_EQ(RunToolOnSave(ScenarioCheck, dir, dir.File("front.scn"),
                            {"--report", dir.File("no/such/r.txt")}, out),
              kToolFailed);
    EXPECT_TRUE(out.empty()) << out;
}

} // namespace
