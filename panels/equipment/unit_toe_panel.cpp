/*
 * Draws the selected unit's TOE panel in one of two views, chosen by gUiUnitToeSlot: 0 sets the
 * TOE against what the unit holds, a formation type id sets the current TOE against that type. The
 * drawing functions place texts and links, and a link's id carries a unit or type number on top of
 * a base. The click handlers subtract the base, change gUiUnitToeSlot and rebuild the map, so the
 * next drawing takes the other view. ObUpgrade defines one step of the upgrade chain for both
 * drawing and handlers.
 */
#include "panels/equipment/unit_toe_panel.h"

#include <cstring>
#include <string>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/units/unit_counts.h"
#include "panels/equipment/element_panel.h"
#include "panels/equipment/toe_panel.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/queries/turn_count.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// A handler gets its unit or type back by subtracting its base. The link ranges lie 10000 apart,
// so they stay distinct as long as the numbers added are below 10000.
constexpr int kIdUnitToeExit = 1, kIdToggleBase = 10000, kIdUnitToeNextBase = 20000, kIdPrevBase = 30000;
constexpr int kTypeNameWidth = 29, kUnitToeNameWidth = 30;

// The upgrade of a formation type when it names another type, else 0.
int ObUpgrade(int obType) {
    if (!IsObTypeId(obType)) return 0;
    const int next = gObTypes[obType].upgrade;
    // A type that names itself or an invalid type ends the chain, so callers need only test for a
    // result above 0.
    return next != obType && IsObTypeId(next) ? next : 0;
}

int UnitObType(int unit) {
    return IsUnitId(unit) ? gUnits[unit].type : 0;
}

template <class... A>
void UnitToeLink(int id, EngElementClickFn fn, int x, int y, const char16_t* format, const A&... args) {
    EngAddFixedTextButton(id, fn, x, y, format, args...);
    // The colour is set after the button has been added; keep this order.
    EngSetListTextColour(kPanelLinkColour);
}

void UnitToeExitButton() {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdUnitToeExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdUnitToeExit, u"Exit Unit TOE Display.");
}

// The type name of a row's code, with the Hiwis a German unit holds in its
// support and labour rows.
std::u16string ActualName(const Unit_s& u, int code) {
    const std::u16string name = EngWiden(ReportFieldBytes(ElemTypeName(code), 30));
    if (u.nat == kNationGermany && code == kElemCodeSupport && u.hiwi_Sup > 0)
        return EngFormat(u"%s (Hiwis %d)", name, int(u.hiwi_Sup));
    if (u.nat == kNationGermany && code == kElemCodeLaborSquad && u.hiwi_Lab > 0)
        return EngFormat(u"%s (Hiwis %d)", name, int(u.hiwi_Lab));
    return name;
}

void DrawToeAgainstActual(int unit, int type, int lh) {
    const Unit_s& u = gUnits[unit];
    EngSelectFont(1, true);
    EngAddFixedText(160, 44 + 6 * lh, u"TOE");
    EngAddFixedText(110, 38 + 8 * lh, u"%s", ObTypeShortName(type, kTypeNameWidth));
    EngAddFixedText(450, 44 + 6 * lh, u"ACTUAL");
    EngAddFixedText(400, 38 + 8 * lh, u"%s", UnitLabel(unit, kUnitToeNameWidth));
    EngSelectFont(2, true);
    const int titles = 150 + 3 * lh;
    EngAddFixedText(110, titles, u"NUM");
    EngAddFixedText(160, titles, u"GROUND ELEMENT");
    EngAddFixedText(400, titles, u"NUM");
    EngAddFixedText(450, titles, u"GROUND ELEMENT");
    EngAddFixedText(650, titles, u"PCT");
    int y = 150 + 5 * lh;
    // Both columns are drawn from the same rows, so TOE and actual counts of a code stand side by
    // side, with 0 where one side has none.
    for (const ToeCodeRow_s& r : ListToeCodeRows(unit, type)) {
        const std::u16string typeName = EngWiden(ReportFieldBytes(ElemTypeName(r.code), 30));
        EngAddFixedText(110, y, u"%d", r.toe);
        EngAddFixedText(160, y, u"%s", typeName);
        EngAddFixedText(400, y, u"%d", r.actual);
        EngAddFixedText(450, y, u"%s", ActualName(u, r.code));
        // Without a TOE there is nothing to measure against, and support elements get a percentage
        // only in a unit with an HQ level. 45 held against a TOE of 60 shows 75%.
        if (r.toe > 0 && (r.code != kElemCodeSupport || u.hq > 0))
            EngAddFixedText(650, y, u"%-2d%%", ClampedPercent(r.actual, r.toe, 999, 0));
        y += lh;
    }
    const int menY = y - lh + 3 * lh;
    EngAddFixedText(110, menY, u"men:  %d", GetObTypeMen(unit, type));
    EngAddFixedText(400, menY, u"men:  %d", CountUnitMen(unit, false));
    // The link exists only when there is an upgrade to show. Its id carries the unit, and
    // ToggleToeCompare looks the upgrade up again on the click.
    if (const int next = ObUpgrade(type); next > 0)
        UnitToeLink(kIdToggleBase + unit, ToggleToeCompare, 500, gScreenHeight - 20,
                    u"Show Next TOE(OB) Upgrade(%d)", next);
}

// Every slot of the type with an element and a count, in slot order.
void SlotList(int obType, int x, int top, int lh) {
    const ObType_s& o = ObTypeAt(obType);
    int y = top;
    for (int i = 0; i < kObTypeSlots; ++i) {
        // Nothing is merged here: two slots with the same element give two rows. A skipped slot
        // leaves no gap, because y advances only after a drawn row.
        if (o.sqd[i] <= 0 || o.sqdNum[i] <= 0 || !IsGroundElemId(o.sqd[i])) continue;
        const GroundElem_s& e = gGroundElems[o.sqd[i]];
        EngAddText(x, y, u"%d", int(o.sqdNum[i]));
        EngAddText(x + 50, y, u"%s", EngWiden(ReportFieldBytes(e.name, 30)));
        y += lh;
    }
}

void DrawToeAgainstToe(int unit, int type, int compared, int lh) {
    const ObType_s& c = ObTypeAt(compared);
    // The stored date may hold zeros, so it is resolved once and then used for both the heading
    // and the turn count.
    const FirstMonth_s first = ResolveFirstMonth(c.firstYear, c.firstMonth);
    EngSelectFont(1, true);
    EngAddFixedText(110, 44 + 6 * lh, u"Current TOE(OB)");
    EngAddFixedText(110, 38 + 8 * lh, u"%s (%d)", ObTypeShortName(type, kTypeNameWidth), type);
    EngAddFixedText(400, 44 + 6 * lh, u"TOE(OB) of %s %d", MonthInitial(first.month), first.year);
    EngAddFixedText(400, 38 + 8 * lh, u"%s (%d)", ObTypeShortName(compared, kTypeNameWidth), compared);
    EngSelectFont(2, true);
    const int titles = 150 + 3 * lh;
    EngAddFixedText(110, titles, u"NUM");
    EngAddFixedText(160, titles, u"GROUND ELEMENT");
    EngAddFixedText(400, titles, u"NUM");
    EngAddFixedText(450, titles, u"GROUND ELEMENT");
    SlotList(type, 110, 150 + 5 * lh, lh);
    SlotList(compared, 400, 150 + 5 * lh, lh);
    EngSetListArea(kEngBarVertical, 110, 235, 705, gScreenHeight - 90, 0);
    const int h = gScreenHeight;
    // The two lists can differ in length, so the men lines hang from the screen bottom instead of
    // following the rows. Both pass unit 0, which keeps the two figures comparable.
    EngAddFixedText(110, h - 60, u"men:  %d", GetObTypeMen(0, type));
    EngAddFixedText(400, h - 60, u"men:  %d", GetObTypeMen(0, compared));
    EngAddFixedText(590, h - 60, u"Upgrade in %d turns", CountTurnsUntilDate(first.year, first.month, 1));
    if (const int next = ObUpgrade(compared); next > 0)
        UnitToeLink(kIdUnitToeNextBase + next, ShowNextToe, 610, h - 40, u"Next TOE(OB) ->");
    // At the first upgrade there is no earlier type to compare with, since one step back would be
    // the current type already shown on the left.
    if (ObUpgrade(type) != compared)
        UnitToeLink(kIdPrevBase + compared, ShowPreviousToe, 490, h - 40, u"<- Prev TOE(OB)");
    UnitToeLink(kIdToggleBase + unit, ToggleToeCompare, 500, h - 20, u"Switch to TOE display");
}

} // namespace

int PreviousToeInChain(int unit, int compared) {
    int at = ObUpgrade(UnitObType(unit));
    // With a chain 5 -> 8 -> 12 -> 20 and a unit of type 5, comparing 20 gives 12, comparing 12
    // gives 8 and comparing 8 gives 0. The step limit ends the walk when upgrades form a loop.
    for (int steps = 0; at > 0 && steps < kMaxObTypes; ++steps) {
        const int next = ObUpgrade(at);
        // ObUpgrade returns 0 at the end of the chain, so without the second test a compared value
        // of 0 would match there.
        if (next == compared && next > 0) return at;
        at = next;
    }
    return 0;
}

void DrawUnitToePanel(int) {
    const int unit = gUiSelectedUnit;
    if (!IsUnitId(unit) || !IsObTypeId(gUnits[unit].type)) return;
    const int type = gUnits[unit].type;
    // This stays the unit's own type in both views, even while a later type is being compared.
    gUiToeObType = type;
    UnitToeExitButton();
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr) + 1;
    // A slot value that is not a valid formation type falls back to the TOE/actual view.
    if (gUiUnitToeSlot > 0 && IsObTypeId(gUiUnitToeSlot))
        DrawToeAgainstToe(unit, type, gUiUnitToeSlot, lh);
    else
        DrawToeAgainstActual(unit, type, lh);
    gUiToeObType = type;
}

void ToggleToeCompare(int id) {
    const int unit = id - kIdToggleBase;
    // From a comparison this returns to the TOE/actual view, however far along the chain it was.
    // From that view it opens the first upgrade, or stays put when ObUpgrade gives 0.
    gUiUnitToeSlot = gUiUnitToeSlot == 0 ? ObUpgrade(UnitObType(unit)) : 0;
    PumpAndRebuildMap();
}

void ShowNextToe(int id) {
    const int type = id - kIdUnitToeNextBase;
    gUiUnitToeSlot = IsObTypeId(type) ? type : 0;
    PumpAndRebuildMap();
}

void ShowPreviousToe(int id) {
    // The id holds only the compared type, so the chain's start comes from the selected unit. A
    // result of 0 brings back the TOE/actual view.
    gUiUnitToeSlot = PreviousToeInChain(gUiSelectedUnit, id - kIdPrevBase);
    PumpAndRebuildMap();
}
