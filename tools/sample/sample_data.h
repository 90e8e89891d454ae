#pragma once
// The generated data sets: the generic data (devices, ground elements,
// formation types, aircraft types, leaders), the small sample scenario and the
// full-size scenario for benchmarks and stress tests. Everything is made from
// our own tables and the engine's Mersenne Twister seeded explicitly, so the
// same seed gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

// The generic data do not depend on the scenario seed: every scenario made
// here refers to the same type and leader ids, since a new game reloads the
// generic files over the scenario's own copies.
constexpr uint32_t kGenericDataSeed = 19410622;
constexpr uint32_t kDefaultSampleSeed = 1941;

inline constexpr const char* kSampleScenarioFile = "border41";
inline constexpr const char* kSampleScenarioName = "Border Battles 1941";
// The same ground in the first winter: late November 1941, snow and blizzard.
inline constexpr const char* kWinterScenarioFile = "winter41";
inline constexpr const char* kWinterScenarioName = "Winter Crisis 1941";
// The sample scenarios end within 20 turns, so a short game reaches the end.
constexpr int kSampleLastTurn = 20;
// The attack stances (0..4) of the sample scenarios' sides.
constexpr int kSampleAxisAttackStance = 3;
constexpr int kSampleSovietAttackStance = 2;
// The location the computer's dated Axis turn asks the owner of: a Soviet
// town in every generated scenario.
constexpr int kSampleLocationFive = 5;
// Finland is out of the war in every generated scenario: the one finding the
// scenario check names in each of them.
inline constexpr const char* kSampleCheckFinding = "Nation Finland set as 'surrendered'";
// HQ formation types (HQ levels 1 to 6) stand at these ids and above.
constexpr int kFirstHqObType = 500;
inline constexpr const char* kBigScenarioFile = "fullfront";
inline constexpr const char* kBigScenarioName = "Full Front 1941";
// The data folder's marker file, looked for under "dat" at start-up.
inline constexpr const char* kDataMarkerFile = "tvfind.txt";

// What a nation's scenarios are built from; 0 where the nation has no such type.
struct SampleNation_s {
    int nat = 0;
    // Formation types.
    int infantry = 0, armour = 0, motorised = 0, cavalry = 0, security = 0, fort = 0, partisan = 0;
    int infantryLater = 0; // the type the infantry type upgrades to, 0 none
    int highCommand = 0, groupHq = 0, armyHq = 0, corpsHq = 0, airHq = 0, airBase = 0, construction = 0;
    int artillery = 0, antiTank = 0, flak = 0, engineer = 0, constructionUnit = 0;
    // Aircraft types.
    int fighter = 0, tactical = 0, bomber = 0, recon = 0, transport = 0;
    std::vector<int> elems;      // ground element types of the nation
    std::vector<int> aircraft;   // aircraft types of the nation
    std::vector<int> leaders;    // leaders of the nation, best first
    std::vector<int> airLeaders; // leaders who command air HQs only
};

struct SampleCatalog_s {
    SampleNation_s nation[kPoolNationCount];
    int infrastructure[120] = {}; // element type id by type code 96..110
};

// Fills the type tables and the leaders into a cleared world.
void BuildSampleGenericData(FixtureWorld_c& world, SampleCatalog_s& catalog);

// Clear, generic data, then the scenario, all in the tables.
// lastTurn 0 keeps the scenario's own last turn.
void BuildSampleScenario(FixtureWorld_c& world, uint32_t seed, int lastTurn = 0);
void BuildWinterScenario(FixtureWorld_c& world, uint32_t seed, int lastTurn = 0);
void BuildBigScenario(FixtureWorld_c& world, uint32_t seed);

// Writes a data folder under base: "dat" with the marker file, the generic
// data files and the scenario, and the empty folders the program expects.
// On failure answers false with a one-line reason.
// The sample data set holds both sample scenarios.
bool WriteSampleDataSet(const std::string& base, uint32_t seed, std::string& error, int lastTurn = 0);
bool WriteBigScenarioDataSet(const std::string& base, uint32_t seed, std::string& error);
