#include "shell/map/paint/counters.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "shell/art/art_loading.h"
#include "ground/battle/combat_value.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/paint/map_paint_weather.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"

int16_t gHexTopUnit[kMapViewColumns * kMapViewRows] = {};
int32_t gUiCounterWidth = 0;

namespace {

HexStack_s gStacks[kMapViewColumns * kMapViewRows];

// The cells of gStacks and gHexTopUnit that the last paint wrote. A paint
// touches a few hundred of the grid's cells, so the next one clears those
// alone instead of both whole tables (several megabytes, hundreds of times
// in a session); every other cell has stayed zero since it was last cleared.
bool gCellWritten[kMapViewColumns * kMapViewRows];
std::vector<int> gWrittenCells;

void NoteCellWritten(int i) {
    if (gCellWritten[i]) return;
    gCellWritten[i] = true;
    gWrittenCells.push_back(i);
}

void ClearWrittenCells() {
    for (const int i : gWrittenCells) {
        gStacks[i] = HexStack_s{};
        gHexTopUnit[i] = 0;
        gCellWritten[i] = false;
    }
    gWrittenCells.clear();
}

HexStack_s* StackAt(int x, int y) {
    const int i = WorkGridIndex(x, y);
    return i < 0 ? nullptr : &gStacks[i];
}

uint32_t Tint(int64_t colour) {
    return colour == -1 ? 0xFFFFFFFFu : uint32_t(colour);
}

// One counter at B, layer by layer: the frame placed by its opaque corner,
// the type symbol there in the colour, then the size symbol, routed marker,
// movement marker, info bar and value bar at B moved down by the frame's
// opaque top.
void DrawCounterLayers(int bx, int by, int frame, int type, int size, int routed, int move, int info,
                       int valueBar, uint32_t colour, int zoom) {
    const Opaque_s f = OpaqueOf(frame);
    DrawMapImage(frame, bx - f.left, by - f.top);
    DrawMapImage(type, bx - f.left, by - f.top, colour);
    const int zx = bx, zy = by + f.top;
    DrawMapImage(size, zx, zy);
    DrawMapImage(routed, zx, zy);
    if (zoom > 5000) {
        DrawMapImage(move, zx, zy);
        DrawMapImage(info, zx, zy);
        if (gPrefs.words[kPrefUnitValuesDisplay] == 1) DrawMapImage(valueBar, zx, zy);
    }
}

// A counter's layers composed once into one picture: drawing a few hundred
// counters of seven layers each was most of a frame on the front. Composing
// is exact only where every texel is wholly opaque or wholly clear (then
// the topmost opaque layer's colour is what blending would leave), so a
// counter with any partly clear texel, or a tint that is not opaque, keeps
// being drawn layer by layer.
struct Layer_s {
    int slot, x, y; // x, y: where the layer is drawn, from B
    uint32_t tint;
};
constexpr int kCounterLayers = 7;
// The pictures held are bounded by their pixels (a frame at the closest zoom
// needs a few hundred kilobytes; all of them go when the bound is reached).
constexpr size_t kMaxComposedBytes = size_t(16) << 20;

struct ComposedKey_s {
    int32_t slot[kCounterLayers];
    uint32_t tint;
    bool operator==(const ComposedKey_s& o) const {
        return tint == o.tint && std::memcmp(slot, o.slot, sizeof slot) == 0;
    }
};
struct ComposedKeyHash_s {
    size_t operator()(const ComposedKey_s& k) const {
        uint64_t h = k.tint;
        for (const int32_t s : k.slot)
            h = h * 0x9E3779B97F4A7C15ull + uint32_t(s);
        return size_t(h ^ (h >> 29));
    }
};
struct Composed_s {
    bool layered = false; // cannot be composed exactly: drawn layer by layer
    int x = 0, y = 0;     // the picture's corner from B
    EngImage_s image{};   // texture null: nothing to draw
};

std::unordered_map<ComposedKey_s, Composed_s, ComposedKeyHash_s> gComposed;
// At exit the pictures still held are freed without the device, which may be
// gone by then (their handles go with it).
struct ComposedAtExit_s {
    ~ComposedAtExit_s() {
        for (auto& [key, c] : gComposed)
            if (c.image.texture != nullptr) {
                c.image.texture->handle = 0;
                EngReleaseTexture(c.image.texture);
            }
        gComposed.clear();
    }
} gComposedAtExit;
uint32_t gComposedFrees = 0, gComposedDestroys = 0;
size_t gComposedBytes = 0;

const EngImage_s* LayerImage(int slot) {
    if (slot <= 0 || gImage == nullptr || slot >= gEngDx9.imageTable.count) return nullptr;
    const EngImage_s* image = &gImage[slot];
    return image->texture != nullptr ? image : nullptr;
}

// The texels a layer's image draws, as the engine's DrawImage picks them.
EngRect_s LayerSource(const EngImage_s& image) {
    if (image.parent != 0) return image.subRect;
    return EngRect_s{0, 0, std::min(image.width, image.texture->width),
                     std::min(image.height, image.texture->height)};
}

uint32_t Modulate(uint32_t argb, uint32_t tint) {
    if (tint == 0xFFFFFFFFu) return argb;
    const auto channel = [&](int shift) {
        return (((argb >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) / 255;
    };
    return (argb & 0xFF000000u) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

Composed_s Compose(const Layer_s* layers, int n) {
    Composed_s out;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const EngImage_s* image = LayerImage(layers[i].slot);
        if (image == nullptr) continue;
        if ((layers[i].tint >> 24) != 0xFF) {
            out.layered = true;
            return out;
        }
        const EngRect_s src = LayerSource(*image);
        if (src.right <= src.left || src.bottom <= src.top) continue;
        const int x0 = layers[i].x - image->originX, y0 = layers[i].y - image->originY;
        const int x1 = x0 + src.right - src.left, y1 = y0 + src.bottom - src.top;
        if (!any) {
            left = x0, top = y0, right = x1, bottom = y1;
            any = true;
        } else {
            left = std::min(left, x0), top = std::min(top, y0);
            right = std::max(right, x1), bottom = std::max(bottom, y1);
        }
    }
    if (!any) return out;
    const int w = right - left, h = bottom - top;
    if (w > kEngMaxTextureSide || h > kEngMaxTextureSide) {
        out.layered = true;
        return out;
    }
    std::vector<uint32_t> canvas(size_t(w) * size_t(h), 0);
    for (int i = 0; i < n; ++i) {
        const EngImage_s* image = LayerImage(layers[i].slot);
        if (image == nullptr) continue;
        const EngRect_s src = LayerSource(*image);
        const int x0 = layers[i].x - image->originX - left, y0 = layers[i].y - image->originY - top;
        for (int v = src.top; v < src.bottom; ++v) {
            for (int u = src.left; u < src.right; ++u) {
                const uint32_t texel = image->texture->Argb(u, v);
                const uint32_t a = texel >> 24;
                if (a == 0) continue;
                if (a != 0xFF) {
                    out.layered = true;
                    return out;
                }
                canvas[size_t(y0 + v - src.top) * size_t(w) + size_t(x0 + u - src.left)] =
                    Modulate(texel, layers[i].tint);
            }
        }
    }
    EngTexture_c* texture = EngTexture_c::Create(w, h, kEngFmtA8R8G8B8);
    if (texture == nullptr) {
        out.layered = true;
        return out;
    }
    for (int y = 0; y < h; ++y)
        if (uint32_t* row = texture->Row(y))
            std::memcpy(row, canvas.data() + size_t(y) * size_t(w), size_t(w) * 4);
    texture->dirty = true;
    out.x = left;
    out.y = top;
    out.image.width = w;
    out.image.height = h;
    out.image.texture = texture;
    return out;
}

void DrawCounter(int bx, int by, int frame, int type, int size, int routed, int move, int info, int valueBar,
                 uint32_t colour, int zoom) {
    if (gPlainCounterDrawing) {
        DrawCounterLayers(bx, by, frame, type, size, routed, move, info, valueBar, colour, zoom);
        return;
    }
    if (gComposedDestroys != gEngImageTableDestroys) {
        // Made on a device that has gone since: their handles are not ours
        // to release any more.
        for (auto& [key, c] : gComposed)
            if (c.image.texture != nullptr) c.image.texture->handle = 0;
        ClearComposedCounters();
        gComposedDestroys = gEngImageTableDestroys;
    }
    if (gComposedFrees != gEngImageFrees || gComposedBytes >= kMaxComposedBytes) {
        ClearComposedCounters();
        gComposedFrees = gEngImageFrees;
    }
    const Opaque_s f = OpaqueOf(frame);
    const bool markers = zoom > 5000;
    const bool bar = markers && gPrefs.words[kPrefUnitValuesDisplay] == 1;
    const Layer_s layers[kCounterLayers] = {{frame, -f.left, -f.top, 0xFFFFFFFFu},
                                            {type, -f.left, -f.top, colour},
                                            {size, 0, f.top, 0xFFFFFFFFu},
                                            {routed, 0, f.top, 0xFFFFFFFFu},
                                            {markers ? move : 0, 0, f.top, 0xFFFFFFFFu},
                                            {markers ? info : 0, 0, f.top, 0xFFFFFFFFu},
                                            {bar ? valueBar : 0, 0, f.top, 0xFFFFFFFFu}};
    ComposedKey_s key{};
    for (int i = 0; i < kCounterLayers; ++i)
        key.slot[i] = layers[i].slot;
    key.tint = type > 0 ? colour : 0xFFFFFFFFu;
    auto it = gComposed.find(key);
    if (it == gComposed.end()) {
        it = gComposed.emplace(key, Compose(layers, kCounterLayers)).first;
        gComposedBytes +=
            size_t(it->second.image.width) * size_t(it->second.image.height) * 4 + sizeof(Composed_s);
    }
    const Composed_s& c = it->second;
    if (c.layered) {
        DrawCounterLayers(bx, by, frame, type, size, routed, move, info, valueBar, colour, zoom);
        return;
    }
    if (c.image.texture == nullptr) return;
    gEngDx9.DrawImage(&c.image, float(bx + c.x), float(by + c.y), &gClipRect, 0xFFFFFFFFu, 0.0f, kEngScaleOne,
                      false, nullptr, 0.0f, 0.0f);
}

bool IsOwnUnit(const Unit_s& u) {
    return u.player == gGameState.playerSide;
}

bool IsUnitDrawn(int id, int viewingSide) {
    const Unit_s& u = gUnits[id];
    const bool partisan = IsPartisanUnit(id);
    const bool fog = SideToMoveHasFog();
    if (partisan && u.hidden != 0 && !IsOwnUnit(u)) return false;
    if (gGameState.mapMode == 2 && !IsOwnUnit(u)) return false;
    if (!(IsUnitOnMap(id) || (u.x >= 1 && IsHexInMapClip(u.x, u.y)))) return false;
    if (u.type == 0 || u.x <= 0) return false;
    if (gGameState.mapMode == 8 && partisan && !IsOwnUnit(u) && fog) return false;
    if (u.hidden != 0 && fog) {
        const bool ownAndPlayed = IsOwnUnit(u) && gGameState.aiMoving == 0;
        const bool editorAll = gEditorMode != 0 && viewingSide == -1;
        if (!ownAndPlayed && !editorAll) return false;
    }
    return GetCounterFrameImage(id, -1) > 0;
}

void DrawWeatherArt(int wx, int wy, const HexRect_s& r, int zi) {
    if (gPrefs.words[kPrefShowWeather] == 0 || gGameState.turnProcessing != 0) return;
    const float scale = float(zi) / 5.0f;
    for (int y = r.y1; y >= r.y0; --y) {
        for (int x = r.x1; x >= r.x0; --x) {
            const int zone = GetWeatherZone(x, y);
            const int condition = zone >= 0 && zone < kWeatherZones ? gGameState.weather[zone] : 0;
            const int ice = zone >= 0 && zone < kWeatherZones ? gGameState.iceLevel[zone] : 0;
            if (condition == 0 && ice <= 0) continue;
            const int art = GetHexWeatherArt(x, y);
            if (art <= 0) continue;
            int sx = 0, sy = 0;
            if (!UnitHexToScreen(-1, &sx, &sy, x, y)) continue;
            EngDrawImageSlotScaled(art, float(sx + wx - 3 * zi), float(sy + wy - 3 * zi), &gClipRect,
                                   0xFFFFFFFFu, scale, scale);
        }
    }
}

// The target marker of the hex: the defender hex of the battle being
// fought, and the air mission's target in the air modes.
void DrawTargetMarker(int x, int y, int wx, int wy, int zi, int drawn) {
    const GameState_s& gs = gGameState;
    const int mode = gs.mapMode;
    bool target = false;
    if (gs.defenders.x > 0 && gs.defenders.x == x && gs.defenders.y == y) {
        UnitList_s list{};
        const int n = ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kAll, &list);
        for (int i = 0; i < n && !target; ++i)
            target = IsUnitId(list.ids[i]) && UnitAt(list.ids[i]).fighting != 0;
    }
    const bool airMode = mode == 1 || mode == 2 || mode == 3 || mode == 5 || mode == 6 || mode == 7;
    if (!target && airMode && gs.airSelection.targetX == x && gs.airSelection.targetY == y && x > 0)
        target = true;
    if (!target) return;
    int kind = gs.attackerSide != 1 ? 1 : 0;
    if (mode == 5)
        kind += 8;
    else if (mode == 7)
        kind += 10;
    else if (airMode)
        kind += 6;
    else if (gs.attackType == 1)
        kind += 2;
    const int entry = 12 * (6 - zi) + kind;
    if (entry < 0 || entry >= 12 * kCounterArtSizeCount) return;
    const int slot = gUiTargetMarkerArt[entry];
    int sx = 0, sy = 0;
    if (slot <= 0 || !UnitHexToScreen(0, &sx, &sy, x, y)) return;
    const Opaque_s o = OpaqueOf(slot);
    DrawMapImage(slot, sx + wx - o.left + 2 * drawn, sy + wy - o.top + 2 * drawn);
}

} // namespace

const HexStack_s& HexStackAt(int x, int y) {
    // Off the grid every caller shares one empty record, which nothing writes.
    static const HexStack_s kNone{};
    const HexStack_s* s = StackAt(x, y);
    return s ? *s : kNone;
}

bool gPlainCounterDrawing = false;

void ClearComposedCounters() {
    for (auto& [key, c] : gComposed)
        if (c.image.texture != nullptr) EngReleaseTexture(c.image.texture);
    gComposed.clear();
    gComposedBytes = 0;
}

int ComposedCounterPictures() {
    int n = 0;
    for (const auto& [key, c] : gComposed)
        n += c.image.texture != nullptr;
    return n;
}

uint32_t SelectedHexCounterColour() {
    return gGameState.playerSide == 1 ? 0xFFFF0000u : 0xFFFF88FFu;
}

void DrawUnitsOnMap(int window, int viewingSide) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    EngGetWindowRect(window, &wx, &wy, &ww, &wh);
    const int zoom = gMapGeometry.zoom;
    const int zi = MapZoomIndex(zoom);
    const int pitch = gMapGeometry.zoomedCellWidth;
    const DisplayValueScope_c scope;
    const HexStrengthMemo_c sums;
    // Nothing moves while the counters are painted: the units each counter's
    // value takes in with it are found in a list made once.
    std::optional<HeldUnitsIndex_c> held;
    if (!PlainValueBars()) held.emplace();
    ClearWrittenCells();
    HexRect_s visible{};
    GetVisibleHexRect(&visible);

    DrawWeatherArt(wx, wy, visible, zi);
    if (!gUiHideUnits) {
        DrawCommandLinks(window);
        const int last = UnitTableEnd();
        for (int id = 1; id < last; ++id) {
            if (!IsUnitDrawn(id, viewingSide)) continue;
            const Unit_s& u = gUnits[id];
            const int frame = GetCounterFrameImage(id, -1), type = GetCounterTypeImage(id, -1),
                      size = GetCounterSizeImage(id, -1), move = GetCounterMoveImage(id, -1),
                      info = GetCounterInfoImage(id, -1), highlight = GetUnitHighlightState(id, -1);
            // The bar of a counter off the screen is never drawn nor
            // recorded; asking it draws only on the streams of its own
            // hex's units, which no counter on the screen shows.
            int valueBar = PlainValueBars() ? GetCounterValueBarImage(id, -1) : 0;
            const int routed = gEditorMode == 0 && u.routed != 0 ? GetCounterExtraImage(id, -1) : 0;
            HexStack_s* stack = StackAt(u.x, u.y);
            if (stack == nullptr) continue;
            const int cell = WorkGridIndex(u.x, u.y);
            NoteCellWritten(cell);
            gHexTopUnit[cell] = int16_t(id);
            int sx = 0, sy = 0;
            UnitHexToScreen(id, &sx, &sy, 0, 0);
            if (sx < 0 || sx >= ww || sy < -pitch || sy >= wh) continue;
            if (!PlainValueBars()) valueBar = GetCounterValueBarImage(id, -1);
            int64_t colour = GetFormationColor(id);
            stack->type = type;
            stack->size = size;
            stack->valueBar = valueBar;
            stack->colour = colour;
            stack->unit = id;
            if (stack->count < kStackCounters) {
                const int j = stack->count++;
                stack->frame[j] = frame;
                stack->highlight[j] = highlight;
                stack->routed[j] = routed;
                stack->move[j] = move;
                stack->info[j] = info;
            }
            gUiCounterWidth = OpaqueOf(frame).width;
            if (u.x == gUiSelHexX && u.y == gUiSelHexY) colour = SelectedHexCounterColour();
            DrawCounter(sx + wx, sy + wy, frame, type, size, routed, move, info, valueBar, Tint(colour),
                        zoom);
        }

        const int step = std::min(zi, 4);
        for (int y = visible.y1; y >= visible.y0; --y) {
            for (int x = visible.x1; x >= visible.x0; --x) {
                HexStack_s* stack = StackAt(x, y);
                if (stack == nullptr) continue;
                int drawn = 0;
                if (stack->count >= 2 || (stack->count == 1 && stack->highlight[0] > 0)) {
                    UnitList_s list{};
                    int sx = 0, sy = 0;
                    if (ListVisibleUnitsInHex(x, y, UnitListFilter::kAll, &list) > 0 &&
                        UnitHexToScreen(list.ids[0], &sx, &sy, 0, 0)) {
                        const int cell = WorkGridIndex(x, y);
                        NoteCellWritten(cell);
                        gHexTopUnit[cell] = int16_t(stack->unit);
                        const uint32_t colour = x == gUiSelHexX && y == gUiSelHexY
                                                    ? SelectedHexCounterColour()
                                                    : Tint(stack->colour);
                        for (int j = 0; j < stack->count && stack->frame[j] > 0; ++j) {
                            const int bx = sx + j * step + wx, by = sy + j * step + wy;
                            DrawCounter(bx, by, stack->frame[j], stack->type, stack->size, stack->routed[j],
                                        stack->move[j], stack->info[j], stack->valueBar, colour, zoom);
                            if (const int h = stack->highlight[j]) {
                                const Opaque_s o = OpaqueOf(h);
                                DrawMapImage(h, bx - 3, by + o.top - 3);
                            }
                            ++drawn;
                        }
                    }
                }
                DrawTargetMarker(x, y, wx, wy, zi, drawn);
            }
        }
    }
    DrawMapLines(window);
}
