/*
 * Builds the editor's pick lists, on which a click supplies a value for the record being edited,
 * and holds name, search and link helpers for editor screens. OpenPickList stores the tab and slot
 * in globals and swaps the tab for the list, whose builder InstallPickLists has registered.
 * Builders draw rows whose ids are a base plus a record or row index. Click handlers subtract the
 * base, then pass the index to a pick action or move a cursor global, and either leave through
 * LeavePickList or rebuild in place. gReturnScreenId must be set before a list is built, since
 * builders and handlers ask Tab() who opened it.
 */
#include "editor/picks/pick_list_screen.h"

#include <cstring>
#include <iterator>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Row ids start at 100 so that the small ids stay free for the exit, FIND, NEXT, PICK and NONE
// buttons. Row 7 has id 107.
constexpr int kPickExitId = 1, kPickRowIdBase = 100;
constexpr uint32_t kTitleColour = 0xffee0000, kLinkColour = 0xffbbffff, kCommandingColour = 0xff11ee00;
constexpr int kNumberX = 651, kTextX = 710;
// Unit rows of the HQ list use 100 + unit, so a unit index has to stay below 8192; from id 8292 up
// OnHqClick reads a location.
constexpr int kHqLocationIdBase = 8292;
// The factory city list packs the action and the location slot into one id: 10007 moves the cursor
// to slot 7, 20007 exits to slot 7 and 30007 moves the factories there. Slots must stay below
// 10000 or the ranges would run into each other.
constexpr int kCityRowId = 10000, kCityExitId = 20000, kCityMoveId = 30000;

// BeginPickList measures this anew on every build, so code that works out a y from it has to run
// after that call.
int gRowStep = 16; // f: font 9's height + 1

// With a step of 16, row 0 lies at y 177 and row 3 at y 225.
int PickRowY(int row) {
    return 2 * gRowStep + 145 + row * gRowStep;
}

int Tab() {
    // Negative when the return screen is not an editor tab; LeavePickList relies on that to choose
    // how it goes back.
    return EditorTabOfScreen(gReturnScreenId);
}

void OnPickExit(int) {
    LeavePickList();
}

void RebuildPickList() {
    // Runs the builder of the shown list again, so a moved cursor shows up in the panel, the PICK
    // text and the scroll position.
    UiDisplay(UiDisplay_e::RebuildScreen, gActiveScreenId);
}

// Steps 1 to 3 of every list: the whole layout, the exit button, the title.
void BeginPickList(int window, char key, const char16_t* title, const char16_t* exitTip,
                   int exitId = kPickExitId, EngElementClickFn onExit = OnPickExit) {
    // Font 9 has to be selected before the height is measured, because the row step is taken from
    // the current font.
    EngSelectFont(9, true);
    gRowStep = EngTextHeight(nullptr, -1) + 1;
    PlaceScreen(window, gUiLayoutOffsetX, 0, gUiLayoutWidth, gUiLayoutHeight + gUiLayoutOffsetY);
    // OnNameRow, RebuildPickList and LeavePickList find the shown list through this global, so it
    // has to match the screen being built.
    gActiveScreenId = key;
    gUiGameKeysEnabled = 0;
    // The exit image is chosen by side, and a side below 1 uses the image of side 1.
    const int side = gGameState.playerSide < 1 ? 1 : gGameState.playerSide;
    EngAddImageButton(kEditorExitImageBase + kEditorExitImageSideStep * side, exitId, onExit,
                      gUiLayoutWidth - 32, 3, 0, 0, false);
    // Texts go through a %s format throughout, so a percent sign inside them is printed and not
    // read as a format.
    EngSetToolTip(exitId, u"%s", exitTip);
    EngSelectFont(5, true);
    EngAddFixedText(kTextX, 10 * gRowStep, u"%s", title);
    // The colour call comes after the text it belongs to; the same order holds for each link
    // below.
    EngSetListTextColour(kTitleColour);
    // Back to the row font: builders add their rows straight after this call and count on font 9.
    EngSelectFont(9, true);
}

void EndPickList(int scrollRowId, int bottomMargin = 45) {
    // The list area runs from the first row down to bottomMargin pixels above the layout's bottom.
    // A scroll id of 100 or less becomes 0, so a cursor on record 0 asks for no scrolling, while a
    // cursor on record 25 passes 125.
    EngSetListArea(kEngBarVertical, 600, PickRowY(0), 1010, gUiLayoutHeight - bottomMargin,
                   scrollRowId <= kPickRowIdBase ? 0 : scrollRowId);
}

// A numbered row; the number clickable too when both is set.
void AddRow(int id, EngElementClickFn fn, int number, int y, const std::u16string& text, bool both,
            uint32_t colour = kLinkColour) {
    // The number and the text share one id and handler, so a click on either picks the same row.
    if (both) {
        EngAddScrollingTextButton(id, fn, kNumberX, y, u"%4.4d)", number);
        EngSetListTextColour(colour);
    } else {
        EngAddText(kNumberX, y, u"%4.4d)", number);
    }
    EngAddScrollingTextButton(id, fn, kTextX, y, u"%s", text);
    EngSetListTextColour(colour);
}

bool PromptSearch() {
    return PromptEditorSearch();
}
void AddFindNext(int findId, int nextId, EngElementClickFn fn, int y = -1) {
    // A negative y stands for the default place, eight row steps down; NEXT follows one step below
    // FIND.
    const int fy = y < 0 ? 8 * gRowStep : y;
    EngAddFixedTextButton(findId, fn, kNumberX, fy, u"FIND:");
    EngSetListTextColour(kLinkColour);
    // The search string is what the user typed, so it must not be looked up as a translatable
    // text. The ten leading blanks move it clear of the FIND: label.
    EngSuppressTranslation();
    EngAddFixedText(kNumberX + 30, fy, u"          %s", EngWiden(gEditorSearch));
    EngResumeTranslation();
    EngAddFixedTextButton(nextId, fn, kNumberX, fy + gRowStep, u"NEXT");
    EngSetListTextColour(kLinkColour);
}

// The unit panel shown by the HQ, formation type, element and nation lists.
void UnitPanel(int unit, int typeX, int typeRow) {
    const Unit_s& u = UnitAt(unit);
    EngAddFixedText(10, 4 * gRowStep, u"Unit: %d", unit);
    EngSelectFont(1, true);
    EngAddFixedText(110, 4 * gRowStep - 7, u"%.20s %.25s", EditorField(u.name),
                    EditorField(ObTypeAt(u.type).suffix));
    // The name is drawn in font 1; the lines after it need font 9 again.
    EngSelectFont(9, true);
    EngAddFixedText(10, 5 * gRowStep, u"HHQ: %d", int(u.hhq));
    // One number holds two kinds of superior: from kUnitRefLocation up it refers to a location,
    // below that a positive value is a unit index. Zero or less means none, and then just the
    // number is shown.
    if (u.hhq >= kUnitRefLocation)
        EngAddFixedText(110, 5 * gRowStep, u"City:  %s", EditorField(CityAt(UnitRefLocation(u.hhq)).name));
    else if (u.hhq > 0)
        EngAddFixedText(110, 5 * gRowStep, u"%s", EditorUnitText(u.hhq));
    // A typeX of 0 leaves out the type, HQ type and position lines; the ground element list uses
    // that.
    if (typeX > 0) {
        EngAddFixedText(typeX, typeRow * gRowStep, u"Type:    %d", int(u.type));
        EngAddFixedText(typeX, (typeRow + 1) * gRowStep, u"HQ Type: %d", int(u.hq));
        EngAddFixedText(typeX, (typeRow + 2) * gRowStep, u"Loc:     %d,%d", u.x, u.y);
    }
}

// The 32 slots of a unit (with experience) or of a formation type.
void PickSlotTable(int unit, int ob) {
    // A unit above 0 shows that unit's own squads and ignores ob. Otherwise the slots of formation
    // type ob are shown, without the experience column and with the names moved left to x 110.
    // Callers pass 0 for the one they don't want, so an edited unit of 0 falls through to
    // formation type 0.
    const bool withExp = unit > 0;
    EngAddFixedText(10, 101, u"WID");
    EngAddFixedText(60, 101, u"QTY");
    if (withExp) EngAddFixedText(110, 101, u"EXP");
    EngAddFixedText(withExp ? 160 : 110, 101, u"GROUND ELEMENT");
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        // The rows use the measured step but a fixed start: with a step of 16, slot 0 is at y 120
        // and slot 31 at y 616.
        const int y = 120 + i * gRowStep;
        int element = 0, number = 0;
        if (withExp) {
            const Squad_s& s = UnitAt(unit).sqd[i];
            element = s.u;
            number = s.num;
            EngAddFixedText(110, y, u"%d", int(s.exp));
        } else {
            element = ObTypeAt(ob).sqd[i];
            number = ObTypeAt(ob).sqdNum[i];
        }
        EngAddFixedText(10, y, u"%4.4d", element);
        EngAddFixedText(60, y, u"%d", number);
        EngAddFixedText(withExp ? 160 : 110, y, u"%.30s", EditorElementName(element));
    }
}

// --- The lists of names ----------------------------------------------------

using NameOfFn = const char* (*)(int code);
// Describes one list of fixed names. The row index is itself the code: nameOf turns it into the
// row's text, and choose receives it with the calling tab when the row is clicked.
struct NameList_s {
    char key;
    const char16_t* title;
    const char16_t* exitTip;
    NameOfFn nameOf;
    int rows;
    void (*choose)(int tab, int id);
    int bottomMargin;
};

// Fits a pick action that takes just the id to the two-argument choose pointer. The action is a
// template argument, so each use yields a plain function that can stand in the table.
template <void (*F)(int)> void IgnoreTab(int, int id) {
    F(id);
}
void ChooseFacing(int tab, int id) {
    PickWeaponFacing(tab, id);
}

// A new list needs an entry here and a matching BuildNameList line in kPickScreens; without the
// second no builder is installed for its key.
const NameList_s kNameLists[] = {
    {kPickObClass, u"PICK OB CLASS", u"Exit Pick Ob Class", ObClassName, kObClassNameCount,
     IgnoreTab<PickObClass>, 45},
    {kPickObKind, u"PICK TOE(OB) TYPE", u"Exit Pick TOE(OB) Type", ObTypeName, kObTypeNameCount,
     IgnoreTab<PickObKind>, 45},
    {kPickDeviceType, u"PICK DEVICE TYPE", u"Exit Pick Device Type", WeaponKindName, kWeaponKindNameCount,
     IgnoreTab<PickDeviceType>, 45},
    {kPickNation, u"PICK NATIONALITY", u"Exit Pick Nation", NationName, kNationNameCount, PickNation, 45},
    {kPickElementType, u"PICK GROUND ELEMENT TYPE", u"Pick Ground Element Type", ElemTypeName,
     kElemTypeNameCount, IgnoreTab<PickElementType>, 45},
    {kPickWeaponFacing, u"PICK WEAPON FACING", u"Pick Weapon Facing", WeaponFacingName,
     kWeaponFacingNameCount, ChooseFacing, 45},
    {kPickAircraftClass, u"PICK AIRCRAFT TYPE", u"Exit Pick Aircraft Type", AircraftClassName,
     kAircraftClassNameCount, IgnoreTab<PickAircraftClass>, 20},
    {kPickGroupSize, u"PICK AIR GROUP SIZE", u"Exit Pick Air Group Size", GroupSizeName,
     kAirGroupSizeNameCount, IgnoreTab<PickGroupSize>, 45},
};

const NameList_s* NameListOf(int key) {
    for (const NameList_s& l : kNameLists)
        if (l.key == key) return &l;
    // Both callers test for null and then do nothing.
    return nullptr;
}

void OnNameRow(int id) {
    // One handler serves all the name lists, so it looks up the shown list by the active screen.
    // Id 107 gives code 7.
    const NameList_s* l = NameListOf(gActiveScreenId);
    if (l == nullptr) return;
    l->choose(Tab(), id - kPickRowIdBase);
    // The choice is written before the list is left, because leaving reopens the tab, which should
    // show the new value.
    LeavePickList();
}

void DeviceDetail() {
    const Device_s& d = DeviceAt(gEditDevice);
    const int f = gRowStep;
    // One line of the panel: its format, its value and its row counted in row steps. Skipped row
    // numbers, such as 10 and 15, leave blank lines between the groups.
    struct Line_s {
        const char16_t* format;
        int value;
        int row;
    };
    EngAddFixedText(10, 4 * f, u"Device: %d", gEditDevice);
    EngAddFixedText(110, 4 * f, u"%.25s", EditorField(d.name));
    EngAddFixedText(10, 5 * f, u"Type:   %d", int(d.type));
    EngAddFixedText(110, 5 * f, u"%.s", EngWiden(WeaponKindName(d.type)));
    const Line_s lines[] = {
        {u"Load:   %d", d.loadCost, 7},       {u"Effect: %d", d.effect, 8},
        {u"Range:  %d", d.range, 9},          {u"Real Range: %d", d.rg, 11},
        {u"Accuracy:  %d", d.acc, 12},        {u"Ceiling:   %d", d.ceiling, 13},
        {u"Rate of Fire: %d", d.rof, 14},     {u"Blast:      %d", d.blast, 16},
        {u"Anti-air:   %d", d.antiAir, 17},   {u"Anti-soft:  %d", d.antiSoft, 18},
        {u"Anti-armor: %d", d.antiArmor, 19}, {u"Penetration: %d", d.pen, 21},
        {u"HEAT Pen:    %d", d.heat, 22},     {u"HVAP Pen:    %d", d.hvap, 23},
    };
    for (const Line_s& l : lines)
        EngAddFixedText(10, l.row * f, l.format, l.value);
}

// The key is a template argument because a build callback receives just the window; each instance
// is a separate function that knows its own list.
template <char kKey> void BuildNameList(int window) {
    const NameList_s* l = NameListOf(kKey);
    if (l == nullptr) return;
    BeginPickList(window, l->key, l->title, l->exitTip);
    for (int i = 0; i < l->rows; ++i) {
        const int y = PickRowY(i);
        EngAddText(kNumberX, y, u"%4.4d)", i);
        const std::u16string name = EngWiden(l->nameOf(i));
        // The facing list's "----" rows are no choice.
        if (l->key == kPickWeaponFacing && i >= 8 && i <= 10) {
            // Rows 8 to 10 of the facing list are drawn as plain text without an id, so they can't
            // be clicked, yet they keep their place and the later codes still match their rows.
            EngAddText(kTextX, y, u"%s", name);
        } else {
            EngAddScrollingTextButton(kPickRowIdBase + i, OnNameRow, kTextX, y, u"%s", name);
            EngSetListTextColour(kLinkColour);
        }
    }
    if (l->key == kPickDeviceType) DeviceDetail();
    // The nation list can be opened from several tabs; the edited unit is shown beside it just for
    // the unit tab.
    if (l->key == kPickNation && Tab() == kTabUnits) {
        UnitPanel(gEditUnit, 401, 4);
        PickSlotTable(gEditUnit, 0);
    }
    // Name lists have no cursor, so they start at the top.
    EndPickList(0, l->bottomMargin);
}

// --- The HQ list -------------------------------------------------------------

bool HqWithLocations() {
    // Air groups choose among units alone. The title, the rows and the search all ask this one
    // function, so they agree on whether locations count.
    return Tab() != kTabAirGroups;
}

void OnHqClick(int id) {
    const int tab = Tab();
    switch (id) {
    case 15:
    case 16:
        // FIND asks for a new string first, NEXT goes on with the kept one. A cancelled prompt
        // skips the search but still rebuilds the list.
        if (id == 16 || PromptSearch()) SearchHqList(id == 15, HqWithLocations());
        RebuildPickList();
        return;
    case 17:
        // The PICK button takes the reference in gPickedUnitRef, which is also the one the panel
        // and the button's text show.
        PickHqRef(tab, gPickedUnitRef);
        break;
    default:
        // Turns a row id back into a reference: id 142 is unit 42, and id 8297 is location 5,
        // stored as kUnitRefLocation + 5.
        PickHqRef(tab,
                  id >= kHqLocationIdBase ? id - kHqLocationIdBase + kUnitRefLocation : id - kPickRowIdBase);
        break;
    }
    LeavePickList();
}

void BuildHqList(int window) {
    const bool withLocations = HqWithLocations();
    BeginPickList(window, kPickHqUnit, withLocations ? u"PICK HQ UNIT" : u"PICK AIR BASE",
                  u"Exit Pick HQ Unit");
    // The row counter runs on through both loops, so the locations follow directly below the last
    // unit while their numbers start again at 0.
    int row = 0;
    for (int i = 0; i < kMaxUnits; ++i, ++row)
        AddRow(kPickRowIdBase + i, OnHqClick, i, PickRowY(row), EditorUnitText(i), true);
    if (withLocations)
        for (int i = 0; i < kEditorLocationSlots; ++i, ++row)
            AddRow(kHqLocationIdBase + i, OnHqClick, i, PickRowY(row), EditorField(gCities.city[i].name),
                   true);
    // The unit panel reads a unit record, so it is drawn just for references in the unit range,
    // not for 0 or a location.
    if (gPickedUnitRef > 0 && gPickedUnitRef < kUnitRefLocation) UnitPanel(gPickedUnitRef, 401, 4);
    AddFindNext(15, 16, OnHqClick);
    if (gPickedUnitRef >= kUnitRefLocation)
        EngAddFixedTextButton(17, OnHqClick, 10, 17 * gRowStep, u"PICK:  City:  %s",
                              EditorField(CityAt(UnitRefLocation(gPickedUnitRef)).name));
    else
        EngAddFixedTextButton(17, OnHqClick, 10, 17 * gRowStep, u"PICK: %s", EditorUnitText(gPickedUnitRef));
    EngSetListTextColour(kLinkColour);
    EndPickList(kPickRowIdBase + gEditUnit);
}

// --- The formation type list -------------------------------------------------

void OnPickObClick(int id) {
    // FIND (17) and NEXT (18) move the cursor gEditObType and stay on the list; PICK (19) takes
    // the cursor and a row takes its own index, and both leave.
    const int tab = Tab();
    if (id == 17 || id == 18) {
        if (id == 18 || PromptSearch()) {
            const int hit = FindNextEditorRecord(gEditObType, kMaxObTypes, EditorObSearchText);
            // A negative hit means nothing matched, and the cursor stays where it was.
            if (hit >= 0) gEditObType = hit;
        }
        RebuildPickList();
        return;
    }
    PickObTypeRow(tab, id == 19 ? gEditObType : id - kPickRowIdBase);
    LeavePickList();
}

void BuildObList(int window) {
    const int tab = Tab();
    // From the formation type tab a positive gObCopyTarget means that the choice is the source of
    // a copy, so the title names the record that receives it.
    const bool copying = tab == kTabObTypes && gObCopyTarget > 0;
    const std::u16string title =
        copying ? EngFormat(u"PICK TOE(OB) TO COPY (%d)", gObCopyTarget) : u"PICK TOE(OB)";
    BeginPickList(window, kPickObType, title.c_str(), u"Exit Pick TOE(OB)");
    for (int i = 0; i < kMaxObTypes; ++i) {
        const ObType_s& o = gObTypes[i];
        EngAddText(kNumberX, PickRowY(i), u"%4.4d)", i);
        EngAddScrollingTextButton(kPickRowIdBase + i, OnPickObClick, kTextX, PickRowY(i), u"---- %.s %s",
                                  EditorField(o.name), EditorField(o.suffix));
        EngSetListTextColour(kLinkColour);
    }
    const int f = gRowStep;
    // From the unit tab the left side shows the edited unit with its slots, plus the FIND and PICK
    // links. From elsewhere it shows the formation type at the cursor with that type's own slots.
    if (tab == kTabUnits) {
        UnitPanel(gEditUnit, 351, 8);
        AddFindNext(17, 18, OnPickObClick);
        EngAddFixedTextButton(19, OnPickObClick, 351, 18 * f, u"PICK: %s", EditorObText(gEditObType));
        EngSetListTextColour(kLinkColour);
        PickSlotTable(gEditUnit, 0);
    } else {
        const ObType_s& o = ObTypeAt(gEditObType);
        EngAddFixedText(10, 4 * f, u"OB: %d", gEditObType);
        EngAddFixedText(110, 4 * f, u"%s", EditorObText(gEditObType));
        EngAddFixedText(10, 5 * f, u"Upgrade: %d", int(o.upgrade));
        EngAddFixedText(110, 5 * f, u"%s", EditorObText(o.upgrade));
        EngAddFixedText(451, 8 * f, u"Class: %s", EngWiden(ObTypeName(o.type)));
        EngAddFixedText(451, 9 * f, u"Nation: %s", EngWiden(NationName(o.nat)));
        EngAddFixedText(451, 11 * f, u"First Year:  %d", int(o.firstYear));
        EngAddFixedText(451, 12 * f, u"First Month: %d", int(o.firstMonth));
        EngAddFixedText(451, 14 * f, u"Last Year:   %d", int(o.lastYear));
        EngAddFixedText(451, 15 * f, u"Last Month:  %d", int(o.lastMonth));
        PickSlotTable(0, gEditObType);
    }
    // Scrolls to ten rows above the cursor so that the rows before it are visible too. Cursor 40
    // starts at row 30; cursor 4 would give -6 and is held at 0.
    const int top = gEditObType - 10;
    EndPickList(kPickRowIdBase + (top < 0 ? 0 : top));
}

// --- The ground element list -------------------------------------------------

constexpr int kElemFind = 23, kElemNext = 24, kElemNone = 9;

// Handles the rows, PICK, NONE and the search links of the element list. The search moves
// gEditElement itself, which is why LeavePickList has to restore it for the element tab.
void OnPickElementClick(int id) {
    const int tab = Tab();
    if (id == kElemFind || id == kElemNext) {
        if (id == kElemNext || PromptSearch()) {
            const int hit = FindNextEditorRecord(gEditElement, kMaxGroundElems, EditorElementSearchText);
            if (hit >= 0) gEditElement = hit;
        }
        RebuildPickList();
        return;
    }
    // NONE needs its own branch: its id 9 lies below the row base and would otherwise give element
    // -91.
    if (id == kElemNone)
        PickGroundElementNone(tab);
    else
        PickGroundElement(tab, id - kPickRowIdBase);
    LeavePickList();
}

void BuildElementList(int window) {
    const int tab = Tab();
    BeginPickList(window, kPickGroundElement, u"PICK GROUND ELEMENT", u"Exit Pick Ground Element");
    int row = 0;
    for (int i = 0; i < kMaxGroundElems; ++i) {
        // For a formation type, elements that don't suit it are left out. The row counter
        // therefore moves apart from i, while the id keeps the real element index.
        if (tab == kTabObTypes && !ElementListedForObType(gEditObType, i)) continue;
        const GroundElem_s& e = gGroundElems[i];
        // An element without a nation shows dashes but can still be clicked. The year is cut to
        // two digits, so 1943 appears as 43.
        const std::u16string text =
            e.nat < 1
                ? std::u16string(u"------")
                : EngFormat(tab == kTabObTypes ? u"%.30s  (%s %d/%d)" : u"%.30s (%s %d/%d)",
                            EditorField(e.name), EngWiden(NationAbbrev(e.nat)), int(e.month), e.year % 100);
        AddRow(kPickRowIdBase + i, OnPickElementClick, i, PickRowY(row++), text, true);
    }
    AddFindNext(kElemFind, kElemNext, OnPickElementClick);
    const int f = gRowStep;
    // This button reuses the id of the cursor's row, so the handler treats it as a click on that
    // row. It works even when the filter has left the row out of the list.
    EngAddFixedTextButton(kPickRowIdBase + gEditElement, OnPickElementClick, 325, 30 * f, u"PICK: %s",
                          EditorElementName(gEditElement));
    EngSetListTextColour(kLinkColour);
    EngAddFixedTextButton(kElemNone, OnPickElementClick, 325, 32 * f, u"NONE");
    EngSetListTextColour(kLinkColour);
    if (tab == kTabUnits) {
        UnitPanel(gEditUnit, 0, 0);
        PickSlotTable(gEditUnit, 0);
    } else if (tab == kTabObTypes) {
        // The slots drawn below belong to the formation type being edited, so its number and name
        // head the panel in place of a unit.
        EngAddFixedText(1, 4 * f, u"OB: %d", gEditObType);
        EngSelectFont(1, true);
        EngAddFixedText(110, 4 * f - 7, u"%s", EditorObText(gEditObType));
        EngSelectFont(9, true);
        PickSlotTable(0, gEditObType);
    }
    EndPickList(kPickRowIdBase + gEditElement);
}

// --- Devices and aircraft types ----------------------------------------------

void OnDeviceRow(int id) {
    PickDevice(Tab(), id - kPickRowIdBase);
    LeavePickList();
}

void BuildDeviceList(int window) {
    BeginPickList(window, kPickDevice, u"PICK DEVICE", u"Exit Pick Device");
    for (int i = 0; i < kMaxDevices; ++i)
        AddRow(kPickRowIdBase + i, OnDeviceRow, i, PickRowY(i), EditorField(gDevices[i].name), true);
    EndPickList(kPickRowIdBase + gEditDevice);
}

void OnAircraftRow(int id) {
    PickAircraft(Tab(), id - kPickRowIdBase);
    LeavePickList();
}

void BuildAircraftList(int window) {
    BeginPickList(window, kPickAircraft, u"PICK AIRCRAFT", u"Exit Pick Aircarft");
    for (int i = 0; i < kMaxAircraft; ++i) {
        const int id = kPickRowIdBase + i;
        EngAddScrollingTextButton(id, OnAircraftRow, kNumberX, PickRowY(i), u"%4.4d)", i);
        // Aircraft with type 0 keep the default text colour but remain clickable.
        if (gAircraft[i].type != 0) EngSetListTextColour(kLinkColour);
        EngAddScrollingTextButton(id, OnAircraftRow, kTextX, PickRowY(i), u"%s",
                                  EditorField(gAircraft[i].name));
        if (gAircraft[i].type != 0) EngSetListTextColour(kLinkColour);
    }
    EndPickList(kPickRowIdBase + gEditAircraft);
}

// --- The leader list ---------------------------------------------------------

void OnPickLeaderClick(int id) {
    // Unlike the other lists, a click on a row does not choose: it shows that leader in the PICK
    // line, and the assignment waits for PICK (19) or NONE (20).
    switch (id) {
    case 17:
    case 18:
        if (id == 18 || PromptSearch()) {
            const int hit = FindNextEditorRecord(gEditLeader, kMaxLeaders, EditorLeaderSearchText);
            if (hit >= 0) gEditLeader = hit;
        }
        RebuildPickList();
        return;
    case 19:
        AssignLeaderToEditUnit(gEditLeader);
        break;
    case 20:
        ClearEditUnitLeader();
        break;
    default:
        // A row only moves the cursor.
        if (id - kPickRowIdBase >= 0 && id - kPickRowIdBase < kMaxLeaders) gEditLeader = id - kPickRowIdBase;
        RebuildPickList();
        return;
    }
    LeavePickList();
}

void BuildLeaderList(int window) {
    BeginPickList(window, kPickLeader, u"PICK LEADER", u"Exit Pick Leader");
    EngSelectFont(1, true);
    EngAddFixedText(10, 4 * gRowStep, u"Pick Leader for '%s'", EditorUnitText(gEditUnit));
    EngSelectFont(9, true);
    for (int i = 0; i < kMaxLeaders; ++i) {
        const Leader_s& l = gLeaders[i];
        const int id = kPickRowIdBase + i;
        EngAddScrollingTextButton(id, OnPickLeaderClick, kNumberX, PickRowY(i), u"%4.4d)", i);
        EngSetListTextColour(kLinkColour);
        // A leader who already has a unit is listed with that unit in the commanding colour. The
        // number stays clickable either way, so such a leader can be chosen too.
        if (l.unit != 0) {
            EngAddText(kTextX, PickRowY(i), u"%s, %s  - '%s'", EditorField(l.name), EditorField(l.fname),
                       EditorUnitText(l.unit));
            EngSetListTextColour(kCommandingColour);
        } else {
            EngAddText(kTextX, PickRowY(i), u"%s, %s", EditorField(l.name), EditorField(l.fname));
            EngSetListTextColour(kLinkColour);
        }
    }
    AddFindNext(17, 18, OnPickLeaderClick);
    const int f = gRowStep;
    const Leader_s& cursor = LeaderAt(gEditLeader);
    EngAddFixedTextButton(19, OnPickLeaderClick, 10, 24 * f, u"PICK:    %s, %s for '%s'",
                          EditorField(cursor.name), EditorField(cursor.fname), EditorUnitText(gEditUnit));
    EngSetListTextColour(kLinkColour);
    // Tells the user before PICK is pressed that the leader at the cursor already commands a unit.
    if (cursor.unit != 0)
        EngAddFixedText(10, 25 * f, u"Currently commanding '%s'", EditorUnitText(cursor.unit));
    EngAddFixedTextButton(20, OnPickLeaderClick, 10, 27 * f, u"NONE");
    EngSetListTextColour(kLinkColour);
    EndPickList(kPickRowIdBase + gEditLeader);
}

// --- Factories ---------------------------------------------------------------

void OnFactoryKindRow(int id) {
    // Passes on the row index k, not the factory kind; BuildFactoryKindList numbers its ids the
    // same way.
    PickFactoryKind(id - kPickRowIdBase);
    LeavePickList();
}

// The sign of a kind selects the table: 12 is ground element 12, -12 is aircraft 12. Zero, or an
// aircraft number past the table, gives an empty name.
std::u16string FactoryKindName(int kind) {
    if (kind > 0) return EditorElementName(kind);
    if (kind < 0 && -kind < kMaxAircraft) return EditorField(gAircraft[-kind].name);
    return {};
}

void BuildFactoryKindList(int window) {
    BeginPickList(window, kPickFactoryKind, u"PICK TYPE OF FACTORY", u"Exit Pick Type of Factory");
    int row = 0;
    // k walks all possible rows and row counts those drawn, so unlisted kinds leave no gaps. The
    // id must carry k, because a kind can be negative, and the number shown is the kind without
    // its sign.
    for (int k = 0; k < kFactoryPickRows; ++k) {
        if (!FactoryKindRowListed(k)) continue;
        const int kind = FactoryKindOfRow(k);
        AddRow(kPickRowIdBase + k, OnFactoryKindRow, kind < 0 ? -kind : kind, PickRowY(row++),
               FactoryKindName(kind), true);
    }
    EndPickList(0);
}

const char* CitySearchText(int slot, char* buffer, int size) {
    // Writes at most 40 characters of the name, so a name that fills its field without a NUL is
    // not read past that count.
    std::snprintf(buffer, size_t(size), "%.40s", gCities.city[slot].name);
    return buffer;
}

bool CityMovable(int location) {
    const City_s& c = CityAt(location);
    // A location can receive factories when its slot has a name and belongs to a nation.
    return c.name[0] != 0 && c.nat > 0;
}

void OnFactoryCityClick(int id) {
    // The search ids are tested first, then the id ranges from the highest base down; in another
    // order an id of 30007 would already match the row range.
    if (id == 15 || id == 16) {
        if (id == 16 || PromptSearch()) {
            const int hit = FindNextEditorRecord(gEditLocation, kEditorLocationSlots, CitySearchText);
            if (hit >= 0) gEditLocation = hit;
        }
        RebuildPickList();
        return;
    }
    if (id >= kCityMoveId) {
        // When the move is refused the list stays open, so another city can be chosen.
        if (!MoveFactoriesToCity(id - kCityMoveId)) {
            RebuildPickList();
            return;
        }
    } else if (id >= kCityExitId) {
        // The exit's id carries the source location, so leaving puts the cursor back there after
        // any browsing.
        gEditLocation = id - kCityExitId;
        gEditorJumpList = 1;
    } else if (id >= kCityRowId) {
        gEditLocation = id - kCityRowId;
        gEditorJumpList = 1;
        RebuildPickList();
        return;
    }
    LeavePickList();
}

void BuildFactoryCityList(int window) {
    const int source = gFactoryMove.source;
    // The exit goes back to the source location, wherever the cursor went.
    BeginPickList(window, kPickFactoryCity, u"PICK CITY TO MOVE FACTORIES TO:", u"Exit Pick City",
                  kCityExitId + source, OnFactoryCityClick);
    // Takes the first nonzero kind of the move for the heading. If all are zero, kind stays 0 and
    // its name is empty.
    int kind = 0;
    for (int32_t k : gFactoryMove.kinds)
        if (kind == 0) kind = k;
    const City_s& cursor = CityAt(gEditLocation);
    const int f = gRowStep;
    // These are the factories of the city at the cursor, so the user sees what the target already
    // holds.
    for (int i = 0; i < kFactorySlots; ++i) {
        const int y = 120 + i * f;
        EngAddFixedText(10, y, u"%4.4d", int(cursor.factory[i]));
        EngAddFixedText(60, y, u"%d", int(cursor.fNum[i]));
        if (cursor.factory[i] != 0) EngAddFixedText(110, y, u"%.25s", FactoryKindName(cursor.factory[i]));
    }
    EngAddFixedText(10, 6 * f, u"Move %d %s factories from %s", gFactoryMove.count, FactoryKindName(kind),
                    EditorField(CityAt(source).name));
    EngSelectFont(1, true);
    EngAddFixedText(110, 4 * f - 7, u"%s", EditorField(cursor.name));
    EngSelectFont(9, true);
    for (int i = 0; i < kEditorLocationSlots; ++i) {
        const std::u16string name = EditorField(gCities.city[i].name);
        // Locations that can't take factories keep their row as plain text, so row numbers and
        // slots stay in step.
        if (CityMovable(i)) {
            AddRow(kCityRowId + i, OnFactoryCityClick, i, PickRowY(i), name, true);
        } else {
            EngAddText(kNumberX, PickRowY(i), u"%4.4d)", i);
            EngAddText(kTextX, PickRowY(i), u"%s", name);
        }
    }
    AddFindNext(15, 16, OnFactoryCityClick);
    // The move link appears just for a usable city other than the source, so a move onto itself is
    // not offered here.
    if (CityMovable(gEditLocation) && gEditLocation != source) {
        EngAddFixedTextButton(kCityMoveId + gEditLocation, OnFactoryCityClick, 325, 6 * f, u"Move to:  %s",
                              EditorField(cursor.name));
        EngSetListTextColour(kLinkColour);
    }
    // Sets the list area directly because EndPickList is built around row base 100, while these
    // rows start at 10000. Cursor 0 passes 0 for no scrolling.
    EngSetListArea(kEngBarVertical, 600, PickRowY(0), 1010, gUiLayoutHeight - 45,
                   gEditLocation > 0 ? kCityRowId + gEditLocation : 0);
}

struct PickScreen_s {
    char key;
    EngScreenFn build;
};
// Joins each list's key to its builder; InstallPickLists walks this table.
const PickScreen_s kPickScreens[] = {
    {kPickGroundElement, BuildElementList},
    {kPickObType, BuildObList},
    {kPickHqUnit, BuildHqList},
    {kPickNation, BuildNameList<kPickNation>},
    {kPickObKind, BuildNameList<kPickObKind>},
    {kPickObClass, BuildNameList<kPickObClass>},
    {kPickDeviceType, BuildNameList<kPickDeviceType>},
    {kPickAircraft, BuildAircraftList},
    {kPickAircraftClass, BuildNameList<kPickAircraftClass>},
    {kPickElementType, BuildNameList<kPickElementType>},
    {kPickWeaponFacing, BuildNameList<kPickWeaponFacing>},
    {kPickDevice, BuildDeviceList},
    {kPickLeader, BuildLeaderList},
    {kPickGroupSize, BuildNameList<kPickGroupSize>},
    {kPickFactoryKind, BuildFactoryKindList},
    {kPickFactoryCity, BuildFactoryCityList},
};

} // namespace

const char* EditorObSearchText(int slot, char* buffer, int size) {
    const ObType_s& o = gObTypes[slot];
    // Up to 40 + 1 + 40 characters, so a buffer below 82 bytes can cut the suffix short; snprintf
    // still ends the text with a NUL.
    std::snprintf(buffer, size_t(size), "%.40s %.40s", o.name, o.suffix);
    return buffer;
}

const char* EditorElementSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gGroundElems[slot].name);
    return buffer;
}

const char* EditorLeaderSearchText(int slot, char* buffer, int size) {
    // At most 36 characters of the name, a space and 13 of the first name: 50 characters and the
    // NUL.
    std::snprintf(buffer, size_t(size), "%.36s %.13s", gLeaders[slot].name, gLeaders[slot].fname);
    return buffer;
}

std::u16string EditorAircraftName(int type) {
    return EditorField(AircraftAt(type).name);
}

std::u16string EditorElementName(int element) {
    // The id is checked before it indexes the table, so an id outside it gives an empty string.
    return IsGroundElemId(element) ? EditorField(gGroundElems[element].name) : std::u16string();
}

bool AskEditorNumber(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    // *value has been overwritten by now even on a cancel, so callers must test the result before
    // using it.
    return !gInputCancelled;
}

std::u16string EditorUnitText(int unit) {
    const Unit_s& u = UnitAt(unit);
    // The space is added in any case, so an empty suffix leaves one trailing blank.
    return EditorField(u.name) + u" " + EditorField(ObTypeAt(u.type).suffix);
}

std::u16string EditorObText(int ob) {
    const ObType_s& o = ObTypeAt(ob);
    return EditorField(o.name) + u" " + EditorField(o.suffix);
}

void AddEditorLink(int id, EngElementClickFn fn, int x, int y, const std::u16string& text) {
    EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(kLinkColour);
}

void AddEditorFindLink(int id, EngElementClickFn fn, int x, int y, int blanks) {
    AddEditorLink(id, fn, x, y, u"FIND:");
    // Translation is off just while the user's own string is drawn and must be switched on again
    // before other texts. A negative number of blanks counts as 0.
    EngSuppressTranslation();
    EngAddFixedText(x + 30, y, u"%s",
                    std::u16string(size_t(std::max(blanks, 0)), u' ') + EngWiden(gEditorSearch));
    EngResumeTranslation();
}

void AddRecordCommands(EngElementClickFn fn, int firstId, int rowStep) {
    const int y = 60;
    AddEditorFindLink(firstId, fn, kNumberX, y, 10);
    // The order fixes the ids: NEXT is firstId + 1 and CLEAR firstId + 4. With a row step of 16
    // they stand at y 76, 92, 108 and 124.
    const char16_t* const labels[] = {u"NEXT", u"INSERT", u"DELETE", u"CLEAR"};
    for (int i = 0; i < 4; ++i)
        AddEditorLink(firstId + 1 + i, fn, kNumberX, y + (i + 1) * rowStep, labels[i]);
}

bool PromptEditorSearch() {
    // The box starts empty: a new search is typed whole.
    char typed[kEditorSearchBytes] = {};
    // Typing goes into a local buffer, so a cancel leaves the previous search string for NEXT. The
    // length passed keeps one byte back for the NUL.
    if (!PromptString(typed, kEditorSearchBytes - 1, u"Enter Search String") || gInputCancelled) return false;
    // Copies the whole buffer, including the zeros after the text, so nothing of a longer earlier
    // search remains behind it.
    std::memcpy(gEditorSearch, typed, sizeof typed);
    return true;
}

std::u16string EditorField(const char* text, size_t width) {
    if (text == nullptr) return {};
    // strnlen stops at the field's width, so a name that fills its field without a NUL is not read
    // into the next field.
    return EngWiden(std::string_view(text, strnlen(text, width)));
}

void OpenPickList(char key, int slot) {
    // The return screen is recorded before the tab closes, since the list's builder already asks
    // Tab() for it.
    gReturnScreenId = EditorTabKey(gEditorTab);
    gEditSlot = slot;
    EngGuiCloseScreen(&gGuiData, EditorTabKey(gEditorTab));
    gActiveScreenId = key;
    OpenScreenCentred(key);
}

// Every exit and finished choice ends here. The tab is worked out first, because both the element
// cursor and the way back depend on it.
void LeavePickList() {
    const int tab = EditorTabOfScreen(gReturnScreenId);
    // The element list's cursor is the element tab's record: back there it
    // is the element being edited again.
    if (gActiveScreenId == kPickGroundElement && tab == kTabElements) gEditElement = gPickElementTarget;
    // The list is closed while gActiveScreenId still names it, before another screen is opened.
    EngGuiCloseScreen(&gGuiData, gActiveScreenId);
    // A tab is reopened through the editor, any other return screen directly; with kNoReturnScreen
    // the list just closes.
    if (tab >= 0)
        OpenEditorTab(tab);
    else if (gReturnScreenId != kNoReturnScreen)
        OpenScreenCentred(gReturnScreenId);
}

void InstallPickLists() {
    // Has to run before OpenPickList is used, or the key has no builder. All lists share the
    // editor frame's paint function.
    for (const PickScreen_s& p : kPickScreens)
        InstallScreenCallbacks(p.key, p.build, PaintEditorFrame);
}
