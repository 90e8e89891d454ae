// Which HQs may take a unit, in what order the new HQ panel offers them, and
// what a row does.
#include "panels/hq/new_hq_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forces/command/hq_changes.h"
#include "forces/command/hq_command.h"
#include "shell/map/map_screen.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace new_hq_view {

// A small Axis chain: army group <- army <- corps <- division, a second corps
// and army beside them, all in supply.
class JoinWorld {
  public:
    FixtureWorld_c w;
    // These ids are filled in by Build and hold only until the next Build, which clears the world
    // and hands them out anew.
    int squad = 0, hqType = 0, divType = 0, aaType = 0, artType = 0, baseType = 0;
    int group = 0, army = 0, corps = 0, div = 0, corps2 = 0, army2 = 0;

    // Makes the whole world from nothing, so it can be called again to undo any change. Superiors
    // are created before subordinates because each unit is given its HQ's id. All stand on row 30,
    // so distances from the division at x 41 are differences in x: 2 to corps2 at 43 and 3 to
    // army2 at 44.
    void Build() {
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 30}}});
        // The flak and artillery battalions share obClass 3 and serve as the support units in the
        // cases below; the division leaves obClass unset.
        aaType = w.AddObType({.suffix = "Flak Battalion", .type = 12, .obClass = 3, .toe = {{squad, 4}}});
        artType =
            w.AddObType({.suffix = "Artillery Battalion", .type = 7, .obClass = 3, .toe = {{squad, 4}}});
        baseType = w.AddObType({.suffix = "Air Base", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        // Ample for both sides, so that cost refuses a change only where a case takes the points
        // away.
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 500;
        group = Hq("Sued", 2, 0, 20);
        army = Hq("Sechste", 3, group, 30);
        corps = Hq("Elfte", 4, army, 40);
        div = Unit("Erste", divType, corps, 41);
        corps2 = Hq("Zwoelfte", 4, army, 43);
        army2 = Hq("Siebte", 3, group, 44);
    }
    // The level goes straight into the unit's hq field, and an air base also gets its own type. An
    // hhq of 0 means no superior, as for the army group. The HQ starts in supply, which rule 8
    // depends on.
    int Hq(const char* name, int level, int hhq, int x, int nat = 1, bool air = false) {
        const int id = w.AddUnit({.name = name,
                                  .nat = nat,
                                  .x = x,
                                  .y = 30,
                                  .obType = level == kHqAirBase ? baseType : hqType,
                                  .hhq = hhq,
                                  .hq = level,
                                  .airHq = air});
        gUnits[id].inSupply = 1;
        return id;
    }
    // An x of 0 puts the unit off the map, which is how the tests make a support unit held by its
    // HQ.
    int Unit(const char* name, int type, int hhq, int x, int nat = 1) {
        const int id = w.AddUnit({.name = name, .nat = nat, .x = x, .y = 30, .obType = type, .hhq = hhq});
        gUnits[id].inSupply = 1;
        return id;
    }
};

class NewHqRules : public ::testing::Test, public JoinWorld {
  protected:
    void SetUp() override { Build(); }
};

// The twelve rules, each case the base world with one change: the unit and
// HQ asked about, the distance, and the answer.
TEST_F(NewHqRules, EachRuleRefusesOnItsOwn) {
    // A case sets the unit u, the HQ h and the distance d, and may also alter the world. A d of -1
    // leaves the distance rules out; any other value has to be the true distance, as the cases for
    // rule 10 show.
    struct Case {
        const char* rule;
        std::function<void(int& u, int& h, int& d)> change;
        bool joins;
    };
    // The lambdas run only after the Build in the loop below, so the ids they read are those of
    // the fresh world and not of the one standing when this list is made.
    const std::vector<Case> cases = {
        {"the base case", [&](int& u, int& h, int& d) { u = div, h = corps2, d = -1; }, true},
        {"1 not an HQ", [&](int& u, int& h, int& d) { u = div, h = Unit("X", divType, corps, 45), d = -1; },
         false},
        {"1 off the map",
         [&](int& u, int& h, int& d) {
             u = div, h = corps2, d = -1;
             gUnits[corps2].x = 0;
         },
         false},
        {"1 other side", [&](int& u, int& h, int& d) { u = div, h = Hq("Rot", 4, 0, 45, 12), d = -1; },
         false},
        {"2 itself", [&](int& u, int& h, int& d) { u = corps, h = corps, d = -1; }, false},
        {"2 the present HQ", [&](int& u, int& h, int& d) { u = div, h = corps, d = -1; }, false},
        {"3 an air base to a ground HQ",
         [&](int& u, int& h, int& d) { u = Hq("Base", kHqAirBase, group, 46), h = corps2, d = -1; }, false},
        {"3 an air base to an air HQ",
         [&](int& u, int& h, int& d) {
             u = Hq("Base", kHqAirBase, group, 46), h = Hq("Luftflotte", 2, 0, 47, 1, true), d = -1;
         },
         true},
        {"3 an air base to a foreign air HQ",
         [&](int& u, int& h, int& d) {
             // Differs from the accepted case above only in the air HQ's nationality, 3 against
             // the base's 1.
             u = Hq("Base", kHqAirBase, group, 46), h = Hq("Italian Air", 2, 0, 47, 3, true), d = -1;
         },
         false},
        {"4 RHG takes no division",
         [&](int& u, int& h, int& d) { u = div, h = Hq("Mitte RHG", 4, army, 47), d = -1; }, false},
        {"5 an air HQ to a ground army",
         [&](int& u, int& h, int& d) { u = Hq("Fliegerkorps", 4, group, 47, 1, true), h = army2, d = -1; },
         false},
        {"5 an air HQ to a ground army group",
         [&](int& u, int& h, int& d) {
             u = Hq("Fliegerkorps", 4, army, 47, 1, true), h = Hq("Nord", 2, 0, 48), d = -1;
         },
         true},
        {"6 support to a foreign HQ",
         [&](int& u, int& h, int& d) {
             u = Unit("Art", artType, corps, 41), h = Hq("Rumanian", 4, army, 45, 4), d = -1;
         },
         false},
        {"7 a corps to a corps", [&](int& u, int& h, int& d) { u = corps, h = corps2, d = -1; }, false},
        {"7 a corps to an army", [&](int& u, int& h, int& d) { u = corps, h = army2, d = -1; }, true},
        {"8 out of supply under an HQ in supply",
         [&](int& u, int& h, int& d) {
             u = div, h = corps2, d = -1;
             gUnits[div].inSupply = 0;
         },
         false},
        {"8 support held by an HQ in supply",
         [&](int& u, int& h, int& d) {
             // The artillery is off the map and itself out of supply, yet it may join, because the
             // HQ holding it is in supply.
             u = Unit("Art", artType, corps, 0), h = corps2, d = -1;
             gUnits[u].inSupply = 0;
         },
         true},
        {"8 102 counts as out of supply",
         [&](int& u, int& h, int& d) {
             u = div, h = corps2, d = -1;
             // The value is not zero, so a plain test against zero would take the division for
             // supplied.
             gUnits[div].inSupply = 102;
         },
         false},
        {"9 not affordable",
         [&](int& u, int& h, int& d) {
             u = div, h = corps2, d = -1;
             gGameState.adminPoints[1] = 0;
         },
         false},
        {"10 the right distance", [&](int& u, int& h, int& d) { u = div, h = corps2, d = 2; }, true},
        {"10 another distance", [&](int& u, int& h, int& d) { u = div, h = corps2, d = 3; }, false},
        {"11 an air HQ takes no division",
         [&](int& u, int& h, int& d) { u = div, h = Hq("Luftflotte", 2, 0, 47, 1, true), d = -1; }, false},
        {"11 an air HQ takes anti-aircraft",
         [&](int& u, int& h, int& d) {
             u = Unit("Flak", aaType, corps, 41), h = Hq("Luftflotte", 2, 0, 47, 1, true), d = -1;
         },
         true},
        {"12 a corps 11 hexes away",
         [&](int& u, int& h, int& d) { u = div, h = Hq("Far", 4, army, 52), d = 11; }, false},
        {"12 an Axis army 11 hexes away",
         [&](int& u, int& h, int& d) { u = div, h = Hq("Far", 3, group, 52), d = 11; }, true},
        {"12 a corps 11 hexes away without distance rules",
         [&](int& u, int& h, int& d) { u = div, h = Hq("Far", 4, army, 52), d = -1; }, true},
    };
    for (const Case& c : cases) {
        // Rebuilt for every case, since the changes add units and overwrite supply, positions and
        // points that would otherwise leak into the next one.
        Build();
        int u = 0, h = 0, d = -1;
        c.change(u, h, d);
        EXPECT_EQ(CanUnitJoinHq(u, h, d), c.joins) << c.rule;
    }
}

TEST_F(NewHqRules, ASovietArmyFarAwayIsRefusedAFrontIsNot) {
    // The rifle unit at x 61 is 31 hexes from the army at 30 and 41 from the front at 20. The army
    // is accepted with -1, so distance alone refuses it, while the front is taken though it is
    // farther still.
    const int front = Hq("Front", 2, 0, 20, 12);
    const int sovietArmy = Hq("Army", 3, front, 30, 12);
    const int sovietCorps = Hq("Corps", 4, sovietArmy, 60, 12);
    const int rifle = Unit("Rifle", divType, sovietCorps, 61, 12);
    gGameState.adminPoints[2] = 500;
    EXPECT_FALSE(CanUnitJoinHq(rifle, sovietArmy, 31));
    EXPECT_TRUE(CanUnitJoinHq(rifle, sovietArmy, -1));
    EXPECT_TRUE(CanUnitJoinHq(rifle, front, 41));
}

// The chain above the present HQ comes first whatever its distance, then the
// HQs by distance in id order; never more than 20; the sorted list equals
// the plain loops.
TEST_F(NewHqRules, ChainFirstThenNearestAtMostTwenty) {
    // The present HQ, corps, is nearest of all at 1 hex but is not offered. Army and group lead
    // although they are 11 and 21 hexes away, farther than corps2 and army2.
    std::vector<int> rows = ListNewHqRows(div);
    EXPECT_EQ(rows, ListNewHqRowsPlain(div));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], army) << "the chain: the present HQ's superior";
    EXPECT_EQ(rows[1], group);
    EXPECT_EQ(rows[2], corps2) << "2 hexes";
    EXPECT_EQ(rows[3], army2) << "3 hexes";
    // Puts six HQs in each of five hexes, x 50 to 58, so there are many equal distances for the id
    // order to settle. With the first four rows kept, 16 places remain for these 30.
    for (int i = 0; i < 30; ++i)
        Hq("More", 3, group, 50 + i % 5 * 2);
    // Stands in the last column of the play area, 142 hexes away, and must not push a nearer HQ
    // out of the list.
    Hq("Beyond", 3, group, 183);
    rows = ListNewHqRows(div);
    EXPECT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows, ListNewHqRowsPlain(div));
    // Starts at 3 because rows 0 and 1 are the chain, which ignores distance; the first pair
    // compared is rows 2 and 3. The comparison is strict, so an HQ listed twice would fail as
    // well.
    for (size_t i = 3; i < rows.size(); ++i) {
        const int a = UnitDistance(div, rows[i - 1]), b = UnitDistance(div, rows[i]);
        EXPECT_TRUE(a < b || (a == b && rows[i - 1] < rows[i])) << i;
    }
}

class NewHqPanel : public GameSession_c, public JoinWorld {
  protected:
    // The session is set up before the world is built, and the panel is installed last.
    void SetUp() override {
        GameSession_c::SetUp();
        ClearMapPanelFlags();
        gPrefs.words[kPrefMessageDelay] = 0;
        Build();
        InstallNewHqPanel();
    }
    // The panel flags and builders are globals, so they are cleared here before the session itself
    // is taken down.
    void TearDown() override {
        ClearMapPanelFlags();
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
};

TEST_F(NewHqPanel, ARowAttachesAndPaysAndAnOffMapSupportUnitReturnsToItsHq) {
    gUiSelectedUnit = div;
    gUiNewHqOpen = 1;
    // Taken before the choice, because afterwards the division already belongs to corps2. It must
    // be above zero, or the check of the points paid would prove nothing.
    const int cost = GetHqChangeAdminCost(div, corps2);
    ASSERT_GT(cost, 0);
    // A row's id is 100 plus the HQ's unit id.
    OnNewHqChosen(100 + corps2);
    EXPECT_EQ(gUnits[div].hhq, corps2);
    EXPECT_EQ(gGameState.adminPoints[1], 500 - cost);
    const std::string message = std::to_string(cost) + " Admin points were used";
    EXPECT_EQ(std::u16string(gMessagePopupText), std::u16string(message.begin(), message.end()));
    EXPECT_EQ(gUiNewHqOpen, 0);
    // After an ordinary change the old HQ is kept here while the division stays selected; the
    // off-map case below ends the other way round, with the old HQ selected and this set to 0.
    EXPECT_EQ(gUiObjectiveHq, corps);
    EXPECT_EQ(gUiSelectedUnit, div);

    const int art = Unit("Art", artType, corps, 0);
    gUiSelectedUnit = art;
    // The return flag is what sets this second choice apart from the first, and the choice must
    // use it up.
    gUiNewHqOpen = gUiReturnToHq = 1;
    OnNewHqChosen(100 + corps2);
    EXPECT_EQ(gUnits[art].hhq, corps2);
    EXPECT_EQ(gUnits[art].move, -1) << "reassigned this turn";
    EXPECT_EQ(gUiSelectedUnit, corps) << "the panel returns to the old HQ";
    EXPECT_EQ(gUiReturnToHq, 0);
    EXPECT_EQ(gUiObjectiveHq, 0);

    // Opened again because a choice closes the panel, so that the abort has something to close.
    gUiNewHqOpen = 1;
    AbortNewHqPick(2);
    EXPECT_EQ(gUiNewHqOpen, 0);
}

} // namespace new_hq_view
} // namespace
