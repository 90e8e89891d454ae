// The replacement phase through a played game: the sample scenario played for
// 20 seeded turns by the computer on both sides (the run the played-game
// suites share, tests/support/played_sample.h). One run serves every case: each phase files its replacement
// tables with elements added, the units that start below their tables end nearer them, and element upgrades
// are reported once the newer type has appeared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_tables.h"
#include "tests/support/played_sample.h"
#include "tools/sample/sample_data.h"

namespace {

constexpr int kReplacementTurns = kPlayedSampleTurns;

struct EventLog_s {
    std::string name; // file name, "EventLog(Turn NNN YYYY-MM-DD Si).txt"
    std::vector<std::string> lines;
};

// The sum of the ADDED column of a replacement table; -1 when the log has
// no such table.
int64_t AddedInTable(const EventLog_s& log, const std::string& title) {
    static const std::regex row(R"(^.{26} +\d+/ ?\d+((?: +-?\d+){9})\s*$)");
    for (size_t i = 0; i < log.lines.size(); ++i) {
        if (log.lines[i] != title) continue;
        int64_t added = 0;
        for (size_t j = i + 1; j < log.lines.size() && log.lines[j].rfind("____", 0) != 0; ++j) {
            std::smatch m;
            if (!std::regex_match(log.lines[j], m, row)) continue;
            std::istringstream numbers(m[1].str());
            int64_t v = 0;
            for (int k = 0; k < 7 && numbers >> v; ++k) {
            }
            added += v; // the seventh number: ADDED
        }
        return added;
    }
    return -1;
}

class ReplacementsInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const PlayedSample_s& played = PlayedSampleGame();
        if (!LoadPlayedSampleSave("G0.sav")) return;
        for (int id = 1; id < gUnitCount; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.x <= 0 || u.hq != 0 || u.delay > 0) continue;
            const int strength = GetUnitStrength(id, true);
            if (strength >= 90) continue;
            below_.push_back({id, u.type, strength});
        }
        playResult_ = played.playResult;
        dir_ = played.dir;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/dat/save")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("EventLog(", 0) != 0) continue;
            EventLog_s log{name, {}};
            std::ifstream f(entry.path(), std::ios::binary);
            std::string line;
            while (std::getline(f, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                log.lines.push_back(line);
            }
            logs_.push_back(std::move(log));
        }
    }

    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "the sample data could not be written or started";
        ASSERT_EQ(playResult_, 0);
        ASSERT_GE(logs_.size(), size_t(2 * kReplacementTurns - 3)) << "an event log for each logistics phase";
    }

    struct Below_s {
        int id, type, strength;
    };
    static inline std::string dir_;
    static inline std::vector<Below_s> below_;
    static inline std::vector<EventLog_s> logs_;
    static inline int playResult_ = -1;
};

TEST_F(ReplacementsInPlay, EveryPhaseAddsElementsFromItsPools) {
    int refitTables = 0;
    for (const EventLog_s& log : logs_) {
        EXPECT_GT(AddedInTable(log, "NORMAL REPLACEMENTS"), 0) << log.name;
        refitTables += AddedInTable(log, "REFIT REPLACEMENTS, SEGMENT A") > 0;
    }
    EXPECT_GT(refitTables, 0) << "units in refit are served in their own pass";
}

TEST_F(ReplacementsInPlay, UnitsBelowTheirTablesEndNearerThem) {
    ASSERT_GE(below_.size(), size_t(20));
    ASSERT_TRUE(LoadPlayedSampleSave("G20.sav"));
    ASSERT_EQ(gGameState.turn, kReplacementTurns);
    int64_t start = 0, end = 0;
    int kept = 0;
    for (const Below_s& b : below_) {
        // Units destroyed or reorganised on the way are left out.
        if (gUnits[b.id].type != b.type) continue;
        ++kept;
        start += b.strength;
        end += GetUnitStrength(b.id, true);
    }
    ASSERT_GE(kept, 10);
    EXPECT_GT(end, start);
}

TEST_F(ReplacementsInPlay, UpgradesAreReportedOnceTheNewTypeHasAppeared) {
    static const std::regex upgraded(R"(upgraded .* \(\d+/\d+\) to .* \((\d+)/(\d+)\)$)");
    static const std::regex date(R"(Turn \d+ (\d{4})-(\d{2})-)");
    int upgrades = 0;
    for (const EventLog_s& log : logs_) {
        std::smatch d;
        ASSERT_TRUE(std::regex_search(log.name, d, date)) << log.name;
        const int logMonth = (std::stoi(d[1]) % 100) * 12 + std::stoi(d[2]);
        for (const std::string& line : log.lines) {
            std::smatch m;
            if (!std::regex_search(line, m, upgraded)) continue;
            ++upgrades;
            EXPECT_GE(logMonth, std::stoi(m[2]) * 12 + std::stoi(m[1])) << line;
        }
    }
    EXPECT_GT(upgrades, 0);
}

} // namespace
