// The leader panel and the leader pick panel of the running program, read
// from the elements each build adds, and driven through their callbacks as
// the clicks would.
#include "panels/hq/leader_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/leaders/leader_costs.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/messages/popups.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace leader_panel_view {

// One text part of a screen element, flattened so that tests can search by wording. Parts of the
// same element give separate entries that share its position, id and clickable flag, the flag
// being set when the element has a click callback.
struct Shown_s {
    std::u16string text;
    int x = 0, y = 0, id = 0;
    bool clickable = false;
};
using Texts = std::vector<Shown_s>;

// Matches the whole text, padding spaces included, and returns the first hit or nullptr. The
// pointer refers into the given vector, so it is dead once that vector is assigned again.
const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
// Cuts each UTF-16 unit down to one char, which keeps the text right only for plain ASCII. That is
// enough for failure messages and the names used here.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += Narrow(s.text) + " | ";
    return out;
}

class LeaderPanelTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0;

    // The world is cleared before anything is added to it, and the squad type is added before the
    // HQ type because the latter's equipment list refers to the squad's id.
    void SetUp() override {
        GameSession_c::SetUp();
        ClearMapPanelFlags();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        w.SideToMove(kSideAxis);
        gPrefs.words[kPrefMessageDelay] = 0;
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        gGameState.adminPoints[1] = gGameState.adminPoints[2] = 100;
        InstallUnitDetailPanel();
        InstallLeaderPanels();
    }
    // The flags, selected hex, selection and panel builders are globals that outlive the fixture,
    // so they are reset here to keep one test's open panel out of the next.
    void TearDown() override {
        ClearMapPanelFlags();
        gUiSelHexX = gUiSelHexY = 0;
        gGameState.selection = UnitList_s{};
        gMapPanelBuilders = MapPanelBuilders_s{};
        GameSession_c::TearDown();
    }
    // One value fills mech, morale, land, admin and initiative alike, so a leader with a higher
    // rating is better in all five and the expected order does not hang on how they are weighted.
    int Leader(const char* name, int rank, int pol, int rating = 5, int nat = 1, int maxCmd = 0) {
        return w.AddLeader({.name = name,
                            .fname = "Hans",
                            .nat = nat,
                            .rank = rank,
                            .pol = pol,
                            .mech = rating,
                            .morale = rating,
                            .land = rating,
                            .admin = rating,
                            .initiative = rating,
                            .maxCmd = maxCmd});
    }
    int Corps(const char* name, int leader, int x = 40, int nat = 1) {
        const int id = w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = 30, .obType = hqType, .hq = kHqCorps, .leader = leader});
        gUnits[id].cpLimit = 16;
        return id;
    }
    // Reads back what the last build put on the screen. A screen without an element list gives an
    // empty vector, so a failed build shows up as a missing text and not as a crash.
    static Texts TextsOf(char key) {
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(key);
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.posX, e.posY, e.id, e.onClick != nullptr});
        }
        return out;
    }
    // The map built with the HQ selected and its commander's panel open.
    Texts Build(int hq) {
        w.LinkUnitsIntoHexes();
        gUiSelHexX = gUnits[hq].x;
        gUiSelHexY = gUnits[hq].y;
        ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kSideToMove, &gGameState.selection);
        gUiSelectedUnit = hq;
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngRefreshWindow(kScreenMap, true);
        return TextsOf(kScreenMap);
    }
    // The leader and the open flag must be set before Build, since the elements are laid out from
    // them. Calling it again rebuilds the panel from the current points and delays.
    Texts LeaderPanel(int hq) {
        gUiSelectedLeader = gUnits[hq].leader;
        gUiLeaderOpen = 1;
        return Build(hq);
    }
};

TEST_F(LeaderPanelTest, TheLeaderPanelShowsRatingsRecordAndTheDismissalLine) {
    const int l = Leader("Guderian", 12, 6, 7, 1, 1);
    gLeaders[l].won = 4;
    gLeaders[l].lost = 1;
    gLeaders[l].special = 2;
    const int corps = Corps("XXIV", l); // change cost 2 x 4 + 6 = 14
    Texts t = LeaderPanel(corps);
    for (const char16_t* s :
         {u"General", u"Hans", u"Guderian", u"XXIV HQ", u"Political:   6", u"Mech:     7", u"Victories:   4",
          u"Defeats:     1", u"Restrictions:       Air and Ground", u"Max Command:   Army Group"})
        EXPECT_NE(Find(t, s), nullptr) << Narrow(s) << ": " << Dump(t);
    const Shown_s* line = Find(t, u"Dismissal Cost:  14");
    ASSERT_NE(line, nullptr) << Dump(t);
    EXPECT_TRUE(line->clickable);

    // Not affordable, or not yet dismissable: the line is plain.
    struct Case {
        int admin, dismissDelay;
    } const plain[] = {{13, 0}, {100, 1}};
    // Each case breaks one condition alone: 13 points are one short of the cost of 14 with no
    // delay, then 100 points are plenty but the delay is 1. Both values are written on every pass,
    // so nothing carries over.
    for (const Case& c : plain) {
        gGameState.adminPoints[kSideAxis] = c.admin;
        gLeaders[l].dismissDelay = uint8_t(c.dismissDelay);
        t = LeaderPanel(corps);
        // Looked up again because the rebuild replaced the vector the earlier pointer referred to.
        line = Find(t, u"Dismissal Cost:  14");
        ASSERT_NE(line, nullptr) << Dump(t);
        EXPECT_FALSE(line->clickable) << c.admin << " " << c.dismissDelay;
    }
    // A Soviet leader's highest command reads as a Front.
    EXPECT_EQ(std::u16string(LeaderMaxCommandText(1, true)), u"Front");
    EXPECT_EQ(std::u16string(LeaderRestrictionText(6)), u"") << "a code outside the table";
}

TEST_F(LeaderPanelTest, ThePickListsBestFirstInGroupsOfFiveAndAssignsWithPromotion) {
    const int old = Leader("Old", 11, 5);
    const int corps = Corps("XXIV", old);
    // Ratings run from 9 down to 3 with equal rank and political value, so able[0] is the one who
    // must come first.
    std::vector<int> able;
    for (int i = 0; i < 7; ++i)
        able.push_back(Leader("Able", 11, 5, 9 - i));
    const int junior = Leader("Junior", 10, 8, 5);
    // Never listed: out of play, resting, foreign, off-map commander.
    const int dead = Leader("Dead", 11, 0, 9);
    const int resting = Leader("Resting", 11, 5, 9);
    // He equals able[0] in rank, political value and ratings, so the delay alone has to keep him
    // out; the foreign leader below likewise differs only in nationality.
    gLeaders[resting].delay = 3;
    const int foreign = Leader("Foreign", 11, 5, 9, 4);
    gUiSelectedLeader = old;
    gUiLeaderOpen = 1;
    OpenLeaderPick(11);
    ASSERT_EQ(gUiLeaderPickOpen, 1);
    const Texts t = Build(corps);
    EXPECT_NE(Find(t, u"Pick New Leader for"), nullptr) << Dump(t);
    // A pick row is a clickable element whose id is 10000 plus the leader's id. The pointers stay
    // good because t is never reassigned.
    std::vector<const Shown_s*> rows;
    for (const Shown_s& s : t)
        if (s.id > 10000 && s.clickable) rows.push_back(&s);
    // Seven able leaders and the junior make eight; further rows are allowed.
    ASSERT_GE(rows.size(), 8u) << Dump(t);
    // The present commander is checked too: he must not be offered as his own successor.
    for (const Shown_s* r : rows)
        for (int never : {dead, resting, foreign, old})
            EXPECT_NE(r->id, 10000 + never) << Dump(t);
    EXPECT_EQ(rows[0]->id, 10000 + able[0]) << "the best rated first";
    // One line step between rows, two after every fifth.
    const int step = rows[1]->y - rows[0]->y;
    EXPECT_GT(step, 0);
    // Index 5 is the sixth row, so the gap from row 4 to row 5 is the first double one.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->y - rows[i - 1]->y, i % 5 == 0 ? 2 * step : step) << i;
    // The junior's cost shows his penalty: 20 + (10 - 8), then the change cost 2 x 4 + 5.
    const Shown_s* j = nullptr;
    for (const Shown_s* r : rows)
        if (r->id == 10000 + junior) j = r;
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Narrow(j->text), "GM   Junior, Hans");
    bool penaltyShown = false;
    // The cost is a text of its own, tied to the junior's row by the same y and to the cost column
    // by x 330, so an equal cost on another row cannot pass for his.
    for (const Shown_s& s : t)
        penaltyShown |= s.y == j->y && s.x == 330 && s.text == u"22P + 13";
    EXPECT_TRUE(penaltyShown) << Dump(t);

    // Picking him: paid, promoted, and the leader panel comes back showing him.
    AssignLeader(10000 + junior);
    EXPECT_EQ(gUiLeaderPickOpen, 0);
    EXPECT_EQ(gUiLeaderOpen, 1);
    EXPECT_EQ(gUiSelectedLeader, junior);
    EXPECT_EQ(gUnits[corps].leader, junior);
    EXPECT_EQ(gLeaders[junior].rank, 11);
    // The penalty of 22 and the change cost of 13 are both paid from the admin points, which
    // leaves 65.
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 100 - 35);
    const Texts after = Build(corps);
    EXPECT_NE(Find(after, u"Junior"), nullptr) << Dump(after);
    EXPECT_NE(Find(after, u"Generalleutnant"), nullptr) << Dump(after);
}

TEST_F(LeaderPanelTest, AbortingThePickReturnsToTheOldCommander) {
    const int old = Leader("Old", 11, 5);
    const int corps = Corps("XXIV", old);
    // Gives the pick another leader besides the present commander, so that keeping the old one
    // means something.
    Leader("Other", 11, 5);
    gUiSelectedLeader = old;
    gUiLeaderOpen = 1;
    OpenLeaderPick(11);
    Build(corps);
    AbortLeaderPick(2);
    EXPECT_EQ(gUiLeaderPickOpen, 0);
    EXPECT_EQ(gUiLeaderOpen, 1);
    EXPECT_EQ(gUnits[corps].leader, old);
    EXPECT_EQ(gGameState.adminPoints[kSideAxis], 100);
    // The old commander's line, 2 x 4 + 5 = 13, appears again only if the rebuilt map shows his
    // panel and not the pick.
    EXPECT_NE(Find(Build(corps), u"Dismissal Cost:  13"), nullptr);
}

} // namespace leader_panel_view
} // namespace
