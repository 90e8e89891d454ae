#pragma once
// The weather zones screen 'X': a map picture of the four weather zones
// with each zone's weather and, where there is ice, its ice level.
#include <cstdint>

#include "engine/gui/screen_keys.h"

inline constexpr int kWeatherPictureId = 81000;
inline constexpr char16_t kWeatherPictureFile[] = u"gui/WeatherInfo.tga";

// The image slot of the zones' picture, loaded on the first paint; 0 before,
// -1 when the file could not be loaded.
extern int32_t gUiWeatherImageSlot;

struct WeatherZonePlace_s {
    const char16_t* name;
    int x, y; // of the weather text, in the screen's window
};
// Zones 0 Europe, 1 South Soviet, 2 Central Soviet, 3 North Soviet; the
// picture's generator leaves room for the texts at these places.
inline constexpr int kWeatherZoneCount = 4;
inline constexpr WeatherZonePlace_s kWeatherZonePlaces[kWeatherZoneCount] = {
    {u"Europe Zone", 70, 240},
    {u"South Soviet Zone", 405, 575},
    {u"Central Soviet Zone", 330, 425},
    {u"North Soviet Zone", 660, 255},
};
// Where the picture stands in the screen's window.
inline constexpr int kWeatherPictureDx = 50, kWeatherPictureDy = 40;
// "Clear", "Mud", "Snow", "Blizzard" ("" outside) and the width the ice
// text is placed after.
const char16_t* WeatherText(int weather);
int WeatherTextWidth(int weather);

void BuildWeatherZonesScreen(int window);
void PaintWeatherZonesScreen(int window);
