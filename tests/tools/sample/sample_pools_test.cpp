// The equipment pool steps acting in a played game of the sample scenario,
// read from the logs that `play --logs` writes: captured Soviet guns
// converted from October 1941, the Hungarian gun imported from Germany,
// armaments exported to Hungary, the obsolete gun scrapped, the initial
// stock of the new German gun, and the vehicle reports still in balance.
// One run of the twenty turns serves every check; its last turns are
// played twice from the same save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/play_logs.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_pools.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

// A namespace of its own: the test files of the folder share a build unit.
namespace sample_pools_play {

using play_logs::Numbers;
using play_logs::Phase_s;
using play_logs::ReadPhases;
using play_logs::ReadText;

int SumColumn(const std::vector<std::vector<int>>& rows, size_t column) {
    int sum = 0;
    for (const auto& row : rows)
        sum += row.at(column);
    return sum;
}

bool Load(const std::string& save) {
    gActiveScreenId = kScreenLoad;
    return LoadGame(EngUtf8ToUtf16(save).c_str(), true, false);
}

class SamplePools : public ::testing::Test {
  protected:
    TempDir_c dir;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    }
    int Run(int (*cmd)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        testing::internal::CaptureStdout();
        const int rc = cmd(args);
        testing::internal::GetCapturedStdout();
        return rc;
    }
    int Play(const std::string& save, int turns, const std::string& out) {
        return Run(ToolCmdPlay, {"--data", dir.Path(), save, "--turns", std::to_string(turns), "--out", out,
                                 "--seed", "21", "--logs"});
    }
};

TEST_F(SamplePools, TwentyTurnsConvertImportExportScrapAndBuild) {
    const std::string start = dir.File("start.sav");
    ASSERT_EQ(Run(ToolCmdNewGame, {"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
    ASSERT_TRUE(Load(start));
    const int sovietGun = FindSampleElem(kNationSoviet, kSampleCapturedGun);
    const int oldGun = FindSampleElem(kNationGermany, kSampleObsoleteGun);
    const int germanAtGun = FindSampleElem(kNationGermany, kSampleImportedGun);
    const int hungarianGun = FindSampleElem(kNationHungary, kSampleImportedGun);
    ASSERT_GT(sovietGun * oldGun * germanAtGun * hungarianGun, 0);
    ASSERT_EQ(gElemPool[kNationGermany][sovietGun], kSampleCapturedGuns);
    ASSERT_EQ(gElemPool[kNationGermany][oldGun], kSampleObsoleteGuns);
    const int importedBefore = gElemBuilt[kNationHungary][hungarianGun];
    // Guns taken from destroyed Soviet units join the German pool too; the
    // capture counts them as built for Germany.
    const int takenBefore = gElemBuilt[kNationGermany][sovietGun];

    // Sixteen turns reach October; the last four are played twice from the
    // save of turn 16 and must give the same bytes.
    const std::string mid = dir.File("mid.sav"), endA = dir.File("endA.sav"), endB = dir.File("endB.sav");
    ASSERT_EQ(Play(start, 15, mid), 0);
    ASSERT_EQ(Play(mid, 5, endA), 0);
    ASSERT_EQ(Play(mid, 5, endB), 0);
    const std::string a = ReadText(endA), b = ReadText(endB);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "two runs from one save differ";

    const std::vector<Phase_s> phases = ReadPhases(dir.File("dat/save"));
    ASSERT_GE(phases.size(), 30u);
    int captured = 0, capturedPhases = 0, imported = 0, exportPhases = 0, axisPhases = 0, scrapped = 0,
        initial = 0;
    std::vector<int> scraps;
    for (const Phase_s& p : phases) {
        SCOPED_TRACE("turn " + std::to_string(p.turn) + " " + p.side + " " + p.date);
        const auto conversions =
            Numbers(p.events, R"((\d+) x captured 76mm Gun \(1/39\) converted to 76mm Gun \(1/39\)\n)");
        if (p.side == "So") {
            EXPECT_TRUE(conversions.empty());
            continue;
        }
        ++axisPhases;
        if (p.date < "1941-10-01") {
            EXPECT_TRUE(conversions.empty()) << p.events;
            EXPECT_NE(p.logistics.find("  Too early for captured equipment!"), std::string::npos);
        } else {
            EXPECT_EQ(conversions.size(), 1u) << p.events;
            capturedPhases += !conversions.empty();
        }
        captured += SumColumn(conversions, 0);
        // The logistics log books each draw beside the event.
        EXPECT_EQ(Numbers(p.logistics, R"(  Converted (\d+) \(cost 0 ARM\))").size(), conversions.size());
        imported += SumColumn(
            Numbers(p.events,
                    R"((\d+) x AT Gun \(1/39\) imported from Germany as AT Gun \(1/39\), spent (\d+) )"
                    R"(ARMAMENTS)"),
            0);
        const auto exported = Numbers(p.events, R"((\d+) x ARMAMENTS exported to Hungary\n)");
        EXPECT_EQ(exported.size(), 1u) << p.events;
        exportPhases += !exported.empty();
        for (const auto& row :
             Numbers(p.events, R"((\d+) x Old Field Gun \(1/30\), gained (\d+) ARMAMENTS)")) {
            scraps.push_back(row[0]);
            scrapped += row[0];
            EXPECT_EQ(row[1], row[0] * 4 / 3);
        }
        initial +=
            SumColumn(Numbers(p.logistics, R"(Built (\d+) x \[\d+\] Medium AT Gun \(7/41\) in Germany)"), 0);
    }
    EXPECT_GE(axisPhases, 15);
    EXPECT_GE(capturedPhases, 3) << "October and November turns convert captured guns";
    EXPECT_EQ(exportPhases, axisPhases);
    ASSERT_FALSE(scraps.empty());
    EXPECT_EQ(scraps.front(), kSampleObsoleteGuns / 10);
    EXPECT_GT(initial, 0);

    // The pools moved by what the logs report.
    ASSERT_TRUE(Load(endA));
    const int taken = gElemBuilt[kNationGermany][sovietGun] - takenBefore;
    EXPECT_GE(taken, 0);
    EXPECT_EQ(gElemPool[kNationGermany][sovietGun], kSampleCapturedGuns - captured + taken);
    EXPECT_EQ(gElemPool[kNationGermany][oldGun], kSampleObsoleteGuns - scrapped);
    EXPECT_GT(imported, 0);
    EXPECT_LE(imported, 60 - std::min(60, importedBefore)) << "the import's cap on the built counter";

    // The vehicle reports after each phase: nothing flagged, and each side's
    // total less its change the same from one report to the next.
    const std::regex summary(
        R"(^>> (Axis|Soviet) SUMMARY: (-?[0-9]+) total \(-?[0-9]+ ready\), (-?[0-9]+) change$)");
    std::map<std::string, long long> startCount;
    int reports = 0;
    for (const Phase_s& p : phases) {
        std::istringstream lines(p.logistics);
        std::string line;
        std::smatch m;
        while (std::getline(lines, line)) {
            EXPECT_NE(line.rfind("!!", 0), 0u) << line;
            // Only a line that starts as a summary can be one.
            if (line.rfind(">> ", 0) != 0 || line.find(" SUMMARY: ") == std::string::npos) continue;
            if (!std::regex_match(line, m, summary)) continue;
            ++reports;
            const long long count = std::stoll(m[2]) - std::stoll(m[3]);
            const auto was = startCount.find(m[1]);
            if (was != startCount.end()) {
                EXPECT_EQ(was->second, count) << line;
            }
            startCount[m[1]] = count;
        }
    }
    EXPECT_GT(reports, 0);
}

} // namespace sample_pools_play
