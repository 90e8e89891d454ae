#include "tools/sample/sample_data.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/settings/editor_flags.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/random_streams.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/hooks/query_hooks.h"
#include "tools/sample/sample_info.h"
#include "tools/sample/sample_leaders.h"
#include "tools/sample/sample_aircombat.h"
#include "tools/sample/sample_strikes.h"
#include "tools/sample/sample_aircraft_range.h"
#include "tools/sample/sample_equipment.h"
#include "tools/sample/sample_airsupply.h"
#include "tools/sample/sample_manpower.h"
#include "tools/sample/sample_replacements.h"
#include "tools/sample/sample_report.h"
#include "tools/sample/sample_sea_lift.h"
#include "tools/sample/sample_objectives.h"
#include "tools/sample/sample_builds.h"
#include "tools/sample/sample_computer_support.h"
#include "tools/sample/sample_organisation.h"
#include "tools/sample/sample_scenario_check.h"
#include "tools/sample/sample_renames.h"
#include "turn/checks/derived_values.h"
#include "turn/services/rule_services.h"
#include "tools/sample/sample_air.h"
#include "tools/sample/sample_air_organisation.h"
#include "tools/sample/sample_air_panels.h"
#include "tools/sample/sample_air_report.h"
#include "tools/sample/sample_pools.h"
#include "tools/sample/sample_production.h"
#include "tools/sample/sample_merge_pair.h"
#include "tools/sample/sample_rail_repair.h"
#include "tools/sample/sample_evacuation.h"
#include "turn/supply/unit_needs.h"
#include "turn/surrender/nation_surrender.h"
#include "tools/sample/big_scenario_air.h"

namespace {

// ---- Random numbers ----------------------------------------------------------

// The generator ignores the lowest bit of its seed, so a seed is mixed first
// (seeds 2k and 2k + 1 would otherwise give the same data). Two mixed values
// that differ only in that bit are told apart by one skipped draw.
uint32_t MixSeed(uint32_t v) {
    v += 0x9e3779b9u;
    v ^= v >> 16;
    v *= 0x85ebca6bu;
    v ^= v >> 13;
    v *= 0xc2b2ae35u;
    v ^= v >> 16;
    return v;
}

struct Rng_s {
    EngMt_s mt;
    explicit Rng_s(uint32_t seed) {
        const uint32_t mixed = MixSeed(seed);
        EngMtInit(&mt);
        EngMtSeed(&mt, mixed);
        if ((mixed & 1u) == 0) EngMtBelow(&mt, 2);
    }
    int Below(int n) { return n <= 0 ? 0 : int(EngMtBelow(&mt, uint32_t(n))); }
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); } // lo..hi
    bool Chance(int pct) { return Below(100) < pct; }
};

// ---- Generic data tables -------------------------------------------------------

// Weapons. Ranges are in metres, as battles are fought (from 35 km down to
// 50 m); accuracy and penetration on the scales of the hit rules.
// clang-format off
const FixtureDevice_s kDevices[] = {
    {.name = "Rifle", .kind = 1, .range = 400, .antiSoft = 3, .acc = 40, .rof = 3},
    {.name = "SMG", .kind = 1, .range = 150, .antiSoft = 5, .acc = 30, .rof = 8},
    {.name = "AT-Rifle", .kind = 1, .range = 300, .antiSoft = 1, .antiArmor = 6, .pen = 30, .acc = 40},
    {.name = "Light MG", .kind = 2, .range = 800, .antiSoft = 8, .acc = 40, .rof = 10},
    {.name = "Heavy MG", .kind = 3, .range = 1800, .antiSoft = 12, .acc = 45, .rof = 12, .antiAir = 2},
    {.name = "50mm Mortar", .kind = 3, .range = 500, .antiSoft = 9, .acc = 30, .rof = 4, .blast = 2},
    {.name = "81mm Mortar", .kind = 3, .range = 2500, .antiSoft = 16, .acc = 30, .rof = 4, .blast = 4},
    {.name = "120mm Mortar", .kind = 6, .range = 5700, .antiSoft = 28, .acc = 30, .rof = 3, .blast = 8},
    {.name = "37mm AT Gun", .kind = 5, .range = 1000, .antiSoft = 6, .antiArmor = 30, .pen = 38, .acc = 50, .rof = 6, .hvap = 58},
    {.name = "45mm AT Gun", .kind = 5, .range = 1000, .antiSoft = 8, .antiArmor = 36, .pen = 45, .acc = 50, .rof = 6, .hvap = 66},
    {.name = "50mm AT Gun", .kind = 5, .range = 1400, .antiSoft = 8, .antiArmor = 48, .pen = 62, .acc = 55, .rof = 6, .hvap = 94},
    {.name = "75mm Infantry Gun", .kind = 5, .range = 3500, .antiSoft = 22, .antiArmor = 8, .pen = 20, .acc = 40},
    {.name = "76mm Gun", .kind = 6, .range = 13000, .antiSoft = 30, .antiArmor = 40, .pen = 62, .acc = 45, .rof = 4},
    {.name = "105mm Howitzer", .kind = 7, .range = 10600, .antiSoft = 45, .antiArmor = 20, .pen = 40, .acc = 35, .blast = 8},
    {.name = "122mm Howitzer", .kind = 7, .range = 11800, .antiSoft = 50, .antiArmor = 22, .pen = 42, .acc = 35, .blast = 9},
    {.name = "150mm Howitzer", .kind = 7, .range = 13300, .antiSoft = 70, .antiArmor = 30, .pen = 50, .acc = 30, .blast = 12},
    {.name = "20mm Flak", .kind = 23, .range = 2200, .antiSoft = 6, .antiArmor = 4, .pen = 18, .acc = 45, .rof = 20, .antiAir = 12, .ceiling = 2000},
    {.name = "88mm Flak", .kind = 23, .range = 10000, .antiSoft = 30, .antiArmor = 50, .pen = 95, .acc = 50, .rof = 8, .antiAir = 30, .ceiling = 8000},
    {.name = "Tank MG", .kind = 2, .range = 800, .antiSoft = 8, .acc = 35, .rof = 10},
    {.name = "20mm Autocannon", .kind = 5, .range = 1000, .antiSoft = 7, .antiArmor = 8, .pen = 20, .acc = 40, .rof = 12},
    {.name = "37mm Tank Gun", .kind = 5, .range = 1000, .antiSoft = 8, .antiArmor = 28, .pen = 36, .acc = 45, .rof = 6},
    {.name = "76mm Tank Gun", .kind = 6, .range = 1500, .antiSoft = 24, .antiArmor = 42, .pen = 64, .acc = 45, .rof = 5, .hvap = 92},
    {.name = "75mm Short Gun", .kind = 6, .range = 2000, .antiSoft = 26, .antiArmor = 14, .pen = 35, .acc = 40, .rof = 5, .heat = 40},
    {.name = "132mm Rocket", .kind = 7, .range = 8500, .antiSoft = 60, .acc = 15, .rof = 16, .blast = 10},
    {.name = "Flamethrower", .kind = 8, .range = 50, .antiSoft = 20, .antiArmor = 4, .acc = 60},
    {.name = "Demolition Charge", .kind = 1, .range = 50, .antiSoft = 12, .antiArmor = 10, .pen = 30, .acc = 50},
    {.name = "7.9mm Aircraft MG", .kind = 0, .range = 600, .antiSoft = 4, .acc = 40, .rof = 20, .antiAir = 6},
    {.name = "20mm Aircraft Cannon", .kind = 0, .range = 800, .antiSoft = 8, .antiArmor = 6, .pen = 20, .acc = 35, .rof = 12, .antiAir = 12},
    {.name = "12.7mm Aircraft MG", .kind = 0, .range = 800, .antiSoft = 6, .acc = 40, .rof = 16, .antiAir = 9},
    {.name = "50kg Bomb", .kind = 13, .range = 100, .antiSoft = 20, .antiArmor = 6, .pen = 10, .acc = 20, .blast = 4, .warhead = 25},
    {.name = "250kg Bomb", .kind = 13, .range = 100, .antiSoft = 60, .antiArmor = 20, .pen = 30, .acc = 15, .blast = 12, .warhead = 120},
    {.name = "Air Rocket", .kind = 13, .range = 1000, .antiSoft = 25, .antiArmor = 20, .pen = 40, .acc = 15, .warhead = 10},
};
// clang-format on

// An element type: name, type code, men, weapons, armour (millimetres),
// speed, fuel use, build cost, size, supply use, reliability, first year and
// month. Supply use is the ammunition (in pounds) one firing spends, which also sets
// its share of a unit's ammunition need; relib rates armour breaking down in
// battle (lower is sounder).
struct ElemTemplate_s {
    const char* name;
    int type;
    int men;
    std::vector<std::pair<const char*, int>> weapons;
    int armor = 0;
    int speed = 0;
    int fuelUse = 0;
    int buildCost = 1;
    int size = 1;
    int supplyUse = 0;
    int relib = 5;
    int year = 1939;
    int month = 1;
};

// clang-format off
const ElemTemplate_s kElemTemplates[] = {
    {"Rifle Squad", 1, 10, {{"Rifle", 8}, {"Light MG", 1}}, 0, 0, 0, 1, 1, 10, 5, 1939, 1},
    {"SMG Squad", 40, 9, {{"SMG", 6}, {"Rifle", 3}}, 0, 0, 0, 1, 1, 12, 5, 1939, 1},
    {"Motor-Inf Squad", 16, 10, {{"Rifle", 8}, {"Light MG", 1}}, 0, 30, 1, 2, 1, 10, 8, 1939, 1},
    {"MG Section", 4, 5, {{"Heavy MG", 1}, {"Rifle", 2}}, 0, 0, 0, 1, 1, 15, 5, 1939, 1},
    {"Light Mortar", 57, 4, {{"50mm Mortar", 1}}, 0, 0, 0, 1, 1, 20, 5, 1939, 1},
    {"Medium Mortar", 5, 6, {{"81mm Mortar", 1}}, 0, 0, 0, 1, 1, 60, 5, 1939, 1},
    {"Heavy Mortar", 58, 8, {{"120mm Mortar", 1}}, 0, 0, 0, 2, 2, 150, 5, 1939, 1},
    {"AT Gun", 6, 5, {{"37mm AT Gun", 1}}, 0, 0, 0, 2, 2, 40, 5, 1939, 1},
    {"Medium AT Gun", 6, 6, {{"50mm AT Gun", 1}}, 0, 0, 0, 3, 2, 50, 5, 1941, 7},
    {"Light AT Gun", 44, 5, {{"45mm AT Gun", 1}}, 0, 0, 0, 2, 2, 35, 5, 1939, 1},
    {"AT Rifle Team", 2, 3, {{"AT-Rifle", 1}, {"Rifle", 1}}, 0, 0, 0, 1, 1, 10, 5, 1939, 1},
    {"Infantry Gun", 62, 7, {{"75mm Infantry Gun", 1}}, 0, 0, 0, 3, 2, 150, 5, 1939, 1},
    {"76mm Gun", 46, 8, {{"76mm Gun", 1}}, 0, 0, 0, 4, 3, 250, 5, 1939, 1},
    {"Howitzer", 9, 10, {{"105mm Howitzer", 1}}, 0, 0, 0, 6, 3, 600, 5, 1939, 1},
    {"Medium Howitzer", 9, 10, {{"122mm Howitzer", 1}}, 0, 0, 0, 6, 3, 700, 5, 1939, 1},
    {"Heavy Howitzer", 32, 12, {{"150mm Howitzer", 1}}, 0, 0, 0, 9, 4, 1200, 5, 1939, 1},
    {"Rocket Launcher", 31, 8, {{"132mm Rocket", 1}}, 0, 30, 2, 5, 3, 1500, 10, 1939, 1},
    {"Engineer Squad", 20, 10, {{"Rifle", 6}, {"Flamethrower", 1}, {"Demolition Charge", 2}}, 0, 0, 0, 1, 1, 15, 5, 1939, 1},
    {"Cavalry Squad", 3, 10, {{"Rifle", 8}, {"Light MG", 1}}, 0, 0, 0, 1, 1, 10, 5, 1939, 1},
    {"Motorcycle Squad", 49, 8, {{"Rifle", 6}, {"Light MG", 1}}, 0, 40, 1, 2, 1, 10, 8, 1939, 1},
    {"Security Squad", 51, 10, {{"Rifle", 9}}, 0, 0, 0, 1, 1, 8, 5, 1939, 1},
    {"Partisan Squad", 52, 10, {{"Rifle", 6}, {"SMG", 2}}, 0, 0, 0, 1, 1, 8, 5, 1939, 1},
    {"Light Flak", 33, 6, {{"20mm Flak", 1}}, 0, 0, 0, 3, 2, 60, 5, 1939, 1},
    {"Heavy Flak", 34, 10, {{"88mm Flak", 1}}, 0, 0, 0, 8, 4, 400, 5, 1939, 1},
    {"Light Tank", 12, 3, {{"37mm Tank Gun", 1}, {"Tank MG", 1}}, 20, 40, 4, 12, 4, 40, 12, 1939, 1},
    {"Medium Tank", 13, 5, {{"76mm Tank Gun", 1}, {"Tank MG", 2}}, 45, 35, 6, 20, 5, 80, 18, 1939, 1},
    {"Heavy Tank", 14, 5, {{"76mm Tank Gun", 1}, {"Tank MG", 3}}, 75, 25, 9, 30, 6, 120, 30, 1939, 1},
    {"Assault Gun", 18, 4, {{"75mm Short Gun", 1}}, 50, 30, 5, 16, 4, 100, 10, 1939, 1},
    {"Armored Car", 11, 4, {{"20mm Autocannon", 1}, {"Tank MG", 1}}, 10, 60, 3, 8, 3, 30, 8, 1939, 1},
    {"HQ Troops", 55, 12, {{"Rifle", 8}}, 0, 0, 0, 1, 1, 5, 5, 1939, 1},
    {"Support", 99, 10, {}, 0, 0, 0, 1, 1, 0, 5, 1939, 1},
    {"Labor Squad", 54, 10, {}, 0, 0, 0, 1, 1, 0, 5, 1939, 1},
};
// clang-format on

// The kinds of factory slots and HQ stocks, one element type each for every
// nation. They stand at ids from kInfrastructureFirstId up, since a captured
// location loses every factory slot that names a lower id.
constexpr int kInfrastructureFirstId = 1480;
struct Infrastructure_s {
    const char* name;
    int code;
};
const Infrastructure_s kInfrastructure[] = {
    {"Vehicle Repair", kElemCodeVehicleRepair},
    {"Supply Dump", kElemCodeSupplyDump},
    {"Fuel Dump", kElemCodeFuelDump},
    {"Manpower", kElemCodeManpower},
    {"Heavy Industry", kElemCodeHeavyIndustry},
    {"Oil", kElemCodeOil},
    {"Fuel", kElemCodeFuel},
    {"Synthetic Fuel", kElemCodeSyntheticFuel},
    {"Resource", kElemCodeResource},
    {"Armaments", kElemCodeArtilleryFactory},
    {"Vehicle", kElemCodeVehicle},
    {"Railyard", kElemCodeRailyard},
    {"Port", kElemCodePort},
};

const char* const kCoreElems[] = {"Rifle Squad",   "MG Section", "Light Mortar", "Medium Mortar",
                                  "AT Gun",        "76mm Gun",   "Howitzer",     "Engineer Squad",
                                  "Cavalry Squad", "Light Flak", "Light Tank",   "Armored Car",
                                  "HQ Troops",     "Support",    "Labor Squad",  "Heavy Howitzer"};
const char* const kGermanElems[] = {"Motor-Inf Squad",  "Medium Tank",  "Assault Gun",    "Heavy Flak",
                                    "Motorcycle Squad", "Infantry Gun", "Security Squad", "Medium AT Gun"};
const char* const kSovietElems[] = {"SMG Squad",       "Motor-Inf Squad", "Medium Tank",   "Heavy Tank",
                                    "Rocket Launcher", "Heavy Flak",      "Heavy Mortar",  "Light AT Gun",
                                    "AT Rifle Team",   "Medium Howitzer", "Partisan Squad"};

// The nations with types of their own, and what they are called.
struct NationStyle_s {
    int nat;
    const char* adjective; // begins the name prefix of the nation's formation types
    const char* infantry;
    const char* armour;
    const char* motorised;
    const char* fighter;
    const char* tactical;
    const char* bomber;
    const char* recon;
    const char* transport;
    int leaders;
};

const NationStyle_s kNationStyles[] = {
    {1, "German", "Infantry Division", "Panzer Division", "Motorized Division", "Falke A1", "Sperber B2",
     "Greif C3", "Elster R1", "Kranich T1", 700},
    {2, "Finnish", "Infantry Division", "Armoured Brigade", nullptr, "Haukka H1", "Kotka K2", nullptr,
     nullptr, nullptr, 60},
    {3, "Italian", "Infantry Division", "Armoured Division", "Motorized Division", "Rondine F1", "Aquila B1",
     nullptr, nullptr, nullptr, 60},
    {4, "Rumanian", "Infantry Division", "Armoured Division", nullptr, "Soim F1", "Vultur B1", nullptr,
     nullptr, nullptr, 80},
    {5, "Hungarian", "Infantry Brigade", "Mobile Brigade", nullptr, "Solyom F1", "Turul B1", nullptr, nullptr,
     nullptr, 60},
    {6, "Slovak", "Infantry Division", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 20},
    {12, "Soviet", "Rifle Division", "Tank Division", "Motorized Division", "Strizh I-1", "Sokol SB-1",
     "Orel DB-1", "Chayka R-1", "Aist T-1", 999},
};

// Syllables for invented names.
const char* const kGermanSyl[] = {"Bar", "Ho",  "Lin", "Stei", "Wal", "Kro", "Mer", "Ten", "Dorn", "Hal",
                                  "Rei", "Tau", "Fel", "Gru",  "Lot", "Mau", "Sen", "Vo",  "Brau", "Kes"};
const char* const kGermanEnd[] = {"ner",   "mann", "berg", "ler", "hardt",
                                  "stein", "rich", "feld", "ke",  "hof"};
const char* const kSovietSyl[] = {"Ko", "Ba", "Vo",  "Lu", "Ze",   "Mi", "Sta", "Pe",   "Gri", "Tu",
                                  "Ro", "Ka", "Dem", "Po", "Sver", "Ya", "Bel", "Cher", "Ni",  "Or"};
const char* const kSovietEnd[] = {"lov", "nov", "shin", "renko", "kov", "sky", "vich", "lin", "tsev", "yev"};
const char* const kFinalsTown[] = {"grad", "burg",  "ovo",  "insk", "itsa",
                                   "au",   "polye", "dorf", "yany", "ets"};
const char* const kInitials = "ABDEFGHIKLMNOPRSTVWZ";

std::string InventName(Rng_s& rng, const char* const* syl, int nSyl, const char* const* end, int nEnd) {
    std::string s = syl[rng.Below(nSyl)];
    if (rng.Chance(40)) {
        std::string mid = syl[rng.Below(nSyl)];
        for (char& c : mid)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        s += mid;
    }
    s += end[rng.Below(nEnd)];
    return s;
}

std::string Ordinal(int n) {
    const int t = n % 100;
    const char* suffix = (t >= 11 && t <= 13) ? "th"
                         : n % 10 == 1        ? "st"
                         : n % 10 == 2        ? "nd"
                         : n % 10 == 3        ? "rd"
                                              : "th";
    return std::to_string(n) + suffix;
}

// "German 1939" for a type organised from January, "Soviet Aug 1941" for one
// organised later in the year.
void SetTypePrefix(ObType_s& ob, const char* adjective) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = ob.firstMonth;
    char text[sizeof ob.name];
    if (month > 1 && month <= 12)
        std::snprintf(text, sizeof text, "%s %s %d", adjective, kMonths[month - 1], int(ob.firstYear));
    else
        std::snprintf(text, sizeof text, "%s %d", adjective, int(ob.firstYear));
    std::memset(ob.name, 0, sizeof ob.name);
    std::memcpy(ob.name, text, std::strlen(text));
}

std::string Roman(int n) {
    static const std::pair<int, const char*> kParts[] = {
        {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    std::string s;
    for (const auto& [v, t] : kParts)
        while (n >= v) {
            s += t;
            n -= v;
        }
    return s;
}

} // namespace

// ---- Generic data -----------------------------------------------------------------

namespace {

// A leader's past and future, so that the promotions, dismissals and checks
// of the first turns have something to act on: battles won and lost in his
// career; the end of his service (most serve to the end of the war, some
// leave from 1942 to 1944, the senior ones more often); for an
// Axis leader of the first rank, sometimes a dated promotion within the
// first year; and for some the victory and defeat credits of a command held
// before the scenario starts (two or more victories make a candidate for
// promotion, defeats well beyond victories one for dismissal).
void GiveLeaderCareer(Rng_s& rng, Leader_s& l, int step, bool soviet) {
    l.won = rng.Range(0, 4 + 3 * step);
    l.lost = rng.Range(0, 8);
    if (rng.Chance(12 + 4 * step)) {
        l.lastYear = uint16_t(rng.Range(1942, 1944));
        l.lastMonth = uint16_t(rng.Range(1, 12));
    } else {
        l.lastYear = 1945;
        l.lastMonth = 5;
    }
    if (!soviet && step == 0 && rng.Chance(30)) {
        const int month = rng.Range(7, 18); // July 1941 to June 1942
        l.promo[0] = LeaderPromo_s{uint16_t(month > 12 ? 1942 : 1941),
                                   uint8_t(month > 12 ? month - 12 : month),
                                   uint8_t(rng.Range(1, 28)),
                                   uint8_t(11),
                                   {}}; // to the second Axis rank
    }
    if (rng.Chance(25)) l.aWon = rng.Range(1, 5);
    if (rng.Chance(15)) l.aLost = rng.Range(8, 40);
}

} // namespace

void BuildSampleGenericData(FixtureWorld_c& w, SampleCatalog_s& catalog) {
    catalog = SampleCatalog_s{};
    Rng_s rng(kGenericDataSeed);
    std::map<std::string, int> device;
    for (const FixtureDevice_s& d : kDevices)
        device[d.name] = w.AddDevice(d);

    // Factory kinds and HQ stocks, shared by every nation.
    for (size_t i = 0; i < std::size(kInfrastructure); ++i) {
        const int id = w.AddElemTypeAt(kInfrastructureFirstId + int(i), {.name = kInfrastructure[i].name,
                                                                         .type = kInfrastructure[i].code,
                                                                         .men = 0,
                                                                         .weapons = {},
                                                                         .relib = 0,
                                                                         .buildCost = 0});
        catalog.infrastructure[kInfrastructure[i].code] = id;
    }
    // HQ formation types take ids from kFirstHqObType up: the rules strip the
    // HQ level of a unit whose type stands below.
    int nextHqType = kFirstHqObType;

    for (const NationStyle_s& style : kNationStyles) {
        SampleNation_s& n = catalog.nation[style.nat];
        n.nat = style.nat;
        std::map<std::string, int> elem;
        auto addElem = [&](const char* name) {
            for (const ElemTemplate_s& t : kElemTemplates) {
                if (std::strcmp(t.name, name) != 0) continue;
                FixtureElem_s desc{
                    .name = t.name, .type = t.type, .nat = style.nat, .men = t.men, .weapons = {}};
                for (const auto& [dev, num] : t.weapons)
                    desc.weapons.push_back({device[dev], num});
                desc.armor = t.armor;
                desc.sideArmor = t.armor * 2 / 3;
                desc.topArmor = t.armor / 3;
                desc.speed = t.speed;
                desc.fuelUse = t.fuelUse;
                desc.buildCost = t.buildCost;
                desc.size = t.size;
                desc.loadCost = t.size;
                desc.dur = t.armor > 0 ? 3 : 1;
                desc.supplyUse = t.supplyUse;
                desc.relib = t.relib;
                desc.year = t.year;
                desc.month = t.month;
                const int id = w.AddElemType(desc);
                elem[name] = id;
                n.elems.push_back(id);
            }
        };
        for (const char* name : kCoreElems)
            addElem(name);
        if (style.nat == 1)
            for (const char* name : kGermanElems)
                addElem(name);
        if (style.nat == 12)
            for (const char* name : kSovietElems)
                addElem(name);
        auto e = [&](const char* name, const char* fallback = nullptr) {
            auto it = elem.find(name);
            if (it != elem.end()) return it->second;
            return fallback ? elem[fallback] : 0;
        };
        // Element upgrades within the first months of the war.
        if (style.nat == 1) gGroundElems[e("AT Gun")].upgrade = int16_t(e("Medium AT Gun"));
        if (style.nat == 12) gGroundElems[e("Light Tank")].upgrade = int16_t(e("Medium Tank"));
        // What the factory rules act on in the first months: a German tank
        // factory growing a size a turn up to its limit, the 50mm gun whose
        // first factories (converted from the 37mm in July 1941) start
        // small, the German light tank going out of production at the end
        // of September 1941, and the Soviet medium tank that the light tank
        // factories turn to at a size of 3.
        if (style.nat == 1) {
            GroundElem_s& medium = gGroundElems[e("Medium Tank")];
            medium.expRate = 1;
            medium.buildLimit = 6;
            GroundElem_s& antiTank = gGroundElems[e("Medium AT Gun")];
            antiTank.buildLimit = 4;
            antiTank.startLimit = 2;
            // A gun's factories follow the successor named for them (id + 1).
            gGroundElems[e("AT Gun")].factoryUpgrade = int16_t(e("Medium AT Gun") + 1);
            GroundElem_s& light = gGroundElems[e("Light Tank")];
            light.last = 1941;
            light.lastMonth = 9;
        }
        if (style.nat == 12) {
            GroundElem_s& medium = gGroundElems[e("Medium Tank")];
            medium.buildLimit = 10;
            medium.startLimit = 3;
        }

        auto ob = [&](const char* suffix, int type, int cls, std::vector<FixtureSlot_s> toe, int motor = 0,
                      int cp = 0, int at = 0) {
            std::erase_if(toe, [](const FixtureSlot_s& s) { return s.elem == 0 || s.num <= 0; });
            const FixtureOb_s desc{.suffix = suffix,
                                   .type = type,
                                   .obClass = cls,
                                   .nat = style.nat,
                                   .toe = toe,
                                   .cpLimit = cp,
                                   .motorization = motor};
            return at ? w.AddObTypeAt(at, desc) : w.AddObType(desc);
        };
        const bool soviet = style.nat == 12;
        const std::vector<FixtureSlot_s> infantryToe = {
            {e("Rifle Squad"), soviet ? 270 : 240},
            {e("MG Section"), 45},
            {e("Light Mortar"), 27},
            {e("Medium Mortar"), 18},
            {e(soviet ? "Light AT Gun" : "AT Gun", "AT Gun"), soviet ? 18 : 24},
            {e("76mm Gun"), 16},
            {e(soviet ? "Medium Howitzer" : "Howitzer", "Howitzer"), 20},
            {e("Heavy Howitzer"), soviet ? 4 : 12},
            {e("Engineer Squad"), 12},
            {e("Light Flak"), 8},
            {e("Infantry Gun"), 16},
            {e("AT Rifle Team"), 24},
            {e("Support"), 180}};
        n.infantry = ob(style.infantry, kObTypeInfantry, kObClassCombat, infantryToe);
        if (soviet) {
            // The rifle division of December 1941: fewer guns, more machine
            // guns. It comes out after the winter scenario's start, so its
            // divisions begin on the older type and the upgrade step of its
            // second turn changes them, while the checker finds them current.
            std::vector<FixtureSlot_s> reduced = infantryToe;
            for (FixtureSlot_s& slot : reduced) {
                if (slot.elem == e("Medium Howitzer")) slot.num = 8;
                if (slot.elem == e("MG Section")) slot.num = 60;
            }
            const int later = ob(style.infantry, kObTypeInfantry, kObClassCombat, reduced);
            gObTypes[later].firstYear = 1941;
            gObTypes[later].firstMonth = 12;
            gObTypes[n.infantry].upgrade = int16_t(later);
            n.infantryLater = later;
        }
        if (style.armour)
            n.armour = ob(style.armour, kObTypeArmor, kObClassCombat,
                          {{e("Medium Tank", "Light Tank"), soviet ? 120 : 60},
                           {e("Light Tank"), soviet ? 200 : 80},
                           {e("Heavy Tank"), 20},
                           {e("Motor-Inf Squad", "Rifle Squad"), soviet ? 80 : 110},
                           {e("MG Section"), 18},
                           {e("Medium Mortar"), 12},
                           {e("AT Gun"), 18},
                           {e("Howitzer"), 16},
                           {e("Engineer Squad"), 9},
                           {e("Armored Car"), 20},
                           {e("Motorcycle Squad"), 24},
                           {e("Light Flak"), 10},
                           {e("Support"), 260}},
                          2);
        if (style.motorised)
            n.motorised = ob(style.motorised, kObTypeMotorizedInfantry, kObClassCombat,
                             {{e("Motor-Inf Squad", "Rifle Squad"), 200},
                              {e("MG Section"), 36},
                              {e("Medium Mortar"), 18},
                              {e("AT Gun"), 24},
                              {e("Howitzer"), 18},
                              {e("Engineer Squad"), 9},
                              {e("Armored Car"), 12},
                              {e("Light Tank"), soviet ? 40 : 0},
                              {e("Light Flak"), 8},
                              {e("Support"), 220}},
                             2);
        n.cavalry = ob("Cavalry Division", kObTypeCavalry, kObClassCombat,
                       {{e("Cavalry Squad"), 160},
                        {e("MG Section"), 24},
                        {e("Medium Mortar"), 12},
                        {e("AT Gun"), 12},
                        {e("76mm Gun"), 12},
                        {e("Light Tank"), soviet ? 20 : 0},
                        {e("Support"), 120}});
        if (style.nat == 1)
            n.security = ob("Security Division", kObTypeSecurity, kObClassCombat,
                            {{e("Security Squad"), 160},
                             {e("MG Section"), 20},
                             {e("Medium Mortar"), 6},
                             {e("Support"), 80}});
        if (soviet) {
            n.fort = ob("Fortified Region", kObTypeFort, kObClassCombat,
                        {{e("Rifle Squad"), 60},
                         {e("MG Section"), 80},
                         {e("76mm Gun"), 24},
                         {e("Light AT Gun"), 24},
                         {e("Support"), 40}});
            n.partisan = ob("Partisan Battalion", kObTypePartisan, kObClassPartisan,
                            {{e("Partisan Squad"), 36}, {e("MG Section"), 4}});
        }
        n.artillery = ob("Artillery Regiment", kObTypeArtillery, kObClassSupport,
                         {{e("Heavy Howitzer"), 18},
                          {e("Howitzer"), 12},
                          {e("Rocket Launcher"), soviet ? 12 : 0},
                          {e("Support"), 60}},
                         soviet ? 0 : 2);
        n.antiTank = ob(
            soviet ? "Anti-tank Brigade" : "Anti-tank Battalion", kObTypeAntiTank, kObClassSupport,
            {{e(soviet ? "Light AT Gun" : "AT Gun", "AT Gun"), 36}, {e("76mm Gun"), 12}, {e("Support"), 30}},
            2);
        n.flak = ob("Flak Battalion", kObTypeAntiAircraft, kObClassSupport,
                    {{e("Light Flak"), 24}, {e("Heavy Flak"), 12}, {e("Support"), 30}}, 2);
        n.engineer = ob(soviet ? "Sapper Battalion" : "Engineer Battalion", kObTypeEngineer, kObClassSupport,
                        {{e("Engineer Squad"), 36}, {e("Support"), 20}});

        // HQs: slot 1 holds the supply dump and slot 2 the fuel dump (tons at
        // full strength); the rules read the stocks there. Command-point
        // limits come from the rules' tables by date, except the unlimited
        // high command.
        const int supplyDump = catalog.infrastructure[kElemCodeSupplyDump],
                  fuelDump = catalog.infrastructure[kElemCodeFuelDump];
        auto hqToe = [&](int supplyTons, int fuelTons) {
            return std::vector<FixtureSlot_s>{
                {e("HQ Troops"), 40}, {supplyDump, supplyTons}, {fuelDump, fuelTons}, {e("Rifle Squad"), 12},
                {e("Light Flak"), 4}, {e("Armored Car"), 4},    {e("Support"), 300}};
        };
        n.highCommand = ob("HQ", kObTypeArmyGroupHq, kObClassHq, hqToe(8000, 2500), 2, 999, nextHqType++);
        n.groupHq = ob(soviet ? "Front HQ" : "Army Group HQ", kObTypeArmyGroupHq, kObClassHq,
                       hqToe(4000, 1200), 2, 0, nextHqType++);
        n.armyHq = ob("HQ", kObTypeArmyHq, kObClassHq, hqToe(2000, 600), 2, 0, nextHqType++);
        n.corpsHq = ob("HQ", kObTypeCorpsHq, kObClassHq, hqToe(800, 250), 2, 0, nextHqType++);
        n.airHq =
            ob(soviet ? "Air Command" : "HQ", kObTypeArmyHq, kObClassHq, hqToe(600, 400), 2, 0, nextHqType++);
        // An air base is an HQ of its own kind (level 5): the rules move it,
        // displace it and keep it on the map as an HQ, not as a support unit.
        n.airBase = ob("Air Base", kObTypeAviation, kObClassHq,
                       {{e("Support"), 120}, {e("Light Flak"), 8}, {e("HQ Troops"), 6}}, 2, 0, nextHqType++);
        n.construction = ob(
            soviet ? "Construction Brigade" : "Construction Battalion", kObTypeConstruction, kObClassSupport,
            {{e("Labor Squad"), 80}, {e("Engineer Squad"), 10}, {e("Support"), 20}}, 0, 0, nextHqType++);
        // The construction units that HQs lend to rail repair: labour squads
        // with a few engineers, a support formation below the HQ types.
        n.constructionUnit =
            ob(soviet ? "Railway Construction Battalion" : "Bau Battalion", kObTypeConstruction,
               kObClassSupport, {{e("Labor Squad"), 60}, {e("Engineer Squad"), 6}, {e("Support"), 15}});

        // Aircraft.
        const int mg = device[style.nat == 12 ? "12.7mm Aircraft MG" : "7.9mm Aircraft MG"];
        auto plane = [&](const char* name, int cls, FixtureAircraft_s desc) {
            if (!name) return 0;
            desc.name = name;
            desc.cls = cls;
            desc.nat = style.nat;
            const int id = w.AddAircraft(desc);
            n.aircraft.push_back(id);
            return id;
        };
        n.fighter = plane(style.fighter, 0,
                          {.weapons = {{mg, 2}, {device["20mm Aircraft Cannon"], 1}},
                           .maxSpeed = 560,
                           .cruSpeed = 400,
                           .climb = 950,
                           .maxAlt = 10500,
                           .range = 24,
                           .mvr = 45,
                           .durab = 12});
        n.tactical = plane(style.tactical, 3,
                           {.weapons = {{mg, 2}, {device["50kg Bomb"], 4}, {device["250kg Bomb"], 1}},
                            .maxSpeed = 400,
                            .cruSpeed = 300,
                            .climb = 500,
                            .maxAlt = 8000,
                            .maxLoad = 700,
                            .range = 30,
                            .crew = 2,
                            .mvr = 25,
                            .armor = 2,
                            .durab = 18});
        n.bomber = plane(style.bomber, 4,
                         {.weapons = {{mg, 3}, {device["250kg Bomb"], 6}},
                          .maxSpeed = 420,
                          .cruSpeed = 320,
                          .climb = 300,
                          .maxAlt = 8000,
                          .maxLoad = 1800,
                          .range = 60,
                          .crew = 4,
                          .mvr = 12,
                          .durab = 30});
        n.recon = plane(style.recon, 5,
                        {.weapons = {{mg, 1}},
                         .maxSpeed = 440,
                         .cruSpeed = 330,
                         .maxAlt = 9000,
                         .range = 70,
                         .crew = 3,
                         .mvr = 15,
                         .durab = 20});
        n.transport = plane(style.transport, 8,
                            {.weapons = {{mg, 1}},
                             .maxSpeed = 280,
                             .cruSpeed = 230,
                             .climb = 250,
                             .maxAlt = 6000,
                             .maxLoad = 2000,
                             .range = 50,
                             .crew = 3,
                             .mvr = 8,
                             .durab = 22});

        // Leaders, best first. Rank codes run 10 to 14 for the Axis nations
        // and 25 to 29 for the Soviet Union; the step (0 to 4) is what fits
        // an HQ's height. Ratings stay within the caps the rules raise them
        // to (8 for political and morale, 6 for the others). The last few of
        // each nation command air HQs only.
        const bool slavic = style.nat == 12;
        const int rankBase = slavic ? 25 : 10;
        const int airLeaders = style.leaders >= 100 ? 6 : 1;
        // Careers draw from a generator of their own, so that the names and
        // ratings above stay as they were.
        Rng_s career(kGenericDataSeed + 7919u * uint32_t(style.nat));
        for (int i = 0; i < style.leaders; ++i) {
            const std::string surname = slavic ? InventName(rng, kSovietSyl, 20, kSovietEnd, 10)
                                               : InventName(rng, kGermanSyl, 20, kGermanEnd, 10);
            const char initial[2] = {kInitials[rng.Below(20)], 0};
            const bool air = i >= style.leaders - airLeaders;
            const int k = air ? i - (style.leaders - airLeaders) : i;
            const int step = air       ? (k == 0  ? 3
                                          : k < 3 ? 2
                                                  : 1)
                             : k < 3   ? 4
                             : k < 12  ? 3
                             : k < 50  ? 2
                             : k < 200 ? 1
                                       : 0;
            const int l = w.AddLeader({.name = surname.c_str(),
                                       .fname = initial,
                                       .nat = style.nat,
                                       .rank = rankBase + step,
                                       .pol = rng.Range(3, 8),
                                       .mech = rng.Range(2, 6),
                                       .morale = rng.Range(3, 8),
                                       .air = air ? rng.Range(4, 6) : rng.Range(1, 4),
                                       .land = rng.Range(2, 6),
                                       .admin = rng.Range(2, 6),
                                       .initiative = rng.Range(2, 6),
                                       .maxCmd = step >= 4   ? 2
                                                 : step >= 2 ? 1
                                                             : 0});
            if (!l) continue;
            if (air) gLeaders[l].special = 3;
            GiveLeaderCareer(career, gLeaders[l], step, slavic);
            (air ? n.airLeaders : n.leaders).push_back(l);
        }
    }
    ShapeSampleOrganisationTypes(w, catalog);
    ShapeSampleBuildTypes(w, catalog);
    ShapeSampleRenameTypes(w, catalog);
    // Each formation type's name prefix tells the nation and the date of its
    // organisation, so that an upgrade reads "... was upgraded to Soviet Aug
    // 1941 Rifle Division".
    const auto prefixTypes = [](bool onlyBare) {
        for (int t = 1; t < kMaxObTypes; ++t) {
            ObType_s& ob = gObTypes[t];
            if (ob.type == 0 || (onlyBare && ob.name[0] != 0)) continue;
            for (const NationStyle_s& style : kNationStyles)
                if (style.nat == ob.nat) SetTypePrefix(ob, style.adjective);
        }
    };
    prefixTypes(false);
    ShapeSampleUpkeepTypes(catalog);
    ShapeSamplePoolTypes(w);
    ShapeSampleAirborneTypes(w);
    ShapeSampleWornSupportTypes(w);
    ShapeSampleAirCombatTypes(w);
    ShapeSampleComputerSupportTypes(w, catalog);
    ShapeSampleStrikeTypes();
    ShapeSampleEquipmentTypes(w);
    ShapeSampleAircraftRanges();
    ShapeSampleConstructionType(w, catalog);
    // The types added since take their prefixes too.
    prefixTypes(true);
    NameSampleAirBaseType(catalog);
    ShapeSampleProductionTypes(w, catalog);
    ShapeSampleSovietPoolTypes(w);
    FaceSampleBombSlots();
}

// ---- Scenarios ------------------------------------------------------------------------

namespace {

struct Box_s {
    int x0, y0, x1, y1; // inclusive
};

// The Gulf of Finland on the full map (inclusive); its eastern end is the
// water hex by Leningrad where the computer's lines start once the north is
// settled.
constexpr int kGulfWestX = 45, kGulfEastX = 80, kGulfNorthY = 15, kGulfSouthY = 16;

// Stores of a location that feeds a side's supply net.
constexpr int kSourceSupplyTons = 60000;
constexpr int kSourceFuelTons = 20000;

// Builds a scenario on a box of the map: terrain, the front, rivers, rail,
// locations and the two sides' forces.
class ScenarioGen_c {
  public:
    ScenarioGen_c(FixtureWorld_c& w, const SampleCatalog_s& cat, uint32_t seed, Box_s box)
        : w_(w), cat_(cat), rng_(seed), box_(box) {
        front_.assign(size_t(kMapDim), (box.x0 + box.x1) / 2);
        units_.assign(size_t(kMapDim) * kMapDim, 0);
    }

    void Terrain(bool seas) {
        w_.PlayArea(box_.x0, box_.y0, box_.x1, box_.y1);
        // Patches: terrain is chosen per 3 by 3 block, then varied per hex.
        static const int kPatch[] = {1, 1, 1, 1, 1, 6, 6, 7, 5, 3};
        for (int bx = box_.x0; bx <= box_.x1; bx += 3)
            for (int by = box_.y0; by <= box_.y1; by += 3) {
                const int base = kPatch[rng_.Below(10)];
                for (int x = bx; x < bx + 3 && x <= box_.x1; ++x)
                    for (int y = by; y < by + 3 && y <= box_.y1; ++y)
                        w_.Terrain(x, y, rng_.Chance(75) ? base : kPatch[rng_.Below(10)]);
            }
        if (!seas) return;
        // A northern gulf and a southern sea on the full map.
        for (int x = box_.x0; x <= box_.x1; ++x)
            for (int y = box_.y0; y <= box_.y1; ++y)
                if ((x < 40 && y < 10 - x / 8) || (x > 100 && x < 150 && y > 128 - (x % 7 == 0 ? 1 : 0)))
                    w_.Terrain(x, y, kTerrainWater);
        // The Gulf of Finland: open water from Finland's south coast east to
        // the shore before Leningrad, wide enough to cross every column the
        // front may take, so that both sides' lines meet the sea by
        // Leningrad as on the June 1941 map.
        for (int x = kGulfWestX; x <= kGulfEastX; ++x)
            for (int y = kGulfNorthY; y <= kGulfSouthY; ++y)
                if (InBox(x, y)) w_.Terrain(x, y, kTerrainWater);
    }

    // A block of mountains with two impassable passes blocked inside it.
    void Mountains(int x0, int y0, int width, int height) {
        for (int x = x0; x < x0 + width; ++x)
            for (int y = y0; y < y0 + height; ++y)
                if (InBox(x, y)) w_.Terrain(x, y, kTerrainMountains);
        w_.Impassable(x0 + 1, y0 + 1, 0);
        w_.Impassable(x0 + 1, y0 + 1, 1);
    }

    // A lake of a few Water hexes around (x, y).
    void Lake(int x, int y) {
        w_.Terrain(x, y, kTerrainWater);
        for (int d = 0; d < 6; d += 2) {
            int nx = 0, ny = 0;
            if (FixtureNeighbour(x, y, d, &nx, &ny) && InBox(nx, ny)) w_.Terrain(nx, ny, kTerrainWater);
        }
    }

    bool InBox(int x, int y) const { return x >= box_.x0 && x <= box_.x1 && y >= box_.y0 && y <= box_.y1; }

    bool Land(int x, int y) const {
        return InBox(x, y) && gHexes[x * kMapDim + y].terrain != kTerrainWater &&
               gHexes[x * kMapDim + y].terrain != 0;
    }

    // The front: side 1 holds x <= front[y], side 2 the rest.
    void Front(int centre, int swing) {
        int fx = centre;
        for (int y = box_.y0; y <= box_.y1; ++y) {
            fx = std::clamp(fx + rng_.Range(-1, 1), centre - swing, centre + swing);
            front_[y] = fx;
            for (int x = box_.x0; x <= box_.x1; ++x)
                w_.Control(x, y, x <= fx ? 1 : 2);
        }
    }

    // A river along a meandering line of columns (offset from the front) or
    // of rows; every hexside between the two banks is set, so no step across
    // the line avoids it.
    void ColumnRiver(int offset, bool major) {
        std::vector<int> line(size_t(kMapDim), 0);
        int drift = 0;
        for (int y = box_.y0; y <= box_.y1; ++y) {
            drift = std::clamp(drift + rng_.Range(-1, 1), -2, 2);
            line[y] = front_[y] + offset + drift;
        }
        Boundary([&](int x, int y) { return x > line[y]; }, major);
    }
    void RowRiver(int y0, int xFrom, int xTo, bool major) {
        std::vector<int> line(size_t(kMapDim), 0);
        int y = y0;
        for (int x = box_.x0; x <= box_.x1; ++x) {
            y = std::clamp(y + (rng_.Chance(30) ? rng_.Range(-1, 1) : 0), y0 - 3, y0 + 3);
            line[x] = y;
        }
        Boundary([&](int x, int yy) { return x >= xFrom && x <= xTo && yy > line[x]; }, major,
                 [&](int x) { return x >= xFrom && x <= xTo; });
    }

    // Rows and columns of rail; each hex then keeps the rail of its holder.
    void RailNet(int rowStep, int colStep) {
        for (int y = box_.y0 + rowStep / 2; y <= box_.y1; y += rowStep) {
            w_.RailLine(box_.x0, y, box_.x1, y);
            railRows_.push_back(y);
        }
        for (int x = box_.x0 + colStep / 2; x <= box_.x1; x += colStep)
            w_.RailLine(x, box_.y0, x, box_.y1);
        w_.RailMasksByOwner();
    }
    // A strip of side 2 reaching west into side 1's ground along row y, held
    // to the Soviet front by one neck hex: taking the neck cuts it off.
    // Answers the western hex of the strip.
    HexXY_s Salient(int y, int depth) {
        const int fx = front_[size_t(y)];
        const int neck = fx + 1;
        for (int yy = y - 2; yy <= y + 2; ++yy)
            for (int x = fx - depth - 3; x <= neck; ++x)
                if (InBox(x, yy)) w_.Control(x, yy, 1);
        for (int x = fx - depth; x <= neck; ++x)
            if (InBox(x, y)) w_.Control(x, y, 2);
        for (int x = neck + 1; x <= neck + 2; ++x)
            if (InBox(x, y)) w_.Control(x, y, 2);
        salient_ = {fx - depth, y};
        neck_ = {neck, y};
        return salient_;
    }
    HexXY_s SalientHex() const { return salient_; }

    // An enclave of `side` deep in the other side's ground: a land hex near
    // (x, y) that passes to the side with its six neighbours, none of them
    // holding rail or lying within two rows or columns of a location.
    // Answers the centre; {0, 0} when no such spot lies within 15 hexes.
    HexXY_s Enclave(int side, int x, int y) {
        auto nearCity = [](int hx, int hy) {
            for (int i = 1; i < gCities.count; ++i)
                if (gCities.city[i].x > 0 && std::abs(gCities.city[i].x - hx) <= 2 &&
                    std::abs(gCities.city[i].y - hy) <= 2)
                    return true;
            return false;
        };
        auto usable = [&](int hx, int hy) {
            const Hex_s& h = gHexes[hx * kMapDim + hy];
            return InBox(hx, hy) && Land(hx, hy) && gHexControl[hx * kMapDim + hy].owner != side &&
                   h.railAxis == 0 && h.railSoviet == 0 && units_[size_t(hx) * kMapDim + hy] == 0 &&
                   !nearCity(hx, hy);
        };
        for (int r = 0; r < 15; ++r)
            for (int cx = x - r; cx <= x + r; ++cx)
                for (int cy = y - r; cy <= y + r; ++cy) {
                    if (std::max(std::abs(cx - x), std::abs(cy - y)) != r || !usable(cx, cy)) continue;
                    std::vector<HexXY_s> hexes = {{cx, cy}};
                    for (int d = 0; d < 6; ++d) {
                        int nx = 0, ny = 0;
                        if (FixtureNeighbour(cx, cy, d, &nx, &ny) && usable(nx, ny))
                            hexes.push_back({nx, ny});
                    }
                    if (hexes.size() < 7) continue;
                    for (const HexXY_s& h : hexes)
                        w_.Control(h.x, h.y, side);
                    return {cx, cy};
                }
        return {0, 0};
    }
    HexXY_s NeckHex() const { return neck_; }

    // A stretch of the side's rail on row y from x0 eastward, damaged.
    void DamageRail(int side, int y, int x0, int length, int percent) {
        for (int x = x0, done = 0; x <= box_.x1 && done < length; ++x)
            if (OwnRail(x, y, side)) {
                w_.RailDamage(x, y, percent);
                ++done;
            }
    }

    int RailRowNear(int y) const {
        int best = box_.y0;
        for (int r : railRows_)
            if (std::abs(r - y) < std::abs(best - y)) best = r;
        return best;
    }

    static bool OwnRail(int x, int y, int side) {
        const Hex_s& h = gHexes[x * kMapDim + y];
        return side == 1 ? h.railAxis != 0 : side == 2 ? h.railSoviet != 0 : false;
    }

    // A location the rules name by its number, on the nearest free land hex
    // of its side with that side's rail (any land of the side when no rail
    // lies within reach).
    // A population of 0 is drawn; a given one draws nothing.
    int KeyCity(int id, const char* name, int side, int nat, int x, int y, int size, bool source,
                int population = 0) {
        int bx = 0, by = 0;
        for (int pass = 0; pass < 2 && !bx; ++pass)
            for (int r = 0; r < 30 && !bx; ++r)
                for (int dx = -r; dx <= r && !bx; ++dx)
                    for (int dy = -r; dy <= r && !bx; ++dy) {
                        const int cx = x + dx, cy = y + dy;
                        if (std::max(std::abs(dx), std::abs(dy)) != r || !Land(cx, cy)) continue;
                        if (gHexControl[cx * kMapDim + cy].owner != side || gHexes[cx * kMapDim + cy].city)
                            continue;
                        if (pass == 0 && !OwnRail(cx, cy, side)) continue;
                        bx = cx, by = cy;
                    }
        if (!bx) return 0;
        const int pop = population > 0 ? population : std::clamp(size * 2 + rng_.Range(0, 4), 1, 30);
        // Id 0: a town the rules do not name, in the first free slot.
        const int c = id > 0 ? w_.AddCityAt(id, name, bx, by, side, nat, size, pop)
                             : w_.AddCity(name, bx, by, side, nat, size, pop);
        if (!c) return 0;
        FitOut(c, side, nat, size, pop);
        City_s& city = gCities.city[c];
        if (source) {
            city.supplyStore = kSourceSupplyTons;
            city.fuelStore = kSourceFuelTons;
            city.resourceStore = 20000;
            w_.AddFactory(c, cat_.infrastructure[kElemCodeRailyard], side == 1 ? 40 : 10); // railyard
        }
        cities_[side].push_back(c);
        return c;
    }

    // Locations on free land hexes, owned by the side controlling them. The
    // Axis holds a belt of towns of Soviet nationality behind its front: the
    // partisans' region.
    void Cities(int count, int factoriesMax) {
        for (int i = 0, tries = 0; i < count && tries < count * 50; ++tries) {
            const int x = rng_.Range(box_.x0, box_.x1);
            const int y = rng_.Range(box_.y0, box_.y1);
            if (!Land(x, y) || gHexes[x * kMapDim + y].city != 0) continue;
            const int side = gHexControl[x * kMapDim + y].owner;
            const int nat = side == 2 || x > front_[y] - 7 ? 12 : 1;
            const int size = rng_.Chance(10) ? rng_.Range(5, 12) : rng_.Range(1, 4);
            const int pop = std::clamp(size * 2 + rng_.Range(0, 6), 1, 30);
            std::string name = side == 1 ? InventName(rng_, kGermanSyl, 20, kFinalsTown, 10)
                                         : InventName(rng_, kSovietSyl, 20, kFinalsTown, 10);
            const int c = w_.AddCity(name.c_str(), x, y, side, nat, size, pop);
            if (!c) break;
            ++i;
            // The occupied Soviet towns are built up, so that their garrisons
            // count and a thin one breeds partisans.
            if (side == 1 && nat == 12) w_.Terrain(x, y, size >= 5 ? kTerrainUrban : kTerrainCity);
            FitOut(c, side, nat, size, pop);
            const int extra = rng_.Below(factoriesMax + 1);
            for (int f = 0; f < extra; ++f) {
                const SampleNation_s& n = cat_.nation[nat];
                const int roll = rng_.Below(100);
                // The size is drawn before the type, each in a statement of
                // its own: the order in which a call's arguments are worked
                // out is the compiler's, and the same seed must write the
                // same scenario from every build.
                if (roll < 15 && !n.aircraft.empty()) {
                    const int amount = rng_.Range(1, 4);
                    w_.AddFactory(c, -n.aircraft[size_t(rng_.Below(int(n.aircraft.size())))], amount);
                } else if (roll < 40 && !n.elems.empty()) {
                    const int amount = rng_.Range(1, 6);
                    w_.AddFactory(c, n.elems[size_t(rng_.Below(int(n.elems.size())))], amount);
                } else if (!n.elems.empty()) {
                    // The stores are made in the plants of the sources
                    // (Industry), where each feeds the next; a town builds
                    // one of the first types its units field.
                    const int amount = rng_.Range(1, 10);
                    const int pick = rng_.Below(7);
                    w_.AddFactory(c, n.elems[size_t(pick) % n.elems.size()], amount);
                }
            }
            cities_[side].push_back(c);
        }
    }

    // Factory slots of a location as listed: its kind (an element type, or
    // an aircraft type negated), size and damage.
    struct Plant_s {
        int location;
        int kind;
        int size;
        int damage = 0;
    };
    void Industry(const std::vector<Plant_s>& plants) {
        for (const Plant_s& p : plants) {
            if (p.kind == 0 || !IsCityId(p.location) || p.location >= gCities.count ||
                gCities.city[p.location].x <= 0)
                continue;
            const int slot = w_.AddFactory(p.location, p.kind, p.size);
            if (slot >= 0) gCities.city[p.location].damage[slot] = uint8_t(p.damage);
        }
    }

    // Where the Soviet Lend-Lease deliveries land: towns on the Soviet rail
    // at the eastern edge, in the north, the middle and the south, whose
    // stores the network carries on.
    void LendLeaseTowns() {
        static const char* const kNames[] = {"Lend-Lease North", "Lend-Lease Pacific", "Lend-Lease South"};
        const int rows[] = {box_.y0 + 1, (box_.y0 + box_.y1) / 2 + 6, box_.y1 - 1};
        for (int i = 0; i < 3; ++i)
            KeyCity(0, kNames[i], kSideSoviet, kNationSoviet, box_.x1, rows[i], 2, false, 5);
    }

    // A port on a land hex beside the lake at (x, y), of the side holding it.
    int PortOnLake(int x, int y) {
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!FixtureNeighbour(x, y, d, &nx, &ny) || !Land(nx, ny) || gHexes[nx * kMapDim + ny].city)
                continue;
            const int side = gHexControl[nx * kMapDim + ny].owner;
            const int nat = side == 1 ? 1 : 12;
            const std::string name = InventName(rng_, kSovietSyl, 20, kFinalsTown, 10) + " Port";
            const int c = w_.AddCity(name.c_str(), nx, ny, side, nat, 3, 8);
            if (!c) return 0;
            FitOut(c, side, nat, 3, 8);
            w_.AddFactory(c, cat_.infrastructure[kElemCodePort], 2);
            cities_[side].push_back(c);
            return c;
        }
        return 0;
    }

    // A hex for a unit of `side` about `depth` columns behind the front
    // (positive depth: away from the enemy) near row y; 0 when none is free.
    bool Place(int side, int depth, int y, int* outX, int* outY, int maxStack = 1) {
        for (int r = 0; r < 40; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < box_.y0 || yy > box_.y1) continue;
                for (int dd : {0, 1, -1, 2, -2}) {
                    const int d = std::max(0, depth + dd + (r > 3 ? r / 2 : 0));
                    const int x = side == 1 ? front_[yy] - d : front_[yy] + 1 + d;
                    if (!Land(x, yy) || gHexControl[x * kMapDim + yy].owner != side) continue;
                    uint8_t& n = units_[size_t(x) * kMapDim + yy];
                    if (n >= maxStack) continue;
                    ++n;
                    *outX = x;
                    *outY = yy;
                    return true;
                }
            }
        }
        return false;
    }

    // Counts a unit put on a hex outside Place (one that shares another's
    // hex), so that Place keeps that hex within the stacking limit.
    void Occupy(int x, int y) {
        if (InBox(x, y)) ++units_[size_t(x) * kMapDim + y];
    }

    // A hex of `side` at least `depth` columns behind its front with no unit
    // in it or next to it (for partisans behind the lines).
    bool PlaceAlone(int side, int depth, int y, int* outX, int* outY) {
        for (int r = 0; r < 30; ++r)
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < box_.y0 || yy > box_.y1) continue;
                for (int d = depth; d < depth + 6; ++d) {
                    const int x = side == 1 ? front_[yy] - d : front_[yy] + 1 + d;
                    if (!Land(x, yy) || gHexControl[x * kMapDim + yy].owner != side || !Empty(x, yy))
                        continue;
                    bool quiet = true;
                    for (int dir = 0; dir < 6 && quiet; ++dir) {
                        int nx = 0, ny = 0;
                        if (FixtureNeighbour(x, yy, dir, &nx, &ny) && !Empty(nx, ny)) quiet = false;
                    }
                    if (!quiet) continue;
                    ++units_[size_t(x) * kMapDim + yy];
                    *outX = x;
                    *outY = yy;
                    return true;
                }
            }
        return false;
    }

    // The next free leader of the nation whose rank step fits an HQ of the
    // given height (the leader rules score a leader by the distance between
    // the two); 0 when none is left.
    int NextLeader(int nat, int height, bool air = false) {
        const std::vector<int>& list = air ? cat_.nation[nat].airLeaders : cat_.nation[nat].leaders;
        for (int slack = 0; slack <= 1; ++slack)
            for (int l : list) {
                if (gLeaders[l].unit != 0 || takenLeaders_.count(l)) continue;
                const int step = gLeaders[l].rank - (nat == 12 ? 25 : 10);
                if (std::abs(std::min(step, nat == 12 ? 3 : 4) - height) != slack) continue;
                takenLeaders_.insert(l);
                return l;
            }
        return 0;
    }

    std::vector<int>& CitiesOf(int side) { return cities_[side]; }
    Rng_s& Rng() { return rng_; }
    const Box_s& Box() const { return box_; }
    int FrontAt(int y) const { return front_[size_t(y)]; }

  private:
    bool Empty(int x, int y) const {
        return units_[size_t(x) * kMapDim + y] == 0 && gHexes[x * kMapDim + y].firstUnit == 0;
    }

    // Population, stores and the standing factory slots of a location: its
    // manpower, and a railyard where it lies on its side's rail.
    void FitOut(int c, int side, int nat, int size, int pop) {
        City_s& city = gCities.city[c];
        city.supplyStore = size * 1500;
        city.fuelStore = size * 400;
        city.resourceStore = size * 500;
        city.oilStore = size * 100;
        city.recruits = 0;
        w_.AddFactory(c, cat_.infrastructure[kElemCodeManpower], std::max(1, pop / 4));
        if (OwnRail(city.x, city.y, side)) {
            city.linkedToMain = 1;
            // Soviet rail counts five times over in the rail rules.
            w_.AddFactory(c, cat_.infrastructure[kElemCodeRailyard],
                          nat == 12 ? std::max(1, size) : size * 3);
        }
    }

    void Boundary(const std::function<bool(int, int)>& east, bool major,
                  const std::function<bool(int)>& columns = nullptr) {
        for (int x = box_.x0; x <= box_.x1; ++x) {
            if (columns && !columns(x)) continue;
            for (int y = box_.y0; y <= box_.y1; ++y) {
                if (east(x, y)) continue;
                for (int d = 0; d < 6; ++d) {
                    int nx = 0, ny = 0;
                    if (!FixtureNeighbour(x, y, d, &nx, &ny)) continue;
                    if (nx < box_.x0 || nx > box_.x1 || ny < box_.y0 || ny > box_.y1) continue;
                    if (columns && !columns(nx)) continue;
                    if (east(nx, ny)) w_.River(x, y, d, major);
                }
            }
        }
    }

    FixtureWorld_c& w_;
    const SampleCatalog_s& cat_;
    Rng_s rng_;
    Box_s box_;
    std::vector<int> front_;
    std::vector<int> railRows_;
    HexXY_s salient_ = {0, 0};
    HexXY_s neck_ = {0, 0};
    std::vector<uint8_t> units_; // units placed per hex
    std::set<int> takenLeaders_;
    std::map<int, std::vector<int>> cities_;
};

// HQ height as the leader rules count it: Soviet 4 - level, Axis one more.
int HqHeight(int side, int level) {
    return (side == 2 ? 4 : 5) - level;
}

// The shape of one side's forces.
struct ForceShape_s {
    int side;
    int nat;
    const char* highCommand;
    std::vector<std::string> groups;
    int armiesPerGroup;
    int corpsPerArmy;
    int divisionsPerCorps;
    int supportPerCorps;
    int supportPerArmy;
    int airBasesPerArmy;
    int groupsPerAirBase;
    int planesMin, planesMax;
    const char* reserveAirBase;         // off-map holding base, or null
    std::vector<std::string> armyNames; // first names, then numbered
    int unitBudget;                     // units of this side at most
    // The side's air HQ over its air bases, or null. A Soviet front has an
    // air command of its own instead, named after it ("VVS Western").
    const char* airHq = nullptr;
    int maxDelay = 150;        // reinforcements arrive within this many turns
    int withdrawTurn = 0;      // one division leaves on this turn, 0 none
    int partisans = 0;         // partisan units behind the enemy lines
    int constructionUnits = 2; // with the high command and with each army group
};

struct ForceCounts_s {
    int units = 0, hqs = 0, offMap = 0, airGroups = 0;
};

// One side's command tree: high command, army groups, armies, corps with
// their divisions on the map, support units off the map with their HQs, an
// air HQ and air bases with their air groups, construction units, then
// reinforcements to fill the budget.
ForceCounts_s BuildForces(ScenarioGen_c& gen, FixtureWorld_c& w, const SampleCatalog_s& cat,
                          const ForceShape_s& f) {
    ForceCounts_s counts;
    const SampleNation_s& n = cat.nation[f.nat];
    Rng_s& rng = gen.Rng();
    const Box_s& box = gen.Box();
    const int rows = box.y1 - box.y0 + 1;
    const bool soviet = f.side == 2;
    int divNumber = 1;
    int corpsNumber = 1;
    int budget = f.unitBudget;
    auto add = [&](FixtureUnit_s desc) {
        if (budget <= 0) return 0;
        const int id = w.AddUnit(desc);
        if (id) {
            --budget;
            ++counts.units;
            if (desc.hq > 0) ++counts.hqs;
            if (desc.x <= 0) ++counts.offMap;
        }
        return id;
    };
    auto placeAt = [&](int depth, int y, int stack, int* x, int* yy) {
        if (!gen.Place(f.side, depth, y, x, yy, stack)) *x = *yy = 0;
    };
    auto leaderFor = [&](int level) { return gen.NextLeader(f.nat, HqHeight(f.side, level)); };
    int x = 0, y = 0;
    placeAt(std::min(14, (box.x1 - box.x0) / 3), box.y0 + rows / 2, 3, &x, &y);
    const int hc = add({.name = f.highCommand,
                        .nat = f.nat,
                        .x = x,
                        .y = y,
                        .obType = n.highCommand,
                        .hq = kHqHighCommand,
                        .leader = leaderFor(1),
                        .morale = 70});
    const int supportTypes[] = {n.artillery, n.antiTank, n.flak, n.engineer};
    auto support = [&](int hq, int count) {
        for (int i = 0; i < count; ++i)
            add({.name = (Ordinal(i + 1 + rng.Below(90)) + "").c_str(),
                 .nat = f.nat,
                 .obType = supportTypes[i % 4],
                 .hhq = hq,
                 .morale = 60});
    };
    support(hc, std::max(2, f.supportPerArmy));
    // Construction units wait off the map with the high command and the army
    // groups (the HQs whose command range lets them reach the rear) until the
    // rail repair step draws them onto damaged rail. The first Axis one is a
    // labour service unit, whose name mark quadruples its rail work.
    int constructionNumber = 1;
    auto construction = [&](int hq) {
        for (int i = 0; i < f.constructionUnits && n.constructionUnit; ++i, ++constructionNumber) {
            const std::string name =
                !soviet && constructionNumber == 1 ? std::string("R.A.D. 1") : Ordinal(constructionNumber);
            add({.name = name.c_str(),
                 .nat = f.nat,
                 .obType = n.constructionUnit,
                 .hhq = hq,
                 .morale = 55,
                 .exp = soviet ? 35 : 45});
        }
    };
    construction(hc);
    // The air HQ, over every air base of the side (the Axis), or the air
    // command of each front (the Soviets).
    const int airHqLevel = soviet ? 3 : 2;
    auto addAirHq = [&](const char* name, int superior, int atY) {
        placeAt(std::min(12, (box.x1 - box.x0) / 3), atY, 3, &x, &y);
        return add({.name = name,
                    .nat = f.nat,
                    .x = x,
                    .y = y,
                    .obType = n.airHq,
                    .hhq = superior,
                    .hq = airHqLevel,
                    .leader = gen.NextLeader(f.nat, HqHeight(f.side, airHqLevel), true),
                    .morale = 65,
                    .airHq = true});
    };
    const bool hasAirHq = f.airHq && n.airHq;
    int airHq = hasAirHq && !soviet ? addAirHq(f.airHq, hc, box.y0 + rows / 3) : 0;
    int airBaseNumber = 1;
    std::vector<int> bases;
    const int groupCount = int(f.groups.size());
    const int armies = groupCount * f.armiesPerGroup;
    int armyIndex = 0;
    int firstArmy = 0;
    bool overCommand = false;
    int withdrawing = 0;
    for (int g = 0; g < groupCount; ++g) {
        const int gy = box.y0 + rows * (2 * g + 1) / (2 * groupCount);
        placeAt(std::min(10, (box.x1 - box.x0) / 4), gy, 3, &x, &y);
        const int group = add({.name = f.groups[g].c_str(),
                               .nat = f.nat,
                               .x = x,
                               .y = y,
                               .obType = n.groupHq,
                               .hhq = hc,
                               .hq = kHqArmyGroup,
                               .leader = leaderFor(2),
                               .morale = 65});
        // A Soviet group's air HQ counts in a battle through the front above
        // it (an air command straight under the high command never does), so
        // each front has its air command, over the air bases of its armies.
        if (hasAirHq && soviet && group) {
            std::string front = f.groups[size_t(g)];
            if (front.size() > 6 && front.compare(front.size() - 6, 6, " Front") == 0)
                front.resize(front.size() - 6);
            airHq = addAirHq(("VVS " + front).c_str(), group, g == 0 ? box.y0 + rows / 3 : gy);
        }
        support(group, f.supportPerArmy);
        if (add({.name = (Ordinal(g + 1) + (soviet ? " Construction" : " Bau")).c_str(),
                 .nat = f.nat,
                 .x = x,
                 .y = y,
                 .obType = n.construction,
                 .hhq = group,
                 .hq = kHqConstruction}) &&
            x > 0)
            gen.Occupy(x, y);
        construction(group);
        for (int a = 0; a < f.armiesPerGroup; ++a, ++armyIndex) {
            const int ay = box.y0 + rows * (2 * armyIndex + 1) / (2 * armies);
            const std::string armyName = armyIndex < int(f.armyNames.size())
                                             ? f.armyNames[size_t(armyIndex)]
                                             : Ordinal(armyIndex + 20) + " Army";
            placeAt(6, ay, 3, &x, &y);
            const int army = add({.name = armyName.c_str(),
                                  .nat = f.nat,
                                  .x = x,
                                  .y = y,
                                  .obType = n.armyHq,
                                  .hhq = group,
                                  .hq = kHqArmy,
                                  .leader = leaderFor(3),
                                  .morale = 62});
            if (!firstArmy) firstArmy = army;
            support(army, f.supportPerArmy);
            for (int b = 0; b < f.airBasesPerArmy; ++b) {
                placeAt(8 + b * 2, ay + b * 3, 3, &x, &y);
                const std::string baseName =
                    soviet ? "VVS " + armyName : "Air Base " + std::to_string(airBaseNumber);
                ++airBaseNumber;
                const int base = add({.name = baseName.c_str(),
                                      .nat = f.nat,
                                      .x = x,
                                      .y = y,
                                      .obType = n.airBase,
                                      .hhq = airHq ? airHq : army,
                                      .hq = kHqAirBase,
                                      .morale = 60});
                if (base) bases.push_back(base);
            }
            for (int c = 0; c < f.corpsPerArmy; ++c) {
                const int band = rows / std::max(1, armies * f.corpsPerArmy);
                const int cy = box.y0 + band * (armyIndex * f.corpsPerArmy + c) + band / 2;
                const bool mobile = c == f.corpsPerArmy - 1 && n.armour != 0 && armyIndex % 2 == 0;
                const std::string corpsName =
                    soviet ? Ordinal(corpsNumber) + (mobile ? " Mechanized Corps" : " Rifle Corps")
                           : Roman(corpsNumber) + (mobile ? " Panzer Corps" : " Corps");
                ++corpsNumber;
                placeAt(3, cy, 3, &x, &y);
                const int corps = add({.name = corpsName.c_str(),
                                       .nat = f.nat,
                                       .x = x,
                                       .y = y,
                                       .obType = n.corpsHq,
                                       .hhq = army,
                                       .hq = kHqCorps,
                                       .leader = leaderFor(4),
                                       .morale = 62});
                support(corps, f.supportPerCorps);
                // The first corps of the side holds more divisions than its
                // command points allow.
                const int divisions = f.divisionsPerCorps + (overCommand ? 0 : 2);
                overCommand = true;
                for (int d = 0; d < divisions; ++d) {
                    int type = n.infantry;
                    if (mobile)
                        type = d == 0 || !n.motorised ? n.armour : d == 1 ? n.motorised : n.infantry;
                    else if (d == divisions - 1 && rng.Chance(15))
                        type = n.cavalry;
                    const int dy = cy - band / 2 + band * d / std::max(1, divisions);
                    placeAt(mobile ? 2 : 0, dy, 1, &x, &y);
                    const std::string name = Ordinal(divNumber++);
                    const bool leaves = f.withdrawTurn > 0 && !withdrawing && !mobile && d == 1;
                    const int id = add({.name = name.c_str(),
                                        .nat = f.nat,
                                        .x = x,
                                        .y = y,
                                        .obType = type,
                                        .hhq = corps,
                                        .toePct = rng.Range(80, 100),
                                        .morale = rng.Range(soviet ? 45 : 60, soviet ? 60 : 75),
                                        .exp = rng.Range(soviet ? 25 : 45, soviet ? 45 : 70),
                                        .withdrawTurn = leaves ? f.withdrawTurn : 0,
                                        .trucks = type == n.infantry ? 50 : 400});
                    if (leaves && id) withdrawing = id;
                    // The first division of each corps keeps an engineer
                    // battalion with it, which helps it dig in.
                    if (id && d == 0)
                        add({.name = Ordinal(100 + corpsNumber).c_str(),
                             .nat = f.nat,
                             .obType = n.engineer,
                             .hhq = id,
                             .morale = 60});
                }
            }
        }
    }
    // Reinforcements: divisions that arrive later at the rear of the front;
    // the first ones are an armoured division and a corps HQ still without a
    // commander. A load counts units only up to the highest one that has
    // arrived, so the units made after these (fortified regions, partisans,
    // the reserve base) keep the reinforcements inside that count.
    const int fixedType = soviet ? n.fort : n.security;
    const int fixedCount = fixedType ? std::max(2, armies) : 0;
    const int keep = fixedCount + (f.reserveAirBase ? 1 : 0) + (n.partisan ? f.partisans : 0);
    auto rearX = [&](int yy) {
        return soviet ? std::min(box.x1, gen.FrontAt(yy) + 10) : std::max(box.x0, gen.FrontAt(yy) - 10);
    };
    if (n.armour && budget > keep) {
        const int yy = box.y0 + rows / 3;
        add({.name = Ordinal(divNumber++).c_str(),
             .nat = f.nat,
             .x = rearX(yy),
             .y = yy,
             .obType = n.armour,
             .hhq = hc,
             .delay = 3});
    }
    if (firstArmy && budget > keep) {
        const int yy = box.y0 + rows / 2;
        const std::string name =
            soviet ? Ordinal(corpsNumber++) + " Rifle Corps" : Roman(corpsNumber++) + " Corps";
        add({.name = name.c_str(),
             .nat = f.nat,
             .x = rearX(yy),
             .y = yy,
             .obType = n.corpsHq,
             .hhq = firstArmy,
             .hq = kHqCorps,
             .delay = 4});
    }
    for (int i = 0; budget > keep && i < 100000; ++i) {
        const int type = i % 7 == 6 && n.armour ? n.armour : i % 11 == 10 ? supportTypes[i % 4] : n.infantry;
        const int yy = box.y0 + rng.Below(rows);
        const int id = add({.name = Ordinal(divNumber++).c_str(),
                            .nat = f.nat,
                            .x = rearX(yy),
                            .y = yy,
                            .obType = type,
                            .hhq = hc,
                            .delay = 1 + rng.Below(f.maxDelay)});
        if (!id) break;
    }
    // Fortified regions hold the Soviet border, with fort works in their
    // hexes; security divisions the Axis rear.
    for (int i = 0; i < fixedCount; ++i) {
        placeAt(soviet ? 1 : 8, box.y0 + rows * (2 * i + 1) / (2 * armies), 1, &x, &y);
        const int id = add({.name = Ordinal(divNumber++).c_str(),
                            .nat = f.nat,
                            .x = x,
                            .y = y,
                            .obType = fixedType,
                            .hhq = hc});
        if (id && soviet && x > 0) {
            w.Fort(x, y, 100 + rng.Below(50));
            for (int d = 0; d < 6; ++d) {
                int nx = 0, ny = 0;
                if (FixtureNeighbour(x, y, d, &nx, &ny) && gHexControl[nx * kMapDim + ny].owner == 2 &&
                    gHexControl[nx * kMapDim + ny].fortPoints == 0)
                    w.Fort(nx, ny, 50);
            }
        }
    }
    // Partisans behind the enemy's lines, under the high command.
    for (int i = 0; n.partisan && i < f.partisans; ++i) {
        if (!gen.PlaceAlone(soviet ? 1 : 2, 5, box.y0 + rows * (2 * i + 1) / (2 * f.partisans), &x, &y))
            break;
        const int id = add({.name = Ordinal(i + 1).c_str(),
                            .nat = f.nat,
                            .x = x,
                            .y = y,
                            .obType = n.partisan,
                            .hhq = hc,
                            .side = f.side,
                            .morale = 40,
                            .exp = 20});
        if (id) gUnits[id].hidden = 1;
    }
    // The off-map holding base of reserve air groups.
    if (f.reserveAirBase) {
        const int reserve = add({.name = f.reserveAirBase,
                                 .nat = f.nat,
                                 .obType = n.airBase,
                                 .hhq = airHq ? airHq : hc,
                                 .hq = kHqAirBase});
        if (reserve) bases.push_back(reserve);
    }
    // Air groups, spread over the bases.
    const int kinds[] = {n.fighter, n.fighter,  n.tactical, n.bomber,
                         n.fighter, n.tactical, n.recon,    n.transport};
    int groupNumber = 1;
    for (int base : bases) {
        for (int i = 0; i < f.groupsPerAirBase; ++i) {
            int ac = kinds[(i + groupNumber) % 8];
            if (!ac) ac = n.fighter ? n.fighter : n.tactical;
            const char* role = gAircraft[ac].type == 0   ? (soviet ? "IAP" : "FG")
                               : gAircraft[ac].type == 4 ? (soviet ? "DBAP" : "KG")
                               : gAircraft[ac].type == 5 ? (soviet ? "ORAP" : "AG")
                               : gAircraft[ac].type == 8 ? (soviet ? "TAP" : "TG")
                                                         : (soviet ? "BAP" : "SG");
            char name[40];
            if (soviet)
                std::snprintf(name, sizeof name, "%d %s", groupNumber, role);
            else
                std::snprintf(name, sizeof name, "%s./%s %d", Roman(1 + i % 3).c_str(), role,
                              1 + groupNumber / 3);
            ++groupNumber;
            const int id = w.AddAirGroup({.name = name,
                                          .nat = f.nat,
                                          .aircraft = ac,
                                          .base = base,
                                          .planes = rng.Range(f.planesMin, f.planesMax),
                                          .pilotExp = rng.Range(soviet ? 25 : 45, soviet ? 55 : 85),
                                          .exp = rng.Range(soviet ? 30 : 50, soviet ? 55 : 80)});
            if (!id) break;
            ++counts.airGroups;
        }
    }
    return counts;
}

// A minor ally's corps near its key town: an HQ and a few brigades.
void BuildAllyCorps(ScenarioGen_c& gen, FixtureWorld_c& w, const SampleCatalog_s& cat, int nat, int superior,
                    const char* name, int keyCity) {
    const SampleNation_s& n = cat.nation[nat];
    const City_s& key = gCities.city[keyCity];
    if (!n.corpsHq || key.x <= 0) return;
    int x = 0, y = 0;
    const int depth = std::max(0, gen.FrontAt(key.y) - key.x);
    if (!gen.Place(1, depth, key.y, &x, &y, 3)) return;
    const int corps = w.AddUnit({.name = name,
                                 .nat = nat,
                                 .x = x,
                                 .y = y,
                                 .obType = n.corpsHq,
                                 .hhq = superior,
                                 .hq = kHqCorps,
                                 .leader = gen.NextLeader(nat, HqHeight(1, 4)),
                                 .morale = 55});
    for (int d = 0; d < 4 && corps; ++d)
        if (gen.Place(1, std::max(0, depth - 1 + d % 2), key.y + d - 2, &x, &y, 1))
            w.AddUnit({.name = Ordinal(d + 1).c_str(),
                       .nat = nat,
                       .x = x,
                       .y = y,
                       .obType = d == 3 && n.armour ? n.armour : n.infantry,
                       .hhq = corps,
                       .morale = 50});
}

// What a unit needs as the scenario editor reckons it (units still to arrive
// count as well), from the need rules themselves.
UnitNeeds_s EditorNeeds(int id) {
    const bool editor = gEditorMode;
    gEditorMode = true;
    const UnitNeeds_s needs = ComputeUnitNeeds(id, 0);
    gEditorMode = editor;
    return needs;
}

// Supplies, ammunition and fuel a unit holds: pct percent of what it needs.
void FillUnitStocks(int id, int pct) {
    Unit_s& u = gUnits[id];
    const UnitNeeds_s needs = EditorNeeds(id);
    u.sup = int32_t(int64_t(needs.supplies) * pct / 100);
    u.ammo = int32_t(int64_t(needs.ammunition) * pct / 100);
    u.fuel = int32_t(int64_t(needs.fuel) * pct / 100);
}

// Stocks of every unit, then the dumps of every HQ: about one and a half
// turns of what the units under it draw (half their supplies and a quarter
// of their ammunition and fuel a turn), in tons.
void FillStocks(Rng_s& rng) {
    std::vector<int64_t> supplyLbs(size_t(kMaxUnits), 0), fuelLbs(size_t(kMaxUnits), 0);
    for (int id = 1; id < gUnitCount; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        FillUnitStocks(id, rng.Range(90, 100));
        if (IsUnitId(u.hhq) && u.hhq > 0) {
            supplyLbs[size_t(u.hhq)] += u.sup / 2 + u.ammo / 4;
            fuelLbs[size_t(u.hhq)] += u.fuel / 4;
        }
    }
    for (int id = 1; id < gUnitCount; ++id) {
        Unit_s& u = gUnits[id];
        if (u.hq < 1 || u.hq > 4) continue;
        u.sqd[1].num = int16_t(std::clamp<int64_t>(supplyLbs[size_t(id)] * 3 / 2 / 2000, 100, 32767));
        u.sqd[2].num = int16_t(std::clamp<int64_t>(fuelLbs[size_t(id)] * 3 / 2 / 2000, 50, 32767));
    }
}

struct Weather_s {
    int condition[kWeatherZones];
    int ice[kWeatherZones];
};

void FinishScenario(FixtureWorld_c& w, ScenarioGen_c& gen, const char* name, int lastTurn, int year,
                    int month, int day, const Weather_s& weather) {
    w.ScenarioName(name);
    w.Date(year, month, day);
    w.SideToMove(1);
    w.Turn(0, lastTurn);
    for (int zone = 0; zone < kWeatherZones; ++zone)
        w.Weather(zone, weather.condition[zone], weather.ice[zone]);
    gGameState.adminPoints[1] = 120;
    gGameState.adminPoints[2] = 100;
    // Production sent to this front and the production levels (stored as
    // percent + 1; the construction levels stay at 100).
    gGameState.productionUsage[kProductionUsageGerman] = 100;
    gGameState.productionUsage[kProductionUsageSoviet] = 100;
    gGameState.productionUsage[kProductionUsageAxisAllies] = 50;
    static const uint8_t kLevels[2][4] = {{101, 91, 101, 81}, {101, 101, 91, 101}};
    for (int side = 0; side < 2; ++side)
        std::copy(std::begin(kLevels[side]), std::end(kLevels[side]), gGameState.productionLevels[side]);
    // The computer plays both sides by the dated turns (usage 0); the
    // generic turns, when a player picks them, attack with these stances.
    // Finland is out of the war: no generated ground is Finnish front, so
    // its stretch of the line and its commands would act on ground that is
    // not there.
    for (int side = 1; side <= 2; ++side) {
        gGameState.aiUsage[side - 1] = 0;
        gGameState.aiAttackStance[side - 1] =
            side == kSideAxis ? kSampleAxisAttackStance : kSampleSovietAttackStance;
    }
    gGameState.nationStatus[kNationFinland] = 1;
    // Each side's extra supply source: its main source location.
    for (int side = 1; side <= 2; ++side) {
        const City_s& source = gCities.city[side == 1 ? 49 : 469];
        gGameState.supplyHex[side] = {source.x, source.y};
    }
    // Victory locations: the largest cities of each side score for the other.
    for (int side = 1; side <= 2; ++side) {
        std::vector<int> cities = gen.CitiesOf(side);
        std::stable_sort(cities.begin(), cities.end(),
                         [](int a, int c) { return gCities.city[a].size > gCities.city[c].size; });
        const int first = side == 2 ? 0 : kVpLocationsPerSide;
        for (int i = 0; i < std::min<int>(5, int(cities.size())); ++i) {
            gGameState.vpLocations[first + i] = int16_t(cities[size_t(i)]);
            gGameState.vpPerTurn[first + i] = int16_t(1 + gCities.city[cities[size_t(i)]].size / 2);
        }
    }
    TidySampleScenario();
    w.LinkUnitsIntoHexes();
    // The stocks come from the need rules and the derived values from the
    // rules of a phase: both ask the rules' services (an air group's planes).
    InstallGameRuleServices();
    FillStocks(gen.Rng());
    // The values the rules derive, as the phase before the first turn would
    // have left them.
    w.DeriveRuleValues();
}

void FillPools(FixtureWorld_c& w, const SampleCatalog_s& cat, Rng_s& rng, const std::vector<int>& nations,
               int scale) {
    for (int nat : nations) {
        // Nations without types of their own draw on the types of their side.
        const SampleNation_s* n = &cat.nation[nat];
        if (n->elems.empty()) n = &cat.nation[NationSide(nat) == 2 ? 12 : 1];
        for (int e : n->elems)
            w.ElemPool(nat, e, rng.Range(20, 400));
        for (int a : n->aircraft)
            w.AircraftPool(nat, a, rng.Range(5, 80));
    }
    // The vehicle pools that haul supply (those of Germany and the Soviet
    // Union serve their sides), manpower in men and armaments in tons.
    for (int nat : nations) {
        const bool major = nat == 1 || nat == 12;
        w.ElemPool(nat, cat.infrastructure[kElemCodeVehicle], major ? 30000 * scale : 500 * scale);
        w.ElemPool(nat, cat.infrastructure[kElemCodeManpower],
                   (nat == 12 ? 300000
                    : major   ? 150000
                              : 20000) *
                       scale);
        w.ElemPool(nat, cat.infrastructure[kElemCodeArtilleryFactory], (major ? 40000 : 2000) * scale);
    }
}

// The ground both sample scenarios share: a box (that of the border battles
// across three weather zones, North, Central and South Soviet), the front
// west of x 80, a mountain block, a lake with a port, rivers and rail, the
// locations the rules name by number and a couple dozen more.
constexpr Box_s kSampleBox = {62, 50, 91, 96};
// The winter front is shorter: the middle two-thirds of the border box from
// north to south, with the same kinds of ground.
constexpr Box_s kWinterBox = {62, 56, 91, 86};

// How big a sample scenario is: its front holds fewer armies and fewer
// units on a shorter box.
struct SampleScale_s {
    int salientRow;     // rows below the top edge of the box
    int cities;         // towns beside the named locations
    int armiesPerGroup; // of each side
    int axisUnits;      // unit budgets of the two sides
    int sovietUnits;
};
constexpr SampleScale_s kBorderScale = {26, 24, 3, 120, 140};
constexpr SampleScale_s kWinterScale = {17, 16, 2, 80, 93};

void BuildSampleGround(ScenarioGen_c& gen, int frontX, const SampleScale_s& scale) {
    const Box_s& b = gen.Box();
    gen.Terrain(false);
    gen.Mountains(b.x0 + 3, b.y1 - 7, 4, 4);
    gen.Front(frontX, 2);
    gen.Salient(b.y0 + scale.salientRow, 4);
    gen.Lake(frontX + 9, b.y0 + 8);
    gen.ColumnRiver(4, true);
    gen.ColumnRiver(-5, false);
    gen.RowRiver(70, 72, 99, false);
    gen.RailNet(13, 9);
    // Axis rail damaged behind the front on the middle line: the supply
    // goes around it overland.
    gen.DamageRail(1, gen.RailRowNear((b.y0 + b.y1) / 2), frontX - 10, 3, 60);
    // More broken rail for the construction units: light damage in the
    // Axis rear that may vanish as soon as they come, a middling stretch in
    // the south, and Soviet rail broken behind the Soviet front.
    gen.DamageRail(1, gen.RailRowNear(b.y0 + 4), frontX - 9, 2, 8);
    gen.DamageRail(1, gen.RailRowNear(b.y1 - 4), frontX - 8, 2, 16);
    gen.DamageRail(2, gen.RailRowNear((b.y0 + b.y1) / 2), frontX + 7, 2, 40);
    // Supply sources of the rules on their sides' rail, a minor ally's key
    // town in the south-west.
    gen.KeyCity(49, "Brest", 1, 1, b.x0, gen.RailRowNear((b.y0 + b.y1) / 2), 8, true);
    gen.KeyCity(2, "Grodno", 1, 1, b.x0, gen.RailRowNear(b.y0 + 4), 5, true);
    gen.KeyCity(355, "Lublin", 1, 1, b.x0, gen.RailRowNear(b.y1 - 4), 6, true);
    gen.KeyCity(469, "Smolensk", 2, 12, b.x1, gen.RailRowNear((b.y0 + b.y1) / 2), 9, true);
    gen.KeyCity(46, "Vitebsk", 2, 12, b.x1, gen.RailRowNear(b.y0 + 4), 6, true);
    gen.KeyCity(61, "Ungvar", 1, 5, b.x0 + 6, b.y1 - 2, 4, false);
    // A small town with its population given: it draws nothing and does not
    // crowd the larger towns out of the victory locations.
    gen.KeyCity(kSampleLocationFive, "Polotsk", 2, 12, b.x1 - 4, b.y0 + 3, 3, false, 6);
    gen.PortOnLake(frontX + 9, b.y0 + 8);
    gen.Cities(scale.cities, 3);
}

int ElemNamed(const SampleNation_s& n, const char* name) {
    for (int id : n.elems)
        if (std::strcmp(gGroundElems[id].name, name) == 0) return id;
    return 0;
}

// Each side's stores are made in its supply sources, each plant fed by the
// one before it in the same location (the production rules draw on the
// location's own stores): resources for heavy industry, oil for a refinery.
// The sizes are set so that a side's production, with the Soviet
// Lend-Lease, makes up about what its units draw over a year of play. Some
// slots are damaged (25: works half the turns; 50: never); the tank, gun
// and aircraft plants are those the factory rules change in the first
// months. A winter scenario holds them as those changes left them: the
// light tank plants closed or converted, the 37mm gun's turned to the 50mm.
void BuildSampleIndustry(ScenarioGen_c& gen, const SampleCatalog_s& cat, bool winter) {
    const auto plant = [&cat](int code) { return cat.infrastructure[code]; };
    const SampleNation_s& de = cat.nation[kNationGermany];
    const SampleNation_s& su = cat.nation[kNationSoviet];
    gen.Industry({
        {49, plant(kElemCodeResource), 2},
        {49, plant(kElemCodeHeavyIndustry), 2},
        {49, plant(kElemCodeArtilleryFactory), 3},
        {49, plant(kElemCodeVehicle), 2},
        {49, winter ? 0 : ElemNamed(de, "Light Tank"), 2},
        {2, plant(kElemCodeResource), 2},
        {2, plant(kElemCodeHeavyIndustry), 2, 25},
        {2, plant(kElemCodeOil), 2},
        {2, plant(kElemCodeFuel), 2},
        {2, plant(kElemCodeSyntheticFuel), 1},
        {355, plant(kElemCodeResource), 2},
        {355, plant(kElemCodeHeavyIndustry), 1},
        {355, plant(kElemCodeArtilleryFactory), 2},
        {355, plant(kElemCodeVehicle), 2, 50},
        {355, ElemNamed(de, "Medium Tank"), 3},
        {355, ElemNamed(de, winter ? "Medium AT Gun" : "AT Gun"), winter ? 2 : 3},
        {355, -de.fighter, 2},
        {469, plant(kElemCodeResource), 1},
        {469, plant(kElemCodeHeavyIndustry), 1},
        {469, plant(kElemCodeOil), 1},
        {469, plant(kElemCodeFuel), 1},
        {469, plant(kElemCodeArtilleryFactory), 3},
        {469, plant(kElemCodeVehicle), 2},
        {469, -su.fighter, 2},
        {46, plant(kElemCodeResource), 1},
        {46, plant(kElemCodeHeavyIndustry), 2, 25},
        {46, plant(kElemCodeArtilleryFactory), 2, 50},
        {46, plant(kElemCodeVehicle), 1},
        {46, ElemNamed(su, winter ? "Medium Tank" : "Light Tank"), winter ? 3 : 6},
    });
    gen.LendLeaseTowns();
}

// The full-size front's industry in its key towns: each side's supply
// sources and the allies' capitals make resources, oil, supplies, fuel,
// armaments and vehicles; what Poland makes passes to the German pool.
// Without them every production line of the big scenario reads 0.
void BuildBigIndustry(ScenarioGen_c& gen, const SampleCatalog_s& cat) {
    const auto plant = [&cat](int code) { return cat.infrastructure[code]; };
    constexpr int kWarsaw = 49, kKonigsberg = 2, kBucharest = 355, kMoscow = 469, kKharkov = 46,
                  kBudapest = 61, kPloesti = 139;
    gen.Industry({
        {kWarsaw, plant(kElemCodeResource), 3},
        {kWarsaw, plant(kElemCodeHeavyIndustry), 3},
        {kWarsaw, plant(kElemCodeArtilleryFactory), 3},
        {kWarsaw, plant(kElemCodeVehicle), 2},
        {kKonigsberg, plant(kElemCodeResource), 1},
        {kKonigsberg, plant(kElemCodeHeavyIndustry), 1},
        {kKonigsberg, plant(kElemCodeVehicle), 1},
        {kBucharest, plant(kElemCodeResource), 2},
        {kBucharest, plant(kElemCodeHeavyIndustry), 2},
        {kBucharest, plant(kElemCodeArtilleryFactory), 1},
        {kBucharest, plant(kElemCodeVehicle), 1},
        {kPloesti, plant(kElemCodeOil), 3},
        {kPloesti, plant(kElemCodeFuel), 2},
        {kBudapest, plant(kElemCodeResource), 1},
        {kBudapest, plant(kElemCodeHeavyIndustry), 1},
        {kBudapest, plant(kElemCodeVehicle), 1},
        {kMoscow, plant(kElemCodeResource), 3},
        {kMoscow, plant(kElemCodeHeavyIndustry), 3},
        {kMoscow, plant(kElemCodeOil), 2},
        {kMoscow, plant(kElemCodeFuel), 2},
        {kMoscow, plant(kElemCodeArtilleryFactory), 4},
        {kMoscow, plant(kElemCodeVehicle), 3},
        {kKharkov, plant(kElemCodeResource), 2},
        {kKharkov, plant(kElemCodeHeavyIndustry), 2},
        {kKharkov, plant(kElemCodeArtilleryFactory), 3},
        {kKharkov, plant(kElemCodeVehicle), 2},
    });
}

void BuildSampleForces(ScenarioGen_c& gen, FixtureWorld_c& w, const SampleCatalog_s& cat, int maxDelay,
                       const SampleScale_s& scale) {
    BuildForces(gen, w, cat,
                {.side = kSideAxis,
                 .nat = kNationGermany,
                 .highCommand = "O.K.H.",
                 .groups = {"Army Group Center"},
                 .armiesPerGroup = scale.armiesPerGroup,
                 .corpsPerArmy = 2,
                 .divisionsPerCorps = 3,
                 .supportPerCorps = 1,
                 .supportPerArmy = 3,
                 .airBasesPerArmy = 1,
                 .groupsPerAirBase = 4,
                 .planesMin = 9,
                 .planesMax = 12,
                 .reserveAirBase = "EF Reserve",
                 .armyNames = {"9th Army", "3rd Panzer Group", "4th Army"},
                 .unitBudget = scale.axisUnits,
                 .airHq = "Luftflotte 2",
                 .maxDelay = maxDelay,
                 .withdrawTurn = 8});
    BuildForces(gen, w, cat,
                {.side = kSideSoviet,
                 .nat = kNationSoviet,
                 .highCommand = "STAVKA",
                 .groups = {"Western Front"},
                 .armiesPerGroup = scale.armiesPerGroup,
                 .corpsPerArmy = 3,
                 .divisionsPerCorps = 3,
                 .supportPerCorps = 1,
                 .supportPerArmy = 3,
                 .airBasesPerArmy = 1,
                 .groupsPerAirBase = 5,
                 .planesMin = 10,
                 .planesMax = 16,
                 .reserveAirBase = "VVS Reserve",
                 .armyNames = {"3rd Army", "10th Army", "13th Army"},
                 .unitBudget = scale.sovietUnits,
                 .airHq = "VVS Western",
                 .maxDelay = maxDelay,
                 .partisans = 2});
    int okh = 0;
    for (int u = 1; u < gUnitCount && !okh; ++u)
        if (std::strcmp(gUnits[u].name, "O.K.H.") == 0) okh = u;
    BuildAllyCorps(gen, w, cat, kNationHungary, okh, "Carpathian Group", 61);
    // A Soviet division holds the salient; its supply runs through the neck.
    int corps = 0;
    for (int u = 1; u < gUnitCount && !corps; ++u)
        if (gUnits[u].player == kSideSoviet && gUnits[u].hq == kHqCorps) corps = u;
    const HexXY_s pocket = gen.SalientHex();
    if (corps && pocket.x > 0)
        w.AddUnit({.name = "Pocket Rifle",
                   .nat = kNationSoviet,
                   .x = pocket.x,
                   .y = pocket.y,
                   .obType = cat.nation[kNationSoviet].infantry,
                   .hhq = corps});
}

// The rules the generator calls (the derived values, the stocks) act as in a
// game, not as in the scenario editor, whatever mode an earlier command left
// the process in; the mode is put back afterwards.
class GameMode_c {
  public:
    GameMode_c() : editor_(gEditorMode) { gEditorMode = 0; }
    ~GameMode_c() { gEditorMode = editor_; }
    GameMode_c(const GameMode_c&) = delete;
    GameMode_c& operator=(const GameMode_c&) = delete;

  private:
    uint8_t editor_;
};

} // namespace

void BuildSampleScenario(FixtureWorld_c& w, uint32_t seed, int lastTurn) {
    const GameMode_c gameMode;
    w.Clear();
    SampleCatalog_s cat;
    BuildSampleGenericData(w, cat);
    ScenarioGen_c gen(w, cat, seed, kSampleBox);
    BuildSampleGround(gen, 74, kBorderScale);
    BuildSampleIndustry(gen, cat, false);
    BuildSampleForces(gen, w, cat, kSampleLastTurn + 10, kBorderScale);
    FillPools(w, cat, gen.Rng(), {kNationGermany, kNationHungary, kNationSoviet}, 1);
    ShapeSampleManpower(seed);
    ShapeSampleReplacements(seed);
    ShapeSamplePools();
    PlaceSampleAirborneBrigades(w);
    ShapeSampleOrganisation(w, cat);
    ShapeSampleBuilds(w);
    ShapeSampleBuildCity(w);
    ShapeSampleRenames(w, cat);
    ShapeSampleAirForces(w, seed, 1941, 6, 22);
    ShapeSampleAirReport();
    ShapeSampleAirOrganisation(w);
    ShapeSampleAirPanels(w, seed);
    ShapeSampleRailRepair(w);
    PlaceSlotObjectiveTowns(w, gen.Box().x0, gen.Box().y0, gen.Box().x1, gen.Box().y1);
    ShapeSampleReport();
    ClearSampleAirfields();
    ShapeSampleMergePair(w, cat);
    ShapeSampleProductionSites(w, cat);
    ShapeSampleEvacuation(w, cat, gen.Box().x0, gen.Box().y0, gen.Box().x1, gen.Box().y1);
    ShapeSampleSeaLift(w, cat);
    FinishScenario(w, gen, kSampleScenarioName, lastTurn > 0 ? lastTurn : kSampleLastTurn, 1941, 6, 22,
                   {{kWeatherClear, kWeatherClear, kWeatherClear, kWeatherClear}, {0, 0, 0, 0}});
    ShapeSampleInfo();
    ShapeSampleLeaders(w);
}

void BuildWinterScenario(FixtureWorld_c& w, uint32_t seed, int lastTurn) {
    const GameMode_c gameMode;
    w.Clear();
    SampleCatalog_s cat;
    BuildSampleGenericData(w, cat);
    ScenarioGen_c gen(w, cat, seed, kWinterBox);
    BuildSampleGround(gen, 77, kWinterScale);
    // A Soviet city the Axis took in the summer, on its rail behind the front.
    const Box_s& b = gen.Box();
    gen.KeyCity(0, "Orsha", 1, 12, 77 - 5, gen.RailRowNear((b.y0 + b.y1) / 2), 10, false);
    BuildSampleIndustry(gen, cat, true);
    BuildSampleForces(gen, w, cat, kSampleLastTurn + 10, kWinterScale);
    ShapeSampleFrontNames();
    FillPools(w, cat, gen.Rng(), {kNationGermany, kNationHungary, kNationSoviet}, 1);
    ShapeSampleManpower(seed);
    ShapeSampleReplacements(seed);
    ShapeSamplePools();
    ShapeSampleAirForces(w, seed, 1941, 11, 27);
    // Snow in the south and in Europe, blizzard in the centre and the north,
    // the rivers and lakes icing over.
    PlaceSlotObjectiveTowns(w, gen.Box().x0, gen.Box().y0, gen.Box().x1, gen.Box().y1);
    ShapeSampleComputerSupport(w, cat);
    ShapeSampleBuildCity(w);
    ClearSampleAirfields();
    FinishScenario(w, gen, kWinterScenarioName, lastTurn > 0 ? lastTurn : kSampleLastTurn, 1941, 11, 27,
                   {{kWeatherSnow, kWeatherSnow, kWeatherBlizzard, kWeatherBlizzard}, {1, 2, 4, 6}});
}

void BuildBigScenario(FixtureWorld_c& w, uint32_t seed) {
    const GameMode_c gameMode;
    w.Clear();
    SampleCatalog_s cat;
    BuildSampleGenericData(w, cat);
    ScenarioGen_c gen(w, cat, seed, {kMapPlayMinX, kMapPlayMinY, kMapPlayMaxX, kMapPlayMaxY});
    gen.Terrain(true);
    gen.Mountains(40, 100, 8, 6);
    gen.Front(66, 10);
    gen.Lake(100, 30);
    for (int offset : {-30, -12, 6, 25, 45})
        gen.ColumnRiver(offset, offset % 2 == 0);
    for (int y : {25, 60, 95, 118})
        gen.RowRiver(y, 20 + y % 17, 160 - y % 13, y % 2 == 1);
    gen.RailNet(12, 16);
    // Broken rail behind both fronts, for the construction units.
    gen.DamageRail(1, gen.RailRowNear(60), 50, 3, 60);
    gen.DamageRail(1, gen.RailRowNear(96), 48, 2, 9);
    gen.DamageRail(2, gen.RailRowNear(72), 82, 3, 45);
    // Finland is out of the war, as its surrender leaves it: its ground is
    // neutral before anything is placed, so no town or unit stands there.
    gGameState.nationStatus[kNationFinland] = 1;
    NeutralizeFinland();
    // The locations the rules name by number, each on its proper side: the
    // supply sources, the minor allies' key towns and the towns whose owner
    // decides whether an ally may leave the war.
    gen.KeyCity(49, "Warsaw", 1, 11, 30, 70, 10, true);
    gen.KeyCity(2, "Konigsberg", 1, 1, 40, 18, 8, true);
    gen.KeyCity(355, "Bucharest", 1, 4, 45, 122, 9, true);
    gen.KeyCity(469, "Moscow", 2, 12, 160, 60, 12, true);
    gen.KeyCity(46, "Kharkov", 2, 12, 150, 100, 9, true);
    gen.KeyCity(61, "Budapest", 1, 5, 20, 104, 9, false);
    gen.KeyCity(100, "Bratislava", 1, 6, 12, 92, 6, false);
    gen.KeyCity(139, "Ploesti", 1, 4, 40, 118, 6, false);
    gen.KeyCity(316, "Debrecen", 1, 5, 30, 100, 5, false);
    gen.KeyCity(349, "Szeged", 1, 5, 24, 110, 5, false);
    gen.KeyCity(89, "Kosice", 1, 6, 26, 94, 4, false);
    gen.KeyCity(kSampleLocationFive, "Luga", 2, 12, 86, 20, 3, false, 6);
    // The towns whose owner the computer's front line reads for its ends
    // (the northern start, the south-eastern end), Soviet in June 1941 as
    // the line expects: the random towns would give them any owner.
    gen.KeyCity(13, "Leningrad", 2, 12, 84, 13, 5, false, 24);
    gen.KeyCity(486, "Kolpino", 2, 12, 87, 17, 3, false, 8);
    gen.KeyCity(38, "Murmansk", 2, 12, 100, 8, 3, false, 10);
    gen.KeyCity(294, "Stalingrad", 2, 12, 166, 104, 4, false, 20);
    gen.KeyCity(433, "Rostov", 2, 12, 142, 116, 4, false, 16);
    // The southern towns whose loss sends the computer's side back from the
    // south: held by their side as in June 1941 (random towns could hand
    // them to either side, and the computer would give up the south on the
    // first turn).
    gen.KeyCity(323, "Iasi", 1, 4, 40, 112, 4, false, 16);
    gen.KeyCity(1805, "Galati", 1, 4, 48, 120, 3, false, 12);
    gen.KeyCity(110, "Odessa", 2, 12, 100, 104, 5, false, 20);
    gen.KeyCity(113, "Nikolaev", 2, 12, 108, 108, 4, false, 16);
    gen.KeyCity(948, "Kherson", 2, 12, 104, 114, 3, false, 12);
    gen.KeyCity(435, "Zaporozhye", 2, 12, 112, 104, 4, false, 16);
    gen.PortOnLake(100, 30);
    gen.Cities(1999, 4);
    BuildBigIndustry(gen, cat);
    // A Soviet group encircled far behind the Axis front, more than 25 hexes
    // from any supplied Soviet unit: it may give up.
    const HexXY_s pocket = gen.Enclave(kSideSoviet, 30, 45);
    constexpr int kPocketUnits = 3;
    // Every id up to 8187: ids 8188 to 8191 are the rules' scratch records.
    const int total = kMaxUnits - 5;
    BuildForces(
        gen, w, cat,
        {.side = 1,
         .nat = 1,
         .highCommand = "O.K.H.",
         .groups = {"Army Group North", "Army Group Center", "Army Group South", "Army Group Reserve"},
         .armiesPerGroup = 5,
         .corpsPerArmy = 5,
         .divisionsPerCorps = 4,
         .supportPerCorps = 6,
         .supportPerArmy = 12,
         .airBasesPerArmy = 5,
         .groupsPerAirBase = 19,
         .planesMin = 5,
         .planesMax = 9,
         .reserveAirBase = "EF Reserve",
         // Each group's armies in the rows of the group, under the names the
         // army commands by date know them by (each in the group they give
         // it); the rest under numbers that no rule of those takes for its
         // own (no "2nd Army" inside a "32nd Army").
         .armyNames = {"18th Army", "4th Panzer Group", "16th Army", "15th Army",        "1st Army",
                       "9th Army",  "3rd Panzer Group", "4th Army",  "2nd Panzer Group", "2nd Army",
                       "6th Army",  "1st Panzer Group", "17th Army", "11th Army",        "5th Army",
                       "7th Army",  "10th Army",        "12th Army", "20th Army",        "25th Army"},
         .unitBudget = total / 2,
         .airHq = "Luftflotte 2",
         .withdrawTurn = 20});
    // Allied high commands of the Axis, each with a few units under it, near
    // their key towns.
    struct Ally_s {
        int nat;
        const char* hc;
        int y;
    };
    for (const Ally_s& a :
         {Ally_s{2, "Finnish High Command", 8}, Ally_s{3, "Ital. Southeast Army Group", 110},
          Ally_s{4, "Rumanian High Command", 120}, Ally_s{5, "Hungarian High Command", 100},
          Ally_s{6, "Slovakian High Command", 90}}) {
        if (IsNationOutOfWar(a.nat)) continue;
        const SampleNation_s& n = cat.nation[a.nat];
        int x = 0, y = 0;
        if (!gen.Place(1, 12, a.y, &x, &y, 3)) continue;
        const int hc = w.AddUnit({.name = a.hc,
                                  .nat = a.nat,
                                  .x = x,
                                  .y = y,
                                  .obType = n.highCommand,
                                  .hq = kHqHighCommand,
                                  .leader = gen.NextLeader(a.nat, HqHeight(1, 1))});
        for (int d = 0; d < 6 && hc; ++d)
            if (gen.Place(1, d % 2, a.y + d - 3, &x, &y, 1))
                w.AddUnit({.name = Ordinal(d + 1).c_str(),
                           .nat = a.nat,
                           .x = x,
                           .y = y,
                           .obType = d == 5 && n.armour ? n.armour : n.infantry,
                           .hhq = hc,
                           .morale = 50});
        const int base = gen.Place(1, 14, a.y, &x, &y, 3)
                             ? w.AddUnit({.name = (std::string(NationCode(a.nat)) + " Air Base").c_str(),
                                          .nat = a.nat,
                                          .x = x,
                                          .y = y,
                                          .obType = n.airBase,
                                          .hhq = hc,
                                          .hq = kHqAirBase})
                             : 0;
        for (int g = 0; g < 4 && base && !n.aircraft.empty(); ++g)
            w.AddAirGroup(
                {.name = (std::string(NationCode(a.nat)) + " Group " + std::to_string(g + 1)).c_str(),
                 .nat = a.nat,
                 .aircraft = n.aircraft[size_t(g) % n.aircraft.size()],
                 .base = base,
                 .planes = 8});
    }
    BuildForces(gen, w, cat,
                {.side = kSideSoviet,
                 .nat = kNationSoviet,
                 .highCommand = "STAVKA",
                 .groups = {"Northern Front", "Northwestern Front", "Western Front", "Southwestern Front",
                            "Southern Front"},
                 .armiesPerGroup = 4,
                 .corpsPerArmy = 5,
                 .divisionsPerCorps = 4,
                 .supportPerCorps = 6,
                 .supportPerArmy = 12,
                 .airBasesPerArmy = 5,
                 .groupsPerAirBase = 19,
                 .planesMin = 5,
                 .planesMax = 9,
                 .reserveAirBase = "VVS Reserve",
                 .armyNames = {"7th Army", "14th Army", "23rd Army", "8th Army", "11th Army", "27th Army",
                               "3rd Army", "10th Army", "4th Army", "13th Army", "5th Army", "6th Army",
                               "26th Army", "12th Army", "9th Army", "18th Army"},
                 .unitBudget = total - w.UnitCount() - (pocket.x > 0 ? kPocketUnits : 0),
                 .airHq = "VVS Western",
                 .partisans = 10});
    ShapeBigScenarioFronts();
    int corps = 0;
    for (int u = 1; u < gUnitCount && !corps; ++u)
        if (gUnits[u].player == kSideSoviet && gUnits[u].hq == kHqCorps && gUnits[u].delay <= 0) corps = u;
    for (int i = 0; i < kPocketUnits && pocket.x > 0 && corps; ++i) {
        int x = pocket.x, y = pocket.y;
        if (i == kPocketUnits - 1) FixtureNeighbour(pocket.x, pocket.y, 0, &x, &y);
        w.AddUnit({.name = (Ordinal(301 + i) + " Encircled").c_str(),
                   .nat = kNationSoviet,
                   .x = x,
                   .y = y,
                   .obType = cat.nation[kNationSoviet].infantry,
                   .hhq = corps,
                   .toePct = 60,
                   .morale = 35,
                   .exp = 25});
    }
    std::vector<int> nations;
    for (int nat = 1; nat < kPoolNationCount; ++nat)
        nations.push_back(nat);
    FillPools(w, cat, gen.Rng(), nations, 10);
    // A nation out of the war has no pools left (its surrender empties them).
    MoveNationPools(kNationFinland, 0);
    ShapeSampleSovietPools();
    FillBigScenarioAir(w, seed);
    PlaceSlotObjectiveTowns(w, gen.Box().x0, gen.Box().y0, gen.Box().x1, gen.Box().y1);
    FinishScenario(w, gen, kBigScenarioName, 210, 1941, 6, 22,
                   {{kWeatherClear, kWeatherClear, kWeatherClear, kWeatherClear}, {0, 0, 0, 0}});
}

namespace {

bool MakeDataFolders(const std::string& base, std::string& error) {
    for (const char* sub : {"", "/save", "/scen", "/art", "/sound", "/video", "/3d", "/CSV"}) {
        const std::string dir = base + "/dat" + sub;
        if (!SysMakeDirs(dir)) {
            error = "cannot create folder " + dir;
            return false;
        }
    }
    const std::string marker = base + "/dat/" + kDataMarkerFile;
    static const char kMarker[] = "Orvane data folder\n";
    if (!SysWriteFileAtomic(marker, kMarker, sizeof kMarker - 1)) {
        error = "cannot write " + marker;
        return false;
    }
    // The ten font slots of the interface, with faces the platform maps to
    // free faces of the same metrics. Slot 1 sets the line step of the panels
    // that advance by it: Arial 10 bold steps 16 pixels, so the unit panel's
    // value column ends above its commands at y 540 (at 12 points it stepped
    // 20 and ran into them).
    const std::string fonts = base + "/dat/OrvnFontConfig.txt";
    static const char kFonts[] = "// Orvane font configuration: slot,face,size,flag (flag 1 = bold)\r\n"
                                 "1,Arial,10,1\r\n2,Arial,10,0\r\n3,Times New Roman,12,1\r\n4,Tahoma,14,1\r\n"
                                 "5,Verdana,8,1\r\n6,Verdana,7,0\r\n7,Georgia,18,0\r\n8,Verdana,7,1\r\n"
                                 "9,Courier New,9,0\r\n10,Arial,16,0\r\n";
    if (!SysWriteFileAtomic(fonts, kFonts, sizeof kFonts - 1)) {
        error = "cannot write " + fonts;
        return false;
    }
    return true;
}

// A generated scenario carries no map view: block 4 is written as the clear
// left it, not from the live grid that a game loaded earlier in the process
// (a tool command, a test) set up, so the files are the same in any process.
class NoLiveMapView_c {
  public:
    NoLiveMapView_c() : live_(gSaveLiveMapView) { gSaveLiveMapView = false; }
    ~NoLiveMapView_c() { gSaveLiveMapView = live_; }
    NoLiveMapView_c(const NoLiveMapView_c&) = delete;
    NoLiveMapView_c& operator=(const NoLiveMapView_c&) = delete;

  private:
    bool live_;
};

bool WriteScenarioAndData(FixtureWorld_c& w, const std::string& base, const char* file, std::string& error) {
    const NoLiveMapView_c noView;
    if (!w.SaveGenericData(base + "/dat")) {
        error = "cannot write the generic data files in " + base + "/dat";
        return false;
    }
    const std::string path = base + "/dat/scen/" + file + ".scn";
    if (!w.SaveScenario(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The description beside each scenario in the scenario list: a text
// command file "scen/NAME.txt" with the record ScenarioText(0, "text"), "~"
// breaking the lines.
struct ScenarioDescription_s {
    const char* file;
    const char* text;
};
constexpr ScenarioDescription_s kScenarioDescriptions[] = {
    {kSampleScenarioFile,
     "Border Battles 1941~~22 June 1941. Army Group Center crosses the border between Grodno and Brest "
     "with three armies, a panzer group among them, and a Hungarian corps on its southern wing. The Western "
     "Front waits behind the border rivers with three armies, its divisions still gathering; a rifle "
     "division holds a salient whose only supply runs through its narrow neck.~~Axis: break through, "
     "encircle the armies at the border and take Vitebsk and Smolensk.~Soviet: hold the rivers, keep the "
     "rail lines open and save the armies for the battles to come.~~20 turns. The Soviet side is played by "
     "the computer by default."},
    {kWinterScenarioFile,
     "Winter Crisis 1941~~27 November 1941. The front has moved east and frozen on a shorter stretch than in "
     "the summer; blizzards sweep the centre and the north, the rivers and lakes ice over. Two worn Axis "
     "armies stand short of their goals at the end of long supply lines, while two Soviet armies, fresh "
     "divisions coming up behind them, gather behind a thinner front.~~Axis: hold the "
     "line through the winter and keep the rail lines running.~Soviet: strike while the ground is frozen "
     "and the enemy is weak, and retake the towns lost in the summer.~~20 turns in snow and blizzard."},
};

bool WriteScenarioDescriptions(const std::string& base, std::string& error) {
    for (const ScenarioDescription_s& d : kScenarioDescriptions) {
        const std::string path = base + "/dat/scen/" + d.file + ".txt";
        const std::string text =
            std::string("// Orvane scenario description\r\nScenarioText(0, \"") + d.text + "\")\r\n";
        if (!SysWriteFileAtomic(path, text.data(), text.size())) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace

// The generator starts as in a process of its own: no game's random streams
// (files written with them would carry them, and differ from a first run's).
static void DropGameStreams() {
    SetRandomStreams({});
}

bool WriteSampleDataSet(const std::string& base, uint32_t seed, std::string& error, int lastTurn) {
    if (!MakeDataFolders(base, error)) return false;
    DropGameStreams();
    FixtureWorld_c w;
    if (!WriteScenarioDescriptions(base, error)) return false;
    BuildWinterScenario(w, seed, lastTurn);
    if (!WriteScenarioAndData(w, base, kWinterScenarioFile, error)) return false;
    // The border battles last, so the tables are left holding the main sample.
    BuildSampleScenario(w, seed, lastTurn);
    return WriteScenarioAndData(w, base, kSampleScenarioFile, error);
}

bool WriteBigScenarioDataSet(const std::string& base, uint32_t seed, std::string& error) {
    if (!MakeDataFolders(base, error)) return false;
    DropGameStreams();
    FixtureWorld_c w;
    BuildBigScenario(w, seed);
    return WriteScenarioAndData(w, base, kBigScenarioFile, error);
}
