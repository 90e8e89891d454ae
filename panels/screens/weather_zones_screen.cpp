/*
 * Shows the weather of each zone, and its ice where there is any, as fixed text over a picture of
 * the zones. The build step reads the game state once and adds the texts and the exit button. The
 * paint step draws the frame and the picture, loading the image when it is first needed and
 * keeping its slot in a global between openings. The texts show the weather as it stood when the
 * screen was built.
 */
#include "panels/screens/weather_zones_screen.h"

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"

int32_t gUiWeatherImageSlot = 0;

namespace {

constexpr int kIdWeatherExit = 1;
constexpr int kZoneFont = 7;
constexpr uint32_t kZoneNameColour = 0xFF432222, kWeatherColour = 0xFF750000;
constexpr uint32_t kMagentaKey = 0xFFFF00FF;
constexpr int kNaturalScale = 4000;

// The build loop counts to the game state's zone number but indexes the place table of the header,
// so the two sizes must agree.
static_assert(kWeatherZoneCount == kWeatherZones);
constexpr struct {
    const char16_t* text;
    int width;
} kWeathers[] = {{u"Clear", 72}, {u"Mud", 45}, {u"Snow", 60}, {u"Blizzard", 90}};

} // namespace

const char16_t* WeatherText(int weather) {
    return weather >= 0 && weather < int(std::size(kWeathers)) ? kWeathers[weather].text : u"";
}

// Must accept the same range as WeatherText: outside 0 to 3 the text is empty and the width 0, so
// an ice text would start at the zone's own x.
int WeatherTextWidth(int weather) {
    return weather >= 0 && weather < int(std::size(kWeathers)) ? kWeathers[weather].width : 0;
}

void BuildWeatherZonesScreen(int) {
    const GameState_s& gs = gGameState;
    DrawPopupFrame(EngRect_s{}, true, 0);
    gActiveScreenId = kScreenWeatherZones;
    gReturnScreenId = kScreenMap;
    gUiTipText2.clear();
    EngSelectFont(kZoneFont, true);
    EngAddFixedText(400, 10, u"WEATHER ZONES");
    EngShowWindowDefault(kTooltipWindow);
    EngSelectFont(2, true);
    AddInfoScreenExitButton(kIdWeatherExit, OnInfoScreenExit, u"Exit weather zones.");
    EngSelectFont(kZoneFont, true);
    for (int z = 0; z < kWeatherZones; ++z) {
        const WeatherZonePlace_s& place = kWeatherZonePlaces[z];
        const int w = gs.weather[z];
        EngAddFixedText(place.x, place.y - 30, u"%s", place.name);
        // The colour call follows the text it is meant for, which is why the ice text needs its
        // own call below.
        EngSetListTextColour(kZoneNameColour);
        EngAddFixedText(place.x, place.y, u"%s", WeatherText(w));
        EngSetListTextColour(kWeatherColour);
        // The ice text continues the weather's line: with Snow in the north zone it starts at 660
        // + 60 = 720.
        if (gs.iceLevel[z] > 0) {
            EngAddFixedText(place.x + WeatherTextWidth(w), place.y, u" / ice  %d", int(gs.iceLevel[z]));
            EngSetListTextColour(kWeatherColour);
        }
    }
}

void PaintWeatherZonesScreen(int window) {
    DrawLayoutFrame(11, 11, gUiLayoutWidth - 11, gScreenHeight - 11);
    // Loaded once; a missing file is not looked for again (-1). A slot the
    // image table no longer holds (a new start) is loaded afresh.
    if (gUiWeatherImageSlot == 0 ||
        (gUiWeatherImageSlot > 0 && EngImageSlot(kWeatherPictureId) != gUiWeatherImageSlot)) {
        const int slot = EngLoadImage(kWeatherPictureFile, kWeatherPictureId, kMagentaKey, 0, false);
        // A failed load is stored as -1, since 0 means not tried yet and would repeat the load on
        // each paint.
        gUiWeatherImageSlot = slot > 0 ? slot : -1;
    }
    if (gUiWeatherImageSlot <= 0) return;
    int x = 0, y = 0, w = 0, h = 0;
    EngGetWindowRect(window, &x, &y, &w, &h);
    EngDrawImageEx(gUiWeatherImageSlot, float(x + kWeatherPictureDx), float(y + kWeatherPictureDy), nullptr,
                   0xFFFFFFFF, 0.0f, kNaturalScale, false, nullptr);
}
