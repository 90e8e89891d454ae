#pragma once
// The weather zone of a hex: 0 Europe, 1 South Soviet, 2 Central Soviet,
// 3 North Soviet. It belongs to the weather step, but river crossings read the
// zone's ice level, so it lives in the base, where the weather rules read it
// too.
int GetWeatherZone(int x, int y);
// GameState_s::iceLevel of the hex's zone.
int GetHexIceLevel(int x, int y);
