#pragma once
// What the panels beside the map and the information screens share: the
// look of their controls and the small reads of the tables they all make.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "report/frame/report_sort_keys.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/tooltip_window.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

// The exit button's image of side 0; each side's image follows 50 further on.
inline constexpr int kPanelExitImageBase = 4970, kPanelExitImageSideStep = 50;
// The colour of a clickable text at rest.
inline constexpr uint32_t kPanelLinkColour = 0xFFBBFFFF;
// The nation chips (the image of nation 0; a nation's chip is this plus its
// code) and the status icons of men, guns, armour and planes.
inline constexpr int kPanelChipImageBase = 4100;
inline constexpr int kPanelIconMen = 30900, kPanelIconGuns = 30901, kPanelIconArmour = 30902,
                     kPanelIconPlanes = 30930;
// The supply, fuel and ammunition icons.
inline constexpr int kPanelIconSupplies = 30920, kPanelIconFuel = 30921, kPanelIconAmmo = 30922;
// An aircraft type's range over this is the radius the panels show.
inline constexpr int kPanelRangePerRadius = 30;
// The colour of a sorted column's header.
inline constexpr uint32_t kPanelSortedColour = 0xFFEE0000;
// The order the loss and battle statistics screens list element classes in.
inline constexpr int kPanelElementClassOrder[] = {9, 8, 3, 7, 1, 4, 6, 2, 5, 0};

// A text cut to fit a column of the given width in the current font, ending
// in "..." where it was cut: a long name would run over the next column.
inline std::u16string FitPanelColumn(std::u16string text, int width) {
    return EngFitTextWidth(std::move(text), width);
}

// The side to move when it is one of the two playing sides, else 0.
inline int PanelSideToMove() {
    const int side = gGameState.playerSide;
    return side == kSideAxis || side == kSideSoviet ? side : 0;
}

// The administrative points of the side to move; 0 outside a playing side.
inline int MovingSideAdminPoints() {
    const int side = PanelSideToMove();
    return side != 0 ? gGameState.adminPoints[side] : 0;
}

// The administrative points of the player's side slot (0 to 2); 0 outside.
inline int PlayerSlotAdminPoints() {
    const int side = gGameState.playerSide;
    return side >= 0 && side < 3 ? gGameState.adminPoints[side] : 0;
}

// A unit id inside the table whose slot holds a unit.
inline bool IsUnitSlotInUse(int id) {
    return id >= 1 && id < kMaxUnits && gUnits[id].type > 0;
}

// A unit that traced supply this turn.
inline bool IsUnitSupplied(const Unit_s& u) {
    return u.inSupply >= 1 && u.inSupply <= 101;
}

// A ground element type's name, widened.
inline std::u16string PanelElementName(int elemId) {
    const GroundElem_s& e = GroundElemAt(elemId);
    return EngWidenField(e.name, sizeof e.name);
}

// The row step of the selected font: its text height and one pixel.
inline int PanelLineStep() {
    return EngTextHeight(nullptr) + 1;
}

// The map is rebuilt from the tables and drawn again.
inline void RebuildMapAndRedraw() {
    EngRefreshWindow(kScreenMap, true);
    gUiMapDirty = 1;
}

// Pending messages are handled first; then the map is rebuilt and drawn.
inline void PumpAndRebuildMap() {
    EngPumpMessages();
    RebuildMapAndRedraw();
}

// The same with the hover box switched off first.
inline void PumpAndRebuildMapWithoutHover() {
    gUiHoverEnabled = 0;
    PumpAndRebuildMap();
}

// Sides 1 and 2, the two that play.
inline bool IsPlayingSide(int side) {
    return side == 1 || side == 2;
}
