// Weather: the month-by-roll table through the fixed rolls of Non-Random
// Weather, the streaks of winter and summer, the ice level, the messages,
// and the draws of random weather.
#include "turn/weather/weather.h"

#include <array>

#include "engine/core/random.h"
#include "state/messages/event_messages.h"
#include "tests/turn/turn_world.h"

namespace {

class Weather : public TurnWorld {
  protected:
    void NonRandom(bool on) {
        gGameState.options.words[kOptionBlockGlobal][kOptNonRandomWeather] = on ? 1 : 0;
    }
    std::array<int, 4> Zones() const {
        return {gGameState.weather[0], gGameState.weather[1], gGameState.weather[2], gGameState.weather[3]};
    }
    std::u16string Message(int nth) const {
        int idx[32] = {};
        const int n = std::min(ListEventMessages(kEventCatWeather, idx), 32);
        return nth < n ? std::u16string(gEventMsgs[idx[nth]].text) : u"";
    }
    // A seed whose first draw of EngRandom(11) is r.
    static uint32_t SeedGivingRoll(int r) {
        for (uint32_t s = 1; s < 100000; ++s) {
            EngSeedRandom(s);
            if (EngRandom(11) == r) return s;
        }
        return 0;
    }
};

TEST_F(Weather, FixedRollsReadTheTableByMonthAndZone) {
    NonRandom(true);
    // Fixed rolls: Europe 4, South 5, Central 6, North 8.
    struct Case {
        int year, month, day;
        std::array<int, 4> want;
    };
    // clang-format off
    const Case cases[] = {
        {1942, 3, 10, {kWeatherSnow, kWeatherSnow, kWeatherSnow, kWeatherSnow}},
        {1942, 4, 15, {kWeatherMud, kWeatherMud, kWeatherMud, kWeatherMud}},
        {1942, 5, 15, {kWeatherClear, kWeatherClear, kWeatherClear, kWeatherClear}}, // odd day in May reads June
        {1942, 5, 14, {kWeatherClear, kWeatherMud, kWeatherMud, kWeatherMud}},
        {1942, 6, 14, {kWeatherClear, kWeatherMud, kWeatherMud, kWeatherMud}}, // even day before the 20th reads May
        {1942, 6, 21, {kWeatherClear, kWeatherClear, kWeatherClear, kWeatherClear}},
        {1942, 10, 9, {kWeatherClear, kWeatherClear, kWeatherClear, kWeatherClear}}, // early October reads September
        {1942, 10, 12, {kWeatherMud, kWeatherMud, kWeatherMud, kWeatherMud}},
        {1942, 11, 7, {kWeatherMud, kWeatherMud, kWeatherMud, kWeatherMud}}, // early November reads October
        {1942, 11, 9, {kWeatherSnow, kWeatherSnow, kWeatherSnow, kWeatherSnow}},
    };
    // clang-format on
    for (const Case& c : cases) {
        w.Date(c.year, c.month, c.day);
        for (int z = 0; z < 4; ++z)
            gGameState.summerMudStreak[z] = gGameState.winterMudStreak[z] = gGameState.snowStreak[z] = 0;
        SetWeather();
        EXPECT_EQ(Zones(), c.want) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(Weather, BeforeJulyFortyOneEveryZoneIsClearAndIceThaws) {
    NonRandom(false);
    w.Date(1941, 6, 29);
    for (int z = 0; z < 4; ++z)
        gGameState.iceLevel[z] = uint8_t(3 + z);
    SetWeather();
    EXPECT_EQ(Zones(), (std::array<int, 4>{0, 0, 0, 0}));
    // Clear takes 3, June takes 1 more; never below 0.
    EXPECT_EQ(gGameState.iceLevel[0], 0);
    EXPECT_EQ(gGameState.iceLevel[3], 2);
}

TEST_F(Weather, EarlyWinterTurnsSnowAndMudIntoBlizzard) {
    NonRandom(true);
    w.Date(1941, 12, 14); // Europe roll 4: Snow in December
    SetWeather();
    EXPECT_EQ(Zones(), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(gGameState.snowStreak[0], 0); // no streak counted while it turns into Blizzard
    w.Date(1942, 1, 4);
    SetWeather();
    EXPECT_EQ(gGameState.weather[0], kWeatherBlizzard);
}

TEST_F(Weather, LaterWinterKeepsTheFirstSnowOnlyUntilApril) {
    NonRandom(true);
    w.Date(1942, 12, 6);
    SetWeather();
    EXPECT_EQ(gGameState.weather[0], kWeatherSnow);
    EXPECT_EQ(gGameState.snowStreak[0], 1);
    w.Date(1942, 12, 13);
    SetWeather();
    EXPECT_EQ(gGameState.weather[0], kWeatherBlizzard);
    w.Date(1943, 4, 4); // April clears the winter streaks
    SetWeather();
    EXPECT_EQ(gGameState.snowStreak[0], 0);
    EXPECT_EQ(gGameState.winterMudStreak[0], 0);
    w.Date(1943, 12, 5);
    SetWeather();
    EXPECT_EQ(gGameState.weather[0], kWeatherSnow);
}

TEST_F(Weather, SummerMudStandsOnceUntilOctober) {
    NonRandom(false);
    w.Date(1942, 7, 5);
    const uint32_t mudSeed = SeedGivingRoll(9); // Europe, July: roll 9 is Mud
    ASSERT_NE(mudSeed, 0u);
    EngSeedRandom(mudSeed);
    RollZoneWeather(0);
    EXPECT_EQ(gGameState.weather[0], kWeatherMud);
    EXPECT_EQ(gGameState.summerMudStreak[0], 1);
    EngSeedRandom(mudSeed);
    RollZoneWeather(0);
    EXPECT_EQ(gGameState.weather[0], kWeatherClear);
    w.Date(1942, 10, 11);
    EngSeedRandom(mudSeed);
    RollZoneWeather(0); // October: Mud, and the summer streak starts again
    EXPECT_EQ(gGameState.summerMudStreak[0], 0);
}

TEST_F(Weather, IceLevelFollowsTheConditionWithinItsBounds) {
    NonRandom(true);
    w.Date(1942, 1, 11); // every zone Blizzard (before February 1942)
    gGameState.iceLevel[0] = 2;
    gGameState.iceLevel[3] = 8;
    SetWeather();
    EXPECT_EQ(gGameState.iceLevel[0], 3);  // Europe: + 1
    EXPECT_EQ(gGameState.iceLevel[1], 2);  // South: + 2
    EXPECT_EQ(gGameState.iceLevel[3], 10); // North: + 4, held at 10
    EXPECT_EQ(Message(0), u"Europe Zone: Blizzard, Ice Level 3 (die roll 5)");
    EXPECT_EQ(Message(3), u"North Soviet Zone: Blizzard, Ice Level 10 (die roll 9)");

    w.Date(1942, 4, 12); // Mud everywhere: takes 1
    SetWeather();
    EXPECT_EQ(gGameState.iceLevel[0], 2);
    w.Date(1942, 8, 2); // Clear in summer: takes 3 and 1 more
    SetWeather();
    EXPECT_EQ(gGameState.iceLevel[0], 0);
    EXPECT_EQ(gGameState.iceLevel[3], 5);
    EXPECT_EQ(Message(4 + 4 + 0), u"Europe Zone: Clear (die roll 5)");
}

TEST_F(Weather, RandomWeatherDrawsOncePerZoneAndRepeatsFromASeed) {
    NonRandom(false);
    w.Date(1942, 11, 22);
    SeedAllRandom(77);
    SetWeather();
    const auto first = Zones();
    const int next = EngRandom(1000);

    w.Date(1942, 11, 22);
    for (int z = 0; z < 4; ++z)
        gGameState.snowStreak[z] = gGameState.winterMudStreak[z] = 0;
    SeedAllRandom(77);
    for (int z = 0; z < 4; ++z)
        EngRandom(11); // the four draws of the zones
    EXPECT_EQ(EngRandom(1000), next);

    SeedAllRandom(77);
    SetWeather();
    EXPECT_EQ(Zones(), first);
}

TEST_F(Weather, NothingBeforeTheFirstTurn) {
    NonRandom(false);
    w.Turn(0);
    w.Weather(2, kWeatherSnow, 4);
    SeedAllRandom(3);
    const int expected = [] {
        SeedAllRandom(3);
        return EngRandom(1000);
    }();
    SeedAllRandom(3);
    SetWeather();
    EXPECT_EQ(gGameState.weather[2], kWeatherSnow);
    EXPECT_EQ(gGameState.iceLevel[2], 4);
    EXPECT_EQ(EngRandom(1000), expected); // no draw was made
    EXPECT_EQ(Message(0), u"");
}

TEST_F(Weather, AUnitOffTheMapReadsTheConditionWhereItsHqStands) {
    const int squad = w.AddElemType({.name = "Squad", .type = 1, .nat = 1, .men = 10});
    const int hqType = w.AddObType({.suffix = "Corps HQ", .type = 15, .obClass = 2, .toe = {{squad, 10}}});
    const int div = w.AddObType({.suffix = "Division", .type = 4, .obClass = 1, .toe = {{squad, 10}}});
    const int hq = w.AddUnit({.name = "HQ", .nat = 1, .x = 20, .y = 30, .obType = hqType, .hq = 4});
    const int held = w.AddUnit({.name = "Held", .nat = 1, .x = 0, .y = 0, .obType = div, .hhq = hq});
    const int zone = GetWeatherZone(20, 30);
    gGameState.weather[zone] = kWeatherMud;
    gGameState.weather[(zone + 1) % 4] = kWeatherSnow;
    EXPECT_EQ(GetUnitGroundCondition(held), kWeatherMud);
    EXPECT_EQ(GetHexGroundCondition(20, 30), kWeatherMud);
}

} // namespace
