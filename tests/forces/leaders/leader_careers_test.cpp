// Leader careers on small worlds: rank titles, who may take an HQ and how
// well he suits it, the choice of a new commander, the rating losses of a
// promotion, and the "Promote Leaders" and "Change Leaders" steps with the
// messages they file.
#include "forces/leaders/leader_careers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "forces/command/hq_command.h"
#include "forces/units/equipment_rules.h"
#include "forces/leaders/leader_costs.h"
#include "forces/leaders/rank_titles.h"
#include "state/records/random_streams.h"
#include "state/records/air_names.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "tools/fixture_builder.h"

namespace {

// One filed message by category and text. The defaulted comparison lets a test compare whole
// lists, so a missing, extra or misplaced message shows up.
struct Filed_s {
    int category;
    std::u16string text;
    bool operator==(const Filed_s&) const = default;
};
// GoogleTest finds this by argument lookup and uses it when a comparison fails. Characters outside
// ASCII are printed as a question mark.
void PrintTo(const Filed_s& m, std::ostream* os) {
    *os << m.category << " \"";
    for (char16_t c : m.text)
        *os << char(c < 128 ? c : '?');
    *os << "\"";
}

std::vector<Filed_s> FiledMessages() {
    std::vector<Filed_s> out;
    // Category 0 marks an empty slot. The used ones are copied in slot order, which the tests
    // compare as the order of filing.
    for (const EventMsg_s& m : gEventMsgs)
        if (m.category != 0) out.push_back({m.category, m.text});
    return out;
}

// Works out the leader's next roll below n without moving his stream, so the code under test will
// still draw that number. A value of 0.5 with n = 12 gives 6; the cap at n - 1 covers a product
// that rounds up to n.
int PeekLeaderDraw(int leader, int n) {
    const TevUnitRandoms_c* s = FindRandomStream(kLeaderRandomStream);
    const int r = int(s->RowPool(leader)[s->RowPosition(leader)] * float(n));
    return std::min(r, n - 1);
}

// Careers are tried on HQs and leaders that each test adds itself. The two sides of a command, the
// unit's leader and the leader's unit, are separate fields, and a test that needs a sitting
// commander fills both.
class CareerWorld : public ::testing::Test {
  protected:
    FixtureWorld_c w;
    int squad = 0, hqType = 0, divType = 0;

    void SetUp() override {
        w.Clear();
        w.PlayArea(10, 10, 90, 80);
        // A fixed seed makes the draws repeat from run to run. A test that wants other numbers has
        // to seed again after SetUp.
        SeedAllRandom(99);
        std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
        gPrefs.words[kPrefMessageDelay] = 0; // timed messages show without waiting
        squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .weapons = {}});
        hqType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 2}}});
        divType = w.AddObType({.suffix = "Infantry Division", .type = 4, .toe = {{squad, 10}}});
    }
    // One value fills all seven ratings, so a test changes just the one it is about.
    int Leader(const char* fname, const char* name, int nat, int rank, int rating, int maxCmd = 2) {
        return w.AddLeader({.name = name,
                            .fname = fname,
                            .nat = nat,
                            .rank = rank,
                            .pol = rating,
                            .mech = rating,
                            .morale = rating,
                            .air = rating,
                            .land = rating,
                            .admin = rating,
                            .initiative = rating,
                            .maxCmd = maxCmd});
    }
    // Writes the leader into the unit only; tests set the leader's own unit field afterwards. An x
    // of 0 puts the HQ off the map.
    int Hq(const char* name, int level, int nat, int leader = 0, int x = 40) {
        return w.AddUnit(
            {.name = name, .nat = nat, .x = x, .y = 40, .obType = hqType, .hq = level, .leader = leader});
    }
    // An infantry division under an HQ makes it an infantry command, which decides the ratings
    // that count in the score.
    void Division(int hq, int nat = 1) {
        w.AddUnit({.name = "1st", .nat = nat, .x = 41, .y = 40, .obType = divType, .hhq = hq});
    }
    static std::string Title(int leader, int shift = 0, int rankOverride = -1) {
        return RankTitle(GetLeaderRankTitle(leader, shift, rankOverride));
    }
};

TEST_F(CareerWorld, RankTitlesByNationServiceAndStep) {
    struct Case {
        // The rank is turned into a step from 0 to 4: 10 to 14 for the Axis, 25 to 29 for the
        // Soviets. The shift moves that step and is held within its ends. An override of -1 keeps
        // the leader's own rank, while 0 means no rank and so no title.
        int nat, special, rank, shift, override;
        const char* title;
    } cases[] = {
        {1, 0, 10, 0, -1, "Generalmajor"},
        {1, 0, 14, 1, -1, "Generalfeldmarschall"}, // the step stays at 4
        {1, 0, 10, -1, -1, "Generalmajor"},        // and at 0
        {1, 0, 0, 0, -1, ""},                      // no rank, no title
        {1, 0, 12, 0, 0, ""},
        {1, 0, 10, 0, 13, "Generaloberst"}, // an override rank
        {1, 3, 12, 0, -1, "General der Flieger"},
        {1, 4, 12, 0, -1, "SS-Obergruppenfuehrer"},
        {1, 1, 14, 0, -1, "Reichsfuehrer-SS"},
        {2, 3, 10, 0, -1, "Eversti"},
        {3, 3, 11, 0, -1, "Generale di Divisione Aerea"},
        {4, 0, 13, 0, -1, "General de Armata"},
        {5, 0, 12, 1, -1, "Vezerezredes"},
        {6, 3, 11, 0, -1, "General II. Triedy"}, // row 61
        {12, 0, 27, 0, -1, "General-Polkovnik"},
        {12, 3, 29, 0, -1, "Marshal Sovetskogo Soiuza"},
        {7, 0, 11, 0, -1, "Generalleutnant"}, // other nations use the German titles
    };
    for (const Case& c : cases) {
        const int l = Leader("A", "B", c.nat, c.rank, 5);
        // The special value selects the service: with 3 a leader gets the air force titles where
        // his nation has them.
        gLeaders[l].special = uint8_t(c.special);
        EXPECT_EQ(Title(l, c.shift, c.override), c.title) << c.nat << " " << c.special << " " << c.rank;
    }
    const int slovakAir = Leader("A", "B", 6, 11, 5);
    gLeaders[slovakAir].special = 3;
    // The function returns a row number of the title table, not a text, and RankTitle looks the
    // text up.
    EXPECT_EQ(GetLeaderRankTitle(slovakAir, 0, -1), 61);
    EXPECT_EQ(GetLeaderRankTitle(0, 0, -1), kNoRankTitle);
}

TEST_F(CareerWorld, AssignmentPenaltyByRankAndLevel) {
    // A leader one step short pays 50, 40, 30 or 20 at levels 1 to 4, and 9999 means that he may
    // not take the post. An Axis HQ wants rank 15 minus its level: rank 12 suits level 3 at no
    // cost and pays 40 at level 2.
    struct Case {
        int nat, rank, maxCmd, level, penalty;
    } cases[] =
        {
            {1, 14, 2, 1, 0},    {1, 13, 2, 1, 50},   {1, 13, 2, 2, 0},    {1, 12, 2, 2, 40},
            {1, 12, 2, 3, 0},    {1, 11, 2, 3, 30},   {1, 11, 2, 4, 0},    {1, 10, 2, 4, 20},
            {12, 28, 2, 1, 0},   {12, 27, 2, 1, 50},  {12, 27, 2, 2, 0},   {12, 26, 2, 2, 40},
            {12, 25, 2, 3, 0},   {12, 25, 2, 4, 0}, // Soviet armies and corps take anyone
            {1, 14, 1, 1, 9999}, {1, 14, 0, 2, 9999}, {1, 14, 2, 5, 9999},
        };
    for (const Case& c : cases) {
        const int hq = Hq("X", c.level, c.nat);
        const int l = Leader("A", "B", c.nat, c.rank, 5, c.maxCmd);
        EXPECT_EQ(LeaderAssignmentPenalty(l, hq), c.penalty) << c.nat << " " << c.rank << " " << c.level;
    }
    const int hq = Hq("Y", 3, 1);
    const int other = Leader("A", "B", 4, 12, 5);
    EXPECT_EQ(LeaderAssignmentPenalty(other, hq), 9999) << "another nation";
    const int away = Leader("A", "B", 1, 12, 5);
    // A leader tied to an HQ off the map cannot be called away from it.
    gLeaders[away].unit = int16_t(Hq("Z", 3, 1, 0, 0)); // his HQ is off the map
    EXPECT_EQ(LeaderAssignmentPenalty(away, hq), 9999);
    const int resting = Leader("A", "B", 1, 12, 5);
    // A leader whose delay has not run out is not to be had.
    gLeaders[resting].delay = 2;
    EXPECT_EQ(LeaderAssignmentPenalty(resting, hq), 9999);
    const int dead = Leader("A", "B", 1, 14, 0); // political rating 0: out of play
    EXPECT_EQ(LeaderAssignmentPenalty(dead, hq), 9999);
    // A Soviet leader without maxCmd still takes an army or corps at no cost.
    const int sovietArmy = Hq("S", 3, 12);
    EXPECT_EQ(LeaderAssignmentPenalty(Leader("A", "B", 12, 25, 5, 0), sovietArmy), 0);
    // The exception ends below the front: at level 2 a Soviet leader with maxCmd 0 is refused even
    // with rank 29.
    EXPECT_EQ(LeaderAssignmentPenalty(Leader("A", "B", 12, 29, 5, 0), Hq("F", 2, 12)), 9999);
}

TEST_F(CareerWorld, ScoreBySuitability) {
    // Rank 12 is step 2, the same as this height, so the first scores carry no mark for rank.
    const int army = Hq("6th Army", 3, 1); // Axis army: height 2
    Division(army);                        // infantry command
    ASSERT_EQ(GetHqCommandType(army), kCommandTypeInfantry);
    const int l = Leader("A", "B", 1, 12, 5);
    gLeaders[l].land = 7;
    // 20 is the part common to all command types here, and the land rating counts three times: 3 x
    // 7 = 21. A mixed command takes the mean of 21 and 15, which is 18.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 20 + 21);
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeMixed), 20 + (21 + 15) / 2);
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeNone), 20 + 5 + 5 + 7);
    gLeaders[l].lost = 3;
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 41 - 10) << "lost more than twice the won";
    gLeaders[l].won = 2;
    // Three lost against two won is more lost than won but not more than twice as many, so the
    // loss is 5 instead of 10.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 41 - 5);
    gLeaders[l].won = gLeaders[l].lost = 0;

    gLeaders[l].rank = 11; // one step below the height
    // One step off in either direction costs 5 of the 41; two steps above the height bring the
    // score to 0.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 36);
    gLeaders[l].rank = 13; // one above
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 36);
    gLeaders[l].rank = 14; // two above
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 0);
    gLeaders[l].maxCmd = 0; // his rank counts as step 3 at most
    // Rank 14 counts as step 3 here, one above the height, so he scores 36 where he scored 0 a
    // moment ago.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 36);
    gLeaders[l].maxCmd = 2;

    // A Soviet leader of step 0 at an army HQ is not marked down.
    const int sovArmy = Hq("5th Army", 3, 12);
    const int sov = Leader("A", "B", 12, 25, 5);
    // The common 20 and 3 x 5 for land make 35, with nothing taken off for his low rank.
    EXPECT_EQ(ScoreLeaderForHq(sov, sovArmy, kCommandTypeInfantry), 35);

    // A commander only moves up.
    gLeaders[l].rank = 12;
    const int group = Hq("Army Group A", 2, 1);
    gLeaders[l].unit = int16_t(group);
    // He holds a level 2 command and the army is level 3, so the move would be downwards and
    // scores 0.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 0);
    gLeaders[l].unit = 0;

    // Command restrictions.
    const int air = Hq("Luftflotte 4", 3, 1);
    EXPECT_FALSE(CanLeaderCommandUnit(l, air));
    gLeaders[l].special = 3;
    EXPECT_TRUE(CanLeaderCommandUnit(l, air));
    EXPECT_FALSE(CanLeaderCommandUnit(l, army)) << "an airman commands only air HQs";
    gLeaders[l].special = 1;
    EXPECT_FALSE(CanLeaderCommandUnit(l, army));
    // Guards 3 on the HQ opens it to a leader with special 1 and closes it to an ordinary one. The
    // restriction works both ways.
    gUnits[army].guards = 3;
    EXPECT_TRUE(CanLeaderCommandUnit(l, army));
    gLeaders[l].special = 0;
    EXPECT_FALSE(CanLeaderCommandUnit(l, army));
    // A leader who may not command the HQ scores 0 however good his ratings are.
    EXPECT_EQ(ScoreLeaderForHq(l, army, kCommandTypeInfantry), 0);
}

TEST_F(CareerWorld, BestLeaderForAnArmyIsPromotedToItsRank) {
    const int army = Hq("6th Army", 3, 1);
    Division(army);
    // The three candidates differ in one respect each: this one lacks a step of rank, the next has
    // the rank but poor ratings, and the third is the best but already commands an army, so this
    // post would be no move up.
    const int strong = Leader("Hans", "Hoth", 1, 11, 8); // step 1: one short for an army
    const int weak = Leader("Karl", "Weak", 1, 12, 1);
    const int busy = Leader("Otto", "Busy", 1, 12, 9);
    gLeaders[busy].unit = int16_t(Hq("7th Army", 3, 1));
    gLeaders[strong].aWon = 4;
    const int before = FindRandomStream(kLeaderRandomStream)->RowPosition(strong);
    // The total of the seven ratings is kept so that the points lost in the promotion can be
    // counted afterwards.
    const int sum = [&] {
        const Leader_s& l = gLeaders[strong];
        return l.pol + l.admin + l.initiative + l.armor + l.land + l.air + l.morale;
    }();

    EXPECT_EQ(AssignBestLeader(army, true), strong);
    const Leader_s& l = gLeaders[strong];
    EXPECT_EQ(l.rank, 12);
    // A promotion spends the victories that earned it; the count starts again from 0.
    EXPECT_EQ(l.aWon, 0);
    EXPECT_EQ(l.unit, 0) << "the caller links leader and HQ";
    EXPECT_EQ(gLeaders[weak].rank, 12);
    // One draw to choose, seven for the rating losses.
    EXPECT_EQ(FindRandomStream(kLeaderRandomStream)->RowPosition(strong), (before + 8) % kRandomRingSize);

    const std::vector<Filed_s> filed = FiledMessages();
    ASSERT_FALSE(filed.empty());
    // The promotion message carries the old title in front and the new one at the end, so the
    // title has to be taken before the rank changes.
    EXPECT_EQ(filed[0], (Filed_s{8 | 128, u"Generalleutnant Hans Hoth was promoted to General"}));
    // The drop in the total is the number of ratings that fell, because each is rolled once and
    // loses one point at most.
    const int lost = sum - (l.pol + l.admin + l.initiative + l.armor + l.land + l.air + l.morale);
    EXPECT_LE(lost, 2);
    EXPECT_EQ(int(filed.size()), 1 + lost) << "one message per rating lost";
    for (size_t i = 1; i < filed.size(); ++i) {
        EXPECT_EQ(filed[i].category, 8 | 128);
        // These messages already use the new title, since the losses are rolled after the rank has
        // gone up.
        EXPECT_EQ(filed[i].text.rfind(u"General Hans Hoth ", 0), 0u);
        // Every rating began at 8, so any that fell stands at 7.
        EXPECT_NE(filed[i].text.find(u" rating was reduced to 7"), std::u16string::npos);
    }

    // A Soviet army takes its best leader as he is; a non-command HQ gets none.
    const int sovArmy = Hq("5th Army", 3, 12);
    const int sov = Leader("Ivan", "Konev", 12, 25, 6);
    EXPECT_EQ(AssignBestLeader(sovArmy, true), sov);
    // Rank 25 is step 0, yet a Soviet army does not raise him, in contrast to the Axis leader
    // above.
    EXPECT_EQ(gLeaders[sov].rank, 25);
    EXPECT_EQ(AssignBestLeader(Hq("Base", kHqAirBase, 1), true), 0);
}

// The rule is worked out a second time from the same random numbers and compared with the ratings
// the function leaves. A rating falls when its roll is below it, it is above 2 and fewer than two
// have fallen.
TEST_F(CareerWorld, RatingLossesFollowTheStreamAtMostTwo) {
    const int l = Leader("A", "B", 1, 12, 9);
    const TevUnitRandoms_c* s = FindRandomStream(kLeaderRandomStream);
    int sawTwo = 0;
    for (int round = 0; round < 100; ++round) {
        Leader_s& rec = gLeaders[l];
        // At 3 this rating can fall just once, to 2, where it is out of reach of further losses.
        rec.pol = 3;
        rec.admin = 2; // never falls: not above 2
        // High ratings make losses frequent, about 20 in 45 for each roll, so many rounds reach
        // the limit of two.
        rec.initiative = rec.armor = rec.land = rec.air = rec.morale = 20;
        // The seven numbers the rolls will read, in order.
        uint8_t expect[7] = {3, 2, 20, 20, 20, 20, 20};
        int range = 45, losses = 0;
        for (int i = 0; i < 7; ++i) {
            // Reads ahead in the leader's pool without moving the position. The index wraps
            // because the pool is a ring.
            const float f = s->RowPool(l)[(s->RowPosition(l) + i) % kRandomRingSize];
            const int roll = std::min(int(f * float(range)), range - 1);
            if (roll < expect[i] && expect[i] > 2 && losses < 2) {
                --expect[i];
                ++losses;
                // Each loss makes the next less likely. A number of 0.4 gives 18 of 45, which is
                // below 20 and costs a point; after that loss the same number gives 24 of 60 and
                // costs nothing.
                range += 15;
            }
        }
        const int pos = s->RowPosition(l);
        ReduceLeaderRatings(l, false);
        EXPECT_EQ(s->RowPosition(l), (pos + 7) % kRandomRingSize) << "all seven rolls are always drawn";
        // The order is that of the rolls, not of the record. Swapping two entries would compare
        // ratings with the wrong draws.
        const uint8_t got[7] = {rec.pol, rec.admin, rec.initiative, rec.armor, rec.land, rec.air, rec.morale};
        ASSERT_TRUE(std::equal(got, got + 7, expect)) << round;
        EXPECT_EQ(rec.admin, 2);
        sawTwo += losses == 2;
    }
    // Makes sure that the limit was reached at all; otherwise the rounds could agree without
    // having tried it.
    EXPECT_GT(sawTwo, 0);
}

TEST_F(CareerWorld, ScheduledPromotionsOfTheAxis) {
    w.Date(1941, 7, 6);
    // Builds a rank 10 leader with one promotion planned in 1941 and service to December of the
    // given year. The leaders below differ from one that is due in a single point.
    const auto scheduled = [&](const char* name, int promoMonth, int promoDay, int promoRank, int lastYear) {
        const int l = Leader("Fritz", name, 1, 10, 5);
        gLeaders[l].promo[0] =
            LeaderPromo_s{1941, uint8_t(promoMonth), uint8_t(promoDay), uint8_t(promoRank), {}};
        gLeaders[l].lastYear = uint16_t(lastYear);
        gLeaders[l].lastMonth = 12;
        return l;
    };
    const int commanding = scheduled("Alpha", 7, 1, 11, 1944);
    gLeaders[commanding].unit = int16_t(Hq("XX Corps", 4, 1, commanding));
    const int free = scheduled("Beta", 7, 1, 11, 1944);
    const int away = scheduled("Gamma", 7, 1, 11, 1944);
    // His HQ is off the map. He is promoted like the others, but no message is filed for him.
    gLeaders[away].unit = int16_t(Hq("XXI Corps", 4, 1, away, 0));
    const int retired = scheduled("Delta", 7, 1, 11, 0); // no end of service: counts as June 1941
    const int later = scheduled("Epsilon", 8, 1, 11, 1944);
    // The plan names rank 12 and he holds 10. A planned promotion is applied when it is the next
    // rank, so this one is passed over.
    const int otherRank = scheduled("Zeta", 7, 1, 12, 1944);

    // The call for side 2 comes first and must leave the Axis leaders alone.
    ApplyScheduledPromotions(2);
    EXPECT_EQ(gLeaders[commanding].rank, 10) << "Axis leaders only";
    ApplyScheduledPromotions(1);
    for (int l : {commanding, free, away})
        EXPECT_EQ(gLeaders[l].rank, 11);
    for (int l : {retired, later, otherRank})
        EXPECT_EQ(gLeaders[l].rank, 10);
    // A commander is named with his HQ, a free leader by title and name alone. Both messages show
    // the title held before the promotion.
    const std::vector<Filed_s> expected = {
        {8, u"XX Corps HQ commander, Generalmajor Fritz Alpha, was promoted to Generalleutnant"},
        {8, u"Generalmajor Fritz Beta was promoted to Generalleutnant"},
    };
    EXPECT_EQ(FiledMessages(), expected);
}

TEST_F(CareerWorld, ALeaderWithoutAnEndOfServiceIsNeverPromotedOnSchedule) {
    // Even in the opening month, whose end has not passed yet.
    w.Date(1941, 6, 29);
    const auto scheduled = [&](const char* name, int lastYear) {
        const int l = Leader("Fritz", name, 1, 10, 5);
        gLeaders[l].promo[0] = LeaderPromo_s{1941, 6, 22, 11, {}};
        gLeaders[l].lastYear = uint16_t(lastYear);
        gLeaders[l].lastMonth = uint16_t(lastYear == 0 ? 0 : 6);
        return l;
    };
    const int serving = scheduled("Alpha", 1941); // serves to the end of June 1941
    // If a missing end were read as June 1941, he would still be serving on the 29th, just like
    // the other leader, and would be promoted. The missing end itself must rule him out.
    const int noEnd = scheduled("Beta", 0);
    ApplyScheduledPromotions(1);
    EXPECT_EQ(gLeaders[serving].rank, 11);
    EXPECT_EQ(gLeaders[noEnd].rank, 10);
    EXPECT_EQ(FiledMessages(),
              (std::vector<Filed_s>{{8, u"Generalmajor Fritz Alpha was promoted to Generalleutnant"}}));
}

TEST_F(CareerWorld, CommanderPromotionsStopAtTheirRanks) {
    w.Turn(5);
    // Makes a leader and an HQ that point at each other, with enough victories for the draw to
    // succeed. Where a rank stays the same, a rule stopped it and not bad luck.
    const auto commander = [&](int nat, int rank, int level) {
        const int l = Leader("A", "Winner", nat, rank, 5);
        gLeaders[l].aWon = 100000; // promotion is certain where allowed
        gLeaders[l].unit = int16_t(Hq(nat == 12 ? "Front" : "Army", level, nat, l));
        return l;
    };
    const int axisCorps13 = commander(1, 13, 4);
    const int axisArmy13 = commander(1, 13, 3);
    const int axisArmy14 = commander(1, 14, 3);
    const int frozen = commander(1, 11, 3);
    // A frozen HQ keeps its commander at his rank, although nothing else stands in the way.
    gUnits[gLeaders[frozen].unit].frozen = 2;
    const int sovArmy28 = commander(12, 28, 3);
    const int sovFront28 = commander(12, 28, 2);
    // A production usage of 0 shuts off the second way to a promotion, the usage roll, so the
    // ranks below come from the commanders' records alone.
    gGameState.productionUsage[kProductionUsageGerman] = 0;
    gGameState.productionUsage[kProductionUsageSoviet] = 0;

    // The limits show here: a corps commander stops at 13, an army commander may reach 14, and 14
    // is the top.
    PromoteCommanders(1);
    EXPECT_EQ(gLeaders[axisCorps13].rank, 13);
    EXPECT_EQ(gLeaders[axisArmy13].rank, 14);
    EXPECT_EQ(gLeaders[axisArmy13].aWon, 0);
    EXPECT_EQ(gLeaders[axisArmy14].rank, 14);
    EXPECT_EQ(gLeaders[frozen].rank, 11);
    EXPECT_EQ(gLeaders[sovArmy28].rank, 28) << "the other side waits for its own step";
    PromoteCommanders(2);
    // An army commander stops at 28 on the Soviet side; the front commander of the same rank goes
    // on to 29.
    EXPECT_EQ(gLeaders[sovArmy28].rank, 28);
    EXPECT_EQ(gLeaders[sovFront28].rank, 29);
    const std::vector<Filed_s> expected = {
        {8, u"Army HQ commander, Generaloberst A Winner, was promoted to Generalfeldmarschall"},
        {8, u"Front HQ commander, General Armii A Winner, was promoted to Marshal Sovetskogo Soiuza"},
    };
    EXPECT_EQ(FiledMessages(), expected);

    // Before turn 2 nothing is drawn or changed.
    w.Turn(1);
    // The promotion above used up his rank and victories. Both are put back so that the turn
    // number is the one thing that can hold him.
    gLeaders[axisArmy13].rank = 13;
    gLeaders[axisArmy13].aWon = 100000;
    const uint32_t state = EngRandomState();
    PromoteCommanders(1);
    EXPECT_EQ(gLeaders[axisArmy13].rank, 13);
    // An unchanged generator state shows that no number was drawn, which keeps later engine draws
    // the same.
    EXPECT_EQ(EngRandomState(), state);
}

TEST_F(CareerWorld, AnUnluckyCommanderMayStillBePickedForPromotion) {
    // An army commander with two victories cannot win the draw against 150;
    // the production-usage roll from August 1941 may promote him instead.
    const auto promotions = [&](int year, int month, int usage) {
        int promoted = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            w.Clear();
            w.PlayArea(10, 10, 90, 80);
            SetUp();
            // Must come after SetUp, which seeds with 99 and would make all twenty rounds alike.
            SeedAllRandom(seed);
            w.Date(year, month, 1);
            w.Turn(5);
            gGameState.productionUsage[kProductionUsageGerman] = uint8_t(usage);
            const int l = Leader("A", "B", 1, 12, 0);
            gLeaders[l].aWon = 2;
            gLeaders[l].unit = int16_t(Hq("Army", 3, 1, l));
            PromoteCommanders(1);
            // The comparison adds 1 for each round in which the leader rose from 12 to 13.
            promoted += gLeaders[l].rank == 13;
        }
        return promoted;
    };
    // Full usage promotes in more than half of the twenty rounds. No usage gives none, and neither
    // does full usage in July 1941, a month too early.
    EXPECT_GT(promotions(1941, 9, 255), 10);
    EXPECT_EQ(promotions(1941, 9, 0), 0);
    EXPECT_EQ(promotions(1941, 7, 255), 0);
}

TEST_F(CareerWorld, RatingsRiseUnderTheirKindOfCommand) {
    w.Turn(2);
    const int ground = Leader("A", "Ground", 1, 12, 0);
    gLeaders[ground].unit = int16_t(Hq("XX Corps", 4, 1, ground));
    const int airman = Leader("B", "Air", 1, 12, 0);
    // The service and the HQ's name must agree: the leader is an airman and the HQ is recognised
    // as an air command.
    gLeaders[airman].special = 3;
    gLeaders[airman].unit = int16_t(Hq("VIII Fliegerkorps", 4, 1, airman));
    // A rating of 0 always rises: its first draw is 0, the second at least 1.
    RaiseLeaderRatings(1);
    const Leader_s& g = gLeaders[ground];
    // A ground commander gains in all but the air rating, six in all. The airman gains in all but
    // armor and land, which makes five and a total of eleven messages.
    EXPECT_EQ(std::vector<int>({g.admin, g.pol, g.initiative, g.armor, g.land, g.air, g.morale}),
              std::vector<int>({1, 1, 1, 1, 1, 0, 1}));
    const Leader_s& a = gLeaders[airman];
    EXPECT_EQ(std::vector<int>({a.admin, a.pol, a.initiative, a.armor, a.land, a.air, a.morale}),
              std::vector<int>({1, 1, 1, 0, 0, 1, 1}));
    const std::vector<Filed_s> filed = FiledMessages();
    ASSERT_EQ(filed.size(), 11u);
    EXPECT_EQ(filed[0],
              (Filed_s{8, u"XX Corps HQ commander, General A Ground, admin rating was increased to 1"}));
    // The armor field is called "mech" in the messages.
    EXPECT_EQ(filed[3],
              (Filed_s{8, u"XX Corps HQ commander, General A Ground, mech rating was increased to 1"}));
    // The six ground messages take places 0 to 5. The airman's follow as admin, pol, initiative
    // and air, so air is at 9.
    EXPECT_EQ(filed[9].text,
              u"VIII Fliegerkorps HQ commander, General der Flieger B Air, air rating was increased to 1");

    // Ratings at their caps stay there.
    Leader_s& capped = gLeaders[ground];
    // Political and morale ratings stop at 8, the command ratings at 6. Even with a million
    // victories, twenty more rounds do not lift them.
    capped.pol = capped.morale = 8;
    capped.admin = capped.initiative = capped.armor = capped.land = 6;
    capped.aWon = 1000000;
    for (int i = 0; i < 20; ++i)
        RaiseLeaderRatings(1);
    EXPECT_EQ(std::vector<int>(
                  {capped.admin, capped.pol, capped.initiative, capped.armor, capped.land, capped.morale}),
              std::vector<int>({6, 8, 6, 6, 6, 8}));
}

// Adds an army whose commander is ripe for dismissal. The tests set how much political standing he
// has left and whether anyone can follow him.
class ChangeWorld : public CareerWorld {
  protected:
    int army = 0, failing = 0, successor = 0;
    // A Soviet army whose commander lost far more than he won, with a free
    // leader ready; seeds tried until the failing commander's political roll
    // (his stream's next number in 12) goes against him.
    void Build(int pol, bool withSuccessor = true) {
        for (uint32_t seed = 1;; ++seed) {
            // This also sets the starting state of the other streams, so a test that depends on
            // the engine's numbers seeds that generator again after Build.
            SeedAllRandom(seed);
            if (PeekLeaderDraw(1, 12) > pol) break;
        }
        w.Date(1942, 3, 2);
        failing = Leader("Dmitri", "Pavlov", 12, 26, 5); // id 1
        gLeaders[failing].pol = uint8_t(pol);
        gLeaders[failing].aLost = 100;
        gLeaders[failing].lastYear = 1941; // his service ended: the chance is 100
        gLeaders[failing].lastMonth = 12;
        army = Hq("5th Army", 3, 12, failing);
        gLeaders[failing].unit = int16_t(army);
        Division(army, 12);
        if (withSuccessor) successor = Leader("Ivan", "Konev", 12, 26, 6);
        // Shuts off the final production roll, so a change in these tests comes from the
        // commander's record. The test of that roll sets its own value.
        gGameState.productionUsage[kProductionUsageSoviet] = 0;
    }
};

TEST_F(ChangeWorld, AFailedCommanderWithOnePoliticalPointIsExecuted) {
    Build(1);
    ChangeLeaders(2);
    const Leader_s& old = gLeaders[failing];
    // Dismissal costs one political point. His single point falls to 0, which means execution
    // instead of a return to the free leaders.
    EXPECT_EQ(old.pol, 0);
    EXPECT_EQ(old.delay, 254) << "removed for good";
    EXPECT_EQ(old.unit, 0);
    EXPECT_EQ(old.aLost, 0);
    // Both sides of the new command are checked, because the unit and the leader each store the
    // link.
    EXPECT_EQ(gUnits[army].leader, successor);
    EXPECT_EQ(gLeaders[successor].unit, army);
    const std::vector<Filed_s> expected = {
        {8, u"5th Army HQ commander, General-Leitenant Dmitri Pavlov, was EXECUTED"},
        {8, u"General-Leitenant Ivan Konev took command of 5th Army HQ"},
    };
    EXPECT_EQ(FiledMessages(), expected);
}

TEST_F(ChangeWorld, AFailedCommanderWithStandingIsDismissed) {
    Build(3);
    ChangeLeaders(2);
    // From 3 he falls to 2 and lives. His delay stays 0, so he can be chosen again at once.
    EXPECT_EQ(gLeaders[failing].pol, 2);
    EXPECT_EQ(gLeaders[failing].delay, 0) << "back among the free leaders";
    // Stops the test before the first message is read from an empty list.
    ASSERT_FALSE(FiledMessages().empty());
    EXPECT_EQ(FiledMessages()[0].text,
              u"5th Army HQ commander, General-Leitenant Dmitri Pavlov, was dismissed");
}

TEST_F(ChangeWorld, NothingChangesWithoutASuccessor) {
    Build(1, false);
    ChangeLeaders(2);
    // His political point is untouched, so with nobody to follow him the commander pays nothing
    // for the failed attempt.
    EXPECT_EQ(gLeaders[failing].pol, 1);
    EXPECT_EQ(gLeaders[failing].unit, army);
    EXPECT_EQ(gUnits[army].leader, failing);
    EXPECT_TRUE(FiledMessages().empty());
}

TEST_F(ChangeWorld, WhenNobodyWentTheProductionRollMayPickOne) {
    // Too few defeats for the sweep (t = 20 + a roll below 20 - 5 x 8 stays
    // below 1), so only the last roll, EngRandom (100) below a quarter of
    // the production usage, can send him; his service has ended, so his own
    // roll always agrees.
    int sent = 0, kept = 0;
    for (uint32_t engineSeed = 1; engineSeed <= 24; ++engineSeed) {
        // Each round needs an empty world, because Build counts on the commander being leader 1.
        SetUp();
        Build(8);
        gLeaders[failing].aLost = 20;
        gGameState.productionUsage[kProductionUsageSoviet] = 200; // a quarter is 50
        EngSeedRandom(engineSeed);
        // Drawn and thrown away: it stands for the sweep's own roll, which ChangeLeaders takes
        // from the engine first. Without it the prediction would use the wrong number.
        EngRandom(20);
        const bool expectSent = EngRandom(100) < 50;
        // Back to the same seed, so that ChangeLeaders meets the two numbers just looked at.
        EngSeedRandom(engineSeed);
        ChangeLeaders(2);
        ASSERT_EQ(gUnits[army].leader, expectSent ? successor : failing) << engineSeed;
        if (expectSent) {
            // This way out costs a political point as well, from 8 to 7, so he is dismissed and
            // not executed.
            EXPECT_EQ(gLeaders[failing].pol, 7);
            const std::vector<Filed_s> expected = {
                {8, u"5th Army HQ commander, General-Leitenant Dmitri Pavlov, was dismissed"},
                {8, u"General-Leitenant Ivan Konev took command of 5th Army HQ"},
            };
            EXPECT_EQ(FiledMessages(), expected);
        } else {
            EXPECT_TRUE(FiledMessages().empty());
        }
        (expectSent ? sent : kept) += 1;
    }
    // Both outcomes must have come up among the 24 seeds, or one branch above would have gone
    // untested.
    EXPECT_GT(sent, 0);
    EXPECT_GT(kept, 0);
}

TEST_F(ChangeWorld, TheAxisKeepsItsCommandersUntilMidDecember1941) {
    Build(1);
    // Build makes a Soviet army. Leaders, HQ nation and side are all switched to the Axis, so that
    // the call for side 1 finds this commander.
    for (int l : {failing, successor})
        gLeaders[l].nat = 1;
    gUnits[army].nat = 1;
    gUnits[army].player = 1;
    w.Date(1941, 12, 8);
    const uint32_t state = EngRandomState();
    ChangeLeaders(1);
    EXPECT_EQ(gLeaders[failing].unit, army);
    // The step ends before it draws from the engine, so the quiet weeks do not shift later
    // numbers.
    EXPECT_EQ(EngRandomState(), state);
    EXPECT_TRUE(FiledMessages().empty());
}

TEST_F(CareerWorld, DismissalPickPrefersTheWorstRecordByLevel) {
    // Each call makes a Soviet commander with the given record and his HQ. The two point at each
    // other, because the pick looks at commanders in office.
    const auto failing = [&](const char* hqName, int level, int pol, int won, int lost) {
        const int l = Leader("A", "B", 12, 26, pol);
        gLeaders[l].aWon = won;
        gLeaders[l].aLost = lost;
        gLeaders[l].unit = int16_t(Hq(hqName, level, 12, l));
        return l;
    };
    // With no commander at all the answer is 0, meaning nobody.
    EXPECT_EQ(PickLeaderToDismiss(2), 0);
    // (aLost - 5 x pol - aWon) x level cubed.
    const int corps = failing("9th Rifle Corps", 4, 1, 0, 30); // 25 x 64 = 1600
    failing("5th Army", 3, 1, 0, 20);                          // 15 x 27 = 405
    const int front = failing("Western Front", 2, 1, 0, 300);  // 295 x 8 = 2360
    // By the formula he would lead by far, with 4995 x 8 = 39960, so his absence from the answer
    // shows that the name shuts him out.
    failing("RHG Front", 2, 1, 0, 5000);                       // never picked, by name
    failing("Reserve Front", 2, 1, 9, 9);                      // as many won as lost
    EXPECT_EQ(PickLeaderToDismiss(2), front);
    // Without defeats the front commander drops out, and the corps with 1600 comes before the army
    // with 405. The cube gives a corps 64 where a front gets 8, so fewer defeats weigh more there.
    gLeaders[front].aLost = 0;
    EXPECT_EQ(PickLeaderToDismiss(2), corps);
    EXPECT_EQ(PickLeaderToDismiss(1), 0) << "Axis commanders are not Soviet ones";
}

} // namespace
