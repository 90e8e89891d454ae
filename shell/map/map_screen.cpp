#include "shell/map/map_screen.h"

#include <algorithm>

#include "engine/gui/buttons.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/art/art_loading.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "ground/move/move_hooks.h"
#include "ground/move/path_search.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/steps/small_steps.h"

MapPanelBuilders_s gMapPanelBuilders;
void (*gOpenObDisplayHook)() = nullptr;
void (*gStartBuildNewUnitHook)() = nullptr;
int32_t gUiRedLineVImage = 0, gUiRedLineHImage = 0;

namespace {

constexpr int kCommandBarPriority = 200;
constexpr int kArrowUp = 0x2600, kArrowDown = 0x2800, kArrowRight = 0x2700, kArrowLeft = 0x2500;
constexpr int kKeyZoomIn = 40, kKeyZoomOut = 41, kKeyArrowFirst = 44;
constexpr int kArrowStep = 100;
constexpr int kPanelWheelRows = 2;

bool SideIsComputer(int side) {
    return side >= 1 && side <= 2 && gGameState.options.words[side][kOptComputerControlled] != 0;
}

// A picture of the art table by its file name, once: its slot, or what is
// already held when that is a slot.
int LoadOnce(int32_t held, const char* file) {
    if (held >= 1) return held;
    const ArtFile_s* row = FindArtFile(file);
    return row != nullptr ? LoadArtRow(*row) : 0;
}

void LoadMapImages() {
    if (gUiMapTilesLoaded < 1) {
        LoadZoomTiles(nullptr);
        // A fresh map drops the selection; while tiles are missing (each is
        // tried once) the map stays usable and keeps it.
        if (gUiMapTilesLoaded >= 1) {
            gUiSelHexX = 0;
            gUiSelHexY = 0;
        }
    }
    if (gUiJumpMapImage < 1) {
        gUiJumpMapImage =
            EngImageSlot(kJumpMapImageId) > 0 ? EngImageSlot(kJumpMapImageId) : LoadOnce(0, "JumpMap.jpg");
        if (gUiJumpMapImage >= 1) {
            gUiRedLineVImage = LoadOnce(gUiRedLineVImage, "vert_red_line.bmp");
            gUiRedLineHImage = LoadOnce(gUiRedLineHImage, "hor_red_line.bmp");
        }
    }
}

void BuildPanel(MapPanel_e panel, int window) {
    const MapPanelBuilders_s& b = gMapPanelBuilders;
    void (*plain)(int) = nullptr;
    switch (panel) {
    case MapPanel_e::None:
        return;
    case MapPanel_e::Toe:
        if (b.toe != nullptr) b.toe(window, gUiToeObType);
        return;
    case MapPanel_e::LeaderPick:
        plain = b.leaderPick;
        break;
    case MapPanel_e::SupportUnits:
        plain = b.supportUnits;
        break;
    case MapPanel_e::ReserveAir:
        plain = b.reserveAir;
        break;
    case MapPanel_e::NewHq:
        plain = b.newHq;
        break;
    case MapPanel_e::AirGroupList:
        plain = b.airGroupList;
        break;
    case MapPanel_e::AirUnit:
        plain = b.airUnit;
        break;
    case MapPanel_e::Element:
        plain = b.element;
        break;
    case MapPanel_e::Leader:
        plain = b.leader;
        break;
    case MapPanel_e::BuildUnit:
        plain = b.buildUnit;
        break;
    case MapPanel_e::City:
        plain = b.city;
        break;
    case MapPanel_e::UnitToe:
        plain = b.unitToe;
        break;
    case MapPanel_e::UnitDetail:
        plain = b.unitDetail;
        break;
    }
    if (plain != nullptr) plain(window);
}

void EmptyIconBox() {
    gUiHexIconsPinned = 0;
    gUiHexIcons[0] = 0;
    gUiHexIconsX = 0;
    gUiHexIconsY = 0;
    gUiHexIconsStale = 1;
}

void RebuildMapAndMarkDirty() {
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
}

void OnZoomInKey(int) {
    if (!ScreenWindowShown(kScreenMap)) return;
    ZoomIn();
    gUiMapDirty = 1;
}

void OnZoomOutKey(int) {
    if (!ScreenWindowShown(kScreenMap)) return;
    ZoomOut();
    gUiMapDirty = 1;
}

void OnArrowKey(int id) {
    static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}}; // up, down, right, left
    const int k = id - kKeyArrowFirst;
    if (k < 0 || k >= 4) return;
    ScrollMapByKey(kSteps[k][0], kSteps[k][1]);
}

} // namespace

MapPanel_e ChooseMapPanel() {
    using P = MapPanel_e;
    if (gUiLeaderPickOpen) return P::LeaderPick;
    if (gUiToeOpen) return P::Toe;
    if (gUiSupportUnitsOpen) return P::SupportUnits;
    if (gUiReserveAirOpen) return P::ReserveAir;
    if (gUiNewHqOpen) return P::NewHq;
    if (gUiAirMissionState == 1) return P::AirGroupList;
    if (gUiAirUnitOpen) return P::AirUnit;
    if (gUiElementOpen) return P::Element;
    if (gUiLeaderOpen) return P::Leader;
    if (gUiBuildUnitOpen) return P::BuildUnit;
    if (gUiCityOpen) return P::City;
    if (gUiUnitToeOpen) return P::UnitToe;
    if (gUiSelectedUnit > 0) return P::UnitDetail;
    return P::None;
}

void BuildMapScreen(int window) {
    gInput.wheelDelta = 0;
    gActiveScreenId = kScreenMap;
    gUiMapScreenActive = 1;
    gUiMapDirty = 1;

    LoadMapImages();
    // The view keys belong to the map window, so that they act only while
    // the map shows and never take a key from a box above it.
    AddMapViewKeys(window);

    GameState_s& gs = gGameState;
    if (gs.lossResetPending != 0 && SideIsComputer(gs.playerSide)) {
        gs.lossResetPending = 0;
        ResetLossCounters();
    }

    // No hex selected: no panel is built, and with none open the hover text
    // may show (else it would stay off from the start of a game until the
    // first selection).
    if (gUiSelHexX <= 0) {
        if (!IsMapPanelOpen()) gUiHoverEnabled = 1;
        return;
    }

    // The panels place their elements in screen pixels of the centred
    // layout: the element origin moves to the top of the screen for them.
    EngGuiInfo_s* screen = gGuiData.EntryAt(window);
    EngGuiInfo_s* const saved = gCurScreen;
    if (screen != nullptr) {
        gCurScreen = screen;
        screen->x += gUiLayoutOffsetX;
        screen->y -= kMapBandHeight;
    }
    if (gUiAirMissionState < 2 && gMapPanelBuilders.hexUnitList != nullptr)
        gMapPanelBuilders.hexUnitList(window);
    BuildPanel(ChooseMapPanel(), window);
    // A panel may close itself while it builds (a location it may not show).
    const MapPanel_e panel = ChooseMapPanel();
    if (panel == MapPanel_e::None) gUiHoverEnabled = 1;
    if (screen != nullptr) {
        screen->x -= gUiLayoutOffsetX;
        screen->y += kMapBandHeight;
    }
    gCurScreen = saved;

    if (panel == MapPanel_e::None) {
        if (ScreenWindowShown(kScreenMap)) EngShowWindow(kScreenCommandBar, kCommandBarPriority);
    } else {
        EngShowWindow(kScreenCommandBar, 0);
    }
}

void BuildChosenMapPanel(int window) {
    BuildPanel(ChooseMapPanel(), window);
}

void CloseMapPanel() {
    // 1. The pop-up menu goes first.
    if (EngWindowPriorityByKey(kScreenPopupMenu) > 0) {
        EngGuiCloseScreen(&gGuiData, kScreenPopupMenu);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        return;
    }
    // 2. A unit carried by or garrisoning a location steps back to the
    // location's panel.
    const int shown = gUiSelectedUnit;
    if (shown > 0 && shown < kUnitRefLocation && IsUnitId(shown) && gUnits[shown].hhq > kUnitRefLocation &&
        !gUiUnitToeOpen && !gUiElementOpen) {
        const int hhq = gUnits[shown].hhq;
        gUiSelectedCity = hhq - kUnitRefLocation;
        gUiSelectedUnit = hhq;
        gUiCityOpen = 1;
        return;
    }
    if (gUiBuildUnitOpen) {
        gUiBuildUnitOpen = 0;
        return;
    }
    if (gUiHexIconsPinned) {
        EmptyIconBox();
        RebuildMapAndMarkDirty();
        return;
    }
    if (gUiUnitToeOpen) {
        gUiUnitToeOpen = 0;
        gUiUnitToeSlot = 0;
        return;
    }
    if (gUiLeaderOpen) {
        gUiLeaderOpen = 0;
        return;
    }
    if (gUiAirUnitOpen) {
        gUiAirUnitOpen = 0;
        return;
    }
    if (gUiElementOpen) {
        gUiElementOpen = 0;
        return;
    }
    if (gUiReturnToHq) {
        gUiReturnToHq = 0;
        gUiSupportUnitsOpen = 0;
        gUiToeOpen = 0;
        gUiSelectedUnit = shown > 0 && shown < kUnitRefLocation && IsUnitId(shown) ? gUnits[shown].hhq : 0;
        return;
    }
    if (gUiNewHqOpen) {
        gUiNewHqOpen = 0;
        return;
    }
    // An air mission being set up is cancelled by its own keys first.
    if (gUiAirMissionState != 0) return;
    if (gUiLeaderPickOpen) {
        gUiLeaderPickOpen = 0;
        return;
    }
    if (gUiToeOpen) {
        gUiToeOpen = 0;
        return;
    }
    if (gUiSupportUnitsOpen) {
        gUiSupportUnitsOpen = 0;
        return;
    }
    if (gUiReserveAirOpen) {
        gUiReserveAirOpen = 0;
        return;
    }
    // 16. Nothing left but the selection's own panel: clear it all. The
    // selected hex and location stay.
    gUiSelectedUnit = 0;
    gUiAirMissionState = 0;
    gUiLeaderPickOpen = gUiNewHqOpen = gUiReturnToHq = gUiElementOpen = gUiAirUnitOpen = 0;
    gUiCityOpen = gUiSupportUnitsOpen = gUiUnitToeOpen = gUiToeOpen = 0;
    EmptyIconBox();
    gUiTipText1.clear();
    gUiTipText2.clear();
    RebuildMapAndMarkDirty();
}

void OnMapPanelClose(int) {
    gUiPanelScrollable = 0;
    CloseMapPanel();
    RebuildMapAndMarkDirty();
}

void HandleMapWheel() {
    const int delta = gInput.wheelDelta;
    gInput.wheelDelta = 0;
    if (delta == 0) return;
    if (IsMapPanelOpen()) {
        if (!gUiPanelScrollable) return;
        // Forward shows earlier rows.
        gUiPanelScroll = std::max(0, gUiPanelScroll + (delta > 0 ? -kPanelWheelRows : kPanelWheelRows));
        EngRefreshWindow(kScreenMap, false);
        return;
    }
    if (!ScreenWindowShown(kScreenMap)) return;
    if (delta > 0)
        ZoomIn();
    else
        ZoomOut();
    gUiMapDirty = 1;
}

void AddMapViewKeys(int window) {
    for (int id : {kKeyZoomIn, kKeyZoomOut, kKeyArrowFirst, kKeyArrowFirst + 1, kKeyArrowFirst + 2,
                   kKeyArrowFirst + 3})
        EngRemoveButtons(id, window);
    EngSetDrawTarget(window);
    EngAddTextButtonAt(kKeyZoomIn, kHiddenKeyButtonX, 0, '+', OnZoomInKey, u"");
    EngAddTextButtonAt(kKeyZoomIn, kHiddenKeyButtonX, 0, '=', OnZoomInKey, u"");
    EngAddTextButtonAt(kKeyZoomOut, kHiddenKeyButtonX, 0, '-', OnZoomOutKey, u"");
    const GameState_s& gs = gGameState;
    if (gs.turnProcessing != 0 || gs.aiMoving != 0) return;
    const int arrows[4] = {kArrowUp, kArrowDown, kArrowRight, kArrowLeft};
    for (int k = 0; k < 4; ++k)
        EngAddTextButtonAt(kKeyArrowFirst + k, kHiddenKeyButtonX, 0, arrows[k], OnArrowKey, u"");
}

void ScrollMapByKey(int dx, int dy) {
    if (!ScreenWindowShown(kScreenMap)) return;
    ScrollMapBy(dx * kArrowStep, dy * kArrowStep);
    EngRefreshWindow(kScreenMap, true);
    EngRefreshWindow(kScreenCommandBar, true);
    gUiMapDirty = 1;
}

void InstallMapScreenSteps() {
    gScrollMapByHook = ScrollMapBy;
    // A planned move is shown: its path and the area the stack can reach.
    gMovePlannedHook = [] { gUiMoverCode = kMoverAllowedMove; };
    // Under Movement Fog of War a move needs a way the map can trace.
    gCanTraceToMoveTargetHook = CanTraceToMoveTarget;
}

void ForgetMapImages() {
    gUiJumpMapImage = 0;
    gUiRedLineVImage = gUiRedLineHImage = 0;
}
