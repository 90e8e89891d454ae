// The upkeep of men and equipment acting in played games of the sample
// scenario, read from the logs that `play --logs` writes: the vehicles a
// march costs, the Hiwis recruited in the occupied towns, the people leaving
// them, repairs, the tables taking a newer gun, the manpower reports, and
// the disabled men of battles coming back to the pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "ground/battle/battle_books.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/play_logs.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);
int ToolCmdMove(const std::vector<std::string>& args);
int ToolCmdAttack(const std::vector<std::string>& args);

namespace {

using play_logs::Numbers;
using play_logs::Phase_s;
using play_logs::ReadPhases;
using play_logs::ReadText;

bool Load(const std::string& save) {
    gActiveScreenId = kScreenLoad;
    return LoadGame(EngUtf8ToUtf16(save).c_str(), true, false);
}

int ElemNamed(const char* name, int nation) {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].nat == nation && std::string(gGroundElems[id].name) == name) return id;
    return 0;
}

// Manpower slot sizes of the Soviet towns the Axis holds.
int OccupiedManpower() {
    int total = 0;
    for (int id = 1; id < gCities.count && id < kMaxCities; ++id) {
        const City_s& c = gCities.city[id];
        if (c.player != kSideAxis || c.nat != kNationSoviet) continue;
        for (int slot = 0; slot < 20; ++slot)
            if (c.factory[slot] > 0 && gGroundElems[c.factory[slot]].type == kElemCodeManpower)
                total += c.fNum[slot];
    }
    return total;
}

struct SampleUpkeep : ::testing::Test {
    TempDir_c dir;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
    }
    std::string NewGame(const std::string& name, const std::vector<std::string>& extra = {}) {
        const std::string save = dir.File(name);
        std::vector<std::string> args{"--data", dir.Path(), kSampleScenarioFile, save, "--seed", "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        testing::internal::CaptureStdout();
        const int rc = ToolCmdNewGame(args);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0);
        return save;
    }
    int Play(const std::string& save, int turns, const std::string& out) {
        testing::internal::CaptureStdout();
        const int rc = ToolCmdPlay({"--data", dir.Path(), save, "--turns", std::to_string(turns), "--out",
                                    out, "--seed", "21", "--logs"});
        testing::internal::GetCapturedStdout();
        return rc;
    }
};

// A motorised division that marches 10 of its movement points loses a fifth
// of that share of its allowance in vehicles when its side's next phase
// books the wear: nine in ten of them damaged, the rest destroyed.
TEST_F(SampleUpkeep, AMarchOfTenPointsCostsTheDivisionItsShareOfVehicles) {
    const std::string start = NewGame("start.sav", {"--ai", "none"});
    ASSERT_TRUE(Load(start));
    int division = 0;
    for (int id = 1; id < gUnitCount && !division; ++id)
        if (gUnits[id].player == kSideAxis && gUnits[id].nat == kNationGermany && gUnits[id].x > 0 &&
            ObTypeAt(gUnits[id].type).type == kObTypeMotorizedInfantry && gUnits[id].hq == 0)
            division = id;
    ASSERT_GT(division, 0);
    const int x = gUnits[division].x, y = gUnits[division].y;
    ASSERT_EQ(gUnits[division].cur, gUnits[division].move);

    const std::string moved = dir.File("moved.sav");
    std::string out;
    ASSERT_EQ(RunToolOnSave(ToolCmdMove, dir, start,
                            {std::to_string(division), std::to_string(x - 4), std::to_string(y), moved}, out),
              0)
        << out;
    ASSERT_TRUE(Load(moved));
    const Unit_s& u = gUnits[division];
    ASSERT_EQ(u.move - u.cur, 10) << out;
    ASSERT_GT(u.truck, 0);
    const int share = 10 * 100 / u.move / 5;
    const int worn = u.truck * share / 100;
    ASSERT_GE(worn, 1) << "the division holds too few vehicles to show the wear";
    const std::string name = u.name;

    ASSERT_EQ(Play(moved, 1, dir.File("after.sav")), 0);
    const std::vector<Phase_s> phases = ReadPhases(dir.File("dat/save"));
    ASSERT_EQ(phases.size(), 2u);
    const Phase_s& axis = phases[0].side == "Ax" ? phases[0] : phases[1];
    ASSERT_EQ(axis.side, "Ax");
    const int damaged = worn * 9 / 10;
    EXPECT_EQ(Numbers(axis.events, R"((-?\d+) vehicles were lost this turn due to unit movement)"),
              std::vector<std::vector<int>>{{worn - damaged}})
        << axis.events;
    EXPECT_EQ(Numbers(axis.events, R"((-?\d+) vehicles were damaged this turn due to unit movement)"),
              std::vector<std::vector<int>>{{damaged}});
    // The division is the only unit that moved, and its loss is booked as
    // the wear of movement.
    const std::string booked = "TruckLoss (" + std::to_string(worn - damaged) + " of " +
                               std::to_string(worn - damaged) + " lost, " + std::to_string(damaged) + " of " +
                               std::to_string(damaged) + " damaged, [" + std::to_string(division) + "] " +
                               name;
    EXPECT_NE(axis.trucks.find(booked), std::string::npos) << axis.trucks;
    EXPECT_EQ(
        Numbers(axis.trucks, R"((\d+) of \d+ lost, \d+ of \d+ damaged, \[\d+\] [^,]*, UnitTruckAttrition)")
            .size(),
        1u);
}

// Twenty turns of the sample, both sides' phases with their logs; one run
// serves every check.
TEST_F(SampleUpkeep, TwentyTurnsShowTheUpkeepOfMenAndEquipmentInTheLogs) {
    const std::string start = NewGame("start.sav");
    ASSERT_TRUE(Load(start));
    const int occupiedBefore = OccupiedManpower();
    ASSERT_GT(occupiedBefore, 0);
    // German units start with Hiwis serving in their support and labour
    // slots, and the new game kept them (none beyond the elements present).
    int withHiwis = 0;
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hiwi_Sup == 0 && u.hiwi_Lab == 0) continue;
        EXPECT_EQ(u.nat, kNationGermany) << id;
        for (const auto& [count, slot] :
             {std::pair{u.hiwi_Sup, u.hiwi_SupId}, std::pair{u.hiwi_Lab, u.hiwi_LabId}})
            if (count > 0) {
                ASSERT_GE(slot, 1);
                EXPECT_LE(count, u.sqd[slot - 1].num + u.sqd[slot - 1].dam) << id;
            }
        ++withHiwis;
    }
    EXPECT_GT(withHiwis, 0);
    const int atGun = ElemNamed("AT Gun", kNationGermany),
              newGun = ElemNamed("Medium AT Gun", kNationGermany);
    ASSERT_GT(atGun, 0);
    ASSERT_EQ(gGroundElems[atGun].upgrade, newGun);
    std::vector<int> typesWithGun;
    size_t slotsWithGun = 0;
    for (int ob = 1; ob < kMaxObTypes; ++ob) {
        if (gObTypes[ob].type <= 0 || gObTypes[ob].nat == kNationSoviet) continue;
        const auto n = std::count(std::begin(gObTypes[ob].sqd), std::end(gObTypes[ob].sqd), atGun);
        if (n > 0) typesWithGun.push_back(ob);
        slotsWithGun += size_t(n);
    }
    ASSERT_FALSE(typesWithGun.empty());

    const std::string end = dir.File("after20.sav");
    ASSERT_EQ(Play(start, 20, end), 0);
    const std::vector<Phase_s> phases = ReadPhases(dir.File("dat/save"));
    ASSERT_GE(phases.size(), 30u);

    int migrated = 0, axisPhases = 0, upgradePhases = 0;
    for (const Phase_s& p : phases) {
        SCOPED_TRACE("turn " + std::to_string(p.turn) + " " + p.side);
        if (p.side == "Ax") {
            ++axisPhases;
            // The Hiwis of the event list are those of the towns the
            // logistics log lists, the centres the sizes of their slots.
            const auto recruited = Numbers(p.events, R"((\d+) Hiwis recruited in (\d+) manpower centers)");
            ASSERT_EQ(recruited.size(), 1u) << p.events;
            int hiwis = 0, sizes = 0, damagedSlots = 0;
            for (const auto& slot :
                 Numbers(p.logistics,
                         R"(\] [^\n]*: (\d+) x \[\d+\] Manpower adds (\d+) Hiwis \((\d+) damage\))")) {
                sizes += slot[0];
                hiwis += slot[1];
                damagedSlots += slot[2] > 0;
            }
            EXPECT_GT(recruited[0][0], 0);
            EXPECT_EQ(recruited[0][0], hiwis);
            EXPECT_EQ(recruited[0][1], sizes);
            if (p.turn == 2) {
                EXPECT_GT(damagedSlots, 0) << "a damaged town gives fewer Hiwis";
            }
        } else {
            // People leave the occupied towns: 50K a size point.
            for (const auto& line : Numbers(p.events, R"((-?\d+)K Soviet population has migrated)")) {
                EXPECT_EQ(line[0] % 50, 0);
                EXPECT_GE(line[0], 0);
                migrated += line[0] / 50;
            }
        }
        // Damaged elements are repaired in every phase from the second turn.
        const auto repaired =
            Numbers(p.logistics, R"(>> Repaired (\d+) out of (\d+) damaged vehicles, (\d+) out of )"
                                 R"((\d+) damaged guns, (\d+) out of (\d+) damaged infantry )"
                                 R"(weapons, and (\d+) out of (\d+) damaged squads)");
        if (p.turn >= 2) {
            ASSERT_EQ(repaired.size(), 1u) << p.logistics;
            int fixed = 0, held = 0;
            for (int g = 0; g < 8; g += 2) {
                EXPECT_LE(repaired[0][size_t(g)], repaired[0][size_t(g) + 1]);
                fixed += repaired[0][size_t(g)];
                held += repaired[0][size_t(g) + 1];
            }
            EXPECT_GT(held, 0);
            EXPECT_GT(fixed, 0);
        } else {
            EXPECT_TRUE(repaired.empty());
        }
        // The tables take the newer gun in the first Axis phase of July,
        // every one that held the old gun, and only then.
        const size_t upgrades =
            Numbers(p.logistics, R"(\[(\d+)\] AT Gun \([^\n]*\) upgraded in \[(\d+)\])").size();
        if (upgrades > 0) ++upgradePhases;
        if (p.side == "Ax" && p.date == "1941-07-03")
            EXPECT_EQ(upgrades, slotsWithGun) << p.logistics;
        else
            EXPECT_EQ(upgrades, 0u);
        // The four manpower reports, in the order of the phase.
        size_t at = 0;
        for (const char* label :
             {"BEGINNING OF LOGISTICS", "BEFORE REPLACEMENTS", "AFTER REPLACEMENTS", "END OF LOGISTICS"}) {
            const size_t found = p.debug.find(std::string("\n") + label + "\n", at);
            ASSERT_NE(found, std::string::npos) << label << "\n" << p.debug;
            at = found + 1;
        }
        EXPECT_EQ(Numbers(p.debug, R"(\nTOTAL: (-?\d+)\n)").size(), 4u);
    }
    EXPECT_GE(axisPhases, 18);
    EXPECT_EQ(upgradePhases, 1);

    // What left the occupied towns is what the Soviet phases reported.
    ASSERT_TRUE(Load(end));
    EXPECT_GT(migrated, 0);
    EXPECT_EQ(occupiedBefore - OccupiedManpower(), migrated);
    for (int ob : typesWithGun) {
        EXPECT_EQ(std::count(std::begin(gObTypes[ob].sqd), std::end(gObTypes[ob].sqd), atGun), 0) << ob;
        EXPECT_GT(std::count(std::begin(gObTypes[ob].sqd), std::end(gObTypes[ob].sqd), newGun), 0) << ob;
    }
}

// Battles of the opening turn disable men on both sides; the next phases
// return a share of them to the manpower pools, and each pool grows by
// what its line says returned.
TEST_F(SampleUpkeep, MenDisabledInBattlesReturnToThePools) {
    std::string save = NewGame("start.sav", {"--ai", "none"});
    ASSERT_TRUE(Load(save));
    // The Soviet hexes with the most Axis units next to them.
    const std::vector<std::pair<int, int>> targets = StrongestAttackTargets();
    ASSERT_FALSE(targets.empty());
    int fought = 0;
    for (size_t i = 0; i < targets.size() && i < 4; ++i) {
        const std::string next = dir.File("battle" + std::to_string(i) + ".sav");
        std::string out;
        ASSERT_EQ(RunToolOnSave(ToolCmdAttack, dir, save,
                                {std::to_string(targets[i].first), std::to_string(targets[i].second),
                                 "--deliberate", next, "--seed", "5"},
                                out),
                  0)
            << out;
        if (out.find(", result ") != std::string::npos) ++fought;
        save = next;
    }
    ASSERT_GT(fought, 0);
    ASSERT_TRUE(Load(save));
    ASSERT_GT(gGameState.gameMenLost[kSideAxis][kMenLostDisabled], 0);
    ASSERT_GT(gGameState.gameMenLost[kSideSoviet][kMenLostDisabled], 0);

    ASSERT_EQ(Play(save, 1, dir.File("after.sav")), 0);
    const std::vector<Phase_s> phases = ReadPhases(dir.File("dat/save"));
    ASSERT_EQ(phases.size(), 2u);
    for (const Phase_s& p : phases) {
        SCOPED_TRACE(p.side);
        const auto global =
            Numbers(p.logistics, R"(\nGlobal: (\d+) men return \((\d+) killed, (\d+) disabled, )"
                                 R"((\d+) eligible, (\d+) lost, (\d+) return\))");
        ASSERT_EQ(global.size(), 1u) << p.logistics;
        EXPECT_GT(global[0][0], 0);
        EXPECT_EQ(global[0][3], (global[0][2] + 99) / 100) << "a hundredth, rounded up";
        EXPECT_EQ(global[0][0], global[0][3] - global[0][4]);
        // The side's first return: the nation's running total is what its
        // line says returned.
        const char* nation = p.side == "Ax" ? "Germany" : "Soviet Union";
        const auto back =
            Numbers(p.logistics, std::string("\n") + nation +
                                     R"(: (\d+) men return \(\d+ local disabled, \d+ local )"
                                     R"(eligible, \d+ local lost, (\d+) global return, (-?\d+) pool, )"
                                     R"((\d+) total returned\))");
        ASSERT_EQ(back.size(), 1u) << p.logistics;
        EXPECT_GE(back[0][1], 1);
        EXPECT_EQ(back[0][3], back[0][0]);
        // Before the return only the release of the transfer pool touches the
        // German pool in the Axis phase (the men that battles sent back, a
        // quarter, at least one, each phase): the pool as the phase began,
        // grown by both. (Soviet units leaving the map hand their men back
        // before it.)
        if (p.side == "Ax") {
            const auto began = Numbers(p.debug, R"(\nGermany manpower active pool: (-?\d+)\n)");
            const auto transfer = Numbers(p.debug, R"(\nGermany manpower transfer pool: (-?\d+)\n)");
            ASSERT_GE(began.size(), 1u) << p.debug;
            ASSERT_GE(transfer.size(), 1u) << p.debug;
            const int64_t t = transfer[0][0];
            const int64_t released = t > 3 ? t / 4 : t >= 1 ? 1 : 0;
            EXPECT_EQ(back[0][2], began[0][0] + released + back[0][0]);
        }
    }
}

} // namespace
