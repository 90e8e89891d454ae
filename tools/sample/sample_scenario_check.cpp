#include "tools/sample/sample_scenario_check.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "air/groups/plane_records.h"
#include "state/game/date_advance.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kArrivalsPerHex = 3;
constexpr int kDelayedTurns = 250;

// The formation code an HQ level stands on; -1 for a level without one.
int HqFormationCode(int level) {
    switch (level) {
    case kHqHighCommand:
    case kHqArmyGroup:
        return kObTypeArmyGroupHq;
    case kHqArmy:
        return kObTypeArmyHq;
    case kHqCorps:
        return kObTypeCorpsHq;
    case kHqAirBase:
        return kObTypeAviation;
    case kHqConstruction:
        return kObTypeConstruction;
    default:
        return -1;
    }
}

// A formation type that only HQs of one level stand on takes that level's
// code.
void MatchHqFormationCodes() {
    std::vector<int> level(kMaxObTypes, 0); // 0 unused, -1 several levels or none
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (!IsObTypeId(u.type)) continue;
        int& seen = level[size_t(u.type)];
        const int want = HqFormationCode(u.hq) < 0 ? -1 : u.hq;
        seen = seen == 0 ? want : (seen == want ? seen : -1);
    }
    for (int t = 1; t < kMaxObTypes; ++t) {
        const int hq = level[size_t(t)];
        if (hq <= 0) continue;
        const int code = HqFormationCode(hq);
        if (gObTypes[t].type != code) gObTypes[t].type = int16_t(code);
    }
}

bool IsValidHq(int h) {
    if (!IsUnitId(h)) return false;
    const int level = gUnits[h].hq;
    return IsCommandHqLevel(level) || level == kHqConstruction;
}

// A superior that is no HQ and still may hold a support unit.
bool MayHoldSupport(int h) {
    if (!IsUnitId(h)) return false;
    const Unit_s& s = gUnits[h];
    return (s.nat == kNationGermany && s.subTo < 1 && UnitNameContains(h, "Division")) || IsFortUnit(h) ||
           (s.nat == kNationSoviet && UnitNameContains(h, "Corps"));
}

// Support units under a unit that may not hold them (or holds more than
// its stacking weight allows) go to that unit's own HQ.
void LiftSupportUnits() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || !IsSupportUnit(id)) continue;
        const int h = u.hhq;
        if (IsUnitId(h) && !IsValidHq(h) && !MayHoldSupport(h) && IsValidHq(gUnits[h].hhq))
            u.hhq = gUnits[h].hhq;
    }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& holder = gUnits[id];
        if (holder.type == 0 || holder.hq >= 1 || !IsValidHq(holder.hhq)) continue;
        int room = GetUnitStackWeight(id, true, true);
        for (int s = 1; s < kMaxUnits; ++s) {
            Unit_s& u = gUnits[s];
            if (u.hhq != id || u.delay > 0 || ObTypeAt(u.type).obClass != kObClassSupport) continue;
            if (room > 0)
                --room;
            else
                u.hhq = holder.hhq;
        }
    }
}

bool AvailableBefore(const ObType_s& ob, const GameDate_s& at) {
    return ob.firstYear < at.year || (ob.firstYear == at.year && ob.firstMonth < at.month);
}

// A reinforcement takes the newest type of its formation's upgrade chain
// that is out before the month it arrives in, keeping no more elements in a
// slot than the new type holds. (A unit on the map at the start keeps its
// type: where the upgrade is out already, the upgrade step of the first
// turn is what the scenario shows.)
void ArriveOnCurrentTypes() {
    const GameState_s& gs = gGameState;
    GameDate_s start{gs.year, gs.month, gs.day};
    if (start.year == 1941 && start.month == 6 && start.day == 22) start.day = 19;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (!IsObTypeId(u.type) || u.delay < 1 || u.delay >= int(gs.lastTurn) - 1) continue;
        const GameDate_s at = AddTurnsToDate(start, u.delay);
        const int was = u.type;
        for (int step = 0; step < kMaxObTypes; ++step) {
            const int next = gObTypes[u.type].upgrade;
            if (!IsObTypeId(next) || next == u.type || !AvailableBefore(gObTypes[next], at)) break;
            u.type = int16_t(next);
        }
        if (u.type == was) continue;
        const ObType_s& ob = gObTypes[u.type];
        int32_t men = 0;
        for (int slot = 0; slot < kObTypeSlots; ++slot) {
            Squad_s& q = u.sqd[slot];
            q.num = std::min(q.num, ob.sqdNum[slot]);
            q.dis = std::min(q.dis, q.num);
            q.dam = std::min(q.dam, q.num);
            men += int32_t(q.num) * GroundElemAt(q.u).men;
        }
        u.men = men;
    }
}

// Units due on one turn in one hex beyond the third come a turn later.
void SpreadArrivals() {
    const int last = gGameState.lastTurn;
    for (bool moved = true; moved;) {
        moved = false;
        std::map<std::tuple<int, int, int>, int> count;
        for (int id = 0; id < kMaxUnits; ++id) {
            Unit_s& u = gUnits[id];
            if (u.delay < 1 || u.delay > last - 1 || u.ax <= 0) continue;
            if (++count[{int(u.delay), u.ax, u.ay}] <= kArrivalsPerHex) continue;
            ++u.delay;
            if (u.withdrawTurn > 0 && u.withdrawTurn <= u.delay) u.withdrawTurn = int16_t(u.delay + 1);
            moved = true;
        }
    }
}

// An air group without a size code takes the class its nation gives it.
void SetAirGroupSizes() {
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        if (g.type == 0 && g.player != 0) g.type = uint8_t(GetAirGroupClass(id));
    }
}

// An air base under an HQ that is no air HQ goes to an air HQ of its
// nation, or else of its side.
void BaseAirBasesUnderAirHqs() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hq != kHqAirBase || IsAirHq(u.hhq)) continue;
        int found = 0;
        for (int h = 1; h < kMaxUnits && found == 0; ++h)
            if (gUnits[h].type != 0 && gUnits[h].nat == u.nat && IsCommandHqLevel(gUnits[h].hq) && IsAirHq(h))
                found = h;
        for (int h = 1; h < kMaxUnits && found == 0; ++h)
            if (gUnits[h].type != 0 && gUnits[h].player == u.player && IsCommandHqLevel(gUnits[h].hq) &&
                IsAirHq(h))
                found = h;
        if (found != 0) u.hhq = int16_t(found);
    }
}

// The k-th name of a unit that shares its name: a Roman numeral in front
// ("II 49th"), so that the name still holds the one it was given.
std::string Prefixed(const std::string& name, int k) {
    static const char* const kNumerals[] = {"II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    const std::string mark = k - 2 < int(std::size(kNumerals)) ? kNumerals[k - 2] : "No." + std::to_string(k);
    return mark + " " + name;
}

template <size_t N> void SetName(char (&field)[N], const std::string& name) {
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// A later unit of the same nation, arrival turn and full name as an earlier
// one takes the first numeral in front that no unit of that nation and turn
// carries.
void RenameDuplicateUnits() {
    std::set<std::tuple<int, int, std::string>> taken;
    for (int id = 0; id < kMaxUnits; ++id)
        taken.insert({gUnits[id].nat, gUnits[id].delay, UnitFullName(id)});
    std::set<std::tuple<int, int, std::string>> kept;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.delay >= kDelayedTurns || FieldText(u.name).empty()) continue;
        if (kept.insert({u.nat, u.delay, UnitFullName(id)}).second) continue;
        const std::string name(FieldText(u.name));
        const std::string suffix(FieldText(ObTypeAt(u.type).suffix));
        for (int n = 2; n < 10000; ++n) {
            const std::string fresh = Prefixed(name, n);
            if (fresh.size() >= sizeof u.name) break;
            const auto key = std::make_tuple(int(u.nat), int(u.delay), fresh + " " + suffix);
            if (taken.count(key)) continue;
            SetName(u.name, fresh);
            taken.insert(key);
            kept.insert(key);
            break;
        }
    }
}

void RenameDuplicateAirGroups() {
    std::set<std::tuple<int, int, std::string>> taken;
    for (int id = 0; id < kMaxAirGroups; ++id)
        taken.insert({gAirGroups[id].nat, gAirGroups[id].delay, std::string(FieldText(gAirGroups[id].name))});
    std::set<std::tuple<int, int, std::string>> kept;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        const std::string name(FieldText(g.name));
        if (name.empty() || (g.type == 0 && g.player == 0)) continue;
        if (kept.insert({g.nat, g.delay, name}).second) continue;
        for (int n = 2; n < 10000; ++n) {
            const std::string fresh = name + " (" + std::to_string(n) + ")";
            if (fresh.size() >= sizeof g.name) break;
            const auto key = std::make_tuple(int(g.nat), int(g.delay), fresh);
            if (taken.count(key)) continue;
            SetName(g.name, fresh);
            taken.insert(key);
            kept.insert(key);
            break;
        }
    }
}

} // namespace

void TidySampleScenario() {
    MatchHqFormationCodes();
    LiftSupportUnits();
    ArriveOnCurrentTypes();
    SpreadArrivals();
    SetAirGroupSizes();
    BaseAirBasesUnderAirHqs();
    RenameDuplicateUnits();
    RenameDuplicateAirGroups();
}
