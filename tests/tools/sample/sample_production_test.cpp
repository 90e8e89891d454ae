// What the sample scenario holds for the production screens after six
// seeded turns of play: every kind of factory row and pool row still there
// once the factory rules, repairs and pools have worked on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "forces/units/equipment_rules.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_equipment.h"
#include "tools/sample/sample_pools.h"
#include "tools/sample/sample_production.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

// A namespace of its own: the test files of the folder share a build unit.
namespace sample_production_play {

constexpr int kSlots = 20;

struct Slot_s {
    int location, kind, size, damage;
};

std::vector<Slot_s> SlotsOf(int kind) {
    std::vector<Slot_s> out;
    for (int loc = 1; loc < gCities.count && loc < kMaxCities; ++loc)
        for (int s = 0; s < kSlots; ++s)
            if (gCities.city[loc].factory[s] == kind)
                out.push_back({loc, kind, gCities.city[loc].fNum[s], gCities.city[loc].damage[s]});
    return out;
}

int FindAircraft(int nation, const char* name) {
    for (int a = 1; a < kMaxAircraft; ++a)
        if (gAircraft[a].nat == nation && std::string(gAircraft[a].name) == name) return a;
    return 0;
}

class SampleProduction : public ::testing::Test {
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
};

TEST_F(SampleProduction, SixPlayedTurnsLeaveEveryKindOfRow) {
    const std::string start = dir.File("start.sav"), played = dir.File("played.sav");
    ASSERT_EQ(Run(ToolCmdNewGame, {"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
    ASSERT_EQ(Run(ToolCmdPlay, {"--data", dir.Path(), start, "--turns", std::to_string(kSampleRepairTurns),
                                "--out", played, "--seed", "7"}),
              0);
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(played).c_str(), true, false));

    // The German fighter's plants: one just below half damage, one at it.
    int fighter = 0;
    for (int a = 1; a < kMaxAircraft && !fighter; ++a)
        if (gAircraft[a].nat == kNationGermany && gAircraft[a].upgrade > 0 &&
            std::string(gAircraft[gAircraft[a].upgrade].name) == kSampleFighterSuccessor)
            fighter = a;
    ASSERT_GT(fighter, 0);
    int below = 0, at = 0, cities = 0;
    for (const Slot_s& s : SlotsOf(-fighter)) {
        below += s.damage == 49;
        at += s.damage == 50;
        ++cities;
    }
    EXPECT_EQ(below, 1);
    EXPECT_EQ(at, 1);
    EXPECT_GE(cities, 3) << "the fighter is built in several cities";

    // A size 0 plant of a type not yet available ("**"), which also has a pool.
    const int later = FindSampleElem(kNationGermany, kSampleAssaultGunUpgrade);
    ASSERT_GT(later, 0);
    const std::vector<Slot_s> laterSlots = SlotsOf(later);
    ASSERT_EQ(laterSlots.size(), 1u);
    EXPECT_EQ(laterSlots[0].size, 0);
    EXPECT_TRUE(IsDateBefore(gGroundElems[later].year, gGroundElems[later].month, 1));
    EXPECT_GT(gElemPool[kNationGermany][later], 0);
    EXPECT_TRUE(IsDateBefore(AircraftAt(FindAircraft(kNationGermany, kSampleFighterSuccessor)).year,
                             AircraftAt(FindAircraft(kNationGermany, kSampleFighterSuccessor)).month, 1));

    // A type past its upgrade ("#-") still held: the German AT gun.
    const int atGun = FindSampleElem(kNationGermany, kSampleImportedGun);
    ASSERT_GT(atGun, 0);
    EXPECT_FALSE(IsElementAvailable(atGun, true));
    EXPECT_FALSE(IsDateBefore(gGroundElems[atGun].year, gGroundElems[atGun].month, 1));
    EXPECT_GT(gElemPool[kNationGermany][atGun] + int(SlotsOf(atGun).size()), 0);

    // Plants of an Axis minor ally and of the Soviet side, element and air.
    int hungarian = 0, sovietElem = 0, sovietAir = 0, axisAir = 0;
    for (int loc = 1; loc < gCities.count && loc < kMaxCities; ++loc) {
        const City_s& c = gCities.city[loc];
        for (int s = 0; s < kSlots; ++s) {
            const int k = c.factory[s];
            if (k == 0) continue;
            const int nat = k < 0 ? AircraftAt(-k).nat : GroundElemAt(k).nat;
            hungarian += c.player == kSideAxis && nat == kNationHungary;
            sovietElem += c.player == kSideSoviet && k > 0 && GroundElemAt(k).type < 96;
            sovietAir += c.player == kSideSoviet && k < 0;
            axisAir += c.player == kSideAxis && k < 0;
        }
    }
    EXPECT_GE(hungarian, 2);
    EXPECT_GT(sovietElem, 0);
    EXPECT_GT(sovietAir, 0);
    EXPECT_GE(axisAir, 4);

    // Captured Soviet types in the German pool.
    int captured = 0;
    for (int e = 1; e < kMaxGroundElems; ++e)
        if (gGroundElems[e].nat == kNationSoviet && gElemPool[kNationGermany][e] > 0) ++captured;
    EXPECT_GE(captured, 2);

    // Hiwis: a pool and units holding them.
    EXPECT_GT(gGameState.hiwiReturned, 0);
    int hiwiUnits = 0;
    for (int u = 1; u < gUnitCount; ++u)
        hiwiUnits += gUnits[u].player == kSideAxis && (gUnits[u].hiwi_Sup > 0 || gUnits[u].hiwi_Lab > 0);
    EXPECT_GT(hiwiUnits, 0);

    // Production levels besides 100 % (stored as percent + 1, 0 for 100).
    int other = 0;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 6; ++i)
            other += gGameState.productionLevels[side][i] != 0 && gGameState.productionLevels[side][i] != 101;
    EXPECT_GT(other, 0);
}

} // namespace sample_production_play
