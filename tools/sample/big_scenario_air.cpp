#include "tools/sample/big_scenario_air.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

namespace {

// Size classes (AirGroup_s::type) in the rules' codes.
constexpr int kGruppe = 1, kStaffel = 2, kAirRegiment = 13, kAirBattalion = 14;
// Of every hundred planes: damaged, then in reserve; the rest are ready.
constexpr int kDamagedPct = 8, kReservePct = 4;

class Draws_c {
  public:
    explicit Draws_c(uint32_t seed) {
        EngMtInit(&mt_);
        EngMtSeed(&mt_, seed ^ 0x61a1u);
    }
    int Below(int n) { return n <= 0 ? 0 : int(EngMtBelow(&mt_, uint32_t(n))); }

  private:
    EngMt_s mt_;
};

bool IsMajorSide(int nat) {
    return nat == kNationGermany || nat == kNationSoviet;
}

// The German and Soviet bases that hold a group, each with the type its
// first group flies, in base order.
struct Host_s {
    int base, nat, aircraft;
};
std::vector<Host_s> HostBases(int groups) {
    std::vector<Host_s> hosts;
    std::vector<bool> seen(size_t(kMaxUnits), false);
    for (int g = 1; g <= groups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (!IsMajorSide(a.nat) || a.base <= 0 || a.base >= kMaxUnits || seen[size_t(a.base)]) continue;
        seen[size_t(a.base)] = true;
        hosts.push_back({a.base, a.nat, a.airType});
    }
    return hosts;
}

// The groups still free take the plane records still free: Gruppen and
// regiments, alternating between the sides, a Gruppe weighing three and a
// regiment two (a Soviet regiment holds 20 planes from July 1941).
void AddGroupsToTheLimit(FixtureWorld_c& w, Draws_c& rng) {
    const std::vector<Host_s> hosts = HostBases(w.AirGroupCount());
    if (hosts.empty()) return;
    std::vector<const Host_s*> bySide[2];
    for (const Host_s& h : hosts)
        bySide[h.nat == kNationSoviet ? 1 : 0].push_back(&h);
    const int groups = kMaxAirGroups - 1 - w.AirGroupCount();
    const int planes = std::min(kMaxPlanes, kMaxPilots) - 1 - w.PlaneCount();
    std::vector<const Host_s*> picks;
    int64_t weights = 0;
    for (int i = 0; i < groups; ++i) {
        const std::vector<const Host_s*>& side = bySide[i % 2].empty() ? bySide[1 - i % 2] : bySide[i % 2];
        picks.push_back(side[size_t(i / 2 * 37) % side.size()]);
        weights += picks.back()->nat == kNationSoviet ? 2 : 3;
    }
    int64_t before = 0;
    for (int i = 0; i < groups && planes > 0; ++i) {
        const Host_s& h = *picks[size_t(i)];
        const bool soviet = h.nat == kNationSoviet;
        const int64_t after = before + (soviet ? 2 : 3);
        const int share = int(planes * after / weights - planes * before / weights);
        before = after;
        char name[40];
        if (soviet)
            std::snprintf(name, sizeof name, "%d Reserve IAP", 500 + i);
        else
            std::snprintf(name, sizeof name, "Erg.Gr. %d", 1 + i);
        w.AddAirGroup({.name = name,
                       .nat = h.nat,
                       .aircraft = h.aircraft,
                       .base = h.base,
                       .planes = share,
                       .pilotExp = soviet ? 30 + rng.Below(25) : 50 + rng.Below(30),
                       .sizeClass = soviet ? kAirRegiment : kGruppe,
                       .exp = soviet ? 35 + rng.Below(20) : 55 + rng.Below(25)});
    }
}

// The smallest class of the nation's kind that holds the group's planes.
int SizeClassFor(const AirGroup_s& a, int planes) {
    if (a.type != 0) return a.type;
    if (a.nat == kNationGermany) return planes <= 12 ? kStaffel : kGruppe;
    if (a.nat == kNationSoviet) return planes <= 10 ? kAirBattalion : kAirRegiment;
    return 0; // the minor allies keep their nation's class
}

} // namespace

void FillBigScenarioAir(FixtureWorld_c& w, uint32_t seed) {
    Draws_c rng(seed);
    AddGroupsToTheLimit(w, rng);
    const int groups = w.AirGroupCount();
    std::vector<int> held(size_t(groups) + 1, 0);
    for (int r = 1; r <= w.PlaneCount(); ++r)
        if (gPlanes[r].group > 0 && gPlanes[r].group <= groups) ++held[size_t(gPlanes[r].group)];
    for (int g = 1; g <= groups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        a.type = uint8_t(SizeClassFor(a, held[size_t(g)]));
        a.ready = a.damaged = a.reserve = a.total = 0;
    }
    // The fixture gives every plane a ready state and its own pilot; the
    // damaged and reserve planes leave theirs to the group's spare pilots.
    for (int r = 1; r <= w.PlaneCount(); ++r) {
        Plane_s& p = gPlanes[r];
        if (p.group <= 0 || p.group > groups) continue;
        AirGroup_s& a = gAirGroups[p.group];
        const int roll = rng.Below(100);
        p.state = roll < kDamagedPct                 ? kPlaneStateDamaged
                  : roll < kDamagedPct + kReservePct ? kPlaneStateReserve
                                                     : kPlaneStateReady;
        if (p.state != kPlaneStateReady && p.pilot > 0 && p.pilot < kMaxPilots) {
            gPilots[p.pilot].plane = 0;
            p.pilot = kPlaneNoPilot;
        }
        ++*PlaneStateCount(a, p.state);
        ++a.total;
    }
    for (int g = 1; g <= groups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        a.nowReady = a.ready;
        a.nowDamaged = a.damaged;
        a.nowReserve = a.reserve;
    }
}
