#pragma once
// The per-hex shading of the map: which hexes the layer considers, and the
// tint (or tints, drawn one over the other) each considered hex takes under
// the shading mode (gUiMoverCode), the map mode, the display toggles and the
// state of the rules: ownership, the play area, supply and rail distances,
// zones of control, the movement grid of the selected stack, factories, the
// computer opponent's marks and strength map, and the weather zones.
//
// The choice is kept apart from the drawing so that it can be asked hex by
// hex without a screen.
#include <cstdint>

// The named tints (ARGB; the alpha byte sets how strongly a hex is tinted).
inline constexpr uint32_t kShadeGreyLight = 0x44000000, kShadeGrey = 0x55000000,
                          kShadeGreyStrong = 0x77000000, kShadeGreyDark = 0x88000000,
                          kShadeGreyDarkest = 0x99000000, kShadeRedLight = 0x44880000, kShadeRed = 0x88660000,
                          kShadeRedStrong = 0x88ff0000, kShadeOrangeRedLight = 0x44aa0000,
                          kShadeGreen = 0x88008800, kShadeOlive = 0x88aa8800, kShadeNavy = 0x88000044;

// The tints of one hex in drawing order (at most kMaxHexShades).
inline constexpr int kMaxHexShades = 8;
struct HexShades_s {
    int count = 0;
    uint32_t colour[kMaxHexShades] = {};
    void Add(uint32_t c) {
        if (count < kMaxHexShades) colour[count++] = c;
    }
};

// Whether the layer considers the hex at all under the mode.
bool IsHexShaded(int x, int y, int mode);
// The tints of a considered-or-not hex under the mode, in drawing order
// (none for a hex the layer leaves alone). (screenX, screenY) is where the
// hex is drawn and (windowX, windowY) the map window's top-left, both on the
// screen. Mode 7 (a move just ordered) and the opening-order view of map
// mode 11 are drawn by ShadeMapHexes alone.
HexShades_s ChooseHexShades(int x, int y, int mode, int screenX, int screenY, int windowX, int windowY);

// The shading layer over the hexes of the view, with the map window's
// position and the mode.
void ShadeMapHexes(int x, int y, int mode);

// The per-view tints, each adding to out.
void ShadeAllowedMoveHex(int x, int y, HexShades_s& out);
void ShadeRailSupplyHex(int x, int y, HexShades_s& out);
void ShadeWeatherZoneHex(int x, int y, HexShades_s& out);
// The reconnaissance (map mode 5) and air mission views (modes 1, 2, 3, 6
// and 7): how many ready planes of each role the air mission map counts at
// the hex, and its targets.
void ShadeAirViewHex(int x, int y, HexShades_s& out);
void ShadeGarrisonHex(int x, int y, HexShades_s& out);

// A flagged unit of the selection has neither maximum nor remaining
// movement points: false. A flagged construction unit (HQ level 6): true.
bool SelectionCanStillMove();
bool SelectionHasConstructionUnit();
// Some factory slot of the location produces (size above 0, and its kind is
// none of Manpower, Oil, Fuel, Resource, Railyard and Port).
bool HasProducingFactory(int location);
// The hex's location has a slot of non-zero kind and size that is an
// aircraft factory or whose element is not Manpower.
bool HexHasFactory(int x, int y);
// From (x, y) up the movement grid's rising values to the selected stack's
// hex, staying next to hexes of the side to move; at most 51 steps.
bool CanTraceToMoveTarget(int x, int y);
// The movement points left at a hex by the last search of the selected
// stack (0 or less: none).
int MoveGridValueAt(int x, int y);
