/*
 * Draws the detail panel of the selected city and handles its buttons; in the Soviet rail mode the
 * same panel becomes a form for marking factories to move. The draw reads the city record and the
 * marks kept in gGameState. The mark handlers check the button's id, claim the marks for the shown
 * city, change a slot's count together with the rail total, and rebuild the map so the form shows
 * the result. Outside rail mode the owner also sees the attached units and the HQs supplied from
 * here, and can send a unit back to the reserve for admin points.
 */
#include "panels/city/city_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/command/admin_points.h"
#include "forces/command/unit_orders.h"
#include "forces/production/factory_changes.h"
#include "panels/hq/build_unit_panel.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/paint/overlays.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kSlots = 20;
// Unit rows use 100 + unit and the reduce buttons 200 + slot, ranges that can overlap. They do not
// meet on screen, because the unit rows are drawn outside the rail mode and the mark buttons
// inside it.
constexpr int kIdClose = 1, kIdCityMove = 2, kIdCityAssign = 53, kIdName = 54, kIdCityRowBase = 100;
// The offset is the slot: 203 reduces slot 3, 303 increases it and 503 sets it.
constexpr int kIdReduceBase = 200, kIdIncreaseBase = 300, kIdSetBase = 500, kIdReturnBase = 10000;
constexpr int kMaxAttachedSupport = 9;
constexpr int kMaxSupplyDistance = 999;
// The form opens with the first factory evacuations of the war.
constexpr int kMoveFromYear = 1941, kMoveFromMonth = 7;
constexpr int kPvoFactor = 5;
constexpr int kLastSuppliedHqLevel = 4;
constexpr int kCityTitleFont = 1, kTextFont = 2;
constexpr int kRowsTop = 290;

// Guards the indexing of the city table; location 0 is not a city here.
bool IsCity(int city) {
    return city >= 1 && city < LocationCount() && IsCityId(city);
}

// For the handlers that close the panel or deal in admin points, where the command bar is
// refreshed as well. Changing a mark rebuilds the map alone.
void RebuildAll() {
    EngRefreshWindow(kScreenCommandBar, true);
    PumpAndRebuildMap();
}

// The element type code of a slot's product; 0 for an aircraft factory or
// an empty slot.
int SlotCode(const City_s& c, int slot) {
    const int product = c.factory[slot];
    return product > 0 && IsGroundElemId(product) ? int(gGroundElems[product].type) : 0;
}

// Used both to hide rows in rail mode and to refuse marks, so the list and the handlers agree on
// which factories stay.
bool IsStayingCode(int code) {
    return code == kElemCodeManpower || code == kElemCodeOil || code == kElemCodeFuel ||
           code == kElemCodeResource || code == kElemCodeRailyard || code == kElemCodePort;
}

// The rail form is shown to the Soviet side in rail mode, whatever the date
// (the date only decides whether the controls are offered).
bool IsSovietRailMode() {
    const GameState_s& gs = gGameState;
    return gs.mapMode == kMapModeRailMove && gs.playerSide == kSideSoviet;
}

// An empty slot or a product outside the tables keeps the defaults: no name and date 0/0.
struct SlotType_s {
    std::u16string name;
    int year = 0, month = 0;
};

// The sign of the product picks the table: 57 reads gGroundElems[57], -57 reads gAircraft[57].
SlotType_s TypeOfSlot(const City_s& c, int slot) {
    SlotType_s t;
    const int product = c.factory[slot];
    if (product > 0 && IsGroundElemId(product)) {
        const GroundElem_s& e = gGroundElems[product];
        t = {EngWidenField(e.name, sizeof e.name), e.year, e.month};
    } else if (product < 0 && IsAircraftId(-product)) {
        const Aircraft_s& a = gAircraft[-product];
        t = {EngWidenField(a.name, sizeof a.name), a.year, a.month};
    }
    return t;
}

// The marks as the panel of the city sees them: another city's marks are
// not this city's (a mark here clears them).
int MarkedOf(int city, int slot) {
    const GameState_s& gs = gGameState;
    return gs.factoryMoveCity == city ? gs.factoryMoves[slot] : 0;
}

int RailOf(int city) {
    const GameState_s& gs = gGameState;
    return gs.factoryMoveCity == city ? std::max(0, gs.factoryMoveRail) : 0;
}

// A mark is made on the shown city: marks of another city go first, so that
// its slot numbers never move this city's slots.
void TakeMarksFor(int city) {
    GameState_s& gs = gGameState;
    // Has to happen before a handler reads or changes factoryMoves, or a new mark would build on
    // counts that belong to another city.
    if (gs.factoryMoveCity != city) ClearFactoryMoves();
    gs.factoryMoveCity = city;
    // A total below zero would let later marks slip under the rail capacity, so the sum starts
    // from at least 0.
    gs.factoryMoveRail = std::max(0, gs.factoryMoveRail);
}

// The slot of a mark button's id that the form offers now; -1 otherwise.
int MarkableSlot(int city, int id, int base) {
    const int slot = id - base;
    if (slot < 0 || slot >= kSlots || !IsCity(city) || !IsFactoryMoveMode()) return -1;
    const City_s& c = gCities.city[city];
    // The click repeats the conditions under which the form offers a slot: the right owner, no
    // delay, a kind that moves and a city able to send.
    if (c.player != PanelSideToMove() || c.delay[slot] != 0 || !IsFactorySlotMovable(city, slot) ||
        !CanCityMoveFactories(city))
        return -1;
    return slot;
}

// Takes a 64-bit sum so that callers can add a cost without wrapping before the comparison. Using
// up the capacity exactly is allowed.
bool RailWouldExceed(int64_t rail) {
    return rail > gGameState.railCapacity;
}

template <class... A>
void CityLink(int id, EngElementClickFn fn, int x, int y, const char16_t* tip, const char16_t* format,
              const A&... args) {
    EngAddFixedTextButton(id, fn, x, y, format, args...);
    EngSetListTextColour(kPanelLinkColour);
    // The tip goes through "%s", so a percent sign in it is not read as a format; null leaves the
    // button without a tip.
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

// --- Panel pieces -------------------------------------------------------

void CityNameLine(int city, bool moveForm) {
    // "#" before the name marks a city cut off from the main grid. In the editor the name is a
    // link instead and carries no such mark.
    const City_s& c = gCities.city[city];
    const std::u16string name = EngWidenField(c.name, sizeof c.name);
    EngSelectFont(kCityTitleFont, true);
    if (gEditorMode)
        CityLink(kIdName, OpenLocationEditor, 110, 160, nullptr, u" %s", name);
    else if (c.linkedToMain)
        EngAddFixedText(110, 160, u" %s", name);
    else
        EngAddFixedText(110, 160, u" # %s", name);
    EngSelectFont(kTextFont, true);
    if (moveForm && !gEditorMode) EngAddFixedText(310, 164, u"Factory Move Mode");
}

void StoreLines(int city, int lh, bool moveForm) {
    const City_s& c = gCities.city[city];
    EngAddFixedText(110, 180 + 2 * lh, u"Nation: %s", EngWiden(NationName(c.nat)));
    EngAddFixedText(110, 180 + 3 * lh, u"Player: %s", EngWiden(SideName(c.player)));
    EngAddFixedText(110, 180 + 4 * lh, u"Population: %d", int(c.pop));
    // In the move form the rail cost of the marks takes the place of the stores.
    if (moveForm) {
        EngAddFixedText(360, 180 + 4 * lh, u"Rail Cost: %d", RailOf(city));
        return;
    }
    EngAddFixedText(280, 180 + lh, u"Supply:      %d (%d%%)", int(c.supplyStore), int(c.supplyPct));
    EngAddFixedText(280, 180 + 2 * lh, u"Fuel:         %d (%d%%)", int(c.fuelStore), int(c.fuelPct));
    EngAddFixedText(280, 180 + 3 * lh, u"Oil:            %d", int(c.oilStore));
    EngAddFixedText(280, 180 + 4 * lh, u"Resource:  %d", int(c.resourceStore));
}

void FactoryRows(int city, int lh, bool moveForm) {
    const City_s& c = gCities.city[city];
    const GameState_s& gs = gGameState;
    EngAddFixedText(110, kRowsTop, u"NUM");
    EngAddFixedText(160, kRowsTop, u"DAM");
    EngAddFixedText(210, kRowsTop, u"FACTORY TYPE");
    if (moveForm) {
        // MOVE is a button only while this city holds marks with a rail cost; otherwise it is a
        // plain column title.
        if (gs.factoryMoveCity != 0 && gs.factoryMoveCity == city && gs.factoryMoveRail != 0)
            CityLink(kIdCityMove, ExecuteFactoryMoves, 420, kRowsTop, u"Execute the selected factory moves.",
                     u"MOVE");
        else
            EngAddFixedText(420, kRowsTop, u"MOVE");
    }
    const bool railMode = IsSovietRailMode();
    const bool sends = CanCityMoveFactories(city);
    const bool own = c.player == gs.playerSide;
    int y = kRowsTop + 2 * lh;
    for (int k = 0; k < kSlots; ++k) {
        if (c.factory[k] == 0) continue;
        // In rail mode a city that cannot send lists no factories at all, and one that can leaves
        // out the kinds that stay.
        if (railMode && (!sends || IsStayingCode(SlotCode(c, k)))) continue;
        const SlotType_s t = TypeOfSlot(c, k);
        EngAddFixedText(110, y, u"%d", int(c.fNum[k]));
        EngAddFixedText(160, y, u"%d", int(c.damage[k]));
        // The rail cost of one size point of this slot; the handlers multiply or add it per point
        // marked.
        const int cost = FactoryMoveRailCost(city, k);
        // "**" marks a product still to come; one whose production ended
        // keeps its plain name.
        const bool notYet = IsDateBefore(t.year, t.month, 1);
        if (moveForm && c.delay[k] == 0) {
            EngAddFixedText(210, y, notYet ? u"**%.25s (%d)" : u"%.25s (%d)", t.name, cost);
        } else {
            EngAddFixedText(210, y, notYet ? u"**%.25s" : u"%.25s", t.name);
            // The turn on which the delay runs out: on turn 12 a delay of 3 shows "T15".
            if (c.delay[k] > 0) EngAddFixedText(430, y, u"T%d", int(gs.turn) + int(c.delay[k]));
        }
        if (moveForm && own && c.delay[k] == 0) {
            const int marked = MarkedOf(city, k);
            if (marked > 0)
                CityLink(kIdReduceBase + k, ReduceFactoryMove, 400, y, u"Reduce the selected factory moves.",
                         u"<<");
            CityLink(kIdSetBase + k, SetFactoryMove, 430, y, nullptr, u"%d", marked);
            // Offered while one more point still fits. With a capacity of 1000 and 900 used, a
            // cost of 100 keeps the button and 101 hides it, as does a slot already marked in
            // full.
            if (!RailWouldExceed(int64_t(RailOf(city)) + cost) && marked < c.fNum[k])
                CityLink(kIdIncreaseBase + k, IncreaseFactoryMove, 460, y,
                         u"Increase the selected factory moves.", u">>");
        }
        // Advances for drawn rows only, so skipped slots leave no gap, while the button ids keep
        // the true slot number.
        y += lh;
    }
}

// The support units held by the location, in id order.
std::vector<int> AttachedUnits(int city) {
    std::vector<int> out;
    const City_s& c = gCities.city[city];
    const int ref = kUnitRefLocation + city;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // A unit held by a location names it in hhq as kUnitRefLocation + city and has no map
        // position of its own, hence x <= 0. Units still delayed or of another player are left
        // out.
        if (u.type > 0 && u.hhq == ref && u.x <= 0 && u.delay <= 0 && u.player == c.player) out.push_back(id);
    }
    return out;
}

void AttachedRows(int city, int lh, const std::vector<int>& units) {
    const City_s& c = gCities.city[city];
    EngAddFixedText(500, 240, u"UNITS ATTACHED");
    int y = 260;
    for (int id : units) {
        const Unit_s& u = gUnits[id];
        const std::u16string name = EngWidenField(u.name, sizeof u.name);
        const std::u16string suffix = EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
        const char16_t* mark = IsUnitReady(id) ? u"" : u"(u)";
        // A locked unit is prefixed "*-" and gets no return button; ReturnUnitToReserve refuses it
        // as well.
        if (!IsUnitHqLocked(id)) {
            CityLink(kIdCityRowBase + id, OnViewUnit, 500, y, u"View this unit's detail.", u"%s %s %s", name,
                     suffix, mark);
            // The button appears only when the return could be paid for now and the city is
            // linked; the handler tests both again.
            if (c.linkedToMain && ReturnToReserveCost(id) <= MovingSideAdminPoints())
                CityLink(kIdReturnBase + id, ReturnUnitToReserve, 690, y,
                         u"Return this unit to the national reserve.", u"[X]");
        } else {
            CityLink(kIdCityRowBase + id, OnViewUnit, 500, y, u"View this unit's detail.", u"*-%s %s %s",
                     name, suffix, mark);
        }
        y += lh;
    }
}

void SuppliedHqRows(int city, int lh, int attached) {
    // Starts below the attached units: with 3 of them and a line height of 15 the first row is at
    // 260 + 5 * 15 = 335 and the heading 20 higher.
    const int top = 260 + (attached + 2) * lh;
    int y = top;
    // One pass over the units per HQ level groups the rows by level, with a blank line after each
    // level that has any.
    for (int level = kHqHighCommand; level <= kLastSuppliedHqLevel; ++level) {
        bool any = false;
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.type <= 0 || u.delay > 0 || u.x <= 0 || u.hq != level || u.supplyDumpCity != city) continue;
            // The name fields have a fixed size and may fill it without a terminator, so the
            // length is bounded by the field.
            const std::string name(u.name, strnlen(u.name, sizeof u.name));
            const ObType_s& ob = ObTypeAt(u.type);
            const std::string suffix(ob.suffix, strnlen(ob.suffix, sizeof ob.suffix));
            EngAddText(500, y, u"%.20s",
                       AbbreviateUnitName(gNameAbbreviator, 20, {name.c_str(), " ", suffix.c_str()}));
            y += lh;
            any = true;
        }
        if (any) y += lh;
    }
    // y has moved only if an HQ was listed; without one the heading is left out.
    if (y != top) EngAddFixedText(500, 240 + (attached + 2) * lh, u"SUPPLY SOURCE FOR:");
    EngSetListArea(kEngBarVertical, 500, 240 + (attached + 3) * lh, 720, gScreenHeight - 20, 0);
}

} // namespace

bool IsFactoryMoveMode() {
    return IsSovietRailMode() && !IsDateBefore(kMoveFromYear, kMoveFromMonth, 1);
}

bool CanCityMoveFactories(int city) {
    if (!IsCity(city)) return false;
    const City_s& c = gCities.city[city];
    // The enemy is judged from the side to move, not from the city's owner. Callers that need the
    // city to be the player's own test that separately.
    return c.linkedToMain && SupplyGridAt(c.x, c.y) <= kMaxSupplyDistance &&
           !IsEnemyAdjacent(c.x, c.y, gGameState.playerSide);
}

// Judges the product alone; MarkableSlot adds the owner, the delay and the state of the city.
bool IsFactorySlotMovable(int city, int slot) {
    if (!IsCity(city) || slot < 0 || slot >= kSlots) return false;
    const City_s& c = gCities.city[city];
    if (c.factory[slot] == 0) return false;
    return !IsStayingCode(SlotCode(c, slot));
}

int ReturnToReserveCost(int unit) {
    if (!IsUnitSlotInUse(unit)) return 0;
    // Worked through: a unit of 1 size point costs 3, or 15 with "PVO" in its name; a larger one
    // costs 10, or 50.
    const int cost = GetUnitSizePoints(unit) == 1 ? 3 : 10;
    const bool dear = gUnits[unit].guards == kUnitSpecialLuftwaffe || UnitNameContains(unit, "PVO");
    return dear ? cost * kPvoFactor : cost;
}

void DrawCityDetailPanel(int) {
    const GameState_s& gs = gGameState;
    const int city = gUiSelectedCity;
    if (!IsCity(city)) return;
    const City_s& c = gCities.city[city];
    // 1. The rail form is the side to move's own.
    if (gs.mapMode == kMapModeRailMove && c.player != gs.playerSide) {
        // The panel closes by clearing its flag and draws nothing. A selection that refers to a
        // location goes with it, while a real unit stays selected.
        gUiCityOpen = 0;
        if (gUiSelectedUnit >= kUnitRefLocation) gUiSelectedUnit = 0;
        return;
    }
    const bool sends = CanCityMoveFactories(city);
    // The date counts here but not for the close button, which already cancels in rail mode before
    // the form opens.
    const bool moveForm = IsFactoryMoveMode() && sends;
    // 2. Close, or cancel the marks.
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gs.playerSide, kIdClose,
                      IsSovietRailMode() && sends ? CancelFactoryMove : OnMapPanelClose, 715, 145, 0, 0,
                      false);
    EngSetToolTip(kIdClose,
                  IsSovietRailMode() && sends ? u"Cancel Factory Move." : u"Exit City Detail Display.");
    // 3. The support units panel targets the location.
    gUiSelectedUnit = kUnitRefLocation + city;
    // The font has to be chosen before its height is measured, since lh spaces all the rows below.
    EngSelectFont(kTextFont, true);
    const int lh = EngTextHeight(nullptr) + 1;
    // Passes the mode rather than moveForm, so the caption also appears over a city that cannot
    // send factories.
    CityNameLine(city, IsFactoryMoveMode());
    StoreLines(city, lh, moveForm);
    FactoryRows(city, lh, moveForm);
    // 10. The owner's commands and lists, outside the rail form.
    if (!IsSovietRailMode() && c.player == gs.playerSide) {
        // ASSIGN is offered until the city holds nine support units, and not while it is cut off
        // from the main grid.
        if (c.linkedToMain && CountHqSupportUnits(kUnitRefLocation + city, false) < kMaxAttachedSupport)
            CityLink(kIdCityAssign, OnAssignSupportUnit, 500, 200,
                     u"Assign anti-aircraft units to defend this city.", u"ASSIGN");
        const std::vector<int> units = AttachedUnits(city);
        AttachedRows(city, lh, units);
        // The number of attached rows sets how far down the HQ list begins.
        SuppliedHqRows(city, lh, int(units.size()));
    }
    // 11.
    gUiObjectiveHq = FindArmyOrFrontHqInHex(c.x, c.y);
}

void IncreaseFactoryMove(int id) {
    const int city = gUiSelectedCity;
    const int k = MarkableSlot(city, id, kIdIncreaseBase);
    if (k < 0) return;
    TakeMarksFor(city);
    GameState_s& gs = gGameState;
    const int cost = FactoryMoveRailCost(city, k);
    // At the limit the mark and the total both stay as they were and the player gets a message.
    if (RailWouldExceed(int64_t(gs.factoryMoveRail) + cost)) {
        ShowTimedMessage(u"Rail limit exceeded");
    } else if (gs.factoryMoves[k] < gCities.city[city].fNum[k]) {
        // The count and the rail total must change together: reducing the mark later takes the
        // same cost off again.
        ++gs.factoryMoves[k];
        gs.factoryMoveRail = ClampI32(int64_t(gs.factoryMoveRail) + cost);
    }
    PumpAndRebuildMap();
}

void ReduceFactoryMove(int id) {
    const int city = gUiSelectedCity;
    const int k = MarkableSlot(city, id, kIdReduceBase);
    if (k < 0) return;
    TakeMarksFor(city);
    GameState_s& gs = gGameState;
    // At 0 there is nothing to take back, so neither the count nor the total falls below zero.
    if (gs.factoryMoves[k] > 0) {
        --gs.factoryMoves[k];
        gs.factoryMoveRail =
            std::max(0, ClampI32(int64_t(gs.factoryMoveRail) - FactoryMoveRailCost(city, k)));
    }
    PumpAndRebuildMap();
}

void SetFactoryMove(int id) {
    const int city = gUiSelectedCity;
    const int k = MarkableSlot(city, id, kIdSetBase);
    if (k < 0) return;
    // The slot is checked before the prompt, so a button that no longer applies asks nothing.
    const int answer = PromptNumber(u"Enter amount of factories to be moved");
    // A cancelled prompt, like a negative answer, changes no mark.
    if (gInputCancelled || answer < 0) {
        PumpAndRebuildMap();
        return;
    }
    TakeMarksFor(city);
    GameState_s& gs = gGameState;
    // Capped at the slot's size: an answer of 20 for a factory of size 8 marks 8.
    const int n = std::min<int>(answer, gCities.city[city].fNum[k]);
    // Charges only the difference from the present mark. With a total of 500, 2 points marked and
    // a cost of 50, an answer of 5 gives 500 + 3 * 50 = 650; an answer of 0 gives 400.
    const int64_t rail =
        int64_t(gs.factoryMoveRail) + int64_t(n - gs.factoryMoves[k]) * FactoryMoveRailCost(city, k);
    if (RailWouldExceed(rail)) {
        ShowTimedMessage(u"Rail limit exceeded");
    } else {
        gs.factoryMoves[k] = n;
        gs.factoryMoveRail = std::max(0, ClampI32(rail));
    }
    PumpAndRebuildMap();
}

void ExecuteFactoryMoves(int) {
    gUiAirMissionState = 0;
    // Clears the open panels and the selection but leaves the marks in the game state, where the
    // choice of the receiving city still needs them. CancelFactoryMove is the one that drops them.
    gUiNewHqOpen = gUiReturnToHq = gUiElementOpen = gUiAirUnitOpen = gUiCityOpen = 0;
    gUiSelectedUnit = 0;
    RebuildAll();
}

void CancelFactoryMove(int) {
    CloseMapPanel();
    // Cleared before the rebuild, so that the redraw no longer finds any marks.
    ClearFactoryMoves();
    RebuildAll();
}

void ReturnUnitToReserve(int id) {
    const int unit = id - kIdReturnBase;
    // An hhq below kUnitRefLocation means the unit is not held by a location; such an id is
    // ignored without a redraw.
    if (!IsUnitSlotInUse(unit) || gUnits[unit].hhq < kUnitRefLocation || IsUnitHqLocked(unit)) return;
    const int location = gUnits[unit].hhq - kUnitRefLocation;
    const int cost = ReturnToReserveCost(unit);
    // Without a high command HQ the unit would be left with none: nothing
    // is paid and nothing moves.
    const int reserve = FindHighCommandHq(gUnits[unit].nat);
    if (cost > MovingSideAdminPoints()) {
        ShowTimedMessage(u"Not allowed - requires %d admin points", cost);
    } else if (!IsCity(location) || !gCities.city[location].linkedToMain) {
        // The order matters: points are asked for only once an HQ is known, and the unit moves
        // only if the payment succeeds. With no HQ the click just redraws.
        ShowTimedMessage(u"Not allowed - city isolated");
    } else if (reserve > 0 && ChangeAdminPoints(PanelSideToMove(), -cost, true)) {
        // From here hhq holds a plain unit id, so the unit drops out of AttachedUnits.
        gUnits[unit].hhq = int16_t(reserve);
        gUnits[unit].move = -1;
    }
    RebuildAll();
}

void OpenLocationEditor(int) {
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    // Both return targets are set to the map, which has just been closed, before the editor opens.
    gUiReturnScreen = kScreenMap;
    gReturnScreenId = kScreenMap;
    OpenScreenCentred(kEditorTabKeys[kTabLocations]);
}

void InstallCityPanel() {
    gMapPanelBuilders.city = DrawCityDetailPanel;
}
