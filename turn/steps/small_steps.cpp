/*
 * Carries out short steps of the turn, each a walk over the unit, battle, pool or hex tables that
 * changes the records in place. Unit walks begin at id 1, type 0 marks an unused record, and
 * changes of position or delay made here are reported through NoteUnitPositionChange.
 * RunAutoLandRecon opens a ReconHoldingsScope_s so that GetUnitReconValue reads prepared lists
 * instead of the whole table. PlaceFirstRumanianArmy brings in an army, its units and its corps
 * through EnterMap, which puts the delay back when a hex refuses a unit.
 */
#include "turn/steps/small_steps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "ai/values/ring_searches.h"
#include "air/detection.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/command/admin_points.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_numbers.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/entry_effects.h"
#include "ground/attacks/displacement.h"
#include "ground/move/move_execution.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/random_streams.h"
#include "state/game/loss_counters.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/disband_unit.h"

namespace {

constexpr int kFirstHqObType = 500;        // formation types from here on are HQ types
constexpr int kSurrenderBattleResult = 13; // a battle record of a surrender
constexpr int kAirMissionSideOffset = 10;  // Battle_s side field of an air mission
constexpr int kStartAdminIncome = 50;
constexpr int kSovietAdminIncome1942 = 60;
constexpr int kMoraleCeiling = 99;
constexpr int kTransitAircraftTypes = 500; // aircraft types the transit release looks at
constexpr int kReconDetectFloor = 5;       // level a unit next to the enemy is at least seen at
constexpr int kDelayOutOfReach = 299;      // a longer delay keeps the Rumanian army away

// 0 means that no bound is set, and the whole map applies; the callers treat the result as
// exclusive.
int PlayMaxX() {
    return gGameState.playMaxX == 0 ? kWholeMapPlayMaxX : gGameState.playMaxX;
}
int PlayMaxY() {
    return gGameState.playMaxY == 0 ? kWholeMapPlayMaxY : gGameState.playMaxY;
}

// Stops at the 16-bit limits instead of wrapping: 32760 plus 30 gives 32767.
int16_t AddI16(int16_t v, int by) {
    return int16_t(std::clamp(int(v) + by, int(INT16_MIN), int(INT16_MAX)));
}

bool IsCommandHq(const Unit_s& u) {
    return u.hq >= kHqHighCommand && u.hq <= kHqCorps;
}

int UnitSide(const Unit_s& u) {
    return u.player;
}

// The recon weight of an element type code.
int ReconWeight(int code) {
    switch (code) {
    case 7:
    case 11:
    case 26:
    case 27:
    case 41:
    case 49:
        return 4;
    case 3:
    case 12:
    case 16:
    case 19:
    case 38:
    case 42:
    case 50:
    case 70:
    case 73:
    case 76:
        return 2;
    case 1:
    case 13:
    case 20:
    case 24:
    case 28:
    case 35:
    case 40:
    case 47:
    case 48:
    case 52:
    case 53:
    case 64:
    case 65:
    case 68:
    case 77:
        return 1;
    default:
        return 0;
    }
}

// One unit's share of a recon value (before the final division by 100).
int64_t UnitReconShare(int unit) {
    // Each squad passes through experience, fatigue and morale in turn, rounding up at every
    // stage. Ten elements of weight 2 give 3000; experience 50 makes 1500, fatigue 20 makes 1200
    // and morale 50 makes 600, which is 6 after the caller's division by 100.
    const Unit_s& u = gUnits[unit];
    int64_t sum = 0;
    for (const Squad_s& s : u.sqd) {
        if (s.u <= 0 || s.num <= 0 || !IsGroundElemId(s.u)) continue;
        const int d = int(ClampI32(int64_t(s.num) * ReconWeight(GroundElemAt(s.u).type) * 150));
        if (d <= 0) continue;
        const int seen = CeilDiv(int(ClampI32(int64_t(s.exp) * d)), 100);
        const int rested = CeilDiv(int(ClampI32(int64_t(seen) * (100 - s.fat) * 3)), 300);
        sum += CeilDiv(int(ClampI32(int64_t(rested) * u.morale)), 100);
    }
    return sum;
}

void ChangeDetection(int unit, int delta) {
    ChangeDetectionLevel(unit, delta);
}

// The unit's recon against the enemy's: +2 detection for the enemy when won.
bool WinsReconContest(int spotter, int target) {
    // Both draws use the target's random stream, so their order affects the result. The + 2 leaves
    // a unit without recon a chance, and a tie goes to the target.
    const int a = GetUnitRandom(target, GetUnitReconValue(spotter) + 2);
    const int b = GetUnitRandom(target, GetUnitReconValue(target) + 2);
    return b < a;
}

// The low half holds x and the high half y; the callers test for 0, no hex found, before
// unpacking.
HexXY_s UnpackPlacement(uint64_t packed) {
    return {int32_t(uint32_t(packed & 0xFFFFFFFFu)), int32_t(uint32_t(packed >> 32))};
}

// A hex near (x, y) for a Soviet unit: first among Axis-held hexes, then,
// when the spot is quiet, among Soviet ones.
uint64_t FindRumanianPlacement(int x, int y) {
    uint64_t found = FindPlacementHexNear(x, y, kSideAxis, 1);
    if (found == 0 && !IsEnemyAdjacent(x, y, kSideSoviet)) found = FindPlacementHexNear(x, y, kSideSoviet, 1);
    return found;
}

// A unit the hex refuses (its entry limits, a full stack) keeps waiting off
// the map with its delay, rather than standing nowhere as arrived.
bool EnterMap(int unit, HexXY_s hex) {
    Unit_s& u = gUnits[unit];
    const int16_t delay = u.delay;
    const uint8_t frozen = u.frozen;
    // Delay and frozen are cleared before the placement and restored if x is still not positive
    // afterwards, so a refused unit can be tried again.
    u.delay = 0;
    NoteUnitPositionChange();
    u.frozen = 0;
    PlaceUnitInHex(unit, hex.x, hex.y, false);
    if (u.x > 0) return true;
    u.delay = delay;
    NoteUnitPositionChange();
    u.frozen = frozen;
    return false;
}

// Up to ten random spots in the south; the last spot tried decides.
bool PlaceAtRandomSouthernHex(int unit) {
    uint64_t found = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int x = 44 + EngRandom1(20);
        const int y = 118 + EngRandom1(5);
        found = FindRumanianPlacement(x, y);
        // Ends the search at the first spot without an enemy beside it; if ten spots fail this
        // test, the tenth one's result stands.
        if (!IsEnemyAdjacent(x, y, kSideSoviet)) break;
    }
    if (found == 0) return false;
    return EnterMap(unit, UnpackPlacement(found));
}

// The units attached to the HQ that wait off the map (no HQs) follow it in.
void PlaceAttachedUnits(int hq) {
    // Units without a positive delay are passed over, and one that finds no hex keeps waiting
    // while the others are still tried.
    const int hx = gUnits[hq].x, hy = gUnits[hq].y;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hhq != hq || u.x >= 1 || u.hq >= 1 || u.delay <= 0) continue;
        const uint64_t found = FindRumanianPlacement(hx, hy);
        if (found == 0 || !EnterMap(id, UnpackPlacement(found))) continue;
        ResolveUnitNameClash(id);
    }
}

void EraseUnit(int unit) {
    // Called while the record is still filled in. The tables indexed by the same id are then
    // cleared with it, so that a later unit in this slot inherits nothing.
    NoteUnitLeavesPlay(unit);
    gUnits[unit] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[unit] = UnitAux_s{};
    gGameState.unitWithdrawal[unit] = 0;
    gGameState.unitStatus[unit] = 0;
}

} // namespace

// Takes the first matching case, so a unit is displaced or destroyed at most once per walk. An
// ordinary unit has to stand on ground its side owns; a partisan is moved when its own side owns
// the hex, or when enemy units are in it or next to it.
void DisplaceMisplacedUnits() {
    for (int id = 1; id < UnitTableEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x <= 0) continue;
        const int side = UnitSide(u);
        const int x = u.x, y = u.y;
        const bool partisan = IsPartisanUnit(id);
        const int owner = HexControlAt(x, y).owner;
        // A non-combat or routed unit beside the enemy may stay as long as a combat unit counted
        // by the list shares its hex.
        if ((!IsCombatUnit(id) || u.routed != 0) && ListCombatUnitsInHex(x, y, side) == 0 &&
            IsEnemyAdjacent(x, y, side)) {
            DisplaceUnit(id);
        } else if (IsWaterHex(x, y)) {
            DisplaceUnit(id);
        } else if (owner != side && !partisan) {
            DisplaceUnit(id);
        } else if (partisan && (owner == side || ListSideUnitsInHex(x, y, GetOtherSide(side)) > 0 ||
                                IsEnemyAdjacent(x, y, side))) {
            DisplaceUnit(id);
        } else if (IsUnitEmpty(id) && u.hq < 1 && IsEnemyAdjacent(x, y, side)) {
            DestroyUnit(id, false, false);
        }
    }
}

void ResetAirBaseMoves() {
    for (int id = 1; id < kMaxUnits; ++id) {
        // Air bases of both sides get their full movement back, and below every air group's
        // travelled distance starts again from zero.
        Unit_s& u = gUnits[id];
        if (u.type != 0 && u.hq == kHqAirBase && u.x > 0) u.cur = u.move;
    }
    for (int g = 1; g < kMaxAirGroups; ++g)
        gAirGroups[g].traveled = 0;
}

void SetInitialHexOwnership() {
    const int maxX = PlayMaxX(), maxY = PlayMaxY();
    // Hexes outside both bands keep their owner, such as x 60, y 60. At x 40, y 20 both bands
    // apply and the Axis one wins. The comparison is with startOwner, so a hex that began with the
    // right side is not captured again.
    for (int x = 1; x < maxX; ++x) {
        for (int y = 0; y < maxY; ++y) {
            if (IsWaterHex(x, y)) continue;
            const int start = HexControlAt(x, y).startOwner;
            const bool axisBand = (x < 78 && y < 4) || (x < 75 && y < 14) || (x < 45 && y >= 44 && y <= 54) ||
                                  x < 44 || (x < 75 && y > 117);
            // A hex of the Axis band stays Axis even when it already was: it
            // is not offered to the Soviet bands, which overlap it.
            if (axisBand) {
                if (start != kSideAxis) CaptureHex(x, y, kSideAxis, false);
                continue;
            }
            const bool sovietBand = (y >= 15 && y <= 40) || x > 80 || (x > 75 && y >= 6 && y <= 11) ||
                                    (x > 72 && y >= 109 && y <= 115);
            if (sovietBand && start != kSideSoviet) CaptureHex(x, y, kSideSoviet, false);
        }
    }
}

void RemoveEmptyUnits(int side) {
    // Only the side's own units are removed: the other side's stand as they
    // were, so their distances come from one flood.
    const EnemyDistanceScope_s distances(side);
    for (int id = 1; id < UnitTableEnd(); ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != side || u.x <= 0 || u.hq > 0) continue;
        // A unit is removed only if an enemy combat unit is nearer than 10, it is out of supply
        // and its hex has a supply grid value below 1; emptiness is tested last.
        if (NearestEnemyCombatUnitDistance(id) >= 10) continue;
        if (u.inSupply != 0 || SupplyGridAt(u.x, u.y) >= 1) continue;
        bool holds = false;
        for (Squad_s& s : u.sqd) {
            // Negative counts are raised to zero first, so that they cannot cancel real ones: num
            // -2 with dam 1 still counts as holding something. The loop ends at the first squad
            // that does, leaving later squads as they are.
            if (s.num < 0) s.num = 0;
            if (s.dam < 0) s.dam = 0;
            if (s.u > 0 && s.num + s.dam > 0) {
                holds = true;
                break;
            }
        }
        if (holds) continue;
        // The message is built before DestroyUnit, while the unit's record can still supply its
        // name and type.
        AddEventMessage(kEventCatDisbanded, u"%s %s was disbanded", UnitNameWide(id).c_str(),
                        UnitTypeNameWide(id).c_str());
        DestroyUnit(id, true, false);
    }
}

void ResetLossCounters() {
    ClearBattleLossCounters();
    ClearTurnLossCounters();
    GameState_s& gs = gGameState;
    const int s = gs.playerSide;
    // The array is indexed by the side to move, so a value outside 0 to 2 is skipped.
    if (s >= 0 && s < 3) {
        gs.vehicleStats[s][kVehicleStatLostInCombat] = 0;
        gs.vehicleStats[s][kVehicleStatCaptured] = 0;
    }
}

// Wipes the side's own battles and air missions but spares surrenders, while surrenders recorded
// under the other side are wiped. A surrender record thus outlives its attacker's clearing and
// goes at the opponent's. Records are blanked in place, and the statistics row of the same index
// goes with them.
void ClearPlayerBattles(int side) {
    const int other = GetOtherSide(side);
    for (int r = 0; r < kMaxBattles; ++r) {
        const Battle_s& b = gBattles[r];
        const int s = b.attackerSide;
        const bool own =
            (s == side || s == side + kAirMissionSideOffset) && b.result != kSurrenderBattleResult;
        const bool surrendered =
            (s == other || s == other + kAirMissionSideOffset) && b.result == kSurrenderBattleResult;
        if (!own && !surrendered) continue;
        gBattles[r] = Battle_s{};
        gBattleStats[r] = BattleElemStats_s{};
    }
}

void AddAdminPoints(int side) {
    GameState_s& gs = gGameState;
    if (gs.turn < 1 || (side != kSideAxis && side != kSideSoviet)) return;
    int16_t& income = gs.adminIncome[side];
    if (income < 1)
        income = kStartAdminIncome;
    else if (side == kSideSoviet && gs.year == 1942 && gs.month == 4 && income == kStartAdminIncome)
        income = kSovietAdminIncome1942;
    const int mover = gs.playerSide >= 0 && gs.playerSide < 4 ? gs.playerSide : 0;
    // The level comes from the side to move, not from the side receiving the points. An income of
    // 50 at level 120 gives 60.
    int gain = int(ClampI32(int64_t(income) * gs.options.words[mover][kOptAdminLevel] / 100));
    const int current = gs.adminPoints[side];
    // Cuts the gain to what fits below the maximum: with 10 points of room, a gain of 60 becomes
    // 10.
    if (int64_t(current) + gain > kAdminPointsMax) gain = kAdminPointsMax - current;
    ChangeAdminPoints(side, gain, true);
}

// Lifts a command HQ to the lowest morale among the combat units attached directly to it on the
// map, and does not lower it. With units at 55 and 70, an HQ at 40 rises to 55 and one at 60
// stays.
void ResetHqMorale(int side) {
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& hq = gUnits[i];
        // Runs before the side test, so an HQ level on a unit whose type is not an HQ type is
        // cleared for both sides.
        if (hq.hq != 0 && hq.type < kFirstHqObType) hq.hq = 0;
        if (!IsCommandHq(hq) || hq.player != side || hq.x <= 0) continue;
        int lowest = kMoraleCeiling;
        // Stays false when there are no such units or none is below 99, so the starting value 99
        // is not given to the HQ as morale.
        bool below = false;
        for (int j = 1; j < UnitTableEnd(); ++j) {
            const Unit_s& u = gUnits[j];
            if (u.hhq != i || u.x <= 0 || !IsCombatUnit(j)) continue;
            if (u.morale < lowest) {
                lowest = u.morale;
                below = true;
            }
        }
        if (below && hq.morale < lowest) hq.morale = int16_t(lowest);
    }
}

void AssignMissingHqLeaders() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || !IsCommandHq(u) || u.x <= 0 || u.leader > 0 || u.delay > 0) continue;
        const int leader = AssignBestLeader(id, false);
        if (!IsLeaderId(leader)) continue;
        // Unit and leader point at each other, so both records change together. When no leader is
        // found, the HQ stays without one.
        u.leader = int16_t(leader);
        Leader_s& l = LeaderAt(leader);
        l.unit = int16_t(id);
        l.dismissDelay = 0;
    }
}

void TrainNewPilots() {
    // Indexed by nation. The loop bound of 30 matches the table's length, so the two have to
    // change together.
    static constexpr int kTrained[30] = {0,  30, 10, 10, 10, 10, 10, 20, 40, 10, 10, 60, 90, 40, 60,
                                         10, 10, 10, 20, 20, 20, 10, 10, 10, 10, 0,  0,  0,  0,  0};
    int16_t* pool = gGameState.pilotPool;
    for (int nat = 1; nat < 30; ++nat)
        pool[nat] = AddI16(pool[nat], kTrained[nat]);
}

void RemoveUnitsDisruption(int side) {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // The position is not checked, so undelayed units off the map are included.
        if (u.type != 0 && u.player == side && u.delay <= 0) ConvertDisruptionToFatigue(id);
    }
}

void ReleaseReturningElements() {
    for (int nat = 0; nat < kPoolNationCount; ++nat) {
        for (int e = 0; e < kMaxGroundElems; ++e) {
            int32_t& transit = gElemTransitPool[nat][e];
            const int32_t c = transit;
            // A quarter of the waiting elements comes back per call, rounded down but at least
            // one: 10 releases 2 and leaves 8, and 3 releases 1. Without that minimum the last
            // three would stay in transit for good.
            const int32_t moved = c > 3 ? c / 4 : c >= 1 ? 1 : 0;
            if (moved == 0) continue;
            transit = c - moved;
            gElemPool[nat][e] = ClampI32(int64_t(gElemPool[nat][e]) + moved);
        }
        for (int a = 0; a < kTransitAircraftTypes && a < kMaxAircraft; ++a) {
            int32_t& transit = gAircraftTransitPool[nat][a];
            const int32_t c = transit;
            const int32_t moved = c > 3 ? c : c >= 1 ? 1 : 0;
            if (moved == 0) continue;
            transit = c - moved;
            gAircraftPool[nat][a] = ClampI32(int64_t(gAircraftPool[nat][a]) + moved);
        }
    }
}

// Works in two walks: the first mends or dissolves units whose superior no longer fits, the second
// erases units attached to a city that belongs to another side.
void FixUnitAssignments() {
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.type == 0) continue;
        const int hhq = u.hhq;
        const bool namesUnit = hhq >= 1 && hhq < kMaxUnits;
        bool broken = false;
        // For a unit held off the map, the superior must be on the map, of the same side and
        // nation, and have stack weight. While either of the two is still delayed, the link is
        // left alone.
        if (u.x < 1 && u.delay <= 0 && namesUnit && gUnits[hhq].delay <= 0) {
            const Unit_s& h = gUnits[hhq];
            broken = !IsUnitOnMap(hhq) || h.player != u.player || h.nat != u.nat ||
                     GetUnitStackWeight(hhq, true, true) < 1;
        } else if (u.x > 0 && IsUnitOnMap(i)) {
            // A location named as superior is left as it is: the sides of
            // units are what this compares. A high command heads its chain
            // and has no superior to mend.
            const bool top = u.hq == kHqHighCommand && hhq < 1;
            broken =
                !top && (hhq < 1 || (namesUnit && (!IsUnitOnMap(hhq) || gUnits[hhq].player != u.player)));
        }
        if (!broken) continue;

        const bool onMap = IsUnitOnMap(i);
        int best = 0;
        if (onMap) {
            for (int h = 1; h < kMaxUnits; ++h) {
                const Unit_s& c = gUnits[h];
                // Never the unit itself: a unit is not its own superior.
                if (h == i || c.type == 0 || !IsCommandHq(c) || c.nat != u.nat || c.x <= 0) continue;
                // The lowest hq value wins, which is the highest command, and on a tie the lower
                // id.
                if (best == 0 || c.hq < gUnits[best].hq) best = h;
            }
        }
        // Three outcomes: a new superior, disbanding for a unit that is not on the map, or no
        // change for a unit on the map whose nation has no command HQ there.
        if (best != 0) {
            AddEventMessage(kEventCatDebugLog, u"Fixed broken assignment of unit %d from %d to %d", i, hhq,
                            best);
            u.hhq = int16_t(best);
        } else if (!onMap) {
            AddEventMessage(kEventCatDebugLog, u"Fixed broken assignment of unit %d from %d to (disbanded)",
                            i, hhq);
            u.hhq = 0;
            DisbandUnit(i);
        }
    }
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // References from kUnitRefLocation upward name a location, not a unit; UnitRefLocation
        // turns them into the city id.
        if (u.type == 0 || u.x >= 1 || u.delay > 0 || u.hhq < kUnitRefLocation) continue;
        const int loc = UnitRefLocation(u.hhq);
        if (!IsCityId(loc) || CityAt(loc).player == u.player) continue;
        AddEventMessage(kEventCatDebugLog, u"Erased city flak unit %d assigned to city %d", i, loc);
        EraseUnit(i);
    }
}

namespace {

// When set, scopes opened afterwards build no lists, and GetUnitReconValue walks the whole table.
bool gPlainLandRecon = false;
// While a ReconHoldingsScope_s is open: the units each unit holds off the
// map, by holder, in id order.
std::vector<std::vector<int32_t>> gHeldByHolder;
bool gHeldListed = false;

} // namespace

// Sums the unit's own share and those of the units attached directly to it off the map, and
// divides by 100 once at the end, rounding up, so small shares add together before the rounding.
int GetUnitReconValue(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    int64_t sum = 0;
    const auto take = [&](int id) {
        if (IsUnitOnMap(id) && !IsPartisanUnit(id)) sum += UnitReconShare(id);
    };
    take(unit);
    // Also applied to the prepared lists, since they are a snapshot: a unit that has left its
    // holder since then is dropped. One attached after the scope opened is not seen until the next
    // scope.
    const auto held = [&](int id) {
        return id != unit && gUnits[id].type != 0 && gUnits[id].x < 1 && gUnits[id].hhq == unit;
    };
    if (gHeldListed) {
        for (int id : gHeldByHolder[size_t(unit)])
            if (held(id)) take(id);
    } else {
        for (int id = 1; id < kMaxUnits; ++id)
            if (held(id)) take(id);
    }
    return CeilDiv(int(ClampI32(sum)), 100);
}

void SetPlainLandRecon(bool plain) {
    gPlainLandRecon = plain;
}

ReconHoldingsScope_s::ReconHoldingsScope_s() {
    // A scope opened inside another does nothing and does not become owner, so its end leaves the
    // outer lists in use.
    if (gPlainLandRecon || gHeldListed) return;
    gHeldByHolder.resize(size_t(kMaxUnits));
    for (std::vector<int32_t>& l : gHeldByHolder)
        l.clear();
    // Filling in id order gives the same order of summing as the full table walk.
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& h = gUnits[id];
        if (h.type != 0 && h.x < 1 && h.hhq >= 1 && h.hhq < kMaxUnits)
            gHeldByHolder[size_t(h.hhq)].push_back(id);
    }
    gHeldListed = owner_ = true;
}

ReconHoldingsScope_s::~ReconHoldingsScope_s() {
    if (owner_) gHeldListed = false;
}

void RunAutoLandRecon() {
    if (gGameState.turn < 1) return;
    // Every contest weighs both units with the units they hold: those are
    // gathered once instead of walking the table for every contest.
    const ReconHoldingsScope_s holdings;
    // Lowers and raises detection in one walk, so id order matters: a unit's level may already
    // have been raised by a lower id when its own drop is applied. Splitting the walk would change
    // the results.
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.type == 0 || u.x <= 0 || IsPartisanUnit(i)) continue;
        // Both cached combat values of the unit are reset here, whether or not an enemy is near.
        gUnitCvCache[i][0] = 0;
        gUnitCvCache[i][1] = 0;
        ChangeDetection(i, u.hq == kHqAirBase ? -1 : -(1 + GetUnitRandom(i, 5)));
        const int side = u.player;
        // Units without an adjacent enemy stop here, with just the drop in detection applied.
        if (!IsEnemyAdjacent(u.x, u.y, side)) continue;
        u.hidden = 0;
        ChangeDetection(i, 2);
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny)) continue;
            UnitList_s enemies{};
            const int n = ListSideUnitsInHex(nx, ny, GetOtherSide(side), &enemies);
            for (int k = 0; k < n; ++k) {
                const int e = enemies.ids[k];
                if (!IsUnitId(e)) continue;
                gUnits[e].hidden = 0;
                ChangeDetection(e, 2);
                // A second contest is held only after the first is won, so one spotter raises an
                // enemy by 2, 4 or 6.
                if (WinsReconContest(i, e)) {
                    ChangeDetection(e, 2);
                    if (WinsReconContest(i, e)) ChangeDetection(e, 2);
                }
            }
        }
        // Applied last, after the drop and the gains, so a unit in contact ends its own pass at 5
        // or more.
        if (u.detect < kReconDetectFloor) u.detect = kReconDetectFloor;
    }
}

// The army comes in first, since its units are placed around its position. Its corps then get
// random spots of their own, and the units of a corps that finds no place keep waiting with it.
// Once the army is on the map, further calls do nothing.
void PlaceFirstRumanianArmy() {
    const int army = FindNationUnitByName(kNationSoviet, "1st Rum. Army", false);
    if (!IsUnitId(army)) return;
    const Unit_s& a = gUnits[army];
    if (a.x > 0 || a.delay > kDelayOutOfReach) return;
    if (!PlaceAtRandomSouthernHex(army)) return;
    PlaceAttachedUnits(army);
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& c = gUnits[id];
        if (c.type == 0 || c.hhq != army || c.hq != kHqCorps || c.x >= 1 || c.delay <= 0) continue;
        if (PlaceAtRandomSouthernHex(id)) PlaceAttachedUnits(id);
    }
}

void ResolveUnitNameClash(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    // Keeps a copy of the old name, because the new number changes what UnitFullName returns and
    // the log line needs both.
    const std::string before = UnitFullName(unit);
    if (FindUnitNameClash(unit, before.c_str()) == 0) return;
    AssignUnitNumber(unit, 1);
    LogLogistics(u"[%d] %s was renamed %s", unit, EngWiden(before).c_str(),
                 EngWiden(UnitFullName(unit)).c_str());
}
