#include "tests/support/ai_usage_fixture.h"

#include <algorithm>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "turn/services/rule_services.h"

namespace {

// East of the boxes of the early war that the computer's Soviet side keeps
// away from until November 1941 (columns below 80), and south of the rows
// it keeps away from while Finland is out (rows below 15).
constexpr int kMinX = kAiFixtureFrontX - 20, kMinY = 20, kMaxX = kAiFixtureFrontX + 20, kMaxY = 70;
// The rail rows and the columns that feed them from each side's source.
constexpr int kRailRows[] = {30, 45, 60};
constexpr int kAxisRailColumn = kMinX + 4, kSovietRailColumn = kMaxX - 4;
// HQ formation types stand at these ids and above (the rules take the HQ
// level off a unit whose type stands below).
constexpr int kHqTypeIds = 500;

} // namespace

AiUsageFixture_s MakeAiUsageFixture(FixtureWorld_c& w, int usage) {
    AiUsageFixture_s f;
    f.usage = std::clamp(usage, 0, 2);
    w.Clear();
    w.PlayArea(kMinX, kMinY, kMaxX, kMaxY);
    w.ControlRect(kMinX, kMinY, kAiFixtureFrontX, kMaxY, kSideAxis);
    w.ControlRect(kAiFixtureFrontX + 1, kMinY, kMaxX, kMaxY, kSideSoviet);
    w.Date(1941, 8, 1);
    w.Turn(2, 50);
    w.SideToMove(kSideAxis);

    // Rail across the whole front on three rows, fed by a column on each
    // side; each hex keeps its holder's rail, so each net ends at the front.
    for (int y : kRailRows)
        w.RailLine(kMinX, y, kMaxX, y);
    w.RailLine(kAxisRailColumn, kMinY, kAxisRailColumn, kMaxY);
    w.RailLine(kSovietRailColumn, kMinY, kSovietRailColumn, kMaxY);
    w.RailMasksByOwner();
    f.axisSource = w.SourceCity(kSideAxis, 0, "Westburg", kAxisRailColumn, 45, kNationGermany, 8);
    f.sovietSource = w.SourceCity(kSideSoviet, 0, "Ostgrad", kSovietRailColumn, 45, kNationSoviet, 8);
    w.SupplyHex(kSideAxis, kAxisRailColumn, 45);
    w.SupplyHex(kSideSoviet, kSovietRailColumn, 45);
    f.locationFive = w.AddCityAt(5, "Fivetown", kSovietRailColumn, 30, kSideSoviet, kNationSoviet, 4);
    gGameState.nationStatus[kNationFinland] = 1;

    const int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .men = 10, .weapons = {}});
    const auto combat = [&](const char* suffix, int nat) {
        return w.AddObType({.suffix = suffix,
                            .type = kObTypeInfantry,
                            .obClass = kObClassCombat,
                            .nat = nat,
                            .toe = {{squad, 200}}});
    };
    int nextHqType = kHqTypeIds;
    const auto hqType = [&](const char* suffix, int type, int nat) {
        return w.AddObTypeAt(nextHqType++, {.suffix = suffix,
                                            .type = type,
                                            .obClass = kObClassHq,
                                            .nat = nat,
                                            .toe = {{squad, 40}},
                                            .motorization = 2});
    };
    const int germanDivision = combat("Infantry Division", kNationGermany);
    const int sovietDivision = combat("Rifle Division", kNationSoviet);
    const int germanHigh = hqType("HQ", kObTypeArmyGroupHq, kNationGermany);
    const int germanGroup = hqType("Army Group HQ", kObTypeArmyGroupHq, kNationGermany);
    const int germanArmy = hqType("HQ", kObTypeArmyHq, kNationGermany);
    const int germanCorps = hqType("HQ", kObTypeCorpsHq, kNationGermany);
    const int sovietHigh = hqType("HQ", kObTypeArmyGroupHq, kNationSoviet);
    const int sovietFront = hqType("Front", kObTypeArmyGroupHq, kNationSoviet);
    const int sovietArmy = hqType("HQ", kObTypeArmyHq, kNationSoviet);
    const int sovietCorps = hqType("HQ", kObTypeCorpsHq, kNationSoviet);

    const auto hq = [&](const char* name, int nat, int type, int level, int superior, int x, int y) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = y, .obType = type, .hhq = superior, .hq = level});
    };
    f.okh = hq("O.K.H.", kNationGermany, germanHigh, kHqHighCommand, 0, 122, 40);
    f.armyGroup = hq("Army Group Center", kNationGermany, germanGroup, kHqArmyGroup, f.okh, 128, 44);
    f.ninthArmy = hq("9th Army", kNationGermany, germanArmy, kHqArmy, f.armyGroup, 132, 40);
    f.fourthArmy = hq("4th Army", kNationGermany, germanArmy, kHqArmy, f.armyGroup, 132, 56);
    f.axisCorps = hq("XX Corps", kNationGermany, germanCorps, kHqCorps, f.ninthArmy, 136, 44);
    f.stavka = hq("STAVKA", kNationSoviet, sovietHigh, kHqHighCommand, 0, 158, 40);
    f.westernFront = hq("Western", kNationSoviet, sovietFront, kHqArmyGroup, f.stavka, 152, 44);
    f.sovietArmy = hq("3rd Army", kNationSoviet, sovietArmy, kHqArmy, f.westernFront, 148, 40);
    f.sovietCorps = hq("1st Rifle Corps", kNationSoviet, sovietCorps, kHqCorps, f.sovietArmy, 145, 44);
    // A division a hex on each side of the front, every fourth row.
    for (int y = 36; y <= 56; y += 4) {
        f.axisDivisions.push_back(w.AddUnit({.name = "Division",
                                             .nat = kNationGermany,
                                             .x = kAiFixtureFrontX,
                                             .y = y,
                                             .obType = germanDivision,
                                             .hhq = f.axisCorps}));
        f.sovietDivisions.push_back(w.AddUnit({.name = "Division",
                                               .nat = kNationSoviet,
                                               .x = kAiFixtureFrontX + 1,
                                               .y = y + 2,
                                               .obType = sovietDivision,
                                               .hhq = f.sovietCorps}));
    }

    for (int side : {kSideAxis, kSideSoviet}) {
        w.ComputerSide(side, true);
        gGameState.aiUsage[side - 1] = f.usage;
    }
    gGameState.aiAttackStance[0] = kAiFixtureAxisStance;
    gGameState.aiAttackStance[1] = kAiFixtureSovietStance;
    w.LinkUnitsIntoHexes();
    InstallGameRuleServices();
    w.DeriveRuleValues();
    return f;
}

AiUsageFixture_s MakeAiUsageFixture(int usage) {
    FixtureWorld_c w;
    return MakeAiUsageFixture(w, usage);
}
