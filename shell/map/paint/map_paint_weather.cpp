/*
 * Picks one hex's weather art from its terrain, its zone and the map zoom, changing no state.
 * Water is decided by sea zone and ice level, land by the weather condition of its zone.
 */
#include "shell/map/paint/map_paint_weather.h"

#include "engine/core/hex_grid.h"
#include "ground/move/sea_zones.h"
#include "shell/art/art_loading.h"
#include "shell/map/map_view.h"
#include "state/queries/hex_queries.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_tables.h"

int GetHexWeatherArt(int x, int y) {
    if (x < 32 && y < 24) return 0;
    if (x < 0 || y < 0) return 0;
    const int s = MapZoomIndex(gMapGeometry.zoom) > 2 ? 5 : 2;
    const int terrain = GetHexTerrain(x, y);
    if (terrain == kTerrainWater) {
        const int zone = GetSeaZone(x, y);
        if (zone == kSeaZoneBlackSea || zone == kSeaZoneCaspian) return 0;
        if (zone == kSeaZoneBaltic && x < 66) return 0;
        if (x < 25 && y > 99) return 0;
        const int ice = GetHexIceLevel(x, y);
        if (ice < 1) return 0;
        // x % 6 + y % 5 spreads ten variants over neighbouring hexes: hex (67, 31) with s = 2
        // gives 40 + 1 + 1 = 42.
        const int entry = 20 * s + x % 6 + y % 5;
        return gUiIceWeatherArt[ice < 5 ? 0 : 1][entry];
    }
    const int offset = terrain == kTerrainSwamp        ? 30
                       : terrain == kTerrainLightWoods ? 10
                       : terrain == kTerrainHeavyWoods ? 20
                                                       : 0;
    const int zone = GetWeatherZone(x, y);
    const int condition = zone >= 0 && zone < kWeatherZones ? gGameState.weather[zone] : 0;
    if (condition > 3) return 0;
    // Light woods at (40, 32), condition 1, s = 2: 10 + 2 + 40 + 240 + 4 + 1 = 297.
    const int entry = offset + y % 5 + 40 * condition + 120 * s + x % 6 + 1;
    return entry < kLandWeatherEntries ? gUiLandWeatherArt[entry] : 0;
}
