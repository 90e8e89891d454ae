/*
 * Builds the map's unit detail panel and the larger unit screen, and answers the clicks that lead
 * from them to other views. The panel draws gUiSelectedUnit and the screen draws
 * gUiUnitScreenUnit; both share the element rows, the attached-unit lists and the link helpers.
 * Drawing turns records into text elements whose ids often carry a base plus a record number, and
 * the click handlers subtract the base, set the selection and open flags, and have the map
 * rebuilt. DrawUnitDetailPanel must set the line step gT before its pieces run, because they
 * compute their rows from it. InstallUnitDetailPanel hooks both views into the map panels and the
 * screen registry.
 */
#include "panels/unit/unit_detail_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/values/force_estimate.h"
#include "air/bases/air_bases.h"
#include "air/missions/air_supply.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/command/hq_buildup.h"
#include "forces/command/hq_changes.h"
#include "forces/command/unit_orders.h"
#include "forces/units/element_combat_class.h"
#include "ground/battle/combat_class_table.h"
#include "forces/leaders/rank_titles.h"
#include "ground/battle/combat_value.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "forces/units/element_types.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/paint/counter_art.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/air_names.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/stacks/stack_placement.h"
#include "turn/forts/construction_values.h"
#include "turn/supply/hq_resupply.h"
#include "state/settings/editor_flags.h"

// Chooses which list HqUnitList shows: 0 for the on-map subordinates, any other value for the
// support units held off the map.
uint8_t gUiShowAttachedSupport = 0;
// Both are rewritten by KeepListTop at each draw of an HQ or air base. The second holds the end of
// the visible window, capped by the list's length, and not the length itself.
int32_t gUiAttachedListTop = 0, gUiAttachedListCount = 0;
// The unit screen's unit is kept apart from gUiSelectedUnit; OpenUnitScreen sets it and
// OnExitUnitScreen puts it back to 0.
int32_t gUiSelectedElementType = 0, gUiUnitScreenUnit = 0;

namespace {

// Element ids of the fixed buttons.
constexpr int kIdUnitDetailExit = 2, kIdUnitScreenExit = 1, kIdRebuild = 41, kIdFreezeFormation = 42,
              kIdFreezeUnit = 43, kIdRole = 44, kIdAdd = 51, kIdSub = 52, kIdUnitAssign = 53, kIdLock = 54,
              kIdUnitMove = 55, kIdListTitle = 59, kIdAssignAir = 60, kIdBuildup = 69, kIdUnitScreenHhq = 81,
              kIdHhq = 89, kIdOhq = 90, kIdLeader = 91, kIdRefit = 31, kIdCounter = 95;
// The row base serves both attached units and ground element types, so the handler given to the
// link decides what the remainder means: 105 is unit 5 for OnViewUnit and element type 5 for
// OnViewElement.
constexpr int kIdUnitRowBase = 100, kIdAirGroupBase = 10000, kIdUnitToeBase = 50000;
constexpr int kCounterArtLargest = 0;
// How many element slots ListUnitElementSlots scans: all 32 for a combat unit, the first 10 for an
// HQ or air base.
constexpr int kCombatSlots = 32, kHqSlots = 10;
constexpr int kFormationTypes = 25; // formation type categories 1..24
constexpr int kElemCodeSupport = 99, kElemCodeLabor = 54;
constexpr int kReservedTravel = 999999; // a group just taken from the national reserve
// Sets the panel list's window and also the unit screen's column height, which is one less than
// this, 19 rows.
constexpr int kListRows = 20;

// DrawUnitDetailPanel measures it anew on each draw, so the 15 counts only until then. The unit
// screen does not use it and measures its own step from font 2.
int gT = 15; // line step of the panel: font 1's height + 1

// Converts pounds to tons of 2000, rounding up so that a small stock never shows as none: 1 gives
// 1, 2000 gives 1 and 2001 gives 2. Zero and negative amounts give 0.
int TonsRoundedUp(int64_t pounds) {
    return pounds < 1 ? 0 : int(CeilDiv64(pounds, 2000));
}

// The element type code of a slot's element; 0 outside the table.
int SlotElemCode(const Squad_s& s) {
    if (s.u <= 0 || s.u >= kMaxGroundElems) return 0;
    return gGroundElems[s.u].type;
}

// Adds a fixed text button and then dresses it. The colour call takes no id, so it has to come
// straight after the element it is meant for. A null tip leaves the button without a tooltip.
template <class... A>
void UnitDetailLink(int id, EngElementClickFn fn, int x, int y, const char16_t* tip, const char16_t* format,
                    const A&... args) {
    EngAddFixedTextButton(id, fn, x, y, format, args...);
    EngSetListTextColour(kUnitPanelLinkColour);
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

// The counterpart of UnitDetailLink for rows that move with a list area; the caller sets that area
// with EngSetListArea after adding the rows.
template <class... A>
void ScrolledLink(int id, EngElementClickFn fn, int x, int y, const char16_t* tip, const char16_t* format,
                  const A&... args) {
    EngAddScrollingTextButton(id, fn, x, y, format, args...);
    EngSetListTextColour(kUnitPanelLinkColour);
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

// Measuring needs font 1 selected, and it stays selected on return, so a caller that wants another
// font must select it afterwards.
int UnitDetailLineStep() {
    EngSelectFont(1, true);
    return EngTextHeight(nullptr) + 1;
}

// The unit's type is an index into the OB table, and the category is that row's own type field.
// The unit lists group by this value.
int FormationCategory(int unit) {
    return ObTypeAt(gUnits[unit].type).type;
}

// --- Panel pieces -------------------------------------------------------

void CounterNumbers(int unit) {
    const Unit_s& u = gUnits[unit];
    // An air base gets no attack and movement numbers on its counter.
    if (u.hq == kHqAirBase) return;
    const int a = CounterAttackValue(unit);
    // Shorter texts start further right so that they stay near the counter's middle. Attack 8 with
    // movement 6 gives 18 + 4, so x 657; attack 15 with movement 12 gives 11, so x 646.
    int dx = a < 10 ? 18 : a < 20 ? 11 : 10;
    if (u.cur < 10) dx += 4;
    EngSelectFont(1, true);
    EngAddFixedText(635 + dx, 248, u"%d-%d", a, int(u.cur));
    EngSetListTextColour(GetCounterTextColor(unit));
}

// In editor mode the whole name is a link to OnEditUnit with the unit id in its element id.
// Otherwise it is plain text shortened to 40 characters, with the id placed separately in the
// value column.
void UnitNameLine(int unit) {
    const Unit_s& u = gUnits[unit];
    EngSelectFont(1, true);
    if (gEditorMode) {
        UnitDetailLink(kIdReturnUnitBase + unit, OnEditUnit, 105, 150, nullptr, u" %s %s - %d",
                       EngWidenField(u.name, sizeof u.name),
                       EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix), unit);
    } else {
        DrawUnitNameLabel(unit, 40, 105, 150);
        EngAddFixedText(500, 150, u"%d", unit);
    }
    // The pieces drawn after this one select no font themselves, so font 2 carries over to them,
    // and FitValueColumn measures its texts with it.
    EngSelectFont(2, true);
}

// One arm's names and number formats. The base is what the stored corps number carries on top of
// the real one, and the division and corps strings are searched for in the unit's name.
struct CorpsWords_s {
    const char* division;
    const char* corps;
    int base;
    const char16_t* guardsName;
    const char16_t* plainName;
    const char16_t* guardsSlot;
    const char16_t* plainSlot;
};
// SovietCorpsLine tries the rows from the top and stops at the first match, so the order matters
// if a name could fit two rows.
constexpr CorpsWords_s kCorpsWords[] = {
    {"Rifle Division", "Rifle Corps", 0, u" Guards Rifle Corps", u" Rifle Corps", u"  %d GRD  ",
     u"  %d RD   "},
    {"Cavalry Division", "Cavalry Corps", 1000, u" Guards Cavalry Corps", u" Cavalry Corps", u"  %d GCavD  ",
     u"  %d CavD   "},
    {"Mountain Division", "Mountain Corps", 2000, u" Guards Mountain Corps", u" Mountain Corps",
     u"  %d GMD  ", u"  %d MD   "},
};

// Links divisions and corps in both directions: a division shows the corps it belongs to, and a
// corps shows the divisions that form it. The choice rests on words in the unit's name, so a unit
// renamed away from them loses the line.
void SovietCorpsLine(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.nat != kNationSoviet) return;
    for (const CorpsWords_s& c : kCorpsWords) {
        if (u.corps > 0 && UnitNameContains(unit, c.division)) {
            // The base is taken off before the ordinal is formed: a cavalry division with corps
            // 1003 gets the ordinal of 3, followed by the guards or plain corps name.
            std::u16string text = EngWiden(FormatOrdinal(int(u.corps) - c.base));
            text += u.corpsGds ? c.guardsName : c.plainName;
            if (text.size() > 30) text.resize(30);
            EngAddFixedText(110, 154 + gT, u"%s", text);
            return;
        }
        if (UnitNameContains(unit, c.corps)) {
            std::u16string text;
            // Up to three divisions are joined on one line, each with its own guards flag; a slot
            // holding 0 adds nothing.
            for (int i = 0; i < 3; ++i)
                if (u.divn[i] > 0)
                    text += EngFormat(u.divGds[i] ? c.guardsSlot : c.plainSlot, int(u.divn[i]));
            EngAddFixedText(110, 154 + gT, u"%s", text);
            return;
        }
    }
}

// A text of the value column (x 500) that would cross the panel's right
// frame (x 710) is cut before it, with "...": the abbreviator shortens only
// the words it knows, so a superior HQ's name can outrun its 24 characters.
std::u16string FitValueColumn(std::u16string text) {
    // 710 - 6 - 500 leaves 204 pixels for the text, 6 of them being kept free before the frame.
    constexpr int kWidth = 710 - 6 - 500;
    if (EngTextWidthCurrent(text.c_str()) <= kWidth) return text;
    // The dots are measured together with the text, so the finished string fits and not just the
    // part before them.
    while (!text.empty() && EngTextWidthCurrent((text + u"...").c_str()) > kWidth)
        text.pop_back();
    // Trailing spaces go after the cut, so the dots stand directly behind a word. This can only
    // make the text narrower.
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text + u"...";
}

// Reads the superior reference in its three forms: 0 or less is none, kUnitRefLocation and above
// is a city, and anything between is a unit id. For a unit it draws the direct superior and, where
// there is one, a higher HQ beyond it.
void SuperiorLines(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.hhq <= 0) return;
    if (u.hhq >= kUnitRefLocation) {
        // A reference of kUnitRefLocation + 5 is city 5. A number past the city table draws no
        // line, and either way there is no HQ to look up.
        const int city = u.hhq - kUnitRefLocation;
        if (city >= 0 && city < kMaxCities)
            EngAddFixedText(500, 150 + 10 * gT, u"City: %s",
                            EngWidenField(CityAt(city).name, sizeof CityAt(0).name));
        return;
    }
    // Off-map units pass both tests. A unit on the map must be unfrozen and have movement left,
    // except that a fort needs no movement. If a test fails, the HHQ line is left out altogether
    // and not shown as plain text.
    const bool onMap = u.x > 0;
    const bool free = u.frozen == 0 || !onMap;
    const bool mobile = u.move > 0 || !onMap || u.type == kObTypeFort;
    if (IsUnitSlotInUse(u.hhq) && free && mobile)
        UnitDetailLink(kIdHhq, OnChangeHq, 500, 150 + 10 * gT, u"Reassign unit to another HQ", u"%s",
                       FitValueColumn(u"HHQ: " + UnitLabel(u.hhq, 24)));
    const Unit_s& h = gUnits[u.hhq];
    // A superior whose level is kHqArmyGroup or less gets no second line, as the search for a
    // higher HQ ends there.
    if (!IsUnitSlotInUse(u.hhq) || h.hq <= kHqArmyGroup) return;
    // Starts from the superior's own superior and skips one army on the way. For a unit under a
    // corps, with the corps under an army and the army under HQ X, the line names X and not the
    // army.
    int other = h.hhq;
    if (other > 0 && other < kUnitRefLocation && IsUnitSlotInUse(other) && gUnits[other].hq == kHqArmy)
        other = gUnits[other].hhq;
    // Checked again after the step upward, because the army's own superior may be missing, a city
    // or an unused slot.
    if (other <= 0 || other >= kUnitRefLocation || !IsUnitSlotInUse(other)) return;
    UnitDetailLink(kIdOhq, OnChangeHq, 500, 150 + 11 * gT, u"Reassign unit to another HQ", u"%s",
                   FitValueColumn(u"OHQ: " + UnitLabel(other, 24)));
}

// Draws on the same line of the panel as SovietCorpsLine. It needs an HQ level from kHqHighCommand
// to kHqCorps and a leader number inside the table, which is tested before LeaderAt uses it. The
// ratings go into the tooltip, and a click opens the leader view.
void LeaderLine(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.hq < kHqHighCommand || u.hq > kHqCorps || u.leader <= 0 || u.leader >= kMaxLeaders) return;
    const Leader_s& l = LeaderAt(u.leader);
    EngAddFixedTextButton(kIdLeader, OnViewLeader, 110, 154 + gT, u"%s %s %s",
                          EngWiden(RankTitle(GetLeaderRankTitle(u.leader, 0, -1))),
                          EngWidenField(l.fname, sizeof l.fname), EngWidenField(l.name, sizeof l.name));
    EngSetListTextColour(kUnitPanelLinkColour);
    EngSetToolTip(
        kIdLeader,
        u" Political %d ~ Morale %d ~ Initiative %d ~ Admin %d ~ Mech %d ~ Infantry %d ~ Air %d ~ Naval %d "
        u"~ ~ Victories %d ~ Defeats %d ~ ~ Display leader detail / dismiss leader",
        int(l.pol), int(l.morale), int(l.initiative), int(l.admin), int(l.armor), int(l.land), int(l.air),
        int(l.naval), int(l.won), int(l.lost));
}

// A nation number outside the name table gives an empty text, so the table is never read past its
// ends.
std::u16string NationName(int nation) {
    if (nation < 0 || nation >= kNationNameCount) return {};
    return EngWidenField(gNationNames[nation], sizeof gNationNames[0]);
}

// Each text has a fixed row, counted in line steps from y 150. Rows 10 and 11 are left to
// SuperiorLines and row 3 to the TOE links of ElementTable, so a new value must not be put there.
void ValueColumn(int unit) {
    Unit_s& u = gUnits[unit];
    const bool combat = u.hq < 1;
    const int y = 150;
    EngAddFixedText(500, y + 5 * gT, u"Morale:    %d", int(u.morale));
    EngAddFixedText(500, y + 7 * gT, u.motorized < 1 ? u"NON-MOTORIZED" : u"MOTORIZED");
    EngAddFixedText(500, y + 8 * gT, u"Vehicles/Need:   %d / %d", int(u.truck), int(u.vNeed));
    EngAddFixedText(500, y + 12 * gT, u"Nation:   %s", NationName(u.nat));
    EngAddFixedText(500, y + 14 * gT, u"Supply/Need:   %d / %d", TonsRoundedUp(u.sup),
                    TonsRoundedUp(u.sNeed));
    EngAddFixedText(500, y + 15 * gT, u"Fuel/Need:       %d / %d", TonsRoundedUp(u.fuel),
                    TonsRoundedUp(u.fNeed));
    EngAddFixedText(500, y + 16 * gT, u"Ammo/Need:   %d / %d", TonsRoundedUp(u.ammo), TonsRoundedUp(u.aNeed));
    if (u.hq == kHqAirBase)
        EngAddFixedText(500, y + 17 * gT, u"Support/Need:    %d / %d (AV %d)", int(u.support), int(u.sptNeed),
                        GetAirBaseSupportNeed(unit));
    else
        EngAddFixedText(500, y + 17 * gT, u"Support/Need:    %d / %d", int(u.support), int(u.sptNeed));
    const bool airTransport = IsAirSupplyBase(unit);
    // The unit's own value and that of its HQ support are added before the division by 10, so
    // tenths are dropped once: a sum of 47 shows as 4.
    if (combat)
        EngAddFixedText(500, y + 19 * gT, u"Construction Value:  %d",
                        (GetUnitConstructionValue(unit) + SumHqSupportConstructionValue(unit)) / 10);
    if (airTransport)
        UnitDetailLink(kIdAirSupplyRangeBase + unit, OnSetAirSupplyRange, 500, y + 19 * gT, nullptr,
                       u"Air Supply Range: %d", int(u.airSupplyRg));
    else
        EngAddFixedText(500, y + 20 * gT, u"Transport Cost:      %d",
                        GetUnitTransportNeed(unit, false, false));
    // The field holds a path cost plus one, so 1 means 0 MP, 6 means 5 MP and 0 means no supply.
    // The air supply mark is a special value and is tested first, before the field is read as a
    // cost.
    if (u.inSupply == kSuppliedByAir)
        EngAddFixedText(500, y + 21 * gT, u"Beach/Air Supply");
    else if (u.inSupply > 0)
        EngAddFixedText(500, y + 21 * gT, u"In Supply (%d MP)", int(u.inSupply) - 1);
    else
        EngAddFixedText(500, y + 21 * gT, u"ISOLATED");
    if (combat && (u.inSupply == 0 || u.inSupply == kSuppliedByAir)) {
        // Widened to 64 bits before adding, so the sum of the three needs cannot overflow an int.
        // The line shows the need first and the tons flown in second.
        const int64_t need = int64_t(u.aNeed) + u.fNeed + u.sNeed;
        EngAddFixedText(500, y + 22 * gT, u"Air Head Supply:   %d / %d (%d%%)", TonsRoundedUp(need),
                        TonsRoundedUp(u.airSupplyTons), ClampedPercent(u.airSupplyTons, need, 999, 0));
    }
    if (combat) {
        // This object lives until the end of the block, so it spans the debug values as well as
        // the normal ones. The values are held in hundredths, hence the division by 100.
        DisplayValueScope_c quiet;
        EngAddFixedText(640, y + 7 * gT, u"%.1f/%.1f", GetUnitCombatValue(unit, false, false, true) / 100.0,
                        GetUnitCombatValue(unit, true, false, true) / 100.0);
        if (gDebugMode)
            EngAddFixedText(640, y + 2 * gT, u"%.1f/%.1f",
                            ComputeUnitCombatValue(unit, false, false, true) / 100.0,
                            ComputeUnitCombatValue(unit, true, false, true) / 100.0);
    }
}

// One row of the element table at (x columns, y).
void ElementRow(int unit, int slot, const int* x, int y, bool scrolled) {
    const Unit_s& u = gUnits[unit];
    const Squad_s& s = u.sqd[slot];
    // The index is used without a check here. Callers pass slots from ListUnitElementSlots, which
    // drops those whose index lies outside the element table.
    const GroundElem_s& e = gGroundElems[s.u];
    // Lets one routine serve both views: the panel adds its table as fixed text, while the unit
    // screen adds the same columns as scrolling text.
    auto text = [&](int cx, const char16_t* f, int v) {
        if (scrolled)
            EngAddText(cx, y, f, v);
        else
            EngAddFixedText(cx, y, f, v);
    };
    text(x[0], u"%d", int(s.exp));
    text(x[1], u"%d", int(s.num));
    text(x[2], u"%d", int(s.dam));
    std::u16string name = EngWidenField(e.name, sizeof e.name);
    // The name is cut before the Hiwi count is added, so a long name cannot push the count off the
    // end.
    if (name.size() > 30) name.resize(30);
    const int code = SlotElemCode(s);
    // The Hiwi fields store the slot number plus one, so slot 3 matches a stored 4 and a stored 0
    // matches no slot. Support and labour elements each have their own pair of fields.
    if (u.nat == kNationGermany && code == kElemCodeSupport && u.hiwi_SupId == slot + 1)
        name = EngFormat(u"%s (Hiwis %d)", name, int(u.hiwi_Sup));
    else if (u.nat == kNationGermany && code == kElemCodeLabor && u.hiwi_LabId == slot + 1)
        name = EngFormat(u"%s (Hiwis %d)", name, int(u.hiwi_Lab));
    const int id = kIdUnitRowBase + s.u;
    if (scrolled)
        ScrolledLink(id, OnViewElement, x[3], y, u"Display ground element detail", u"%s", name);
    else
        UnitDetailLink(id, OnViewElement, x[3], y, u"Display ground element detail", u"%s", name);
    text(x[4], u"%d", int(s.fat));
}

void ElementTable(int unit) {
    const Unit_s& u = gUnits[unit];
    const int y = 150 + 3 * gT;
    EngAddFixedText(110, y, u"EXP");
    EngAddFixedText(150, y, u"RDY");
    EngAddFixedText(200, y, u"DAM");
    EngAddFixedText(250, y, u"GROUND ELEMENT");
    EngAddFixedText(440, y, u"FAT");
    // This id carries the unit's type and not its number, because the TOE view it opens is about
    // the type. The MAX link next to it carries the unit number.
    UnitDetailLink(kIdUnitToeBase + u.type, OnShowUnitToe, 500, y, u"Display unit TOE details", u"TOE %d/%d",
                   GetUnitStrength(unit, false), GetUnitStrength(unit, true));
    // Outside the editor, a frozen combat unit and any unit marked to withdraw lose the MAX TOE
    // link. A frozen HQ keeps it unless it is marked to withdraw.
    const bool frozenUnit = u.frozen > 0 && u.hq < 1;
    if (gEditorMode || !(frozenUnit || u.withdraw))
        UnitDetailLink(kIdMaxToeBase + unit, OnSetMaxToe, 580, y, u"Set unit MAX TOE: 50-100%", u"MAX %d",
                       int(u.maxTOE));
    static constexpr int kX[] = {110, 150, 200, 250, 440};
    int row = 0;
    for (int slot : ListUnitElementSlots(unit))
        ElementRow(unit, slot, kX, 150 + (4 + row++) * gT, false);
}

// "*-" in front of a unit that may not change HQ now.
std::u16string RowName(int unit, int limit) {
    std::u16string name = UnitLabel(unit, limit);
    // The mark is put in front after shortening, so a locked unit's label can be two characters
    // longer than the limit.
    return IsUnitHqLocked(unit) ? u"*-" + name : name;
}

// Shows the support units held by a combat unit. The editor offers the freeze link instead and
// stops there.
void CombatUnitLower(int unit) {
    const Unit_s& u = gUnits[unit];
    if (gEditorMode) {
        UnitDetailLink(kIdFreezeUnit, OnFreezeUnit, 500, 610, nullptr, u"Freeze Unit");
        return;
    }
    // The stack weight doubles as the number of attachments allowed. With weight 3, ASSIGN is
    // offered at two attached units and gone at three; a weight of 0 or less draws nothing at all.
    const int weight = GetUnitStackWeight(unit, true, true);
    if (weight <= 0) return;
    const int c = CountHqSupportUnits(unit, true);
    if (IsUnitSupplied(u) && c < weight)
        UnitDetailLink(kIdUnitAssign, OnAssignSupportUnit, 500, 570, u"Assign a unit from a higher HQ",
                       u"ASSIGN");
    if (c <= 0) return;
    EngAddFixedText(500, 590, u"UNITS ATTACHED");
    // Rows count from 1, which puts the first unit one line step below the title.
    int n = 1;
    for (int a : ListAttachedUnits(unit, true)) {
        const int y = 590 + n++ * gT;
        UnitDetailLink(kIdUnitRowBase + a, OnViewUnit, 500, y, u"View this unit", u"%s", RowName(a, 24));
        // A locked unit can still be viewed, but it gets no [X] because it may not change HQ now.
        if (!IsUnitHqLocked(a))
            UnitDetailLink(kIdReturnUnitBase + a, OnReturnUnitToHigherHq, 690, y,
                           u"Return this unit to a higher HQ", u"[X]");
    }
}

// The air groups based at the unit, arrived, of its side.
std::vector<int> BasedAirGroups(int unit) {
    std::vector<int> out;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        // The aircraft type is checked here, so callers can index gAircraft with it directly.
        // Groups with a delay still running are left out.
        if (a.base == unit && a.delay < 1 && a.airType > 0 && a.airType < kMaxAircraft &&
            a.player == gUnits[unit].player)
            out.push_back(g);
    }
    return out;
}

// Keeps the scroll position valid when the list changes length. With 50 entries the top can be at
// most 50 - 19 = 31, and the end is then min(50, 51) = 50; with 10 entries the top falls back to 0
// and the end is 10.
void KeepListTop(int count) {
    gUiAttachedListTop = std::clamp(gUiAttachedListTop, 0, std::max(0, count - (kListRows - 1)));
    gUiAttachedListCount = std::min(count, gUiAttachedListTop + kListRows);
}

// The air-transport base's units in range.
int UnitsInRangeList(int unit, int top) {
    // Gathers the base's side's on-map units that are isolated or supplied by air, grouped by
    // formation category and by id within each. A second pass draws them, since the title needs
    // their number first.
    const Unit_s& b = gUnits[unit];
    std::vector<int> units;
    for (int cat = 1; cat < kFormationTypes; ++cat)
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& v = gUnits[id];
            if (v.type <= 0 || v.player != b.player || v.x <= 0 || FormationCategory(id) != cat) continue;
            if (v.inSupply != 0 && v.inSupply != kSuppliedByAir) continue;
            // Being near enough is not sufficient: the unit must also have a path from its hex to
            // the base that the trace accepts. The two values the trace returns are not used.
            if (UnitDistance(id, unit) > b.airSupplyRg) continue;
            int d = 0, m = 0;
            if (!TraceSupplyPath(id, b.x, b.y, &d, &m, b.airSupplyRg, 100, 1, true)) continue;
            units.push_back(id);
        }
    EngAddFixedText(110, top - 20, u"UNITS IN RANGE   (%d)", int(units.size()));
    EngAddFixedText(310, top - 20, u"COST");
    EngAddFixedText(370, top - 20, u"SENT");
    int64_t needSum = 0, sentSum = 0;
    int row = 1;
    for (int id : units) {
        const Unit_s& v = gUnits[id];
        const int64_t need = int64_t(v.aNeed) + v.fNeed + v.sNeed;
        needSum += need;
        sentSum += v.airSupplyTons;
        const int y = top + row++ * gT;
        // The suffix tells the two cases apart: (ah) is a unit already supplied by air, (i) one
        // that is isolated.
        EngAddText(110, y, v.inSupply == kSuppliedByAir ? u"%s (ah)" : u"%s (i)", UnitLabel(id, 24));
        EngAddText(310, y, u"%d", TonsRoundedUp(need));
        EngAddText(370, y, u"%d (%d%%)", TonsRoundedUp(v.airSupplyTons),
                   ClampedPercent(v.airSupplyTons, need, 999, 0));
    }
    // The totals are summed in pounds and rounded once, so they can be lower than the column
    // suggests: two needs of 1 pound show as 1 and 1 with a total of 1. The row is left out when
    // nothing is needed and is not part of the returned count.
    if (needSum > 0) {
        const int y = top + row * gT;
        EngAddText(110, y, u"TOTAL");
        EngAddText(310, y, u"%d", TonsRoundedUp(needSum));
        EngAddText(370, y, u"%d (%d%%)", TonsRoundedUp(sentSum), ClampedPercent(sentSum, needSum, 999, 0));
    }
    return int(units.size());
}

int AirGroupList(int unit, int top) {
    const std::vector<int> groups = BasedAirGroups(unit);
    EngAddFixedText(110, top - 20, u"ATTACHED UNITS   (%d)", int(groups.size()));
    int row = 1;
    for (int g : groups) {
        const AirGroup_s& a = gAirGroups[g];
        const int y = top + row++ * gT;
        ScrolledLink(kIdAirGroupBase + g, OnViewAirGroup, 110, y, u"View this air unit", u"%s",
                     EngWidenField(a.name, sizeof a.name));
        const std::u16string plane = EngWidenField(gAircraft[a.airType].name, sizeof gAircraft[0].name);
        // A group just taken from the reserve holds the marker value in its travel field, not a
        // distance, so it gets a fixed "* 100%" and no computed percentage.
        std::u16string text =
            a.traveled == kReservedTravel
                ? EngFormat(u"%3d  x  %s   ( * 100%%)", int(a.ready), plane)
                : EngFormat(u"%3d  x  %s   (%d%%)", int(a.ready), plane, GetAirGroupTravelPercent(g));
        if (gDebugMode) text += EngFormat(u" %d", int(a.traveled));
        EngAddText(280, y, u"%s", text);
    }
    return int(groups.size());
}

// The title is itself the button that switches between on-map and support units, and its tooltip
// names the list a click would change to. Units that are not ready end in "(u)".
int HqUnitList(int unit, int top) {
    const bool support = gUiShowAttachedSupport != 0;
    const std::vector<int> units = ListAttachedUnits(unit, support);
    UnitDetailLink(kIdListTitle, OnToggleAttachedView, 110, top - 20,
                   support ? u"Change to show on-map units attached"
                           : u"Change to show support units attached",
                   support ? u"ATTACHED SUPPORT   (%d)" : u"ATTACHED UNITS   (%d)", int(units.size()));
    int row = 1;
    for (int id : units) {
        const Unit_s& v = gUnits[id];
        const std::u16string prefix = IsUnitHqLocked(id) ? u"*-" : u"";
        ScrolledLink(kIdUnitRowBase + id, OnViewUnit, 110, top + row++ * gT, u"View this unit", u"%s%s %s %s",
                     prefix, EngWidenField(v.name, sizeof v.name),
                     EngWidenField(ObTypeAt(v.type).suffix, sizeof ObTypeAt(0).suffix),
                     IsUnitReady(id) ? u"" : u"(u)");
    }
    return int(units.size());
}

// How far the HQ block of the lower area (support level, ASSIGN, the
// attached list) moves down so that it starts below the element table: the
// table of an HQ holds up to 10 rows from 150 + 4t, and from its 7th row on
// it reaches the block's first line at y 320 (360 when there is no support
// line). Fewer rows leave the block where it stands.
int HqBlockShift(int unit, int blockTop) {
    // With a line step of 15, an HQ with 10 rows ends at 150 + 14 * 15 = 360. A block starting at
    // 320 then moves down by 40, and one starting at 360 stays where it is.
    const int tableEnd = 150 + (4 + int(ListUnitElementSlots(unit).size())) * gT;
    return std::max(0, tableEnd - blockTop);
}

// Draws the lower half for HQs and air bases: first the list, then the controls. An air base shows
// either the units it can supply or its air groups, and other HQs show their attached units.
void HqLower(int unit) {
    Unit_s& u = gUnits[unit];
    const bool hq14 = u.hq >= kHqHighCommand && u.hq <= kHqCorps;
    // The editor draws no support level line and neither do air bases, so for them the block
    // starts at 360 and not at 320.
    const int d = HqBlockShift(unit, hq14 && !gEditorMode ? 320 : 360);
    // The list's title stands 20 pixels above its top.
    const int top = 380 + d;
    int count = 0;
    if (u.hq == kHqAirBase)
        count = IsAirSupplyBase(unit) ? UnitsInRangeList(unit, top) : AirGroupList(unit, top);
    else
        count = HqUnitList(unit, top);
    KeepListTop(count);
    // The area begins one step below the list's top, where row 1 stands, so the title above it
    // does not scroll. It follows the calls that add the rows.
    EngSetListArea(kEngBarVertical, 110, top + gT, 450, gScreenHeight - 10, 0);

    if (gEditorMode) {
        if (hq14) {
            UnitDetailLink(kIdRebuild, OnRebuildFormation, 500, 540, nullptr, u"Rebuild Formation");
            UnitDetailLink(kIdFreezeFormation, OnFreezeFormation, 500, 560, nullptr, u"Freeze Formation");
            // This link borrows the freeze button's id. What a click does depends on the handler
            // passed here, not on the name of the id.
            UnitDetailLink(kIdFreezeUnit, OnFormationSupplyLevel, 500, 580, nullptr,
                           u"Formation Supply Level");
            static constexpr const char16_t* kRoles[] = {u"", u"SEC", u"DEF", u"ATK"};
            // Roles above 3 have no label and show as blank.
            UnitDetailLink(kIdRole, OnSetFormationRole, 500, 600, nullptr, u"Formation Role: %s",
                           kRoles[u.role <= 3 ? u.role : 0]);
        } else {
            UnitDetailLink(kIdFreezeFormation, OnFreezeUnit, 400, 360 + d, nullptr, u"Freeze Unit");
        }
        return;
    }
    if (hq14) {
        // A negative level means that the automatic movement of support units is switched off; the
        // number itself is not shown then.
        if (u.combatSupport < 0)
            EngAddFixedText(320, 320 + d, u"Support Level: LOCKED");
        else
            EngAddFixedText(320, 320 + d, u"Support Level:  %d", int(u.combatSupport));
        UnitDetailLink(kIdAdd, OnSupportLevelUp, 320, 338 + d, u"Increase the support level", u"ADD");
        UnitDetailLink(kIdSub, OnSupportLevelDown, 360, 338 + d, u"Decrease the support level", u"SUB");
        UnitDetailLink(kIdLock, OnSupportLevelLock, 400, 338 + d,
                       u"Turn off automatic movement of support units", u"LOCK");
        if (IsUnitSupplied(u)) {
            // Both branches call the same handler; only the wording differs, as the Soviet player
            // may also form a new support unit there.
            if (gGameState.playerSide == kSideSoviet)
                UnitDetailLink(kIdUnitAssign, OnAssignSupportUnit, 110, 320 + d,
                               u"Form a new support unit OR Assign a unit from a higher HQ",
                               u"ASSIGN / FORM");
            else
                UnitDetailLink(kIdUnitAssign, OnAssignSupportUnit, 110, 320 + d,
                               u"Assign a unit from a higher HQ", u"ASSIGN");
        }
        return;
    }
    // From here on the controls are for air bases that are unfrozen and have movement left.
    if (u.hq != kHqAirBase || u.frozen > 0 || u.move <= 0) return;
    // The range is stored as a step of 20: 0 is no limit, 1 and 2 read "less than 20" and "less
    // than 40", and 3 or higher reads as a lower bound, with 3 giving 20 * 3 - 19 = 41 or more.
    if (u.afRange == 0)
        UnitDetailLink(kIdUnitAssign, OnCycleAviationRange, 500, 570, u"Change aviation ranges",
                       u"Aviation Range:   all ranges");
    else if (u.afRange <= 2)
        UnitDetailLink(kIdUnitAssign, OnCycleAviationRange, 500, 570, u"Change aviation ranges",
                       u"Aviation Range:   less than %d", 20 * int(u.afRange));
    else
        UnitDetailLink(kIdUnitAssign, OnCycleAviationRange, 500, 570, u"Change aviation ranges",
                       u"Aviation Range:   %d or more", 20 * int(u.afRange) - 19);
    // An air base keeps its aviation commitment in the field that holds an HQ's support level,
    // which is why ADD and SUB use the same handlers for both.
    EngAddFixedText(500, 590, u"Aviation Commitment  %d", int(u.combatSupport));
    UnitDetailLink(kIdAdd, OnSupportLevelUp, 500, 610, u"Increase aviation commitment level by one", u"ADD");
    UnitDetailLink(kIdSub, OnSupportLevelDown, 550, 610, u"Decrease aviation commitment level by one",
                   u"SUB");
    UnitDetailLink(kIdUnitMove, OnAutoMoveAirUnits, 600, 610, u"Auto move air units to fill commitments",
                   u"MOVE");
    // The count is the number of groups just listed, so a base with 8 is offered another and one
    // with 9 is not. A German base must also have guards equal to 5, and a base that flies supply
    // is left out.
    if (count < 9 && !IsAirSupplyBase(unit) && (u.nat != kNationGermany || u.guards == 5))
        UnitDetailLink(kIdAssignAir, OnAssignReserveAirUnit, 320, 360 + d,
                       u"Assign an air unit from the national reserve", u"ASSIGN");
}

// The reserve base is recognised by the word in its full name, as no flag is tested; renaming such
// a base changes which commands it is offered.
bool IsReserveAirBase(int unit) {
    return gUnits[unit].hq == kHqAirBase && UnitFullNameContains(unit, "Reserve");
}

// Offers the commands at the panel's lower right. Several share a line, which works because their
// HQ level tests exclude each other: RELOCATE and MERGE both stand at y 710, and MOTORIZE and SHOW
// SUBORDINATES both at y 730.
void CommandArea(int unit) {
    const Unit_s& u = gUnits[unit];
    const GameState_s& gs = gGameState;
    const bool onMap = u.x > 0;
    const bool marked = gs.unitWithdrawal[unit] != 0;
    // The high command and the reserve air bases cannot be disbanded, relocated, motorized or
    // merged, but they still reach the links below this block.
    const bool skip = u.hq == kHqHighCommand || IsReserveAirBase(unit);
    const int side = gs.playerSide;
    if (!skip) {
        // The side is tested before it is used as an index into the admin points. A unit already
        // due to withdraw, by the mark or by a set turn, is not offered disbandment.
        if (u.hq != kHqHighCommand && side >= 1 && side <= 2 && gs.adminPoints[side] > 0 &&
            CanDisbandUnit(unit) && !marked && u.withdrawTurn < 1)
            UnitDetailLink(kIdDisbandBase + unit, OnDisbandUnit, 500, 690,
                           u"Disband this unit ~- return component elements to the replacement pool.",
                           u"DISBAND UNIT");
        // Being frozen blocks relocation only together with being in supply, so a frozen HQ that
        // is cut off can still be moved.
        if (u.hq >= kHqArmyGroup && u.hq <= kHqConstruction && !(u.frozen > 0 && IsUnitSupplied(u)))
            UnitDetailLink(
                kIdRelocateBase + unit, OnRelocateUnit, 500, 710,
                u"Relocate this unit to a friendly supplied hex.~Unit and its attachments will suffer "
                u"retreat "
                u"attrition.",
                u"RELOCATE UNIT");
        // Movement left must equal the full allowance, so a unit that has spent any cannot be
        // motorized. The id shares the relocation base without a clash, as relocation is for HQs
        // and this is for combat units.
        if (u.hq < 1 && u.motorized < 1 && u.cur > 0 && u.cur == u.move && IsUnitSupplied(u))
            UnitDetailLink(kIdRelocateBase + unit, OnMotorizeUnit, 500, 730,
                           u"Temporarily motorize this unit.", u"MOTORIZE UNIT (%d / %d)",
                           CountUnitElements(unit), GetMotorizeAdminCost(unit));
        if (u.hq < 1 && onMap && u.frozen == 0 && !marked && u.withdrawTurn < 1)
            UnitDetailLink(kIdMergeBase + unit, OnMergeUnit, 500, 710,
                           u"Disband this unit - add component elements to other units in hex.",
                           u"MERGE UNIT");
    }
    if (u.hq > 0 && u.hq != kHqAirBase && onMap) {
        UnitDetailLink(kIdSubordinatesBase + unit, OnShowSubordinates, 500, 730,
                       u"Select all subordinate units in Commander's Report.", u"SHOW SUBORDINATES (CR)");
        if (CanHqBuildUp(unit))
            UnitDetailLink(kIdBuildup, OnHqBuildup, 500, 670, u"Build up supplies and fuel within this HQ.",
                           u"HQ BUILDUP");
    }
    // The supply details are left out in the editor, while the colour link after them is drawn in
    // both modes and for all units that reach this point.
    if (!gEditorMode)
        UnitDetailLink(kIdSupplyDetailsBase + unit, OnShowSupplyDetails, 500, 540,
                       u"Show supply phase information.", u"SUPPLY DETAILS");
    UnitDetailLink(kIdSetColourBase + unit, OnSetUnitColor, 500, 750, u"Set color for this unit.",
                   u"SET COLOR");
}

// Declared ahead because BuildUnitScreen stands outside this unnamed namespace and calls it before
// its body appears.
void BuildUnitScreenElements();

// The counter's id carries no unit, so the current selection is what gets opened.
void OnCounterClick(int) {
    OpenUnitScreen(gUiSelectedUnit);
}

} // namespace

// Returns slot indexes, not elements, sorted by the class order, then by type code, then by slot.
// Two slots of the same element therefore stand next to each other even if they lie apart in the
// record. An unused unit gives an empty list.
std::vector<int> ListUnitElementSlots(int unit) {
    std::vector<int> out;
    if (!IsUnitSlotInUse(unit)) return out;
    const Unit_s& u = gUnits[unit];
    const int slots = u.hq >= 1 ? kHqSlots : kCombatSlots;
    for (int cls : kElementClassListOrder)
        for (int code = 1; code < kElemTypeNameCount; ++code)
            for (int i = 0; i < slots; ++i) {
                const Squad_s& s = u.sqd[i];
                // Codes count from 1, so an empty slot, whose code is 0, never matches and needs
                // no test of its own.
                if (SlotElemCode(s) != code || GetElementClass(s.u) != cls) continue;
                out.push_back(i);
            }
    return out;
}

// A unit is locked when its movement is negative or it carries the HQ build-up mark. An unused
// slot counts as not locked.
bool IsUnitHqLocked(int unit) {
    if (!IsUnitSlotInUse(unit)) return false;
    return gUnits[unit].move < 0 || HasHqBuildupMark(unit);
}

// Collects the units whose superior is this one, by formation category and then by id. An HQ's
// support list takes only support units that are not HQs themselves, while a combat unit's list
// takes whatever is attached off the map.
std::vector<int> ListAttachedUnits(int unit, bool supportOnly) {
    std::vector<int> out;
    if (!IsUnitSlotInUse(unit)) return out;
    const bool hq = gUnits[unit].hq >= 1;
    for (int cat = 1; cat < kFormationTypes; ++cat)
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& v = gUnits[id];
            // The category is matched by the outer loop, so a unit whose category lies outside 1
            // to 24 appears in no list.
            if (v.type <= 0 || v.hhq != unit || FormationCategory(id) != cat) continue;
            if (supportOnly) {
                // Support units held off the map under it, arrived.
                if (v.x > 0 || v.delay > 0 || (hq && (!IsSupportUnit(id) || v.hq > 0))) continue;
            } else {
                // The on-map subordinates; support-type units only when
                // they are construction HQs.
                if (v.x <= 0 || (IsSupportUnit(id) && v.hq != kHqConstruction)) continue;
            }
            out.push_back(id);
        }
    return out;
}

// Joins the name and the type's suffix and lets the abbreviator shorten them towards the limit. It
// may not get there, so texts with a hard edge also go through FitValueColumn. An unused slot
// gives an empty text.
std::u16string UnitLabel(int unit, int limit) {
    if (!IsUnitSlotInUse(unit)) return {};
    const Unit_s& u = gUnits[unit];
    const std::string name = ReportFieldBytes(u.name, sizeof u.name);
    const std::string suffix = ReportFieldBytes(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
    return AbbreviateUnitName(gNameAbbreviator, limit, {name.c_str(), " ", suffix.c_str()});
}

void DrawUnitNameLabel(int unit, int width, int x, int y) {
    EngAddFixedText(x, y, u"%s", UnitLabel(unit, width));
}

// Draws nothing while the AI moves or when no valid unit is selected. The pieces rely on that
// check and index gUnits without repeating it.
void DrawUnitDetailPanel(int) {
    const int unit = gUiSelectedUnit;
    if (gGameState.aiMoving || !IsUnitSlotInUse(unit)) return;
    // Has to come before the pieces below, which place their rows by gT.
    gT = UnitDetailLineStep();
    const Unit_s& u = gUnits[unit];
    // 1. Exit.
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide,
                      kIdUnitDetailExit, OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdUnitDetailExit, u"Exit Unit Detail Display.");
    // 2. The counter, which opens the unit screen.
    // The frame doubles as the button under the counter's layers.
    EngAddImageButtonSlot(GetCounterFrameImage(unit, kCounterArtLargest), kIdCounter, OnCounterClick, 635,
                          200, 713, 270);
    EngSetToolTip(kIdCounter, u"Open the unit screen.");
    // Uses the same rectangle as the button above, so the whole counter is clickable.
    AddUnitCounter(unit, kCounterArtLargest, 635, 200, 713, 270, false);
    // 3.-4.
    CounterNumbers(unit);
    UnitNameLine(unit);
    // 5.-7.
    SovietCorpsLine(unit);
    SuperiorLines(unit);
    LeaderLine(unit);
    // 8.-9.
    ValueColumn(unit);
    ElementTable(unit);
    // 10.
    if (u.hq < 1)
        CombatUnitLower(unit);
    else
        HqLower(unit);
    // 11.
    CommandArea(unit);
}

// --- The unit screen ------------------------------------------------------

void BuildUnitScreen(int window) {
    // The screen's texts stand in layout pixels: the element origin moves
    // from the window's corner to the layout's for the build.
    EngGuiInfo_s* screen = gGuiData.EntryAt(window);
    EngGuiInfo_s* const saved = gCurScreen;
    int dx = 0, dy = 0;
    if (screen != nullptr) {
        gCurScreen = screen;
        // With a layout offset of 200 and a window at x 50, dx is 150 and the origin stands at 200
        // during the build.
        dx = gUiLayoutOffsetX - screen->x;
        dy = gUiLayoutOffsetY - screen->y;
        screen->x += dx;
        screen->y += dy;
    }
    BuildUnitScreenElements();
    // Takes back exactly what was added, so the window keeps its own corner, and then restores the
    // previous current screen. An early return between the two steps would leave both wrong.
    if (screen != nullptr) {
        screen->x -= dx;
        screen->y -= dy;
    }
    gCurScreen = saved;
}

namespace {

// Lays out the unit screen from gUiUnitScreenUnit: the heading, the superior and supplies, then
// the scrolling elements and, for HQs and air bases, the attached groups and units.
void BuildUnitScreenElements() {
    const int unit = gUiUnitScreenUnit;
    EngSelectFont(2, true);
    EngAddFixedTextButton(kIdUnitScreenExit, OnExitUnitScreen, 640, 135, u"Exit");
    EngSetListTextColour(kUnitPanelLinkColour);
    EngSetToolTip(kIdUnitScreenExit, u"Exit Unit Screen.");
    // The Exit button is added before this test, so the screen can be left even when there is no
    // unit to show.
    if (gGameState.aiMoving || !IsUnitSlotInUse(unit)) return;
    const Unit_s& u = gUnits[unit];
    EngSelectFont(1, true);
    EngAddFixedText(110, 130, u" %s %s - %d", EngWidenField(u.name, sizeof u.name),
                    EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix), unit);
    EngSelectFont(2, true);
    const int p = EngTextHeight(nullptr) + 1;
    if (u.hhq >= 1 && u.hhq < kUnitRefLocation && IsUnitSlotInUse(u.hhq)) {
        const Unit_s& h = gUnits[u.hhq];
        const std::u16string name = EngWidenField(h.name, sizeof h.name);
        const std::u16string suffix = EngWidenField(ObTypeAt(h.type).suffix, sizeof ObTypeAt(0).suffix);
        // The stored value is the path cost plus one, so 1 is written as a path of 0.
        if (u.inSupply > 0)
            UnitDetailLink(kIdUnitScreenHhq, OnChangeHq, 110, 130 + 2 * p, nullptr,
                           u"HHQ: %s %s  -> supply path %d ", name, suffix, int(u.inSupply) - 1);
        else
            UnitDetailLink(kIdUnitScreenHhq, OnChangeHq, 110, 130 + 2 * p, nullptr,
                           u"HHQ: %s %s  -> supply path NONE ", name, suffix);
    } else if (u.hhq >= kUnitRefLocation && u.hhq - kUnitRefLocation < kMaxCities) {
        EngAddFixedText(110, 130 + 2 * p, u"City: %s",
                        EngWidenField(CityAt(u.hhq - kUnitRefLocation).name, sizeof CityAt(0).name));
    }
    if (u.hq >= kHqHighCommand && u.hq <= kHqCorps && u.leader > 0 && u.leader < kMaxLeaders) {
        const Leader_s& l = LeaderAt(u.leader);
        UnitDetailLink(kIdLeader, OnViewLeader, 110, 130 + 3 * p, nullptr, u"Leader: %.12s %.25s",
                       EngWidenField(l.fname, sizeof l.fname), EngWidenField(l.name, sizeof l.name));
    }
    EngAddFixedText(110, 130 + 4 * p, u"Nation:   %s", NationName(u.nat));
    // A side number outside the name table falls back to entry 0.
    const int side = u.player >= 0 && u.player < kSideNameCount ? u.player : 0;
    EngAddFixedText(110, 130 + 5 * p, u"Player:     %s",
                    EngWidenField(gSideNames[side], sizeof gSideNames[0]));
    EngAddFixedText(450, 130 + p, u"Supply Need:   %d (%d)", TonsRoundedUp(u.sup), int(u.sNeed));
    EngAddFixedText(450, 130 + 2 * p, u"Fuel Need:       %d (%d)", TonsRoundedUp(u.fuel), int(u.fNeed));
    EngAddFixedText(450, 130 + 3 * p, u"Ammo Need:   %d (%d)", TonsRoundedUp(u.ammo), int(u.aNeed));
    EngAddFixedText(450, 130 + 4 * p, u"Support Need: %d", int(u.sptNeed));
    EngAddFixedText(450, 130 + 5 * p, u"Morale: %d", int(u.morale));
    EngAddFixedText(280, 130 + 4 * p, u.motorized == 1 ? u"MOTORIZED" : u"NON-MOTORIZED");
    EngAddFixedText(280, 130 + 5 * p, u"Vehicles:   %d", int(u.truck));
    UnitDetailLink(kIdRefit, OnToggleRefit, 550, 130 + 7 * p, nullptr,
                   gGameState.unitStatus[unit] == kUnitStatusRefit ? u"REFIT ON" : u"Refit Off");
    // 3. Elements.
    const int y = 130 + 7 * p;
    EngAddFixedText(110, y, u"EXP");
    EngAddFixedText(160, y, u"RDY");
    EngAddFixedText(210, y, u"DAM");
    EngAddFixedText(260, y, u"GROUND ELEMENT");
    EngAddFixedText(450, y, u"FAT");
    static constexpr int kX[] = {110, 160, 210, 260, 450};
    int row = 0;
    for (int slot : ListUnitElementSlots(unit))
        ElementRow(unit, slot, kX, 130 + (8 + row++) * p, true);
    if (u.hq < 1) {
        // A combat unit's screen ends with its elements, so their list may run down to y 700. HQs
        // continue with the attached units from y 360.
        EngSetListArea(kEngBarVertical, 100, 130 + 8 * p, 500, 700, 0);
        // 4.
        if (gEditorMode)
            UnitDetailLink(kIdFreezeUnit, OnFreezeUnit, 550, 360, nullptr, u"Freeze Unit");
        else if (gGameState.playerSide >= 1 && gGameState.playerSide <= 2 &&
                 gGameState.adminPoints[gGameState.playerSide] > 0 && IsUnitSlotInUse(gUiSelectedUnit) &&
                 gUnits[gUiSelectedUnit].type == kObTypeFort)
            UnitDetailLink(kIdDisbandBase + gUiSelectedUnit, OnDisbandUnit, 550, 360, nullptr,
                           u"Disband Unit");
        return;
    }
    // 5. HQ or air base.
    EngAddFixedText(110, 360, u"ATTACHED UNITS");
    if (gEditorMode) {
        if (u.hq <= kHqCorps) {
            UnitDetailLink(kIdRebuild, OnRebuildFormation, 260, 360, nullptr, u"Rebuild Formation");
            UnitDetailLink(kIdFreezeFormation, OnFreezeFormation, 400, 360, nullptr, u"Freeze Formation");
            UnitDetailLink(kIdFreezeUnit, OnFormationSupplyLevel, 540, 360, nullptr,
                           u"Formation Supply Level");
            static constexpr const char16_t* kRoles[] = {u"", u"SEC", u"DEF", u"ATK"};
            UnitDetailLink(kIdRole, OnSetFormationRole, 540, 360 - p, nullptr, u"Formation Role: %s",
                           kRoles[u.role <= 3 ? u.role : 0]);
        } else {
            UnitDetailLink(kIdFreezeFormation, OnFreezeUnit, 400, 360, nullptr, u"Freeze Unit");
        }
    } else if (u.hq <= kHqCorps) {
        if (u.combatSupport < 0)
            EngAddFixedText(260, 360, u"Support Level OFF");
        else
            EngAddFixedText(260, 360, u"Support Level  %d", int(u.combatSupport));
        UnitDetailLink(kIdAdd, OnSupportLevelUp, 400, 360, nullptr, u"ADD");
        UnitDetailLink(kIdSub, OnSupportLevelDown, 440, 360, nullptr, u"SUB");
    } else if (u.hq == kHqAirBase) {
        EngAddFixedText(260, 360, u"Aviation Commitment  %d", int(u.combatSupport));
        UnitDetailLink(kIdAdd, OnSupportLevelUp, 440, 360, nullptr, u"ADD");
        UnitDetailLink(kIdSub, OnSupportLevelDown, 480, 360, nullptr, u"SUB");
        // The same range steps as on the panel, worded as bands: 1 gives 1 to 20, 2 gives 21 to
        // 40, and 3 gives 41 or more.
        if (u.afRange == 0)
            EngAddFixedText(260, 375, u"Aviation Range:   all ranges");
        else if (u.afRange <= 2)
            EngAddFixedText(260, 375, u"Aviation Range:   %d to %d", 20 * int(u.afRange) - 19,
                            20 * int(u.afRange));
        else
            EngAddFixedText(260, 375, u"Aviation Range:   %d or more", 20 * int(u.afRange) - 19);
    }
    int r = 0;
    // The air groups come first and r counts them; the units below start their rows from that
    // number.
    for (int g : BasedAirGroups(unit)) {
        const AirGroup_s& a = gAirGroups[g];
        const int gy = 380 + (1 + r++) * p;
        UnitDetailLink(kIdAirGroupBase + g, OnViewAirGroup, 110, gy, nullptr, u"%s",
                       EngWidenField(a.name, sizeof a.name));
        EngAddFixedText(210, gy, u"%3d  x  %s   (%d)", int(a.ready),
                        EngWidenField(gAircraft[a.airType].name, sizeof gAircraft[0].name), int(a.traveled));
    }
    // Rows after the groups (one blank row when there were any).
    int rows = r > 0 ? r + 2 : 0;
    for (int id : ListAttachedUnits(unit, true)) {
        // The two columns hold 19 rows each, so the list stops at 38 and further units are not
        // shown. Rows taken by air groups count towards this.
        if (rows >= 2 * (kListRows - 1)) break;
        ++rows;
        // Row 19 is the last of the left column; row 20 becomes row 1 of the right one.
        const int column = rows <= kListRows - 1 ? 0 : 1;
        const int rowInColumn = column == 0 ? rows : rows - (kListRows - 1);
        const Unit_s& v = gUnits[id];
        const char16_t* format = IsUnitHqLocked(id) ? u"*-%.20s %.25s" : u"%.20s %.25s";
        UnitDetailLink(kIdUnitRowBase + id, OnViewUnit, column == 0 ? 110 : 400, 360 + rowInColumn * p,
                       nullptr, format, EngWidenField(v.name, sizeof v.name),
                       EngWidenField(ObTypeAt(v.type).suffix, sizeof ObTypeAt(0).suffix));
    }
}

} // namespace

// Paints the frame alone, in the colours of the player's side. It works in layout pixels shifted
// by the layout offset, the same origin that BuildUnitScreen gives to the texts.
void PaintUnitScreen(int) {
    const int ox = gUiLayoutOffsetX, oy = gUiLayoutOffsetY;
    DrawPopupFrame(EngRect_s{ox + 101, oy + 131, ox + 689, oy + 739}, false, gGameState.playerSide);
}

// The unit is stored before the screen opens, because the build reads it from there. Hovering is
// switched off until OnExitUnitScreen turns it on again.
void OpenUnitScreen(int unit) {
    if (!IsUnitSlotInUse(unit)) return;
    gUiUnitScreenUnit = unit;
    gUiHoverEnabled = 0;
    EngGuiOpenScreen(&gGuiData, 'V', nullptr, 0, -1, -1, -1, -1);
    gUiMapDirty = 1;
}

// Undoes OpenUnitScreen and then opens the command bar and the map again, in that order, after the
// unit screen has closed.
void OnExitUnitScreen(int) {
    gUiUnitScreenUnit = 0;
    gUiHoverEnabled = 1;
    EngGuiCloseScreen(&gGuiData, 'V');
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    gUiMapDirty = 1;
}

// --- The view links -------------------------------------------------------

void OnViewUnit(int id) {
    // Makes the clicked unit the panel's unit and closes the city, element and air unit views so
    // that its panel can show. An unused slot leaves the selection as it was.
    EngPumpMessages();
    const int unit = id - kIdUnitRowBase;
    if (!IsUnitSlotInUse(unit)) return;
    gUiSelectedUnit = unit;
    gUiReturnToHq = 1;
    gUiCityOpen = gUiElementOpen = gUiAirUnitOpen = 0;
    RebuildMapAndRedraw();
}

void OnViewAirGroup(int id) {
    EngPumpMessages();
    const int g = id - kIdAirGroupBase;
    // This check and the next one come before any change, so a refused click leaves the selection
    // alone. After them the group's base also becomes the selected unit.
    if (g < 1 || g >= kMaxAirGroups) return;
    if (MapPanelNotBuilt(gMapPanelBuilders.airUnit, u"Air unit detail")) return;
    gUiSelectedAirGroup = g;
    gUiSelectedUnit = gAirGroups[g].base;
    gUiAirUnitOpen = 1;
    RebuildMapAndRedraw();
}

void OnViewElement(int id) {
    EngPumpMessages();
    // Tested first, so without that view the current panel stays open. The element type is
    // recovered from the same base that ElementRow added.
    if (MapPanelNotBuilt(gMapPanelBuilders.element, u"Ground element detail")) return;
    gUiSelectedElementType = id - kIdUnitRowBase;
    gUiElementOpen = 1;
    gUiAirUnitOpen = gUiCityOpen = 0;
    RebuildMapAndRedraw();
}

void OnViewLeader(int) {
    EngPumpMessages();
    if (MapPanelNotBuilt(gMapPanelBuilders.leader, u"Leader detail")) return;
    if (!IsUnitSlotInUse(gUiSelectedUnit)) return;
    // The link's id is fixed, so the leader is read from the selected unit at the time of the
    // click.
    gUiSelectedLeader = gUnits[gUiSelectedUnit].leader;
    gUiLeaderOpen = 1;
    gUiCityOpen = gUiElementOpen = gUiAirUnitOpen = 0;
    RebuildMapAndRedraw();
}

void OnShowUnitToe(int id) {
    EngPumpMessages();
    if (MapPanelNotBuilt(gMapPanelBuilders.unitToe, u"Unit TOE")) return;
    gUiToeObType = id - kIdUnitToeBase;
    gUiUnitToeOpen = 1;
    // Starts the view at slot 0, so a slot chosen for another type does not carry over. Unlike the
    // other links, this one refreshes the map window and does not rebuild the map.
    gUiUnitToeSlot = 0;
    EngRefreshWindow(kScreenMap, true);
}

// Returns true when the view has no builder, after reporting it through CommandNotBuiltYet.
// Callers must then return without touching the selection or the open flags.
bool MapPanelNotBuilt(void (*builder)(int), const char16_t* what) {
    if (builder != nullptr) return false;
    CommandNotBuiltYet(what);
    return true;
}

// Until this has run, the map has no builder for the unit panel and the screen key 'V', which
// OpenUnitScreen uses, has no callbacks from here.
void InstallUnitDetailPanel() {
    gMapPanelBuilders.unitDetail = DrawUnitDetailPanel;
    InstallScreenCallbacks('V', BuildUnitScreen, PaintUnitScreen);
}
