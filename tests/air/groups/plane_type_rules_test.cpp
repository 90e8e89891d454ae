// Which aircraft types a group may change to: the role of its present type,
// its nation and the name rules of German wings and Soviet night bombers.
#include <gtest/gtest.h>

#include "air/groups/plane_type_rules.h"
#include "tests/air/air_world.h"

namespace {

// Checks CanGroupUsePlaneType against a table of group and type pairs with known answers. The test
// adds German and Soviet types and groups to the AirWorld fixture, keeps the indices those calls
// return, sets how some groups are trained and then walks the table. Several groups share a plane
// type and differ in name or training, so opposite answers for the same candidate show which of
// these decides.
class PlaneTypeRules : public AirWorld {};

TEST_F(PlaneTypeRules, RoleNationAndNamesDecide) {
    // cls is the role the rules compare, as the table's reasons show: 0 fighter, 1 fighter-bomber,
    // 2 night fighter, 3 dive or tactical bomber, 4 level bomber. nat 1 is German and 12 Soviet.
    const int me109g = w.AddAircraft({.name = "Bf 109G", .cls = 0, .nat = 1});
    const int me110 = w.AddAircraft({.name = "Bf 110C", .cls = 1, .nat = 1});
    const int ju87 = w.AddAircraft({.name = "Ju 87D", .cls = 3, .nat = 1});
    const int fw190f = w.AddAircraft({.name = "Fw 190F", .cls = 1, .nat = 1});
    const int ju88 = w.AddAircraft({.name = "Ju 88A", .cls = 4, .nat = 1});
    const int ju88c = w.AddAircraft({.name = "Ju 88C", .cls = 2, .nat = 1});
    // Shares class 3 and nation 12 with the IL-2 below, so when the night bomber regiment is
    // refused the IL-2, neither class nor nation can be the reason.
    const int u2 = w.AddAircraft({.name = "U-2", .cls = 3, .nat = 12});
    const int il2 = w.AddAircraft({.name = "IL-2", .cls = 3, .nat = 12});
    const int pe3 = w.AddAircraft({.name = "Pe-3", .cls = 2, .nat = 12});
    const int yak9 = w.AddAircraft({.name = "Yak-9", .cls = 0, .nat = 12});
    const int yak9b = w.AddAircraft({.name = "Yak-9B", .cls = 1, .nat = 12});
    const int pe2 = w.AddAircraft({.name = "Pe-2", .cls = 4, .nat = 12});
    // Class 2 where the Bf 110C is class 1, so a 110 can be offered both as a night fighter and as
    // a fighter-bomber.
    const int me110g = w.AddAircraft({.name = "Bf 110G", .cls = 2, .nat = 1});

    const int jg = w.AddAirGroup({.name = "I./JG 52", .nat = 1, .aircraft = fighter, .base = germanBase});
    const int njg = w.AddAirGroup({.name = "I./NJG 1", .nat = 1, .aircraft = me110, .base = germanBase});
    const int zg = w.AddAirGroup({.name = "I./ZG 26", .nat = 1, .aircraft = me110, .base = germanBase});
    const int stg = w.AddAirGroup({.name = "I./StG 2", .nat = 1, .aircraft = ju87, .base = germanBase});
    const int kg = w.AddAirGroup({.name = "I./KG 55", .nat = 1, .aircraft = bomber, .base = germanBase});
    const int iap = w.AddAirGroup({.name = "1 IAP", .nat = 12, .aircraft = sovFighter, .base = sovietBase});
    const int nbap = w.AddAirGroup({.name = "2 NBAP", .nat = 12, .aircraft = u2, .base = sovietBase});
    const int nf = w.AddAirGroup({.name = "3 IAP", .nat = 12, .aircraft = pe3, .base = sovietBase});
    // This group and the next fly the same Yak-9B. Once their training is set below, the Yak-9 is
    // refused here and allowed there, and the IL-2 the other way round.
    const int fbBomber = w.AddAirGroup({.name = "4 IAP", .nat = 12, .aircraft = yak9b, .base = sovietBase});
    const int fbFighter = w.AddAirGroup({.name = "5 IAP", .nat = 12, .aircraft = yak9b, .base = sovietBase});
    // This wing and 10./JG 51 both fly the Ju 88C, so class and nation are equal and the name
    // decides: the Bf 110G is allowed for NJG and refused for JG.
    const int njgNight =
        w.AddAirGroup({.name = "II./NJG 2", .nat = 1, .aircraft = ju88c, .base = germanBase});
    const int jgNight = w.AddAirGroup({.name = "10./JG 51", .nat = 1, .aircraft = ju88c, .base = germanBase});
    const int sg = w.AddAirGroup({.name = "I./SG 1", .nat = 1, .aircraft = fw190f, .base = germanBase});
    // Training has to be set before the table is checked, because a class 1 group's choice depends
    // on it: trained as bomber, I./SG 1 gets the Ju 87D but not the fixture's fighter.
    gAirGroups[sg].trainedAs = kTrainedAsBomber;
    gAirGroups[fbBomber].trainedAs = kTrainedAsBomber;
    gAirGroups[fbFighter].trainedAs = kTrainedAsFighter;

    const struct {
        // Indices returned by the calls above; 0 means no group or no type, and the last two rows
        // expect a plain refusal for it.
        int group, type;
        bool allowed;
        const char* why;
    } cases[] = {
        {jg, me109g, true, "fighter to fighter"},
        {jg, me110, false, "a 109 wing never takes the 110"},
        {jg, fw190f, true, "a fighter may take a fighter-bomber"},
        {jg, ju87, false, "a fighter never takes a dive bomber"},
        {njg, fighter, false, "a 110 wing never takes the 109"},
        {zg, ju88c, true, "a ZG wing takes night fighters"},
        {zg, fw190f, true, "a ZG wing takes fighter-bombers"},
        {stg, fw190f, true, "a dive-bomber wing takes fighter-bombers"},
        {stg, ju88, false, "but no level bombers"},
        {kg, ju88, true, "level to level"},
        {kg, ju87, false, "level bombers keep their class"},
        {jg, yak9, false, "another nation's type"},
        {iap, pe3, true, "a Soviet fighter regiment takes night fighters"},
        {iap, yak9b, true, "and fighter-bombers"},
        {nbap, il2, false, "a night bomber regiment flies only the U-2"},
        {nbap, u2, true, "its own type"},
        {nf, yak9, true, "a night fighter regiment takes fighters"},
        {nf, pe2, false, "but no bombers"},
        {fbBomber, yak9, false, "a fighter-bomber trained for bombing takes no fighter"},
        {fbBomber, il2, true, "it takes a tactical bomber"},
        {fbFighter, yak9, true, "trained as fighters it takes fighters"},
        {fbFighter, il2, false, "and no tactical bomber"},
        {fbFighter, pe3, true, "the Soviet fighter rule gives night fighters"},
        {njgNight, me110g, true, "a night fighter wing (NJG) may take a 110"},
        {jgNight, me110g, false, "a JG wing may not, whatever it flies"},
        {sg, ju87, true, "a German fighter-bomber group trained as bomber takes a tactical bomber"},
        {sg, fighter, false, "but no fighter"},
        {zg, ju88, false, "a ZG wing takes no level bomber"},
        {iap, 0, false, "no type"},
        {0, yak9, false, "no group"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's reason is printed to
    // identify it.
    for (const auto& c : cases)
        EXPECT_EQ(CanGroupUsePlaneType(c.group, c.type), c.allowed) << c.why;
}

} // namespace
