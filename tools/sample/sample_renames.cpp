#include "tools/sample/sample_renames.h"

#include <cstring>
#include <string>
#include <string_view>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace {

// A Soviet type that copies another whole but for the name it shows.
int AddSovietTypeLike(FixtureWorld_c& w, int source, const char* suffix) {
    if (source <= 0) return 0;
    // HQ types stand at the top of the table, after the others.
    int free = kFirstHqObType;
    while (free < kMaxObTypes && gObTypes[free].type != 0)
        ++free;
    if (free >= kMaxObTypes) return 0;
    const int id = w.AddObTypeAt(
        free, {.suffix = suffix, .type = kObTypeArmyGroupHq, .obClass = kObClassHq, .nat = kNationSoviet});
    if (id <= 0) return 0;
    ObType_s& t = ObTypeAt(id);
    t = ObTypeAt(source);
    std::memset(t.suffix, 0, sizeof t.suffix);
    std::strncpy(t.suffix, suffix, sizeof t.suffix - 1);
    t.upgrade = 0;
    return id;
}

int SovietTypeNamed(const char* suffix) {
    for (int id = 1; id < kMaxObTypes; ++id)
        if (gObTypes[id].nat == kNationSoviet && std::string_view(gObTypes[id].suffix) == suffix) return id;
    return 0;
}

int SovietUnitNamed(const char* name, int hq) {
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].nat == kNationSoviet && gUnits[id].hq == hq &&
            std::string_view(gUnits[id].name) == name)
            return id;
    return 0;
}

void SetName(Unit_s& u, const char* name) {
    std::memset(u.name, 0, sizeof u.name);
    std::strncpy(u.name, name, sizeof u.name - 1);
}

// An empty Soviet land hex of the play area, searched outward from (x, y).
bool FreeSovietHex(int x, int y, int* outX, int* outY) {
    for (int r = 0; r <= 8; ++r)
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy) {
                const int hx = x + dx, hy = y + dy;
                if (!IsHexInPlayArea(hx, hy) || IsWaterHex(hx, hy)) continue;
                if (HexControlAt(hx, hy).owner != kSideSoviet ||
                    ListUnitsAtHexByScan(hx, hy, UnitListFilter::kAll) != 0)
                    continue;
                *outX = hx;
                *outY = hy;
                return true;
            }
    return false;
}

// A Soviet leader of the catalogue that commands no unit yet; 0 when none.
int FreeLeader(const SampleNation_s& n) {
    for (int leader : n.leaders) {
        bool used = false;
        for (int id = 1; id < gUnitCount && !used; ++id)
            used = gUnits[id].type != 0 && gUnits[id].leader == leader;
        if (!used) return leader;
    }
    return 0;
}

// The air command of a front, named after it.
void AddAirCommand(FixtureWorld_c& w, const SampleNation_s& n, const char* name, int front, int x, int y) {
    int hx = 0, hy = 0;
    if (!FreeSovietHex(x, y, &hx, &hy)) return;
    w.AddUnit({.name = name,
               .nat = kNationSoviet,
               .x = hx,
               .y = hy,
               .obType = n.airHq,
               .hhq = front,
               .hq = kHqArmy,
               .leader = FreeLeader(n),
               .morale = 60,
               .airHq = true});
}

// A front HQ with its air command beside it, east of the given hex.
void AddFront(FixtureWorld_c& w, const SampleNation_s& n, int type, const char* name, int stavka, int x,
              int y) {
    int hx = 0, hy = 0;
    if (!FreeSovietHex(x, y, &hx, &hy)) return;
    const int front = w.AddUnit({.name = name,
                                 .nat = kNationSoviet,
                                 .x = hx,
                                 .y = hy,
                                 .obType = type,
                                 .hhq = stavka,
                                 .hq = kHqArmyGroup,
                                 .leader = FreeLeader(n),
                                 .morale = 60});
    if (front > 0) AddAirCommand(w, n, name, front, hx, hy + 2);
}

// The air command of a front, which BuildForces names "VVS " and the
// front's name without " Front"; 0 when none.
int FrontAirCommand(int front, const std::string& stem) {
    const std::string name = "VVS " + stem;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].nat == kNationSoviet && gUnits[id].hhq == front && IsAirHq(id) &&
            std::string_view(gUnits[id].name) == name)
            return id;
    return 0;
}

// The front named "<stem> Front" takes the name given and the formation
// type given, and its air command the same name, so that the rename tables
// find both by the names they know (the air command follows its front by
// sharing its name).
void RenameFront(const char* stem, const char* name, int type) {
    const int front = SovietUnitNamed((std::string(stem) + " Front").c_str(), kHqArmyGroup);
    if (front <= 0 || type <= 0) return;
    const int air = FrontAirCommand(front, stem);
    SetName(gUnits[front], name);
    gUnits[front].type = int16_t(type);
    if (air > 0) SetName(gUnits[air], name);
}

} // namespace

void ShapeSampleFrontNames() {
    const int front = SovietTypeNamed("Front");
    for (const char* stem : {"Western"})
        RenameFront(stem, stem, front);
}

void ShapeBigScenarioFronts() {
    // 22 June 1941: the border districts, which become fronts on the first
    // Soviet turn.
    struct District_s {
        const char* stem;
        const char* district;
    };
    const int type = SovietTypeNamed("Military District");
    for (const District_s& d : {District_s{"Northern", "Leningrad"}, District_s{"Northwestern", "Baltic"},
                                District_s{"Western", "Western"}, District_s{"Southwestern", "Kiev"},
                                District_s{"Southern", "Odessa"}})
        RenameFront(d.stem, d.district, type);
}

void ShapeSampleRenameTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const SampleNation_s& n = catalog.nation[kNationSoviet];
    AddSovietTypeLike(w, n.groupHq, "Military District");
    AddSovietTypeLike(w, n.groupHq, "Front");
    AddSovietTypeLike(w, n.airHq, "Air Army");
}

void ShapeSampleRenames(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const SampleNation_s& n = catalog.nation[kNationSoviet];
    const int district = SovietTypeNamed("Military District"), front = SovietTypeNamed("Front");
    const int stavka = SovietUnitNamed("STAVKA", kHqHighCommand);
    const int western = SovietUnitNamed("Western Front", kHqArmyGroup);
    if (district <= 0 || front <= 0 || western <= 0) return;
    // The front of the border is still its military district on 22 June.
    Unit_s& w0 = gUnits[western];
    SetName(w0, "Western");
    w0.type = int16_t(district);
    const int x = w0.x, y = w0.y;
    AddAirCommand(w, n, "Western", western, x, y + 2);
    AddFront(w, n, district, "Orel", stavka, x + 6, y + 8);
    AddFront(w, n, front, "Reserve", stavka, x + 6, y - 8);
    // Divisions that won their battles of the summer.
    int veterans = 0;
    for (int id = 1; id < gUnitCount && veterans < kSampleVeteranCount; ++id) {
        Unit_s& u = gUnits[id];
        if (u.nat != kNationSoviet || u.hq != 0 || u.x <= 0 || u.delay > 0 || u.type != n.infantry) continue;
        u.won = kSampleVeteranWon;
        u.lost = kSampleVeteranLost;
        ++veterans;
    }
    RebuildUnitHexIndex();
}
