#pragma once
// The weather of the four zones: a ground condition (Clear, Mud, Snow,
// Blizzard) rolled once per logistics phase from a month-by-roll table, with
// streak counters so that a winter or a summer does not flip back and forth,
// and an ice level of 0 to 10 that follows the weather. The zone of a hex
// (GetWeatherZone) and its ice level (GetHexIceLevel) are base queries.
#include "state/queries/weather_zone.h"

// Die modifiers by zone: Europe 0, South 1, Central 2, North 4.
inline constexpr int kWeatherZoneModifier[4] = {0, 1, 2, 4};

// "Europe Zone" .. "North Soviet Zone"; empty outside 0..3.
const char16_t* WeatherZoneName(int zone);
// "Clear", "Mud", "Snow", "Blizzard"; empty outside 0..3.
const char16_t* GroundConditionName(int condition);

// The logistics step: rolls zones 0, 1, 2 and 3 in this order.
void SetWeather();
// Rolls one zone: condition, streaks, ice level and the weather message.
// Nothing while the turn is below 1. One engine draw unless Non-Random
// Weather is on.
void RollZoneWeather(int zone);

// The condition (or the ice level) of the zone of a hex.
int GetHexGroundCondition(int x, int y);
// The condition of the zone of the unit's hex; a unit off the map uses the
// hex of the HQ or location it stands with.
int GetUnitGroundCondition(int unitId);
