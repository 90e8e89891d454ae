/*
 * Rolls a ground condition for each weather zone and stores it, with an ice level, in the game
 * state. RollZoneWeather picks a table row by date and a column by die roll, then lets the zone's
 * streak counters override the result before the ice is adjusted. The counters persist between
 * turns, so a result depends on earlier rolls as well as on the date. The ground condition queries
 * only read what was last stored, so they follow the most recent roll.
 */
#include "turn/weather/weather.h"

#include "engine/core/random.h"
#include "state/messages/event_messages.h"
#include "state/queries/calendar.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_tables.h"
#include "state/settings/game_options.h"

namespace {

constexpr char kC = kWeatherClear, kM = kWeatherMud, kS = kWeatherSnow, kB = kWeatherBlizzard;

// Row: month index 1..12 (after the adjustments of RollZoneWeather); column:
// roll 0..14.
constexpr char kMonthTable[12][15] = {
    {kM, kM, kS, kS, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB}, // 1
    {kM, kM, kS, kS, kS, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB}, // 2
    {kM, kM, kM, kS, kS, kS, kS, kS, kS, kB, kB, kB, kB, kB, kB}, // 3
    {kC, kC, kM, kM, kM, kM, kM, kM, kM, kM, kM, kS, kS, kB, kB}, // 4
    {kC, kC, kC, kC, kC, kM, kM, kM, kM, kM, kM, kM, kM, kS, kS}, // 5
    {kC, kC, kC, kC, kC, kC, kC, kC, kC, kM, kC, kC, kC, kM, kM}, // 6
    {kC, kC, kC, kC, kC, kC, kC, kC, kC, kM, kC, kC, kC, kC, kC}, // 7
    {kC, kC, kC, kC, kC, kC, kC, kC, kC, kM, kC, kC, kC, kC, kC}, // 8
    {kC, kC, kC, kC, kC, kC, kC, kC, kC, kM, kC, kC, kC, kM, kM}, // 9
    {kC, kC, kM, kM, kM, kM, kM, kM, kM, kM, kM, kS, kS, kB, kB}, // 10
    {kM, kM, kS, kS, kS, kS, kS, kS, kS, kS, kM, kS, kB, kB, kB}, // 11
    {kM, kM, kS, kS, kS, kB, kB, kB, kB, kB, kB, kB, kB, kB, kB}, // 12
};

bool NonRandomWeather() {
    return gGameState.options.words[kOptionBlockGlobal][kOptNonRandomWeather] != 0;
}

// The table row of the current date.
int MonthIndex(bool fixed) {
    const int month = gGameState.month, day = gGameState.day;
    // The rows lag the calendar: 1 to 9 October still use September, and 1 to 7 November use
    // October.
    if (month == 10 && day < 10) return 9;
    if (month == 11 && day < 8) return 10;
    // Fixed rolls always hit the same columns, so odd and even days swap the May and June rows. In
    // the South zone, column 5 gives mud in May's row and clear in June's.
    if (fixed && month == 5 && day % 2 == 1) return 6;
    if (fixed && month == 6 && day < 20 && day % 2 == 0) return 5;
    return month < 1 || month > 12 ? 1 : month;
}

} // namespace

const char16_t* WeatherZoneName(int zone) {
    static const char16_t* const names[4] = {u"Europe Zone", u"South Soviet Zone", u"Central Soviet Zone",
                                             u"North Soviet Zone"};
    return zone >= 0 && zone < 4 ? names[zone] : u"";
}

const char16_t* GroundConditionName(int condition) {
    static const char16_t* const names[4] = {u"Clear", u"Mud", u"Snow", u"Blizzard"};
    return condition >= 0 && condition < 4 ? names[condition] : u"";
}

void SetWeather() {
    // Each random roll takes the next engine draw, so changing the zone order would change the
    // results.
    for (int zone = 0; zone < kWeatherZones; ++zone)
        RollZoneWeather(zone);
}

void RollZoneWeather(int zone) {
    if (zone < 0 || zone >= kWeatherZones) return;
    GameState_s& gs = gGameState;
    if (gs.turn < 1) return;

    const bool fixed = NonRandomWeather();
    // The draw of 0 to 10 plus a modifier of up to 4 stays within the 15 columns. Fixed weather
    // uses columns 4, 5, 6 and 8.
    const int roll = fixed ? kWeatherZoneModifier[zone] + 4 : EngRandom(11) + kWeatherZoneModifier[zone];
    const int m = MonthIndex(fixed);

    int condition = IsDateBefore(1941, 7, 1) ? kWeatherClear : kMonthTable[m - 1][roll];
    const bool earlyWinter = IsDateBefore(1942, 2, 1);
    // From February 1942 on, a zone's first snow in these rows stands and later ones turn to
    // blizzard until April's row clears the counter. Before that date even the first becomes
    // blizzard.
    if ((m == 12 || m == 1) && condition == kWeatherSnow) {
        if (gs.snowStreak[zone] > 0 || earlyWinter)
            condition = kWeatherBlizzard;
        else
            ++gs.snowStreak[zone];
    }
    if ((m == 12 || m == 1 || m == 2) && condition == kWeatherMud) {
        if (gs.winterMudStreak[zone] > 0 || earlyWinter)
            condition = kWeatherBlizzard;
        else
            ++gs.winterMudStreak[zone];
    }
    // One mud result per zone stands each summer; further ones become clear until the October row
    // resets the counter.
    if (m >= 6 && m <= 9 && condition == kWeatherMud) {
        if (gs.summerMudStreak[zone] > 0)
            condition = kWeatherClear;
        else
            ++gs.summerMudStreak[zone];
    }
    if (m == 4) {
        gs.winterMudStreak[zone] = 0;
        gs.snowStreak[zone] = 0;
    }
    if (m == 10) gs.summerMudStreak[zone] = 0;
    gs.weather[zone] = uint8_t(condition);

    int ice = gs.iceLevel[zone];
    switch (condition) {
    case kWeatherBlizzard:
        // Blizzards build ice faster by zone number: 1 in Europe, 4 in the North.
        ice += zone + 1;
        break;
    case kWeatherSnow:
        ice += 1;
        break;
    case kWeatherMud:
        ice -= 1;
        break;
    default:
        ice -= 3;
        break;
    }
    // This tests the calendar month, not the table row. Clear weather in June takes level 5 to 1.
    if (gs.month >= 5 && gs.month <= 9) ice -= 1;
    // Clamping comes before the narrowing to 8 bits, where a negative level would wrap to a large
    // one.
    ice = ice < 0 ? 0 : ice > kIceLevelMax ? kIceLevelMax : ice;
    gs.iceLevel[zone] = uint8_t(ice);

    if (ice > 0)
        AddEventMessage(kEventCatWeather, u"%s: %s, Ice Level %d (die roll %d)", WeatherZoneName(zone),
                        GroundConditionName(condition), ice, roll + 1);
    else
        AddEventMessage(kEventCatWeather, u"%s: %s (die roll %d)", WeatherZoneName(zone),
                        GroundConditionName(condition), roll + 1);
}

int GetHexGroundCondition(int x, int y) {
    return gGameState.weather[GetWeatherZone(x, y)];
}

int GetUnitGroundCondition(int unitId) {
    return GetHexGroundCondition(GetUnitHexX(unitId), GetUnitHexY(unitId));
}
