// Reinforcements, thawing, availability of leaders and air groups.
#include "turn/unit_events/arrivals.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ai/values/enemy_distance.h"
#include "air/groups/plane_records.h"
#include "engine/text/text_conv.h"
#include "forces/command/admin_points.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_services.h"
#include "state/messages/event_messages.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

constexpr int kThawDistance = 3;
constexpr int kArmyHqAdminPoints = 45;
constexpr int kFrontHqAdminPoints = 125;

// Side 1 gains for an arriving army HQ, side 2 for an arriving Front HQ.
void GrantArrivalAdminPoints(int unit, int side) {
    const int level = gUnits[unit].hq;
    if (side == kSideAxis && level == kHqArmy) ChangeAdminPoints(side, kArmyHqAdminPoints, true);
    if (side == kSideSoviet && level == kHqArmyGroup) ChangeAdminPoints(side, kFrontHqAdminPoints, true);
}

// A command HQ without a leader gets the best free one, linked both ways.
void GiveArrivalLeader(int unit) {
    // Leaves HQs that already have a leader alone. A search that finds nobody stores 0, and the
    // link back from the leader's record is written only for a valid leader id.
    Unit_s& u = gUnits[unit];
    if (!IsCommandHqLevel(u.hq) || u.leader >= 1) return;
    const int leader = AssignBestLeader(unit, false);
    u.leader = int16_t(leader);
    if (leader > 0 && IsLeaderId(leader)) {
        gLeaders[leader].unit = int16_t(unit);
        gLeaders[leader].dismissDelay = 0;
    }
}

std::u16string AirGroupNameWide(int group) {
    return EngWiden(FieldText(gAirGroups[group].name));
}
std::u16string AircraftNameWide(int aircraft) {
    return EngWiden(FieldText(AircraftAt(aircraft).name));
}

// The air groups of an air base arriving with it.
void ArriveBaseAirGroups(int base) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        // Takes groups that name this base in either base or prim, and skips records whose player
        // is 0.
        if (a.player == 0 || (a.base != base && a.prim != base)) continue;
        FillNewAirGroup(g);
        const Aircraft_s& type = AircraftAt(a.airType);
        AddEventMessage(SideEventCategory(a.player, kEventCatAirArrivals),
                        u"%s using %s (%d/%d) arrived with %s %s", AirGroupNameWide(g).c_str(),
                        AircraftNameWide(a.airType).c_str(), int(type.month), int(type.year) % 100,
                        UnitNameWide(base).c_str(), UnitTypeNameWide(base).c_str());
    }
}

// Called for each unit before its delay is counted down. At 2 or more, frozen is a counter that
// loses one per call while the enemy keeps away; otherwise the unit thaws completely. With frozen
// 4 and the nearest active enemy at 10 it drops to 3; with that enemy at 3 it goes straight to 0,
// because the distance test is strict.
void ThawFrozenUnit(int unit, int side) {
    Unit_s& u = gUnits[unit];
    if (u.player != side || u.type <= 0) return;
    if (u.frozen >= 2 && IsSupportUnit(unit)) {
        u.frozen = 0;
        return;
    }
    if (u.frozen >= 2 && NearestEnemyActiveUnitDistance(unit) > kThawDistance) {
        --u.frozen;
        return;
    }
    // Only the message depends on these conditions. Units off the map, still delayed, withdrawing,
    // or being forts, support units or partisans reach 0 silently.
    if (u.frozen > 0 && u.delay < 1 && IsUnitOnMap(unit) && u.withdraw == 0 &&
        GetUnitObType(unit) != kObTypeFort && !IsSupportUnit(unit) && !IsPartisanUnit(unit))
        AddEventMessage(UnitEventCategory(unit, kEventCatUnfrozen), u"%s %s unfrozen at %d,%d",
                        UnitNameWide(unit).c_str(), UnitTypeNameWide(unit).c_str(), int(u.x), int(u.y));
    u.frozen = 0;
}

// A unit set up on the map with a delay: inactive, following its
// superior's frozen state, until the delay runs out.
void CountDownOnMap(int unit, int side) {
    Unit_s& u = gUnits[unit];
    --u.delay;
    NoteUnitPositionChange();
    u.loaded = 0;
    const bool superiorOnMap = IsUnitOnMap(u.hhq);
    // Overwrites what ThawFrozenUnit has just done to this unit, so a delayed unit cannot thaw
    // ahead of its superior. hhq is used as an index only after the on-map test has passed.
    if (superiorOnMap) u.frozen = gUnits[u.hhq].frozen;
    if (u.delay >= 1) return;
    if (u.hq == kHqAirBase) ArriveBaseAirGroups(unit);
    GiveArrivalLeader(unit);
    // A unit whose superior is already on the map keeps it and brings no admin points; the others
    // earn the points and look for a new superior.
    if (superiorOnMap) return;
    GrantArrivalAdminPoints(unit, side);
    u.hhq = int16_t(FindArrivalHq(unit, false));
}

// A reinforcement off the map.
void CountDownOffMap(int unit, int side) {
    Unit_s& u = gUnits[unit];
    --u.delay;
    NoteUnitPositionChange();
    u.loaded = 0;
    if (u.hq == kHqAirBase && u.delay < 1) ArriveBaseAirGroups(unit);
    if (u.delay >= 1) {
        // The delay has just changed, so the erased test is repeated here on the new value instead
        // of waiting for the next call.
        if (IsErasedDelay(u.delay)) EraseUnitRecord(unit);
        return;
    }
    GiveArrivalLeader(unit);
    GrantArrivalAdminPoints(unit, side);
    int hhq = u.hhq;
    // A value above kUnitRefLocation must not be looked up as a unit id. The unit keeps it and
    // skips placement and message, though its leader and admin points have already been given.
    if (hhq > kUnitRefLocation) return;
    if (hhq < 1 || !IsUnitOnMap(hhq)) {
        hhq = FindArrivalHq(unit, false);
        u.hhq = int16_t(hhq);
    }
    if ((u.hq > 0 || IsFormationSizedUnit(unit)) &&
        (IsUnitOnMap(hhq) || UnitFullNameContains(hhq, "O.K.H.") || side == kSideSoviet)) {
        ArriveUnit(unit, 2, 0);
        u.frozen = 0;
        // A unit that found no hex keeps the delay of 1 that tries again.
        if (u.x > 0) {
            u.delay = 0;
            NoteUnitPositionChange();
        }
        // Set even when no hex was found. ExamineUnit in the surrender check passes over units
        // whose inSupply is not 0.
        u.inSupply = 1;
    }
    u.maxTOE = 100;
    // A support unit has no hex of its own to report, so the message gives that of its superior.
    if (IsSupportUnit(unit) && IsUnitOnMap(hhq))
        AddEventMessage(UnitEventCategory(unit, kEventCatArrivedUnits),
                        u"%s %s arrived at %d,%d (%d men, %d guns, %d afv)", UnitNameWide(unit).c_str(),
                        UnitTypeNameWide(unit).c_str(), GetUnitHexX(hhq), GetUnitHexY(hhq),
                        CountUnitMen(unit, false), CountUnitGuns(unit, false), CountUnitAfvs(unit, false));
}

// The steps down to the nation test apply to units of both sides, apart from the thaw, which
// checks the side itself. Erased records and units of nations out of the war are dealt with before
// any countdown, so neither can arrive.
void ReduceUnitDelayOf(int unit, int side) {
    Unit_s& u = gUnits[unit];
    ThawFrozenUnit(unit, side);
    if (IsErasedDelay(u.delay)) {
        EraseUnitRecord(unit);
        return;
    }
    // Must come before the choice at the end, which uses x to pick the countdown: a delayed
    // support unit is to arrive through the off-map one.
    if (u.delay > 0 && u.x > 0 && IsSupportUnit(unit)) TakeUnitOffMap(unit);
    if (IsPoolNation(u.nat) && gGameState.nationStatus[u.nat] != 0) {
        RemoveUnitFromPlay(unit);
        return;
    }
    if (u.delay <= 0 || u.player != side || u.type <= 0) return;
    if (u.x > 0)
        CountDownOnMap(unit, side);
    else
        CountDownOffMap(unit, side);
}

// Nothing is counted down here: availability is worked out afresh from the date on each call, for
// both sides. A zero year or month means no date to wait for. The nation test comes last so that
// it overrides a date already reached.
void ReduceLeaderDelays() {
    const GameState_s& gs = gGameState;
    for (int id = 1; id < kMaxLeaders; ++id) {
        Leader_s& l = gLeaders[id];
        if (l.delay == kLeaderDismissed || l.delay == kLeaderKilled) continue;
        const bool later =
            l.availYear != 0 && l.availMonth != 0 && IsDateBefore(l.availYear, l.availMonth, 1);
        l.delay = later ? kLeaderUnavailable : 0;
        if (IsPoolNation(l.nat) && gs.nationStatus[l.nat] != 0) l.delay = kLeaderUnavailable;
    }
}

void ReduceAirGroupDelays(int side) {
    const GameState_s& gs = gGameState;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (IsPoolNation(a.nat) && gs.nationStatus[a.nat] != 0) {
            a.withdraw = 0;
            a.base = 0;
            a.delay = kAirGroupGone;
        }
        // Stands before the side test, so delayed night fighter groups of both sides get the flag.
        if (a.delay > 0 && AircraftAt(a.airType).type == kAircraftNightFighter) a.nightFly = 1;
        // A group gone for good keeps its mark; counting it down would bring it back.
        if (a.player != side || a.delay <= kAirGroupInReserve || a.delay == kAirGroupGone) continue;
        // The delay falls by one per call and groups at or below kAirGroupInReserve are skipped
        // above, so each equality test below fires once per countdown. A group at
        // kAirGroupInReserve + 1 is announced now and passed over next time.
        --a.delay;
        a.base = 0;
        if (a.delay == kAirGroupDrawn) FillNewAirGroup(g);
        if (a.delay == kAirGroupInReserve) {
            const Aircraft_s& type = AircraftAt(a.airType);
            AddEventMessage(SideEventCategory(a.player, kEventCatAirArrivals),
                            u"%s using %s (%d/%d) arrived to the National Reserve",
                            AirGroupNameWide(g).c_str(), AircraftNameWide(a.airType).c_str(), int(type.month),
                            int(type.year) % 100);
        }
    }
}

void ReduceFactoryDelays(int side) {
    const int last = std::min(LocationCount() - 1, 1999);
    for (int loc = 1; loc <= last; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.player != side) continue;
        // The element is an unsigned byte, so the test for 0 also keeps a finished delay from
        // wrapping round to 255.
        for (uint8_t& d : c.delay)
            if (d > 0) --d;
    }
}

// One air rule of FindArrivalHq: an air base serves under an air HQ, any
// other unit under a ground HQ.
bool PassesAirRule(int unit, int candidate) {
    return (gUnits[unit].hq == kHqAirBase) == IsAirHq(candidate);
}

// maxLevel is inclusive, and the lower bound of 1 shuts out units that are not HQs. FindArrivalHq
// lowers maxLevel as it goes, which makes this test part of its selection.
bool IsArrivalHqCandidate(int unit, int j, int maxLevel) {
    const Unit_s& u = gUnits[unit];
    const Unit_s& c = gUnits[j];
    return j != unit && c.player == u.player && c.nat == u.nat && c.x > 0 && c.hq >= 1 && c.hq <= maxLevel &&
           IsUnitOnMap(j) && PassesAirRule(unit, j);
}

} // namespace

// Units go first, in id order, so a superior with a lower id that arrives in this pass is already
// on the map when its subordinates look for it. Only units, air groups and factories are counted
// down for the given side; leaders are refreshed for both.
void ReduceUnitDelays(int side) {
    for (int unit = 1; unit < kMaxUnits; ++unit)
        ReduceUnitDelayOf(unit, side);
    ReduceLeaderDelays();
    ReduceAirGroupDelays(side);
    ReduceFactoryDelays(side);
}

int FindArrivalHq(int unit, bool rumanianPreference) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    const int level = u.hq;
    if (rumanianPreference && u.player == kSideSoviet && u.nat == kNationSoviet &&
        UnitFullNameContains(unit, "Rum.")) {
        // Here limit is inclusive. A lower level beats any unit count, and within one level the HQ
        // with fewer units wins, the later id on a tie. After a level 4 HQ with 3 units, a level 3
        // HQ with 9 replaces it, and level 4 is then out of reach. If nothing matches, the general
        // search below runs.
        int limit = level >= 2 && level <= 4 ? level - 1 : 4;
        int best = 0, bestCount = 10000;
        const bool support = IsSupportUnit(unit);
        for (int j = 1; j < kMaxUnits; ++j) {
            if (!IsArrivalHqCandidate(unit, j, limit) || !UnitFullNameContains(j, "Rum.")) continue;
            const int count = support ? CountHqSupportUnits(j, true) : CountHqCombatUnits(j);
            if (gUnits[j].hq == limit && count > bestCount) continue;
            best = j;
            bestCount = count;
            limit = gUnits[j].hq;
        }
        if (best > 0) return best;
    }
    // Here limit is exclusive, so each hit must have a strictly lower level than the last, and the
    // first id at the lowest level found wins. For a unit of level 0, HQs of levels 4, 2, 2 and 1
    // in id order give 4, then 2, skip the second 2, and end with 1. A level 3 HQ can only go
    // under levels 1 and 2. The result is 0 when none fits.
    int limit = level >= 2 && level <= 4 ? level : 5;
    int result = 0;
    for (int j = 1; j < kMaxUnits; ++j) {
        if (!IsArrivalHqCandidate(unit, j, limit - 1)) continue;
        result = j;
        limit = gUnits[j].hq;
    }
    return result;
}

// Judged by the unit's full name, so renaming a unit can change whether it is placed on the map
// when it arrives.
bool IsFormationSizedUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0 || IsSupportUnit(unit)) return false;
    for (const char* size : {"Regiment", "Brigade", "Division", "Corps"})
        if (UnitFullNameContains(unit, size)) return true;
    return false;
}

void RemoveTemporaryMotorization() {
    for (int unit = 1; unit < gUnitCount && unit < kMaxUnits; ++unit) {
        Unit_s& u = gUnits[unit];
        u.wasStatic = 0;
        // Only the value 2 is temporary; a unit with motorized at 1 stays motorized.
        if (u.motorized == 2) u.motorized = 0;
        if (u.truck < 0) u.truck = 0;
    }
}

int SumSideUnitVehicles(int side) {
    int64_t sum = 0;
    for (int unit = 1; unit < kMaxUnits; ++unit)
        if (gUnits[unit].player == side && IsUnitOnMap(unit)) sum += gUnits[unit].truck;
    // Added up in 64 bits and clamped, so a huge total stops at the int limits instead of
    // overflowing.
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
