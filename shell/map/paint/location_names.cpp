#include "shell/map/paint/location_names.h"

#include <algorithm>
#include <string>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "shell/art/art_loading.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/map_view.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFirstNamedZoom = 4000;
constexpr uint32_t kPlate = 0xD0F0F0E0, kInk = 0xFF000000;
constexpr int kPadX = 2;

int NameFont(int zoom) {
    return zoom >= 10000 ? 5 : 8;
}

// The height of a counter at the map's art size (its frame's cell).
int CounterHeight() {
    const int slot = gUiCounterArt[MapCounterArtSize()][0];
    if (slot > 0 && gImage != nullptr) return gImage[slot].height;
    return gMapGeometry.zoomedCellHeight * 3 / 4;
}

std::u16string NameOf(int loc) {
    return EngWiden(FieldText(CityAt(loc).name));
}

} // namespace

bool LocationNameBox(int window, int loc, EngRect_s* box) {
    const int zoom = gMapGeometry.zoom;
    if (zoom < kFirstNamedZoom || !IsLiveLocation(loc) || window <= 0) return false;
    const City_s& c = CityAt(loc);
    if (c.x <= 0 || c.name[0] == 0) return false;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(window, &wx, &wy, &ww, &wh);
    int sx = 0, sy = 0;
    if (!UnitHexToScreen(0, &sx, &sy, c.x, c.y)) return false;
    // The counters of the hex stand at the counter anchor and pile down and
    // right by the stack step for each one more (at most four): the name
    // goes below the lowest of them, also while the counters are hidden, so
    // that it stays in its place.
    const int zi = MapZoomIndex(zoom);
    const int shown = std::min(ListVisibleUnitsInHex(c.x, c.y, UnitListFilter::kAll), 4);
    const int pile = shown > 1 ? (shown - 1) * std::min(zi, 4) : 0;
    const int top = sy + 3 * zi - 3 + CounterHeight() + pile + 1;
    const int centre = sx + zoom / 400;
    const std::u16string name = NameOf(loc);
    const int font = EngSelectFont(NameFont(zoom), false); // the font's index
    const int w = EngTextWidth(name.c_str(), font), h = EngTextHeight(name.c_str(), font);
    EngRect_s r{wx + centre - w / 2 - kPadX, wy + top, wx + centre - w / 2 + w + kPadX, wy + top + h + 1};
    if (r.right <= wx || r.left >= wx + ww || r.bottom <= wy || r.top >= wy + wh) return false;
    if (box) *box = r;
    return true;
}

void DrawLocationNames(int window) {
    if (gMapGeometry.zoom < kFirstNamedZoom) return;
    EngSelectFont(NameFont(gMapGeometry.zoom), true);
    EngSetFontColour(kInk);
    for (int loc = 1; loc < LocationCount(); ++loc) {
        EngRect_s box{};
        if (!LocationNameBox(window, loc, &box)) continue;
        EngFillRect(&box, kPlate, &gClipRect);
        EngDrawTextAt(box.left + kPadX, box.top, NameOf(loc).c_str(), &gClipRect);
    }
    EngRestoreFontColour();
    EngSelectFont(2, true);
}
