#include "tools/sample/sample_report.h"

#include <cstring>

#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

constexpr uint8_t kGuards = 1, kElite = 2;

bool OnMapInPlay(const Unit_s& u) {
    return u.type > 0 && u.delay <= 0 && u.x > 0;
}

// The first unit on the map that the test accepts, by id; 0 for none.
template <class Test> int FirstUnit(Test test) {
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (OnMapInPlay(gUnits[id]) && test(id, gUnits[id])) return id;
    return 0;
}

} // namespace

void ShapeSampleReport() {
    const int division = FirstUnit([](int id, const Unit_s& u) {
        return u.nat == kNationGermany && u.hq == 0 && UnitNameContains(id, "Division");
    });
    if (division > 0) gUnits[division].guards = kElite;

    const int soviet = FirstUnit([](int, const Unit_s& u) {
        return u.player == kSideSoviet && u.hq == 0 && u.guards == 0 && strnlen(u.name, sizeof u.name) <= 30;
    });
    if (soviet > 0) {
        Unit_s& u = gUnits[soviet];
        gUnits[soviet].guards = kGuards;
        if (strstr(u.name, "Guards") == nullptr)
            strncat(u.name, " Guards", sizeof u.name - strlen(u.name) - 1);
    }

    // Not an HQ of the worn support battalions: a frozen HQ keeps its worn
    // units, and the played game shows those going home.
    const auto commandsWornSupport = [](int hq) {
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].type > 0 && gUnits[id].hhq == hq &&
                strstr(gObTypes[gUnits[id].type].suffix, "SP Artillery") != nullptr)
                return true;
        return false;
    };
    const int hq = FirstUnit([&commandsWornSupport](int id, const Unit_s& u) {
        return u.player == kSideAxis && IsCommandHqLevel(u.hq) && u.hq >= 3 && !commandsWornSupport(id);
    });
    if (hq > 0) gUnits[hq].frozen = kSampleFrozenHqTurns;
}
