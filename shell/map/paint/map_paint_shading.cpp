/*
 * Works out which translucent tints each map hex carries and draws them. ShadeMapHexes walks the
 * visible hexes and asks ChooseHexShades, which drops hexes of no interest by IsHexShaded and a
 * few further conditions, then lets ChooseConsidered gather the tints in a HexShades_s, to be
 * drawn in the order they were added. Moves just ordered and opening orders skip this choice. The
 * movement, supply, rail, air and mark grids are only read here, so they must be filled before the
 * map is painted.
 */
#include "shell/map/paint/map_paint_shading.h"

#include "ai/values/work_grids.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_supply.h"
#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/core/hex_grid.h"
#include "ground/move/entry_limits.h"
#include "ground/move/sea_zones.h"
#include "ground/move/strategic_path.h"
#include "ground/path_grid.h"
#include "shell/map/map_click.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"

namespace {

constexpr int kNoShadeCorner = 41; // hexes with x and y both below are never shaded
// Bounds the climb in CanTraceToMoveTarget: when no neighbour is higher the position stays put,
// and only this limit ends the loop.
constexpr int kTraceStepLimit = 51;

// What the layer reads once per hex.
struct HexFacts_s {
    // side is the side to move and other its opponent; owner holds the hex now and start held it
    // at the start, so owner == side with start == other is ground taken from the opponent.
    int side, other, owner, start;
    bool water, editor, aiMoving, selected, showAllowed;
    int mapMode;
};

bool StackSelected() {
    return gGameState.selection.count > 0;
}

bool ShowAllowedMove() {
    return gPrefs.words[kPrefShowAllowedMove] != 0;
}

HexFacts_s FactsOf(int x, int y) {
    HexFacts_s f{};
    f.side = gGameState.playerSide;
    f.other = GetOtherSide(f.side);
    const HexControl_s& c = HexControlAt(x, y);
    f.owner = c.owner;
    f.start = c.startOwner;
    f.water = IsWaterHex(x, y);
    f.editor = gEditorMode != 0;
    f.aiMoving = gGameState.aiMoving != 0;
    f.selected = StackSelected();
    f.showAllowed = ShowAllowedMove();
    f.mapMode = gGameState.mapMode;
    return f;
}

bool IsAirViewMapMode(int m) {
    return m == 1 || m == 2 || m == 3 || m == 6 || m == 7;
}

// An own hex far from supply or rail (the rail and supply test of modes 2
// and 6).
bool IsOwnHexFarFromSupply(int x, int y, const HexFacts_s& f) {
    // Either distance is enough: rail 11000 with supply 0 counts as far, rail 10999 with supply
    // 25999 does not. The limits match the lighter grey of ShadeRailSupplyHex.
    return f.owner == f.side && (SupplyGridAt(x, y) > 25999 || RailGridAt(x, y) > 10999);
}

bool FlaggedUnitSelected() {
    const UnitList_s& s = gGameState.selection;
    for (int i = 0; i < s.count && i < 40; ++i)
        if (s.flags[i] != 0 && s.ids[i] > 0) return true;
    return false;
}

// The layer's steps 6 and 7 for a considered hex outside map mode 11.
void ChooseConsidered(int x, int y, int mode, int screenX, int screenY, int windowX, int windowY,
                      HexShades_s& out) {
    const HexFacts_s f = FactsOf(x, y);
    const int mark = AiHexMarkAt(x, y);
    // The first of the script view, the rail breaks and the front views.
    if (f.mapMode == kMapModeScriptEditing && f.editor) {
        if (mark == 11)
            out.Add(kShadeRed);
        else if (mark == 7)
            out.Add(kShadeGreyDark);
    } else if (gUiShowRailInfo && RailGridAt(x, y) == 1) {
        out.Add(0x99990000);
    } else if (AreBothSidesComputer()) {
        if (FrontLineIndexAt(x, y) > 0 && f.owner == f.side) out.Add(0x44000088);
        if (mark == 7 && f.editor) out.Add(kShadeGrey);
    }
    // Editor land whose starting owner is neither 1 nor 2 ends here. A hex drawn from a point left
    // of or above the map window fails this test and goes on to the ones below.
    if (f.editor && f.mapMode != kMapModeScriptEditing && screenX >= windowX && screenY >= windowY &&
        f.start != 1 && f.start != 2 && !f.water) {
        out.Add(kShadeRedStrong);
        return;
    }
    if (!IsHexInPlayArea(x, y)) {
        out.Add(kShadeGreyDarkest);
        return;
    }
    if (f.editor) {
        if (gUiShowEnemyHexes) {
            if (f.owner == f.other && f.start == f.other) {
                out.Add(kShadeRedLight);
                return;
            }
            if (f.owner == f.side && f.start == f.other) {
                out.Add(kShadeGreyLight);
                return;
            }
        }
        if (gUiShowFactories && HexHasFactory(x, y)) out.Add(kShadeRedStrong);
        return;
    }
    // Selected planes switch the air tints off, and the hex then falls through to the other views
    // of the chain, of which at most one is taken.
    const bool airEmpty = gGameState.airSelection.count == 0;
    if ((f.mapMode == kMapModeReconnaissance || IsAirViewMapMode(f.mapMode)) && airEmpty && !f.aiMoving) {
        ShadeAirViewHex(x, y, out);
    } else if (mode == kMoverAllowedMove && f.selected && f.showAllowed && FlaggedUnitSelected()) {
        ShadeAllowedMoveHex(x, y, out);
    } else if (mode == kMoverAiStrength) {
        const int strength = GetHexSideStrength(x, y, f.side);
        if (strength >= 101)
            out.Add(0x44888800);
        else if (strength >= 1)
            out.Add(0x44008800);
    } else if (gUiShowWeatherZones) {
        ShadeWeatherZoneHex(x, y, out);
    } else if (gUiShowRailInfo) {
        ShadeRailSupplyHex(x, y, out);
    } else if (gUiShowEnemyHexes && ((f.owner == f.other && f.start == f.other) || f.start == 3)) {
        out.Add(kShadeRedLight);
    } else if (gUiShowEnemyHexes && f.owner == f.side && f.start == f.other) {
        out.Add(kShadeGreyLight);
    } else if (mode == kMoverZoc) {
        out.Add(kShadeRedLight);
    }
    // The common end.
    if (gUiShowFactories && HexHasFactory(x, y)) out.Add(kShadeRedStrong);
    if (!f.water) {
        if (mark == 7 && f.owner != f.side) out.Add(kShadeGreyLight);
        if (mark == 11) out.Add(0x446600CC);
    }
    if (mode == kMoverAllowedMove && !CanSelectedStackEnterHex(x, y, true)) out.Add(kShadeGrey);
    if (gUiShowGarrison) ShadeGarrisonHex(x, y, out);
}

// The opening orders of the selected units at a hex (map mode 11): one
// tint per order, and its record number written over the hex.
void ShadeOpeningOrders(int x, int y, int sx, int sy, const EngRect_s* clip) {
    // Each record at this hex that names a flagged unit draws once more, so several matches deepen
    // the tint. k moves each number 10 pixels down: with pitch 40 they stand at sy + 10, sy + 20
    // and so on.
    const UnitList_s& s = gGameState.selection;
    const int pitch = gMapGeometry.zoomedCellWidth;
    int k = 0;
    for (int i = 0; i < s.count && i < 40; ++i) {
        if (s.flags[i] == 0 || s.ids[i] <= 0) continue;
        for (int r = 0; r < kMaxScriptRecs; ++r) {
            const ScriptRec_s& rec = gScriptRecs[r];
            if (rec.action <= 0 || rec.x != x || rec.y != y) continue;
            const bool attack = rec.action > 49;
            // Only the first 3 unit slots of a record that is not an attack are searched; a unit
            // named further along is not matched.
            const int slots = attack ? kScriptRecUnits : 3;
            bool names = false;
            for (int u = 0; u < slots && !names; ++u)
                names = rec.units[u] == s.ids[i];
            if (!names) continue;
            EngDrawShape(gMapHexShapes, sx, sy, pitch, pitch, attack ? 0x44CC0000 : 0x4400CC00, clip, false);
            EngSelectFont(5, true);
            EngSetFontColour(0xFF000000);
            EngPrintAtClipped(sx + pitch / 4, sy + pitch / 4 + 10 * k, clip, u"%d", r);
            EngRestoreFontColour();
            ++k;
        }
    }
}

} // namespace

// Off the work grid the answer is 0, the same as out of reach, so callers need no bounds test of
// their own.
int MoveGridValueAt(int x, int y) {
    if (!IsHexOnWorkGrid(x, y)) return 0;
    return PathCellAt(x, y).mp;
}

// One spent unit answers for the whole stack: move 0 with cur 5 passes, both at 0 fail. With
// nothing flagged the answer is true, so callers must rule out an empty selection themselves.
bool SelectionCanStillMove() {
    const UnitList_s& s = gGameState.selection;
    for (int i = 0; i < s.count && i < 40; ++i) {
        if (s.flags[i] == 0 || !IsUnitId(s.ids[i])) continue;
        const Unit_s& u = UnitAt(s.ids[i]);
        if (u.move <= 0 && u.cur <= 0) return false;
    }
    return true;
}

bool SelectionHasConstructionUnit() {
    const UnitList_s& s = gGameState.selection;
    for (int i = 0; i < s.count && i < 40; ++i)
        if (s.flags[i] != 0 && IsUnitId(s.ids[i]) && UnitAt(s.ids[i]).hq == kHqConstruction) return true;
    return false;
}

// A slot counts only when both its kind (factory) and its size (fNum) are non-zero. Negative kinds
// are settled before the switch, so GroundElemAt is asked for positive ones only.
bool HasProducingFactory(int location) {
    if (location <= 0 || location >= LocationCount()) return false;
    const City_s& c = CityAt(location);
    for (int i = 0; i < 20; ++i) {
        if (c.fNum[i] == 0 || c.factory[i] == 0) continue;
        if (c.factory[i] < 0) return true; // aircraft
        switch (GroundElemAt(c.factory[i]).type) {
        case kElemCodeManpower:
        case kElemCodeOil:
        case kElemCodeFuel:
        case kElemCodeResource:
        case kElemCodeRailyard:
        case kElemCodePort:
            break;
        default:
            return true;
        }
    }
    return false;
}

// Wider than HasProducingFactory: an Oil or Port slot counts here but not there. The negative test
// comes first, so an aircraft kind is not looked up as a ground element.
bool HexHasFactory(int x, int y) {
    const int location = GetLocationAtHex(x, y);
    if (location <= 0 || location >= LocationCount()) return false;
    const City_s& c = CityAt(location);
    for (int i = 0; i < 20; ++i) {
        if (c.factory[i] == 0 || c.fNum[i] == 0) continue;
        if (c.factory[i] < 0 || GroundElemAt(c.factory[i]).type != kElemCodeManpower) return true;
    }
    return false;
}

// The grid holds movement points left, which rise towards the stack's hex, so each step takes the
// highest neighbour. best carries over between steps, so the walk never goes down or sideways;
// with no higher neighbour it stands still until the limit and answers false.
bool CanTraceToMoveTarget(int x, int y) {
    if (!StackSelected()) return false;
    const UnitList_s& s = gGameState.selection;
    const int side = gGameState.playerSide;
    int best = MoveGridValueAt(x, y);
    for (int step = 0; step < kTraceStepLimit; ++step) {
        if (x == s.x && y == s.y) return true;
        if (!IsAdjacentToSideHex(x, y, side)) return false;
        int nextX = x, nextY = y;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
            const int v = MoveGridValueAt(nx, ny);
            // With best at 4 and neighbours of 3, 6 and 5 in turn, best becomes 6 and the 5 is
            // refused, so the walk goes on from the 6.
            if (v > best) {
                best = v;
                nextX = nx;
                nextY = ny;
            }
        }
        x = nextX;
        y = nextY;
    }
    return x == s.x && y == s.y;
}

void ShadeAirViewHex(int x, int y, HexShades_s& out) {
    if (!IsHexOnWorkGrid(x, y)) return;
    const HexFacts_s f = FactsOf(x, y);
    // Cells lie column by column, 140 to a column: hex (2, 5) is cell 285.
    const AirMissionCell_s& c = gAirRangeCounts[x * 140 + y];
    const int a = c.fighters, b = c.bombers, recon = c.recon, d = c.transports, e = c.targets;
    const bool own = f.owner == f.side;
    if (f.mapMode == kMapModeReconnaissance) {
        // Without reconnaissance planes the hex is red whoever holds it. With them it is grey if
        // no fighters are counted; fighters make an own hex red and leave others plain.
        if (recon < 1 || a > 0) {
            if (recon < 1 || own) out.Add(kShadeRedLight);
        } else {
            out.Add(kShadeGreyLight);
        }
        return;
    }
    if (f.mapMode == kMapModeAirTransport) {
        // Needs a bomber or transport, and a hex that is own or open to a drop by the chosen unit.
        // Fighters then hold back the blue tint and leave the hex plain.
        if (b + d > 0 && (own || CanUnitParaDrop(gUiAirTransportUnit))) {
            if (a <= 0) out.Add(0x22000044);
        } else {
            out.Add(own ? 0x22330000 : 0x44660000);
        }
        return;
    }
    // No bombers gives red. With bombers, a hex without fighters is grey, and one with fighters is
    // red if own and plain if not; targets then add their tint on top.
    if (b < 1)
        out.Add(kShadeRedLight);
    else if (a > 0) {
        if (own) out.Add(kShadeRedLight);
    } else
        out.Add(kShadeGreyLight);
    if (e >= 1) out.Add(kShadeRedStrong);
}

// True only means that the hex is looked at; ChooseConsidered may still add no tint. The first
// test that returns settles the answer, so their order matters.
bool IsHexShaded(int x, int y, int mode) {
    const HexFacts_s f = FactsOf(x, y);
    if (f.editor && f.start != 1 && f.start != 2 && !f.water) return true;
    if (!IsHexInPlayArea(x, y)) return true;
    if (gUiShowGarrison) {
        const int location = GetLocationAtHex(x, y);
        if (location > 0 && location < LocationCount() && CityAt(location).player == f.side) return true;
    }
    if (gUiShowWeatherZones || gUiShowUnitModes || gUiShowSupplyStates) return true;
    if (gUiShowFactories && HexHasFactory(x, y)) return true;
    if ((f.mapMode == kMapModeReconnaissance || IsAirViewMapMode(f.mapMode)) &&
        gGameState.airSelection.count == 0)
        return true;
    if (mode == kMoverAllowedMove) {
        if (MoveGridValueAt(x, y) <= 0 && f.selected && f.showAllowed) return true;
        if (!CanSelectedStackEnterHex(x, y, true)) return true;
        if (gUiShowRailInfo && IsOwnHexFarFromSupply(x, y, f)) return true;
    }
    if (mode == kMoverSupplyState) {
        const int first = GetFirstUnitInHex(x, y);
        if (IsUnitId(first) && UnitAt(first).inSupply != 0) return true;
    }
    const bool railView = mode == kMoverRailSupply || gUiShowRailInfo;
    if (railView && mode != kMoverAllowedMove && IsOwnHexFarFromSupply(x, y, f)) return true;
    if (railView && f.owner != f.side) return true;
    // Final either way: with the enemy view on, the zones of control, marks and strength below are
    // not asked.
    if (mode == kMoverEnemyHexes || gUiShowEnemyHexes)
        return (f.owner == f.other && f.start == f.other && !f.water) ||
               (f.owner == f.side && f.start == f.other) || f.owner == 3 || f.start == 3;
    // zoc has one bit per side, picked by the side's number: for opponent 2 it is bit 2, value 4.
    if (mode == kMoverZoc) return f.owner == f.side && ((HexControlAt(x, y).zoc >> f.other) & 1) != 0;
    const int mark = AiHexMarkAt(x, y);
    if (mark == 99 && mode == kMoverAiMarks && !f.water) return true;
    if (mark > 4 && !f.water && f.aiMoving) return true;
    if (mode == kMoverAiStrength) return GetHexStrengthBalance(x, y) != 0;
    return mode == 5;
}

// The sea tints at the top do not end the method, so a hex may take another tint further down.
// Reachable hexes come next and return; what follows them is for hexes out of reach or a stack
// that cannot move.
void ShadeAllowedMoveHex(int x, int y, HexShades_s& out) {
    const HexFacts_s f = FactsOf(x, y);
    const bool seaMode = f.mapMode == kMapModeAmphibiousMove || f.mapMode == kMapModeNavalTransport;
    if (f.selected && f.water && f.owner == f.other && seaMode) out.Add(kShadeGreyLight);
    if (seaMode && !f.water && IsValidSeaMoveTarget(x, y, true))
        out.Add(f.mapMode == kMapModeAmphibiousMove && f.start == f.other ? kShadeOlive : kShadeGreen);
    if (MoveGridValueAt(x, y) > 0 && SelectionCanStillMove()) {
        const int32_t* opts = gGameState.options.words[f.side >= 0 && f.side < 4 ? f.side : 0];
        const bool coastal = f.mapMode == kMapModeAmphibiousMove && GetAdjacentSeaZone(x, y) >= 0;
        // With both fog options on, a reachable land hex that the side holds neither now nor at
        // the start gets kShadeRed, as foreign land out of reach does below. Exempt are coastal
        // hexes of an amphibious move, and hexes that touch the side's own and trace back to the
        // stack.
        if (opts[kOptFogOfWar] != 0 && opts[kOptMovementFow] != 0 && f.start != f.side && f.owner != f.side &&
            !coastal && !f.water && !(IsAdjacentToSideHex(x, y, f.side) && CanTraceToMoveTarget(x, y))) {
            out.Add(kShadeRed);
            return;
        }
        if (f.mapMode == kMapModeNormal && f.owner == f.side && SelectionHasConstructionUnit()) {
            const int damage = HexAt(x, y).railDamage;
            if (damage > 1)
                out.Add(0x66880000);
            else if (damage == 1)
                out.Add(kShadeOlive);
        }
        if (f.start == f.side || seaMode) return;
        if (f.owner == f.side)
            out.Add(kShadeGreyLight);
        else if (!f.water)
            out.Add(kShadeOrangeRedLight);
        else
            out.Add(kShadeNavy);
        return;
    }
    if (!f.selected) return;
    const UnitList_s& s = gGameState.selection;
    if (f.water && GetAdjacentSeaZone(s.x, s.y) >= 0) {
        out.Add(kShadeGreyDark);
    } else if (f.owner == f.side && f.start != f.side) {
        out.Add(0x55110000);
    } else if (f.owner != f.side) {
        out.Add(kShadeRed);
    } else {
        out.Add(kShadeGreyStrong);
    }
}

// One distance is enough for a grade: rail 11000 or supply 26000 gives the lighter grey, rail
// 26000 or supply 101000 the darker. The darker is tested first, since its values would pass the
// lighter test too.
void ShadeRailSupplyHex(int x, int y, HexShades_s& out) {
    if (IsWaterHex(x, y)) return;
    if (HexControlAt(x, y).owner != gGameState.playerSide) {
        out.Add(kShadeRedLight);
        return;
    }
    const int supply = SupplyGridAt(x, y), rail = RailGridAt(x, y);
    if (supply > 100999 || rail > 25999)
        out.Add(kShadeGreyDark);
    else if (supply > 25999 || rail >= 11000)
        out.Add(kShadeGreyLight);
}

void ShadeWeatherZoneHex(int x, int y, HexShades_s& out) {
    switch (GetWeatherZone(x, y)) {
    case 1:
        out.Add(0x33FFFF00);
        break;
    case 2:
        out.Add(0x2200FF00);
        break;
    case 3:
        out.Add(0x220000FF);
        break;
    default:
        break;
    }
}

// IsHexShaded admits any location whose player is the side to move; the tint goes only to Soviet
// ones of player 2 that also have a producing factory.
void ShadeGarrisonHex(int x, int y, HexShades_s& out) {
    const int location = GetLocationAtHex(x, y);
    if (location <= 0 || location >= LocationCount()) return;
    const City_s& c = CityAt(location);
    if (c.player == 2 && c.nat == kNationSoviet && gGameState.playerSide == 2 &&
        HasProducingFactory(location))
        out.Add(0x66FF0000);
    // The partisan view of Axis turns reads the partisan value of a
    // location, which the partisan rules give.
}

HexShades_s ChooseHexShades(int x, int y, int mode, int screenX, int screenY, int windowX, int windowY) {
    HexShades_s out;
    if (x < kNoShadeCorner && y < kNoShadeCorner) return out;
    // In the allowed-move mode IsHexShaded picks out hexes beyond the stack's reach; the last
    // condition here brings in the reachable ones as well, so that ShadeAllowedMoveHex can tint
    // them.
    const bool considered = IsHexShaded(x, y, mode) || gUiHideUnits || FrontLineIndexAt(x, y) > 0 ||
                            (gUiShowRailInfo && RailGridAt(x, y) == 1) ||
                            (mode == kMoverAllowedMove && StackSelected() && ShowAllowedMove());
    if (!considered) return out;
    ChooseConsidered(x, y, mode, screenX, screenY, windowX, windowY, out);
    return out;
}

void ShadeMapHexes(int x, int y, int mode) {
    const EngRect_s clip = gClipRect;
    const int pitch = gMapGeometry.zoomedCellWidth;
    if (pitch < 1) return;
    // Outside the editor a move just ordered replaces the whole layer: only path steps the stack
    // can enter are tinted, and a step with a coordinate below 1 ends the path.
    if (gEditorMode == 0 && mode == kMoverMoveOrdered) {
        for (int i = 0; i < 300; ++i) {
            const HexXY_s& step = gGameState.movePath[i];
            if (step.x < 1 || step.y < 1) break;
            int sx = 0, sy = 0;
            if (!UnitHexToScreen(-1, &sx, &sy, step.x, step.y)) continue;
            sx += x;
            sy += y;
            if (sx + pitch <= clip.left || sx >= clip.right || sy + pitch <= clip.top || sy >= clip.bottom)
                continue;
            if (CanSelectedStackEnterHex(step.x, step.y, true))
                EngDrawShape(gMapHexShapes, sx, sy, pitch, pitch, kShadeGrey, &clip, false);
        }
        return;
    }
    HexRect_s r{};
    GetVisibleHexRect(&r);
    const bool openingOrders = gGameState.mapMode == 11 && StackSelected();
    for (int hy = r.y1; hy >= r.y0; --hy)
        for (int hx = r.x1; hx >= r.x0; --hx) {
            // Repeated from ChooseHexShades because the opening-order drawing below does not pass
            // through it.
            if (hx < kNoShadeCorner && hy < kNoShadeCorner) continue;
            int sx = 0, sy = 0;
            if (!UnitHexToScreen(-1, &sx, &sy, hx, hy)) continue;
            sx += x;
            sy += y;
            if (openingOrders) {
                ShadeOpeningOrders(hx, hy, sx, sy, &clip);
                continue;
            }
            // sx and sy already include the window's position, so they can be compared with x and
            // y inside.
            const HexShades_s shades = ChooseHexShades(hx, hy, mode, sx, sy, x, y);
            for (int k = 0; k < shades.count; ++k)
                EngDrawShape(gMapHexShapes, sx, sy, pitch, pitch, shades.colour[k], &clip, false);
        }
}
