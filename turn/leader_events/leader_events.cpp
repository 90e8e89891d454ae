/*
 * Keeps commanders and chains of command in order outside battle by editing links in the shared
 * tables gUnits and gLeaders. A leader and his unit point at each other; ResolveLeaderConflicts
 * works through both ends of that link, and ApplyLeaderAttrition hands a dead commander's post on.
 * Both take successors from AssignBestLeader. AssignReserveHqs mends a different link, the
 * superior held in Unit_s::hhq.
 */
#include "turn/leader_events/leader_events.h"

#include <algorithm>
#include <string>

#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "ground/attacks/displacement.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

// The nearest enemy's distance weighed by the commander's HQ level: the
// higher the HQ, the safer its commander.
int AccidentDistance(int unit, int side) {
    // At distance 4 a high command counts 40, an army group 20, an Axis army 12 and a Soviet army
    // 4, since the latter falls through to the default. There the scale jumps: 10 stays 10, but 11
    // becomes 33.
    const int d = NearestEnemyUnitDistance(unit);
    switch (gUnits[unit].hq) {
    case kHqHighCommand:
        return d * 10;
    case kHqArmyGroup:
        return d * 5;
    case kHqArmy:
        if (side == kSideAxis) return d * 3;
        [[fallthrough]];
    default:
        return d > 10 ? d * 3 : d;
    }
}

void ReportAccident(int unit, int dead, int fresh) {
    const std::u16string name = UnitNameWide(unit), type = UnitTypeNameWide(unit);
    const std::u16string title = LeaderTitleText(dead), first = LeaderFirstNameText(dead),
                         last = LeaderSurnameText(dead);
    const std::u16string newTitle = LeaderTitleText(fresh), newFirst = LeaderFirstNameText(fresh),
                         newLast = LeaderSurnameText(fresh);
    AddEventMessage(kEventCatLeaders, u"%s %s commander, %s %s %s, was KILLED in an accident", name.c_str(),
                    type.c_str(), title.c_str(), first.c_str(), last.c_str());
    AddEventMessage(kEventCatLeaders, u"%s %s %s took command of %s %s", newTitle.c_str(), newFirst.c_str(),
                    newLast.c_str(), name.c_str(), type.c_str());
}

} // namespace

void CountDownLeaderTimers(int side) {
    for (int id = 0; id < kMaxLeaders; ++id) {
        Leader_s& l = gLeaders[id];
        // A timer at zero is skipped, so it cannot run below zero.
        if (l.nat == 0 || l.dismissDelay == 0) continue;
        const bool soviet = l.nat == kNationSoviet;
        if ((side == kSideAxis && !soviet) || (side == kSideSoviet && soviet)) --l.dismissDelay;
    }
}

void ResolveLeaderConflicts() {
    // The first pass starts from Unit_s::leader and bends the leader's own link to it. If two
    // command HQs of his nation name one undelayed leader, his link ends on the higher unit
    // number, visited last.
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        Unit_s& u = gUnits[unit];
        const int id = u.leader;
        if (id <= 0) continue;
        Leader_s& l = LeaderAt(id);
        if (IsCommandHqLevel(u.hq)) {
            if (l.nat == u.nat && l.delay == 0 && l.unit != unit)
                l.unit = int16_t(unit);
            else if (l.delay > 0 && gGameState.turn < 2)
                l.delay = 0;
        } else {
            u.leader = 0;
            if (l.unit == unit) {
                l.unit = 0;
                l.dismissDelay = 0;
            }
        }
    }
    // The second pass starts from the leaders and catches links that no unit confirmed in the
    // first.
    for (int id = 1; id < kMaxLeaders; ++id) {
        Leader_s& l = gLeaders[id];
        const int unit = l.unit;
        if (unit <= 0) continue;
        // A link outside the unit table names nobody: the leader is released.
        const bool valid = IsUnitId(unit);
        Unit_s& u = UnitAt(unit);
        const bool commandHq = valid && IsCommandHqLevel(u.hq);
        if (commandHq && l.nat == u.nat) continue;
        l.unit = 0;
        l.dismissDelay = 0;
        // Only a unit that still names this leader has lost its commander; one that names another
        // keeps him.
        if (!valid || u.leader != id) continue;
        if (!commandHq) {
            u.leader = 0;
            continue;
        }
        const int fresh = AssignBestLeader(unit, false);
        // A failed search leaves the post vacant as 0, not as a negative id.
        u.leader = int16_t(std::max(fresh, 0));
        if (fresh > 0 && IsLeaderId(fresh)) {
            LeaderAt(fresh).unit = int16_t(unit);
            LeaderAt(fresh).dismissDelay = 0;
        }
    }
}

void ApplyLeaderAttrition(int side) {
    const EnemyDistanceScope_s distances(side); // no unit moves
    // Leaders are tried in id order and the first death ends the scan.
    for (int id = 1; id < kMaxLeaders; ++id) {
        const Leader_s& l = gLeaders[id];
        const int unit = l.unit;
        if (unit <= 0 || !IsUnitId(unit)) continue;
        const Unit_s& u = gUnits[unit];
        if (u.player != side || !IsUnitOnMap(unit) || u.leader != id) continue;
        const int d = AccidentDistance(unit, side);
        const bool pastService = l.lastYear != 0 && !IsDateBefore(l.lastYear, l.lastMonth, -1);
        const int chance = pastService ? 80 : 20;
        if (EngRandom1(600) >= 4) continue;
        // The range widens with the weighed distance, and the added 1 keeps it from being empty at
        // distance 0.
        if (GetUnitRandom(unit, d + 1) != 0) continue;
        if (GetUnitRandom(unit, 100) >= chance) continue;
        const int fresh = AssignBestLeader(unit, false);
        // Without a successor the commander lives and the scan goes on.
        if (fresh <= 0 || !IsLeaderId(fresh)) continue;
        HandCommandFromDeadLeader(unit, fresh);
        ReportAccident(unit, id, fresh);
        return;
    }
}

void AssignReserveHqs() {
    const int okh = FindUnitByName("O.K.H.");
    const int stavka = FindUnitByName("STAVKA");
    const int last = UnitTableEnd();
    for (int unit = 1; unit < last; ++unit) {
        Unit_s& u = gUnits[unit];
        if (u.type == 0 || u.x <= 0) continue;
        const int superior = u.hhq;
        // A location as superior has no HQ level.
        const int level = superior > 0 && superior < kUnitRefLocation ? UnitAt(superior).hq : 0;
        // A smaller level number ranks higher: a level 3 HQ may stay under level 2 but not under
        // level 3. Units with level 0 accept any HQ except themselves.
        const bool misplaced = level < 1 || superior == unit || (u.hq > 0 && level >= u.hq);
        if (!misplaced || IsAirHq(unit)) continue;
        const int top = u.player == kSideAxis ? okh : u.player == kSideSoviet ? stavka : 0;
        if (top > 0) u.hhq = int16_t(top);
    }
}
