/*
 * Works in two stages. AddAviationSupport first shifts the target counts (nowReady, nowDamaged,
 * nowReserve) of the groups it handles, then walks the plane table and gives the planes states
 * that meet those targets. Base percentages are worked out once, ahead of the groups, but supply
 * spent on planes comes straight off the shared base unit, so groups handled earlier are served
 * first. Planes from the pool are the exception: they join the group's real counts at once.
 * Training and renaming are separate steps with their own walks.
 */
#include "air/groups/aviation_support.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "air/bases/air_bases.h"
#include "air/groups/group_refill.h"
#include "air/groups/group_rosters.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

AviationSupportTally_s gAviationSupportTally;
bool gPlainAviationSupport = false;

namespace {

constexpr int kPasses = 6;
constexpr int kLastPass = kPasses - 1;
constexpr int kManyPlanes = 15000; // from here on the last pass thins out
constexpr int kSupplyCostPerCrew = 25;
constexpr int kUnbasedSum = 200, kUnbasedSupport = 100, kUnbasedSupply = 100;

// Supply and support percentages of a group's base.
struct BaseValues_s {
    int supply = 0;
    int support = 0;
};

// Support may reach 150 because up to twice the needed squads count: for a need of 40, 30 squads
// give 75, while 70 squads give 175, cut to 150. Supply stops at 100.
BaseValues_s ComputeBaseValues(const Unit_s& u, int unit) {
    BaseValues_s v;
    // Widened to 64 bits so that a large stock times 100 cannot overflow; the divisor is at least
    // 1 so that a need of 0 does not divide by zero.
    v.supply = std::min(100, int(int64_t(std::min(u.sNeed, u.sup)) * 100 / std::max<int32_t>(u.sNeed, 1)));
    if (u.sptNeed > 0) {
        const int64_t squads = std::min<int64_t>(2LL * u.sptNeed, CountSupportSquads(unit));
        v.support = int(std::min<int64_t>(150, squads * 100 / u.sptNeed));
    } else {
        v.support = 100;
    }
    v.supply = std::max(0, v.supply);
    v.support = std::max(0, v.support);
    return v;
}

// The pool a nation keeps back from replacements.
int PoolReserve(int nation) {
    // Refill draws freely only above this level: for nations 2 to 6 a pool of 10 gives a plane
    // without a further test, a pool of 9 does not.
    return nation >= 2 && nation <= 6 ? 9 : 49;
}

// With a base, the group must be at an air base on the map, whatever its delay; without one, only
// delay 1 qualifies.
bool GroupHandled(const AirGroup_s& g, int id, int side) {
    if (g.airType <= 0 || g.player != side) return false;
    if (g.base > 0) return IsGroupAtMapAirBase(id);
    return g.delay == 1;
}

// Takes one plane from the first count and adds it to the second. An empty first count changes
// nothing, so callers need not test for it.
void MoveTarget(uint16_t& from, uint16_t& to) {
    if (from == 0) return;
    --from;
    if (to < UINT16_MAX) ++to;
}

// Opens a scope when asked to and closes it however the step ends.
class Scope_c {
  public:
    // The closing call is kept only if the scope was opened, so a scope that is switched off
    // closes nothing.
    Scope_c(bool on, void (*begin)(), void (*end)()) : end_(on ? end : nullptr) {
        if (on) begin();
    }
    ~Scope_c() {
        if (end_) end_();
    }
    Scope_c(const Scope_c&) = delete;
    Scope_c& operator=(const Scope_c&) = delete;

  private:
    void (*end_)();
};

class AviationSupport_c {
  public:
    explicit AviationSupport_c(int side) : side_(side), values_(kMaxUnits) {}

    void Run() {
        // One list of pilots per group for the whole phase (kept current as
        // pilots are made), and the refills' search for unassigned planes
        // goes on where it stopped: each group reads its own records
        // instead of scanning the tables, in the same order.
        const bool lists = !gPlainAviationSupport;
        const Scope_c pilotLists(
            lists, [] { BeginGroupPilotLists(-1); }, EndGroupPilotLists);
        // The plane searches close when this returns, before SettlePlanes starts to empty records;
        // the pilot lists stay open through both.
        RunPasses(lists);
        for (int j = 0; j < kPasses; ++j)
            AddEventMessage(kEventCatDebugLog, u"Planes added in phase %d: %d", j,
                            gAviationSupportTally.added[j]);
        SettlePlanes();
        AddEventMessage(kEventCatDebugLog, u"%d damaged planes were written off",
                        gAviationSupportTally.writtenOff);
    }

  private:
    int side_;
    std::vector<BaseValues_s> values_;
    // Set once the plane table had no record to give: the later rounds of
    // the refills only count and draw.
    bool recordsOut_ = false;

    void RunPasses(bool lists) {
        const Scope_c search(lists, BeginUnassignedPlaneSearch, EndUnassignedPlaneSearch);
        // With the plane table full each new plane would walk it three times.
        const Scope_c records(lists, BeginPlaneRecordSearch, EndPlaneRecordSearch);
        ComputeBases();
        const int planes = CountSidePlanes(side_);
        std::vector<uint8_t> handled(kMaxAirGroups, 0);
        const int year = gGameState.year;
        for (int j = 0; j < kPasses; ++j) {
            for (int id = 1; id < kMaxAirGroups; ++id) {
                AirGroup_s& g = gAirGroups[id];
                // Stands before the side test, so these two resets reach every group record, in
                // every pass.
                g.altTarget = 5000;
                g.traveled = 0;
                if (handled[id] || !GroupHandled(g, id, side_)) continue;
                if (j < kLastPass) {
                    // Passes 0 to 4 go back one year at a time: in 1943, pass 2 takes the types of
                    // 1941. Whatever is still unhandled, older or dated later, falls to the last
                    // pass.
                    if (AircraftAt(g.airType).year != year - j) continue;
                } else if (planes >= kManyPlanes && EngRandom(100) <= 100 - planes / 270) {
                    // At 15000 planes, 15000 / 270 is 55, so a draw of 45 or less leaves the group
                    // without support this turn; at 27000 the bound is down to 0.
                    continue;
                }
                handled[id] = 1;
                SupportGroup(id, j);
            }
        }
    }

    void ComputeBases() {
        for (int id = 1; id < kMaxUnits; ++id) {
            Unit_s& u = gUnits[id];
            // Cleared for the units of both sides, as the side test comes after it.
            u.airSupplyTons = 0;
            if (u.player != side_ || u.type <= 0 || GetUnitObType(id) != kObTypeAviation) continue;
            values_[id] = ComputeBaseValues(u, id);
            // The average of both percentages comes off the damage: supply 80 and support 100
            // repair 90 points, and the result stops at 0 before it is stored as a byte.
            const int repair = (values_[id].supply + values_[id].support) / 2;
            u.dam = uint8_t(std::max(0, u.dam - repair));
        }
    }

    void SupportGroup(int id, int pass) {
        AirGroup_s& g = gAirGroups[id];
        const bool based = g.base > 0;
        const int base = g.base;
        const BaseValues_s bv = based ? values_[base] : BaseValues_s{kUnbasedSupply, kUnbasedSupport};
        const int sum = based ? bv.supply + bv.support : kUnbasedSum;
        RecoverPilotFatigue(id);
        UpdateGroupPilotAverages(id);
        // Whole-number division: morale 55 asks for a rise of 4, and morale above 90 for none.
        RaiseGroupMorale(id, (100 - g.morale) / 10);

        const int maxPlanes = GetAirGroupMaxPlanes(id);
        // Supply 100 and support 100 aim for a full group; with 20 planes at most, 50 and 100 give
        // 15. Support of 150 can lift the target past the maximum, to 25.
        const int target = std::max(0, sum * maxPlanes / 200);
        const int cost = AircraftAt(g.airType).crew * kSupplyCostPerCrew;
        // The targets start from the real counts. Refill has to come after this, since it raises
        // nowReady along with ready for each plane it adds.
        g.nowReady = g.ready;
        g.nowDamaged = g.damaged;
        g.nowReserve = g.reserve;
        Refill(id, pass, maxPlanes);
        Breakdowns(id, based, bv, target, maxPlanes);
        Repairs(id, based, bv, target, maxPlanes, cost);
    }

    void Refill(int id, int pass, int maxPlanes) {
        AirGroup_s& g = gAirGroups[id];
        const bool supplied = g.base > 0 ? UnitAt(g.base).inSupply != 0 : g.delay == 1;
        if (!supplied || g.noReplace != 0) return;
        int have = g.ready + g.damaged + g.reserve;
        while (have < maxPlanes) {
            const int32_t pool = AircraftPoolAt(gAircraftPool, g.nat, g.airType);
            // At or below the reserve, the group must be short by more than a draw. With 20 planes
            // at most the draw is from 5, so a group of 12 always qualifies and one of 19 only
            // when the draw is 0.
            const bool draw = pool > PoolReserve(g.nat) ||
                              (pool > 0 && have < maxPlanes - GetAirGroupRandom(id, maxPlanes / 4));
            if (!draw) break;
            // Counts the request before a record is found, so with a full plane table the tally
            // exceeds the planes really added.
            ++gAviationSupportTally.added[pass];
            if (!recordsOut_ || gPlainAviationSupport) {
                if (AddReadyPlaneFromPool(g.airType, id) >= 0) {
                    if (g.nowReady < UINT16_MAX) ++g.nowReady;
                } else {
                    recordsOut_ = true;
                }
            }
            // The count grows even without a record, so a full table ends the round.
            have += EngRandom1(3);
        }
    }

    void Breakdowns(int id, bool based, const BaseValues_s& bv, int target, int maxPlanes) {
        AirGroup_s& g = gAirGroups[id];
        // At most one plane breaks down here. The chance grows as the ready count nears the
        // target, and support of 100 or more rules it out.
        if (GetAirGroupRandom(id, target + 1) < g.nowReady && GetAirGroupRandom(id, 100) > bv.support)
            MoveTarget(g.nowReady, g.nowDamaged);
        // Support of 150 beats a draw from 200 about three times in four and brings one plane
        // back; a group without a base gets one back without a draw.
        if ((bv.support > 100 && g.nowDamaged > 0 && GetAirGroupRandom(id, 200) < bv.support) ||
            (!based && g.nowDamaged > 0))
            MoveTarget(g.nowDamaged, g.nowReady);
        // Full supply and support add up to 200, which this draw cannot exceed. Planes then rest
        // only if the group is over its maximum or the base is out of supply or fuel.
        bool rest = GetAirGroupRandom(id, target + 1) < g.nowReady &&
                    GetAirGroupRandom(id, 200) > bv.support + bv.supply;
        rest = rest || g.nowReady > maxPlanes;
        if (based) rest = rest || UnitAt(g.base).sup < 1 || UnitAt(g.base).fuel < 1;
        if (!rest || g.nowReady == 0) return;
        MoveTarget(g.nowReady, g.nowReserve);
        // Each move lowers nowReady and with it the chance of the next: at a target of 20, 10
        // ready planes give 10 chances in 21, then 9.
        while (g.nowReady > 0 && GetAirGroupRandom(id, target + 1) < g.nowReady)
            MoveTarget(g.nowReady, g.nowReserve);
    }

    void Repairs(int id, bool based, const BaseValues_s& bv, int target, int maxPlanes, int cost) {
        AirGroup_s& g = gAirGroups[id];
        // This bounds the tries, not the planes moved, so a group at a poor base may stay below
        // its target.
        for (int i = 0; i < maxPlanes; ++i) {
            if (!based) {
                if (g.nowReady >= target) continue;
                MoveTarget(g.nowReserve, g.nowReady);
                MoveTarget(g.nowDamaged, g.nowReady);
                continue;
            }
            Unit_s& b = UnitAt(g.base);
            // The leader roll comes last, so it is made only once the draw, the supply and the
            // fuel have passed. Testing the cost first keeps the stock from going below zero.
            if (g.nowReserve > 0 && g.nowReady < target && GetAirGroupRandom(id, 100) < bv.support &&
                b.sup >= cost && b.fuel >= b.fNeed && RollLeaderAdminCheck(g.base)) {
                MoveTarget(g.nowReserve, g.nowReady);
                b.sup -= cost;
            }
            // Damaged planes come back more slowly than reserves: support 100 gives one chance in
            // four per try. They cost supply but need no fuel.
            if (g.nowDamaged > 0 && g.nowReady < target && GetAirGroupRandom(id, 400) < bv.support &&
                b.sup >= cost && RollLeaderAdminCheck(g.base)) {
                MoveTarget(g.nowDamaged, g.nowReady);
                b.sup -= cost;
            }
        }
    }

    void ReturnReservePlane(int plane, AirGroup_s& g) {
        Plane_s& p = gPlanes[plane];
        // Fetched before acType is cleared, since the type picks the pool.
        int32_t& pool = AircraftPoolAt(gAircraftPool, g.nat, p.acType);
        if (pool < INT32_MAX) ++pool;
        UnlinkPlanePilot(plane, kPlaneNoPilot, 0);
        p.state = 0;
        p.acType = 0;
        p.flight = kPlaneFlightLost;
        // Target and real count fall together, so the targets still match the planes that remain.
        if (g.nowReserve > 0) --g.nowReserve;
        if (g.reserve > 0) --g.reserve;
        if (g.total > 0) --g.total;
    }

    bool ShouldWriteOff(const Plane_s& p, int id) {
        const AirGroup_s& g = gAirGroups[id];
        const Aircraft_s& ac = AircraftAt(p.acType);
        const int year = gGameState.year;
        if (ac.year < year - 1) {
            // In 1943 a type of 1940 with durability 30 draws from 520 and is lost if the draw is
            // below its failure rate plus 3, provided no factory of the nation builds it.
            const int roll = GetAirGroupRandom(id, ac.durab * 4 + 400);
            if (roll < GetAircraftFailureRate(p.acType) + (year - ac.year) &&
                CountAircraftFactories(p.acType, g.nat) == 0)
                return true;
        }
        // Newer types, and old ones that passed the test above, still face this chance of about 1
        // in 100, and Soviet groups a further 1 in 50.
        if (GetAirGroupRandom(id, 100) == 0) return true;
        return g.nat == kNationSoviet && GetAirGroupRandom(id, 50) == 0;
    }

    void WriteOff(int plane, int id) {
        Plane_s& p = gPlanes[plane];
        const int type = p.acType;
        // The state changes while the record still has its type and group; the type is kept in a
        // local because the loss count and the log need it after the record is emptied.
        SetPlaneState(plane, kPlaneStateNone);
        AirGroup_s& g = gAirGroups[id];
        if (g.total > 0) --g.total;
        UnlinkPlanePilot(plane, kPlaneNoPilot, 0);
        p.state = 0;
        p.acType = 0;
        AddAircraftLoss(type, side_);
        int32_t& other = gGameState.airLossOther[side_];
        if (other < INT32_MAX) ++other;
        LogDebug(u"Damaged plane was written off %s", EngWiden(AircraftAt(type).name));
        AssignPilotsToPlanes(id);
        ++gAviationSupportTally.writtenOff;
    }

    void SettlePlanes() {
        for (int r = 1; r < kMaxPlanes; ++r) {
            Plane_s& p = gPlanes[r];
            const int id = p.group;
            if (id <= 0 || id >= kMaxAirGroups || p.acType <= 0) continue;
            AirGroup_s& g = gAirGroups[id];
            if (g.player != side_) continue;
            if (p.state == kPlaneStateReserve && GroupHandled(g, id, side_)) {
                // The fuller the group, the likelier the return: at 10 planes of 20 about one
                // reserve plane in four goes, at 40 of 20 about three in four. Each return lowers
                // the counts and so eases the odds for the next plane.
                const int have = GetAirGroupRandom(id, g.damaged + g.ready + g.reserve);
                if (have >= GetAirGroupRandom(id, GetAirGroupMaxPlanes(id))) {
                    ReturnReservePlane(r, g);
                    continue;
                }
            }
            // The targets become real states here. The earlier state is remembered so that only a
            // plane that has just become ready is given a pilot.
            const int before = p.state;
            SetPlaneState(r, GetPlaneStateForTargets(r));
            if (p.state == kPlaneStateReady && before != kPlaneStateReady) AssignBestPilotToPlane(id, r);
            // Tested after the state is settled, so a plane that has just been repaired is not
            // written off.
            if (p.state == kPlaneStateDamaged && ShouldWriteOff(p, id)) WriteOff(r, id);
        }
    }
};

} // namespace

int CountSidePlanes(int side) {
    int n = 0;
    for (int r = 0; r < kMaxPlanes; ++r) {
        const Plane_s& p = gPlanes[r];
        if (p.acType <= 0 || p.state == 0 || p.group <= 0 || p.group >= kMaxAirGroups) continue;
        if (gAirGroups[p.group].player == side) ++n;
    }
    return n;
}

void AddAviationSupport(int side) {
    // Reset ahead of the early return, so a skipped step leaves zeros and not the tallies of the
    // previous call.
    gAviationSupportTally = AviationSupportTally_s{};
    if (gGameState.turn < 1 || side < 1 || side > 2) return;
    for (int16_t& n : gGameState.pilotsCreated)
        n = 0;
    AviationSupport_c(side).Run();
}

int TakeReadyPlaneForTraining(int group) {
    if (!IsAirGroupId(group) || group <= 0) return -1;
    // The group's roster, when one is open, lists its planes in id order:
    // the first ready one is the one a scan of the table finds.
    const std::vector<int32_t>* listed = GroupRosterPlanes(group);
    const int n = listed ? int(listed->size()) : kMaxPlanes;
    for (int k = 0; k < n; ++k) {
        const int r = listed ? (*listed)[size_t(k)] : k;
        const Plane_s& p = gPlanes[r];
        // Roster entries pass the same tests as table records, so a listed plane that is no longer
        // ready is passed over.
        if (p.group != group || p.state != kPlaneStateReady || p.acType <= 0) continue;
        UnlinkPlanePilot(r, kPlaneNoPilot, 0);
        return r;
    }
    return -1;
}

void TrainAirUnits(int side) {
    int flown = 0, damaged = 0, destroyed = 0;
    // Every training flight takes a plane of its pilot's group and may
    // recount the group: the rosters, made once, spare a walk of both tables
    // per flight.
    const GroupRosters_c rosters;
    for (int id = 1; id < kMaxPilots; ++id) {
        Pilot_s& pilot = gPilots[id];
        // A free record is no pilot, and a killed or captured pilot keeps his
        // record but flies no more.
        if (pilot.exp >= kTrainingExperienceLimit || pilot.status == kPilotStatusFree ||
            pilot.status == kPilotStatusCaptured || pilot.status == kPilotStatusKilled)
            continue;
        const int group = pilot.group;
        if (group <= 0 || !IsAirGroupId(group)) continue;
        const AirGroup_s& g = gAirGroups[group];
        if (g.player != side || g.airType <= 0 || g.delay >= 3 || g.ready == 0) continue;
        if (!IsGroupAtBaseOrReserve(group, 1, 2)) continue;
        const int plane = TakeReadyPlaneForTraining(group);
        if (plane < 0) continue;
        ++flown;
        // The plane's own pilot was unlinked when it was taken, which leaves the seat free for
        // this one.
        LinkPilotToPlane(id, plane);
        // A training flight is no mission's: the plane keeps no flight of an
        // earlier one (whose record is not saved).
        gPlanes[plane].flight = 0;
        // At experience 45 both draws are from 50: 1 in 50 destroys the plane; otherwise 45 in 50
        // earn a point and 5 in 50 damage it. The risk shrinks as experience grows.
        const int first = EngRandom(pilot.exp + 5);
        const int second = EngRandom(pilot.exp + 5);
        if (first == 0) {
            LosePlane(plane, -1);
            AssignPilotsToPlanes(group);
            ++destroyed;
        } else if (second > 4) {
            if (pilot.exp < UINT8_MAX) ++pilot.exp;
        } else {
            // A plane counted as damaged leaves the group for the pool, so the group's pilots are
            // matched to its planes again.
            DetachPlaneToPool(group, plane);
            AssignPilotsToPlanes(group);
            ++damaged;
        }
    }
    AddEventMessage(kEventCatPilotTraining, u"%d training missions were flown", flown);
    AddEventMessage(kEventCatPilotTraining, u"%d aircraft were damaged flying training missions", damaged);
    AddEventMessage(kEventCatPilotTraining, u"%d aircraft were destroyed flying training missions",
                    destroyed);
}

void OrganizeAxisAirGroups() {
    if (gGameState.turn < 2 || IsDateBefore(1943, 10, 1)) return;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.nat != kNationGermany || g.player != kSideAxis || g.airType <= 0) continue;
        if (!IsGroupAtBaseOrReserve(id, 1, 2) || !AirGroupNameContains(id, "/StG")) continue;
        // The new name no longer passes the test above, so repeated calls change nothing more; a
        // group that is skipped now can be renamed on a later turn.
        RenameAirGroupText(id, "/StG", "/SG");
    }
}
