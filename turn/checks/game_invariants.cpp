#include "turn/checks/game_invariants.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "air/groups/plane_records.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/checks/problem_list.h"

namespace {

using Problems_c = ProblemList_c;

bool OnMap(const Unit_s& u) {
    return u.type != 0 && u.x > 0;
}

void CheckUnitRecords(Problems_c& p) {
    GameState_s& gs = gGameState;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0) continue;
        // The rules fill these records for their searches and fort building;
        // no unit in play may hold one.
        if (id >= kFirstScratchUnit)
            p.Add("unit %d holds one of the rules' scratch ids (%d and up)", id, kFirstScratchUnit);
        if (OnMap(u) && !(u.x >= gs.playMinX && u.x < gs.playMaxX && u.y >= gs.playMinY && u.y < gs.playMaxY))
            p.Add("unit %d stands at %d,%d outside the play area", id, u.x, u.y);
        if (HasNegativeMovementPoints(u))
            p.Add("unit %d has negative movement points (%d of %d)", id, u.cur, u.move);
        const struct {
            const char* name;
            int64_t value;
        } stocks[] = {{"men", u.men},        {"supplies", u.sup},    {"ammunition", u.ammo}, {"fuel", u.fuel},
                      {"vehicles", u.truck}, {"support", u.support}, {"planes", u.aircraft}};
        for (const auto& s : stocks)
            if (s.value < 0)
                p.Add("unit %d holds negative %s (%lld)", id, s.name, static_cast<long long>(s.value));
        for (int s = 0; s < kUnitSquadSlots; ++s) {
            const Squad_s& q = u.sqd[s];
            if (q.num < 0 || q.dis < 0 || q.dam < 0)
                p.Add("unit %d slot %d has a negative element count (%d, %d disabled, %d damaged)", id, s,
                      q.num, q.dis, q.dam);
            else if (q.dis > q.num)
                p.Add("unit %d slot %d has %d disabled of %d elements", id, s, q.dis, q.num);
        }
        const int hhq = u.hhq;
        if (hhq >= kUnitRefLocation) {
            // A freed location slot keeps its number but stands at x 0.
            const int loc = hhq - kUnitRefLocation;
            if (!IsLiveLocation(loc) || CityAt(loc).x <= 0)
                p.Add("unit %d names location %d, which does not exist", id, loc);
        } else if (hhq > 0) {
            // The superior is an HQ or a carrier (any unit), and may itself
            // still wait to arrive beyond the last unit on the map.
            if (gUnits[hhq].type == 0) p.Add("unit %d names superior %d, which is no live unit", id, hhq);
        } else if (hhq < 0) {
            p.Add("unit %d has a negative superior link (%d)", id, hhq);
        }
    }
}

// Walks every chain once: each linked unit must stand on the hex and be
// listed once; each unit on the map must have been reached from its hex.
void CheckHexChains(Problems_c& p) {
    std::vector<int> seenAt(size_t(kMaxUnits), -1);
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y) {
            int id = HexAt(x, y).firstUnit;
            int sides[3] = {0, 0, 0};
            for (int steps = 0; id != 0; ++steps) {
                if (!IsUnitId(id) || steps >= kMaxUnits) {
                    p.Add("the chain of hex %d,%d links to %d, which is no unit", x, y, id);
                    break;
                }
                const Unit_s& u = gUnits[id];
                if (seenAt[size_t(id)] >= 0) {
                    p.Add("unit %d is linked twice (hex %d,%d)", id, x, y);
                    break;
                }
                seenAt[size_t(id)] = x * kMapDim + y;
                if (u.type == 0)
                    p.Add("the chain of hex %d,%d holds the free unit slot %d", x, y, id);
                else if (u.x != x || u.y != y)
                    p.Add("the chain of hex %d,%d holds unit %d, which stands at %d,%d", x, y, id, u.x, u.y);
                else if (u.player >= 1 && u.player <= 2)
                    ++sides[u.player];
                id = u.next;
            }
            if (sides[1] > 0 && sides[2] > 0)
                p.Add("hex %d,%d holds units of both sides (%d Axis, %d Soviet)", x, y, sides[1], sides[2]);
            for (int side = 1; side <= 2; ++side)
                if (sides[side] > kHexStackLimit)
                    p.Add("hex %d,%d holds %d units of side %d (the limit is %d)", x, y, sides[side], side,
                          kHexStackLimit);
        }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (!OnMap(u) || seenAt[size_t(id)] >= 0) continue;
        if (IsHexInTable(u.x, u.y))
            p.Add("unit %d stands at %d,%d but is not in that hex's chain", id, u.x, u.y);
        else
            p.Add("unit %d stands at %d,%d, off the hex table", id, u.x, u.y);
    }
}

template <size_t N>
void CheckPool(Problems_c& p, const char* name, const int32_t (&pool)[kPoolNationCount][N]) {
    for (int nation = 0; nation < kPoolNationCount; ++nation)
        for (size_t type = 0; type < N; ++type)
            if (pool[nation][type] < 0)
                p.Add("%s of nation %d holds %d of type %zu", name, nation, pool[nation][type], type);
}

bool PlaneInUse(const Plane_s& p) {
    return p.acType > 0 && p.state != kPlaneStateNone;
}

// A group whose counts the rules keep: at its base or in the reserve.
bool KeepsPlaneCounts(const AirGroup_s& g) {
    return g.airType > 0 && ((g.delay == 0 && g.base > 0) || g.delay == 1 || g.delay == 2);
}

// The count of a group that a plane in the state adds to, as the rules map
// states to counts: 0 ready, 1 damaged, 2 reserve, 3 flying; -1 none.
int PlaneCountSlot(int state) {
    AirGroup_s probe{};
    const uint8_t* count = PlaneStateCount(probe, state);
    return count == &probe.ready     ? 0
           : count == &probe.damaged ? 1
           : count == &probe.reserve ? 2
           : count == &probe.flying  ? 3
                                     : -1;
}

// Every plane in use belongs to a live group, and between phases none flies;
// each group at a base or in the reserve counts exactly its planes by state.
void CheckPlanesAndGroups(Problems_c& p) {
    // The planes of each group counted by state as the rules count them:
    // ready, damaged, reserve, flying (four bytes a group, not a record).
    std::vector<std::array<uint8_t, 4>> tallies(static_cast<size_t>(kMaxAirGroups));
    for (int r = 0; r < kMaxPlanes; ++r) {
        const Plane_s& plane = gPlanes[r];
        if (plane.acType > 0 && plane.flight > 0)
            p.Add("plane %d is in flight %d between phases", r, int(plane.flight));
        if (!PlaneInUse(plane)) continue;
        const int g = plane.group;
        if (g <= 0 || !IsAirGroupId(g) || gAirGroups[g].airType <= 0) {
            p.Add("plane %d (state %d) belongs to group %d, which is no live air group", r, int(plane.state),
                  g);
            continue;
        }
        if (plane.state == kPlaneStateFlying) p.Add("plane %d of group %d flies between phases", r, g);
        const int slot = PlaneCountSlot(plane.state);
        if (slot >= 0) {
            uint8_t& count = tallies[size_t(g)][size_t(slot)];
            if (count < UINT8_MAX) ++count;
        } else if (KeepsPlaneCounts(gAirGroups[g])) {
            p.Add("plane %d of group %d is in state %d, which no count of the group holds", r, g,
                  int(plane.state));
        }
    }
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (!KeepsPlaneCounts(a)) continue;
        const std::array<uint8_t, 4>& t = tallies[size_t(g)];
        const struct {
            const char* name;
            int held;
            int counted;
        } counts[] = {{"ready", a.ready, t[0]},
                      {"damaged", a.damaged, t[1]},
                      {"reserve", a.reserve, t[2]},
                      {"flying", a.flying, t[3]}};
        for (const auto& c : counts)
            if (c.held != c.counted)
                p.Add("air group %d (delay %d) counts %d %s planes but has %d", g, int(a.delay), c.held,
                      c.name, c.counted);
    }
}

// A plane and its pilot name each other.
void CheckPilotLinks(Problems_c& p) {
    for (int r = 0; r < kMaxPlanes; ++r) {
        const int pilot = gPlanes[r].pilot;
        if (pilot < 1) continue;
        if (!IsPilotId(pilot))
            p.Add("plane %d names pilot %d, who does not exist", r, pilot);
        else if (gPilots[pilot].plane != r)
            p.Add("plane %d names pilot %d, whose plane is %d", r, pilot, int(gPilots[pilot].plane));
    }
    for (int id = 0; id < kMaxPilots; ++id) {
        const int plane = gPilots[id].plane;
        if (plane < 1) continue;
        if (!IsPlaneId(plane))
            p.Add("pilot %d names plane %d, which does not exist", id, plane);
        else if (gPlanes[plane].pilot != id)
            p.Add("pilot %d names plane %d, whose pilot is %d", id, plane, int(gPlanes[plane].pilot));
    }
}

void CheckMissionFlights(Problems_c& p) {
    for (int f = 0; f < kMaxMissionFlights; ++f) {
        const MissionFlight_s& flight = gMissionFlights[f];
        if (flight.acType > 0)
            p.Add("flight record %d is in use between phases (group %d, %d planes)", f, int(flight.group),
                  int(flight.planes));
    }
}

} // namespace

bool HasNegativeMovementPoints(const Unit_s& u) {
    // A unit off the map that changed its HQ this turn is marked with a
    // movement allowance of -1, and a move or placement that caps its points
    // at the allowance carries the mark into them; nothing else goes below 0.
    const bool hqChangeMark = u.move == -1 && !OnMap(u);
    if (hqChangeMark) return u.cur < -1;
    return u.move < 0 || u.cur < 0;
}

std::vector<std::string> CheckGameInvariants(int maxProblems) {
    Problems_c p(maxProblems);
    CheckUnitRecords(p);
    CheckHexChains(p);
    CheckPool(p, "the element pool", gElemPool);
    CheckPool(p, "the aircraft pool", gAircraftPool);
    CheckPool(p, "the elements built", gElemBuilt);
    CheckPool(p, "the aircraft built", gAircraftBuilt);
    CheckPool(p, "the element transit pool", gElemTransitPool);
    CheckPool(p, "the aircraft transit pool", gAircraftTransitPool);
    CheckPlanesAndGroups(p);
    CheckPilotLinks(p);
    CheckMissionFlights(p);
    return p.Finish();
}

std::vector<std::string> CheckHexChainInvariants(int maxProblems) {
    Problems_c p(maxProblems);
    CheckHexChains(p);
    return p.Finish();
}
