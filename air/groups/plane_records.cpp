#include "air/groups/plane_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "air/groups/group_rosters.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "engine/core/random.h"
#include "ground/battle/battle_support.h"
#include "engine/text/text_conv.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

const char kAirGroupClassNames[kAirGroupClassCount][20] = {
    "None",    "Gruppe",   "Staffel",  "Schwarm",  "Unused 1",     "Group",        "Squadron",     "Flight",
    "Section", "Unused 2", "Air Army", "Air Corp", "Air Division", "Air Regiment", "Air Battalion"};

int16_t gPlaneHint = 0;
bool gPlainPlaneReclaim = false;
int32_t gPlaneHighWater = 0;

namespace {

constexpr int kClassPlanes[kAirGroupClassCount] = {0, 40, 12, 4, 0, 48, 24, 16, 4, 0, 400, 200, 100, 20, 10};
constexpr int kDisbandCategory = 37;

bool IsFreePlane(const Plane_s& p) {
    return p.state == kPlaneStateNone || p.acType <= 0;
}

int DateKey() {
    return gGameState.year * 10000 + gGameState.month * 100 + gGameState.day;
}

void BumpCount(uint8_t* c, int by) {
    if (c) *c = uint8_t(std::clamp(*c + by, 0, 255));
}

// The plane's count in its group falls by one, as it leaves the group.
void DropFromGroupCount(const Plane_s& p) {
    if (!IsAirGroupId(p.group) || p.group <= 0) return;
    AirGroup_s& g = gAirGroups[p.group];
    BumpCount(PlaneStateCount(g, p.state), -1);
    if (g.total > 0) --g.total;
}

void Saturate(int32_t& c) {
    if (c < INT32_MAX) ++c;
}
void Saturate(int16_t& c) {
    if (c < INT16_MAX) ++c;
}

bool InSide(int side) {
    return side >= 0 && side < 4;
}

int AircraftNation(int type) {
    return IsAircraftId(type) ? gAircraft[type].nat : 0;
}

// IsAirGroupId and IsAircraftId for the walks over the whole plane table
// below: the same bounds, seen by the compiler, instead of a call per record.
constexpr bool InGroupTable(int id) {
    return id >= 1 && id < kMaxAirGroups;
}
constexpr bool InAircraftTable(int id) {
    return id >= 1 && id < kMaxAircraft;
}
static_assert(sizeof gAirGroups / sizeof gAirGroups[0] == kMaxAirGroups);
static_assert(sizeof gAircraft / sizeof gAircraft[0] == kMaxAircraft);

// A plane of another group reclaimed when every record is in use (step 3).
bool IsSparePlane(const Plane_s& p, int requester) {
    if (p.group == requester && requester > 0) return false;
    if (p.group <= 0 || !InGroupTable(p.group)) return true;
    const AirGroup_s& g = gAirGroups[p.group];
    return g.delay > 2 || (g.delay == 0 && g.base == 0);
}

int TakeRecord(int r) {
    gPlaneHint = int16_t(std::min(r + 1, int(INT16_MAX)));
    gPlaneHighWater = std::max(gPlaneHighWater, r + 1);
    return r;
}

// How many years back (up to 7) plane p may be reclaimed for the requester,
// -1 when not at all. A reserve plane is looked at by its state alone, any
// other plane only with an aircraft.
int ReclaimAge(const Plane_s& p, int requester, const AirGroup_s& rq, const bool* built, bool asReserve) {
    if (asReserve ? p.state != kPlaneStateReserve : p.acType <= 0) return -1;
    if (p.group <= 0 || !InGroupTable(p.group) || p.group == requester) return -1;
    if (!InAircraftTable(p.acType) || built[p.acType]) return -1;
    if (gAirGroups[p.group].player != rq.player) return -1;
    return std::min(7, gGameState.year - gAircraft[p.acType].year);
}

// What the walks of an open record search (BeginPlaneRecordSearch) learnt.
struct RecordSearch_s {
    // Every record in [1, freeFrom) is in use.
    int freeFrom = 1;
    // No record can be spared to the group spareNoneFor (0: not known).
    int spareNoneFor = 0;
    // The last reclaim for a group: the oldest age then, and the first
    // reserve and the first plane of that age (-1 none).
    int reclaimFor = 0, reclaimAge = -1, reclaimReserve = -1, reclaimAny = -1;
    // The types each nation's factories build, found once.
    std::vector<std::vector<bool>> builtByNation;
};
std::unique_ptr<RecordSearch_s> gRecordSearch;

RecordSearch_s* OpenRecordSearch() {
    return gPlainPlaneReclaim ? nullptr : gRecordSearch.get();
}

// Whether a group's planes are spare to every other group.
bool GivesSparePlanes(int group) {
    if (group <= 0 || !IsAirGroupId(group)) return true;
    const AirGroup_s& g = gAirGroups[group];
    return g.delay > 2 || (g.delay == 0 && g.base == 0);
}

// The record the plain search takes: for n from 7 down, reserve planes
// first, then any, each in record order.
int FindReclaimPlain(int requester, const AirGroup_s& rq, const bool* built) {
    for (int n = 7; n >= 0; --n)
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 1; r < kMaxPlanes; ++r)
                if (ReclaimAge(gPlanes[r], requester, rq, built, pass == 0) >= n) return r;
    return -1;
}

// The same record in one walk: the oldest age any plane reaches decides n,
// and at that age the first reserve plane, else the first plane.
int FindReclaim(int requester, const AirGroup_s& rq, const bool* built) {
    if (gPlainPlaneReclaim) return FindReclaimPlain(requester, rq, built);
    RecordSearch_s* rs = OpenRecordSearch();
    if (rs && rs->reclaimFor == requester && rs->reclaimAge >= 0) {
        // Since the last walk for this group planes have only left what it
        // may reclaim (taken by it, or their group disbanded; a request of
        // another group in between drops the place): while a plane
        // of the same age is left the age stands, and the first reserve and
        // the first plane of that age lie at or past the last ones.
        const int age = rs->reclaimAge;
        if (rs->reclaimReserve >= 0) {
            for (int r = rs->reclaimReserve; r < kMaxPlanes; ++r)
                if (gPlanes[r].state == kPlaneStateReserve &&
                    ReclaimAge(gPlanes[r], requester, rq, built, true) == age)
                    return rs->reclaimReserve = r;
            rs->reclaimReserve = -1;
        }
        if (rs->reclaimAny >= 0) {
            for (int r = rs->reclaimAny; r < kMaxPlanes; ++r)
                if (gPlanes[r].acType > 0 && ReclaimAge(gPlanes[r], requester, rq, built, false) == age)
                    return rs->reclaimAny = r;
        }
        // Nothing of that age is left: a whole walk finds the next age.
    }
    int age = 0, reserve = -1, any = -1;
    for (int r = 1; r < kMaxPlanes; ++r) {
        const Plane_s& p = gPlanes[r];
        // ReclaimAge of both kinds: the tests past the first are shared.
        const bool maybeReserve = p.state == kPlaneStateReserve, maybeAny = p.acType > 0;
        if (!maybeReserve && !maybeAny) continue;
        const int shared = ReclaimAge(p, requester, rq, built, maybeReserve);
        const int asReserve = maybeReserve ? shared : -1;
        const int asAny = maybeAny ? shared : -1;
        const int a = std::max(asReserve, asAny);
        if (a < age || a < 0) continue;
        if (a > age) {
            age = a;
            reserve = any = -1;
        }
        if (reserve < 0 && asReserve == a) reserve = r;
        if (any < 0 && asAny == a) any = r;
    }
    if (rs) {
        rs->reclaimFor = requester;
        rs->reclaimAge = reserve >= 0 || any >= 0 ? age : -1;
        rs->reclaimReserve = reserve;
        rs->reclaimAny = any;
    }
    return reserve >= 0 ? reserve : any;
}

// The types the nation's factories build (those a reclaim spares).
void FindBuiltTypes(int nation, bool* built) {
    RecordSearch_s* rs = OpenRecordSearch();
    std::vector<bool>* kept = nullptr;
    if (rs && nation >= 0 && nation < 256) {
        if (rs->builtByNation.size() <= size_t(nation)) rs->builtByNation.resize(size_t(nation) + 1);
        kept = &rs->builtByNation[size_t(nation)];
        if (!kept->empty()) {
            for (int t = 1; t < kMaxAircraft; ++t)
                built[t] = (*kept)[size_t(t)];
            return;
        }
    }
    // A type is built when it is the nation's and some factory of the
    // nation's locations makes it (CountAircraftFactories > 0): found in one
    // walk of the factories instead of one per type.
    for (int t = 1; t < kMaxAircraft; ++t)
        built[t] = false;
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.nat != nation) continue;
        for (int16_t f : c.factory) {
            const int t = -int(f);
            if (t >= 1 && t < kMaxAircraft && gAircraft[t].nat == nation) built[t] = true;
        }
    }
    if (kept) kept->assign(built, built + kMaxAircraft);
}

// Takes an old plane from a group of the requester's side: oldest types
// first, never one a factory of the nation still builds.
int ReclaimObsoletePlane(int requester) {
    const AirGroup_s& rq = AirGroupAt(requester);
    bool built[kMaxAircraft] = {};
    FindBuiltTypes(rq.nat, built);
    const int r = FindReclaim(requester, rq, built);
    if (r < 0) return -1;
    Plane_s& p = gPlanes[r];
    const int owner = p.group;
    AirGroup_s& g = gAirGroups[owner];
    UnlinkPlanePilot(r, kPlaneNoPilot, 0);
    DropFromGroupCount(p);
    const int type = p.acType;
    p.acType = 0;
    p.group = 0;
    p.state = 0;
    int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, type);
    if (pool < INT32_MAX) ++pool;
    TakeRecord(r);
    if (g.ready + g.reserve + g.damaged == 0) {
        const Aircraft_s& ac = AircraftAt(g.airType);
        AddEventMessage(kDisbandCategory, u"%s using %s (%d/%d) was disbanded",
                        EngWiden(FieldText(g.name)).c_str(), EngWiden(FieldText(ac.name)).c_str(),
                        int(ac.month), int(ac.year % 100));
        ReleaseGroupPilots(owner);
        g = AirGroup_s{};
        // Planes left in the group's records are now spare to any group.
        if (RecordSearch_s* rs = OpenRecordSearch()) rs->spareNoneFor = 0;
    }
    return r;
}

} // namespace

uint8_t* PlaneStateCount(AirGroup_s& g, int state) {
    switch (state) {
    case kPlaneStateDamaged:
    case kPlaneStateHit:
        return &g.damaged;
    case kPlaneStateReserve:
        return &g.reserve;
    case 5:
    case kPlaneStateReady:
    case 7:
    case 8:
    case 10:
        return &g.ready;
    case kPlaneStateFlying:
        return &g.flying;
    default:
        return nullptr;
    }
}

int GetAirGroupClass(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    if (g.type != 0) return g.type;
    switch (g.nat) {
    case kNationGermany:
        return kAirGroupClassGruppe;
    case kNationFinland:
    case kNationItaly:
    case kNationRumania:
    case kNationSlovakia:
        return kAirGroupClassSquadron;
    case kNationHungary:
        return 5;
    case kNationSoviet:
        return kAirGroupClassRegiment;
    default:
        return kAirGroupClassStaffel;
    }
}

int GetAirGroupMaxPlanes(int group) {
    const int cls = GetAirGroupClass(group);
    if (cls < 0 || cls >= kAirGroupClassCount) return 0;
    const int planes = kClassPlanes[cls];
    if (cls != kAirGroupClassRegiment || AirGroupAt(group).player != kSideSoviet) return planes;
    const int date = DateKey();
    if (date < 19410701) return planes * 2;
    if (date >= 19431201 && IsFighterOrAttackGroup(group)) return planes * 2;
    if (date >= 19421201) return planes * 16 / 10;
    return planes;
}

bool IsFighterOrAttackGroup(int group) {
    const int cls = AircraftAt(AirGroupAt(group).airType).type;
    return cls == kAircraftFighter || cls == kAircraftFighterBomber || cls == kAircraftTacticalBomber;
}

void UpdatePlaneHighWater() {
    gPlaneHighWater = 0;
    for (int r = kMaxPlanes - 1; r >= 0; --r)
        if (gPlanes[r].state != 0 && gPlanes[r].acType > 0) {
            gPlaneHighWater = r + 1;
            return;
        }
}

void ClearAirRecordHints() {
    gPlaneHint = 0;
    ResetPilotNameUse();
    UpdatePlaneHighWater();
    // The air HQs of the last battle or mission belong to the game that fought it.
    for (int side = 0; side < 4; ++side)
        gBattleAirHq[side] = 0;
    gPilotCount = 0;
    for (int id = kMaxPilots - 1; id > 0 && gPilotCount == 0; --id)
        if (gPilots[id].status != kPilotStatusFree) gPilotCount = id + 1;
}

int AllocatePlaneRecord(int group) {
    RecordSearch_s* rs = OpenRecordSearch();
    // A record handed to another group may hold an older plane than any the
    // last reclaim saw: that reclaim's place holds only for its own group's
    // next requests.
    if (rs && rs->reclaimFor != group) rs->reclaimFor = 0;
    if (gPlaneHint >= 0 && gPlaneHint < kMaxPlanes) {
        const int r = gPlaneHint == 0 ? 1 : gPlaneHint;
        if (IsFreePlane(gPlanes[r])) return TakeRecord(r);
    }
    for (int r = rs ? rs->freeFrom : 1; r < kMaxPlanes; ++r)
        if (IsFreePlane(gPlanes[r])) {
            if (rs) rs->freeFrom = r;
            return TakeRecord(r);
        }
    if (rs) rs->freeFrom = kMaxPlanes;
    // A table that had no plane to spare to one group has none for another
    // unless the planes of the first are spare to others.
    if (rs && rs->spareNoneFor != 0 && rs->spareNoneFor != group)
        rs->spareNoneFor = GivesSparePlanes(rs->spareNoneFor) ? 0 : group;
    if (!rs || rs->spareNoneFor != group) {
        for (int r = 1; r < kMaxPlanes; ++r) {
            Plane_s& p = gPlanes[r];
            if (!IsSparePlane(p, group)) continue;
            UnlinkPlanePilot(r, kPlaneNoPilot, 0);
            DropFromGroupCount(p);
            p.group = 0;
            return TakeRecord(r);
        }
        if (rs) rs->spareNoneFor = group;
    }
    return ReclaimObsoletePlane(group);
}

void BeginPlaneRecordSearch() {
    gRecordSearch = std::make_unique<RecordSearch_s>();
}

void EndPlaneRecordSearch() {
    gRecordSearch.reset();
}

int AddPlaneToGroup(int aircraftType, int state, int group) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0 || !IsAirGroupId(group)) return -1;
    const int r = AllocatePlaneRecord(group);
    if (r < 0) return -1;
    const AirGroup_s& g = gAirGroups[group];
    Plane_s& p = gPlanes[r];
    p = Plane_s{};
    p.pilot = kPlaneNoPilot;
    p.acType = int16_t(aircraftType);
    p.endurance = gAircraft[aircraftType].endurance;
    p.state = uint8_t(state);
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        p.wpn[i] = uint8_t(std::clamp<int>(g.wpn[i], 0, 255));
        p.ammo[i] = uint8_t(std::clamp<int>(g.wpnNum[i], 0, 255));
        p.face[i] = uint8_t(std::clamp<int>(g.wpnFace[i], 0, 255));
    }
    return r;
}

namespace {
// Per aircraft type the first record that may hold an unassigned plane of it,
// while a search scope is open.
std::unique_ptr<std::vector<int>> gUnassignedFrom;
} // namespace

void BeginUnassignedPlaneSearch() {
    gUnassignedFrom = std::make_unique<std::vector<int>>(size_t(kMaxAircraft), 0);
}

void EndUnassignedPlaneSearch() {
    gUnassignedFrom.reset();
}

int FindUnassignedPlane(int aircraftType) {
    if (aircraftType <= 0) return -1;
    int* from =
        gUnassignedFrom && aircraftType < kMaxAircraft ? &(*gUnassignedFrom)[size_t(aircraftType)] : nullptr;
    int found = -1;
    for (int r = from ? *from : 0; r < kMaxPlanes && found < 0; ++r)
        if (gPlanes[r].acType == aircraftType && gPlanes[r].group <= 0) found = r;
    if (from) *from = found < 0 ? kMaxPlanes : found;
    return found;
}

void DetachPlaneToPool(int group, int plane) {
    // A lost plane's record keeps its group but holds no aircraft.
    if (!IsPlaneId(plane) || group <= 0 || gPlanes[plane].group != group || gPlanes[plane].acType <= 0)
        return;
    Plane_s& p = gPlanes[plane];
    AirGroup_s& g = AirGroupAt(group);
    UnlinkPlanePilot(plane, kPlaneNoPilot, 0);
    DropFromGroupCount(p);
    int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, p.acType);
    if (pool < INT32_MAX) ++pool;
    p.state = 0;
    p.acType = 0;
    p.group = 0;
}

namespace {
void UngroupPlanes(int group, bool toPool) {
    if (group <= 0 || !IsAirGroupId(group)) return;
    AirGroup_s& g = gAirGroups[group];
    for (int r = 0; r < kMaxPlanes; ++r) {
        Plane_s& p = gPlanes[r];
        if (p.group != group) continue;
        if (toPool && p.acType > 0) { // a lost plane's record holds no aircraft
            int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, g.airType);
            if (pool < INT32_MAX) ++pool;
        }
        UnlinkPlanePilot(r, kPlaneNoPilot, -1);
        p.group = -1;
        p.state = 0;
    }
    if (toPool) g.total = g.ready = g.damaged = g.reserve = 0;
}
} // namespace

void ReturnAirGroupPlanesToPool(int group) {
    UngroupPlanes(group, true);
}

void ReleaseGroupPlanes(int group) {
    UngroupPlanes(group, false);
}

void CopyAircraftWeaponsToGroup(int group) {
    if (!IsAirGroupId(group)) return;
    AirGroup_s& g = gAirGroups[group];
    const Aircraft_s& ac = AircraftAt(g.airType);
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        g.wpn[i] = ac.wpn[i];
        g.wpnNum[i] = ac.wpnNum[i];
        g.wpnFace[i] = ac.wpnFace[i];
    }
}

int FindFreeAirGroupSlot() {
    for (int g = kFirstNewAirGroup; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].airType <= 0) {
            gAirGroups[g] = AirGroup_s{};
            return g;
        }
    return -1;
}

int FindFreeMissionFlight() {
    for (int f = 1; f < kMaxMissionFlights; ++f)
        if (gMissionFlights[f].acType <= 0) {
            gMissionFlights[f].planes = 0;
            return f;
        }
    return -1;
}

void SetPlaneState(int plane, int state) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    if (p.group <= 0 || !IsAirGroupId(p.group) || p.state == state) return;
    AirGroup_s& g = gAirGroups[p.group];
    BumpCount(PlaneStateCount(g, state), 1);
    BumpCount(PlaneStateCount(g, p.state), -1);
    p.state = uint8_t(state);
}

int GetPlaneStateForTargets(int plane) {
    const Plane_s& p = PlaneAt(plane);
    if (p.group <= 0 || !IsAirGroupId(p.group)) return p.state;
    const AirGroup_s& g = gAirGroups[p.group];
    const bool readyOff = g.nowReady != g.ready, damagedOff = g.nowDamaged != g.damaged,
               reserveOff = g.nowReserve != g.reserve;
    switch (p.state) {
    case kPlaneStateDamaged:
        if (g.nowDamaged >= g.damaged) return p.state;
        return readyOff ? kPlaneStateReady : reserveOff ? kPlaneStateReserve : kPlaneStateDamaged;
    case kPlaneStateReserve:
        if (g.nowReserve >= g.reserve) return p.state;
        return readyOff ? kPlaneStateReady : damagedOff ? kPlaneStateDamaged : kPlaneStateReserve;
    case kPlaneStateReady:
        if (g.nowReady >= g.ready) return p.state;
        return damagedOff ? kPlaneStateDamaged : reserveOff ? kPlaneStateReserve : kPlaneStateReady;
    default:
        return p.state;
    }
}

void AssignPilotsToPlanes(int group) {
    const bool all = group < 0;
    if (!all && !IsAirGroupId(group)) return;
    auto counted = [&](int g) {
        return g > 0 && g < kMaxAirGroups && gAirGroups[g].delay <= 1 && (all || g == group);
    };
    for (int g = all ? 0 : group; g <= (all ? kMaxAirGroups - 1 : group); ++g) {
        if (!counted(g)) continue;
        AirGroup_s& a = gAirGroups[g];
        // Written only where set: the pages of unused records stay untouched.
        static const uint8_t kNone[10] = {};
        if (std::memcmp(&a.landing, kNone, sizeof kNone) != 0) std::memset(&a.landing, 0, sizeof kNone);
        if (a.total != 0) a.total = 0; // kept as the sum of the counts, which the records must agree with
    }
    GroupRosters_c rosters(all ? -1 : group);
    const std::vector<int32_t>* listed = all ? nullptr : GroupRosterPlanes(group);
    const int n = listed ? int(listed->size()) : kMaxPlanes;
    for (int k = 0; k < n; ++k) {
        const int r = listed ? (*listed)[size_t(k)] : k;
        Plane_s& p = gPlanes[r];
        if (!counted(p.group)) continue;
        AirGroup_s& a = gAirGroups[p.group];
        if (p.state == kPlaneStateReady && p.pilot < 1) {
            const int pilot = PickPilotForGroup(p.group);
            if (pilot >= 0) LinkPilotToPlane(pilot, r);
        }
        if (p.state == kPlaneStateNone) {
            p.group = 0;
            continue;
        }
        uint8_t* c = PlaneStateCount(a, p.state);
        if (!c) continue;
        BumpCount(c, 1);
        BumpCount(&a.total, 1);
    }
    // The recount of every group runs when a game is set up or resumed: the
    // walks bounded by the high-water mark must see the planes just loaded.
    if (all) UpdatePlaneHighWater();
}

void ComputePlaneBombLoad(int plane) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    int64_t load = 0;
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        if (p.wpn[i] == 0 || p.ammo[i] == 0) continue;
        const Device_s& d = DeviceAt(p.wpn[i]);
        if (d.type == 15) load += int64_t(p.ammo[i]) * d.effect;
    }
    p.bombLoad = int32_t(std::clamp<int64_t>(load, INT32_MIN, INT32_MAX));
}

void AddAircraftLoss(int aircraftType, int side) {
    if (!InSide(side) || aircraftType < 0 || aircraftType >= kMaxAircraft) return;
    for (int period = 0; period < kLossSets; ++period) {
        Saturate(gGameState.aircraftLost[period][side][aircraftType]);
        if (aircraftType != 0) Saturate(gGameState.aircraftLost[period][side][0]);
    }
}

void LosePlane(int plane, int killer) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    if (p.acType < 1 || p.flight < 0) return;
    const int group = p.group;
    const AirGroup_s& g = AirGroupAt(group);
    const int side = g.player;
    GameState_s& gs = gGameState;
    if (InSide(side)) {
        AddAircraftLoss(p.acType, side);
        Saturate(gs.planesLost[side]);
    }
    const bool inFlight = p.flight > 0 && p.flight < kMaxMissionFlights;
    int hx = 0, hy = 0;
    if (inFlight) {
        hx = gMissionFlights[p.flight].targetX;
        hy = gMissionFlights[p.flight].targetY;
    }
    const int pilot = p.pilot;
    if (IsAirGroupId(group) && group > 0) {
        AirGroup_s& owner = gAirGroups[group];
        BumpCount(PlaneStateCount(owner, p.state), -1);
        if (owner.total > 0) --owner.total;
    }
    if (inFlight) {
        MissionFlight_s& f = gMissionFlights[p.flight];
        if (f.planes > 0) --f.planes;
        f.stress = int16_t(std::min(f.stress + 5, int(INT16_MAX)));
    }
    p.flight = kPlaneFlightLost;
    p.pilot = kPlaneNoPilot;
    p.state = 0;
    p.acType = 0;
    if (IsPilotId(pilot)) {
        Pilot_s& pl = gPilots[pilot];
        const int startOwner = HexControlAt(hx, hy).startOwner;
        bool rescued = startOwner == side && GetAirGroupRandom(group, 99) < 33;
        if (!rescued) rescued = GetAirGroupRandom(group, 99) < 70 && !inFlight;
        const bool keep = pl.kills > 0 || pl.keepValue > 0;
        if (rescued) {
            pl.plane = -1;
            if (InSide(side)) {
                Saturate(gs.pilotsRescued[side]);
                Saturate(gs.pilotsRescuedCount[side]);
            }
            if (GetAirGroupRandom(group, 99) < 50) {
                pl.status = kPilotStatusWounded;
                pl.wound = uint8_t(GetAirGroupRandom(group, 100));
            }
        } else {
            // Captured or killed: the pilot leaves the plane for good, kept
            // as a record only when its tally or value is worth keeping.
            const bool captured = inFlight && startOwner != side && GetAirGroupRandom(group, 99) < 50;
            if (InSide(side)) {
                Saturate(captured ? gs.pilotsCaptured[side] : gs.pilotsKilled[side]);
                Saturate(captured ? gs.pilotsCapturedCount[side] : gs.pilotsKilledCount[side]);
            }
            pl.plane = -1;
            const uint8_t lost = captured ? kPilotStatusCaptured : kPilotStatusKilled;
            pl.status = keep ? lost : kPilotStatusFree;
            NotePilotRecordFreed(pilot);
            pl.fatigueAcc = 0;
            pl.fatigue = 0;
            // A freed record belongs to no group; a captured pilot whose
            // record is kept still names the group he was taken from.
            if (!captured || !keep) {
                pl.group = 0;
                NotePilotLeftGroup();
            }
        }
    }
    if (killer > 0 && IsPlaneId(killer)) {
        const Plane_s& k = gPlanes[killer];
        if (IsPilotId(k.pilot)) {
            Pilot_s& kp = gPilots[k.pilot];
            Saturate(kp.kills);
            Saturate(kp.killTally);
            AddPilotExperience(k.pilot, 100);
        }
        if (k.group > 0 && IsAirGroupId(k.group)) {
            AirGroup_s& kg = gAirGroups[k.group];
            Saturate(kg.kills);
            Saturate(kg.aKills);
            if (kg.base > 0 && IsUnitId(kg.base)) {
                int32_t& won = gUnits[kg.base].won;
                if (won < INT32_MAX) ++won;
            }
        }
        if (InSide(side)) Saturate(gs.airLossAirCombat[side]);
    } else if (killer == kKillerFlak) {
        if (InSide(side)) Saturate(gs.airLossFlak[side]);
    } else if (InSide(side)) {
        Saturate(gs.airLossOther[side]);
    }
}

void FillNewAirGroup(int group) {
    if (group <= 0 || !IsAirGroupId(group)) return;
    ReleaseGroupPlanes(group);
    AirGroup_s& g = gAirGroups[group];
    if (g.delay > kAirGroupNeverFilled || AircraftNation(g.airType) < 1) return;
    const int type = g.airType;
    if (gAircraft[type].type == kAircraftFighterBomber) {
        const bool attack = g.mission == 13 || g.trainedAs == 2 || type == 44 || type == 45 ||
                            FieldText(g.name).find("ShAP") != std::string_view::npos;
        g.mission = attack ? 13 : 1;
        g.trainedAs = attack ? 2 : 1;
    }
    int rankBase = 1;
    if (g.nat == kNationSoviet) {
        g.player = kSideSoviet;
        rankBase = 15;
    }
    static constexpr int kRankBonus[] = {5, 4, 3, 3, 2, 2, 1, 1};
    const int ready = g.ready;
    for (int k = 0; k < ready; ++k) {
        const int pilot = PickPilotForGroup(group);
        const int plane = AddPlaneToGroup(type, kPlaneStateReady, group);
        if (pilot >= 0) gPilots[pilot].rank = uint8_t(rankBase + (k < 8 ? kRankBonus[k] : 0));
        if (plane >= 0) {
            gPlanes[plane].group = int16_t(group);
            NoteRosterPlane(group, plane);
            if (pilot >= 0) LinkPilotToPlane(pilot, plane);
        }
    }
    for (int k = 0; k < g.damaged + g.reserve; ++k) {
        const int plane =
            AddPlaneToGroup(type, k < g.damaged ? kPlaneStateDamaged : kPlaneStateReserve, group);
        if (plane >= 0) {
            gPlanes[plane].group = int16_t(group);
            NoteRosterPlane(group, plane);
        }
    }
}

void CheckPlaneRecords() {
    int cleared = 0;
    // Planes cleared by the group they belonged to, for the debug log.
    std::vector<int> clearedOf(size_t(kMaxAirGroups), 0);
    for (int r = 0; r < kMaxPlanes; ++r) {
        Plane_s& p = gPlanes[r];
        bool keep = false;
        if (p.group > 0 && IsAirGroupId(p.group)) {
            const AirGroup_s& g = gAirGroups[p.group];
            if (g.delay < 3) {
                if (g.delay >= 1)
                    keep = true;
                else if (g.base > 0 && IsUnitId(g.base)) {
                    const Unit_s& b = gUnits[g.base];
                    keep = b.hq == 5 && b.delay < 250;
                }
            }
        }
        if (keep) continue;
        if (p.acType > 0 || p.state != 0) {
            ++cleared;
            if (p.group > 0 && IsAirGroupId(p.group)) ++clearedOf[size_t(p.group)];
        }
        UnlinkPlanePilot(r, kPlaneNoPilot, -1);
        p = Plane_s{};
    }
    int free = 0;
    for (int r = 0; r < kMaxPlanes; ++r)
        if (IsFreePlane(gPlanes[r])) ++free;
    int mismatch = 0;
    for (int id = 0; id < kMaxPilots; ++id) {
        const Pilot_s& pl = gPilots[id];
        if (pl.group <= 0 || pl.plane <= 0 || !IsPlaneId(pl.plane)) continue;
        if (gPlanes[pl.plane].acType == AirGroupAt(pl.group).airType) continue;
        if (gPlanes[pl.plane].pilot == id)
            UnlinkPlanePilot(pl.plane, kPlaneNoPilot, 0);
        else
            gPilots[id].plane = 0;
        ++mismatch;
    }
    UpdatePlaneHighWater();
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (clearedOf[size_t(g)] > 0)
            AddEventMessage(kEventCatDebugLog, u"%d Plane records of %s (group %d, delay %d) cleared",
                            clearedOf[size_t(g)], EngWiden(FieldText(gAirGroups[g].name)).c_str(), g,
                            int(gAirGroups[g].delay));
    AddEventMessage(kEventCatDebugLog, u"%d Plane records cleared", cleared);
    AddEventMessage(kEventCatDebugLog, u"%d Plane slots available", free);
    AddEventMessage(kEventCatDebugLog, u"%d Pilot-plane type mismatch", mismatch);
}

int GetAircraftFailureRate(int aircraftType) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0) return 0;
    const Aircraft_s& ac = gAircraft[aircraftType];
    const int year = gGameState.year;
    int rate = ac.relib;
    int last = ac.lastYear > 0 ? ac.lastYear : 1945;
    if (ac.upgrade > 0 && ac.upgrade != aircraftType && IsAircraftId(ac.upgrade) &&
        gAircraft[ac.upgrade].year < last)
        last = gAircraft[ac.upgrade].year;
    if ((year == 1942 || year == 1943) && ac.nat == kNationSoviet &&
        CountAircraftFactories(aircraftType, kNationSoviet) > 0 && ac.disallowBuild != 2)
        rate += 2 * EngRandom1(1945 - year);
    if (last + 1 < year) rate += EngRandom1(std::min(year - last, 5));
    const int months = gGameState.month + (year - ac.year) * 12 - ac.month;
    if (months <= 5) rate += 6 - months;
    return rate;
}

void LowerGroupMorale(int group, int n) {
    if (!IsAirGroupId(group) || n <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    if (GetAirGroupRandom(group, 15) < n) n = EngRandom1(n);
    int m = std::max(0, g.morale - n);
    if (m < 10) m = 10;
    g.morale = uint8_t(m);
}

void RaiseGroupMorale(int group, int n) {
    if (!IsAirGroupId(group)) return;
    // A group at 91 or more is asked to rise by 0: it still draws its roll.
    n = std::max(n, 0);
    AirGroup_s& g = gAirGroups[group];
    const int gap = g.morale - g.exp;
    int m = g.morale;
    if (n >= gap)
        m += n;
    else if (GetAirGroupRandom(group, gap) < 5)
        m += EngRandom1(n);
    g.morale = uint8_t(std::min(m, 99));
}

int CountAircraftTypeGroups(int aircraftType, int nation, int* planes, int* shortfall) {
    int groups = 0, count = 0, missing = 0;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.airType != aircraftType || g.nat != nation) continue;
        if (g.delay < 0 || g.delay > 2 || (g.delay == 0 && g.base <= 0)) continue;
        ++groups;
        const int have = g.ready + g.reserve + g.damaged;
        count += have;
        missing += std::max(0, GetAirGroupMaxPlanes(id) - have);
    }
    if (planes) *planes = count;
    if (shortfall) *shortfall = missing;
    return groups;
}

int CountAircraftFactories(int aircraftType, int nation) {
    if (aircraftType <= 0) return 0;
    int slots = 0;
    const int last = std::min(LocationCount(), 2000);
    for (int loc = 1; loc < last; ++loc) {
        const City_s& c = gCities.city[loc];
        if (c.nat != nation) continue;
        for (int16_t f : c.factory)
            if (f == -aircraftType) ++slots;
    }
    return slots;
}
