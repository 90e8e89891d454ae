// Units and air groups leaving play on their withdrawal turn.
#include "turn/unit_events/withdrawals.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/text/text_conv.h"
#include "forces/command/static_mode.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_services.h"
#include "state/hooks/query_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/disband_unit.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

constexpr int kScheduleAhead = 5;
constexpr int kNeverScheduledDelay = 500;
constexpr int kWithdrawalLastInSupply = 101;
constexpr int kWithdrawStrength = 75;
constexpr int kRefitFrozen = 250;
constexpr int kArrivedRefitFrozen = 10;

// The value 0 and anything above 101 both fail here. IsDueToGo applies a looser test that accepts
// any positive inSupply.
bool InSupplyForWithdrawal(int inSupply) {
    return inSupply >= 1 && inSupply <= kWithdrawalLastInSupply;
}

// The unit that holds an off-map unit; 0 when it is held by a location or
// by nothing.
int HoldingUnit(const Unit_s& u) {
    // The field hhq carries two kinds of reference, and the range test keeps a location reference
    // from being taken for a unit id.
    return u.hhq < kUnitRefLocation && IsUnitId(u.hhq) ? u.hhq : 0;
}

// A withdrawing combat unit leaves its support units to its own superior
// when that superior is an HQ on the map.
void PassSupportUnitsUp(int unit) {
    const Unit_s& u = gUnits[unit];
    // HQs and units off the map keep their support units. When no superior qualifies below, the
    // support units also stay attached to the leaving unit.
    if (u.hq > 0 || u.x < 1) return;
    const int superior = HoldingUnit(u);
    if (superior == 0 || gUnits[superior].hq < 1 || !IsUnitOnMap(superior)) return;
    for (int id = 0; id < std::min<int>(gUnitCount, kMaxUnits); ++id)
        if (gUnits[id].hhq == unit && IsSupportUnit(id)) gUnits[id].hhq = int16_t(superior);
}

void AnnounceWithdrew(int unit) {
    AddEventMessage(UnitEventCategory(unit, kEventCatWithdrawals),
                    u"%s %s withdrew (%d men, %d guns, %d afv)", UnitNameWide(unit).c_str(),
                    UnitTypeNameWide(unit).c_str(), CountUnitMen(unit, false), CountUnitGuns(unit, false),
                    CountUnitAfvs(unit, false));
}

void AnnounceScheduled(int unit) {
    AddEventMessage(UnitEventCategory(unit, kEventCatWithdrawals),
                    u"%s %s is scheduled to withdraw on turn %d", UnitNameWide(unit).c_str(),
                    UnitTypeNameWide(unit).c_str(), int(gUnits[unit].withdrawTurn));
}

// The unit leaves play: an HQ is disbanded keeping its elements out of the
// pools, any other unit keeps its record out of play.
void LeavePlay(int unit) {
    Unit_s& u = gUnits[unit];
    if (u.hq > 0) {
        // The mark must be on the record before the call, because DisbandUnit is handed nothing
        // but the unit's id.
        u.withdraw = 1;
        DisbandUnit(unit);
    } else {
        RemoveUnitFromPlay(unit);
    }
}

// Coming back may move the unit into a new record, or leave it off the map
// (parked or reorganised); the refit applies to the record on the map, which
// is answered (0 when none).
int SendToRefit(int unit) {
    // ArriveUnit may answer a different record, so everything below works on the returned id. A
    // unit whose frozen is already 10 or more, for example one still near the 250 set by an
    // earlier refit, is not brought back again and just has its refit values renewed.
    if (gUnits[unit].frozen < kArrivedRefitFrozen) unit = ArriveUnit(unit, 1, false);
    if (unit <= 0) return 0;
    Unit_s& u = gUnits[unit];
    gGameState.unitStatus[unit] = kUnitStatusRefit;
    u.maxTOE = 100;
    u.frozen = kRefitFrozen;
    return unit;
}

// A static unit pays its order's admin points, the side's total held at 0.
void PayStaticCost(int unit) {
    if (gGameState.unitStatus[unit] != kUnitStatusStatic) return;
    const int side = gUnits[unit].player;
    if (side < 1 || side > 2) return;
    int32_t& points = gGameState.adminPoints[side];
    // With 3 points left and a cost of 5 the total becomes 0, not -2.
    points = std::max(0, points - GetStaticModeCost(unit));
}

bool TurnReached(int turn) {
    // A turn of 0 or less means that no withdrawal is set, so it must not count as reached.
    return turn > 0 && gGameState.turn >= turn;
}

bool IsDueToGo(const Unit_s& u, int unit) {
    // Once either copy of the withdrawal turn is reached the unit is due, whatever its supply or
    // count. The tests below matter for a count that passes 7 without that.
    if (TurnReached(gGameState.unitWithdrawal[unit]) || TurnReached(u.withdrawTurn)) return true;
    if (u.withdraw <= 7) return false;
    if (u.inSupply > 0 || IsNationOutOfWar(u.nat)) return true;
    if (u.x >= 1) return false;
    // A unit off the map is judged by its surroundings: by its holder's supply, or else by whether
    // the location it stands in is linked to the main network. With neither, it waits.
    if (const int holder = HoldingUnit(u)) return gUnits[holder].inSupply > 0;
    const int loc = UnitRefLocation(u.hhq);
    return u.hhq >= kUnitRefLocation && loc > 0 && gCities.city[loc].linkedToMain != 0;
}

} // namespace

void SetUnitWithdrawals(int side) {
    GameState_s& gs = gGameState;
    for (int unit = 0; unit < kMaxUnits; ++unit) {
        Unit_s& u = gUnits[unit];
        if (u.player != side || !IsUnitOnMap(unit)) continue;
        if (gs.unitWithdrawal[unit] == 0 && u.withdrawTurn <= 0) continue;
        // Each copy is filled only when empty, so two values that differ are both kept. The order
        // is safe because at least one copy is known to be set here.
        if (gs.unitWithdrawal[unit] == 0) gs.unitWithdrawal[unit] = uint8_t(u.withdrawTurn);
        if (u.withdrawTurn < 1) u.withdrawTurn = gs.unitWithdrawal[unit];
        ScheduleUnitWithdrawal(unit);
    }
}

void ScheduleUnitWithdrawal(int unit) {
    if (unit <= 0 || !IsUnitId(unit)) return;
    GameState_s& gs = gGameState;
    Unit_s& u = gUnits[unit];
    // A nonzero withdraw means the countdown already runs. Such a unit stops here even on its
    // withdrawal turn and is left to WithdrawScheduledUnits; the immediate exit below serves units
    // that were not yet counting.
    if (u.withdrawTurn <= 0 || gEditorMode || u.withdrawTurn > gs.turn + kScheduleAhead || u.withdraw != 0)
        return;
    // A held unit takes over its holder's supply first, since the test below reads the unit's own
    // inSupply.
    if (u.x < 1)
        if (const int holder = HoldingUnit(u)) u.inSupply = gUnits[holder].inSupply;
    if (gs.unitWithdrawal[unit] == gs.turn && InSupplyForWithdrawal(u.inSupply)) {
        PassSupportUnitsUp(unit);
        AnnounceWithdrew(unit);
        if (GetUnitStrength(unit, false) >= kWithdrawStrength) {
            LeavePlay(unit);
        } else {
            // Both the old record and the one answered by SendToRefit are cleared, as the unit may
            // have moved between them.
            gs.unitWithdrawal[unit] = 0;
            if (const int refit = SendToRefit(unit)) gs.unitWithdrawal[refit] = 0;
        }
        return;
    }
    if (u.delay >= kNeverScheduledDelay) return;
    // The count starts so that it stands at 7 on the withdrawal turn if raised once a turn: on
    // turn 20 a unit due on turn 25 gets 20 - 25 + 7 = 2. A result above 7 makes it ripe at once.
    u.withdraw = uint8_t(gs.turn - u.withdrawTurn + 7);
    AnnounceScheduled(unit);
    if (u.subTo <= 0) return;
    for (int id = 1; id < std::min<int>(gUnitCount, kMaxUnits); ++id) {
        Unit_s& part = gUnits[id];
        // Parts share the same subTo. Empty records, parts already counting and those with a delay
        // of 500 or more are passed over, so a running countdown is never restarted.
        if (id == unit || part.type == 0 || part.subTo != u.subTo || part.delay >= kNeverScheduledDelay ||
            part.withdraw != 0)
            continue;
        part.withdraw = u.withdraw;
        part.withdrawTurn = u.withdrawTurn;
        gs.unitWithdrawal[id] = gs.unitWithdrawal[unit];
        AnnounceScheduled(id);
    }
}

void WithdrawScheduledUnits(int side) {
    for (int unit = 1; unit < std::min<int>(gUnitCount, kMaxUnits); ++unit) {
        Unit_s& u = gUnits[unit];
        if (u.player != side || u.withdraw == 0 || !IsUnitOnMap(unit)) continue;
        // The count stops at 255, because wrapping to 0 would read as not scheduled.
        if (u.withdraw < UINT8_MAX) ++u.withdraw;
        if (!IsDueToGo(u, unit)) continue;
        PassSupportUnitsUp(unit);
        // Refit needs all of these: nation still at war, strength under 75, not an HQ, full play
        // area and a place on the map. Failing any one, the unit leaves play however weak it is.
        if (!IsNationOutOfWar(u.nat) && GetUnitStrength(unit, false) < kWithdrawStrength && u.hq <= 0 &&
            !IsPlayAreaReduced() && u.x >= 1) {
            // Refits instead; withdraw stays set, so the test repeats.
            PayStaticCost(unit);
            // SendToRefit overwrites the unit's status, so the static cost has to be charged
            // before it or PayStaticCost would no longer see a static unit.
            SendToRefit(unit);
            continue;
        }
        PayStaticCost(unit);
        // The message takes its name and its counts of men, guns and vehicles from the record, so
        // it comes before the unit leaves play.
        AnnounceWithdrew(unit);
        LeavePlay(unit);
    }
    // One rebuild after the loop covers all units that left or were moved by a refit.
    RebuildUnitHexIndex();
}

bool IsPlayAreaReduced() {
    const GameState_s& gs = gGameState;
    // A maximum of 0 stands for the whole map.
    const bool narrowX = gs.playMaxX != 0 && gs.playMaxX < 184;
    const bool narrowY = gs.playMaxY != 0 && gs.playMaxY < 140;
    return gs.playMinX > 2 || gs.playMinY > 0 || narrowX || narrowY;
}

void WithdrawAirGroups(int side) {
    const int turn = gGameState.turn;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        // Overdue groups go too, and 0 means no withdrawal. Zeroing withdraw below keeps a group
        // from being announced again next time.
        if (a.player != side || a.withdraw <= 0 || a.withdraw > turn) continue;
        const Aircraft_s& type = AircraftAt(a.airType);
        AddEventMessage(SideEventCategory(a.player, kEventCatAirWithdrawals), u"%s using %s (%d/%d) withdrew",
                        EngWiden(FieldText(a.name)).c_str(), EngWiden(FieldText(type.name)).c_str(),
                        int(type.month), int(type.year) % 100);
        a.withdraw = 0;
        a.base = 0;
        a.delay = kAirGroupGone;
    }
}
