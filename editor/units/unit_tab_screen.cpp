/*
 * Draws the unit tab for the unit in gEditUnit and turns its clicks into edits, jumps to other
 * tabs and trips to the map. A build lays out the blocks from the current records; link ids carry
 * the field, the element cell or the listed unit, and one handler per id range decodes them. Most
 * edits prompt, call a setter in unit_edits and then rebuild the tab. Picking an arrival hex spans
 * two screens: the tab stores the waiting unit and opens the map, and the installed hook finishes
 * the edit and comes back. View choices such as page, mode column and link view live in globals,
 * so they survive a rebuild.
 */
#include "editor/units/unit_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "editor/units/unit_edits.h"
#include "engine/media/fonts.h"
#include "forces/units/unit_counts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "report/frame/report_frame.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/prompts.h"
#include "shell/screen_registry.h"
#include "state/game/date_advance.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/unit_needs.h"

namespace {

constexpr uint32_t kRed = 0xFFEE0000;
constexpr int kUnitLabelX = 401, kUnitValueX = 541, kUnitCommandX = 651, kUnitCommandX2 = 791, kStepX = 910;
constexpr int kUnitRowIdBase = 10000; // above the frame's tab and file bar ids
// Cell ids pack column and slot: 20305 is column 3, slot 5. OnElementCell reverses this with a
// division and a remainder by 100, so slots have to stay below 100.
constexpr int kElementIdBase = 20000; // + column * 100 + slot
// Two kinds of record share this range. An offset below kMaxUnits is a unit id, and from kMaxUnits
// upwards it is an air group id with kMaxUnits added; OnAttached separates them the same way.
constexpr int kAttachedIdBase = 40000;
constexpr int kArrivalZoomIn = 1;
// The level count limits how many zoom steps are tried, so the loops that look for this zoom end
// even if the map cannot reach it exactly.
constexpr int kLocateZoom = 8000, kZoomLevels = 6;
constexpr char kWithdrawalListKey = 'd';

enum UnitFieldId_e : int {
    kIdUnitName = 10,
    kIdHhq,
    kIdHhqJump,
    kIdLeader,
    kIdObType,
    kIdUnitMotorized,
    kIdHqLevel,
    kIdUnitCpLimit,
    kIdUnitNation,
    kIdUnitPlayer,
    kIdLocate,
    kIdShow,
    kIdDelay,
    kIdArrival,
    kIdSpecial,
    kIdMorale,
    kIdDetect,
    kIdMpSmp,
    kIdResupply,
    kIdSupAmmo,
    kIdFuelVeh,
    kIdMaxToe,
    kIdBuildExp,
    kIdBuildSize,
    kIdBuildReady,
    kIdBuildVariation,
    kIdRebuild,
    kIdCommandNumber,
    kIdWithdrawal,
    kIdWithdrawalList,
    kIdPrev,
    kIdUnitNext,
    kIdNextHq,
    kIdUnitFind,
    kIdNextFind,
    kIdUnitInsert,
    kIdUnitDelete,
    kIdUnitClear,
    kIdUnitCut,
    kIdUnitCopy,
    kIdUnitPaste,
    kIdModeHeader,
    kIdLinkView,
    kIdDown,
    kIdUp,
    kIdDivisions,
    kIdDivisionGuards,
    kIdCorps,
    kIdCorpsGuards,
    kIdParent,
    kIdClearLinks,
    kIdHiwiSupport,
    kIdHiwiLabor,
};

// AddRecordCommands gets the first id and numbers its five links from there, so these entries must
// stay together.
static_assert(kIdUnitClear == kIdUnitFind + 4, "the record commands take five ids in a row");

const char16_t* const kUnitHqLevelNames[] = {u"0 - None",        u"1 - High Command", u"2 - Army Group/Front",
                                             u"3 - Army",        u"4 - Corps",        u"5 - Air Base",
                                             u"6 - Construction"};
const char16_t* const kOrderStatusNames[] = {u"Mobile",   u"Fixed", u"Hold",    u"Assemble",
                                             u"Position", u"Refit", u"Reserve", u"Static"};
const char16_t* const kModeLabels[] = {u"DAM", u"FAT", u"DIS"};
const char16_t* const kMonthNames[] = {u"January",   u"February", u"March",    u"April",
                                       u"May",       u"June",     u"July",     u"August",
                                       u"September", u"October",  u"November", u"December"};

int gUnitRow = 16;

// Records may hold a month of 0 when no date is set; that gives an empty text instead of an index
// of -1.
const char16_t* MonthName(int month) {
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : u"";
}

void RebuildUnitTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabUnits]);
}

// The plain number fields: the prompt and what the answer sets.
struct UnitNumberField_s {
    int id;
    const char16_t* prompt;
    void (*apply)(int unit, int value);
};
// The four build settings are shared by all units, so these adapters ignore the unit and exist to
// fit the table's signature.
void ApplyBuildExp(int, int v) {
    gNewBuildExp = v;
}
void ApplyBuildSize(int, int v) {
    gNewBuildSize = v;
}
// Goes through the setter so that the ready level is capped at the build size: with a size of 80,
// an answer of 90 stores 80.
void ApplyBuildReady(int, int v) {
    SetNewBuildReady(v);
}
void ApplyBuildVariation(int, int v) {
    gNewBuildVariation = v;
}
const UnitNumberField_s kUnitNumberFields[] = {
    {kIdHqLevel, u"0 - None, 1 - HighCom, 2 - AG/Front, 3 - Army, 4 - Corps, 5 - AirB, 6 - Const",
     SetUnitHqLevel},
    {kIdUnitCpLimit, u"Input CP Limit (0: default, x: points, 999: unlimited)", SetUnitCpLimit},
    {kIdUnitPlayer, u"Enter Unit Player (1-Axis or 2-Soviet)", SetUnitPlayer},
    {kIdDelay, u"Enter Unit Delay", SetUnitDelay},
    {kIdSpecial, u"1=Guards 2=Axis-Elite 3=SS-Elite 4=SS-Non-elite 5=LW 6=LW-elite", SetUnitSpecial},
    {kIdMorale, u"Enter Unit Morale (10-99)", SetUnitMorale},
    {kIdDetect, u"Enter Unit Detect Level (0-10)", SetUnitDetect},
    {kIdMaxToe, u"Enter unit's max TOE% 50..100", SetUnitMaxToe},
    {kIdBuildExp, u"Enter New Build Experience Level", ApplyBuildExp},
    {kIdBuildSize, u"Enter New Build Size Level", ApplyBuildSize},
    {kIdBuildReady, u"Enter New Build Ready Level", ApplyBuildReady},
    {kIdBuildVariation, u"Enter New Build Variation Level", ApplyBuildVariation},
    {kIdCommandNumber, u"Enter Command Number", SetUnitCommandNumber},
    {kIdWithdrawal, u"Enter withdrawal turn for the unit", SetUnitWithdrawalTurn},
    {kIdCorps, u"Enter corps number for the division", SetCorpsNumber},
    {kIdCorpsGuards, u"Enter guards status for the corps. 0 - Non-Guards, 1 - Guards", SetCorpsGuards},
};

// The value is overwritten even when the prompt is cancelled, so callers must test the result
// before using it.
bool PromptInto(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    return !gInputCancelled;
}

// The return screen is recorded before the tab closes, so that leaving the map leads back here.
// Both map screens are opened before centring, because the centring acts on the map that is then
// on screen.
void OpenMapFromTab(int x, int y) {
    gReturnScreenId = kEditorTabKeys[kTabUnits];
    EngGuiCloseScreen(&gGuiData, kEditorTabKeys[kTabUnits]);
    gActiveScreenId = kScreenMap;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    CenterMapOnHex(x, y);
}

// A unit that is not on the map is replaced by its HQ, one level up. The selection is then rebuilt
// to hold just that unit, with its hex and its flag set, so the map opens with it already chosen.
void OnUnitShowOnMap() {
    int unit = gEditUnit;
    if (UnitAt(unit).x <= 0 && IsUnitId(UnitAt(unit).hhq)) unit = UnitAt(unit).hhq;
    GameState_s& gs = gGameState;
    gs.selection = UnitList_s{};
    gs.selection.count = 1;
    gs.selection.ids[0] = unit;
    gs.selection.x = UnitAt(unit).x;
    gs.selection.y = UnitAt(unit).y;
    gs.selection.flags[0] = 1;
    gUiViewCentreX = gUiViewCentreY = 0;
    ZoomIn();
    OpenMapFromTab(UnitAt(unit).x, UnitAt(unit).y);
}

// "Loc:": the map at the administration bar, close in, on the unit's stack
// (a support unit: its HQ's stack) or on the location it is attached to.
void OnUnitLocateOnMap() {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    ClearMapSelection();
    // The tabs are counted from 0, so the last one is the count less one.
    gUiBarTab = kCommandBarTabs - 1; // ADMINISTRATION
    // One of these two loops does the work, depending on which side of the target zoom the map
    // starts. Each stops as soon as the target is reached or crossed.
    for (int i = 0; i < kZoomLevels && gMapGeometry.zoom < kLocateZoom; ++i)
        ZoomIn();
    for (int i = 0; i < kZoomLevels && gMapGeometry.zoom > kLocateZoom; ++i)
        ZoomOut();
    // Edits on the tab may have moved units, so the index is brought up to date before the stack
    // in the hex is listed.
    RebuildUnitHexIndex();
    int x = 0, y = 0;
    // A unit attached to a location has no hex of its own to show. The location's hex is used
    // instead, and the location is made current both for the editor and for the map panel.
    if (u.hhq > kUnitRefLocation) {
        const int location = UnitRefLocation(u.hhq);
        gEditLocation = location;
        gUiSelectedCity = location;
        gUiCityOpen = 1;
        x = CityAt(location).x;
        y = CityAt(location).y;
    } else {
        // Support units travel with their HQ, so the HQ's hex is where the stack is found. The
        // support unit itself still becomes the selected unit.
        const int hexUnit = IsSupportUnit(unit) && IsUnitId(u.hhq) ? u.hhq : unit;
        x = UnitAt(hexUnit).x;
        y = UnitAt(hexUnit).y;
        gGameState.selection = UnitList_s{};
        ListUnitsInHex(x, y, UnitListFilter::kAll, &gGameState.selection);
        gUiSelectedUnit = unit;
    }
    gUiSelHexX = x;
    gUiSelHexY = y;
    OpenMapFromTab(x, y);
}

// The first half of an arrival pick. The waiting unit must be stored before the map opens, since
// the next map click is given to whatever unit is stored there. The current map selection is
// dropped so that it does not compete with the pick.
void OnUnitArrivalPick() {
    const int unit = gEditUnit;
    int x = 0, y = 0;
    ArrivalPickCentre(unit, &x, &y);
    gEditorPlaceArrivalUnit = unit;
    gUiSelectedUnit = 0;
    for (int i = 0; i < kArrivalZoomIn; ++i)
        ZoomIn();
    OpenMapFromTab(x, y);
}

// The map click of an arrival pick: back to the tab on the unit.
void OnArrivalHexClicked(int x, int y) {
    // With no unit waiting the click belongs to the map, so its screens stay open and nothing else
    // happens.
    if (!PlaceArrivalHex(x, y)) return;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    OpenEditorTab(kTabUnits);
}

// Both numbers are needed before anything is set, because the SMP granted depends on the MP.
// Cancelling the second prompt therefore discards the first answer as well.
void OnMpSmp() {
    int mp = 0, smp = 0;
    if (!PromptInto(u"Enter MP For The Unit", &mp) || !PromptInto(u"Enter SMP For The Unit", &smp)) return;
    SetUnitMpSmp(gEditUnit, mp, smp);
}

void OnResupplyPercents() {
    static const struct {
        const char16_t* prompt;
        int index;
    } kOrder[] = {{u"Enter new supplies %%", kResupplySupplies},
                  {u"Enter new fuel %%", kResupplyFuel},
                  {u"Enter new ammo %%", kResupplyAmmo},
                  {u"Enter new vehicles %%", kResupplyVehicles}};
    // Each answer is stored as it is given, so a cancel at the third prompt keeps the new supplies
    // and fuel values and leaves ammo and vehicles as they were.
    for (const auto& p : kOrder) {
        int v = 0;
        if (!PromptInto(p.prompt, &v)) return;
        SetResupplyPercent(p.index, v);
    }
}

// The search sees the unit name followed by the suffix of its formation type, so text that is
// found only in the suffix matches too. Each part is cut to 40 characters and snprintf keeps the
// whole within the caller's buffer.
const char* UnitSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s %.40s", gUnits[slot].name, ObTypeAt(gUnits[slot].type).suffix);
    return buffer;
}

// Changes of current unit made inside the tab come through here. The page is reset because a page
// number from one HQ could lie past the end of another's shorter list, and the flag is set for the
// record list of the next build.
void MakeUnitCurrent(int unit) {
    gEditUnit = std::clamp(unit, 0, kMaxUnits - 1);
    gAttachedPage = 0;
    gEditorJumpList = 1;
}

void OnUnitName() {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s", UnitAt(gEditUnit).name);
    // A number that is not a valid unit id shows no prompt, so its record cannot be given a name.
    if (!IsUnitId(gEditUnit)) return;
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Unit Name");
    // Resumed whether or not the prompt was accepted, since a suppression left on would affect the
    // rest of the interface.
    EngResumeTranslation();
    if (ok) std::snprintf(UnitAt(gEditUnit).name, sizeof UnitAt(gEditUnit).name, "%s", buffer);
}

void OnHhqJump() {
    const int hhq = UnitAt(gEditUnit).hhq;
    // The HQ field holds either a unit id or, from kUnitRefLocation upwards, a coded location. A
    // location opens another tab and a unit stays on this one, which the caller has to tell apart
    // afterwards.
    if (hhq >= kUnitRefLocation) {
        gEditLocation = UnitRefLocation(hhq);
        OpenEditorTab(kTabLocations);
        return;
    }
    MakeUnitCurrent(hhq);
}

// Asks for the three entries in turn and stores each one at once, so a cancel at the second keeps
// the first. The setters refuse bad values silently and the sequence goes on to the next entry.
void OnThreeNumbers(bool guards) {
    static const char16_t* const kOrdinals[] = {u"1st", u"2nd", u"3rd"};
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        if (guards) {
            if (!PromptInto(
                    EngFormat(u"Enter %s division guards status for the corps. 0 - Non-Guards, 1 - Guards",
                              kOrdinals[i])
                        .c_str(),
                    &v))
                return;
            SetDivisionGuards(gEditUnit, i, v);
        } else {
            if (!PromptInto(EngFormat(u"Enter %s division number for the corps", kOrdinals[i]).c_str(), &v))
                return;
            SetDivisionNumber(gEditUnit, i, v);
        }
    }
}

void OnElementCell(int id) {
    const int column = (id - kElementIdBase) / 100, slot = (id - kElementIdBase) % 100;
    const int unit = gEditUnit;
    // The id is checked before the reference to the slot is taken, so a stray id cannot index
    // outside the unit's slots.
    if (!IsUnitId(unit) || slot < 0 || slot >= kUnitSquadSlots) return;
    const Squad_s& s = UnitAt(unit).sqd[slot];
    int v = 0;
    switch (column) {
    case 0:
        gEditElement = s.u;
        OpenPickList(kPickGroundElement, slot);
        return;
    case 1:
        if (PromptInto(EngFormat(u"Input data value for item %d", slot).c_str(), &v))
            SetSlotExperience(unit, slot, v);
        break;
    case 2:
        if (PromptInto(EngFormat(u"Input data value for item %d", slot).c_str(), &v))
            SetSlotNumber(unit, slot, v);
        break;
    case 3: {
        static const char16_t* const kPrompts[] = {u"Input damage for item %d", u"Input fatigue for item %d",
                                                   u"Input disruption for item %d"};
        // The prompt and the setter follow the mode the column is showing, so the same cell edits
        // damage, fatigue or disruption. The remainder keeps the index inside the three prompts.
        if (PromptInto(EngFormat(kPrompts[gElementValueMode % 3], slot).c_str(), &v))
            SetSlotModeValue(unit, slot, gElementValueMode, v);
        break;
    }
    case 4:
        // The element becomes current before its tab opens, so the tab shows the element that was
        // clicked.
        gEditElement = s.u;
        gEditorJumpList = 1;
        OpenEditorTab(kTabElements);
        return;
    case 5:
    case 6:
        if (PromptInto(column == 5 ? u"Enter number of support Hiwi elements"
                                   : u"Enter number of labor Hiwi elements",
                       &v))
            SetUnitHiwis(unit, slot, column == 6, v);
        break;
    default:
        return;
    }
    RebuildUnitTab();
}

void OnUnitRecordRow(int id) {
    MakeUnitCurrent(id - kUnitRowIdBase);
    RebuildUnitTab();
}

void OnAttached(int id) {
    const int ref = id - kAttachedIdBase;
    // An air group has its own tab, so the offset is taken off again and this tab is not rebuilt.
    if (ref >= kMaxUnits) {
        gEditAirGroup = ref - kMaxUnits;
        OpenEditorTab(kTabAirGroups);
        return;
    }
    MakeUnitCurrent(ref);
    RebuildUnitTab();
}

// Number fields are tried in the table first and the rest are handled in the switch. A case that
// breaks ends in a rebuild; a case that returns has opened another screen, and a rebuild would act
// on a tab that is no longer in front.
void OnUnitClick(int id) {
    const int unit = gEditUnit;
    for (const UnitNumberField_s& f : kUnitNumberFields)
        if (f.id == id) {
            int v = 0;
            if (PromptInto(f.prompt, &v)) f.apply(unit, v);
            RebuildUnitTab();
            return;
        }
    switch (id) {
    case kIdUnitName:
        OnUnitName();
        break;
    case kIdHhq:
        gPickedUnitRef = UnitAt(unit).hhq;
        OpenPickList(kPickHqUnit, 0);
        return;
    case kIdHhqJump:
        OnHhqJump();
        // The jump may have opened the Locations tab. Rebuilding the unit tab then would act on
        // the wrong screen, so the current tab is checked first.
        if (gEditorTab != kTabUnits) return;
        break;
    case kIdLeader:
        gEditLeader = UnitAt(unit).leader;
        OpenPickList(kPickLeader, 0);
        return;
    case kIdObType:
        // The unit's own type is made current, so the pick list starts from it. This also changes
        // which record the formation tab shows next.
        gEditObType = UnitAt(unit).type;
        OpenPickList(kPickObType, 0);
        return;
    case kIdUnitNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdUnitMotorized:
        ToggleUnitMotorized(unit);
        break;
    case kIdShow:
        OnUnitShowOnMap();
        return;
    case kIdLocate:
        OnUnitLocateOnMap();
        return;
    case kIdArrival:
        OnUnitArrivalPick();
        return;
    case kIdMpSmp:
        OnMpSmp();
        break;
    case kIdResupply:
        ResupplyCurrentUnit();
        break;
    case kIdSupAmmo:
    case kIdFuelVeh:
        OnResupplyPercents();
        break;
    case kIdRebuild:
        RebuildUnitFromToe(unit);
        break;
    case kIdWithdrawalList:
        gReturnScreenId = kEditorTabKeys[kTabUnits];
        EngGuiCloseScreen(&gGuiData, kEditorTabKeys[kTabUnits]);
        OpenScreenCentred(kWithdrawalListKey);
        return;
    case kIdPrev:
    case kIdUnitNext:
        MakeUnitCurrent(StepUnit(unit, id == kIdPrev ? -1 : 1));
        break;
    case kIdNextHq:
        MakeUnitCurrent(NextHqAfter(unit));
        break;
    case kIdUnitFind:
    case kIdNextFind:
        // Next repeats the last search, while Find asks for a text and stops if the prompt is not
        // confirmed. Without a match the current unit stays.
        if (id == kIdNextFind || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(unit, kMaxUnits, UnitSearchText);
            if (hit >= 0) MakeUnitCurrent(hit);
        }
        break;
    case kIdUnitInsert:
        EditorInsertRecord(kRenumberUnits, unit);
        // Inserting or deleting shifts records to other ids, so an index that maps hexes to unit
        // ids would be stale without the rebuild.
        RebuildUnitHexIndex();
        break;
    case kIdUnitDelete:
        EditorDeleteRecord(kRenumberUnits, unit);
        RebuildUnitHexIndex();
        break;
    case kIdUnitClear:
        if (IsUnitId(unit)) {
            // The record and its two bytes in the game state form one unit. Clearing the record
            // alone would leave the old order status and withdrawal turn for the next unit put in
            // this slot.
            gUnits[unit] = Unit_s{};
            NoteUnitPositionChange();
            gGameState.unitStatus[unit] = 0;
            gGameState.unitWithdrawal[unit] = 0;
            RebuildUnitHexIndex();
        }
        break;
    case kIdUnitCut:
        CutUnit(unit);
        break;
    case kIdUnitCopy:
        CopyUnit(unit);
        break;
    case kIdUnitPaste:
        PasteUnit(unit);
        break;
    case kIdModeHeader:
        gElementValueMode = uint8_t((gElementValueMode + 1) % 3);
        break;
    case kIdLinkView:
        gUnitLinkView = uint8_t(gUnitLinkView == 0 ? 1 : 0);
        break;
    case kIdDown:
        // There is no upper limit here because the DOWN link is drawn only while more rows follow
        // the current page.
        ++gAttachedPage;
        break;
    case kIdUp:
        gAttachedPage = std::max(gAttachedPage - 1, 0);
        break;
    case kIdDivisions:
        OnThreeNumbers(false);
        break;
    case kIdDivisionGuards:
        OnThreeNumbers(true);
        break;
    case kIdParent: {
        int v = 0;
        // An answer of 0 is allowed and removes the link. Anything outside the table is ignored,
        // so subTo cannot be set here to an id beyond it.
        if (PromptInto(u"Enter id of parent unit", &v) && v >= 0 && v < kMaxUnits)
            UnitAt(unit).subTo = int16_t(v);
        break;
    }
    case kIdClearLinks:
        // Removes the link from the other end: units that name this one as parent are released. If
        // the unit names itself, that link goes too, since the loop does not skip it.
        if (AskYesNo(u"Clear all sub units pointing to this unit?") == 1)
            for (int i = 1; i < kMaxUnits; ++i)
                if (gUnits[i].subTo == unit) gUnits[i].subTo = 0;
        break;
    default:
        return;
    }
    RebuildUnitTab();
}

void UnitButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnUnitClick, x, y, text);
}

// Up to four units of a list as links, then "....." for the rest.
void FourUnits(const std::vector<int>& ids, int y) {
    for (size_t i = 0; i < ids.size() && i < 4; ++i) {
        EngAddFixedTextButton(kAttachedIdBase + ids[i], OnAttached, 10, y + int(i + 1) * gUnitRow,
                              u"%4.4d %s", ids[i], EditorUnitText(ids[i]));
        EngSetListTextColour(kEditorLinkColour);
    }
    if (ids.size() > 4) EngAddFixedText(10, y + 5 * gUnitRow, u".....");
}

// The tests run in order of importance: current unit, arrival within the scenario, arrival after
// it, then position outside the play area. With a last turn of 100, delays 1 to 99 count as
// arriving in time and 100 or more as too late. A return of 0 means the default colour.
uint32_t RecordRowColour(int i) {
    const Unit_s& u = gUnits[i];
    const int last = gGameState.lastTurn;
    const Unit_s* up = (u.hhq > 0 && u.hhq < kUnitRefLocation) ? &UnitAt(u.hhq) : nullptr;
    const bool inScenario = (u.delay >= 1 && u.delay <= last - 1) ||
                            (u.x == 0 && up != nullptr && up->delay >= 1 && up->delay <= last - 1);
    const bool after = u.delay >= last || (u.x == 0 && up != nullptr && up->delay >= last);
    if (gEditUnit > 0 && i == gEditUnit) return kEditorCurrentRowColour;
    if (inScenario) return kEditorArrivesInColour;
    // The extra condition matters when the last turn is 0, where a delay of 0 would pass the test
    // above; a unit without a delay or an HQ is then not marked as late.
    if (after && (u.delay > 0 || up != nullptr)) return kEditorArrivesAfterColour;
    // Units of the ordinary kind are judged by their own hex. Support units are judged by the
    // location or HQ they are attached to, because that is where they are.
    if (!IsSupportUnit(i)) {
        if (u.type > 0 && !IsHexInPlayArea(u.x, u.y)) return kEditorOutsideColour;
    } else if (u.hhq >= kUnitRefLocation) {
        const City_s& c = CityAt(UnitRefLocation(u.hhq));
        if (!IsHexInPlayArea(c.x, c.y)) return kEditorOutsideColour;
    } else if (up != nullptr && !IsHexInPlayArea(up->x, up->y)) {
        return kEditorOutsideColour;
    }
    return 0;
}

void UnitRecordList() {
    EngSelectFont(5, true);
    EngAddFixedText(kUnitCommandX, 180, u"PICK UNIT");
    EngSelectFont(9, true);
    for (int i = 0; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        const int y = 200 + i * gUnitRow;
        const uint32_t colour = RecordRowColour(i);
        // The pending cut or copy is marked in the list with X or C. Record 0 is excluded because
        // a source of 0 means that nothing is pending, and it would otherwise always be marked.
        const char16_t* mark = i == gUnitCutSource && i > 0
                                   ? u"%4.4d) X"
                                   : (i == gUnitCopySource && i > 0 ? u"%4.4d) C" : u"%4.4d)");
        EngAddScrollingTextButton(kUnitRowIdBase + i, OnUnitRecordRow, kUnitCommandX, y, mark, i);
        if (colour != 0) EngSetListTextColour(colour);
        // The stars mark units that stand on the map now: they have a hex and no delay left.
        const bool onMap = u.x > 0 && u.delay <= 0;
        EngAddScrollingTextButton(kUnitRowIdBase + i, OnUnitRecordRow, kUnitCommandX + 70, y,
                                  onMap ? u"%.30s %s ***" : u"%.30s %s", EditorField(u.name),
                                  EditorField(ObTypeAt(u.type).suffix));
        if (colour != 0) EngSetListTextColour(colour);
    }
    // Five earlier rows stay visible above the current unit, so unit 120 puts row 115 at the top.
    // Near the start of the table the list begins at row 0.
    const int top = std::max(gEditUnit - 5, 0);
    EngSetListArea(kEngBarVertical, 645, 200, 1010, gUiLayoutHeight - 35, kUnitRowIdBase + top);
    gEditorJumpList = 0;
}

void UnitCommands() {
    const int y = 60;
    AddRecordCommands(OnUnitClick, kIdUnitFind, gUnitRow);
    UnitButton(kIdUnitCut, kUnitCommandX2, y + 2 * gUnitRow,
               gUnitCutSource > 0 ? EngFormat(u"CUT - (%d)", gUnitCutSource) : u"CUT");
    UnitButton(kIdUnitCopy, kUnitCommandX2, y + 3 * gUnitRow,
               gUnitCopySource > 0 ? EngFormat(u"COPY - (%d)", gUnitCopySource) : u"COPY");
    // PASTE is a link only when the current slot is empty and a source is pending. Otherwise the
    // word stays in place as plain text, so the layout does not shift.
    if (PasteAvailable(gEditUnit))
        UnitButton(kIdUnitPaste, kUnitCommandX2, y + 4 * gUnitRow, u"PASTE");
    else
        EngAddFixedText(kUnitCommandX2, y + 4 * gUnitRow, u"PASTE");
    UnitButton(kIdPrev, kStepX, y, u"PREV UNIT");
    UnitButton(kIdUnitNext, kStepX, y + gUnitRow, u"NEXT UNIT");
    UnitButton(kIdNextHq, kStepX, y + 2 * gUnitRow, u"NEXT HQ");
}

// The unit's name decides what is shown: a corps gets its three divisions, a division gets its
// corps. The first matching entry is used and the rest are skipped, and a name that matches
// nothing leaves the row empty.
void SovietBlock(int y) {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    struct Kind_s {
        const char* name;
        const char16_t* label;
        bool corps;
        int base;
    };
    static const Kind_s kKinds[] = {
        {"Rifle Corps", u"Rifle Divisions: %d %d %d", true, 0},
        {"Rifle Division", u"Corps: %d", false, 0},
        {"Cavalry Corps", u"Cav Divisions: %d %d %d", true, 0},
        {"Cavalry Division", u"Corps: %d", false, 1000},
        {"Mountain Corps", u"Mtn Divisions: %d %d %d", true, 0},
        {"Mountain Division", u"Corps: %d", false, 2000},
    };
    for (const Kind_s& k : kKinds) {
        if (!UnitNameContains(unit, k.name)) continue;
        if (k.corps) {
            UnitButton(kIdDivisions, 10, y,
                       EngFormat(k.label, int(u.divn[0]), int(u.divn[1]), int(u.divn[2])));
            UnitButton(kIdDivisionGuards, 210, y,
                       EngFormat(u"Guards: %d %d %d", int(u.divGds[0]), int(u.divGds[1]), int(u.divGds[2])));
        } else {
            // The base is taken off again for display, so a stored 1005 appears as 5. It has to
            // equal the offset that SetCorpsNumber adds, or an edit would not show the number
            // typed.
            UnitButton(kIdCorps, 10, y, EngFormat(k.label, u.corps - k.base));
            UnitButton(kIdCorpsGuards, 210, y, EngFormat(u"Guards: %d", int(u.corpsGds)));
        }
        return;
    }
}

void UnitLeftBlock() {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    UnitButton(kIdUnitName, 10, 50, EngFormat(u"Unit: %d", unit));
    EngSelectFont(1, true);
    EngAddFixedText(110, 48, u"%s", EditorUnitText(unit));
    EngSelectFont(9, true);
    UnitButton(kIdHhq, 10, 50 + gUnitRow, EngFormat(u"HHQ: %d", int(u.hhq)));
    if (u.hhq >= kUnitRefLocation)
        UnitButton(kIdHhqJump, 110, 50 + gUnitRow,
                   EngFormat(u"City:  %s", EditorField(CityAt(UnitRefLocation(u.hhq)).name)));
    else if (u.hhq > 0)
        UnitButton(kIdHhqJump, 110, 50 + gUnitRow, EditorUnitText(u.hhq));
    // The leader row and the Soviet block share the same height on the screen. Their conditions do
    // not overlap: levels 1 to 4 show a leader, and the block is limited to levels below 1, 5 and
    // 6.
    if (u.hq >= 1 && u.hq <= 4) {
        const Leader_s& l = LeaderAt(u.leader);
        UnitButton(kIdLeader, 10, 50 + 2 * gUnitRow, EngFormat(u"Leader: %d", int(u.leader)));
        EngAddFixedText(110, 50 + 2 * gUnitRow, u"%.12s %.25s", EditorField(l.fname), EditorField(l.name));
    }
    if (u.nat == kNationSoviet && (u.hq < 1 || u.hq == 5 || u.hq == 6)) SovietBlock(50 + 2 * gUnitRow);
    EngAddFixedText(10, 50 + 3 * gUnitRow, u"Men: %d, Guns: %d, AFV: %d", CountUnitMen(unit, false),
                    CountUnitGuns(unit, false), CountUnitAfvs(unit, false));
}

void ElementTable() {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    EngAddFixedText(10, 121, u"WID");
    EngAddFixedText(60, 121, u"EXP");
    EngAddFixedText(100, 121, u"RDY");
    UnitButton(kIdModeHeader, 140, 121, kModeLabels[gElementValueMode % 3]);
    EngAddFixedText(190, 121, u"GROUND ELEMENT");
    // An HQ shows ten slots because its list of attached units starts at 350. With a row height of
    // 16 the tenth row lies at 284, which leaves room above that list.
    const int rows = u.hq > 0 ? 10 : kUnitSquadSlots;
    for (int i = 0; i < rows; ++i) {
        const Squad_s& s = u.sqd[i];
        const int y = 140 + i * gUnitRow;
        // The same mode selects the header label, the value shown here and the field that a click
        // edits, so the three agree.
        const int mode = gElementValueMode == 1 ? s.fat : (gElementValueMode == 2 ? s.dis : s.dam);
        EngAddFixedTextButton(kElementIdBase + i, OnElementCell, 10, y, u"%4.4d", int(s.u));
        EngSetListTextColour(kEditorLinkColour);
        EngAddFixedTextButton(kElementIdBase + 100 + i, OnElementCell, 60, y, u"%d", int(s.exp));
        EngSetListTextColour(kEditorLinkColour);
        EngAddFixedTextButton(kElementIdBase + 200 + i, OnElementCell, 100, y, u"%d", int(s.num));
        EngSetListTextColour(kEditorLinkColour);
        EngAddFixedTextButton(kElementIdBase + 300 + i, OnElementCell, 140, y, u"%d", mode);
        EngSetListTextColour(kEditorLinkColour);
        const std::u16string name =
            IsGroundElemId(s.u) ? EditorField(gGroundElems[s.u].name) : std::u16string();
        const int nameId =
            EngAddFixedTextButton(kElementIdBase + 400 + i, OnElementCell, 190, y, u"%.30s", name);
        EngSetListTextColour(kEditorLinkColour);
        // Hiwi helpers of a German support or labor slot.
        if (u.nat != kNationGermany || s.num + s.dam <= 0 || !IsGroundElemId(s.u)) continue;
        const int type = gGroundElems[s.u].type;
        // The helper link follows the name, so its position is measured from the text exactly as
        // it is drawn, cut to 30 characters, plus a small gap.
        const int x = 190 + EngTextWidth(EngFormat(u"%.30s", name).c_str(), -1) + 4;
        // With no helpers set, the link appears on each support slot so that one can be chosen.
        // Once a count exists it stays with the slot it was given to, whose stored id is the row
        // plus one.
        if (type == kElemCodeSupport && (u.hiwi_Sup == 0 || u.hiwi_SupId == i + 1)) {
            EngAddFixedTextButton(kElementIdBase + 500 + i, OnElementCell, x, y, u" (Hiwis %d)",
                                  int(u.hiwi_Sup));
            EngSetListTextColour(kEditorLinkColour);
        } else if (type == kElemCodeLaborSquad && (u.hiwi_Lab == 0 || u.hiwi_LabId == i + 1)) {
            EngAddFixedTextButton(kElementIdBase + 600 + i, OnElementCell, x, y, u" (Hiwis %d)",
                                  int(u.hiwi_Lab));
            EngSetListTextColour(kEditorLinkColour);
        }
        (void)nameId;
    }
}

// The attached units of an HQ, 20 rows a page.
void AttachedOfHq(int y) {
    const int hq = gEditUnit;
    const Unit_s& h = UnitAt(hq);
    // The header counts every group based at the HQ; the rows list those
    // arriving no later than it.
    std::vector<int> groups, support, others;
    int groupCount = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        if (gAirGroups[g].base != hq || gAirGroups[g].player == 0) continue;
        ++groupCount;
        if (gAirGroups[g].delay <= h.delay) groups.push_back(g);
    }
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].hhq == hq && gUnits[i].delay <= h.delay && gUnits[i].type > 0)
            (IsSupportUnit(i) ? support : others).push_back(i);
    EngAddFixedText(10, y, u"ATTACHED UNITS (SU:%d U:%d AIR:%d)", int(support.size()), int(others.size()),
                    groupCount);
    std::vector<int> rows;
    // Air groups are put first, with kMaxUnits added to their ids, so that one list can be paged
    // and clicked without a second array for the kind of row.
    for (int g : groups)
        rows.push_back(kMaxUnits + g);
    rows.insert(rows.end(), support.begin(), support.end());
    rows.insert(rows.end(), others.begin(), others.end());
    // Page 1 covers rows 20 to 39. If the list has become shorter than the page start, the loop
    // draws nothing and UP remains available.
    const int first = gAttachedPage * 20;
    for (int r = first; r < int(rows.size()) && r < first + 20; ++r) {
        const int ref = rows[size_t(r)];
        const int ry = y + (r - first + 1) * gUnitRow;
        const std::u16string text = ref >= kMaxUnits
                                        ? EditorField(gAirGroups[ref - kMaxUnits].name)
                                        : EngFormat(u"%.20s %.25s", EditorField(gUnits[ref].name),
                                                    EditorField(ObTypeAt(gUnits[ref].type).suffix));
        EngAddFixedTextButton(kAttachedIdBase + ref, OnAttached, 10, ry, u"%4.4d",
                              ref >= kMaxUnits ? ref - kMaxUnits : ref);
        EngSetListTextColour(kEditorLinkColour);
        EngAddFixedTextButton(kAttachedIdBase + ref, OnAttached, 60, ry, u"%s", text);
        EngSetListTextColour(kEditorLinkColour);
    }
    if (first + 20 < int(rows.size())) UnitButton(kIdDown, 300, y, u"DOWN");
    if (gAttachedPage > 0) UnitButton(kIdUp, 360, y, u"UP");
}

void LinksOfUnit(int y) {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    // The two views share the same place on the screen, and the header link switches between them.
    // This one lists the units that have the current unit as HQ and arrive no later than it does.
    if (gUnitLinkView == 0) {
        std::vector<int> subs;
        for (int i = 1; i < kMaxUnits; ++i)
            if (gUnits[i].hhq == unit && gUnits[i].delay <= u.delay && gUnits[i].type > 0) subs.push_back(i);
        UnitButton(kIdLinkView, 10, y, EngFormat(u"ATTACHED UNITS (%d)", int(subs.size())));
        EngSetToolTip(kIdLinkView, u"Show sub-units");
        FourUnits(subs, y);
        return;
    }
    std::vector<int> children;
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].subTo == unit && i != unit) children.push_back(i);
    // A unit that names itself as parent is treated as the head of its group and not as a child,
    // so it goes on to the list of the units under it.
    if (u.subTo > 0 && u.subTo != unit) {
        UnitButton(kIdLinkView, 10, y, u"PARENT UNIT:");
        EngSetToolTip(kIdLinkView, u"Show attached units");
        UnitButton(kIdParent, 130, y, EngFormat(u"%d", int(u.subTo)));
        EngSetToolTip(kIdParent, u"Set link to parent unit");
        EngAddFixedTextButton(kAttachedIdBase + u.subTo, OnAttached, 200, y, u"%s", EditorUnitText(u.subTo));
        EngSetListTextColour(kEditorLinkColour);
        return;
    }
    UnitButton(kIdLinkView, 10, y, EngFormat(u"PARENT UNIT FOR (%d):", int(children.size())));
    EngSetToolTip(kIdLinkView, u"Show attached units");
    FourUnits(children, y);
    // ADD LINK is offered only without a parent, and CLEAR LINKS only if some unit points here,
    // including the unit itself.
    if (u.subTo < 1) UnitButton(kIdParent, 250, y, u"ADD LINK");
    if (u.subTo == unit || !children.empty()) UnitButton(kIdClearLinks, 340, y, u"CLEAR LINKS");
}

std::u16string DelayTip(const Unit_s& u) {
    if (u.delay <= 0) return u"Click to set delay";
    const GameDate_s a = DateTurnsAhead(u.delay);
    // The earlier of the two dates is one turn before the full delay. With a delay of 1 that is
    // the present turn, so the current game date is taken directly.
    const GameDate_s b = u.delay > 1 ? DateTurnsAhead(u.delay - 1)
                                     : GameDate_s{gGameState.year, gGameState.month, gGameState.day};
    // A Soviet arrival depends on which side moves first, so both dates are given; with a delay of
    // 3 they lie three turns and two turns ahead. Other units get the single date.
    if (u.player == kSideSoviet)
        return EngFormat(
            u"Click to set delay.~Unit will arrive: ~%d %.3s %d (if %s moves first) ~%d %.3s %d (if %s "
            u"moves second)",
            a.day, MonthName(a.month), a.year, EngWiden(SideName(kSideSoviet)), b.day, MonthName(b.month),
            b.year, u"Soviet");
    return EngFormat(u"Click to set delay.~Unit will arrive: ~%d %.3s %d", a.day, MonthName(a.month), a.year);
}

// Shows what the unit holds against what it needs, with a percentage in the label. The percentage
// is capped at 1000, and reaching the cap switches to the label for more than 999 percent, which
// keeps the column narrow.
void SupplyTable(int y) {
    const Unit_s& u = UnitAt(gEditUnit);
    struct Row_s {
        const char16_t* label;
        const char16_t* full;
        int have, need;
        bool tons;
    };
    const Row_s rows[] = {
        {u"Supply (%d%%):", u"Supply (>999%%):", u.sup, u.sNeed, true},
        {u"Fuel (%d%%):", u"Fuel (>999%%):", u.fuel, u.fNeed, true},
        {u"Ammo (%d%%):", u"Ammo (>999%%):", u.ammo, u.aNeed, true},
        {u"Vehicles (%d%%):", u"Vehicles (>999%%):", u.truck, u.vNeed, false},
    };
    EngAddFixedText(kUnitLabelX, y, u"Unit / Need");
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row_s& r = rows[i];
        const int ry = y + int(i + 1) * gUnitRow;
        const int pct = ClampedPercent(r.have, r.need, 1000, 0);
        if (pct >= 1000)
            EngAddFixedText(kUnitLabelX, ry, u"%s", r.full);
        else
            EngAddFixedText(kUnitLabelX, ry, r.label, pct);
        // Weights are turned into tons of 2000 pounds and rounded up, so 1 pound shows as 1 ton
        // and 4001 pounds as 3. Vehicles are a plain count and pass through unchanged.
        const auto tons = [&](int pounds) { return r.tons ? (pounds + 1999) / 2000 : pounds; };
        EngAddFixedText(kUnitValueX, ry, u"%d / %d", tons(r.have), tons(r.need));
    }
    const int sy = y + 5 * gUnitRow;
    const int spct = ClampedPercent(u.support, u.sptNeed, 1000, 0);
    // HQs of levels 1 to 4 and construction units show the two numbers without a percentage. For
    // the others the label carries one, but the form for more than 999 percent is kept for units
    // below level 1.
    if ((u.hq >= 1 && u.hq <= 4) || u.hq == 6)
        EngAddFixedText(kUnitLabelX, sy, u"Support:");
    else if (u.hq < 1 && spct >= 1000)
        EngAddFixedText(kUnitLabelX, sy, u"Support (>999%%):");
    else
        EngAddFixedText(kUnitLabelX, sy, u"Support (%d%%):", spct);
    EngAddFixedText(kUnitValueX, sy, u"%d / %d", int(u.support), int(u.sptNeed));
}

void UnitCentreBlock() {
    const int unit = gEditUnit;
    const Unit_s& u = UnitAt(unit);
    int y = 60;
    // Moves y down one row. Blocks that are shown only at times call it themselves, so the fields
    // below close up when such a block is absent.
    const auto next = [&] { return y += gUnitRow; };
    EngSelectFont(5, true);
    UnitButton(kIdMpSmp, kUnitLabelX, y, EngFormat(u"%d-%d", u.combatValue[0], int(u.cur)));
    EngSetToolTip(kIdMpSmp, u"Set MP/SMP for the unit");
    EngSelectFont(9, true);
    next();
    next();
    EngAddFixedText(kUnitLabelX, y, u"TOE(OB):");
    UnitButton(kIdObType, kUnitValueX, y, EngFormat(u"%d", int(u.type)));
    EngSetToolTip(
        kIdObType, u"%s",
        EngFormat(u"%s %s", EditorField(ObTypeAt(u.type).name), EditorField(ObTypeAt(u.type).suffix)));
    next();
    UnitButton(kIdUnitMotorized, kUnitLabelX, y, u.motorized > 0 ? u"MOTORIZED" : u"NON-MOTORIZED");
    next();
    // Uses the same condition under which SetUnitHqLevel keeps a limit, so the field is shown just
    // where a limit can have a meaning.
    const bool cpShown = u.hq >= 1 && u.hq <= 4 && !IsAirHq(unit);
    EngAddFixedText(kUnitLabelX, y, cpShown ? u"HQ Type/CP Limit:" : u"HQ Type:");
    UnitButton(kIdHqLevel, kUnitValueX, y, EngFormat(u"%d", int(u.hq)));
    EngSetToolTip(kIdHqLevel, u"%s", u.hq >= 0 && u.hq <= 6 ? kUnitHqLevelNames[u.hq] : u"");
    if (cpShown) UnitButton(kIdUnitCpLimit, kUnitValueX + 40, y, EngFormat(u"%d", int(u.cpLimit)));
    next();
    EngAddFixedText(kUnitLabelX, y, u"Nation:");
    UnitButton(kIdUnitNation, kUnitValueX, y, EngWiden(NationName(u.nat)));
    next();
    EngAddFixedText(kUnitLabelX, y, u"Player:");
    UnitButton(kIdUnitPlayer, kUnitValueX, y, EngWiden(SideName(u.player)));
    next();
    // A unit without a hex is looked up through what it is attached to, a location or an HQ. These
    // coordinates decide only whether the map link is offered; the text beside it still shows the
    // unit's own hex.
    int lx = u.x, ly = u.y;
    if (u.x <= 0 && u.hhq >= kUnitRefLocation) {
        lx = CityAt(UnitRefLocation(u.hhq)).x;
        ly = CityAt(UnitRefLocation(u.hhq)).y;
    } else if (u.x <= 0 && IsUnitId(u.hhq)) {
        lx = gUnits[u.hhq].x;
        ly = gUnits[u.hhq].y;
    }
    if (IsHexInPlayArea(lx, ly))
        UnitButton(kIdLocate, kUnitLabelX, y, u"Loc:");
    else
        EngAddFixedText(kUnitLabelX, y, u"Loc:");
    UnitButton(kIdShow, kUnitValueX, y, EngFormat(u"%d,%d", u.x, u.y));
    next();
    EngAddFixedText(kUnitLabelX, y, u"Delay:");
    UnitButton(kIdDelay, kUnitValueX, y, EngFormat(u"%d", int(u.delay)));
    EngSetToolTip(kIdDelay, u"%s", DelayTip(u));
    // An arrival hex matters only while the unit is waiting, and SetUnitDelay clears it when the
    // delay becomes 0.
    if (u.delay > 0) {
        next();
        EngAddFixedText(kUnitLabelX, y, u"Arrival:");
        UnitButton(kIdArrival, kUnitValueX, y, EngFormat(u"%d,%d", u.ax, u.ay));
    }
    next();
    EngAddFixedText(kUnitLabelX, y, u"Special:");
    UnitButton(kIdSpecial, kUnitValueX, y, EngWiden(UnitSpecialName(u.guards)));
    next();
    EngAddFixedText(kUnitLabelX, y, u"Morale:");
    UnitButton(kIdMorale, kUnitValueX, y, EngFormat(u"%d", int(u.morale)));
    next();
    EngAddFixedText(kUnitLabelX, y, u"Detection Level:");
    UnitButton(kIdDetect, kUnitValueX, y, EngFormat(u"%d", int(u.detect)));
    next();
    UnitButton(kIdResupply, kUnitLabelX, y, u"RESUPPLY UNIT");
    UnitButton(kIdSupAmmo, kUnitValueX, y,
               EngFormat(u"Sup %d%%,Ammo %d%%", gResupplyPercent[kResupplySupplies],
                         gResupplyPercent[kResupplyAmmo]));
    next();
    UnitButton(kIdFuelVeh, kUnitValueX, y,
               EngFormat(u"Fuel %d%%,Veh %d%%", gResupplyPercent[kResupplyFuel],
                         gResupplyPercent[kResupplyVehicles]));
    next();
    SupplyTable(y);
    // The supply table takes a heading, four stores and a support line, six rows in all.
    y += 6 * gUnitRow;
    if (u.type > 0) {
        EngAddFixedText(kUnitLabelX, y, u"Current TOE%%:");
        EngAddFixedText(kUnitValueX, y, u"%d/%d", GetUnitStrength(unit, false), GetUnitStrength(unit, true));
    }
    next();
    const struct {
        const char16_t* label;
        int id, value;
    } numbers[] = {{u"Max TOE%:", kIdMaxToe, u.maxTOE},
                   {u"Build Exp:", kIdBuildExp, gNewBuildExp},
                   {u"Build Size%:", kIdBuildSize, gNewBuildSize},
                   {u"Build Ready%:", kIdBuildReady, gNewBuildReady},
                   {u"Build Variation%:", kIdBuildVariation, gNewBuildVariation}};
    for (const auto& n : numbers) {
        EngAddFixedText(kUnitLabelX, y, u"%s", n.label);
        UnitButton(n.id, kUnitValueX, y, EngFormat(u"%d", n.value));
        next();
    }
    UnitButton(kIdRebuild, kUnitLabelX, y, u"REBUILD UNIT");
    if (u.hq == 2 || u.hq == 3) {
        next();
        EngAddFixedText(kUnitLabelX, y, u"Command Number:");
        UnitButton(kIdCommandNumber, kUnitValueX, y, EngFormat(u"%d", int(u.front)));
    }
    next();
    EngAddFixedText(kUnitLabelX, y, u"Withdrawal turn:");
    // The state byte is read only for a valid id; record 0 counts as having none.
    const int wbyte = IsUnitId(unit) ? gGameState.unitWithdrawal[unit] : 0;
    // With neither the record nor the byte set there is no date to work out, so the number stands
    // alone. Otherwise the next row gives the date that the withdrawal turn leads to.
    if (wbyte == 0 && u.withdrawTurn < 1) {
        UnitButton(kIdWithdrawal, kUnitValueX, y, EngFormat(u"%d", int(u.withdrawTurn)));
    } else {
        UnitButton(kIdWithdrawal, kUnitValueX, y,
                   gDebugMode ? EngFormat(u"%d (%d)", int(u.withdrawTurn), wbyte)
                              : EngFormat(u"%d", int(u.withdrawTurn)));
        next();
        const GameDate_s d = DateTurnsAhead(u.withdrawTurn);
        EngAddFixedText(kUnitValueX, y, u"%d-%s-%d", d.day, MonthName(d.month), d.year);
    }
    EngSetToolTip(kIdWithdrawal, u"Set withdrawal turn");
    next();
    UnitButton(kIdWithdrawalList, kUnitLabelX, y, u"WITHDRAWAL LIST");
    if (u.type > 0) {
        next();
        // The remarks share one row, so x moves on only past those that are drawn, and the order
        // status comes after the last of them.
        int x = kUnitLabelX;
        if (IsAirHq(unit)) {
            EngAddFixedText(x, y, u"Air HQ");
            x += 60;
        }
        if (IsUnitWeak(unit)) {
            EngAddFixedText(x, y, u"Depleted");
            EngSetListTextColour(kRed);
            x += 70;
        }
        if (IsUnitReady(unit)) {
            EngAddFixedText(x, y, u"Ready");
        } else {
            EngAddFixedText(x, y, u"Unready");
            EngSetListTextColour(kRed);
        }
        const int status = IsUnitId(unit) ? gGameState.unitStatus[unit] : 0;
        // A status outside the eight names gives an empty text instead of reading past the array.
        EngAddFixedText(x + 70, y, u"%s", status < 8 ? kOrderStatusNames[status] : u"");
    }
}

} // namespace

// The font is selected before its height is measured, and the unit number is clamped before any
// block uses it as an index. The lower left area then depends on the unit: an HQ lists what is
// attached to it, another unit shows its links, and record 0 shows nothing there.
void BuildEditorUnitScreen(int window) {
    BeginEditorTab(window, kTabUnits);
    EngSelectFont(9, true);
    gUnitRow = EngTextHeight(nullptr, -1) + 1;
    gEditUnit = std::clamp<int32_t>(gEditUnit, 0, kMaxUnits - 1);
    UnitLeftBlock();
    UnitCentreBlock();
    UnitCommands();
    ElementTable();
    if (UnitAt(gEditUnit).hq > 0)
        AttachedOfHq(350);
    else if (gEditUnit > 0)
        LinksOfUnit(std::max(620, 140 + kUnitSquadSlots * gUnitRow + 4)); // below the 32 slots
    UnitRecordList();
    DrawEditorFileBar();
}

// Must run before an arrival pick is made, since the map reaches the second half of the pick
// through this hook.
void InstallUnitsTab() {
    gEditorArrivalClickHook = OnArrivalHexClicked;
}
