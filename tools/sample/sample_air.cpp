#include "tools/sample/sample_air.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"

namespace {

// The arriving group comes within the game's first turns and draws its
// planes on the way (at delay 2), the withdrawing one leaves in its side's
// phase of this turn.
constexpr int kArrivalDelay = 6;
constexpr int kWithdrawalTurn = 7;
// Unit_s::guards of a German air base that takes every aircraft class.
constexpr uint8_t kOpenGermanAirBase = 5;
// Replacement pilots each nation starts with.
constexpr struct {
    int nat;
    int16_t pilots;
} kPilotPools[] = {{kNationGermany, 150}, {kNationHungary, 20}, {kNationSoviet, 300}};

// The game's random streams and random mode stand aside while the rules
// draw from a stream of the generator's own.
class OwnAirStream_c {
  public:
    explicit OwnAirStream_c(uint32_t seed) : mode_(gRandomMode) {
        for (auto& [key, entry] : gRandomStreams)
            saved_.emplace(key, RandomStreamEntry_s{std::move(entry.stream), entry.present});
        ClearRandomStreams();
        std::map<int, RandomStreamEntry_s> own;
        auto stream = std::make_unique<TevUnitRandoms_c>();
        stream->Reset(seed, kMaxAirGroups - 1);
        own.emplace(kAirGroupRandomStream, RandomStreamEntry_s{std::move(stream), true});
        SetRandomStreams(std::move(own));
        gRandomMode = false;
        ResetPilotNameUse();
    }
    ~OwnAirStream_c() {
        ResetPilotNameUse();
        gRandomMode = mode_;
        ClearRandomStreams();
        SetRandomStreams(std::move(saved_));
    }
    OwnAirStream_c(const OwnAirStream_c&) = delete;
    OwnAirStream_c& operator=(const OwnAirStream_c&) = delete;

  private:
    bool mode_;
    std::map<int, RandomStreamEntry_s> saved_;
};

bool IsAirBase(int unit) {
    return unit > 0 && unit < kMaxUnits && gUnits[unit].type > 0 && gUnits[unit].hq == kHqAirBase;
}

int AircraftClass(const AirGroup_s& g) {
    return g.airType > 0 && g.airType < kMaxAircraft ? gAircraft[g.airType].type : -1;
}

// German recon and transport groups are Staffeln, the others Gruppen; the
// Soviet groups are regiments, their transports battalions; other nations
// fly squadrons.
int SizeClassFor(const AirGroup_s& g) {
    const int cls = AircraftClass(g);
    const bool small = cls == kAircraftRecon || cls == kAircraftTransport;
    switch (g.nat) {
    case kNationGermany:
        return small ? kAirGroupClassStaffel : kAirGroupClassGruppe;
    case kNationSoviet:
        return cls == kAircraftTransport ? kAirGroupClassBattalion : kAirGroupClassRegiment;
    default:
        return kAirGroupClassSquadron;
    }
}

template <size_t N> void SetName(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::snprintf(field, N, "%s", text.c_str());
}

// The group's counts for the start: 60 to 100 % of its full size, a few
// damaged and in reserve, the rest ready.
void DrawPlaneCounts(int group) {
    AirGroup_s& g = gAirGroups[group];
    const int full = GetAirGroupMaxPlanes(group);
    const int low = (full * 60 + 99) / 100;
    const int planes = std::max(1, low + GetAirGroupRandom(group, full - low + 1));
    const int damaged = std::min(planes - 1, GetAirGroupRandom(group, 3));
    const int reserve = std::min(planes - 1 - damaged, GetAirGroupRandom(group, 3));
    g.ready = uint8_t(planes - damaged - reserve);
    g.damaged = uint8_t(damaged);
    g.reserve = uint8_t(reserve);
    g.flying = 0;
    g.total = uint8_t(planes);
}

// Planes in their states and a pilot for each, plus a spare or two; the
// rules then give the ready planes the best of them.
void MakePlanesAndPilots(int group) {
    AirGroup_s& g = gAirGroups[group];
    const struct {
        int count;
        uint8_t state;
    } states[] = {
        {g.ready, kPlaneStateReady}, {g.damaged, kPlaneStateDamaged}, {g.reserve, kPlaneStateReserve}};
    int made = 0;
    for (const auto& s : states)
        for (int k = 0; k < s.count; ++k) {
            const int plane = AddPlaneToGroup(g.airType, s.state, group);
            if (plane < 0) continue;
            gPlanes[plane].group = int16_t(group);
            ++made;
        }
    const int pilots = made + GetAirGroupRandom(group, 3);
    int16_t named = 0;
    for (int k = 0; k < pilots; ++k)
        if (CreatePilot(g.player, group, g.exp) >= 0) ++named;
    g.pilotNum = named;
}

// Soviet bases take their kind into their names, which decides the groups
// they hold; the last German base on the map is one without the status that
// opens a base to every aircraft class; the airfield classes take turns.
void ShapeBases() {
    static const char* const kSovietKinds[] = {"SAD", "BAD", "IAD", "VVS"};
    int sovietBase = 0, germanBase = 0, lastGerman = 0, classTurn = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        if (!IsAirBase(id)) continue;
        Unit_s& u = gUnits[id];
        const bool onMap = u.x > 0;
        if (u.nat == kNationGermany) {
            u.guards = kOpenGermanAirBase;
            if (onMap) lastGerman = id;
            ++germanBase;
        }
        if (u.nat == kNationSoviet && onMap) {
            const char* kind = kSovietKinds[sovietBase % 4];
            SetName(u.name, std::strcmp(kind, "VVS") == 0
                                ? std::string("VVS ") + std::to_string(sovietBase + 1)
                                : std::to_string(9 + sovietBase) + " " + kind);
            ++sovietBase;
        }
        // No sample aircraft type reaches beyond class 2's limit, so the
        // bases that hold groups use classes 0 to 2.
        u.afRange = onMap ? uint8_t(classTurn++ % 3) : 0;
    }
    if (lastGerman && germanBase > 1) gUnits[lastGerman].guards = 0;
}

int FirstGroupOf(int nat, bool based) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.airType > 0 && a.nat == nat &&
            (!based || (a.delay == 0 && IsAirBase(a.base) && gUnits[a.base].x > 0)))
            return g;
    }
    return 0;
}

// A German fighter group on its way, its planes not yet drawn.
void AddArrivingGroup(FixtureWorld_c& w) {
    const int model = FirstGroupOf(kNationGermany, false);
    if (!model) return;
    int fighter = gAirGroups[model].airType;
    for (int g = model; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].nat == kNationGermany && AircraftClass(gAirGroups[g]) == kAircraftFighter) {
            fighter = gAirGroups[g].airType;
            break;
        }
    const int id = w.AddAirGroup({.name = "III./FG 27",
                                  .nat = kNationGermany,
                                  .aircraft = fighter,
                                  .planes = 0,
                                  .sizeClass = kAirGroupClassGruppe,
                                  .exp = 60,
                                  .delay = kArrivalDelay});
    if (id) DrawPlaneCounts(id);
}

} // namespace

void ShapeSampleAirForces(FixtureWorld_c& w, uint32_t seed, int year, int month, int day) {
    const OwnAirStream_c stream(seed ^ 0x41495221u);
    w.Date(year, month, day);
    // The builder's planes and pilots go; the rules make them anew.
    std::fill(std::begin(gPlanes), std::end(gPlanes), Plane_s{});
    std::fill(std::begin(gPilots), std::end(gPilots), Pilot_s{});
    gPilotCount = 0;
    gPlaneHint = 0;
    gPlaneHighWater = 0;
    for (const auto& pool : kPilotPools)
        gGameState.pilotPool[pool.nat] = pool.pilots;
    ShapeBases();
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (a.airType <= 0) continue;
        a.type = uint8_t(SizeClassFor(a));
        DrawPlaneCounts(g);
        MakePlanesAndPilots(g);
    }
    AddArrivingGroup(w);
    const int leaving = FirstGroupOf(kNationSoviet, true);
    if (leaving) gAirGroups[leaving].withdraw = kWithdrawalTurn;
    AssignPilotsToPlanes(-1);
    for (int id = 1; id < kMaxUnits; ++id)
        if (IsAirBase(id)) SumReadyPlanesAtBase(id);
}

void ShapeSampleAirGroup(int group, uint32_t seed) {
    if (group <= 0 || group >= kMaxAirGroups || gAirGroups[group].airType <= 0) return;
    const OwnAirStream_c stream(seed ^ 0x41495221u);
    AirGroup_s& a = gAirGroups[group];
    a.type = uint8_t(SizeClassFor(a));
    DrawPlaneCounts(group);
    MakePlanesAndPilots(group);
    AssignPilotsToPlanes(group);
}
