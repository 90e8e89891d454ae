/*
 * Shows the losses of both sides in one of three views: ground elements, aircraft, or destroyed
 * and disbanded units. The collecting functions turn the counters of the game state into rows and
 * sums, and the view functions place these on a grid whose row step the build step must measure
 * first. A scrolling list stands on the left and fixed summary blocks on the right, each with its
 * own row counter. Clicks flip the view or turn flags and refresh the screen. Leaving also carries
 * out a pending reset of the loss counters.
 */
#include "panels/screens/loss_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "forces/units/element_combat_class.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "turn/flow/victory.h"
#include "turn/steps/small_steps.h"

// OnLossViewChoice sets one flag and clears the others. Before the first choice none is set, and
// the screen shows its radio buttons without a view.
uint8_t gUiLossView[kLossViews] = {};
// Indexed by turn number, so turns have to be kept below kLossTurnFlags before they are used here.
uint8_t gUiLossTurnOpen[kLossTurnFlags] = {};

namespace {

constexpr int kIdLossExit = 2, kIdViewFirst = 5, kIdTurnToggle = 10000;
constexpr int kRadioImageBase = 48960;
constexpr int kClassCount = int(std::size(kPanelElementClassOrder));
// Nation codes in the order they are listed; the position in this array is the pass slot. Code 13
// lies beyond the table of LossNationShortName, so its rows have an empty nation column.
constexpr int kAxisPasses[] = {1, 2, 3, 4, 5, 6, 13};
constexpr int kSovietPass = 12;

// Set by BuildLossScreen before a view is drawn. While it is 0, LossRowY puts each row at the top
// edge.
int gLossRowStep = 0;

int LossRowY(int r) {
    return r * gLossRowStep;
}

// Gives an element class its place in the panel's display order. A class missing from that order
// gives −1, and GroundLossRows then leaves the element out.
int ClassSlot(int elementClass) {
    for (int i = 0; i < kClassCount; ++i)
        if (kPanelElementClassOrder[i] == elementClass) return i;
    return -1;
}

// The Axis pass an element type of a nation is listed under (Soviet-made
// and nation-less types lost by the Axis count as German); -1 for none.
// The Soviet pass takes every type.
int AxisPassSlot(int nat) {
    // What is returned is a slot in kAxisPasses, not a nation code: slot 0 stands for pass 1, and
    // nation 13 gives slot 6.
    if (nat == 0 || nat == kNationSoviet) return 0;
    for (int i = 0; i < int(std::size(kAxisPasses)); ++i)
        if (kAxisPasses[i] == nat) return i;
    return -1;
}

// The division drops the remainder, so 1 damaged element counts as 0 and 3 count as 1.
int64_t Half(int32_t n) {
    return n / 2;
}

void Radio(int id, int y, const char16_t* label) {
    const int flag = gUiLossView[id - kIdViewFirst] != 0 ? 1 : 0;
    const int side = gGameState.playerSide;
    // Each side's images lie 50 apart and the set one follows 2 after the unset one: side 1 set is
    // 48960 + 2 × 26 = 49012, side 2 unset is 48960 + 2 × 50 = 49060.
    EngAddImageButton(kRadioImageBase + 2 * (25 * side + flag), id, OnLossViewChoice, 550, y, 0, 0, false);
    EngAddFixedText(575, y, u"%s", label);
}

void ColumnHeads() {
    EngSelectFont(5, true);
    EngAddFixedText(301, 10, u"------ Permanent Losses ------");
    EngAddFixedText(301, 30, u"BATTLE");
    EngAddFixedText(371, 30, u"TURN");
    EngAddFixedText(431, 30, u"TOTAL");
    EngAddFixedText(640, 10, u"Recent Battle");
    EngAddFixedText(640, 25, u"& Non-Combat");
    EngAddFixedText(640, 40, u"Casualties");
    EngAddFixedText(760, 10, u"----- Permanent Losses -----");
    EngAddFixedText(760, 25, u"Current Turn");
    EngAddFixedText(890, 25, u"Total");
    EngSelectFont(2, true);
}

// The x of the first figure is passed in because the ground view sets it at 680 and the air view
// at 700; the other two columns are the same in both.
void SumRow(int row, const char16_t* label, const LossSums_s& s, int recentX) {
    EngAddFixedText(550, LossRowY(row), u"%s", label);
    EngAddFixedText(recentX, LossRowY(row), u"%d", s.recent);
    EngAddFixedText(780, LossRowY(row), u"%d", s.turn);
    EngAddFixedText(900, LossRowY(row), u"%d", s.total);
}

void GroundView() {
    const GameState_s& gs = gGameState;
    ColumnHeads();
    const std::vector<GroundLossRow_s> rows = GroundLossRows();
    int r = 5;
    // The list: passes in order with their blank rows, whether or not they
    // hold anything.
    size_t next = 0;
    // The list can be walked with one index because GroundLossRows delivers its rows in this same
    // order of side and pass. If the two orders differed, the inner loop would stop at the first
    // row out of place and the rest would not be shown.
    for (int side = 1; side <= 2; ++side) {
        if (side == 2) ++r;
        const int* passes = side == 1 ? kAxisPasses : &kSovietPass;
        const int passCount = side == 1 ? int(std::size(kAxisPasses)) : 1;
        for (int p = 0; p < passCount; ++p) {
            // Passes 2 to 6 each get a blank row before them, even when empty, while pass 13
            // follows on directly. With no Axis rows at all the Soviet list starts at row 5 + 5 +
            // 1 = 11.
            if (side == 1 && passes[p] >= 2 && passes[p] <= 6) ++r;
            while (next < rows.size() && rows[next].side == side && rows[next].pass == passes[p]) {
                const GroundLossRow_s& row = rows[next++];
                EngAddText(51, LossRowY(r), u"%s", LossNationShortName(row.pass));
                EngAddText(101, LossRowY(r), u"%s",
                           EngWidenField(gGroundElems[row.type].name, sizeof gGroundElems[0].name));
                EngAddText(321, LossRowY(r), u"%d", row.n.recent);
                EngAddText(376, LossRowY(r), u"%d", row.n.turn);
                EngAddText(431, LossRowY(r), u"%d", row.n.total);
                ++r;
            }
        }
    }

    for (int side = 1; side <= 2; ++side) {
        const GroundSideSums_s s = GroundLossSums(side, rows);
        // The blocks have fixed places, each from its heading to "Men Returned" nine rows below:
        // rows 4 to 13 for the Axis and 15 to 24 for the Soviets. An added line has to fit in
        // these gaps.
        const int top = side == 1 ? 4 : 15;
        EngSelectFont(5, true);
        EngAddFixedText(550, LossRowY(top), side == 1 ? u"AXIS LOSSES" : u"SOVIET LOSSES");
        EngSelectFont(2, true);
        SumRow(top + 1, u"Men", s.men, 680);
        SumRow(top + 2, u"Guns", s.guns, 680);
        SumRow(top + 3, u"AFV", s.tanks, 680);
        SumRow(top + 4, u"SP & AC", s.spAc, 680);
        // The Hiwi counters belong to the Axis side and are added to the game total alone; the
        // battle and turn columns do not contain them.
        const int64_t hiwiKilled = side == 1 ? gs.hiwiKilled : 0,
                      hiwiCaptured = side == 1 ? gs.hiwiCaptured : 0;
        SumRow(top + 6, u"Men Killed",
               {gs.battleMenLost[side][0], gs.turnMenLost[side][0], gs.gameMenLost[side][0] + hiwiKilled},
               680);
        SumRow(top + 7, u"Men Captured",
               {gs.battleMenLost[side][1], gs.turnMenLost[side][1], gs.gameMenLost[side][1] + hiwiCaptured},
               680);
        // The game total of disabled men is put together from the side's own counter and counters
        // kept per nation, plus the Hiwis for the Axis. The battle and turn figures come straight
        // from the side's counters.
        int64_t disabled = gs.gameMenLost[side][2], returned = 0;
        if (side == 1) {
            for (int nat = kNationGermany; nat <= kNationSlovakia; ++nat) {
                disabled += gs.menKilledByNation[nat];
                returned += gs.menReturnedByNation[nat];
            }
            disabled += gs.hiwiDisabled;
            returned += gs.hiwiReturned;
        } else {
            disabled += gs.menKilledByNation[kNationSoviet];
            returned += gs.menReturnedByNation[kNationSoviet];
        }
        SumRow(top + 8, u"Men Disabled", {gs.battleMenLost[side][2], gs.turnMenLost[side][2], disabled}, 680);
        EngAddFixedText(550, LossRowY(top + 9), u"Men Returned");
        EngAddFixedText(900, LossRowY(top + 9), u"%d", returned);
    }

    const int side = gs.playerSide;
    // The vehicle block uses the side as an index and needs an opposing side, so it is left out
    // when no playing side is to move.
    if (!IsPlayingSide(side)) return;
    const int other = GetOtherSide(side);
    EngSelectFont(5, true);
    EngAddFixedText(550, LossRowY(side + 25), u"CURRENT PLAYER");
    EngSelectFont(2, true);
    // pair points at the current turn's figure, and the game total must lie directly behind it in
    // memory, since both are read as pair[0] and pair[1].
    struct Pair_s {
        const char16_t* label;
        const int32_t* pair;
    };
    // The last entry reads the other side's captured counter: what the enemy lost by capture is
    // what this side has taken.
    const Pair_s pairs[] = {
        {u"Vehicles Lost in Combat", &gs.vehicleStats[side][kVehicleStatLostInCombat]},
        {u"Vehicles Captured By Enemy", &gs.vehicleStats[side][kVehicleStatCaptured]},
        {u"Vehicles Lost Moving Supplies", &gs.vehicleStats[side][kVehicleStatLostMovingSupply]},
        {u"Vehicles Lost Moving Units", &gs.vehicleStats[side][kVehicleStatLostMovingUnits]},
        {u"Vehicles Spent On Production", &gs.vehicleFlowStats[side][kVehicleFlowSpent]},
        {u"Vehicles Withdrawn With Units", &gs.vehicleFlowStats[side][kVehicleFlowWithdrawn]},
        {u"Vehicles Arrived With Units", &gs.vehicleFlowStats[side][kVehicleFlowArrived]},
        {u"Vehicles Captured From Enemy", &gs.vehicleStats[other][kVehicleStatCaptured]},
    };
    // The eight pairs fill rows side + 26 to side + 33. Row side + 34 stays blank before the
    // damaged vehicles at side + 35, so a ninth pair would use up the gap.
    int row = side + 26;
    for (const Pair_s& p : pairs) {
        EngAddFixedText(550, LossRowY(row), u"%s", p.label);
        EngAddFixedText(780, LossRowY(row), u"%d", p.pair[0]);
        EngAddFixedText(900, LossRowY(row), u"%d", p.pair[1]);
        ++row;
    }
    EngAddFixedText(550, LossRowY(side + 35), u"Vehicles Damaged To All Causes");
    EngAddFixedText(780, LossRowY(side + 35), u"%d", gs.vehiclesDamaged[side][0]);
    EngAddFixedText(900, LossRowY(side + 35), u"%d", gs.vehiclesDamaged[side][1]);
}

void AirView() {
    ColumnHeads();
    // Two independent counters: r runs down the scrolling list of aircraft types, fixedRow down
    // the summary on the right. Neither starts again for the second side, so the Soviet part
    // follows wherever the Axis part ended.
    int r = 5, fixedRow = 4;
    for (int side = 1; side <= 2; ++side) {
        const std::vector<AirLossRow_s> rows = AirLossRows(side);
        for (const AirLossRow_s& row : rows) {
            EngAddText(101, LossRowY(r), u"%s",
                       EngWidenField(gAircraft[row.type].name, sizeof gAircraft[0].name));
            EngAddText(321, LossRowY(r), u"%d", row.n.recent);
            EngAddText(376, LossRowY(r), u"%d", row.n.turn);
            EngAddText(431, LossRowY(r), u"%d", row.n.total);
            ++r;
        }
        ++r;
        const AirSideSummary_s s = AirLossSummary(side, rows);
        EngSelectFont(5, true);
        EngAddFixedText(550, LossRowY(fixedRow++), side == 1 ? u"AXIS LOSSES" : u"SOVIET LOSSES");
        EngSelectFont(2, true);
        for (int c = 0; c < kAircraftClassNameCount; ++c) {
            // Classes without losses take no row, which makes the height of this block vary from
            // game to game.
            if (s.byClass[size_t(c)].total <= 0) continue;
            SumRow(fixedRow++, EngWiden(AircraftClassName(c)).c_str(), s.byClass[size_t(c)], 700);
        }
        const std::pair<const char16_t*, int64_t> causes[] = {{u"Air combat Losses", s.airCombat},
                                                              {u"Flak Losses", s.flak},
                                                              {u"Lost On The Ground", s.ground},
                                                              {u"Operational Losses", s.operational}};
        // Causes are recorded for the whole game, so these lines fill the Total column and leave
        // the recent and turn columns empty.
        for (const auto& [label, value] : causes) {
            EngAddFixedText(550, LossRowY(fixedRow), u"%s", label);
            EngAddFixedText(900, LossRowY(fixedRow), u"%d", value);
            ++fixedRow;
        }
        ++fixedRow;
        SumRow(fixedRow++, u"TOTAL LOSSES", s.total, 700);
        ++fixedRow;
    }
}

void DestroyedView() {
    const GameState_s& gs = gGameState;
    // The turn is limited to the range of gUiLossTurnOpen, because the loop below uses it as an
    // index into those flags and into perTurn.
    const int viewer = gs.playerSide, current = std::clamp<int>(gs.turn, 0, kLossTurnFlags - 1);
    EngSelectFont(5, true);
    EngAddFixedText(20, 40, u"Turn");
    EngAddFixedText(70, 40, u"Nat");
    EngAddFixedText(120, 40, u"Name");
    EngAddFixedText(380, 40, u"Type");
    EngAddFixedText(460, 40, u"Disband");
    EngAddFixedText(810, 20, u"----- Destroyed Units -----");
    EngAddFixedText(760, 40, u"Prev Turn");
    EngAddFixedText(850, 40, u"Cur Turn");
    EngAddFixedText(940, 40, u"Total");
    EngSelectFont(2, true);
    const DestroyedCounts_s counts = CountDestroyedUnits(viewer, current);
    int r = 5;
    // Runs from the newest turn back to turn 1. The heading with its counts is drawn for a closed
    // turn too; its units are collected just when it is open.
    for (int turn = current; turn >= 1; --turn) {
        EngAddScrollingTextButton(kIdTurnToggle + turn, OnLossTurnToggle, 10, LossRowY(r),
                                  gUiLossTurnOpen[turn] ? u"[-]" : u"[+]");
        EngSetListTextColour(kPanelLinkColour);
        EngAddText(40, LossRowY(r), u"TURN %d          AXIS: %d     SOVIET: %d", turn,
                   counts.perTurn[size_t(turn)][1], counts.perTurn[size_t(turn)][2]);
        r += 2;
        if (!gUiLossTurnOpen[turn]) continue;
        bool soviet = false;
        for (int e : DestroyedTurnEntries(turn, viewer)) {
            const DestroyedUnit_s& d = gDestroyedUnits[e];
            // The entries come sorted by nation and the Soviet code is the highest one let
            // through, so a single blank row before the first Soviet unit parts the two sides.
            if (d.nat == kNationSoviet && !soviet) {
                soviet = true;
                ++r;
            }
            EngAddText(20, LossRowY(r), u"%d", int(d.turn));
            EngAddText(70, LossRowY(r), u"%s", LossNationShortName(d.nat));
            EngAddText(120, LossRowY(r), u"%s %s", EngWidenField(d.name, sizeof d.name),
                       EngWidenField(ObTypeAt(d.obType).suffix, sizeof ObTypeAt(0).suffix));
            EngAddText(380, LossRowY(r), u"%s", LossUnitKindName(ObTypeAt(d.obType).type));
            // A cause other than 0 marks a disbanded unit, and the X stands under the Disband
            // heading.
            if (d.cause != 0) EngAddText(470, LossRowY(r), u"X");
            ++r;
        }
        ++r;
    }

    // Starts again from row 5 because this summary stands beside the turn list and does not depend
    // on its length.
    int row = 5;
    for (int side = 1; side <= 2; ++side) {
        EngSelectFont(1, true);
        EngAddFixedText(550, LossRowY(row), side == 1 ? u"AXIS UNITS:" : u"SOVIET UNITS:");
        EngSelectFont(2, true);
        row += 2;
        for (int ech = 0; ech < kLossEchelons; ++ech)
            for (int kind = 1; kind < kLossUnitKinds; ++kind) {
                const int* n = counts.kinds[side][ech][kind];
                // A line is drawn if one of its three figures is not 0, so the many unused pairs
                // of echelon and kind stay out.
                if (n[0] == 0 && n[1] == 0 && n[2] == 0) continue;
                EngAddFixedText(550, LossRowY(row), u"%s %s", LossUnitKindName(kind), LossEchelonName(ech));
                EngAddFixedText(760, LossRowY(row), u"%d", n[0]);
                EngAddFixedText(850, LossRowY(row), u"%d", n[1]);
                EngAddFixedText(side == 1 ? 940 : 950, LossRowY(row), u"%d", n[2]);
                ++row;
            }
        row += 2;
    }
}

} // namespace

const char16_t* LossNationShortName(int nation) {
    static constexpr const char16_t* kNames[] = {u"",    u"Ger", u"Fin", u"Ital", u"Rum", u"Hun", u"Slov",
                                                 u"Bul", u"Cze", u"Bel", u"Neth", u"Pol", u"Sov"};
    return nation >= 0 && nation < int(std::size(kNames)) ? kNames[nation] : u"";
}

const char16_t* LossEchelonName(int category) {
    static constexpr const char16_t* kNames[kLossEchelons] = {
        u"AG/Fronts", u"Armies",     u"Corps",     u"Divisions", u"Brigades",
        u"Regiments", u"Battalions", u"Companies", u"Zones",     u"Regions"};
    return category >= 0 && category < kLossEchelons ? kNames[category] : u"";
}

const char16_t* LossUnitKindName(int code) {
    // Indexed by the formation's type code. Codes 9, 10 and 11 share the name HQ but are counted
    // apart, so the summary can show several HQ lines for one echelon.
    static constexpr const char16_t* kNames[kLossUnitKinds] = {
        u"",          u"Armor",       u"Mechanized", u"Motorized",    u"Infantry",
        u"Airborne",  u"Cavalry",     u"Artillery",  u"Anti-tank",    u"HQ",
        u"HQ",        u"HQ",          u"Anti-air",   u"Mtn Infantry", u"SP Gun",
        u"Engineer",  u"Construct",   u"Mortar",     u"Rocket",       u"Security",
        u"Fortified", u"Machine Gun", u"Air Base",   u"Partisan",     u"Air Landing"};
    return code >= 1 && code < kLossUnitKinds ? kNames[code] : u"";
}

std::vector<GroundLossRow_s> GroundLossRows() {
    const GameState_s& gs = gGameState;
    // Buckets by pass (7 Axis passes, then the Soviet one), class slot and
    // type code; each holds its type ids in ascending order.
    constexpr int kPassSlots = int(std::size(kAxisPasses)) + 1;
    std::vector<std::vector<int>> buckets(size_t(kPassSlots * kClassCount * kElemTypeNameCount));
    // Flattens three indexes into one, with the type code running fastest. With 10 classes and 50
    // codes, pass 1, class 2 and code 3 would be (1 × 10 + 2) × 50 + 3 = 603.
    auto bucket = [&](int pass, int cls, int code) -> std::vector<int>& {
        return buckets[size_t((pass * kClassCount + cls) * kElemTypeNameCount + code)];
    };
    for (int t = 1; t < kMaxGroundElems; ++t) {
        const GroundElem_s& e = gGroundElems[t];
        if (e.type < 1 || e.type >= kElemTypeNameCount) continue;
        // Half of the damaged elements count towards having a row, but the row itself holds
        // destroyed ones. A type with 2 damaged and none destroyed is therefore listed with a
        // total of 0, and one with 1 damaged is not listed.
        const bool lost1 = gs.destroyedElems[kLossSetGame][1][t] + Half(gs.damagedElems[1][t]) > 0;
        const bool lost2 = gs.destroyedElems[kLossSetGame][2][t] + Half(gs.damagedElems[2][t]) > 0;
        if (!lost1 && !lost2) continue;
        const int cls = ClassSlot(GetElementClass(t));
        if (cls < 0) continue;
        const int axisPass = AxisPassSlot(e.nat);
        // Both tests can hold for one type, as the two sides may have lost the same equipment. It
        // then gets a row under each side with that side's own figures.
        if (lost1 && axisPass >= 0) bucket(axisPass, cls, e.type).push_back(t);
        if (lost2) bucket(kPassSlots - 1, cls, e.type).push_back(t);
    }
    std::vector<GroundLossRow_s> rows;
    for (int slot = 0; slot < kPassSlots; ++slot) {
        // The last slot is the Soviet pass, side 2; the slots before it are the Axis passes, side
        // 1. Reading the buckets in slot, class and code order gives the final order without a
        // sort.
        const int side = slot < kPassSlots - 1 ? 1 : 2;
        const int pass = side == 1 ? kAxisPasses[slot] : kSovietPass;
        for (int cls = 0; cls < kClassCount; ++cls)
            for (int code = 1; code < kElemTypeNameCount; ++code)
                for (int t : bucket(slot, cls, code))
                    rows.push_back({side,
                                    pass,
                                    t,
                                    {gs.destroyedElems[kLossSetBattle][side][t],
                                     gs.destroyedElems[kLossSetTurn][side][t],
                                     gs.destroyedElems[kLossSetGame][side][t]}});
    }
    return rows;
}

GroundSideSums_s GroundLossSums(int side, const std::vector<GroundLossRow_s>& rows) {
    GroundSideSums_s s;
    if (!IsPlayingSide(side)) return s;
    const GameState_s& gs = gGameState;
    for (const GroundLossRow_s& row : rows) {
        if (row.side != side) continue;
        const int c = GetElementClass(row.type);
        // Sorts element classes into the three equipment lines: 2 goes to guns, 9 to tanks, and 3,
        // 7 and 8 to the SP and AC line. The remaining classes are listed in the rows but enter no
        // sum here.
        LossSums_s* sum = c == 2                         ? &s.guns
                          : c == 9                       ? &s.tanks
                          : (c == 8 || c == 3 || c == 7) ? &s.spAc
                                                         : nullptr;
        if (sum == nullptr) continue;
        sum->recent += row.n.recent;
        // Recent casualties include half of the damaged elements as long as no reset is pending.
        // The turn and game figures leave damaged elements out.
        if (gs.lossResetPending == 0) sum->recent += Half(gs.damagedElems[side][row.type]);
        sum->turn += row.n.turn;
        sum->total += row.n.total;
    }
    for (int cause = 0; cause < 3; ++cause) {
        s.men.recent += gs.battleMenLost[side][cause];
        s.men.turn += gs.turnMenLost[side][cause];
    }
    // The total of men does not come from the rows or the loop above but from the common count of
    // a side's losses.
    s.men.total = CountSideLosses(side).men;
    // No turn figure may exceed its game total: a turn sum of 12 against a total of 10 is shown as
    // 10.
    for (LossSums_s* sum : {&s.men, &s.guns, &s.tanks, &s.spAc})
        sum->turn = std::min(sum->turn, sum->total);
    return s;
}

std::vector<AirLossRow_s> AirLossRows(int side) {
    std::vector<AirLossRow_s> rows;
    if (!IsPlayingSide(side)) return rows;
    const GameState_s& gs = gGameState;
    for (int t = 1; t < kMaxAircraft; ++t)
        if (gs.aircraftLost[kLossSetGame][side][t] > 0)
            rows.push_back({side,
                            t,
                            {gs.aircraftLost[kLossSetBattle][side][t], gs.aircraftLost[kLossSetTurn][side][t],
                             gs.aircraftLost[kLossSetGame][side][t]}});
    return rows;
}

AirSideSummary_s AirLossSummary(int side, const std::vector<AirLossRow_s>& rows) {
    AirSideSummary_s s;
    if (!IsPlayingSide(side)) return s;
    for (const AirLossRow_s& row : rows) {
        const int c = gAircraft[row.type].type;
        // One pass adds the row to the side's total and to its class. An aircraft whose class has
        // no name is counted in the total alone, so the class lines can add up to less.
        for (LossSums_s* sum : {&s.total, c < kAircraftClassNameCount ? &s.byClass[c] : nullptr}) {
            if (sum == nullptr) continue;
            sum->recent += row.n.recent;
            sum->turn += row.n.turn;
            sum->total += row.n.total;
        }
    }
    const GameState_s& gs = gGameState;
    s.airCombat = gs.airLossAirCombat[side];
    s.flak = gs.airLossFlak[side];
    s.operational = gs.airLossOther[side];
    s.ground = gs.planesLost[side];
    // Losses that no cause accounts for are put down to the ground. With 100 lost and 35, 20, 10
    // and 30 recorded for air, flak, ground and operational, 5 are left over and ground becomes
    // 15. If the causes add up to more than the total, nothing is changed.
    const int64_t unexplained = s.total.total - s.flak - s.ground - s.operational - s.airCombat;
    if (unexplained > 0) s.ground += unexplained;
    return s;
}

bool DestroyedEntryShown(int entry, int viewerSide) {
    const DestroyedUnit_s& d = gDestroyedUnits[entry];
    // Hides the other side's disbanded units from the viewer. Units with cause 0 are shown for
    // both sides.
    return !(d.cause != 0 && d.side != viewerSide);
}

DestroyedCounts_s CountDestroyedUnits(int viewerSide, int currentTurn) {
    DestroyedCounts_s c;
    const int current = std::clamp(currentTurn, 0, kLossTurnFlags - 1);
    c.perTurn.assign(size_t(current + 1), {0, 0, 0});
    // The first entry with obType 0 ends the list, so used entries must stand without gaps from
    // index 0.
    for (int e = 0; e < kMaxDestroyedUnits && gDestroyedUnits[e].obType != 0; ++e) {
        const DestroyedUnit_s& d = gDestroyedUnits[e];
        if (!DestroyedEntryShown(e, viewerSide) || !IsPlayingSide(d.side)) continue;
        // Counted by turn before the echelon and kind are checked, so a unit with an unknown kind
        // is in the turn heading but missing from the summary by kind.
        if (d.turn >= 0 && d.turn <= current) ++c.perTurn[size_t(d.turn)][size_t(d.side)];
        const int kind = ObTypeAt(d.obType).type;
        if (d.category >= kLossEchelons || kind < 1 || kind >= kLossUnitKinds) continue;
        int* n = c.kinds[d.side][d.category][kind];
        // Slots 0, 1 and 2 are previous turn, current turn and total. In turn 7 a unit destroyed
        // in turn 6 raises slots 0 and 2, one from turn 3 just slot 2.
        if (d.turn == current - 1) ++n[0];
        if (d.turn == current) ++n[1];
        ++n[2];
    }
    return c;
}

std::vector<int> DestroyedTurnEntries(int turn, int viewerSide) {
    std::vector<int> entries;
    for (int e = 0; e < kMaxDestroyedUnits && gDestroyedUnits[e].obType != 0; ++e) {
        const DestroyedUnit_s& d = gDestroyedUnits[e];
        if (d.turn != turn || !DestroyedEntryShown(e, viewerSide)) continue;
        const int kind = ObTypeAt(d.obType).type;
        // Drops entries whose nation, echelon or kind is out of range. An opened turn can
        // therefore list fewer units than its heading counts.
        if (d.nat < 1 || d.nat > kNationSoviet || d.category >= kLossEchelons || kind < 1 ||
            kind >= kLossUnitKinds)
            continue;
        entries.push_back(e);
    }
    // Sorts by nation, then echelon, then kind. The entry number comes last, so two like units
    // keep their order in the table and the list looks the same at each refresh.
    auto key = [](int e) {
        const DestroyedUnit_s& d = gDestroyedUnits[e];
        return std::array<int, 4>{d.nat, d.category, ObTypeAt(d.obType).type, e};
    };
    std::sort(entries.begin(), entries.end(), [&](int a, int b) { return key(a) < key(b); });
    return entries;
}

void BuildLossScreen(int window) {
    GameState_s& gs = gGameState;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kScreenLosses;
    gReturnScreenId = kScreenMap;
    gUiTipText2.clear();
    gs.selection = UnitList_s{};
    EngShowWindowDefault(kTooltipWindow);
    EngSelectFont(1, true);
    if (gUiLossView[kLossViewGround])
        EngAddFixedText(15, 15, u"Ground Losses");
    else if (gUiLossView[kLossViewAir])
        EngAddFixedText(15, 15, u"Air Losses");
    else if (gUiLossView[kLossViewDestroyed])
        EngAddFixedText(15, 15, u"Destroyed & Disbanded Units");
    EngSelectFont(2, true);
    AddInfoScreenExitButton(kIdLossExit, OnLossExit, u"Exit Loss Display.");
    const int h = gUiLayoutHeight;
    EngSelectFont(1, true);
    EngAddFixedText(550, h - 95, u"TYPE OF LOSSES");
    EngSelectFont(2, true);
    Radio(kIdViewFirst + kLossViewGround, h - 65, u"Ground Losses");
    Radio(kIdViewFirst + kLossViewAir, h - 45, u"Air Losses");
    Radio(kIdViewFirst + kLossViewDestroyed, h - 25, u"Destroyed Units");
    // Measured after font 2 is selected and before a view runs, since each row position is a
    // multiple of this step.
    gLossRowStep = EngTextHeight(nullptr, -1) + 1;
    if (gUiLossView[kLossViewGround]) {
        GroundView();
        EngSetListArea(kEngBarVertical, 50, 80, 500, h - 20, 0);
    } else if (gUiLossView[kLossViewAir]) {
        AirView();
        EngSetListArea(kEngBarVertical, 50, 80, 500, h - 20, 0);
    } else if (gUiLossView[kLossViewDestroyed]) {
        DestroyedView();
        // This view uses the full width, so its scrolled area ends at h − 110, above the radio
        // buttons whose heading stands at h − 95. The other two views stop at x 500 and can reach
        // further down.
        EngSetListArea(kEngBarVertical, 10, 80, 1010, h - 110, 0);
    }
}

void PaintLossScreen(int) {
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    const auto frame = DrawLayoutFrame;
    frame(11, 11, w - 11, h - 11);
    frame(11, 70, w - 11, h - 11);
    // Closes off the left column for the ground and air lists, whose scrolled area ends at x 500.
    // It is drawn for each view.
    frame(11, 70, 510, h - 11);
}

void OnLossExit(int) {
    GameState_s& gs = gGameState;
    // The reset waits until the screen is left, so the figures stay readable while it is open.
    // Clearing the flag keeps the next visit from resetting the counters again.
    if (gs.lossResetPending != 0) {
        ResetLossCounters();
        gs.lossResetPending = 0;
    }
    CloseInfoScreens();
    gActiveScreenId = kScreenMap;
    EngGuiCloseScreen(&gGuiData, kScreenLosses);
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void OnLossViewChoice(int id) {
    const int view = id - kIdViewFirst;
    if (view < 0 || view >= kLossViews) return;
    // All flags are cleared before one is set, because the build step takes the first set flag and
    // would otherwise go on showing an earlier view.
    std::fill(std::begin(gUiLossView), std::end(gUiLossView), uint8_t(0));
    gUiLossView[view] = 1;
    EngRefreshWindow(kScreenLosses, true);
}

void OnLossTurnToggle(int id) {
    const int turn = id - kIdTurnToggle;
    if (turn < 0 || turn >= kLossTurnFlags) return;
    // Each turn has its own flag, so several can be open at once, and they stay so when another
    // view is chosen.
    gUiLossTurnOpen[turn] = gUiLossTurnOpen[turn] ? 0 : 1;
    EngRefreshWindow(kScreenLosses, true);
}
