/*
 * Makes up whole data sets: device, element, unit and aircraft tables for a few nations, then a
 * scenario on a box of the map, saved under a data folder. The two Write functions make the
 * folders, build through a FixtureWorld_c and save. The builders run in a fixed order, since each
 * step reads what the last one left: generic data fills a catalog of ids, ScenarioGen_c lays
 * terrain, front, rivers, rail and cities, BuildForces places units against that front, and
 * FinishScenario sets the victory locations and links the units. Random draws come from seeded
 * generators, so the order of the draws is part of the result.
 */
#include "tools/sample_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/random.h"
#include "platform/sys/files.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

// ---- Random numbers ----------------------------------------------------------

struct Rng_s {
    EngMt_s mt;
    explicit Rng_s(uint32_t seed) {
        EngMtInit(&mt);
        EngMtSeed(&mt, seed);
    }
    // An n of 0 or less gives 0 without a draw, so such a call does not shift the numbers that
    // follow. Any added or removed draw elsewhere changes everything drawn after it from the same
    // generator.
    int Below(int n) { return n <= 0 ? 0 : int(EngMtBelow(&mt, uint32_t(n))); }
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); } // lo..hi
    bool Chance(int pct) { return Below(100) < pct; }
};

// ---- Generic data tables -------------------------------------------------------

const FixtureDevice_s kDevices[] = {
    {.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3, .acc = 40, .rof = 3},
    {.name = "SMG", .kind = 1, .range = 0, .antiSoft = 5, .acc = 30, .rof = 8},
    {.name = "AT Rifle", .kind = 1, .range = 1, .antiSoft = 1, .antiArmor = 6, .pen = 20, .acc = 40},
    {.name = "Light MG", .kind = 2, .range = 1, .antiSoft = 8, .acc = 40, .rof = 10},
    {.name = "Heavy MG", .kind = 3, .range = 2, .antiSoft = 12, .acc = 45, .rof = 12, .antiAir = 2},
    {.name = "50mm Mortar", .kind = 3, .range = 2, .antiSoft = 9, .acc = 30, .rof = 4, .blast = 2},
    {.name = "81mm Mortar", .kind = 3, .range = 3, .antiSoft = 16, .acc = 30, .rof = 4, .blast = 4},
    {.name = "120mm Mortar", .kind = 6, .range = 5, .antiSoft = 28, .acc = 30, .rof = 3, .blast = 8},
    {.name = "37mm AT Gun",
     .kind = 5,
     .range = 2,
     .antiSoft = 6,
     .antiArmor = 30,
     .pen = 38,
     .acc = 50,
     .rof = 6},
    {.name = "45mm AT Gun",
     .kind = 5,
     .range = 2,
     .antiSoft = 8,
     .antiArmor = 36,
     .pen = 45,
     .acc = 50,
     .rof = 6},
    {.name = "75mm Infantry Gun",
     .kind = 5,
     .range = 4,
     .antiSoft = 22,
     .antiArmor = 8,
     .pen = 20,
     .acc = 40},
    {.name = "76mm Gun",
     .kind = 6,
     .range = 8,
     .antiSoft = 30,
     .antiArmor = 40,
     .pen = 62,
     .acc = 45,
     .rof = 4},
    {.name = "105mm Howitzer",
     .kind = 7,
     .range = 10,
     .antiSoft = 45,
     .antiArmor = 20,
     .pen = 40,
     .acc = 35,
     .blast = 8},
    {.name = "122mm Howitzer",
     .kind = 7,
     .range = 11,
     .antiSoft = 50,
     .antiArmor = 22,
     .pen = 42,
     .acc = 35,
     .blast = 9},
    {.name = "150mm Howitzer",
     .kind = 7,
     .range = 13,
     .antiSoft = 70,
     .antiArmor = 30,
     .pen = 50,
     .acc = 30,
     .blast = 12},
    {.name = "20mm Flak",
     .kind = 23,
     .range = 2,
     .antiSoft = 6,
     .antiArmor = 4,
     .pen = 18,
     .acc = 45,
     .rof = 20,
     .antiAir = 12,
     .ceiling = 2000},
    {.name = "88mm Flak",
     .kind = 23,
     .range = 9,
     .antiSoft = 30,
     .antiArmor = 50,
     .pen = 95,
     .acc = 50,
     .rof = 8,
     .antiAir = 30,
     .ceiling = 8000},
    {.name = "Tank MG", .kind = 2, .range = 1, .antiSoft = 8, .acc = 35, .rof = 10},
    {.name = "20mm Autocannon",
     .kind = 5,
     .range = 1,
     .antiSoft = 7,
     .antiArmor = 8,
     .pen = 20,
     .acc = 40,
     .rof = 12},
    {.name = "37mm Tank Gun",
     .kind = 5,
     .range = 2,
     .antiSoft = 8,
     .antiArmor = 28,
     .pen = 36,
     .acc = 45,
     .rof = 6},
    {.name = "76mm Tank Gun",
     .kind = 6,
     .range = 3,
     .antiSoft = 24,
     .antiArmor = 42,
     .pen = 64,
     .acc = 45,
     .rof = 5},
    {.name = "75mm Short Gun",
     .kind = 6,
     .range = 3,
     .antiSoft = 26,
     .antiArmor = 14,
     .pen = 35,
     .acc = 40,
     .rof = 5},
    {.name = "132mm Rocket", .kind = 7, .range = 8, .antiSoft = 60, .acc = 15, .rof = 16, .blast = 10},
    {.name = "Flamethrower", .kind = 8, .range = 0, .antiSoft = 20, .antiArmor = 4, .acc = 60},
    {.name = "Demolition Charge",
     .kind = 1,
     .range = 0,
     .antiSoft = 12,
     .antiArmor = 10,
     .pen = 30,
     .acc = 50},
    {.name = "7.9mm Aircraft MG", .kind = 0, .range = 1, .antiSoft = 4, .acc = 40, .rof = 20, .antiAir = 6},
    {.name = "20mm Aircraft Cannon",
     .kind = 0,
     .range = 1,
     .antiSoft = 8,
     .antiArmor = 6,
     .pen = 20,
     .acc = 35,
     .rof = 12,
     .antiAir = 12},
    {.name = "12.7mm Aircraft MG", .kind = 0, .range = 1, .antiSoft = 6, .acc = 40, .rof = 16, .antiAir = 9},
    {.name = "50kg Bomb",
     .kind = 13,
     .range = 0,
     .antiSoft = 20,
     .antiArmor = 6,
     .pen = 10,
     .acc = 20,
     .blast = 4,
     .warhead = 25},
    {.name = "250kg Bomb",
     .kind = 13,
     .range = 0,
     .antiSoft = 60,
     .antiArmor = 20,
     .pen = 30,
     .acc = 15,
     .blast = 12,
     .warhead = 120},
    {.name = "Air Rocket",
     .kind = 13,
     .range = 0,
     .antiSoft = 25,
     .antiArmor = 20,
     .pen = 40,
     .acc = 15,
     .warhead = 10},
};

// A nation-neutral element, copied once for each nation that lists it. The table below fills it by
// position, so the order of the fields matters: the figures after the weapons are armour, speed,
// fuel use, build cost and size, and those left out keep the defaults here.
struct ElemTemplate_s {
    const char* name;
    int type;
    int men;
    // Device name and number. The name must match an entry of kDevices exactly: the lookup by name
    // would quietly give id 0 for one it does not know.
    std::vector<std::pair<const char*, int>> weapons;
    int armor = 0;
    int speed = 0;
    int fuelUse = 0;
    int buildCost = 1;
    int size = 1;
};

// Names must stay unique, because addElem makes an element for each entry that matches. "Motor-Inf
// Squad" shows the order of the trailing figures: armour 0, speed 30, fuel use 1, build cost 2,
// and size left at 1.
const ElemTemplate_s kElemTemplates[] = {
    {"Rifle Squad", 1, 10, {{"Rifle", 8}, {"Light MG", 1}}},
    {"SMG Squad", 40, 9, {{"SMG", 6}, {"Rifle", 3}}},
    {"Motor-Inf Squad", 16, 10, {{"Rifle", 8}, {"Light MG", 1}}, 0, 30, 1, 2},
    {"MG Section", 4, 5, {{"Heavy MG", 1}, {"Rifle", 2}}},
    {"Light Mortar", 57, 4, {{"50mm Mortar", 1}}},
    {"Medium Mortar", 5, 6, {{"81mm Mortar", 1}}},
    {"Heavy Mortar", 58, 8, {{"120mm Mortar", 1}}, 0, 0, 0, 2, 2},
    {"AT Gun", 6, 5, {{"37mm AT Gun", 1}}, 0, 0, 0, 2, 2},
    {"Light AT Gun", 44, 5, {{"45mm AT Gun", 1}}, 0, 0, 0, 2, 2},
    {"AT Rifle Team", 2, 3, {{"AT Rifle", 1}, {"Rifle", 1}}},
    {"Infantry Gun", 62, 7, {{"75mm Infantry Gun", 1}}, 0, 0, 0, 3, 2},
    {"76mm Gun", 46, 8, {{"76mm Gun", 1}}, 0, 0, 0, 4, 3},
    {"Howitzer", 9, 10, {{"105mm Howitzer", 1}}, 0, 0, 0, 6, 3},
    {"Medium Howitzer", 9, 10, {{"122mm Howitzer", 1}}, 0, 0, 0, 6, 3},
    {"Heavy Howitzer", 32, 12, {{"150mm Howitzer", 1}}, 0, 0, 0, 9, 4},
    {"Rocket Launcher", 31, 8, {{"132mm Rocket", 1}}, 0, 30, 2, 5, 3},
    {"Engineer Squad", 20, 10, {{"Rifle", 6}, {"Flamethrower", 1}, {"Demolition Charge", 2}}},
    {"Cavalry Squad", 3, 10, {{"Rifle", 8}, {"Light MG", 1}}},
    {"Motorcycle Squad", 49, 8, {{"Rifle", 6}, {"Light MG", 1}}, 0, 40, 1, 2},
    {"Security Squad", 51, 10, {{"Rifle", 9}}},
    {"Light Flak", 33, 6, {{"20mm Flak", 1}}, 0, 0, 0, 3, 2},
    {"Heavy Flak", 34, 10, {{"88mm Flak", 1}}, 0, 0, 0, 8, 4},
    {"Light Tank", 12, 3, {{"37mm Tank Gun", 1}, {"Tank MG", 1}}, 20, 40, 4, 12, 4},
    {"Medium Tank", 13, 5, {{"76mm Tank Gun", 1}, {"Tank MG", 2}}, 45, 35, 6, 20, 5},
    {"Heavy Tank", 14, 5, {{"76mm Tank Gun", 1}, {"Tank MG", 3}}, 75, 25, 9, 30, 6},
    {"Assault Gun", 18, 4, {{"75mm Short Gun", 1}}, 50, 30, 5, 16, 4},
    {"Armored Car", 11, 4, {{"20mm Autocannon", 1}, {"Tank MG", 1}}, 10, 60, 3, 8, 3},
    {"HQ Troops", 55, 12, {{"Rifle", 8}}},
    {"Support", 99, 10, {}},
    {"Labor Squad", 54, 10, {}},
};

// Every nation of kNationStyles gets these; the two lists after it are added for nations 1 and 12.
// The unit types below may name an element from any of the lists, since slots whose element the
// nation lacks are dropped.
const char* const kCoreElems[] = {"Rifle Squad",   "MG Section", "Light Mortar", "Medium Mortar",
                                  "AT Gun",        "76mm Gun",   "Howitzer",     "Engineer Squad",
                                  "Cavalry Squad", "Light Flak", "Light Tank",   "Armored Car",
                                  "HQ Troops",     "Support",    "Labor Squad",  "Heavy Howitzer"};
const char* const kGermanElems[] = {"Motor-Inf Squad",  "Medium Tank",  "Assault Gun",   "Heavy Flak",
                                    "Motorcycle Squad", "Infantry Gun", "Security Squad"};
const char* const kSovietElems[] = {"SMG Squad",       "Motor-Inf Squad", "Medium Tank",  "Heavy Tank",
                                    "Rocket Launcher", "Heavy Flak",      "Heavy Mortar", "Light AT Gun",
                                    "AT Rifle Team",   "Medium Howitzer"};

// The nations with types of their own, and what they are called.
struct NationStyle_s {
    // A null name for armour, motorised or an aircraft means that the nation has no such type. The
    // infantry name is used without a test, so each row has to give one.
    int nat;
    const char* infantry;
    const char* armour;
    const char* motorised;
    const char* fighter;
    const char* tactical;
    const char* bomber;
    const char* recon;
    const char* transport;
    // How many leaders to invent. They are drawn from one generator shared by all nations, so a
    // new count here also changes the names and ratings of the nations further down the table.
    int leaders;
};

// Nation 6 is the barest case: infantry and the common support types, 20 leaders, no armour and no
// aircraft. Code that takes a type from the catalog must therefore cope with 0.
const NationStyle_s kNationStyles[] = {
    {1, "Infantry Division", "Panzer Division", "Motorized Division", "Falke A1", "Sperber B2", "Greif C3",
     "Elster R1", "Kranich T1", 700},
    {2, "Infantry Division", "Armoured Brigade", nullptr, "Haukka H1", "Kotka K2", nullptr, nullptr, nullptr,
     60},
    {3, "Infantry Division", "Armoured Division", "Motorized Division", "Rondine F1", "Aquila B1", nullptr,
     nullptr, nullptr, 60},
    {4, "Infantry Division", "Armoured Division", nullptr, "Soim F1", "Vultur B1", nullptr, nullptr, nullptr,
     80},
    {5, "Infantry Brigade", "Mobile Brigade", nullptr, "Solyom F1", "Turul B1", nullptr, nullptr, nullptr,
     60},
    {6, "Infantry Division", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 20},
    {12, "Rifle Division", "Tank Division", "Motorized Division", "Strizh I-1", "Sokol SB-1", "Orel DB-1",
     "Chayka R-1", "Aist T-1", 999},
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
// Twenty letters, and the leader loop draws an index below 20. The syllable lists are used the
// same way, with 20 beginnings and 10 endings passed as plain numbers, so a list and its number
// have to change together.
const char* const kInitials = "ABDEFGHIKLMNOPRSTVWZ";

// A first syllable, in four names of ten a second one in lower case, and an ending: "Bar", "Ho"
// and "ner" make "Barhoner". Nothing checks for a name that was already given, so repeats can
// occur.
std::string InventName(Rng_s& rng, const char* const* syl, int nSyl, const char* const* end, int nEnd) {
    std::string s = syl[rng.Below(nSyl)];
    if (rng.Chance(40)) {
        std::string mid = syl[rng.Below(nSyl)];
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (char& c : mid)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        s += mid;
    }
    s += end[rng.Below(nEnd)];
    return s;
}

std::string Ordinal(int n) {
    // The last two digits decide first, because 11, 12 and 13 break the rule of the last digit: 21
    // gives "21st", but 11 and 111 give "11th" and "111th".
    const int t = n % 100;
    const char* suffix = (t >= 11 && t <= 13) ? "th"
                         : n % 10 == 1        ? "st"
                         : n % 10 == 2        ? "nd"
                         : n % 10 == 3        ? "rd"
                                              : "th";
    return std::to_string(n) + suffix;
}

std::string Roman(int n) {
    // Taken greedily from the largest value down; the subtractive pairs are entries of their own,
    // so 14 takes X, then IV, and gives "XIV". The table ends at 100, so 400 becomes "CCCC", and 0
    // gives an empty string.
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

void BuildSampleGenericData(FixtureWorld_c& w, SampleCatalog_s& catalog) {
    // Starts from an empty catalog, so that ids of an earlier build cannot survive in types which
    // a nation now lacks.
    catalog = SampleCatalog_s{};
    // A fixed seed, apart from the scenario's: the leaders and tables come out the same whichever
    // seed the scenario is built with.
    Rng_s rng(kGenericDataSeed);
    std::map<std::string, int> device;
    for (const FixtureDevice_s& d : kDevices)
        device[d.name] = w.AddDevice(d);

    for (const NationStyle_s& style : kNationStyles) {
        SampleNation_s& n = catalog.nation[style.nat];
        n.nat = style.nat;
        std::map<std::string, int> elem;
        // Copies the template of that name for the current nation and notes its id twice: by name
        // for the unit types below, and in the catalog's list for factories and pools. A name
        // without a template adds nothing.
        auto addElem = [&](const char* name) {
            for (const ElemTemplate_s& t : kElemTemplates) {
                if (std::strcmp(t.name, name) != 0) continue;
                FixtureElem_s desc{
                    .name = t.name, .type = t.type, .nat = style.nat, .men = t.men, .weapons = {}};
                for (const auto& [dev, num] : t.weapons)
                    desc.weapons.push_back({device[dev], num});
                desc.armor = t.armor;
                // Side and top armour are derived from the front in whole numbers: 45 gives 30 and
                // 15, and 20 gives 13 and 6.
                desc.sideArmor = t.armor * 2 / 3;
                desc.topArmor = t.armor / 3;
                desc.speed = t.speed;
                desc.fuelUse = t.fuelUse;
                desc.buildCost = t.buildCost;
                desc.size = t.size;
                desc.loadCost = t.size;
                desc.dur = t.armor > 0 ? 3 : 1;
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
        // Finds the nation's id for an element by name, then by the fallback, else 0. Nation 2,
        // for example, has no "Medium Tank", so its armour takes "Light Tank" in that slot.
        auto e = [&](const char* name, const char* fallback = nullptr) {
            auto it = elem.find(name);
            if (it != elem.end()) return it->second;
            return fallback ? elem[fallback] : 0;
        };
        auto ob = [&](const char* suffix, int type, int cls, std::vector<FixtureSlot_s> toe, int motor = 0,
                      int cp = 0) {
            // Empty slots go here, which lets one list serve all nations: an element that the
            // nation lacks comes in as 0, and a count of 0 switches a slot off for one side.
            // Nation 6's infantry loses its "Infantry Gun" and "AT Rifle Team" slots this way.
            std::erase_if(toe, [](const FixtureSlot_s& s) { return s.elem == 0 || s.num <= 0; });
            return w.AddObType({.suffix = suffix,
                                .type = type,
                                .obClass = cls,
                                .nat = style.nat,
                                .toe = toe,
                                .cpLimit = cp,
                                .motorization = motor});
        };
        const bool soviet = style.nat == 12;
        // The numbers 4 and 1 are the type and class codes, and the list holds element and count.
        // The Soviet form differs in its guns and counts: 270 rifle squads instead of 240, 18
        // light anti-tank guns instead of 24, and 4 heavy howitzers instead of 12.
        n.infantry = ob(style.infantry, 4, 1,
                        {{e(soviet ? "Rifle Squad" : "Rifle Squad"), soviet ? 270 : 240},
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
                         {e("Support"), 180}});
        // Without a name the field keeps its reset value, and BuildForces tests it against 0
        // before forming a mobile corps. Where the fallback is used, the list holds two slots of
        // "Light Tank", 60 and 80.
        if (style.armour)
            n.armour = ob(style.armour, 1, 1,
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
                          1);
        if (style.motorised)
            n.motorised = ob(style.motorised, 3, 1,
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
                             1);
        n.cavalry = ob("Cavalry Division", 6, 1,
                       {{e("Cavalry Squad"), 160},
                        {e("MG Section"), 24},
                        {e("Medium Mortar"), 12},
                        {e("AT Gun"), 12},
                        {e("76mm Gun"), 12},
                        {e("Light Tank"), soviet ? 20 : 0},
                        {e("Support"), 120}});
        // Made for nation 1 alone, as the fort type below is for nation 12. BuildForces picks one
        // of the two by side for the units it sets up after the reinforcements.
        if (style.nat == 1)
            n.security = ob("Security Division", 19, 1,
                            {{e("Security Squad"), 160},
                             {e("MG Section"), 20},
                             {e("Medium Mortar"), 6},
                             {e("Support"), 80}});
        if (soviet)
            n.fort = ob("Fortified Region", 20, 1,
                        {{e("Rifle Squad"), 60},
                         {e("MG Section"), 80},
                         {e("76mm Gun"), 24},
                         {e("Light AT Gun"), 24},
                         {e("Support"), 40}});
        // One establishment for the four levels of HQ. They differ in type code and in the last
        // argument, the command limit: 999 for a high command, 60 for a group, 24 for an army and
        // 10 for a corps.
        const std::vector<FixtureSlot_s> hqToe = {{e("HQ Troops"), 40},
                                                  {e("Rifle Squad"), 12},
                                                  {e("Light Flak"), 4},
                                                  {e("Armored Car"), 4},
                                                  {e("Support"), 300}};
        n.highCommand = ob("HQ", 11, 2, hqToe, 1, 999);
        n.groupHq = ob(soviet ? "Front HQ" : "Army Group HQ", 11, 2, hqToe, 1, 60);
        n.armyHq = ob("HQ", 10, 2, hqToe, 1, 24);
        n.corpsHq = ob("HQ", 9, 2, hqToe, 1, 10);
        n.airBase =
            ob("Air Base", 22, 3, {{e("Support"), 120}, {e("Light Flak"), 8}, {e("HQ Troops"), 6}}, 1);
        n.construction = ob(soviet ? "Construction Brigade" : "Construction Battalion", 16, 3,
                            {{e("Labor Squad"), 80}, {e("Engineer Squad"), 10}, {e("Support"), 20}});
        n.artillery = ob("Artillery Regiment", 7, 3,
                         {{e("Heavy Howitzer"), 18},
                          {e("Howitzer"), 12},
                          {e("Rocket Launcher"), soviet ? 12 : 0},
                          {e("Support"), 60}},
                         soviet ? 0 : 1);
        n.antiTank = ob(
            soviet ? "Anti-tank Brigade" : "Anti-tank Battalion", 8, 3,
            {{e(soviet ? "Light AT Gun" : "AT Gun", "AT Gun"), 36}, {e("76mm Gun"), 12}, {e("Support"), 30}},
            1);
        n.flak = ob("Flak Battalion", 12, 3,
                    {{e("Light Flak"), 24}, {e("Heavy Flak"), 12}, {e("Support"), 30}}, 1);
        n.engineer = ob(soviet ? "Sapper Battalion" : "Engineer Battalion", 15, 3,
                        {{e("Engineer Squad"), 36}, {e("Support"), 20}});

        // Aircraft.
        const int mg = device[style.nat == 12 ? "12.7mm Aircraft MG" : "7.9mm Aircraft MG"];
        // Returns 0 for a type that the nation does not name, and otherwise also lists the id in
        // the catalog for the pools. The class codes passed below are the values BuildForces
        // compares with when it chooses a group's unit letters.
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

        // Leaders, best first: ranks fall as the list goes on.
        const bool slavic = style.nat == 12;
        // The order matters to the scenarios: NextLeader hands leaders out from the front of this
        // list, and BuildForces asks first for the high command, then for each group with its
        // armies and corps.
        for (int i = 0; i < style.leaders; ++i) {
            const std::string surname = slavic ? InventName(rng, kSovietSyl, 20, kSovietEnd, 10)
                                               : InventName(rng, kGermanSyl, 20, kGermanEnd, 10);
            const char initial[2] = {kInitials[rng.Below(20)], 0};
            // Places 0 to 2 get rank 5, 3 to 11 rank 4, 12 to 59 rank 3, 60 to 249 rank 2 and the
            // rest 1. A nation with 20 leaders thus has three of rank 5, nine of rank 4 and eight
            // of rank 3.
            const int rank = i < 3 ? 5 : i < 12 ? 4 : i < 60 ? 3 : i < 250 ? 2 : 1;
            const int l = w.AddLeader({.name = surname.c_str(),
                                       .fname = initial,
                                       .nat = style.nat,
                                       .rank = rank,
                                       .pol = rng.Range(2, 9),
                                       .mech = rng.Range(2, 9),
                                       .morale = rng.Range(3, 9),
                                       .air = rng.Range(2, 8),
                                       .land = rng.Range(3, 9),
                                       .admin = rng.Range(2, 9),
                                       .initiative = rng.Range(2, 9),
                                       .maxCmd = std::min(4, rank)});
            // An id of 0 means that no leader was added; leaving it out keeps NextLeader from
            // handing out 0 before the list has run dry.
            if (l) n.leaders.push_back(l);
        }
    }
}

// ---- Scenarios ------------------------------------------------------------------------

namespace {

struct Box_s {
    int x0, y0, x1, y1; // inclusive
};

// Builds a scenario on a box of the map: terrain, the front, rivers, rail,
// locations and the two sides' forces.
class ScenarioGen_c {
  public:
    // Keeps references to the world and the catalog, so both must outlive the generator. The front
    // starts as the middle column of the box in each row, which holds until Front draws the real
    // one.
    ScenarioGen_c(FixtureWorld_c& w, const SampleCatalog_s& cat, uint32_t seed, Box_s box)
        : w_(w), cat_(cat), rng_(seed), box_(box) {
        front_.assign(size_t(kMapDim), (box.x0 + box.x1) / 2);
        units_.assign(size_t(kMapDim) * kMapDim, 0);
    }

    void Terrain(bool seas) {
        w_.PlayArea(box_.x0, box_.y0, box_.x1, box_.y1);
        // Patches: terrain is chosen per 3 by 3 block, then varied per hex.
        static const int kPatch[] = {1, 1, 1, 1, 1, 6, 6, 7, 5, 3};
        // The table is a set of weights: of ten entries five are 1, two are 6, and 7, 5 and 3 come
        // once each. A hex keeps its block's terrain three times in four and otherwise draws
        // afresh, which may give the same again.
        for (int bx = box_.x0; bx <= box_.x1; bx += 3)
            for (int by = box_.y0; by <= box_.y1; by += 3) {
                const int base = kPatch[rng_.Below(10)];
                for (int x = bx; x < bx + 3 && x <= box_.x1; ++x)
                    for (int y = by; y < by + 3 && y <= box_.y1; ++y)
                        w_.Terrain(x, y, rng_.Chance(75) ? base : kPatch[rng_.Below(10)]);
            }
        // The seas are laid over finished terrain. The gulf narrows eastwards, as 10 - x / 8
        // shows: rows 0 to 9 at column 0, but only rows up to 5 at column 39, as far as the box
        // reaches.
        if (!seas) return;
        // A northern gulf and a southern sea on the full map.
        for (int x = box_.x0; x <= box_.x1; ++x)
            for (int y = box_.y0; y <= box_.y1; ++y)
                if ((x < 40 && y < 10 - x / 8) || (x > 100 && x < 150 && y > 128 - (x % 7 == 0 ? 1 : 0)))
                    w_.Terrain(x, y, kTerrainWater);
    }

    bool Land(int x, int y) const {
        // Checks the box before it reads the table, so callers may pass columns outside the map,
        // as Place does when it counts back from the front. Terrain 0 counts as not land, like
        // water.
        return x >= box_.x0 && x <= box_.x1 && y >= box_.y0 && y <= box_.y1 &&
               gHexes[x * kMapDim + y].terrain != kTerrainWater && gHexes[x * kMapDim + y].terrain != 0;
    }

    // The front: side 1 holds x <= front[y], side 2 the rest.
    void Front(int centre, int swing) {
        // A random walk from row to row, at most one column a step and held within centre - swing
        // to centre + swing; a centre of 85 and a swing of 2 keep it in columns 83 to 87. The
        // owners set here are what Cities and Place read, so this has to run before them.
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
        // Follows front_ row by row, so Front must have run. The drift stays within 2 columns:
        // with the front at 85 and an offset of 4, the near bank ends somewhere from column 87 to
        // 91.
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
            // Three columns in ten draw a step, and a third of those draws are 0, so the line
            // shifts in about one column of five. It stays within 3 rows of y0.
            y = std::clamp(y + (rng_.Chance(30) ? rng_.Range(-1, 1) : 0), y0 - 3, y0 + 3);
            line[x] = y;
        }
        // The column filter is needed besides the test on x in the first function. Without it a
        // hex just outside the range would count as the near bank and its neighbour inside as the
        // far one, and the river would turn down along both end columns.
        Boundary([&](int x, int yy) { return x >= xFrom && x <= xTo && yy > line[x]; }, major,
                 [&](int x) { return x >= xFrom && x <= xTo; });
    }

    // Lines start half a step in from the edge and run the full length of the box. Steps of 13 and
    // 9 on the box 72 to 99 by 50 to 91 give rows 56, 69 and 82 and columns 76, 85 and 94.
    void RailNet(int rowStep, int colStep) {
        for (int y = box_.y0 + rowStep / 2; y <= box_.y1; y += rowStep)
            w_.RailLine(box_.x0, y, box_.x1, y);
        for (int x = box_.x0 + colStep / 2; x <= box_.x1; x += colStep)
            w_.RailLine(x, box_.y0, x, box_.y1);
    }

    // Locations on free land hexes, owned by the side controlling them.
    void Cities(int count, int factoriesMax) {
        // Draws hexes at random and skips those that are water or taken, so the tries are capped
        // at 50 for each location wanted. On a crowded map fewer than count may be made.
        for (int i = 0, tries = 0; i < count && tries < count * 50; ++tries) {
            const int x = rng_.Range(box_.x0, box_.x1);
            const int y = rng_.Range(box_.y0, box_.y1);
            if (!Land(x, y) || gHexes[x * kMapDim + y].city != 0) continue;
            const int side = gHexControl[x * kMapDim + y].owner;
            const int nat = side == 1 ? 1 : 12;
            // One location in ten is large, 5 to 12, the others 1 to 4. The size drives the rest:
            // population, stores, manpower, the urban terrain and later the victory points. Size 4
            // gives 80000 to 89999 people and a supply store of 1600.
            const int size = rng_.Chance(10) ? rng_.Range(5, 12) : rng_.Range(1, 4);
            std::string name = side == 1 ? InventName(rng_, kGermanSyl, 20, kFinalsTown, 10)
                                         : InventName(rng_, kSovietSyl, 20, kFinalsTown, 10);
            const int c = w_.AddCity(name.c_str(), x, y, side, nat, size, size * 20000 + rng_.Below(10000));
            // No id means that no further location can be added, so the loop ends here; the
            // terrain is changed after this test, so a failed location leaves its hex as it was.
            if (!c) break;
            ++i;
            w_.Terrain(x, y, size >= 8 ? kTerrainHeavyUrban : size >= 5 ? kTerrainUrban : kTerrainCity);
            City_s& city = CityAt(c);
            city.supplyStore = size * 400;
            city.fuelStore = size * 100;
            city.resourceStore = size * 200;
            city.recruits = 0;
            w_.AddFactory(c, 101, size * 2); // manpower
            // Up to factoriesMax extra factories, possibly none. About three in ten build an
            // element from the owner's own list, the rest one of the general kinds.
            const int extra = rng_.Below(factoriesMax + 1);
            for (int f = 0; f < extra; ++f) {
                static const int kKinds[] = {102, 106, 104, 108, 109, 107};
                if (rng_.Chance(30)) {
                    const SampleNation_s& n = cat_.nation[nat];
                    if (!n.elems.empty())
                        w_.AddFactory(c, n.elems[size_t(rng_.Below(int(n.elems.size())))], rng_.Range(1, 6));
                } else {
                    w_.AddFactory(c, kKinds[rng_.Below(6)], rng_.Range(1, 10));
                }
            }
            cities_[side].push_back(c);
        }
    }

    // A hex for a unit of `side` about `depth` columns behind the front
    // (positive depth: away from the enemy) near row y; 0 when none is free.
    bool Place(int side, int depth, int y, int* outX, int* outY, int maxStack = 1) {
        // Widens the search a row at a time to both sides of y and tries five depths in each row,
        // the wanted one first. Rows already searched are looked at again, which starts to matter
        // from r = 4, when the depth also grows by r / 2.
        for (int r = 0; r < 40; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                const int yy = y + dy;
                if (yy < box_.y0 || yy > box_.y1) continue;
                for (int dd : {0, 1, -1, 2, -2}) {
                    const int d = std::max(0, depth + dd + (r > 3 ? r / 2 : 0));
                    // Depth 0 is the front column for side 1 and the next one for side 2. With the
                    // front at 85 and a depth of 3, side 1 tries column 82 and side 2 column 89.
                    // The owner test after it rejects hexes that the other side holds.
                    const int x = side == 1 ? front_[yy] - d : front_[yy] + 1 + d;
                    if (!Land(x, yy) || gHexControl[x * kMapDim + yy].owner != side) continue;
                    uint8_t& n = units_[size_t(x) * kMapDim + yy];
                    // The count is shared by all callers, whatever their limit: a division with a
                    // limit of 1 needs an empty hex, while an HQ with a limit of 3 may join units
                    // already there. It rises here, before the unit is made.
                    if (n >= maxStack) continue;
                    ++n;
                    *outX = x;
                    *outY = yy;
                    return true;
                }
            }
        }
        // The outputs are left untouched, so a caller that reuses its variables has to reset them;
        // placeAt in BuildForces does so.
        return false;
    }

    int Unit(FixtureUnit_s desc) { return w_.AddUnit(desc); }

    int NextLeader(int nat) {
        // Each nation has its own cursor into the catalog's list, so a leader is handed out once
        // in a scenario. When the list is used up the answer is 0, and the unit goes without.
        const std::vector<int>& list = cat_.nation[nat].leaders;
        size_t& next = nextLeader_[nat];
        return next < list.size() ? list[next++] : 0;
    }

    std::vector<int>& CitiesOf(int side) { return cities_[side]; }
    Rng_s& Rng() { return rng_; }
    const Box_s& Box() const { return box_; }
    int FrontAt(int y) const { return front_[size_t(y)]; }

  private:
    // Sets the hexside between each hex that fails the test and each neighbour that passes it.
    // Looking from the near bank alone visits a side once. Neighbours outside the box are skipped,
    // so the river does not run along its edge.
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
    // By row y, for the whole height of the map; rows outside the box keep the middle column.
    std::vector<int> front_;
    std::vector<uint8_t> units_; // units placed per hex
    std::map<int, size_t> nextLeader_;
    std::map<int, std::vector<int>> cities_;
};

// The shape of one side's forces.
struct ForceShape_s {
    // Side 2 is treated as the Soviet side throughout BuildForces, which settles names, ratings
    // and the type of the fixed units; nat picks the types and leaders from the catalog.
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
};

struct ForceCounts_s {
    int units = 0, hqs = 0, offMap = 0, airGroups = 0;
};

// One side's command tree: high command, army groups, armies, corps with
// their divisions on the map, support units off the map with their HQs, air
// bases with their air groups, construction units, then reinforcements to
// fill the budget.
ForceCounts_s BuildForces(ScenarioGen_c& gen, FixtureWorld_c& w, const SampleCatalog_s& cat,
                          const ForceShape_s& f) {
    ForceCounts_s counts;
    const SampleNation_s& n = cat.nation[f.nat];
    Rng_s& rng = gen.Rng();
    const Box_s& box = gen.Box();
    const int rows = box.y1 - box.y0 + 1;
    const bool soviet = f.side == 2;
    int divNumber = soviet ? 1 : 1;
    int corpsNumber = 1;
    int budget = f.unitBudget;
    // The single way by which BuildForces makes units, so that the budget holds. Once the budget
    // is spent it returns 0, and units made with that as their HQ have no superior. A unit that
    // could not be added costs nothing.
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
        // With no free hex the position becomes 0, 0, so the unit is still made but counts as off
        // the map.
        if (!gen.Place(f.side, depth, y, x, yy, stack)) *x = *yy = 0;
    };
    int x = 0, y = 0;
    // The depth is capped by the width of the box, so that a narrow map does not push the high
    // command off its edge: 27 columns between the edges give 9 instead of 14.
    placeAt(std::min(14, (box.x1 - box.x0) / 3), box.y0 + rows / 2, 3, &x, &y);
    const int hc = add({.name = f.highCommand,
                        .nat = f.nat,
                        .x = x,
                        .y = y,
                        .obType = n.highCommand,
                        .hq = 1,
                        .leader = gen.NextLeader(f.nat),
                        .morale = 70});
    // Support goes through these four in turn and starts from the first for each HQ. A count of 3
    // gives artillery, anti-tank and flak but no engineers, and a count of 1 gives artillery. No
    // position is passed, so they stay off the map.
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
    int airBaseNumber = 1;
    std::vector<int> bases;
    const int groupCount = int(f.groups.size());
    const int armies = groupCount * f.armiesPerGroup;
    int armyIndex = 0;
    for (int g = 0; g < groupCount; ++g) {
        // The middle row of the group's share of the front. Armies are spread by the same formula
        // over the whole height: three armies on rows 50 to 91 come to rows 57, 71 and 85.
        const int gy = box.y0 + rows * (2 * g + 1) / (2 * groupCount);
        placeAt(std::min(10, (box.x1 - box.x0) / 4), gy, 3, &x, &y);
        const int group = add({.name = f.groups[g].c_str(),
                               .nat = f.nat,
                               .x = x,
                               .y = y,
                               .obType = n.groupHq,
                               .hhq = hc,
                               .hq = 2,
                               .leader = gen.NextLeader(f.nat),
                               .morale = 65});
        support(group, f.supportPerArmy);
        add({.name = (Ordinal(g + 1) + (soviet ? " Construction" : " Bau")).c_str(),
             .nat = f.nat,
             .x = x,
             .y = y,
             .obType = n.construction,
             .hhq = group,
             .hq = 6});
        for (int a = 0; a < f.armiesPerGroup; ++a, ++armyIndex) {
            const int ay = box.y0 + rows * (2 * armyIndex + 1) / (2 * armies);
            // Past the end of the given names armies are numbered from their index plus 20, so
            // with 12 names the thirteenth army, index 12, becomes "32nd Army".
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
                                  .hq = 3,
                                  .leader = gen.NextLeader(f.nat),
                                  .morale = 62});
            support(army, f.supportPerArmy);
            for (int b = 0; b < f.airBasesPerArmy; ++b) {
                // Each further base of an army goes two columns deeper and three rows down, which
                // keeps the bases apart; Place looks elsewhere when that spot is full or outside
                // the box.
                placeAt(8 + b * 2, ay + b * 3, 3, &x, &y);
                const std::string baseName =
                    soviet ? "VVS " + armyName : "Air Base " + std::to_string(airBaseNumber);
                ++airBaseNumber;
                const int base = add({.name = baseName.c_str(),
                                      .nat = f.nat,
                                      .x = x,
                                      .y = y,
                                      .obType = n.airBase,
                                      .hhq = army,
                                      .hq = 5,
                                      .morale = 60});
                if (base) bases.push_back(base);
            }
            for (int c = 0; c < f.corpsPerArmy; ++c) {
                // The rows of the box shared out among all corps of the side, in whole numbers: 42
                // rows for 6 corps give bands of 7, but for 9 corps bands of 4, with the last 6
                // rows left over. The corps HQ goes near the middle of its band.
                const int band = rows / std::max(1, armies * f.corpsPerArmy);
                const int cy = box.y0 + band * (armyIndex * f.corpsPerArmy + c) + band / 2;
                // The last corps of every second army is mobile, if the nation has an armoured
                // type. With three armies of two corps these are the second corps of the first and
                // of the third army.
                const bool mobile = c == f.corpsPerArmy - 1 && n.armour != 0 && armyIndex % 2 == 0;
                const std::string corpsName =
                    soviet ? Ordinal(corpsNumber) + (mobile ? " Mech. Corps" : " Rifle Corps")
                           : Roman(corpsNumber) + (mobile ? " Pz. Corps" : " Corps");
                ++corpsNumber;
                placeAt(3, cy, 3, &x, &y);
                const int corps = add({.name = corpsName.c_str(),
                                       .nat = f.nat,
                                       .x = x,
                                       .y = y,
                                       .obType = n.corpsHq,
                                       .hhq = army,
                                       .hq = 4,
                                       .leader = gen.NextLeader(f.nat),
                                       .morale = 62});
                support(corps, f.supportPerCorps);
                for (int d = 0; d < f.divisionsPerCorps; ++d) {
                    // A mobile corps gets armour first, then a motorised division, then infantry;
                    // without a motorised type all its divisions are armour. In other corps the
                    // last division has a chance of 15 in 100 to be cavalry, and the draw is made
                    // for that one alone.
                    int type = n.infantry;
                    if (mobile)
                        type = d == 0 || !n.motorised ? n.armour : d == 1 ? n.motorised : n.infantry;
                    else if (d == f.divisionsPerCorps - 1 && rng.Chance(15))
                        type = n.cavalry;
                    // Spreads the divisions over the band from its top: a band of 7 centred on row
                    // 53 with three divisions aims at rows 50, 52 and 54. Ordinary divisions stand
                    // on the front, those of a mobile corps two columns behind it.
                    const int dy = cy - band / 2 + band * d / std::max(1, f.divisionsPerCorps);
                    placeAt(mobile ? 2 : 0, dy, 1, &x, &y);
                    // One running number for the whole side, carried on by the reinforcements and
                    // the fixed units, so that no two of these share a name.
                    const std::string name = Ordinal(divNumber++);
                    add({.name = name.c_str(),
                         .nat = f.nat,
                         .x = x,
                         .y = y,
                         .obType = type,
                         .hhq = corps,
                         .toePct = rng.Range(80, 100),
                         .morale = rng.Range(soviet ? 45 : 60, soviet ? 60 : 75),
                         .exp = rng.Range(soviet ? 25 : 45, soviet ? 45 : 70),
                         .trucks = type == n.infantry ? 50 : 400});
                }
            }
        }
    }
    // Reinforcements: divisions that arrive later at the rear of the front.
    // A load counts units only up to the highest one that has arrived, so
    // the units made after these (fortified regions, the reserve base) keep
    // the reinforcements inside that count.
    const int fixedType = soviet ? n.fort : n.security;
    const int fixedCount = fixedType ? std::max(2, armies) : 0;
    // Budget held back for the units made after the loop. If all adds succeed, the Axis side of
    // the border scenario makes 54 units before this point; of its 120 it keeps 4, three security
    // divisions and the reserve base, which leaves 62 reinforcements.
    const int keep = fixedCount + (f.reserveAirBase ? 1 : 0);
    for (int i = 0; budget > keep && i < 100000; ++i) {
        // Mostly infantry, with armour at i = 6, 13, 20 and so on, and a support type at i = 10,
        // 21, 32. Where both rules meet armour wins, because it is tested first.
        const int type = i % 7 == 6 && n.armour ? n.armour : i % 11 == 10 ? supportTypes[i % 4] : n.infantry;
        const int yy = box.y0 + rng.Below(rows);
        // Ten columns behind the front, cut to the box. These positions do not go through Place,
        // so neither the terrain nor the count of units in the hex is looked at.
        const int xx =
            soviet ? std::min(box.x1, gen.FrontAt(yy) + 10) : std::max(box.x0, gen.FrontAt(yy) - 10);
        const int id = add({.name = Ordinal(divNumber++).c_str(),
                            .nat = f.nat,
                            .x = xx,
                            .y = yy,
                            .obType = type,
                            .hhq = hc,
                            .delay = 1 + rng.Below(150)});
        if (!id) break;
    }
    // Fortified regions hold the Soviet border; security divisions the
    // Axis rear.
    for (int i = 0; i < fixedCount; ++i) {
        // Forts go one column behind the front and security divisions eight, at the same row
        // spacing as the armies: rows 57, 71 and 85 for three of them.
        placeAt(soviet ? 1 : 8, box.y0 + rows * (2 * i + 1) / (2 * armies), 1, &x, &y);
        add({.name = Ordinal(divNumber++).c_str(),
             .nat = f.nat,
             .x = x,
             .y = y,
             .obType = fixedType,
             .hhq = hc});
    }
    // The off-map holding base of reserve air groups.
    if (f.reserveAirBase) {
        const int reserve =
            add({.name = f.reserveAirBase, .nat = f.nat, .obType = n.airBase, .hhq = hc, .hq = 5});
        if (reserve) bases.push_back(reserve);
    }
    // Air groups, spread over the bases.
    const int kinds[] = {n.fighter, n.fighter,  n.tactical, n.bomber,
                         n.fighter, n.tactical, n.recon,    n.transport};
    int groupNumber = 1;
    for (int base : bases) {
        for (int i = 0; i < f.groupsPerAirBase; ++i) {
            // Both i and groupNumber rise by one for each group, so the pick moves two entries at
            // a time. The first base of four groups takes entries 1, 3, 5 and 7: fighter, bomber,
            // tactical and transport.
            int ac = kinds[(i + groupNumber) % 8];
            // A nation may lack the kind picked; its fighter takes the place, or else its tactical
            // bomber.
            if (!ac) ac = n.fighter ? n.fighter : n.tactical;
            const char* role = gAircraft[ac].type == 0   ? (soviet ? "IAP" : "FG")
                               : gAircraft[ac].type == 4 ? (soviet ? "DBAP" : "KG")
                               : gAircraft[ac].type == 5 ? (soviet ? "ORAP" : "AG")
                               : gAircraft[ac].type == 8 ? (soviet ? "TAP" : "TG")
                                                         : (soviet ? "BAP" : "SG");
            char name[40];
            // Soviet groups carry the running number, such as "1 IAP". The others combine their
            // place at the base, in cycles of three, with a number that rises every third group:
            // the first four become "I./FG 1", "II./KG 1", "III./SG 2" and "I./TG 2".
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
            // Ends the groups of this base only; the loop over the bases goes on.
            if (!id) break;
            ++counts.airGroups;
        }
    }
    return counts;
}

void FinishScenario(FixtureWorld_c& w, ScenarioGen_c& gen, const char* name, int lastTurn) {
    w.ScenarioName(name);
    w.Date(1941, 6, 22);
    w.SideToMove(1);
    w.Turn(0, lastTurn);
    for (int zone = 0; zone < kWeatherZones; ++zone)
        w.Weather(zone, kWeatherClear, 0);
    gGameState.adminPoints[1] = 120;
    gGameState.adminPoints[2] = 100;
    const Box_s& b = gen.Box();
    // Each side is supplied from the middle row of its own edge of the box, west for side 1 and
    // east for side 2. For the border scenario that is 72, 70 and 99, 70.
    gGameState.supplyHex[1] = {b.x0, (b.y0 + b.y1) / 2};
    gGameState.supplyHex[2] = {b.x1, (b.y0 + b.y1) / 2};
    // Victory locations: the largest cities of each side score for the other.
    for (int side = 1; side <= 2; ++side) {
        // A copy, so that sorting does not disturb the generator's own list. The sort is stable:
        // places of equal size keep the order in which they were made, and the choice is the same
        // each time.
        std::vector<int> cities = gen.CitiesOf(side);
        std::stable_sort(cities.begin(), cities.end(),
                         [](int a, int c) { return gCities.city[a].size > gCities.city[c].size; });
        // The table has one block of slots for each scoring side. Side 2's cities fill the first
        // block, side 1's the one that starts at kVpLocationsPerSide. With fewer than five cities
        // the remaining slots are left alone.
        const int first = side == 2 ? 0 : kVpLocationsPerSide;
        for (int i = 0; i < std::min<int>(5, int(cities.size())); ++i) {
            gGameState.vpLocations[first + i] = int16_t(cities[size_t(i)]);
            // Half the size, rounded down, plus one, so that even the smallest place scores: size
            // 12 gives 7 points a turn, size 5 gives 3 and size 1 gives 1.
            gGameState.vpPerTurn[first + i] = int16_t(1 + gCities.city[cities[size_t(i)]].size / 2);
        }
    }
    // Comes last because the units have to exist and have their positions before they can be
    // linked into their hexes.
    w.LinkUnitsIntoHexes();
}

void FillPools(FixtureWorld_c& w, const SampleCatalog_s& cat, Rng_s& rng, const std::vector<int>& nations) {
    for (int nat : nations) {
        // Nations without types of their own draw on the types of their side.
        const SampleNation_s* n = &cat.nation[nat];
        // The replacement is nation 12 for side 2 and nation 1 for any other. The pool is still
        // entered under the nation's own number, so it holds stock of types that belong to another
        // nation.
        if (n->elems.empty()) n = &cat.nation[NationSide(nat) == 2 ? 12 : 1];
        for (int e : n->elems)
            w.ElemPool(nat, e, rng.Range(20, 400));
        for (int a : n->aircraft)
            w.AircraftPool(nat, a, rng.Range(5, 80));
    }
}

} // namespace

// The border scenario, small enough for the positions to be followed by hand. The world is cleared
// first, and the generic data is built before the generator, which takes its types and leaders
// from the catalog.
void BuildSampleScenario(FixtureWorld_c& w, uint32_t seed) {
    w.Clear();
    SampleCatalog_s cat;
    BuildSampleGenericData(w, cat);
    // A box across three weather zones (North, Central and South Soviet).
    ScenarioGen_c gen(w, cat, seed, {72, 50, 99, 91});
    gen.Terrain(false);
    gen.Front(85, 2);
    // A major river four columns east of the front and a minor one five columns west of it. Both
    // follow the line drawn just before, so moving the front moves them too.
    gen.ColumnRiver(4, true);
    gen.ColumnRiver(-5, false);
    gen.RowRiver(70, 72, 99, false);
    gen.RailNet(13, 9);
    gen.Cities(24, 3);
    BuildForces(gen, w, cat,
                {.side = 1,
                 .nat = 1,
                 .highCommand = "O.K.H.",
                 .groups = {"Army Group Centre"},
                 .armiesPerGroup = 3,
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
                 .unitBudget = 120});
    // Built after the Axis side with the same generator, so a change to the Axis shape, which
    // alters the number of draws, also changes the Soviet side.
    BuildForces(gen, w, cat,
                {.side = 2,
                 .nat = 12,
                 .highCommand = "STAVKA",
                 .groups = {"Western Front"},
                 .armiesPerGroup = 3,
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
                 .unitBudget = 140});
    // Only the two nations that have units here; the large scenario fills the pools of every
    // nation.
    FillPools(w, cat, gen.Rng(), {1, 12});
    FinishScenario(w, gen, kSampleScenarioName, 30);
}

// Fills the unit table as far as it may go. The Axis side gets half the ids, its allies take what
// they need, and the Soviet side is given the rest, so these three steps have to stay in this
// order.
void BuildBigScenario(FixtureWorld_c& w, uint32_t seed) {
    w.Clear();
    SampleCatalog_s cat;
    BuildSampleGenericData(w, cat);
    ScenarioGen_c gen(w, cat, seed, {kMapPlayMinX, kMapPlayMinY, kMapPlayMaxX, kMapPlayMaxY});
    gen.Terrain(true);
    gen.Front(92, 12);
    // Even offsets make major rivers: -30, -12 and 6 are major, 25 and 45 minor.
    for (int offset : {-30, -12, 6, 25, 45})
        gen.ColumnRiver(offset, offset % 2 == 0);
    // The ends are varied by the row itself, without a draw: the river at row 25 runs from column
    // 28 to 148 and is major, the one at 60 from 29 to 152 and is minor.
    for (int y : {25, 60, 95, 118})
        gen.RowRiver(y, 20 + y % 17, 160 - y % 13, y % 2 == 1);
    gen.RailNet(12, 16);
    gen.Cities(1999, 4);
    // Every id up to 8187: ids 8188 to 8191 are the rules' scratch records.
    const int total = kMaxUnits - 5;
    const ForceCounts_s axis = BuildForces(
        gen, w, cat,
        {.side = 1,
         .nat = 1,
         .highCommand = "O.K.H.",
         .groups = {"Army Group North", "Army Group Centre", "Army Group South", "Army Group Reserve"},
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
         .armyNames = {"18th Army", "4th Panzer Group", "16th Army", "9th Army", "3rd Panzer Group",
                       "4th Army", "2nd Panzer Group", "2nd Army", "6th Army", "1st Panzer Group",
                       "17th Army", "11th Army"},
         .unitBudget = total / 2});
    // Allied high commands of the Axis, each with a few units under it.
    struct Ally_s {
        int nat;
        const char* hc;
        int y;
    };
    // The last figure is the row around which the nation's units are placed. They are made outside
    // BuildForces, so no budget limits them.
    for (const Ally_s& a :
         {Ally_s{2, "Finnish High Command", 8}, Ally_s{3, "Ital. Southeast Army Group", 110},
          Ally_s{4, "Rumanian High Command", 125}, Ally_s{5, "Hungarian High Command", 100},
          Ally_s{6, "Slovakian High Command", 90}}) {
        const SampleNation_s& n = cat.nation[a.nat];
        int x = 0, y = 0;
        // Without a hex for its high command the nation is left out of the scenario altogether,
        // which leaves no units without a superior.
        if (!gen.Place(1, 12, a.y, &x, &y, 3)) continue;
        const int hc = w.AddUnit({.name = a.hc,
                                  .nat = a.nat,
                                  .x = x,
                                  .y = y,
                                  .obType = n.highCommand,
                                  .hq = 1,
                                  .leader = gen.NextLeader(a.nat)});
        // Six divisions on rows a.y - 3 to a.y + 2, in turn on the front and one column behind it.
        // The last is armour if the nation has it. A division that finds no free hex is dropped,
        // not put off the map.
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
                                          .hq = 5})
                             : 0;
        // Four groups of 8 planes that go round the nation's aircraft; with two types they
        // alternate. The test for an empty list is needed for nation 6, where the remainder would
        // divide by zero.
        for (int g = 0; g < 4 && base && !n.aircraft.empty(); ++g)
            w.AddAirGroup(
                {.name = (std::string(NationCode(a.nat)) + " Group " + std::to_string(g + 1)).c_str(),
                 .nat = a.nat,
                 .aircraft = n.aircraft[size_t(g) % n.aircraft.size()],
                 .base = base,
                 .planes = 8});
    }
    (void)axis;
    // The budget is worked out from UnitCount when this call is made, so it takes in the Axis side
    // and its allies; units added later would not be counted.
    BuildForces(gen, w, cat,
                {.side = 2,
                 .nat = 12,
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
                 .unitBudget = total - (w.UnitCount())});
    std::vector<int> nations;
    for (int nat = 1; nat < kPoolNationCount; ++nat)
        nations.push_back(nat);
    FillPools(w, cat, gen.Rng(), nations);
    FinishScenario(w, gen, kBigScenarioName, 210);
}

namespace {

bool MakeDataFolders(const std::string& base, std::string& error) {
    // The empty entry makes the dat folder itself. The marker and the font file below are written
    // into it, so the folders come first.
    for (const char* sub : {"", "/save", "/scen", "/art", "/sound", "/video", "/3d"}) {
        const std::string dir = base + "/dat" + sub;
        if (!SysMakeDirs(dir)) {
            error = "cannot create folder " + dir;
            return false;
        }
    }
    const std::string marker = base + "/dat/" + kDataMarkerFile;
    static const char kMarker[] = "Orvane data folder\n";
    // The size less one leaves out the zero that ends the string, so the file holds the text
    // alone; the font file is written the same way.
    if (!SysWriteFileAtomic(marker, kMarker, sizeof kMarker - 1)) {
        error = "cannot write " + marker;
        return false;
    }
    // The ten font slots of the interface, with faces the platform maps to
    // the DejaVu fonts.
    const std::string fonts = base + "/dat/OrvnFontConfig.txt";
    static const char kFonts[] = "// Orvane font configuration: slot,face,size,flag (flag 1 = bold)\r\n"
                                 "1,Arial,12,1\r\n2,Arial,10,0\r\n3,Times New Roman,12,1\r\n4,Tahoma,14,1\r\n"
                                 "5,Verdana,8,1\r\n6,Verdana,7,0\r\n7,Georgia,18,0\r\n8,Verdana,7,1\r\n"
                                 "9,Courier New,9,0\r\n10,Arial,16,0\r\n";
    if (!SysWriteFileAtomic(fonts, kFonts, sizeof kFonts - 1)) {
        error = "cannot write " + fonts;
        return false;
    }
    return true;
}

// Saves what the builders have left in the world, generic data first and then the scenario. A
// failure of the second step leaves the new generic files in place.
bool WriteScenarioAndData(FixtureWorld_c& w, const std::string& base, const char* file, std::string& error) {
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

} // namespace

// The folders are made before anything is built, so an unwritable target fails at once. The same
// seed leads to the same sequence of draws.
bool WriteSampleDataSet(const std::string& base, uint32_t seed, std::string& error) {
    if (!MakeDataFolders(base, error)) return false;
    FixtureWorld_c w;
    BuildSampleScenario(w, seed);
    return WriteScenarioAndData(w, base, kSampleScenarioFile, error);
}

bool WriteBigScenarioDataSet(const std::string& base, uint32_t seed, std::string& error) {
    if (!MakeDataFolders(base, error)) return false;
    FixtureWorld_c w;
    // The large build differs from the sample in the builder and the file name; folders, marker
    // and saving are shared.
    BuildBigScenario(w, seed);
    return WriteScenarioAndData(w, base, kBigScenarioFile, error);
}
