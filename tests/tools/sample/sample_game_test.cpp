// The sample scenario played for its 20 turns, seeded, by two scripted
// players: each side turn, each side attacks a few enemy stacks next to its
// own units and ends its turn. The logistics phases and battles leave their
// event logs and combat logs in the save folder; the counts read from those
// files show which rule areas acted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ground/attacks/land_attack.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/queries/hex_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "tests/support/play_logs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "turn/checks/game_invariants.h"
#include "turn/flow/turn_flow.h"
#include "turn/flow/victory.h"

int ToolCmdNewGame(const std::vector<std::string>& args);

namespace {

constexpr int kAttacksPerSideTurn = 4;
constexpr int kPassesPerSideTurn = 16;

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    return play_logs::ReadLines(path.string());
}

// The messages of each titled section of one event log file.
std::map<std::string, std::vector<std::string>> EventLogSections(const std::filesystem::path& path) {
    const std::vector<std::string> lines = ReadLines(path);
    std::map<std::string, std::vector<std::string>> sections;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].find_first_not_of('_') != std::string::npos || lines[i].size() < 40) continue;
        std::vector<std::string>& messages = sections[lines[i + 1]];
        for (size_t j = i + 3; j < lines.size() && !lines[j].empty(); ++j)
            messages.push_back(lines[j]);
        i += 2;
    }
    return sections;
}

// The files of the save folder whose names start with prefix, in the order
// of their turn stamps (turn, then Axis before Soviet).
std::vector<std::filesystem::path> LogFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct GameCounts_s {
    int sideTurns = 0;
    int eventLogs = 0;
    int weatherChanges = 0;
    int supplyDeliveries = 0; // phases that delivered ammunition to front-line units
    int battles = 0;
    int battlesWithWeaponLosses = 0;
    int weaponLosses = 0;
    int weaponsWithKills = 0;
    int arrivals = 0;
    int withdrawals = 0;
    int upgrades = 0;
    int partisans = 0;
    int partisanRecruits = 0; // squads recruited from the countryside
    int townPartisans = 0;    // squads or battalions from thinly held towns
    int surrenders = 0;
    int leaderEvents = 0;
    int unitFortPoints = 0;          // fort points that units (with their engineers) built
    int railRepairs = 0;             // side turns' falls of a hex's rail damage (2 and above)
    int railHexesCleared = 0;        // of them, hexes whose damage fell to 0
    int constructionDrawn = 0;       // construction units sent from their HQs onto the rail
    int vehicleReports = 0;          // the sides' vehicle summaries in the logistics logs
    int vehicleMismatches = 0;       // lines of a vehicle report flagged "!!"
    int vehicleBalanceBreaks = 0;    // summaries whose total less change differs from the side's last
    int phasesMissingProduction = 0; // event logs from turn 2 without a production line named
    int64_t locationTons[3][2] = {}; // by side: supplies and fuel in its locations, first and last
};

// Supplies and fuel in a side's locations.
int64_t LocationTons(int side) {
    int64_t tons = 0;
    for (int i = 1; i < gCities.count; ++i)
        if (gCities.city[i].player == side)
            tons += int64_t(gCities.city[i].supplyStore) + gCities.city[i].fuelStore;
    return tons;
}

// Rail damage of every hex of the rules' map, and the construction units
// (formation type 16, no HQ) standing on the map.
struct RailState_s {
    std::vector<uint8_t> damage;
    std::set<int> constructionOnMap;
};

RailState_s TakeRailState() {
    RailState_s r;
    r.damage.resize(size_t(kRulesMapMaxX + 1) * kMapDim);
    for (int x = kRulesMapMinX; x <= kRulesMapMaxX; ++x)
        for (int y = kRulesMapMinY; y <= kRulesMapMaxY; ++y)
            r.damage[size_t(x) * kMapDim + y] = HexAt(x, y).railDamage;
    for (int id = 1; id < std::min<int>(gUnitCount, kMaxUnits); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type != 0 && u.x > 0 && u.hq < 1 && ObTypeAt(u.type).type == kObTypeConstruction)
            r.constructionOnMap.insert(id);
    }
    return r;
}

// Repairs between two states: rail damage that fell (damage only falls by
// repair) and construction units newly on the map.
void CountRailRepairs(const RailState_s& before, const RailState_s& after, GameCounts_s& counts) {
    for (size_t i = 0; i < before.damage.size(); ++i)
        if (before.damage[i] >= 2 && after.damage[i] < before.damage[i]) {
            ++counts.railRepairs;
            counts.railHexesCleared += after.damage[i] == 0;
        }
    for (int id : after.constructionOnMap)
        counts.constructionDrawn += before.constructionOnMap.count(id) == 0;
}

// Every enemy stack next to a unit of the side to move that can attack it,
// in unit id order, one entry per hex.
std::vector<std::pair<int, int>> AttackTargets() {
    const int side = gGameState.playerSide;
    std::vector<std::pair<int, int>> targets;
    std::set<std::pair<int, int>> seen;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int enemy = 1; enemy < last; ++enemy) {
        const Unit_s& e = gUnits[enemy];
        if (e.type == 0 || e.x <= 0 || e.player == side || !IsCombatUnit(enemy)) continue;
        if (seen.count({e.x, e.y})) continue;
        for (int own = 1; own < last; ++own) {
            const Unit_s& u = gUnits[own];
            if (u.type == 0 || u.x <= 0 || u.player != side || u.hq > 0 || !IsCombatUnit(own)) continue;
            if (HexDistance(u.x, u.y, e.x, e.y) != 1) continue;
            seen.insert({e.x, e.y});
            targets.emplace_back(e.x, e.y);
            break;
        }
    }
    return targets;
}

// The broken invariants of the game's tables, one per line; empty when all hold.
std::string BrokenInvariant() {
    std::string text;
    for (const std::string& line : CheckGameInvariants(10))
        text += line + "\n";
    return text;
}

// The scripted orders of one side turn: a hasty attack on each of the first
// few enemy stacks in reach. Answers the number of battles fought.
int ScriptedAttacks() {
    GameState_s& gs = gGameState;
    int fought = 0;
    for (const auto& [x, y] : AttackTargets()) {
        if (fought == kAttacksPerSideTurn) break;
        // An earlier battle may have moved or destroyed the stack.
        bool enemyThere = false;
        for (int id = GetFirstUnitInHex(x, y); id > 0 && !enemyThere; id = gUnits[id].next)
            enemyThere = gUnits[id].player != gs.playerSide;
        if (!enemyThere) continue;
        gs.mapMode = kMapModeNormal;
        gs.attackType = 1;
        gs.attackerSide = gs.playerSide;
        gs.defenderSide = 0;
        ToolListAttackers(x, y, false);
        if (gs.attackers.count == 0) continue;
        ResolveLandAttack(gs.playerSide, 0, x, y);
        ++fought;
        const std::string broken = BrokenInvariant();
        EXPECT_EQ(broken, "") << "after turn " << gs.turn << ", side " << gs.playerSide << ": attack on ("
                              << x << ", " << y << ")";
        if (!broken.empty()) break;
    }
    return fought;
}

class SampleGame : public ::testing::Test {
  protected:
    TempDir_c dir;
    int32_t messageDelay = gPrefs.words[kPrefMessageDelay];
    int32_t autoSave = gPrefs.words[kPrefAutoSave];

    void TearDown() override {
        gDebugMode = false;
        gCombatLogOn = false;
        gLogisticsLogOn = false;
        gPrefs.words[kPrefMessageDelay] = messageDelay;
        gPrefs.words[kPrefAutoSave] = autoSave;
    }

    // Plays the sample from its first turn to its end with both sides under
    // the script; answers what the log files hold.
    void Play(GameCounts_s& counts) {
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        const std::string start = dir.File("start.sav");
        ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), kSampleScenarioFile, start, "--seed", "4"}), 0);
        const uint32_t seed = 21;
        ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;
        gPrefs.words[kPrefMessageDelay] = 0;
        gPrefs.words[kPrefAutoSave] = 0;
        ASSERT_TRUE(ToolLoadSavedGame(start, error)) << error;
        GameState_s& gs = gGameState;
        ASSERT_EQ(gs.turn, 1);
        ASSERT_EQ(gs.lastTurn, kSampleLastTurn);
        // Two players at one machine; the logs of every phase (with the
        // vehicle reports) and every shot of the battles are kept.
        gs.options.words[kSideAxis][kOptComputerControlled] = 0;
        gs.options.words[kSideSoviet][kOptComputerControlled] = 0;
        gDebugMode = true;
        gCombatLogOn = true;
        gLogisticsLogOn = true;
        for (int side = 1; side <= 2; ++side)
            counts.locationTons[side][0] = LocationTons(side);
        ASSERT_EQ(BrokenInvariant(), "") << "in the new game";

        int passes = 0;
        for (;;) {
            if (gs.turnState == kTurnStateOrders) {
                if (CheckGameEnd()) break;
                counts.battles += ScriptedAttacks();
                gs.turnState = kTurnStateEndRequested;
            } else if (gs.turnState == kTurnStateLeaveToMenu) {
                break;
            }
            ASSERT_LE(++passes, kPassesPerSideTurn * (counts.sideTurns + 1))
                << "the turn flow stopped in state " << int(gs.turnState);
            const int side = gs.playerSide, turn = gs.turn;
            const RailState_s railBefore = TakeRailState();
            RunTurnFlow();
            CountRailRepairs(railBefore, TakeRailState(), counts);
            if (gs.playerSide != side || gs.turn != turn) {
                ++counts.sideTurns;
                ASSERT_EQ(BrokenInvariant(), "")
                    << "after the logistics phase of turn " << gs.turn << ", side " << gs.playerSide;
            }
        }
        EXPECT_EQ(gs.turn, kSampleLastTurn);
        for (int side = 1; side <= 2; ++side)
            counts.locationTons[side][1] = LocationTons(side);
        CountLogs(counts);
    }

    void CountLogs(GameCounts_s& counts) {
        const std::string save = dir.File("dat/save");
        std::map<std::string, std::string> weather; // zone: condition
        for (const auto& file : LogFiles(save, "EventLog(")) {
            ++counts.eventLogs;
            auto sections = EventLogSections(file);
            for (const std::string& line : sections["WEATHER"]) {
                const size_t colon = line.find(": ");
                const size_t roll = line.find(" (die roll");
                if (colon == std::string::npos || roll == std::string::npos) continue;
                const std::string zone = line.substr(0, colon),
                                  now = line.substr(colon + 2, roll - colon - 2);
                const auto was = weather.find(zone);
                if (was != weather.end() && was->second != now) ++counts.weatherChanges;
                weather[zone] = now;
            }
            static const std::regex delivered(R"(^([0-9]+) tons of ammo delivered to front line units$)");
            std::smatch m;
            for (const std::string& line : sections["AMMUNITION AND SUPPLY USAGE"])
                if (std::regex_match(line, m, delivered) && std::stoi(m[1]) > 0) ++counts.supplyDeliveries;
            counts.arrivals += int(sections["ARRIVED UNITS"].size());
            counts.withdrawals += int(sections["UNIT WITHDRAWAL"].size());
            counts.upgrades += int(sections["UNIT TOE(OB) UPGRADES AND RENAMES"].size() +
                                   sections["GROUND ELEMENT UPGRADES"].size());
            counts.partisans += int(sections["PARTISANS"].size());
            for (const std::string& line : sections["PARTISANS"]) {
                counts.partisanRecruits += line.find("recruited from the countryside") != std::string::npos;
                counts.townPartisans += line.find("recruited from cities") != std::string::npos ||
                                        line.find("from the people of") != std::string::npos;
            }
            counts.surrenders += int(sections["SURRENDERS"].size());
            static const std::regex forts(
                R"(^Units: [0-9]+ tons of supply used to build [0-9]+ level forts \(([0-9]+) fort points\)$)");
            for (const std::string& line : sections["DEBUG LOG"])
                if (std::regex_match(line, m, forts)) counts.unitFortPoints += std::stoi(m[1]);
            counts.leaderEvents += int(sections["LEADERS"].size());
            // Every phase from turn 2 on reports what was made.
            if (file.filename().string() >= "EventLog(Turn 002") {
                const std::vector<std::string>& made = sections["PRODUCTION"];
                for (const char* what : {" tons of SUPPLIES produced in ", " VEHICLES produced in ",
                                         " ARMAMENTS produced in ", " MANPOWER recruited in "})
                    counts.phasesMissingProduction +=
                        std::none_of(made.begin(), made.end(), [what](const std::string& line) {
                            return line.find(what) != std::string::npos;
                        });
            }
        }
        // The vehicle reports after each phase: nothing flagged, and each
        // side's total less its change (the count it started with) the same
        // from one report to the next.
        static const std::regex summary(
            R"(^>> (Axis|Soviet) SUMMARY: (-?[0-9]+) total \(-?[0-9]+ ready\), (-?[0-9]+) change$)");
        std::map<std::string, long long> startCount;
        for (const auto& file : LogFiles(save, "LogisticsMessages(")) {
            std::smatch m;
            for (const std::string& line : ReadLines(file)) {
                counts.vehicleMismatches += line.rfind("!!", 0) == 0;
                // Only a line that starts as a summary can be one: the
                // expression is run on those alone.
                if (line.rfind(">> ", 0) != 0 || line.find(" SUMMARY: ") == std::string::npos) continue;
                if (!std::regex_match(line, m, summary)) continue;
                ++counts.vehicleReports;
                const long long start = std::stoll(m[2]) - std::stoll(m[3]);
                const auto was = startCount.find(m[1]);
                counts.vehicleBalanceBreaks += was != startCount.end() && was->second != start;
                startCount[m[1]] = start;
            }
        }
        // A line of the combat log: battle, level, "text". A weapon's loss
        // names the target, the shooter and its weapon.
        static const std::regex loss(
            R"(^([0-9]+),[0-9]+,"(Damaged )?.+ destroyed by .+'s (.+) - range [0-9]+,.*"$)");
        std::set<std::string> weapons;
        for (const auto& file : LogFiles(save, "CombatMessages(")) {
            std::set<std::string> battles;
            std::smatch m;
            for (const std::string& line : ReadLines(file))
                if (line.find(" destroyed by ") != std::string::npos &&
                    line.find(" - range ") != std::string::npos && std::regex_match(line, m, loss)) {
                    ++counts.weaponLosses;
                    battles.insert(m[1]);
                    weapons.insert(m[3]);
                }
            counts.battlesWithWeaponLosses += int(battles.size());
        }
        counts.weaponsWithKills = int(weapons.size());
    }
};

TEST_F(SampleGame, TwentyScriptedTurnsLeaveEachBuiltRuleAreaInTheLogs) {
    GameCounts_s c;
    ASSERT_NO_FATAL_FAILURE(Play(c));
    std::printf("side turns %d, event logs %d, weather changes %d, supply deliveries %d, battles %d "
                "(%d with weapon losses, %d losses by %d weapons), leader events %d, arrivals %d, "
                "withdrawals %d, upgrades %d, partisans %d (%d countryside recruitings, %d from towns), "
                "surrenders %d, fort points built by units %d, rail repairs %d (%d hexes cleared), "
                "construction units drawn %d\n",
                c.sideTurns, c.eventLogs, c.weatherChanges, c.supplyDeliveries, c.battles,
                c.battlesWithWeaponLosses, c.weaponLosses, c.weaponsWithKills, c.leaderEvents, c.arrivals,
                c.withdrawals, c.upgrades, c.partisans, c.partisanRecruits, c.townPartisans, c.surrenders,
                c.unitFortPoints, c.railRepairs, c.railHexesCleared, c.constructionDrawn);

    enum class Rule_e { Built, Pending };
    struct Area_s {
        const char* name;
        int count;
        Rule_e rule;
    };
    const Area_s areas[] = {
        {"weather changes", c.weatherChanges, Rule_e::Built},
        {"supply delivered", c.supplyDeliveries, Rule_e::Built},
        {"battles", c.battles, Rule_e::Built},
        {"battles with losses by weapon", c.battlesWithWeaponLosses, Rule_e::Built},
        {"weapons that destroyed elements", c.weaponsWithKills, Rule_e::Built},
        {"leader events", c.leaderEvents, Rule_e::Built},
        {"arrivals", c.arrivals, Rule_e::Built},
        {"withdrawals", c.withdrawals, Rule_e::Built},
        {"upgrades", c.upgrades, Rule_e::Built},
        {"partisans", c.partisans, Rule_e::Built},
        {"partisans recruited in the countryside", c.partisanRecruits, Rule_e::Built},
        {"partisans from thinly held towns", c.townPartisans, Rule_e::Built},
        {"fort points built by units", c.unitFortPoints, Rule_e::Built},
        {"rail damage repaired", c.railRepairs, Rule_e::Built},
        {"damaged rail hexes repaired whole", c.railHexesCleared, Rule_e::Built},
        {"construction units drawn onto damaged rail", c.constructionDrawn, Rule_e::Built},
        // On the sample's narrow front no unit stands more than 25 hexes from
        // a supplied friend, so no isolated unit gives up.
        {"surrenders of isolated units", c.surrenders, Rule_e::Pending},
    };
    // Each side moves in turns 1 to 19; turn 20's Axis turn ends the game
    // and has no logistics phase, nor has the Axis turn 1.
    EXPECT_EQ(c.sideTurns, 2 * (kSampleLastTurn - 1));
    EXPECT_EQ(c.eventLogs, 2 * (kSampleLastTurn - 1) - 1);

    // Production keeps up with what the units draw, and every vehicle that
    // comes or goes, in battle too, is booked.
    EXPECT_EQ(c.phasesMissingProduction, 0);
    EXPECT_EQ(c.vehicleReports, 2 * c.eventLogs) << "a report of each side after each phase";
    EXPECT_EQ(c.vehicleMismatches, 0);
    EXPECT_EQ(c.vehicleBalanceBreaks, 0);
    for (int side = 1; side <= 2; ++side) {
        const int64_t first = c.locationTons[side][0], last = c.locationTons[side][1];
        EXPECT_GE(last * 100, first * 80) << "side " << side << ": " << first << " tons, then " << last;
        EXPECT_LE(last * 100, first * 150) << "side " << side << ": " << first << " tons, then " << last;
    }
    for (const Area_s& a : areas) {
        if (a.rule == Rule_e::Pending) continue;
        EXPECT_GT(a.count, 0) << a.name;
    }
}

} // namespace
