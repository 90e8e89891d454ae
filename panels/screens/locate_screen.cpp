/*
 * Runs a small pop-up that searches for a hex, city, unit or air group and then takes the map to
 * it. Building draws the side's radio buttons and the tab whose flag is set; clicks change shared
 * globals (tab flags, search texts, the map's selections) and then refresh the window, so the next
 * build shows the new state. The three name tabs share one search routine, which asks a test per
 * tab whether an entry qualifies. Going to a match writes the selected hex, closes the pop-up, and
 * last opens the command bar and the map.
 */
#include "panels/screens/locate_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/device.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/message_queue.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/text/text_utils.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/units/unit_counts.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/map/hover_text.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

uint8_t gUiLocateTab[kLocateTabs] = {};
char gUiLocateCityText[kLocateTextBytes] = {}, gUiLocateUnitText[kLocateTextBytes] = {},
     gUiLocateGroupText[kLocateTextBytes] = {};

namespace {

// The pop-up's place on the centred layout area and its size.
constexpr int kLocateLeft = 312, kLocateTop = 284, kLocateWidth = 400, kLocateHeight = 200;
constexpr uint32_t kFieldColour = 0xFFBBFFFF;
// The text and find-next ids follow the order of the name tabs, so a tab comes back as id − base +
// kLocateCity: 203 − 201 + 1 = 3 is the air group tab. Each of the two ranges needs three free
// ids, 201 to 203 and 205 to 207.
constexpr int kIdLocateExit = 1, kIdTabBase = 100, kIdHexField = 200, kIdTextBase = 201,
              kIdLocateNextBase = 205, kIdGoBase = 300;
// The radio images of the tabs: 49010 / 49012 (side 1), 49060 / 49062
// (side 2), off / on; image 9020 is the go and find-next button.
constexpr int kRadioImageAxis = 49010, kRadioImageSoviet = 49060, kGoImage = 9020;
constexpr int kGoZoom = 12000;

// Indexed by nation code, so the order is fixed: 1 gives German, 12 gives Soviet. Entry 0 is
// empty, and a unit with no nation prints no adjective.
const char16_t* const kAdjectives[] = {u"",          u"German",    u"Finnish",   u"Italian", u"Rumanian",
                                       u"Hungarian", u"Slovakian", u"Bulgarian", u"Czech",   u"Belgian",
                                       u"Dutch",     u"Polish",    u"Soviet"};

// Stops at the first zero byte or after room bytes, so a name that fills its whole field without a
// terminator is still read within bounds.
std::string Narrow(const char* field, size_t room) {
    return std::string(field, strnlen(field, room));
}

std::u16string UnitName(int unit) {
    const Unit_s& u = UnitAt(unit);
    return EngWidenField(u.name, sizeof u.name);
}

std::u16string UnitSuffix(int unit) {
    return EngWidenField(ObTypeAt(UnitAt(unit).type).suffix, sizeof ObTypeAt(0).suffix);
}

// An editor session may find units of both sides; in play the search must not reveal where the
// other side's units stand.
bool OwnSideOrEditor(int side) {
    return gEditorMode != 0 || side == gGameState.playerSide;
}

// Meant for the three name tabs: the hex tab has no text and would fall through to the air group's
// buffer, so callers pass kLocateCity to kLocateGroup.
char* TabText(int tab) {
    switch (tab) {
    case kLocateCity:
        return gUiLocateCityText;
    case kLocateUnit:
        return gUiLocateUnitText;
    default:
        return gUiLocateGroupText;
    }
}

// Hands out a reference to the selection global itself, so an assignment through it changes what
// is selected outside this pop-up too. Zero stands for nothing selected, which fits tables whose
// entry 0 is never used.
int32_t& TabSelection(int tab) {
    switch (tab) {
    case kLocateCity:
        return gUiSelectedCity;
    case kLocateUnit:
        return gUiSelectedUnit;
    default:
        return gUiSelectedAirGroup;
    }
}

// The tab's table: [1, end), entry 0 being never used.
int TableEnd(int tab) {
    switch (tab) {
    case kLocateCity:
        return LocationCount();
    case kLocateUnit:
        return UnitTableEnd();
    default:
        return kMaxAirGroups;
    }
}

bool Qualifies(int tab, int entry, const char* text) {
    switch (tab) {
    case kLocateCity:
        return LocateCityQualifies(entry, text);
    case kLocateUnit:
        return LocateUnitQualifies(entry, text);
    default:
        return LocateGroupQualifies(entry, text);
    }
}

// --- Build ---------------------------------------------------------------

void LocateTitle(const char16_t* title) {
    EngSelectFont(1, true);
    EngAddFixedText(10, 15, u"%s", title);
    EngSelectFont(2, true);
}

void GoButton(int id) {
    EngAddImageButton(kGoImage, id, OnLocateGoTo, 135, 82, 0, 0, false);
}

// The search field of a name tab: a prompt while empty (the selection then
// goes), else the text as typed, with its find-next button.
bool SearchField(int tab) {
    const char* text = TabText(tab);
    EngSelectFont(1, true);
    const int field = kIdTextBase + tab - kLocateCity;
    if (text[0] == 0) {
        EngAddFixedTextButton(field, OnLocateSearch, 15, 44, u"Click to enter search string");
        EngSetListTextColour(kFieldColour);
        EngSelectFont(2, true);
        // With no text there can be no match, so an old selection is dropped here, during the
        // build. Returning false keeps the calling tab from drawing result lines.
        TabSelection(tab) = 0;
        return false;
    }
    // The typed text is shown as it is, not translated.
    const std::u16string shown = u" " + EngWidenField(text, kLocateTextBytes);
    EngAddTextCore(true, field, OnLocateSearch, true, 15, 44, shown.c_str());
    EngSetListTextColour(kFieldColour);
    EngSelectFont(2, true);
    EngAddImageButton(kGoImage, kIdLocateNextBase + tab - kLocateCity, OnLocateSearch, 135, 105, 0, 0, false);
    EngAddFixedText(160, 105, u"Find Next");
    return true;
}

void BuildHexTab() {
    const GameState_s& gs = gGameState;
    EngSelectFont(1, true);
    EngAddFixedTextButton(kIdHexField, OnLocateSearch, 15, 44, u"%.3d, %.3d", gUiLocateX, gUiLocateY);
    EngSetListTextColour(kFieldColour);
    // The upper play limits are exclusive, hence the − 1: limits of 0 and 100 are shown as 0 - 99.
    // The prompts in OnLocateSearch use the same range.
    EngSetToolTip(kIdHexField, u"Enter HEX coordinates:~x: %d - %d, y: %d - %d", int(gs.playMinX),
                  int(gs.playMaxX) - 1, int(gs.playMinY), int(gs.playMaxY) - 1);
    EngSelectFont(2, true);
    // The same test guards the hex case of OnLocateGoTo, so a button is offered just when a click
    // on it would do something.
    if (IsHexInPlayArea(gUiLocateX, gUiLocateY)) {
        GoButton(kIdGoBase + kLocateHex);
        EngAddFixedText(160, 82, u"Go to Hex %d, %d", gUiLocateX, gUiLocateY);
    } else {
        EngAddFixedText(135, 85, u"Enter HEX X,Y");
    }
    LocateTitle(u"FIND HEX");
}

void BuildCityTab() {
    // SearchField has to run first: it draws the field whether or not there is text, and may zero
    // the selection that the second test reads.
    if (SearchField(kLocateCity) && IsLiveLocation(gUiSelectedCity)) {
        const City_s& c = CityAt(gUiSelectedCity);
        const std::u16string name = EngWidenField(c.name, sizeof c.name);
        // A city outside the play area can still be found and keeps its location, nation and owner
        // lines, but it gets no go button.
        if (IsHexInPlayArea(c.x, c.y)) {
            GoButton(kIdGoBase + kLocateCity);
            EngAddFixedText(160, 82, u"Go to %s", name.c_str());
            EngAddFixedText(135, 125, u"Found: %s, %s", name.c_str(), LocationSizeClass(c.pop));
        } else {
            EngAddFixedText(135, 82, u"Off map City");
            EngAddFixedText(135, 125, u"Found: %s", name.c_str());
        }
        EngAddFixedText(135, 145, u"Location: %d,%d", int(c.x), int(c.y));
        EngAddFixedText(135, 165, u"Nation: %s. Owner: %s", EngWiden(NationName(c.nat)).c_str(),
                        EngWiden(SideName(c.player)).c_str());
    }
    LocateTitle(u"FIND CITY");
}

void BuildUnitTab() {
    // This copy is taken before SearchField may zero the selection. That does no harm, because
    // SearchField returns false in that case and the old number is not used.
    const int unit = gUiSelectedUnit;
    if (SearchField(kLocateUnit) && IsUnitId(unit) && gUnits[unit].type > 0) {
        const Unit_s& u = gUnits[unit];
        GoButton(kIdGoBase + kLocateUnit);
        EngAddFixedText(160, 82, u"Go to %s %s", UnitName(unit).c_str(), UnitSuffix(unit).c_str());
        EngAddFixedText(135, 125, u"%s Unit: men %d, guns %d, afv %d", NationalityAdjective(u.nat),
                        CountUnitMen(unit, true), CountUnitGuns(unit, true), CountUnitAfvs(unit, true));
        // Any x of 0 or less is off the map: the unit stands at its HQ.
        if (u.x > 0)
            EngAddFixedText(135, 145, u"Location: %d,%d", int(u.x), int(u.y));
        else
            EngAddFixedText(135, 145, u"HHQ Location: %d,%d", GetUnitHexX(u.hhq), GetUnitHexY(u.hhq));
    }
    LocateTitle(u"FIND UNIT");
}

void BuildGroupTab() {
    const int group = gUiSelectedAirGroup;
    if (SearchField(kLocateGroup) && IsAirGroupId(group) && gAirGroups[group].airType > 0) {
        const AirGroup_s& g = gAirGroups[group];
        // A delay below 1 means the group is at its base and can be visited. With a delay of 1 it
        // is reported in the National Air Reserve, with its aircraft counts but neither a go
        // button nor a hex.
        if (g.delay < 1) {
            GoButton(kIdGoBase + kLocateGroup);
            EngAddFixedText(160, 82, u"Go to %s", EngWidenField(g.name, sizeof g.name).c_str());
        }
        EngAddFixedText(135, 125, u"%s group: rdy %d, dmg %d, res %d",
                        EngWidenField(AircraftAt(g.airType).name, sizeof AircraftAt(0).name).c_str(),
                        int(g.ready), int(g.damaged), int(g.reserve));
        if (g.delay < 1)
            EngAddFixedText(135, 145, u"%s %s location: %d,%d", UnitName(g.base).c_str(),
                            UnitSuffix(g.base).c_str(), GetUnitHexX(g.base), GetUnitHexY(g.base));
        else if (g.delay == 1)
            EngAddFixedText(135, 145, u"National Air Reserve");
    }
    LocateTitle(u"FIND AIRGROUP");
}

// --- Actions -------------------------------------------------------------

void OpenBarAndMap() {
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void RebuildLocate() {
    EngRefreshWindow(kScreenLocate, true);
}

// The map is opened and closed again behind the pop-up, which repaints
// what the prompt's box covered.
void RepaintBehind() {
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    RebuildLocate();
}

// One coordinate from its prompt, forced into [lo, hi]; a cancelled prompt
// keeps the old value.
void PromptCoordinate(const char16_t* format, int lo, int hi, int32_t& value) {
    const int answer = PromptNumber(format, lo, hi);
    if (gInputCancelled) return;
    // The answer is forced into range once more after the prompt. An empty range would make the
    // bounds of std::clamp cross, which it does not allow, so the upper bound is raised: lo 5 and
    // hi 4 give 5.
    value = std::clamp(answer, lo, std::max(lo, hi));
}

void SelectStackAt(int x, int y) {
    gUiSelHexX = x;
    gUiSelHexY = y;
    // The old list is emptied before it is filled again, so no unit of the previously selected hex
    // stays in the selection.
    gGameState.selection = UnitList_s{};
    ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &gGameState.selection);
}

// Leaves gUiSelectedUnit alone and opens nothing, unlike CloseLocateScreen. The go-to cases need
// this: they must keep the unit they found selected and still have work to do before the map comes
// back.
void CloseLocateOnly() {
    EngGuiCloseScreen(&gGuiData, kScreenLocate);
}

void OnLocateExit(int) {
    CloseLocateScreen();
}

} // namespace

const char16_t* NationalityAdjective(int nation) {
    if (nation < 0 || nation >= int(std::size(kAdjectives))) return u"";
    return kAdjectives[nation];
}

bool LocateUnitQualifies(int unit, const char* text) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    // A free slot has no name to find.
    if (u.type <= 0 || u.delay >= 1 || !OwnSideOrEditor(u.player)) return false;
    // Name and formation suffix are joined with a blank, so one search text can span both: a unit
    // named "5th" with the suffix "Panzer" is found by "5th pan". Both fields are cut at their
    // size first.
    const std::string full =
        Narrow(u.name, sizeof u.name) + " " + Narrow(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
    return ContainsTextNoCase(full.c_str(), text);
}

bool LocateCityQualifies(int city, const char* text) {
    // No side is checked here, so cities of both owners are found in play as well as in the
    // editor.
    if (!IsLiveLocation(city)) return false;
    const City_s& c = CityAt(city);
    return ContainsTextNoCase(Narrow(c.name, sizeof c.name).c_str(), text);
}

bool LocateGroupQualifies(int group, const char* text) {
    if (!IsAirGroupId(group)) return false;
    const AirGroup_s& g = gAirGroups[group];
    // A delay of 1, the reserve, still passes, and BuildGroupTab shows such a group without a go
    // button. Longer delays are left out, as are groups whose base is not a unit id, since that id
    // indexes gUnits next.
    if (g.delay >= 2 || !IsUnitId(g.base)) return false;
    const Unit_s& base = gUnits[g.base];
    if (base.delay >= 1 || base.x <= 0 || !OwnSideOrEditor(base.player)) return false;
    return ContainsTextNoCase(Narrow(g.name, sizeof g.name).c_str(), text);
}

// Works on entry numbers alone and changes no selection; the caller stores the result. With
// matches at 3 and 7, a new search gives 3, find-next from 3 gives 7, and find-next from 7 wraps
// round to 3. The current entry is not tested again, so a lone match gives 0 on find-next.
int FindLocateMatch(int tab, const char* text, int current, bool next) {
    if (tab < kLocateCity || tab > kLocateGroup || text == nullptr || text[0] == 0) return 0;
    const int end = TableEnd(tab);
    if (!next) {
        for (int i = 1; i < end; ++i)
            if (Qualifies(tab, i, text)) return i;
        return 0;
    }
    // A current entry beyond the table is pulled back to its last entry before the loops use it.
    // With current 0 the first loop already covers the whole table and the second one does not
    // run.
    current = std::clamp(current, 0, std::max(0, end - 1));
    for (int i = current + 1; i < end; ++i)
        if (Qualifies(tab, i, text)) return i;
    for (int i = 1; i < current; ++i)
        if (Qualifies(tab, i, text)) return i;
    return 0;
}

void BuildLocateScreen(int window) {
    PlaceScreen(window, gUiLayoutOffsetX + kLocateLeft, gUiLayoutOffsetY + kLocateTop, kLocateWidth,
                kLocateHeight);
    gActiveScreenId = kScreenLocate;
    const int side = gGameState.playerSide;
    EngSelectFont(2, true);
    EngAddFixedText(15, 82, u"Find what:");
    static const char16_t* const kTabNames[kLocateTabs] = {u"Hex", u"City", u"Unit", u"Airgroup"};
    const int radio = side == kSideSoviet ? kRadioImageSoviet : kRadioImageAxis;
    for (int tab = 0; tab < kLocateTabs; ++tab) {
        const int y = 105 + 20 * tab;
        // The four rows stand 20 apart, at y 105, 125, 145 and 165. A set flag moves on by two
        // images, from 49010 to 49012 for side 1.
        EngAddImageButton(radio + 2 * (gUiLocateTab[tab] ? 1 : 0), kIdTabBase + tab, OnLocateTab, 15, y, 0, 0,
                          false);
        EngAddFixedText(40, y, u"%s", kTabNames[tab]);
    }
    // Esc closes the pop-up: the map's keys are gone while it shows.
    const int exit = EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * side, kIdLocateExit,
                                       OnLocateExit, 368, 3, 0, 0, false);
    if (exit >= 0 && gCurScreen != nullptr && gCurScreen->list != nullptr)
        gCurScreen->list->SetHotKey(kEngVkEscape);
    // The first flag found set decides. Before the first click none is set, and the pop-up shows
    // its radio buttons, the prompt and the exit without a tab.
    if (gUiLocateTab[kLocateHex])
        BuildHexTab();
    else if (gUiLocateTab[kLocateCity])
        BuildCityTab();
    else if (gUiLocateTab[kLocateUnit])
        BuildUnitTab();
    else if (gUiLocateTab[kLocateGroup])
        BuildGroupTab();
}

void PaintLocateScreen(int) {
    // Given in layout coordinates, not relative to the pop-up. The first is the pop-up's box drawn
    // in by 11 on each side: 312 + 11 = 323 on the left and 312 + 400 − 11 = 701 on the right.
    // Moving the pop-up means changing these numbers as well.
    static constexpr EngRect_s kFrames[] = {
        {323, 295, 701, 473}, {328, 367, 426, 468}, {328, 335, 696, 343}, {450, 367, 696, 468}};
    for (const EngRect_s& f : kFrames) {
        EngRect_s r{f.left + gUiLayoutOffsetX, f.top + gUiLayoutOffsetY, f.right + gUiLayoutOffsetX,
                    f.bottom + gUiLayoutOffsetY};
        // On a screen smaller than the shifted layout the frames are cut at the screen's edge.
        r.left = std::clamp(r.left, 0, gScreenWidth);
        r.right = std::clamp(r.right, 0, gScreenWidth);
        r.top = std::clamp(r.top, 0, gScreenHeight);
        r.bottom = std::clamp(r.bottom, 0, gScreenHeight);
        DrawPopupFrame(r, false, gGameState.playerSide);
    }
}

void CloseLocateScreen() {
    gUiSelectedUnit = 0;
    CloseLocateOnly();
    OpenBarAndMap();
}

void OnLocateTab(int id) {
    const int chosen = id - kIdTabBase;
    if (chosen < 0 || chosen >= kLocateTabs) return;
    // Exactly one flag is set afterwards. The chosen tab keeps its own selection, so clicking it
    // again loses nothing. The search texts stay too: on return a tab shows its old text without a
    // match, and Find Next then starts from 0 and gives the first one.
    std::fill(std::begin(gUiLocateTab), std::end(gUiLocateTab), uint8_t{0});
    gUiLocateTab[chosen] = 1;
    if (chosen != kLocateHex) gUiLocateHexShown = 0;
    if (chosen != kLocateCity) gUiSelectedCity = gUiCityOpen = 0;
    if (chosen != kLocateUnit) gUiSelectedUnit = gUiReturnToHq = 0;
    if (chosen != kLocateGroup) gUiSelectedAirGroup = gUiAirUnitOpen = 0;
    RebuildLocate();
}

void OnLocateSearch(int id) {
    const GameState_s& gs = gGameState;
    if (id == kIdHexField) {
        PromptCoordinate(u"Enter Hex X coordinate,%d - %d", gs.playMinX, gs.playMaxX - 1, gUiLocateX);
        PromptCoordinate(u"Enter Hex Y coordinate,%d - %d", gs.playMinY, gs.playMaxY - 1, gUiLocateY);
        RepaintBehind();
        return;
    }
    if (id >= kIdTextBase && id < kIdTextBase + 3) {
        const int tab = kLocateCity + id - kIdTextBase;
        char* text = TabText(tab);
        static const char16_t* const kPrompts[] = {u"Enter City To Search", u"Enter Unit Name To Search",
                                                   u"Enter Group Name To Search"};
        // Text and selection are emptied before the prompt, so an old match is not left standing
        // beside a new text.
        text[0] = 0;
        TabSelection(tab) = 0;
        // One byte less than the buffer, 49 of 50, leaves room for the terminating zero.
        PromptString(text, kLocateTextBytes - 1, u"%s", kPrompts[id - kIdTextBase]);
        TabSelection(tab) = FindLocateMatch(tab, text, 0, false);
        RepaintBehind();
        return;
    }
    if (id >= kIdLocateNextBase && id < kIdLocateNextBase + 3) {
        const int tab = kLocateCity + id - kIdLocateNextBase;
        const int found = FindLocateMatch(tab, TabText(tab), TabSelection(tab), true);
        // When nothing else matches, the result is 0 and the present match stays selected instead
        // of being lost.
        if (found > 0) {
            TabSelection(tab) = found;
            RebuildLocate();
        }
    }
}

void OnLocateGoTo(int id) {
    switch (id - kIdGoBase) {
    case kLocateHex:
        // A target that fails its check returns at once, which leaves the pop-up open and the
        // map's selection unchanged. The city, unit and group cases do the same.
        if (!IsHexInPlayArea(gUiLocateX, gUiLocateY)) return;
        gUiSelHexX = gUiLocateX;
        gUiSelHexY = gUiLocateY;
        SetMapZoom(kGoZoom);
        CloseLocateOnly();
        // Waiting messages are handled after the pop-up is closed and before the mark is set and
        // the map is centred. The city case keeps the same order.
        EngPumpMessages();
        gUiLocateHexShown = 1;
        CenterMapOnHex(gUiLocateX, gUiLocateY);
        break;
    case kLocateCity: {
        if (!IsLiveLocation(gUiSelectedCity)) return;
        const City_s& c = CityAt(gUiSelectedCity);
        gUiSelHexX = c.x;
        gUiSelHexY = c.y;
        CloseLocateOnly();
        EngPumpMessages();
        gUiCityOpen = 1;
        CenterMapOnHex(c.x, c.y);
        break;
    }
    case kLocateUnit: {
        const int unit = gUiSelectedUnit;
        if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
        const Unit_s& u = gUnits[unit];
        if (u.x > 0) {
            SelectStackAt(u.x, u.y);
            CloseLocateOnly();
            CenterMapOnHex(u.x, u.y);
        } else {
            // Off the map: its HQ's stack, with the HQ panel leading back
            // to the unit.
            SelectStackAt(GetUnitHexX(u.hhq), GetUnitHexY(u.hhq));
            gUiReturnToHq = 1;
            CloseLocateOnly();
            EngRefreshWindow(kScreenMap, true);
            EngRedrawAll(1, true);
        }
        break;
    }
    case kLocateGroup: {
        const int group = gUiSelectedAirGroup;
        if (!IsAirGroupId(group)) return;
        const int base = gAirGroups[group].base;
        // A group has no hex of its own, so its base becomes the selected unit and the base's
        // stack is listed.
        gUiSelectedUnit = base;
        SelectStackAt(GetUnitHexX(base), GetUnitHexY(base));
        CloseLocateOnly();
        gUiAirUnitOpen = 1;
        EngRefreshWindow(kScreenMap, true);
        EngRedrawAll(1, true);
        break;
    }
    default:
        // An unknown id must not reach the call below, which would open the bar and the map while
        // the pop-up is still up.
        return;
    }
    OpenBarAndMap();
}
