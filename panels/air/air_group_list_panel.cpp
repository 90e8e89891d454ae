/*
 * Draws the side column in which the player sets up an air mission, and answers the clicks on it.
 * The state sits in gGameState.airSelection, whose ids and flags run in parallel, and in a few gUi
 * globals; the handlers change these and ask for a redraw, which reads them afresh. A city bombing
 * shows the factories first and the group rows once gUiStrategicTargetSlot is set. Launching sets
 * mission state 2 and leaves the flying to the map click handler, while aborting clears the
 * mission. InstallAirGroupListPanel has to run before the map can show the column.
 */
#include "panels/air/air_group_list_panel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/air_mission_targets.h"
#include "air/missions/air_supply.h"
#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/map/map_air_click.h"
#include "shell/map/map_click.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/stacks/stack_placement.h"

namespace {

// Element ids: the base plus the entry, slot or row.
constexpr int kIdLaunch = 2, kIdAbort = 3, kIdListSelectAll = 4, kIdListDeselectAll = 5, kIdLiftType = 9;
// Factory slots and group entries share the base 100. They do not clash, because
// DrawAirGroupListPanel returns after drawing the factory page and so has no group rows beside it.
constexpr int kIdListGroupBase = 100, kIdRangeBase = 200, kIdSlotBase = 100, kIdSupplyRowBase = 300;
// Pictures of the pick buttons for air supply: the side's base, plus 2 for the chosen unit, so a
// chosen Soviet unit gets 49062.
constexpr int kToggleAxis = 49010, kToggleSoviet = 49060, kToggleChosenStep = 2;

constexpr uint32_t kFlaggedColour = 0xFFEECC66, kWellAboveColour = 0xFF11EE00, kFarBelowColour = 0xFFEE0000,
                   kGreyColour = 0xFFBBBBBB;
// Inclusive limit on the whole way from a group's base to the target: a range of 89 is listed, 90
// is not.
constexpr int kMaxRange = 89;
constexpr int kLiftSupply = 1, kLiftFuel = 2;
constexpr int kPoundsPerTon = 2000;
constexpr int kTransportSortieBase = 60, kTransportSortieMin = 7;
// Indexed by plane kind in DrawGroupRows, so the labels must stay in the order of the kPlaneKind
// constants.
const char16_t* const kKindLabels[kPlaneKinds] = {u"FTR", u"BMR", u"REC", u"TPT", u"EW"};

// A nudge of the recorded pointer: the next pass sees a pointer move, which
// runs the click handler (and so the launch of state 2); a right click
// still pending is dropped.
void NudgePointer() {
    gInput.pointerX += 1;
    gInput.rightPressed = 0;
}

// The mission goes: state, factory, lists and the served unit.
void DropMission() {
    GameState_s& gs = gGameState;
    gUiAirMissionState = 0;
    // -1 means that no factory has been picked; it makes the next city bombing start with the
    // factory page again.
    gUiStrategicTargetSlot = -1;
    gs.airSelection = UnitList_s{};
    gs.defenders = UnitList_s{};
    gUiAirSupplyTarget = 0;
}

// An entry outside the list's count or kUnitListMax counts as not flagged.
bool EntryFlagged(int k) {
    const UnitList_s& s = gGameState.airSelection;
    return k >= 0 && k < s.count && k < kUnitListMax && s.flags[k] != 0;
}

// Gives 0 for an entry outside the list, an id that is no air group, or a group without an
// aircraft type. Callers skip 0, so whatever they pass on to GroupAircraft is a usable group.
int EntryGroup(int k) {
    const UnitList_s& s = gGameState.airSelection;
    if (k < 0 || k >= s.count || k >= kUnitListMax) return 0;
    const int g = s.ids[k];
    return g > 0 && IsAirGroupId(g) && gAirGroups[g].airType > 0 ? g : 0;
}

// Indexes gAirGroups directly, so the group must have been checked before, by EntryGroup or by the
// caller's own tests.
const Aircraft_s& GroupAircraft(int g) {
    return AircraftAt(gAirGroups[g].airType);
}

// Goes by the group's mission at the moment of the call, so the plane kind and the class text of a
// fighter-bomber follow a change of its mission.
bool IsFighterBomberOnBomberMissions(int g) {
    return GroupAircraft(g).type == kAircraftFighterBomber && gAirGroups[g].mission == kGroundAttackMission;
}

// The element or aircraft type of a factory slot's kind has been
// introduced by now.
bool KindAvailable(int kind, std::u16string* name) {
    // The sign of the kind tells the table: 12 is ground element 12, -12 is aircraft 12, and 0 is
    // no product at all. The name is written before the date is tested, so it may be filled even
    // when the answer is false.
    int year = 0, month = 0;
    if (kind > 0) {
        if (!IsGroundElemId(kind)) return false;
        const GroundElem_s& e = GroundElemAt(kind);
        year = e.year;
        month = e.month;
        *name = EngWidenField(e.name, sizeof e.name);
    } else if (kind < 0) {
        if (!IsAircraftId(-kind)) return false;
        const Aircraft_s& a = AircraftAt(-kind);
        year = a.year;
        month = a.month;
        *name = EngWidenField(a.name, sizeof a.name);
    } else {
        return false;
    }
    return !IsDateBefore(year, month, 1);
}

// Drawn before either page, as the factory page has no ABORT link of its own. It shares its id
// with that link on the group page, and both call CancelAirMission.
void AddExit() {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdAbort,
                      CancelAirMission, 617, 145, 0, 0, false);
    EngSetToolTip(kIdAbort, u"Abort this mission.");
}

// The colour goes to the text added last, so that call must directly follow the button. Text and
// tip are passed as arguments of "%s", which keeps a percent sign in them from being read as a
// format.
void AddLink(int id, void (*fn)(int), int x, int y, const char16_t* text, const char16_t* tip) {
    EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(id, u"%s", tip);
}

// Step 2: the factory of a city bombing. False when the target holds no
// location with an active factory.
bool DrawStrategicTargetPick(int t) {
    const UnitList_s& s = gGameState.airSelection;
    const int loc = GetLocationAtHex(s.targetX, s.targetY);
    // All refusals come before the first element is added, so a false return leaves nothing of
    // this page behind and the caller can build another panel.
    if (loc <= 0 || !IsCityId(loc) || !CityHasActiveFactory(loc)) return false;
    const City_s& c = CityAt(loc);
    EngSelectFont(1, true);
    EngAddFixedText(110, 150, u"%s", EngWidenField(c.name, sizeof c.name));
    EngSelectFont(2, true);
    EngAddFixedText(110, 174, u"Pick Target Type");
    EngAddFixedText(110, 210, u"TYPE");
    EngAddFixedText(300, 210, u"SIZE");
    EngAddFixedText(400, 210, u"DAMAGE");
    // y moves on only for slots that are drawn, so skipped slots leave no gap: with a step of 18
    // the rows stand at 254, 272 and so on.
    int y = 3 * t + 200;
    for (int slot = 0; slot < kFactorySlots; ++slot) {
        std::u16string name;
        if (c.factory[slot] == 0 || c.fNum[slot] <= 0 || !KindAvailable(c.factory[slot], &name)) continue;
        // The id carries the factory slot and not the row on the screen, as the two differ once a
        // slot has been skipped.
        EngAddFixedTextButton(kIdSlotBase + slot, OnPickStrategicTarget, 110, y, u"%s", name);
        EngSetListTextColour(kPanelLinkColour);
        EngAddFixedText(310, y, u"%d", int(c.fNum[slot]));
        EngAddFixedText(410, y, u"%d", int(c.damage[slot]));
        y += t;
    }
    return true;
}

// Names the unit that the base's hhq points to, not the base itself. The ObTypeAt(0) inside sizeof
// is not evaluated; it only supplies the width of the field.
std::u16string HqName(int base) {
    const Unit_s& hq = UnitAt(UnitAt(base).hhq);
    return EngWidenField(hq.name, sizeof hq.name) + u" " +
           EngWidenField(ObTypeAt(hq.type).suffix, sizeof ObTypeAt(0).suffix);
}

// Steps 3 to 5: the titles, the rows by range and the totals.
void DrawGroupRows(int t) {
    const GameState_s& gs = gGameState;
    const UnitList_s& s = gs.airSelection;
    const int H = gScreenHeight;
    // The same starting base as in ListMissionGroupRows, so the two ranges in a row's tooltip add
    // up to its RG figure.
    const int b = FindAirBaseInHex(s.x, s.y, 0);
    EngSelectFont(1, true);
    EngAddFixedText(110, 160, u"Pick Air Units for Mission");
    EngSelectFont(2, true);
    EngAddFixedText(110, 200, u"RG");
    EngAddFixedText(150, 200, u"UNIT");
    EngAddFixedText(310, 200, u"TYPE");
    EngAddFixedText(440, 200, u"CLASS");
    EngAddFixedText(550, 200, u"READY");
    EngAddFixedText(600, 200, u"USED");
    const int toTarget = HexDistance(s.x, s.y, s.targetX, s.targetY);
    int y = 200 + 2 * t;
    for (const MissionGroupRow_s& row : ListMissionGroupRows()) {
        // k is the group's place in the air selection, not its row. The rows are sorted by range,
        // so the element ids must carry k for a click to flag the right group.
        const int g = row.group, k = row.entry;
        const AirGroup_s& grp = gAirGroups[g];
        const Aircraft_s& a = GroupAircraft(g);
        const bool flagged = EntryFlagged(k);
        const std::u16string plane = EngWidenField(a.name, sizeof a.name);
        // The button has no click handler; it is there to carry the tooltip. The radii in that
        // tooltip are fractions of the aircraft's range: a range of 1200 reads as 40 at most and
        // 30 normally.
        EngAddScrollingTextButton(kIdRangeBase + k, nullptr, 110, y, u"%d", row.range);
        if (flagged) EngSetListTextColour(kFlaggedColour);
        EngSetToolTip(kIdRangeBase + k,
                      u"Air HQ: %s~Range to Base: %d ~Range to Target: %d ~%s maximum radius: %d ~%s normal "
                      u"radius: %d",
                      HqName(grp.base), UnitDistance(grp.base, b), toTarget, plane, a.range / 30, plane,
                      a.range / 40);
        EngAddScrollingTextButton(kIdListGroupBase + k, OnToggleMissionGroup, 150, y, u"%s",
                                  EngWidenField(grp.name, sizeof grp.name));
        EngSetListTextColour(flagged ? kFlaggedColour : kPanelLinkColour);
        EngSetToolTip(kIdListGroupBase + k, flagged ? u"Deselect this air unit." : u"Select this air unit.");
        // The colour applies to the text just added, so it has to be set after EngAddText and once
        // per cell.
        const auto cell = [&](int x, const std::u16string& text) {
            EngAddText(x, y, u"%s", text);
            if (flagged) EngSetListTextColour(kFlaggedColour);
        };
        cell(310, plane);
        cell(445, MissionGroupClassText(g));
        cell(570, EngFormat(u"%d", int(grp.ready)));
        cell(605, EngFormat(u"%d%%", GetAirGroupTravelPercent(g)));
        y += t;
    }
    // The rows scroll between t + 195 and H - 145. The totals and links are placed from H - 145
    // downwards, clear of the list.
    EngSetListArea(kEngBarVertical, 110, t + 195, 630, H - 145, 0);
    int x = 110;
    for (int kind = 0; kind < kPlaneKinds; ++kind) {
        // A kind without flagged ready planes takes no room, so the totals close up to the left:
        // with bombers alone, "BMR" stands at x 110.
        const int sum = SumSelectedPlanesByKind(kind);
        if (sum <= 0) continue;
        EngAddFixedText(x, H - 145, u"%s:%d", kKindLabels[kind], sum);
        x += 70;
    }
}

void DrawButtons() {
    const int H = gScreenHeight;
    AddLink(kIdLaunch, StartAirMission, 310, H - 125, u"LAUNCH",
            u"Launch the selected air units to fly this mission.");
    AddLink(kIdAbort, CancelAirMission, 410, H - 125, u"ABORT", u"Abort this mission.");
    AddLink(kIdListSelectAll, OnSelectAllGroups, 310, H - 105, u"SELECT ALL",
            u"Select all of the listed air units to fly this mission.");
    AddLink(kIdListDeselectAll, OnDeselectAllGroups, 410, H - 105, u"DESELECT ALL",
            u"Deselect all of the air units on the list.");
}

// Rounds up or down as asked: 4500 pounds are 3 tons up and 2 tons down. The sum is done in 64
// bits and clamped, so a huge stock cannot overflow the int.
int PoundsInTons(int64_t pounds, bool up) {
    const int64_t t = up ? (pounds + kPoundsPerTon - 1) / kPoundsPerTon : pounds / kPoundsPerTon;
    return int(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

// "held / need": green well above the need, red far below it.
void AddStock(int x, int y, int64_t held, int64_t need, bool chosen) {
    // The chosen unit's figures are rounded up and the others' down, so the same stock may read
    // one ton higher once its unit is picked.
    EngAddFixedText(x, y, u"%d / %d", PoundsInTons(held, chosen), PoundsInTons(need, chosen));
    // Compares the pounds and not the rounded tons on the screen. For a need of 4000, more than
    // 5000 held is green and less than 2000 is red; anything between keeps the default colour.
    // With no need at all, any positive stock is green.
    if (need * 5 / 4 < held)
        EngSetListTextColour(kWellAboveColour);
    else if (held * 2 < need)
        EngSetListTextColour(kFarBelowColour);
}

// Step 7, air supply: the lift and the units of the target hex.
void DrawAirSupply(int b) {
    const GameState_s& gs = gGameState;
    const int H = gScreenHeight;
    // When the mission starts from an air supply base and the target is that base or not yet
    // chosen, the lift is set back to supply on each draw. This comes before the link below, so
    // its label shows the type in force.
    if (IsAirSupplyBase(b) && (gUiAirSupplyTarget == b || gUiAirSupplyTarget == 0)) gUiLiftType = kLiftSupply;
    EngAddFixedText(520, H - 105, u"Lift Tonnage:  %d", GetLiftTonnage());
    AddLink(kIdLiftType, OnToggleLiftType, 520, H - 125,
            gUiLiftType == kLiftFuel ? u"LIFT TYPE:  Fuel" : u"LIFT TYPE:  Supply",
            u"Toggle supply or fuel lift.");
    UnitList_s units{};
    // OnPickAirSupplyTarget lists the hex again with the same filter and takes the row number as
    // index. The two calls must stay alike, or a click would pick another unit than the one shown.
    const int n =
        ListUnitsInHex(gs.airSelection.targetX, gs.airSelection.targetY, UnitListFilter::kSideToMove, &units);
    for (int r = 0; r < n && r < kUnitListMax; ++r) {
        const int u = units.ids[r];
        if (u <= 0 || !IsUnitId(u)) continue;
        const Unit_s& unit = gUnits[u];
        const bool chosen = u == gUiAirSupplyTarget;
        const int y = H - 75 + 20 * r;
        const int image =
            (gs.playerSide == kSideSoviet ? kToggleSoviet : kToggleAxis) + (chosen ? kToggleChosenStep : 0);
        EngAddImageButton(image, kIdSupplyRowBase + r, OnPickAirSupplyTarget, 90, y, 0, 0, false);
        // The name may fill its field without a terminating zero, so its length is bounded by the
        // field.
        const std::string name(unit.name, strnlen(unit.name, sizeof unit.name));
        const std::string suffix(ObTypeAt(unit.type).suffix,
                                 strnlen(ObTypeAt(unit.type).suffix, sizeof ObTypeAt(0).suffix));
        EngAddFixedText(120, y, u"%s",
                        AbbreviateUnitName(gNameAbbreviator, 28, {name.c_str(), " ", suffix.c_str()}));
        if (!chosen) EngSetListTextColour(kGreyColour);
        if (IsAirSupplyBase(u)) {
            EngAddFixedText(310, y, u"Air Supply Range %d", int(unit.airSupplyRg));
        } else if (IsCombatUnit(u) || unit.hq == kHqAirBase) {
            EngAddImageElementById(kPanelIconSupplies, 300, y, 0, 0);
            AddStock(330, y, unit.sup, unit.sNeed, chosen);
            EngAddImageElementById(kPanelIconAmmo, 410, y, 0, 0);
            AddStock(440, y, unit.ammo, unit.aNeed, chosen);
            EngAddImageElementById(kPanelIconFuel, 520, y, 0, 0);
            AddStock(550, y, unit.fuel, unit.fNeed, chosen);
        } else if (unit.hq > 0) {
            // Other headquarters show num and dam of their squad slots 1 and 2 as they stand,
            // without the conversion to tons or the colours of AddStock. A unit that fits none of
            // the cases gets its name alone.
            EngAddImageElementById(kPanelIconSupplies, 300, y, 0, 0);
            EngAddFixedText(330, y, u"%d / %d", int(unit.sqd[1].num), int(unit.sqd[1].dam));
            EngAddImageElementById(kPanelIconFuel, 520, y, 0, 0);
            EngAddFixedText(550, y, u"%d / %d", int(unit.sqd[2].num), int(unit.sqd[2].dam));
        }
    }
}

// 0 when no valid unit is to be carried. The need is asked for with word of whether an air base
// lies near the target hex, so it has to be computed for the current target.
int TransportNeed() {
    const UnitList_s& s = gGameState.airSelection;
    const int unit = gUiAirTransportUnit;
    if (unit <= 0 || !IsUnitId(unit)) return 0;
    return GetUnitTransportNeed(unit, true, HasAirBaseNear(s.targetX, s.targetY));
}

// Step 7, air transport of a unit: its load and the sorties.
void DrawAirTransport() {
    const UnitList_s& s = gGameState.airSelection;
    const int H = gScreenHeight;
    const int unit = gUiAirTransportUnit;
    if (!IsUnitId(unit)) return;
    const Unit_s& u = gUnits[unit];
    const int p = SumSelectedPlanesByKind(kPlaneKindTransports);
    EngAddFixedText(110, H - 125, u"Load Cost__________%d", TransportNeed());
    // This limit and the sorties required below come from the functions that StartAirMission
    // tests, so the player can see beforehand whether LAUNCH will go through.
    EngAddFixedText(110, H - 85, u"Max Sorties_________%d",
                    GetMaxTransportSorties(HexDistance(s.x, s.y, s.targetX, s.targetY)));
    // Left out without flagged transports, as GetTransportSortiesNeeded then gives 0, which would
    // read as if nothing had to be flown.
    if (p > 0) EngAddFixedText(110, H - 105, u"Sorties Required_____%d", GetTransportSortiesNeeded());
    EngAddFixedText(110, H - 65, u"Transporting:  %s %s", EngWidenField(u.name, sizeof u.name),
                    EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix));
}

} // namespace

int GetGroupPlaneKind(int group) {
    if (group <= 0 || !IsAirGroupId(group) || gAirGroups[group].airType <= 0) return -1;
    const int cls = GroupAircraft(group).type;
    // Tested before the class table, so that the mission decides for a fighter-bomber; on other
    // missions it goes through the table like the rest.
    if (cls == kAircraftFighterBomber && IsFighterBomberOnBomberMissions(group)) return kPlaneKindBombers;
    // The units' counts by class; a class outside them counts as fighters.
    const int kind = AircraftKindOfClass(cls);
    return kind < 0 ? kPlaneKindFighters : kind;
}

std::u16string MissionGroupClassText(int group) {
    if (group <= 0 || !IsAirGroupId(group) || gAirGroups[group].airType <= 0) return {};
    const std::u16string cls = EngWiden(AircraftClassName(GroupAircraft(group).type));
    return IsFighterBomberOnBomberMissions(group) ? cls + u"-B" : cls;
}

std::vector<MissionGroupRow_s> ListMissionGroupRows() {
    const UnitList_s& s = gGameState.airSelection;
    const int b = FindAirBaseInHex(s.x, s.y, 0);
    const int toTarget = HexDistance(s.x, s.y, s.targetX, s.targetY);
    std::vector<MissionGroupRow_s> rows;
    for (int k = 0; k < s.count && k < kUnitListMax; ++k) {
        const int g = EntryGroup(k);
        if (g == 0) continue;
        // A group whose base lies 12 hexes from the starting base, with the target 30 hexes
        // beyond, gets a range of 42. Groups outside 0 to 89 are dropped before CanGroupFlyMission
        // is asked.
        const int range = UnitDistance(gAirGroups[g].base, b) + toTarget;
        if (range < 0 || range > kMaxRange || !CanGroupFlyMission(g)) continue;
        rows.push_back({k, g, range});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const MissionGroupRow_s& a, const MissionGroupRow_s& c) {
        return a.range < c.range;
    });
    return rows;
}

// Goes through the air selection and not the listed rows, so a flagged group counts even where
// ListMissionGroupRows leaves it out.
int SumSelectedPlanesByKind(int kind) {
    const UnitList_s& s = gGameState.airSelection;
    int sum = 0;
    for (int k = 0; k < s.count && k < kUnitListMax; ++k) {
        const int g = EntryGroup(k);
        if (g != 0 && EntryFlagged(k) && GetGroupPlaneKind(g) == kind) sum += gAirGroups[g].ready;
    }
    return sum;
}

int GetLiftTonnage() {
    const UnitList_s& s = gGameState.airSelection;
    int64_t pounds = 0;
    for (int k = 0; k < s.count && k < kUnitListMax; ++k) {
        const int g = EntryGroup(k);
        if (g == 0 || !EntryFlagged(k)) continue;
        const Aircraft_s& a = GroupAircraft(g);
        const int64_t ready = gAirGroups[g].ready;
        // Half the load is taken per plane and cut to whole pounds first: 10 planes with a load of
        // 5001 add 25000. Classes other than these three add nothing.
        if (a.type == kAircraftLevelBomber || a.type == kAircraftPatrol)
            pounds += ready * (a.maxLoad / 2);
        else if (a.type == kAircraftTransport)
            pounds += ready * a.maxLoad;
    }
    // One ton is added after the division, even to an exact multiple: 50000 pounds give 26. A sum
    // of 0 stays 0.
    const int64_t tons = pounds > 0 ? pounds / kPoundsPerTon + 1 : pounds;
    return int(std::clamp<int64_t>(tons, INT32_MIN, INT32_MAX));
}

// At 20 hexes 40 sorties are allowed; from 53 hexes on the minimum of 7 holds.
int GetMaxTransportSorties(int distance) {
    return std::max(kTransportSortieBase - distance, kTransportSortieMin);
}

int GetTransportSortiesNeeded() {
    const int p = SumSelectedPlanesByKind(kPlaneKindTransports);
    // 0 also stands for "no transports", which keeps the division valid. A caller that must tell
    // this from a need of 0 has to test the planes itself, as StartAirMission does.
    return p > 0 ? TransportNeed() / p : 0;
}

void DrawAirGroupListPanel(int window) {
    const GameState_s& gs = gGameState;
    AddExit();
    EngSelectFont(2, true);
    const int t = PanelLineStep();
    if (gs.mapMode == kMapModeBombCity && gUiStrategicTargetSlot == -1) {
        if (DrawStrategicTargetPick(t)) return;
        // No factory to bomb there: the mission goes, and the column shows
        // what the flags choose now.
        DropMission();
        // The mission state must be cleared before this call: while it is 1 the map chooses this
        // panel, and the build would come straight back here.
        BuildChosenMapPanel(window);
        return;
    }
    DrawGroupRows(t);
    DrawButtons();
    if (gs.mapMode != kMapModeAirTransport) return;
    // One map mode serves both missions: without a unit to carry, the flight brings supply or fuel
    // to the units of the target hex.
    if (gUiAirTransportUnit == 0)
        DrawAirSupply(FindAirBaseInHex(gs.airSelection.x, gs.airSelection.y, 0));
    else
        DrawAirTransport();
}

void StartAirMission(int) {
    GameState_s& gs = gGameState;
    // Set ahead of the test below, which takes it back to 0 when the transports cannot do the job.
    gUiAirMissionState = 2;
    if (gs.mapMode == kMapModeAirTransport && gUiAirTransportUnit > 0) {
        const UnitList_s& s = gs.airSelection;
        const int p = SumSelectedPlanesByKind(kPlaneKindTransports);
        // p == 0 needs its own test, since the sorties needed are then 0 and would pass the
        // comparison.
        if (p == 0 || GetTransportSortiesNeeded() >
                          GetMaxTransportSorties(HexDistance(s.x, s.y, s.targetX, s.targetY))) {
            gUiAirMissionState = 0;
            gs.airSelection = UnitList_s{};
        }
    }
    CloseMapPanel();
    // State 2 is acted on at the next pointer move; without the nudge the mission would wait until
    // the player moved the mouse.
    NudgePointer();
    RebuildMapAndRedraw();
}

void CancelAirMission(int) {
    // Comes before the nudge, so that the pass it triggers finds mission state 0 and launches
    // nothing.
    DropMission();
    CloseMapPanel();
    CloseMapPanel();
    NudgePointer();
    RebuildMapAndRedraw();
}

void OnToggleMissionGroup(int id) {
    UnitList_s& s = gGameState.airSelection;
    // Id 103 is entry 3 of the selection. An id outside the list changes nothing.
    const int k = id - kIdListGroupBase;
    if (k < 0 || k >= s.count || k >= kUnitListMax) return;
    s.flags[k] = s.flags[k] ? 0 : 1;
    RebuildMapAndRedraw();
}

void OnSelectAllGroups(int) {
    UnitList_s& s = gGameState.airSelection;
    // Flags the whole air selection, including entries that the panel does not list.
    for (int k = 0; k < s.count && k < kUnitListMax; ++k)
        s.flags[k] = 1;
    NudgePointer();
    RebuildMapAndRedraw();
}

void OnDeselectAllGroups(int) {
    UnitList_s& s = gGameState.airSelection;
    for (int k = 0; k < s.count && k < kUnitListMax; ++k)
        s.flags[k] = 0;
    NudgePointer();
    RebuildMapAndRedraw();
}

void OnPickStrategicTarget(int id) {
    const int slot = id - kIdSlotBase;
    if (slot < 0 || slot >= kFactorySlots) return;
    // With the slot no longer -1, the redraw goes past the factory page to the group rows.
    gUiStrategicTargetSlot = slot;
    RebuildMapAndRedraw();
}

void OnToggleLiftType(int) {
    // Anything other than supply turns into supply, so an unset type also ends up valid.
    gUiLiftType = gUiLiftType == kLiftSupply ? kLiftFuel : kLiftSupply;
    // Runs after the new type is stored and before the redraw, so the panel shows the list that
    // this call leaves.
    ListAirCarryGroups();
    RebuildMapAndRedraw();
}

void OnPickAirSupplyTarget(int id) {
    const UnitList_s& s = gGameState.airSelection;
    UnitList_s units{};
    const int n = ListUnitsInHex(s.targetX, s.targetY, UnitListFilter::kSideToMove, &units);
    const int r = id - kIdSupplyRowBase;
    if (r < 0 || r >= n || r >= kUnitListMax) return;
    const int unit = units.ids[r];
    // A second click on the chosen unit takes the choice back; 0 stands for no unit.
    gUiAirSupplyTarget = gUiAirSupplyTarget == unit ? 0 : unit;
    RebuildMapAndRedraw();
}

void InstallAirGroupListPanel() {
    gMapPanelBuilders.airGroupList = DrawAirGroupListPanel;
    // The hook passes no element id, so the lambda supplies 0, which CancelAirMission ignores.
    gCancelAirMissionHook = [] { CancelAirMission(0); };
}
