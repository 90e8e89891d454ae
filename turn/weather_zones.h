#pragma once
// GetWeatherZone (x, y) -> 0 Europe, 1 South Soviet, 2 Central Soviet,
// 3 North Soviet. River crossings in the game state read the zone's ice
// level, so it is defined in state/queries/weather_zone.h; the weather rules find it
// here.
#include "state/queries/weather_zone.h"
