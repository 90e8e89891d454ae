/*
 * Draws the list at the right edge of the map screen: the units of the selected stack, or the air
 * groups while the map is in air transfer mode. Up to three units get full blocks; larger stacks,
 * or a set gUiStackAdded, get compact rows. Button ids are a base plus a row, unit or group
 * number, which the matching handler subtracts before it changes the game state and has the map
 * redrawn. Drawing is not read-only: a full block caps movement, forces the status of withdrawing
 * units and resets the transport flag.
 */
#include "panels/hex_list/hex_unit_list_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/command/hq_command.h"
#include "forces/command/static_mode.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "ground/battle/combat_value.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "ground/move/path_search.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/map/static_orders.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/names/name_abbreviator.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/rail/rail_repair.h"
#include "state/settings/editor_flags.h"

// Index into gAirGroups of the group whose row was last clicked. It starts at 0, a value
// OnViewAirGroupRow never stores.
int32_t gUiSelectedAirGroup = 0;

namespace {

// Element ids: the base plus the row or the object.
constexpr int kIdUnitToggle = 250, kIdAirToggle = 50, kIdUnitName = 250000, kIdHqLine = 300,
              kIdStatus = 150000, kIdRefitOn = 170000, kIdRefitOff = 190000, kIdUnload = 210000,
              kIdReturnToHq = 130000, kIdAirName = 100, kIdRepairRail = 110000;

// Images.
constexpr int kToggleOff = 30060, kToggleOn = 30062, kToggleSideStep = 40;
constexpr int kSmallToggleSoviet = 13011, kSmallToggleAxis = 13031;
constexpr int kIconCommandPoints = 30910, kIconAirBases = 30911, kIconHqElemA = 30912, kIconHqElemB = 30913,
              kIconStrategic = 30914;
constexpr int kIconFighters = 30930, kIconBombers = 30931, kIconOtherPlanes = 30932;
// The Soviet side uses a second set of these images, each kSovietImageStep higher; SideImage makes
// the switch.
constexpr int kImgReady = 45010, kImgStatic = 45014, kImgReserve = 45020, kImgRefit = 45030,
              kImgUnready = 45040, kImgDepleted = 45050, kImgOnTrain = 45070, kImgOnShips = 45080,
              kImgRefitOn = 45090, kImgRefitOff = 45100, kImgSetStatic = 45110, kImgReactivate = 45120,
              kSovietImageStep = 200;

// Vertical distance between entries: the third entry (row 2) starts 400 pixels down as a full
// block, 70 as a compact row and 108 as an air group row.
constexpr int kFullBlock = 200, kCompactRow = 35, kAirRow = 54;
constexpr int kFullBlocksMax = 3;
constexpr int kCounterArtSize = 6 - 6; // zoom index 6: the largest art (size 0)
constexpr int kSmallCounterArtSize = 6 - 1;
// The message in OnUnloadUnit spells this number out, so the two have to change together.
constexpr int kUnloadStrategicCost = 15;

// The list's x positions are offsets to the left of this edge, so it follows the screen width and
// the layout offset.
int Right() {
    return gScreenWidth - gUiLayoutOffsetX;
}

int SideImage(int id) {
    // For example, 45010 becomes 45210 for the Soviet side.
    return gGameState.playerSide == kSideSoviet ? id + kSovietImageStep : id;
}

// The unit's name and formation type name shortened to `limit` characters.
const std::u16string& ShortName(int unit, int limit) {
    const Unit_s& u = gUnits[unit];
    // Static, so the characters passed by pointer outlive this call, but the next call overwrites
    // them. The function returns a reference, so a caller that needs two shortened names at once
    // should copy the first.
    static std::string name, suffix;
    name = ReportFieldBytes(u.name, sizeof u.name);
    suffix = ReportFieldBytes(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
    return AbbreviateUnitName(gNameAbbreviator, limit, {name.c_str(), " ", suffix.c_str()});
}

void Icon(int imageId, int x, int y) {
    EngAddImagePartById(imageId, x, y, 0xFFFFFFFFu);
}

void PercentLine(int icon, int x, int y, int32_t have, int32_t need, bool dashWithoutNeed) {
    Icon(icon, x, y);
    // With the flag set, a unit that needs nothing shows a dash instead of a percentage. Otherwise
    // 30 held of 40 needed shows 75%.
    if (dashWithoutNeed && need <= 0)
        EngAddFixedText(x + 50, y, u"-");
    else
        EngAddFixedText(x + 50, y, u"%d%%", ClampedPercent(have, need, 999, 0));
}

// Static, refit and reserve take precedence over readiness; the caller passes its ready, unready
// or depleted image for the remaining statuses. StatusWord has to handle the same cases, because
// image and word are drawn on top of each other.
int StatusImage(int status, int otherwise) {
    switch (status) {
    case kUnitStatusStatic:
        return kImgStatic;
    case kUnitStatusRefit:
        return kImgRefit;
    case kUnitStatusReserve:
        return kImgReserve;
    default:
        return otherwise;
    }
}

const char16_t* StatusWord(int status, const char16_t* otherwise) {
    switch (status) {
    case kUnitStatusStatic:
        return u"STATIC";
    case kUnitStatusRefit:
        return u"REFIT";
    case kUnitStatusReserve:
        return u"RESERVE";
    default:
        return otherwise;
    }
}

// The status line of a combat unit (button, marker and word) at the block top T.
void StatusLine(int unit, int W, int T) {
    Unit_s& u = gUnits[unit];
    GameState_s& gs = gGameState;
    // A withdrawing unit is put back to refit each time its block is drawn, and it gets plain text
    // instead of a button, so its status cannot be cycled here.
    if (u.withdraw) {
        gs.unitStatus[unit] = kUnitStatusRefit;
        EngSelectFont(6, true);
        EngAddFixedText(W - 200, T + 290, u"WITHDRAWING");
        return;
    }
    int status = gs.unitStatus[unit];
    // Values 1 to 4 are displayed as ready. Only the local copy changes; the stored status keeps
    // its value.
    if (status >= 1 && status <= 4) status = kUnitStatusReady;
    if (status > kUnitStatusStatic) return;
    const bool partisan = IsPartisanUnit(unit);
    const bool weak = IsUnitWeak(unit);
    int image = 0;
    const char16_t* word = nullptr;
    int star = 0;
    // Weakness is tested before readiness, so a weak unit reads DEPLETED even if it is also
    // unready. Weak partisans are left to the next branch and read UNREADY. The star still marks
    // both conditions when a status such as REFIT replaces the word.
    if (weak && !partisan) {
        image = StatusImage(status, kImgDepleted);
        word = StatusWord(status, u"DEPLETED");
        star = W - 210;
    } else if (!IsUnitReady(unit) || (weak && partisan)) {
        image = StatusImage(status, kImgUnready);
        word = StatusWord(status, u"UNREADY");
        star = W - 208;
    } else {
        image = StatusImage(status, kImgReady);
        word = StatusWord(status, u"READY");
    }
    // Image, star and word share one id, so a click on any of them cycles the status.
    const int id = unit + kIdStatus;
    EngAddImageButton(SideImage(image), id, OnCycleUnitStatus, W - 200, T + 289, 0, 0, false);
    EngSetToolTip(id, u"Change unit status.");
    EngSelectFont(6, true);
    if (star != 0) EngAddFixedTextButton(id, OnCycleUnitStatus, star, T + 289, u"*");
    // The width depends on the selected font, so font 6 has to be set before this. The word is
    // centred on the 80 pixel button: one 50 pixels wide starts 15 pixels in.
    const int width = EngTextWidth(word);
    EngAddFixedTextButton(id, OnCycleUnitStatus, W - 200 + (80 - width) / 2, T + 290, u"%s", word);
}

// SET STATIC for a unit that may dig in, else REACTIVATE for a static unit
// that may take its movement back.
void StaticOrderLine(int unit, int W, int y) {
    const int id = unit + kStaticOrderId;
    // Setting static wins if both orders are possible. The one flag then picks image, handler,
    // tooltip and word together, which keeps them consistent.
    const bool dig = CanSetUnitStatic(unit, false);
    if (!dig && !CanReactivateUnit(unit, false)) return;
    EngAddImageButton(SideImage(dig ? kImgSetStatic : kImgReactivate), id,
                      dig ? AskSetUnitStatic : AskReactivateUnit, W - 110, y, 0, 0, false);
    EngSetToolTip(id, dig ? u"Set unit to static - cost %d AP." : u"Reactivate static unit - cost %d AP.",
                  GetStaticModeCost(unit));
    EngSelectFont(6, true);
    const char16_t* word = dig ? u"SET STATIC" : u"REACTIVATE";
    EngAddFixedTextButton(id, dig ? AskSetUnitStatic : AskReactivateUnit,
                          W - 110 + (80 - EngTextWidth(word)) / 2, y + 1, u"%s", word);
}

// A construction HQ's rail repair order (RRC with its MP cost, clickable
// while the HQ has the movement for it) and its rail repair value (RRV).
void RailRepairLine(int unit, int W, int T) {
    const Unit_s& u = gUnits[unit];
    const int c = GetRailRepairStepCost(unit);
    EngSelectFont(2, true);
    if (u.cur < c) {
        // The missing order is recognised only inside this branch, so kNoRailRepair has to be
        // larger than the unit's movement for the dash to appear.
        if (c == kNoRailRepair)
            EngAddFixedText(W - 110, T + 285, u"RRC  -");
        else
            EngAddFixedText(W - 110, T + 285, u"RRC  %d", c);
    } else {
        const int id = unit + kIdRepairRail;
        EngAddFixedTextButton(id, OnRepairRail, W - 110, T + 285, u"RRC");
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(id, u"Repair rail in hex (cost %d MP).", c);
        EngAddFixedText(W - 60, T + 285, u"%d", c);
    }
    // Integer division drops the remainder: a value of 1700 shows as 3.
    EngAddFixedText(W - 196, T + 285, u"RRV  %d", GetHqRailRepairValue(unit) / 500);
}

void HqLines(int unit, int W, int T) {
    const Unit_s& u = gUnits[unit];
    if (u.leader > 0) {
        const Leader_s& l = LeaderAt(u.leader);
        // The mean of the ratings that matter to the kind of HQ: four with air for an air HQ, five
        // with land and armor otherwise. The divisor is a double to keep the decimal, so 6, 5, 7,
        // 6 and 4 give 28 / 5.0 = 5.6.
        const double rating = IsAirHq(unit) ? (l.admin + l.morale + l.initiative + l.air) / 4.0
                                            : (l.admin + l.morale + l.initiative + l.land + l.armor) / 5.0;
        EngSelectFont(6, true);
        // The surname's conversion has no room: only the rating shows.
        EngAddFixedText(W - 209, T + 306, u"%.0s (%.1f)", LeaderSurnameText(u.leader), rating);
    }
    EngSelectFont(2, true);
    if (IsAirHq(unit)) {
        Icon(kIconAirBases, W - 110, T + 210);
        EngAddFixedText(W - 66, T + 210, u"%d", CountAirBasesUnderAirHq(unit));
    } else {
        Icon(kIconCommandPoints, W - 110, T + 210);
        EngAddFixedText(W - 66, T + 210, u"%d:%d", CountHqCommandPoints(unit, 1), GetHqCpLimit(unit, false));
    }
    Icon(kIconHqElemA, W - 110, T + 228);
    // The two figures are read straight from squad slots 1 and 2, so they depend on the order of
    // an HQ's squads.
    EngAddFixedText(W - 66, T + 228, u"%d", int(u.sqd[1].num));
    Icon(kIconHqElemB, W - 110, T + 248);
    EngAddFixedText(W - 66, T + 248, u"%d", int(u.sqd[2].num));
    // The two buttons carry the HQ's own id, from which RefitFormation finds the units attached to
    // it. An air HQ gets neither.
    if (!IsAirHq(unit)) {
        EngAddImageButton(SideImage(kImgRefitOn), unit + kIdRefitOn, OnFormationRefitOn, W - 200, T + 289, 0,
                          0, false);
        EngSetToolTip(unit + kIdRefitOn, u"Turn formation refit status ON.");
        EngAddImageButton(SideImage(kImgRefitOff), unit + kIdRefitOff, OnFormationRefitOff, W - 110, T + 289,
                          0, 0, false);
        EngSetToolTip(unit + kIdRefitOff, u"Turn formation refit status OFF.");
    }
}

// The name line: Soviet divisions of a corps show the corps' short name.
void HexUnitNameLine(int unit, int W, int T) {
    const Unit_s& u = gUnits[unit];
    const int id = unit + kIdUnitName;
    EngSelectFont(2, true);
    struct Corps_s {
        const char* word;
        int base;
        const char16_t* plain;
        const char16_t* guards;
    };
    // Corps numbers are offset by the kind of division: a cavalry division with corps 1015 shows
    // the ordinal of 15 followed by CC, or GCC when corpsGds is set. The words are looked for in
    // the unit's full name.
    static const Corps_s kCorps[] = {{"Rifle Division", 0, u"%s (%s RC)", u"%s (%s GRC)"},
                                     {"Cavalry Division", 1000, u"%s (%s CC)", u"%s (%s GCC)"},
                                     {"Mountain Division", 2000, u"%s (%s MC)", u"%s (%s GMC)"}};
    if (u.corps > 0)
        for (const Corps_s& c : kCorps) {
            if (!UnitFullNameContains(unit, c.word)) continue;
            // The unit's own name is cut to 20 characters here instead of 28, which leaves room
            // for the corps in brackets.
            const std::u16string wide = EngWiden(FormatOrdinal(u.corps - c.base));
            EngAddFixedTextButton(id, OnShowUnitFromList, W - 200, T + 155, u.corpsGds ? c.guards : c.plain,
                                  ShortName(unit, 20), wide);
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(id, u"Show Unit Detail.");
            return;
        }
    // Reached by units without a corps and by those whose name contains none of the three division
    // words.
    EngAddFixedTextButton(id, OnShowUnitFromList, W - 200, T + 155, u"%.28s", ShortName(unit, 28));
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(id, u"Show Unit Detail.");
}

void FullBlock(int r, int unit) {
    Unit_s& u = gUnits[unit];
    const GameState_s& gs = gGameState;
    const int W = Right(), T = kFullBlock * r;
    const int side = gs.playerSide;
    // 1. The toggle.
    const int toggle = (gs.selection.flags[r] ? kToggleOn : kToggleOff) + kToggleSideStep * side;
    // The id holds the row, not the unit, so OnToggleUnitRow works on the list entry. Rows count
    // up from 250 and HQ lines start from 300, so a row of 50 or more would run into the HQ ids.
    EngAddImageButton(toggle, kIdUnitToggle + r, OnToggleUnitRow, W - 215, T + 145, 0, 0, false);
    EngSetToolTip(kIdUnitToggle + r, u"Left-click toggle unit selection.~Right-click show unit detail.");
    // 2.
    if (u.cur > u.move) u.cur = u.move;
    // 3. The counter.
    AddUnitCounter(unit, kCounterArtSize, W - 198, T + 195, W - 120, T + 265, true);
    // 4. The counter's numbers.
    EngSelectFont(1, true);
    const uint32_t text = GetCounterTextColor(unit);
    // An air base has no attack value on its counter, so a fixed 0 is printed. A single-digit
    // movement is shifted 4 pixels right to stay centred.
    if (u.hq == kHqAirBase) {
        EngAddFixedText(W - 198 + (u.cur < 10 ? 22 : 18), T + 243, u"0-%d", int(u.cur));
        EngSetListTextColour(text);
        if (!gEditorMode) {
            EngSelectFont(2, true);
            // This object acts until the end of the block, so it has to be declared before both
            // combat value calls.
            DisplayValueScope_c quiet;
            EngAddFixedText(W - 110, T + 195, u"AC  %d / %d", GetUnitCombatValue(unit, false, false, true),
                            GetUnitCombatValue(unit, true, false, true));
        }
    } else {
        const int a = CounterAttackValue(unit);
        // Fewer digits start further right to keep the text centred: attack 8 with movement 6
        // gives 18 + 4 = 22, attack 15 with movement 12 gives 11.
        int dx = a < 10 ? 18 : a < 20 ? 11 : 10;
        if (u.cur < 10) dx += 4;
        EngAddFixedText(W - 198 + dx, T + 243, u"%d-%d", a, int(u.cur));
        EngSetListTextColour(text);
    }
    // 5. By HQ level.
    EngSelectFont(2, true);
    // A construction HQ shows supplies and fuel lower down and without ammunition, because the
    // rail repair figures are part of its block.
    if (u.hq == kHqConstruction) {
        RailRepairLine(unit, W, T);
        PercentLine(kPanelIconSupplies, W - 110, T + 235, u.sup, u.sNeed, false);
        PercentLine(kPanelIconFuel, W - 110, T + 250, u.fuel, u.fNeed, false);
    } else if (u.hq >= kHqHighCommand && u.hq <= kHqCorps) {
        HqLines(unit, W, T);
    } else {
        const bool combat = IsCombatUnit(unit);
        EngSelectFont(2, true);
        if (combat && u.motorized == 2) EngAddFixedText(W - 105, T + 192, u"MOTORIZED");
        // A unit with motorized 2 gets both lines; one with only wasStatic set gets just this one.
        if (combat && (u.motorized == 2 || u.wasStatic)) EngAddFixedText(W - 105, T + 205, u"NO ATTACK");
        PercentLine(kPanelIconSupplies, W - 110, T + 220, u.sup, u.sNeed, true);
        PercentLine(kPanelIconFuel, W - 110, T + 235, u.fuel, u.fNeed, true);
        PercentLine(kPanelIconAmmo, W - 110, T + 250, u.ammo, u.aNeed, true);
    }
    // 6. Strategic movement.
    EngSelectFont(2, true);
    // This spot has three uses: a dash for a static unit, a link back to the HQ for a support unit
    // that is not itself an HQ, and the strategic movement left for the others.
    if (gs.unitStatus[unit] == kUnitStatusStatic) {
        Icon(kIconStrategic, W - 196, T + 270);
        EngAddFixedText(W - 160, T + 270, u"-");
    } else if (IsSupportUnit(unit) && u.hq == 0) {
        EngAddFixedTextButton(unit + kIdReturnToHq, OnReturnToHq, W - 196, T + 270, u"RETURN TO HQ");
        EngSetListTextColour(kPanelLinkColour);
    } else {
        Icon(kIconStrategic, W - 196, T + 270);
        EngAddFixedText(W - 160, T + 270, u"%d", int(u.curStrat));
    }
    // 7. Status.
    if (IsCombatUnit(unit)) StatusLine(unit, W, T);
    // 9. Transport.
    const bool hq = u.hq > 0;
    if (u.loaded == 1 || u.loaded == 2) {
        const bool train = u.loaded == 1;
        // HQs that can order a formation refit already have a button at T + 289 in this column, so
        // the transport button of any HQ moves up.
        const int y = hq ? T + 270 : T + 289;
        EngAddImageButton(SideImage(train ? kImgOnTrain : kImgOnShips), unit + kIdUnload, OnUnloadUnit,
                          W - 110, y, 0, 0, false);
        EngSetToolTip(unit + kIdUnload, train ? u"Unload unit from train." : u"Unload unit from ships.");
        EngSelectFont(6, true);
        EngAddFixedTextButton(unit + kIdUnload, OnUnloadUnit, W - 100, y + 1,
                              train ? u"ON TRAIN" : u"ON SHIPS");
    } else {
        // Any value other than 1 (train) or 2 (ships) is reset to 0 while drawing. The static
        // order uses the same place as the unload button, so a loaded unit is not offered it.
        u.loaded = 0;
        if (IsCombatUnit(unit)) StaticOrderLine(unit, W, T + 289);
    }
    // 10. The bottom figures.
    EngSelectFont(2, true);
    // An air base counts planes where other units count men, guns and AFVs. The third plane figure
    // adds recon, transport and EW planes together.
    if (u.hq == kHqAirBase) {
        Icon(kIconFighters, W - 210, T + 320);
        EngAddFixedText(W - 210, T + 336, u"%d", CountUnitAirGroupPlanes(unit, kPlaneKindFighters));
        Icon(kIconBombers, W - 150, T + 320);
        EngAddFixedText(W - 150, T + 336, u"%d", CountUnitAirGroupPlanes(unit, kPlaneKindBombers));
        Icon(kIconOtherPlanes, W - 80, T + 320);
        EngAddFixedText(W - 80, T + 336, u"%d",
                        CountUnitAirGroupPlanes(unit, kPlaneKindRecon) +
                            CountUnitAirGroupPlanes(unit, kPlaneKindTransports) +
                            CountUnitAirGroupPlanes(unit, kPlaneKindEw));
    } else {
        Icon(kPanelIconMen, W - 184, T + 320);
        EngAddFixedText(W - 184, T + 336, u"%d", CountUnitMen(unit, true));
        Icon(kPanelIconGuns, W - 115, T + 320);
        EngAddFixedText(W - 115, T + 336, u"%d", CountUnitGuns(unit, true));
        Icon(kPanelIconArmour, W - 48, T + 320);
        EngAddFixedText(W - 48, T + 336, u"%d", CountUnitAfvs(unit, true));
    }
    // 11. The superior HQ.
    if (u.hq != kHqHighCommand && u.hhq > 0 && u.hhq < kUnitRefLocation && IsUnitId(u.hhq) &&
        gUnits[u.hhq].type != 0 && gUnits[u.hhq].hq > 0) {
        const int hhq = u.hhq;
        // The brackets hold the distance to the HQ and its command range: (7/5) means the unit is
        // two hexes too far away. The id belongs to the HQ, so units under the same HQ lead to the
        // same place.
        EngAddFixedTextButton(hhq + kIdHqLine, OnFindHqUnit, W - 200, T + 170, u" %.19s (%d/%d)",
                              ShortName(hhq, 19), UnitDistance(unit, hhq), GetHqCommandRange(hhq));
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(hhq + kIdHqLine, u"Find HQ Unit.");
    }
    // 12. The name.
    HexUnitNameLine(unit, W, T);
}

void RefitFormation(int hq, bool on) {
    // Unit 0 is not a real unit, so the walk starts at 1. It stops at the unit count or the table
    // size, whichever comes first.
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // Only units attached directly to this HQ are touched: unused records, units off the map,
        // other HQs and support units are passed over, and the walk does not descend into
        // subordinate HQs.
        if (u.type == 0 || u.hhq != hq || u.x <= 0 || u.hq > 0 || IsSupportUnit(id)) continue;
        uint8_t& status = gGameState.unitStatus[id];
        // Static units keep their status in both directions. Switching on overrides any other
        // status, reserve included, while switching off returns only units in refit to ready.
        if (status == kUnitStatusStatic) continue;
        if (on)
            status = kUnitStatusRefit;
        else if (status == kUnitStatusRefit)
            status = kUnitStatusReady;
    }
}

void RebuildMap() {
    EngRefreshWindow(kScreenMap, true);
}

} // namespace

// The attack value a counter shows: the combat value / 100, at least 1; 0
// for a routed unit, an HQ or a weak unit.
int CounterAttackValue(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.routed || u.hq > 0 || IsUnitWeak(unit)) return 0;
    DisplayValueScope_c quiet;
    // 1250 gives 12, while 60 would divide to 0 and is raised to 1. That keeps 0 for the units
    // turned away above.
    return std::max(1, GetUnitCombatValue(unit, false, false, true) / 100);
}

// The counter of the unit in the box, layered as on the map.
void AddUnitCounter(int unit, int s, int x0, int y0, int x1, int y1, bool highlight) {
    const int frame = GetCounterFrameImage(unit, s);
    // Without a frame image nothing else is drawn, so no loose layers appear. The later images go
    // over the earlier ones, which makes the order of the calls below part of the look.
    if (frame <= 0) return;
    EngAddImagePart(frame, x0, y0, x1, y1, 0xFFFFFFFFu);
    // Held in 64 bits so that -1, meaning no formation colour, differs from the 32-bit colour
    // 0xFFFFFFFF. In that case the image is drawn with the same value as the other layers.
    const int64_t colour = GetFormationColor(unit);
    EngAddImagePart(GetCounterTypeImage(unit, s), x0, y0, x1, y1,
                    colour == -1 ? 0xFFFFFFFFu : uint32_t(colour));
    if (highlight) {
        // The highlight box is larger than the counter, by 3 pixels to the left and top and 4 to
        // the right and bottom, so it shows as a border.
        const int h = GetUnitHighlightState(unit, s);
        if (h > 0) EngAddImagePart(h, x0 - 3, y0 - 3, x1 + 4, y1 + 4, 0xFFFFFFFFu);
    }
    EngAddImagePart(GetCounterSizeImage(unit, s), x0, y0, x1, y1, 0xFFFFFFFFu);
    if (gUnits[unit].routed && !gEditorMode)
        EngAddImagePart(GetCounterExtraImage(unit, s), x0, y0, x1, y1, 0xFFFFFFFFu);
    EngAddImagePart(GetCounterInfoImage(unit, s), x0, y0, x1, y1, 0xFFFFFFFFu);
    EngAddImagePart(GetCounterMoveImage(unit, s), x0, y0, x1, y1, 0xFFFFFFFFu);
}

void BuildHexUnitList(int) {
    const GameState_s& gs = gGameState;
    if (gs.mapMode == kMapModeAirTransfer) {
        // DrawHexAirGroupRow may replace airSelection with an empty list. The count is read afresh
        // on each pass, so the loop then ends.
        for (int r = 0; r < gs.airSelection.count && r < kUnitListMax; ++r)
            DrawHexAirGroupRow(r);
        return;
    }
    for (int r = 0; r < gs.selection.count && r < kUnitListMax; ++r)
        DrawHexUnitListPanel(r);
}

void DrawHexUnitListPanel(int r) {
    const GameState_s& gs = gGameState;
    // Nothing is listed while the AI moves.
    if (gs.aiMoving || r < 0 || r >= kUnitListMax) return;
    // The choice depends on the size of the whole stack and not on this row, so a stack of four
    // gets four compact rows instead of three blocks and a row.
    if (gs.selection.count > kFullBlocksMax || gUiStackAdded) {
        DrawHexUnitRow(r);
        return;
    }
    const int unit = gs.selection.ids[r];
    if (r >= kFullBlocksMax || unit < 1 || unit >= kUnitRefLocation || !IsUnitId(unit)) return;
    gUiShowRailInfo = 0;
    if (gUnits[unit].type < 1 || gUnits[unit].type >= kMaxObTypes) return;
    FullBlock(r, unit);
}

void DrawHexUnitRow(int r) {
    const GameState_s& gs = gGameState;
    if (r < 0 || r >= kUnitListMax) return;
    const int unit = gs.selection.ids[r];
    if (unit < 1 || unit >= kUnitRefLocation || !IsUnitId(unit)) return;
    gUiShowRailInfo = 0;
    const Unit_s& u = gUnits[unit];
    // A row that is turned away here leaves a gap, because the position of each row comes from its
    // index.
    if (u.player != gs.playerSide || u.type < 1 || u.type >= kMaxObTypes) return;
    const int W = Right(), y0 = kCompactRow * r;
    const int toggle = gs.playerSide == kSideSoviet ? kSmallToggleSoviet : kSmallToggleAxis;
    // Compact rows use the same ids as full blocks, so one handler serves both forms.
    EngAddImageButton(toggle, kIdUnitToggle + r, OnToggleUnitRow, W - 215, y0 + 145, 0, 0, false);
    EngSetToolTip(kIdUnitToggle + r, u"Left-click toggle unit selection.~Right-click show unit detail.");
    EngSelectFont(2, true);
    EngAddFixedTextButton(unit + kIdUnitName, OnShowUnitFromList, W - 180, y0 + 147, u" %.27s",
                          ShortName(unit, 27));
    EngSetToolTip(unit + kIdUnitName, u"Show Unit Detail.");
    EngAddFixedText(W - 150, y0 + 160, u" %d - %d", CounterAttackValue(unit), int(u.cur));
    // The small counter is drawn where the toggle stands, so a selected unit shows its counter
    // there and an unselected one the bare toggle.
    if (gs.selection.flags[r])
        AddUnitCounter(unit, kSmallCounterArtSize, W - 214, y0 + 146, W - 184, y0 + 174, false);
}

void DrawHexAirGroupRow(int r) {
    GameState_s& gs = gGameState;
    if (r < 0 || r >= kUnitListMax) return;
    const int g = gs.airSelection.ids[r];
    if (g < 1 || g >= kMaxAirGroups) return;
    gUiShowRailInfo = 0;
    const AirGroup_s& grp = gAirGroups[g];
    const int base = grp.base;
    // One group based at a unit with "Reserve" in its name empties the whole air selection, not
    // just this row.
    if (IsUnitId(base) && UnitFullNameContains(base, "Reserve")) {
        gs.airSelection = UnitList_s{};
        return;
    }
    if (grp.airType < 1 || grp.airType >= kMaxAircraft || !IsUnitId(base) ||
        gUnits[base].player != gs.playerSide)
        return;
    const Aircraft_s& a = gAircraft[grp.airType];
    const int W = Right(), y0 = kAirRow * r;
    const int toggle = gs.playerSide == kSideSoviet ? kSmallToggleSoviet : kSmallToggleAxis;
    EngAddImageButton(toggle, kIdAirToggle + r, OnToggleAirGroupRow, W - 215, y0 + 155, 0, 0, false);
    EngSetToolTip(kIdAirToggle + r, u"Left-click toggle unit selection.");
    const std::string group = ReportFieldBytes(grp.name, sizeof grp.name),
                      plane = ReportFieldBytes(a.name, sizeof a.name);
    // Both shortened names are kept as copies, since the text below needs them at the same time.
    const std::u16string groupShort = AbbreviateUnitName(gNameAbbreviator, 11, {group.c_str()});
    const std::u16string planeShort = AbbreviateUnitName(gNameAbbreviator, 7, {plane.c_str()});
    EngSelectFont(2, true);
    EngAddFixedTextButton(g + kIdAirName, OnViewAirGroupRow, W - 180, y0 + 164, u"%.11s %.7s x %d",
                          groupShort, planeShort, int(grp.ready));
    EngSetToolTip(g + kIdAirName, u"%s %s x %d ~ ~Click to view air unit details", EngWiden(group),
                  EngWiden(plane), int(grp.ready));
    // The stored range is divided by 10 and truncated: 455 shows as 45.
    EngAddFixedText(W - 160, y0 + 186, u"range  %d", a.range / 10);
    if (gs.airSelection.flags[r]) {
        const int s = kSmallCounterArtSize;
        // This is the counter of the group's base unit, cut down to frame, type and size. The last
        // two get smaller boxes that fit inside the frame.
        EngAddImagePart(GetCounterFrameImage(base, s), W - 214, y0 + 156, W - 184, y0 + 184, 0xFFFFFFFFu);
        EngAddImagePart(GetCounterTypeImage(base, s), W - 212, y0 + 163, W - 189, y0 + 179, 0xFFFFFFFFu);
        EngAddImagePart(GetCounterSizeImage(base, s), W - 212, y0 + 157, W - 188, y0 + 162, 0xFFFFFFFFu);
    }
}

void OnToggleUnitRow(int id) {
    UnitList_s& sel = gGameState.selection;
    const int r = id - kIdUnitToggle;
    // The row is checked against the current count as well as the table size, so a row past the
    // end of the list is ignored.
    if (r < 0 || r >= kUnitListMax || r >= sel.count) return;
    sel.flags[r] = sel.flags[r] ? 0 : 1;
    gUiCityOpen = gUiElementOpen = gUiAirUnitOpen = gUiUnitToeOpen = 0;
    // The flag has to be changed before this call, because the move is planned for the units now
    // selected, starting from the list's own hex.
    PlanSelectedStackMove(sel.x, sel.y);
    RebuildMap();
}

void OnToggleAirGroupRow(int id) {
    UnitList_s& sel = gGameState.airSelection;
    const int r = id - kIdAirToggle;
    if (r < 0 || r >= kUnitListMax || r >= sel.count) return;
    sel.flags[r] = sel.flags[r] ? 0 : 1;
    // Unlike the unit toggle, this leaves an open air unit panel alone and plans no move.
    gUiElementOpen = gUiCityOpen = gUiUnitToeOpen = 0;
    RebuildMap();
}

void OnViewAirGroupRow(int id) {
    const int g = id - kIdAirName;
    if (g < 1 || g >= kMaxAirGroups) return;
    gUiSelectedAirGroup = g;
    // The base unit is selected along with the group, so both selections refer to the same place.
    gUiSelectedUnit = gAirGroups[g].base;
    gUiAirUnitOpen = 1;
    gUiElementOpen = gUiCityOpen = 0;
    RebuildMap();
}

void OnShowUnitFromList(int id) {
    gUiSelectedUnit = id - kIdUnitName;
    // The other side panels are closed first, so the unit's detail is not hidden behind one that
    // was open.
    gUiCityOpen = gUiToeOpen = gUiBuildUnitOpen = gUiLeaderOpen = gUiElementOpen = gUiAirUnitOpen = 0;
    RebuildMap();
}

void OnFindHqUnit(int id) {
    const int hq = id - kIdHqLine;
    if (!IsUnitId(hq) || gUnits[hq].type == 0) return;
    // The unit selection is dropped and the hex selection moves to the HQ. The coordinates have to
    // be set first, as both the unit list and the map centring read them.
    gUiSelectedUnit = 0;
    gUiSelHexX = gUnits[hq].x;
    gUiSelHexY = gUnits[hq].y;
    ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kAll, &gGameState.selection);
    CenterMapWindowOnHex(kScreenMap, gUiSelHexX, gUiSelHexY);
    gUiMapDirty = 1;
}

void OnCycleUnitStatus(int id) {
    const int unit = id - kIdStatus;
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    uint8_t& status = gGameState.unitStatus[unit];
    // Partisans and static units cannot be cycled; a static unit leaves that state through the
    // reactivate order.
    if (IsPartisanUnit(unit) || status == kUnitStatusStatic) return;
    // Values 1 to 4 count as ready, as in StatusLine, so a click always moves on from the status
    // the player sees.
    const int now = status >= 1 && status <= 4 ? kUnitStatusReady : status;
    // A ready unit that is not a fort goes from ready to refit to reserve and back to ready.
    // Reserve needs more than 2 movement points: with 2 left, refit leads straight back to ready.
    // Any other unit never enters reserve and just switches between ready and refit.
    if (IsUnitReady(unit) && !IsFortUnit(unit)) {
        if (now == kUnitStatusReady)
            status = kUnitStatusRefit;
        else if (now == kUnitStatusRefit)
            status = gUnits[unit].cur > 2 ? kUnitStatusReserve : kUnitStatusReady;
        else
            status = kUnitStatusReady;
    } else {
        status = now == kUnitStatusReady ? kUnitStatusRefit : kUnitStatusReady;
    }
    RebuildMap();
}

void OnFormationRefitOn(int id) {
    ShowTimedMessage(u"All units reporting directly to this HQ ~ will have their status set to REFIT");
    RefitFormation(id - kIdRefitOn, true);
    RebuildMap();
}

void OnFormationRefitOff(int id) {
    ShowTimedMessage(u"All units reporting directly to this HQ ~ will have their REFIT status turned OFF");
    RefitFormation(id - kIdRefitOff, false);
    RebuildMap();
}

void OnReturnToHq(int id) {
    const int unit = id - kIdReturnToHq;
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    // The hex is remembered before the position is cleared, because the list is refilled from it
    // afterwards.
    const int x = u.x, y = u.y;
    // Coordinates of 0 take the unit off the map, which is also how RefitFormation recognises
    // units to pass over.
    u.x = 0;
    u.y = 0;
    // The position change is noted and the hex index rebuilt before the hex is listed again, so
    // that the list no longer finds the unit there.
    NoteUnitPositionChange();
    RebuildUnitHexIndex();
    ListUnitsInHex(x, y, UnitListFilter::kAll, &gGameState.selection);
    RebuildMap();
    gUiMapDirty = 1;
}

void OnRepairRail(int id) {
    const int unit = id - kIdRepairRail;
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    // A refused order changes nothing here and skips the redraw. An accepted one also ends the
    // chance to undo.
    if (!OrderHqRailRepair(unit)) return;
    gUiUndoAvailable = 0;
    RebuildMap();
    gUiMapDirty = 1;
    gUiMapDirty = 1;
}

void OnUnloadUnit(int id) {
    const int unit = id - kIdUnload;
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    // Too few strategic points block the unloading only where the supply grid is above 0;
    // elsewhere the unit unloads with whatever it has left.
    if (u.curStrat < kUnloadStrategicCost && SupplyGridAt(u.x, u.y) > 0) {
        ShowTimedMessage(u"15 Strategic MPs are required to unload");
        return;
    }
    // The result goes into 8 unsigned bits, so it is held at 0: with 40 points 25 remain, while 10
    // give 0 instead of wrapping round to 251.
    u.curStrat = uint8_t(u.curStrat < kUnloadStrategicCost ? 0 : u.curStrat - kUnloadStrategicCost);
    GetUnitMpPercent(unit);
    u.loaded = 0;
    const int saved = gLastMovedUnit;
    // The unit stands in as the last moved one only while the hex is sorted out. The former value
    // is restored afterwards, so unloading does not count as a move for later code.
    gLastMovedUnit = unit;
    DisplaceUnitsFromHex(u.x, u.y, u.player);
    gLastMovedUnit = saved;
    ClearMapPanelFlags();
    RebuildMap();
}

void InstallHexUnitList() {
    // Until this has run, the map screen has no builder from here and the list does not appear.
    gMapPanelBuilders.hexUnitList = BuildHexUnitList;
}
