/*
 * Draws the detail panel of the selected air group and answers its links. DrawAirUnitDetailPanel
 * takes one line step from the font and hands it to the helpers, which place pictures, figures,
 * weapons and orders at multiples of it. The handlers look the group up again through
 * ShownAirGroup, change its record directly or through the group orders, and then have the map
 * redrawn. Orders that take the group off the map clear the selection as well, which closes the
 * panel. InstallAirUnitPanel hooks up both the panel and the change aircraft screen.
 */
#include "panels/air/air_unit_panel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/air/air_group_orders.h"
#include "panels/air/aircraft_type_figures.h"
#include "panels/air/change_aircraft_screen.h"
#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kNameLimit = 18, kBomberManeuverPenalty = 5;
constexpr int kCandidateStep = 15;
// The frame line between the upper left and right columns (x 300 to 302),
// and the column of ground a text of the left column leaves before it.
constexpr int kLeftColumnFrameX = 300, kFrameGap = 1;

// The panel's rows stand one line of its values' font apart: with the
// title font's larger step the change list would start below the screen.
int AirUnitLineStep() {
    // The height is measured in the font selected last, so the selection must come first. It stays
    // selected for the caller.
    EngSelectFont(2, true);
    return EngTextHeight(nullptr) + 1;
}

// The weapons, the orders and the change list stand below the two upper
// frames, whose bottom line is drawn from 475 + 7 to 475 + 10. Their first
// line, 27t + 40, clears it from a step of 17 on; a smaller step moved it
// onto the line, so the block then moves down to start just below it.
constexpr int kUpperFramesLineEnd = 475 + 10, kBelowLineGap = 3;
// A step of 16 puts the first line at 472, so the block moves down by 16 to 488; a step of 17
// gives 499 and no shift. Everything in the lower block must add the same shift to stay in line.
int LowerBlockShift(int t) {
    return std::max(0, kUpperFramesLineEnd + kBelowLineGap - (27 * t + 40));
}

// A null tip leaves the link without a tooltip. The colour goes to the element added last, so it
// has to follow the button at once.
template <class... A>
void AirUnitLink(int id, EngElementClickFn fn, int x, int y, const char16_t* tip, const char16_t* format,
                 const A&... args) {
    EngAddFixedTextButton(id, fn, x, y, format, args...);
    EngSetListTextColour(kPanelLinkColour);
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

// The mission code is the index, so the order of the names matters: 1 reads "FLY ALL" and 13
// "BOMBER". Codes outside 0 to 14 give null, and the caller prints the number instead.
const char16_t* MissionName(int mission) {
    static constexpr const char16_t* kNames[] = {u"Mission: NONE",
                                                 u"Mission: FLY ALL",
                                                 u"Mission: AIRFIELD ATTACK",
                                                 u"Mission: INTERDICTION ATTACK",
                                                 u"Mission: STRATEGIC ATTACK",
                                                 u"Mission: GROUND ATTACK",
                                                 u"Mission: FIGHTER SWEEP",
                                                 u"Mission: FIGHTER ESCORT",
                                                 u"Mission: FIGHTER CAP",
                                                 u"Mission: RECON",
                                                 u"Mission: SUPPLY TRANSPORT",
                                                 u"Mission: TROOP TRANSPORT",
                                                 u"Mission: FIGHTER",
                                                 u"Mission: BOMBER",
                                                 u"Mission: TRAINING"};
    return mission >= 0 && mission < int(std::size(kNames)) ? kNames[mission] : nullptr;
}

// Counts whoever is attached to the group and not free, the wounded included. It runs through the
// whole pilot table, starting at 1 as slot 0 is not used here.
int CountGroupPilots(int group) {
    int n = 0;
    for (int p = 1; p < kMaxPilots; ++p)
        if (gPilots[p].group == group && gPilots[p].status != kPilotStatusFree) ++n;
    return n;
}

void Pictures(const AirGroup_s& g, int t) {
    const int photo = LoadAircraftPhoto(g.airType);
    // Either picture is left out when its loader gives no positive number; the rest of the panel
    // does not depend on it.
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, 480, 15 * t + 9, 480 + im.width, 17 * t + 9 + im.height);
    }
    const int counter = LoadAircraftCounterImage(g.airType);
    if (counter > 0) EngAddImageElementById(kAircraftCounterIdBase + counter, 520, 7 * t + 40, 0, 0);
}

void Figures(int group, const AirGroup_s& g, const Aircraft_s& a, int t) {
    const int cls = a.type;
    const bool fighterBomber = cls == kAircraftFighterBomber;
    // Both columns use the same row numbers, so a left and a right text with equal n stand on one
    // line: with a step of 18, row 8 is at 184.
    auto row = [t](int n) { return n * t + 40; };
    EngSelectFont(2, true);
    EngAddFixedText(100, row(8), u"Assigned To:");
    // The base's name at x 180, or past the label where the font makes it wider.
    const int after = std::max(180, 100 + EngTextWidthCurrent(u"Assigned To:") + 6);
    // Below 1 the group stands at its base; 1 and 2 mean the reserve. A higher delay, such as the
    // 999 of a disbanded group, leaves the label without a name.
    if (g.delay < 1) {
        // A long base name is cut before the left column's frame line.
        const Unit_s& b = UnitAt(g.base);
        const std::u16string base = EngWidenField(b.name, sizeof b.name) + u" " +
                                    EngWidenField(ObTypeAt(b.type).suffix, sizeof ObTypeAt(0).suffix);
        // With the name starting at 180, 119 pixels are left before the frame line at 300. A wider
        // label moves the start and narrows the room by as much.
        EngAddFixedText(after, row(8), u"%s", FitPanelColumn(base, kLeftColumnFrameX - kFrameGap - after));
    } else if (g.delay <= 2) {
        EngAddFixedText(after, row(8), u"Nat. Reserve");
    }
    EngAddFixedText(320, row(8), u"%s", EngWiden(AircraftClassName(cls)));
    EngAddFixedText(100, row(10), u"Group Type: %s", EngWiden(GroupSizeName(g.type)));
    EngAddFixedText(320, row(10), u"Maximum Speed: %d", int(a.maxSpeed));
    EngAddFixedText(100, row(11), u"Nation: %s", EngWiden(NationName(g.nat)));
    EngAddFixedText(320, row(11), u"Cruise Speed: %d", int(a.cruSpeed));
    EngAddFixedText(320, row(12), u"Climb Rate: %d", int(a.climb));
    EngAddFixedText(100, row(13), u"Aircraft Kills: %d", int(g.aKills));
    // kills holds the total, so the ground kills are what remains without the air kills.
    EngAddFixedText(100, row(14), u"Ground Kills: %d", int(g.kills) - int(g.aKills));
    EngAddFixedText(320, row(14), u"Max Altitude: %d", int(a.maxAlt));
    EngAddFixedText(320, row(15), u"Max Load: %d", int(a.maxLoad));
    EngAddFixedText(100, row(16), u"Experience: %d", int(g.exp));
    EngAddFixedText(320, row(16), u"Radius: %d", int(a.range) / kPanelRangePerRadius);
    EngAddFixedText(100, row(17), u"Morale: %d", int(g.morale));
    EngAddFixedText(100, row(18), u"Fatigue: %d", int(g.fatigue));
    EngAddFixedText(320, row(18), u"Armor: %d", int(a.armor));
    EngAddFixedText(320, row(19), u"Durability: %d", int(a.durab));
    EngAddFixedText(100, row(20), u"Ready: %d", int(g.ready));
    // Only the figure shown is lowered: a fighter-bomber with a manoeuvre value of 30 reads 25 on
    // bomber missions, while the aircraft record keeps 30.
    const int manoeuvre =
        int(a.mvr) - (fighterBomber && g.mission == kGroupBomberMissions ? kBomberManeuverPenalty : 0);
    EngAddFixedText(320, row(20), u"Maneuver: %d", manoeuvre);
    EngAddFixedText(100, row(21), u"Reserve: %d", int(g.reserve));
    EngAddFixedText(100, row(22), u"Damaged: %d", int(g.damaged));
    EngAddFixedText(320, row(22), u"Reliability: %d", int(a.relib));
    EngAddFixedText(100, row(23), u"Max in Unit:  %d", GetAirGroupMaxPlanes(group));
    if (fighterBomber)
        EngAddFixedText(320, row(24),
                        g.trainedAs == kTrainedAsBomber ? u"Trained As:  BOMBER" : u"Trained As:  FIGHTER");
    AirUnitLink(kAirPanelIdNight, OnToggleNightMissions, 100, row(25), nullptr,
                g.nightFly != 0 ? u"Night Missions: YES" : u"Night Missions: NO");
    // Only fighter-bombers get this link, as the switch between fighter and bomber missions is
    // offered for that class alone.
    if (fighterBomber)
        AirUnitLink(kAirPanelIdTypeMissions, OnToggleTypeMissions, 320, row(25), nullptr,
                    g.mission == kGroupBomberMissions ? u"Type Missions: BOMBER" : u"Type Missions: FIGHTER");
    if (gDebugMode) {
        if (const char16_t* name = MissionName(g.mission))
            EngAddFixedText(480, row(25), u"%s", name);
        else
            EngAddFixedText(480, row(25), u"Mission: %d", int(g.mission));
    }
}

void Weapons(const AirGroup_s& g, int t) {
    EngSelectFont(1, true);
    const int d = LowerBlockShift(t);
    const int head = 27 * t + 40 + d;
    EngAddFixedText(110, head, u"QTY");
    EngAddFixedText(160, head, u"DEVICE NAME");
    EngAddFixedText(400, head, u"FACE");
    EngSelectFont(2, true);
    int y = 29 * t + 40 + d;
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        // Empty slots are skipped without moving y, so the weapons stand without gaps.
        if (g.wpnNum[i] <= 0) continue;
        // This d is the device and hides the shift d above; y already contains the shift.
        const Device_s& d = DeviceAt(g.wpn[i]);
        EngAddFixedText(110, y, u"%d", int(g.wpnNum[i]));
        EngAddFixedText(160, y, u"%.25s", EngWidenField(d.name, sizeof d.name));
        EngAddFixedText(400, y, u"%s", EngWiden(WeaponFacingName(g.wpnFace[i])));
        y += t;
    }
}

void ChangeList(int group, const AirGroup_s& g, int t) {
    // Starts on the same shifted block as the orders, so the first row follows the "Manual" line
    // whatever the font's height.
    const int top = 36 * t + 43 + LowerBlockShift(t);
    int y = top;
    for (const AircraftChangeRow_s& row : ListAircraftChangeRows(group, GroupCount_e::Panel)) {
        const Aircraft_s& a = gAircraft[row.type];
        const std::u16string name = EngWidenField(a.name, sizeof a.name);
        const int pool = row.figures.pool;
        // The id carries the aircraft type, which OnSwapPlaneType gets back by subtracting the
        // base.
        const int id = kSwapPlaneTypeIdBase + row.type;
        // The group's present type is marked with a star and cannot be clicked. The other types
        // are links while they are affordable and the group has not yet changed its aircraft, and
        // plain text otherwise.
        if (row.own) {
            EngAddText(520, y, u"*%s (%d)", name, pool);
        } else if (row.affordable && g.upgradeDone == 0) {
            EngAddScrollingTextButton(id, OnSwapPlaneType, 520, y, u"%s (%d)", name, pool);
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(id,
                          u"Change to ~ ~%s ~ %s ~ ~ Maximum Speed: %d ~ Cruise Speed: %d ~ Climb Rate: %d "
                          u"~ ~ Max Altitude: %d ~ Max Load: %d ~ Radius: %d ~ ~ Armor: %d ~ Durability: %d "
                          u"~ Maneuver: %d ~ ~ Reliability: %d",
                          EngWiden(AircraftClassName(a.type)), name, int(a.maxSpeed), int(a.cruSpeed),
                          int(a.climb), int(a.maxAlt), int(a.maxLoad), int(a.range) / kPanelRangePerRadius,
                          int(a.armor), int(a.durab), int(a.mvr), int(a.relib));
        } else {
            EngAddText(520, y, u"%s (%d)", name, pool);
        }
        y += kCandidateStep;
    }
    // The rows scroll from the list's top to 10 pixels above the bottom of the screen, so a long
    // choice of types stays reachable.
    EngSetListArea(kEngBarVertical, 520, top, 700, gScreenHeight - 10, 0);
}

void Orders(int group, const AirGroup_s& g, int t) {
    EngSelectFont(2, true);
    const int d = LowerBlockShift(t);
    // The handlers behind RESERVE and DISBAND do not ask these questions again. Leaving the link
    // out is what keeps a group that may not go from being ordered away, so the tests must stay
    // here.
    if (CanPlaceAirGroupInReserve(group))
        AirUnitLink(kAirPanelIdReserve, OnPlaceGroupInReserve, 520, 27 * t + 43 + d,
                    u"Reassign unit to the national reserve", u"RESERVE");
    if (CanDisbandAirGroup(group))
        AirUnitLink(kAirPanelIdDisband, OnDisbandAirGroup, 520, 29 * t + 43 + d,
                    u"Disband unit - return aircraft to the replacement pool", u"DISBAND");
    AirUnitLink(kAirPanelIdReplacements, OnCycleReplacements, 520, 31 * t + 43 + d,
                u"Set air group aircraft replacement mode", u"REPLACEMENTS");
    EngAddFixedText(540, 32 * t + 43 + d, g.noReplace == 0 ? u"Allowed" : u"Not allowed");
    AirUnitLink(kAirPanelIdChangeMode, OnToggleAircraftChangeMode, 520, 34 * t + 43 + d,
                u"Set air group aircraft model change mode", u"AIRCRAFT CHANGE");
    // In automatic mode the panel ends here, without the list of types to change to.
    if (g.upgradeAllow == 1) {
        EngAddFixedText(540, 35 * t + 43 + d, u"Auto");
        return;
    }
    // After a change the link gives way to plain text, and ChangeList below then shows its types
    // without links for the same reason.
    if (g.upgradeDone == 0)
        AirUnitLink(kAirPanelIdOpenChange, OnOpenChangeAircraft, 540, 35 * t + 43 + d,
                    u"Show detailed aircraft change information", u"Manual");
    else
        EngAddFixedText(540, 35 * t + 43 + d, u"Manual (done)");
    ChangeList(group, g, t);
}

// Must run after the order, since it sets the selected group to 0, and the orders take their group
// from there. Clearing all the open flags keeps another detail panel from coming up in its place.
void ClearAirPanel() {
    gInput.pointerX = gInput.pointerY = -1;
    gUiSelectedAirGroup = 0;
    gUiAirUnitOpen = gUiElementOpen = gUiCityOpen = gUiUnitToeOpen = 0;
    RebuildMapAndRedraw();
}

} // namespace

// Null when nothing is selected, the id is no air group, or the group has no aircraft type. The
// drawing and the handlers all start with this test, so a click without a valid group does
// nothing.
AirGroup_s* ShownAirGroup() {
    const int g = gUiSelectedAirGroup;
    if (g <= 0 || !IsAirGroupId(g) || gAirGroups[g].airType <= 0) return nullptr;
    return &gAirGroups[g];
}

void DrawAirUnitDetailPanel(int) {
    const AirGroup_s* shown = ShownAirGroup();
    if (shown == nullptr) return;
    const int group = gUiSelectedAirGroup;
    const AirGroup_s& g = *shown;
    const Aircraft_s& a = AircraftAt(g.airType);
    // Also selects the font, and every position below is a multiple of this step, so it is taken
    // once and passed on.
    const int t = AirUnitLineStep();

    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kAirPanelIdExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kAirPanelIdExit, u"Exit Air Unit Detail Display.");
    Pictures(g, t);

    EngSelectFont(1, true);
    // strnlen covers a name that fills its field without a terminating zero. The temporary string
    // lives until the end of this statement, so the pointer taken from it is valid during the
    // call.
    const std::u16string& name = AbbreviateUnitName(
        gNameAbbreviator, kNameLimit, {std::string(g.name, strnlen(g.name, sizeof g.name)).c_str()});
    // In editor mode the name itself becomes the link to the group's record.
    if (gEditorMode)
        AirUnitLink(kAirPanelIdEdit, OnEditAirGroup, 100, 7 * t + 38, nullptr, u"%.20s", name);
    else
        EngAddFixedText(100, 7 * t + 38, u"%.20s", name);
    EngAddFixedText(320, 7 * t + 38, u"%.25s", EngWidenField(a.name, sizeof a.name));

    Figures(group, g, a, t);
    Weapons(g, t);
    Orders(group, g, t);

    if (gDebugMode) {
        EngSelectFont(2, true);
        AirUnitLink(kAirPanelIdPilots, OnShowGroupPilots, 110, 41 * t + 43 + LowerBlockShift(t), nullptr,
                    u"Pilots (%d)", CountGroupPilots(group));
    }
}

void OnPlaceGroupInReserve(int) {
    if (ShownAirGroup() == nullptr) return;
    // 1 is the answer yes; any other result leaves the group as it is and the panel open.
    if (AskYesNo(u"Place Air Group to Reserve?") != 1) return;
    PlaceAirGroupInReserve(gUiSelectedAirGroup);
    ClearAirPanel();
}

void OnDisbandAirGroup(int) {
    if (ShownAirGroup() == nullptr) return;
    if (AskYesNo(u"Disband Group ?") != 1) return;
    DisbandAirGroup(gUiSelectedAirGroup);
    ClearAirPanel();
}

void OnToggleTypeMissions(int) {
    AirGroup_s* g = ShownAirGroup();
    if (g == nullptr) return;
    // Any mission other than the bomber code becomes 13, and 13 becomes 1. trainedAs is left
    // alone, so the panel may show a group trained as one kind flying the missions of the other.
    g->mission = g->mission == kGroupBomberMissions ? kGroupFighterMissions : kGroupBomberMissions;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    RebuildMapAndRedraw();
}

void OnToggleNightMissions(int) {
    AirGroup_s* g = ShownAirGroup();
    if (g == nullptr) return;
    g->nightFly = g->nightFly == 0 ? 1 : 0;
    RebuildMapAndRedraw();
}

void OnToggleAircraftChangeMode(int) {
    AirGroup_s* g = ShownAirGroup();
    if (g == nullptr) return;
    // Any nonzero value goes back to 0, so the mode cannot stay on a value that the panel does not
    // know.
    g->upgradeAllow = g->upgradeAllow == 0 ? 1 : 0;
    RebuildMapAndRedraw();
}

void OnCycleReplacements(int) {
    AirGroup_s* g = ShownAirGroup();
    if (g == nullptr) return;
    // A positive value goes to 0 and 0 goes to 1, which is "Not allowed". A negative value climbs
    // by one per click, so -1 becomes 0.
    g->noReplace = g->noReplace > 0 ? 0 : int8_t(g->noReplace + 1);
    RebuildMapAndRedraw();
}

void OnSwapPlaneType(int id) {
    AirGroup_s* g = ShownAirGroup();
    const int type = id - kSwapPlaneTypeIdBase;
    // The type comes from an element id and indexes gAircraft directly below, so it is checked
    // before use.
    if (g == nullptr || !IsAircraftId(type) || type <= 0) return;
    // Asked before the question, so the player does not agree to a swap that is then refused.
    if (const char16_t* refusal = PlaneTypeSwapRefusal(gUiSelectedAirGroup)) {
        ShowTimedMessage(u"%s", refusal);
        return;
    }
    // Both refer to entries of the aircraft table. The old name has to be read here, as the swap
    // overwrites the group's airType.
    const Aircraft_s& from = AircraftAt(g->airType);
    const Aircraft_s& to = gAircraft[type];
    if (AskYesNo(u"Swap plane type ~ from %s to %s ~ cost  -1 AP", EngWidenField(from.name, sizeof from.name),
                 EngWidenField(to.name, sizeof to.name)) != 1)
        return;
    // A false return means that nothing was changed or paid, so neither the undo nor the screen
    // needs touching.
    if (!ApplyPlaneTypeSwap(gUiSelectedAirGroup, type)) return;
    // Cleared only once the swap has gone through; a refused or declined one leaves the undo as it
    // was.
    gUiUndoAvailable = 0;
    // The swap can be ordered from the list in this panel or from the change aircraft screen. The
    // latter is closed; otherwise the command bar is refreshed along with the map.
    if (gActiveScreenId == kScreenChangeAircraft) {
        CloseChangeAircraftScreen();
    } else {
        EngRefreshWindow(kScreenCommandBar, true);
        RebuildMapAndRedraw();
    }
}

// The pop-up menu's pilot roster of the shown group over the map, which
// closes until the roster does.
void OnShowGroupPilots(int) {
    if (ShownAirGroup() == nullptr) return;
    gUiPopupMode = kPopupPilotRoster;
    gUiPopupRect[0] = 100;
    gUiPopupRect[1] = 280;
    gUiPopupRect[2] = 700;
    gUiPopupRect[3] = 780;
    // Set before the map closes, so the roster knows which screen to go back to.
    gUiReturnScreen = kScreenMap;
    EngGuiOpenScreen(&gGuiData, kScreenPopupMenu, nullptr, 0, -1, -1, -1, -1);
    EngGuiCloseScreen(&gGuiData, kScreenMap);
}

void OnEditAirGroup(int) {
    if (ShownAirGroup() == nullptr) return;
    OpenEditorRecordFromMap(kTabAirGroups, gUiSelectedAirGroup, u"Air group editor");
}

void OnOpenChangeAircraft(int) {
    if (ShownAirGroup() == nullptr) return;
    OpenChangeAircraftScreen();
}

void InstallAirUnitPanel() {
    gMapPanelBuilders.airUnit = DrawAirUnitDetailPanel;
    // The change aircraft screen is reached from this panel's "Manual" link, so it is installed
    // together with the panel.
    InstallChangeAircraftScreen();
}
