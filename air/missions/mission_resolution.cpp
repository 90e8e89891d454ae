/*
 * Turns a request for an air mission into flights, or into a list of groups to choose from, and
 * raises the defender's interceptors. A resolution fixes the launch base, gets the planes wanted
 * from doctrine and target, then walks the air groups in passes whose rising number p loosens the
 * limits on distance and radius; escorts and sweeps follow in the same way. The estimates repeat
 * the walk without flying anything. All of it shares gGameState.airSelection, which holds both the
 * chosen launch hex and the selected groups. Random draws sit between the checks, so moving a
 * check past a draw changes every later result.
 */
#include "air/missions/mission_resolution.h"

#include <algorithm>
#include <vector>

#include "ai/values/force_values.h"
#include "air/bases/air_bases.h"
#include "air/combat/strike_state.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/air_mission_modes.h"
#include "air/missions/air_mission_reach.h"
#include "air/missions/mission_bases.h"
#include "air/missions/air_supply.h"
#include "air/missions/group_passes.h"
#include "air/missions/mission_flights.h"
#include "air/missions/sorties.h"
#include "engine/core/random.h"
#include "forces/leaders/leader_checks.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_support.h"
#include "ground/move/entry_limits.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/stack_placement.h"
#include "turn/supply/unit_needs.h"
#include "turn/weather/weather.h"

// Set by each resolution attempt that wants planes, with the ground support form still included,
// so it can differ from the plain mission type the checks use.
int32_t gCurrentMissionType = 0;
// When nonzero, the estimates answer 0 for a strike too small or too thinly escorted, and the day
// count may ask the other side as well.
int32_t gAutoAirMission = 0;

namespace {

// First value of the pass number p. It is also a quantity in the limits: with "s > p - 5" the
// first strike pass admits only groups at distance 0 from the launch point. The two last-pass
// bounds below are exclusive.
constexpr int kFirstPass = 5;
constexpr int kLastStrikePass = 500;
constexpr int kLastEscortPass = 200;
// In hexes, compared with a radius of range / 30: an aircraft of range 900 has radius 30 and is
// held to 16 in ground support.
constexpr int kRadiusCapGroundSupport = 16;
constexpr int kNightVisibility = 31; // below: night
// Higher than the night limit above, so visibility 31 to 39 still brings escorts to a strike but
// sends the defender to the night interception.
constexpr int kInterceptNight = 40;
// The three limits apply to one shared list that strike, escorts and sweep fill in turn, hence the
// rising values. The test is "count > limit" after adding, so the strike stops at 14 entries.
constexpr int kSelectStrikeGroups = 13;
constexpr int kSelectEscortGroups = 18;
constexpr int kSelectSweepGroups = 21;

int ClassOf(int acType) {
    return AircraftAt(acType).type;
}

// Division rounded up: 25 by 4 gives 7. A divisor of zero or less gives 0, and the result is held
// between 0 and the largest int.
int Ceil(int64_t a, int64_t b) {
    return b <= 0 ? 0 : int(std::clamp<int64_t>((a + b - 1) / b, 0, INT32_MAX));
}

// The side owning the target: a unit's, a location's, else the side to move.
int TargetSide(int target) {
    // One number carries both kinds of target: from kUnitRefLocation up it is a location shifted
    // by that base, below it a unit id. The answer 0 means no owner was found; the strike code
    // then takes the side to move.
    if (target >= kUnitRefLocation) {
        const int loc = target - kUnitRefLocation;
        return IsCityId(loc) ? CityAt(loc).player : 0;
    }
    if (target > 0 && IsUnitId(target)) return gUnits[target].player;
    return 0;
}

// UnitHexDistance from each base to one hex, worked out once per base: the
// interception, escort and estimate passes ask it for every group in every
// pass, and no base moves while they run. The plain searches ask afresh.
class BaseDistance_c {
  public:
    // Allocates nothing, so an object can be made before it is known whether a distance will be
    // asked.
    BaseDistance_c(int x, int y) : x_(x), y_(y) {}
    int Of(int base) {
        // Ids outside the table go straight to the distance function, which keeps the index below
        // within bounds.
        if (gPlainMissionSearches || base <= 0 || base >= kMaxUnits) return UnitHexDistance(base, x_, y_);
        // The table is made at the first question. -1 marks a base not yet asked, which relies on
        // real distances being zero or more.
        if (known_.empty()) known_.assign(size_t(kMaxUnits), -1);
        int& d = known_[size_t(base)];
        if (d < 0) d = UnitHexDistance(base, x_, y_);
        return d;
    }

  private:
    int x_, y_;
    std::vector<int> known_;
};

// The id is tested before gUnits is read, so a group without a valid base can be passed in.
bool IsOnMapAirBase(int base) {
    return IsUnitId(base) && base > 0 && gUnits[base].hq == kHqAirBase && IsUnitOnMap(base);
}

// Chooses who may escort. Fighters qualify whatever their mission and fighter bombers unless set
// to ground attack, the same setting the strike passes demand of them outside air transport, so
// that setting decides which of the two roles a fighter bomber group gets.
bool IsBomberFighterOnDuty(const AirGroup_s& g) {
    const int cls = ClassOf(g.airType);
    return g.mission == kGroupMissionEscort || cls == kAircraftFighter ||
           (cls == kAircraftFighterBomber && g.mission != kGroundAttackMission);
}

// A full list drops the group without a sign to the caller. ids and flags are parallel arrays and
// must be written at the same index.
void AddToSelection(UnitList_s& s, int group, int flag) {
    if (s.count < 0 || s.count >= kUnitListMax) return;
    s.ids[s.count] = group;
    s.flags[s.count] = flag;
    ++s.count;
}

bool Listed(const UnitList_s& s, int group) {
    for (int i = 0; i < s.count && i < kUnitListMax; ++i)
        if (s.ids[i] == group) return true;
    return false;
}

// The escort or sweep passes of a strike; answers the planes flown (listed
// in the select-only form).
int FlyEscortPasses(int wanted, int mission, int nation, int targetSide, int launch, int d, bool capRadius,
                    bool selectOnly, int listLimit, int target) {
    // The same list the strike passes filled, so a group picked for the strike is not listed a
    // second time as escort.
    UnitList_s& sel = gGameState.airSelection;
    int flown = 0, flagged = 0;
    BaseDistance_c launchDistance(GetUnitHexX(launch), GetUnitHexY(launch));
    GroupPasses_c walk;
    for (int p = kFirstPass; p < kLastEscortPass; ++p) {
        for (int id = walk.Begin(); id != 0; id = walk.Next(id)) {
            AirGroup_s& g = gAirGroups[id];
            // On a full walk the lasting conditions are checked and the group is kept; fast walks
            // go over kept groups and skip them. Anything put inside these blocks must hold until
            // walk.Changed() is called.
            if (!walk.Fast() &&
                (g.player == 0 || g.airType <= 0 || g.nat != nation || !IsUnitId(g.base) || g.base <= 0))
                continue;
            const Aircraft_s& a = AircraftAt(g.airType);
            int R = a.range / 30;
            if (capRadius) R = std::min(R, kRadiusCapGroundSupport);
            const int s = launchDistance.Of(g.base);
            if (!walk.Fast()) {
                if (g.ready <= 0 || g.delay >= 1 || !CanGroupFlyMission(id) || !IsBomberFighterOnDuty(g))
                    continue;
                // Only the target's side is shut out here; it is the nation test above that ties
                // the escorts to the strike.
                if (g.player == targetSide) continue;
                // d is launch to target, s is base to launch. With R = 30 this allows d up to 30,
                // s up to 20 and both together up to 45, so a target at 30 leaves 15 for the way
                // to the launch base.
                if (2 * (d + s) > 3 * R || d > R || s > R / 3 + 10) continue;
                walk.Keep(id);
            }
            // The circle around the launch base grows by one hex every five passes: 1 hex at p =
            // 5, 20 hexes at p = 100.
            if (s > p / 5) continue;
            // Long-range groups are less likely to get past the early passes, which leaves the
            // near work to short-range ones. The draw comes before the map check, so it is spent
            // for a base off the map too.
            if (EngRandom1(std::max(R, 1)) > p || !IsUnitOnMap(g.base)) continue;
            // Two draws, the speed's before the distance flown: named, so
            // that no compiler can swap them.
            const int speedRoll = EngRandom(a.cruSpeed * p / 5);
            const int traveledRoll = EngRandom(g.traveled);
            // Planes that have flown much wait for later passes: at cruise speed 200 the speed
            // draw is over 1000 at p = 25 and over 2000 at p = 50. A tie keeps the group down.
            if (speedRoll <= traveledRoll) continue;
            if (g.nightFly != 0 || gUnits[g.base].player == targetSide) continue;
            if (!BasesShareAirCommand(id, g.base, launch)) continue;
            if (selectOnly) {
                if (Listed(sel, id)) continue;
                // The flag is decided before the group's planes are added, so the last flagged
                // group may overshoot. With 30 wanted and groups of 20, two are flagged for 40
                // planes and the third is listed unflagged.
                const bool flag = flagged < wanted;
                if (flag) flagged += g.ready;
                AddToSelection(sel, id, flag ? 1 : 0);
                if (sel.count > listLimit) return flagged;
                walk.Changed();
                continue;
            }
            // Written before the flight so that the group goes up as escort or sweep; nothing in
            // this function puts the former mission back.
            g.mission = int16_t(mission);
            flown += FlyAirGroupMission(id, target);
            // Reported even when no plane went up, so the next walk checks the groups afresh.
            walk.Changed();
            if (flown >= wanted) return flown;
        }
    }
    return selectOnly ? flagged : flown;
}

} // namespace

// An index out of range reads as 0, which the callers treat as a doctrine that asks for no planes.
int AirDoctrine(int side, int n) {
    return side >= 0 && side <= 2 && n >= 0 && n < 15 ? gGameState.airDoctrine[side][n] : 0;
}

// Counts up to 100 pass unchanged and draw nothing. Above that the size of n no longer matters:
// 101 and 5000 both become 100 shifted by the difference of two draws of 20.
int RandomiseLargeCount(int n) {
    if (n <= 100) return n;
    const int r1 = EngRandom(20);
    const int r2 = EngRandom(20);
    return 100 - r1 + r2;
}

// Each kind of mission scales a measure of the target by the side's doctrine setting. The order of
// the branches matters: air transport mode is asked before the mission type, so the type formulas
// do not apply there. A type and target that match no branch want 0 planes.
int GetMissionPlanesWanted(int target, int type, int kind, int side) {
    const GameState_s& gs = gGameState;
    const int mode = gs.mapMode;
    // A doctrine setting below 1 switches the mission off before anything is computed or drawn.
    if (type == kMissionInterdiction && AirDoctrine(side, kDoctrineInterdiction) < 1) return 0;
    if (type == kMissionGroundAttack && mode == kMapModeNormal &&
        AirDoctrine(side, kDoctrineGroundSupport) < 1)
        return 0;
    int64_t n = 0;
    int tx = 0, ty = 0;
    MissionTargetHex(target, &tx, &ty);
    if (mode == kMapModeAirTransport) {
        if (gAirliftUnit <= 0 || !IsUnitId(gAirliftUnit)) {
            n = 25;
        } else {
            const int need = GetUnitTransportNeed(gAirliftUnit, true, HasAirBaseNear(tx, ty));
            const int dist = HexDistance(gs.airSelection.x, gs.airSelection.y, tx, ty);
            // Distance raises the number: a need of 600 asks for 15 planes at 20 hexes and 85 at
            // 58. The floor of 7 keeps the divisor positive from 60 hexes on.
            n = need / std::max(60 - dist, 7);
        }
    } else if (type == kMissionSmallStrike) {
        n = 4;
    } else if (type == kMissionAirfieldAttack) {
        // The added 4 keeps an empty field worth a visit: at doctrine 100 it draws 8 planes, and
        // 46 ready planes draw 100.
        n = int64_t(AirDoctrine(side, kDoctrineAirfieldAttack)) * (CountReadyPlanesInUnitHex(target) + 4) /
            50;
    } else if (type == kMissionInterdiction && IsUnitId(target)) {
        const Unit_s& u = gUnits[target];
        const int d8 = AirDoctrine(side, kDoctrineInterdiction);
        // The second term caps the effort on large units: needs and trucks of 500 together at
        // doctrine 100 give 100, cut to 50.
        n = std::min<int64_t>((int64_t(u.sptNeed) + u.truck) * d8 / 500, d8 / 2);
    } else if (type == kMissionLocationStrike) {
        const int loc = target - kUnitRefLocation;
        // Stays 0 for a location that is not a city, and so no planes are wanted there.
        int64_t value = 0;
        if (IsCityId(loc))
            value =
                kind == kAirMissionKindFactory ? CityAt(loc).factoryValue : int64_t(CityAt(loc).pop) * 5 + 5;
        // At doctrine 100 a city of pop 3 is valued at 3 * 5 + 5 = 20 and asks for 80 planes.
        n = int64_t(AirDoctrine(side, kDoctrineCityAttack)) * value * 4 / 100;
    } else if (type == kMissionGroundAttack && mode == kMapModeGroundAttack && IsUnitId(target)) {
        // Has to come before the formula, which reads the unit's needs.
        RecomputeUnitNeeds(target, true);
        const Unit_s& u = gUnits[target];
        n = (int64_t(u.support) + u.sptNeed) * AirDoctrine(side, kDoctrineGroundAttack) / 250;
    } else if (type == kMissionGroundAttack && mode == kMapModeNormal && IsUnitId(target)) {
        // Support of a ground battle depends on its odds, so both sides' battle values are summed
        // first.
        const int att = SumSideBattleValue(gs.attackerSide, true);
        const int def = SumSideBattleValue(gs.defenderSide, false);
        ShowCombatMessage(2, u"%d : %d", att, def);
        double ratio = 1, inverse = 1;
        const bool axisAttacks = gs.attackerSide == kSideAxis;
        // The Axis value goes first whichever side attacks; axisAttacks tells the function which
        // of the two is the attacker.
        ComputeCombatOdds(axisAttacks ? att : def, axisAttacks ? def : att, axisAttacks, false, &ratio,
                          &inverse);
        // One figure for the odds, attacker to defender or the reverse as the two outputs stand.
        // The tiny floor prevents a division by zero.
        double r = ratio / std::max(inverse, 1e-9);
        const Unit_s& u = gUnits[target];
        const bool own = u.player == gs.playerSide;
        n = int64_t(u.sptNeed) * AirDoctrine(side, kDoctrineGroundSupport);
        // Only a target that does not belong to the side to move is scaled by the defence value of
        // its hex.
        if (!own) n *= GetHexDefenseValue(u.x, u.y);
        n /= 250;
        if (own) {
            n /= 2;
            // The thresholds below see half the odds. In full odds: under 2 no planes, 2 to 4 or
            // above 20 a quarter, 4 to 6 a half, and from 6 to 20 the whole of the already halved
            // number.
            r /= 2;
            if (r < 1)
                n = 0;
            else if (r < 2 || r > 10)
                n /= 4;
            else if (r < 3)
                n /= 2;
        } else if (r > 15) {
            n = 0;
        } else if (r > 4) {
            n = int64_t(double(n) * 4 / r);
        }
        // Brought down to about 100 before it is shared out, so the cap applies to the battle and
        // not to each unit: 100 planes over 5 listed units is 20 for each.
        n = RandomiseLargeCount(int(std::clamp<int64_t>(n, 0, INT32_MAX)));
        const int listed = own ? gs.attackers.count : gs.defenders.count;
        if (listed >= 1) n /= listed;
    }
    // The first-turn rule halves the effort of every mission except air transport.
    if (IsFirstTurnRule() && mode != kMapModeAirTransport) n /= 2;
    return RandomiseLargeCount(int(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

// Escorts are a percentage of the strike planes, set by the doctrine of the mission: 40 planes at
// 75 ask for 30. The small strike divides by 50 and so doubles it, 4 planes at 75 asking for 6. A
// combination without a branch gets none.
int GetEscortsWanted(int planes, int type, int side) {
    const int mode = gGameState.mapMode;
    if (type == kMissionInterdiction && AirDoctrine(side, kDoctrineInterdictionEscort) < 1) return 0;
    if (type == kMissionGroundAttack && mode == kMapModeNormal &&
        AirDoctrine(side, kDoctrineGroundSupportEscort) < 1)
        return 0;
    int64_t n = 0;
    // Air transport uses the escort setting of ground attack, whatever the mission type.
    if (mode == kMapModeAirTransport)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineGroundAttackEscort) / 100;
    else if (type == kMissionSmallStrike)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineAirfieldAttackEscort) / 50;
    else if (type == kMissionAirfieldAttack)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineAirfieldAttackEscort) / 100;
    else if (type == kMissionInterdiction)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineInterdictionEscort) / 100;
    else if (type == kMissionLocationStrike)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineCityAttackEscort) / 100;
    else if (type == kMissionGroundAttack && mode == kMapModeGroundAttack)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineGroundAttackEscort) / 100;
    else if (type == kMissionGroundAttack && mode == kMapModeNormal)
        n = int64_t(planes) * AirDoctrine(side, kDoctrineGroundSupportEscort) / 100;
    return RandomiseLargeCount(int(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

namespace {

// Step 2 of a resolution: the launch base.
int ChooseLaunchBase(int target, int requestingUnit, int type, bool groundSupport, bool selectOnly, int tx,
                     int ty) {
    const GameState_s& gs = gGameState;
    const int mover = gs.playerSide;
    const int targetSide = TargetSide(target);
    // Interdiction ignores any chosen hex and starts from the enemy air base nearest to the moving
    // unit.
    if (type == kMissionInterdiction) return FindNearestEnemyAirBase(target);
    // A requesting unit that belongs to neither the side to move nor the target's side gets a base
    // found from the target instead.
    if (requestingUnit > 0 && IsUnitId(requestingUnit) && gUnits[requestingUnit].player != mover &&
        gUnits[requestingUnit].player != targetSide && IsUnitId(target))
        return FindNearestOtherSideBase(target);
    const int best = AirMissionCellAt(tx, ty).bestBase;
    // A hex chosen beforehand wins over the best base of the target cell. In air transport a base
    // there without a transport group yields 0, with no fallback to the best base.
    if (gs.airSelection.x > 0 && !selectOnly) {
        int base = FindAirBaseInHex(gs.airSelection.x, gs.airSelection.y, 0);
        if (gs.mapMode == kMapModeAirTransport && base > 0 && !BaseHasTransportGroup(base)) return 0;
        return base > 0 ? base : best;
    }
    // Reached when no launch hex was chosen: ground support then starts from the own base nearest
    // to the target.
    if (groundSupport && IsUnitId(target) && target > 0) return FindNearestOwnBaseForTarget(target);
    return best;
}

// The checks of a strike pass that read only what no pass changes, in the
// order the pass asks them, up to the base's roll of a group while no nation
// is fixed; with noUnitRoll (a nation is fixed or the passes are past the
// rolls) also those after it, up to the first that may draw a base's stores.
bool CouldFly(const AirGroup_s& g, int id, int R, int d, int s, int tx, int ty, int type, int nation,
              int targetSide, int launch, bool noUnitRoll) {
    const GameState_s& gs = gGameState;
    const int mode = gs.mapMode;
    const bool transport = mode == kMapModeAirTransport;
    const int cls = ClassOf(g.airType);
    // Each test here repeats one of the strike pass and has to stay in step with it. A stricter
    // one would drop groups that could fly, because a group refused here is not kept for the fast
    // walks.
    if (!CanUnitEnterHex(g.base, tx, ty)) return false;
    if (transport && cls == kAircraftLevelBomber && gAirSupplyKind == 2) return false;
    if (!(cls != kAircraftFighterBomber || g.mission == kGroundAttackMission || transport)) return false;
    if (R <= 0 || (nation != 0 && g.nat != nation) || 2 * (d + s) > 3 * R || d > R) return false;
    if (!transport && s > R / 3 + 10) return false;
    // Interdiction wants quick arrival: cruise speed 240 admits targets under 30 hexes.
    if (type == kMissionInterdiction && d >= AircraftAt(g.airType).cruSpeed / 8) return false;
    if (!IsUnitOnMap(g.base)) return false;
    if (!noUnitRoll) return true;
    if (!transport && g.nightFly != gs.nightMission) return false;
    if (gUnits[g.base].player == targetSide) return false;
    if (transport) return true;
    // The stores were drawn for the group by the pass's first check.
    return g.ready > 0 && !IsFighterGroup(id) && BasesShareAirCommand(id, g.base, launch);
}

// The rolls a group makes in a strike pass before its reach is asked; false
// ends its turn in the pass. type: the mission type.
bool PassRolls(bool firstTurn, bool foreign, bool soviet, int d, int type, int committed, bool selectOnly) {
    // On the first turn a group not of the side to move needs a zero from a draw of 1000. Each
    // draw is made only if its condition holds, so the conditions shape the random sequence too.
    if (firstTurn && foreign && EngRandom(1000) != 0) return false;
    // The odds fall with distance: at 15 hexes a zero out of 1500 is needed.
    if (foreign && (gInterdictionActive || d >= 13) && EngRandom(std::max(d, 1) * 100) != 0) return false;
    // Soviet interdiction runs freely up to 10 committed planes; after that a group needs a zero
    // out of 100.
    if (type == kMissionInterdiction) return !(soviet && committed >= 10 && EngRandom(100) != 0);
    // In 1941 a Soviet strike nearly ends with its first group, since any further one needs a zero
    // out of a million. Selecting groups by hand is exempt.
    return !(soviet && gGameState.year == 1941 && committed > 0 && !selectOnly && EngRandom(1000000) != 0);
}

int ResolveAttempt(int target, int requestingUnit, int type, bool selectOnly, bool secondAttempt,
                   int* wantedOut) {
    // One try at the mission: early refusals, launch base, planes wanted, strike passes, then
    // escorts. It answers the planes committed to the strike, or 0. The second try has no fixed
    // launch base and looks for a staging base group by group.
    GameState_s& gs = gGameState;
    // The type may carry the ground support form on top of the mission; the remainder is the
    // mission itself, which the doctrine and the checks use.
    const int base = type % kGroundSupportForm;
    const bool groundSupport = type >= kGroundSupportForm;
    const int mode = gs.mapMode;
    const int mover = gs.playerSide;
    const int targetSide = TargetSide(target);
    // The strike belongs to the opponent of the target's owner. Reconnaissance and targets without
    // an owner go to the side to move.
    const int side = mode == kMapModeReconnaissance || targetSide == 0 ? mover : GetOtherSide(targetSide);
    if (base == kMissionInterdiction && gs.turn < 1) return 0;
    if (IsUnitId(target) && target > 0 && gUnits[target].hidden != 0 && mode != kMapModeAirTransport)
        return 0;
    // A setting above 100 keeps the whole side on the ground.
    if (AirDoctrine(side, kDoctrinePercentToFly) > 100) return 0;
    int tx = 0, ty = 0;
    MissionTargetHex(target, &tx, &ty);
    // For a side not run by the computer the precomputed cell of the target tells quickly that no
    // suitable plane reaches it. A computer side goes on to the passes.
    if (!IsSideComputerControlled(side)) {
        const AirMissionCell_s& c = AirMissionCellAt(tx, ty);
        if (mode == kMapModeAirTransport && c.bombers <= 0 && c.transports <= 0) return 0;
        if (mode == kMapModeReconnaissance && c.recon <= 0) return 0;
        if (mode != 0 && mode != 4 && mode != 5 && mode != 7 && mode != 9 && mode != 10 && c.bombers <= 0)
            return 0;
    }
    // Clears the chosen launch hex along with the list, so a selection starts from a base found
    // here.
    if (selectOnly) gs.airSelection = UnitList_s{};
    int launch = ChooseLaunchBase(target, requestingUnit, base, groundSupport, selectOnly, tx, ty);
    if (secondAttempt) launch = 0;
    int lx = launch > 0 ? GetUnitHexX(launch) : 0, ly = launch > 0 ? GetUnitHexY(launch) : 0;
    // Without a launch base the launch hex is 0,0; in the second attempt each group's staging base
    // replaces it before distances are used.
    SetMissionHexes(lx, ly, tx, ty);
    int d = HexDistance(lx, ly, tx, ty);
    // Stored for the caller before the test. The refusals above leave the caller's value alone, so
    // 0 planes flown with a positive wanted count means that no group could go.
    const int W = GetMissionPlanesWanted(target, base, gAirMissionKind, side);
    *wantedOut = W;
    if (W <= 0) return 0;
    gEscortedFlight = 0;
    // Reset for each attempt that wants planes, so the message shown at the end concerns the
    // latest such attempt.
    gMissionCancelReason = 0;
    gCurrentMissionType = type;

    UnitList_s& sel = gs.airSelection;
    // nation stays 0 until a first group is committed; from then on only groups of that nation
    // join.
    int committed = 0, flagged = 0, nation = 0;
    bool done = false;
    GroupPasses_c walk;
    // A group's staging base depends on the group alone while nothing is
    // committed: it is looked up once per attempt.
    std::vector<int> stagingOf;
    if (secondAttempt && !gPlainMissionSearches) stagingOf.assign(kMaxAirGroups, -1);
    // The hex given here is a placeholder: distanceSet is still false, so the first use builds the
    // real one.
    BaseDistance_c launchDistance(0, 0);
    const bool firstTurn = IsFirstTurnRule();
    // Each group's side, read pass after pass before the rolls: from a short
    // table in place of the large group records (no group changes side here).
    std::vector<int16_t> sideOf;
    if (!gPlainMissionSearches) {
        sideOf.resize(size_t(kMaxAirGroups));
        for (int id = 0; id < kMaxAirGroups; ++id)
            sideOf[size_t(id)] = gAirGroups[id].player;
    }
    bool distanceSet = false;
    int distanceLaunch = 0, distanceX = 0, distanceY = 0;
    // The visited group's radius and its base's distance from the launch
    // point, worked out when first read: past the first commitment the
    // passes draw for many groups that their rolls then skip.
    int visited = 0, R = 0, s = 0;
    bool staging = false, distanceKnown = false;
    const Aircraft_s* aircraft = nullptr;
    const auto radius = [&] {
        // The pointer doubles as the mark that R is already worked out; the walk sets it to null
        // for each group.
        if (aircraft != nullptr) return;
        aircraft = &AircraftAt(gAirGroups[visited].airType);
        R = aircraft->range / 30;
        if (groundSupport) R = std::min(R, kRadiusCapGroundSupport);
    };
    const auto reach = [&] {
        radius();
        if (distanceKnown) return;
        distanceKnown = true;
        const int home = gAirGroups[visited].base;
        // While staging, the launch point changes from group to group, so a table kept per launch
        // point would be of no use.
        if (staging) {
            s = launch > 0 ? UnitDistance(home, launch) : UnitHexDistance(home, lx, ly);
            return;
        }
        // Outside the staging search the launch point stays put for pass
        // after pass.
        if (!distanceSet || launch != distanceLaunch ||
            (launch <= 0 && (lx != distanceX || ly != distanceY))) {
            distanceSet = true;
            distanceLaunch = launch;
            distanceX = lx;
            distanceY = ly;
            launchDistance = launch > 0 ? BaseDistance_c(GetUnitHexX(launch), GetUnitHexY(launch))
                                        : BaseDistance_c(lx, ly);
        }
        s = launchDistance.Of(home);
    };
    for (int p = kFirstPass; p < kLastStrikePass && !done; ++p) {
        for (int id = walk.Begin(); id != 0 && !done; id = walk.Next(id)) {
            AirGroup_s& g = gAirGroups[id];
            visited = id;
            aircraft = nullptr;
            distanceKnown = false;
            // Asked anew for every group because the first commitment ends the search: launch, d
            // and the mission hexes then stay as that group left them, and all later groups fly
            // from its staging base.
            staging = secondAttempt && committed == 0;
            const int player = sideOf.empty() ? g.player : sideOf[size_t(id)];
            const bool foreign = player != mover;
            const bool soviet = player == kSideSoviet;
            const auto rolls = [&] {
                return PassRolls(firstTurn, foreign, soviet, d, base, committed, selectOnly);
            };
            // A pass over the groups already past the checks no pass changes
            // rolls first.
            const bool rolledFirst = walk.Fast() && !staging;
            if (rolledFirst && !rolls()) continue;
            if (!walk.Fast()) {
                if (g.player != side || g.airType <= 0 || g.nat == 0 || !IsOnMapAirBase(g.base)) continue;
                if (g.delay >= 1 || !CanGroupFlyMission(id) || !GroupFitsMapMode(g.airType)) continue;
            }
            if (staging) {
                radius();
                walk.Keep(id);
                // Set before the search for a staging base, and again for every group the search
                // visits.
                gStagingGroup = id;
                int staged = stagingOf.empty() ? -1 : stagingOf[id];
                // Looks as far as twice the group's radius, for bases usable by its nation; no
                // base means the group sits out this pass.
                if (staged < 0) staged = FindStagingBase(tx, ty, 2 * R, g.nat);
                if (!stagingOf.empty()) stagingOf[id] = staged;
                if (staged <= 0) continue;
                // Launch point and distance now belong to this group. The rolls below capture d by
                // reference and so use the new value.
                launch = staged;
                lx = GetUnitHexX(launch);
                ly = GetUnitHexY(launch);
                SetMissionHexes(lx, ly, tx, ty);
                d = HexDistance(lx, ly, tx, ty);
            }
            if (!staging && !walk.Fast()) {
                // Checks that read nothing a pass changes, before the pass
                // draws for the group: failing one, it never flies until
                // something changes.
                const bool drawsFirst = (foreign && (firstTurn || gInterdictionActive || d >= 13)) ||
                                        (soviet && (base == kMissionInterdiction
                                                        ? committed >= 10
                                                        : gs.year == 1941 && committed > 0 && !selectOnly));
                if (!drawsFirst) {
                    reach();
                    // From pass 191 the roll of the base is no longer made, so the checks that
                    // stand after it can be asked early as well.
                    if (!CouldFly(g, id, R, d, s, tx, ty, base, nation, targetSide, launch,
                                  nation != 0 || p >= 191))
                        continue;
                }
                walk.Keep(id);
            }
            if (!rolledFirst && !rolls()) continue;
            reach();
            const Aircraft_s& a = *aircraft;
            // The reach around the launch base widens by one hex a pass: distance 0 at p = 5, 20
            // hexes at p = 25.
            if (!CanUnitEnterHex(g.base, tx, ty) || s > p - 5) continue;
            if (mode == kMapModeAirTransport && ClassOf(g.airType) == kAircraftLevelBomber &&
                gAirSupplyKind == 2)
                continue;
            const int cls = ClassOf(g.airType);
            if (!(cls != kAircraftFighterBomber || g.mission == kGroundAttackMission ||
                  mode == kMapModeAirTransport))
                continue;
            // The same path limits as for escorts: at R = 30, 30 to the target and 45 in all. Past
            // the first commitment the nation must match too.
            if (R <= 0 || (nation != 0 && g.nat != nation) || 2 * (d + s) > 3 * R || d > R) continue;
            if (mode != kMapModeAirTransport && s > R / 3 + 10) continue;
            // In the first passes short-range groups go ahead: a radius of 28 waits until p = 28,
            // unless the group stands on the launch base. Beyond pass 30 the radius no longer
            // delays anyone.
            if (!(p > 30 || R <= p || g.base == launch || mode == kMapModeAirTransport)) continue;
            if (base == kMissionInterdiction && d >= a.cruSpeed / 8) continue;
            if (!IsUnitOnMap(g.base)) continue;
            // Until a nation is fixed a base must roll a zero out of 6, which spreads the choice
            // of the leading nation over the bases. The roll ends at pass 191 so that a mission
            // with few candidates can still go.
            if (nation == 0 && p < 191 && GetUnitRandom(g.base, 6) != 0) continue;
            if (nation == 0 && p < 100) {
                if (selectOnly) {
                    if (Listed(sel, id)) continue;
                } else {
                    // The distance flown is drawn before the speed.
                    const int traveledRoll = EngRandom(g.traveled);
                    const int speedRoll = EngRandom(2 * a.cruSpeed);
                    // Groups that have flown far lose this often and are passed over; from pass
                    // 100, or once a nation is set, the roll is dropped.
                    if (traveledRoll >= speedRoll) continue;
                }
            }
            // Day groups fly by day and night groups by night; air transport takes both.
            if (mode != kMapModeAirTransport && g.nightFly != gs.nightMission) continue;
            if (gUnits[g.base].player == targetSide) continue;
            if (mode == kMapModeAirTransport && !BaseHasTransportGroup(g.base)) continue;
            // Fighter groups stay out of the strike part in every mode; they come in as escorts.
            if (g.ready <= 0 || IsFighterGroup(id) || !CanGroupFlyMission(id) || !GroupFitsMapMode(g.airType))
                continue;
            if (!BasesShareAirCommand(id, g.base, launch)) continue;
            if (selectOnly) {
                if (Listed(sel, id)) continue;
                // Listed groups are preselected only up to the wanted number, and only if
                // transport-capable or if the target is a partisan unit. The others appear
                // unflagged for the player to choose.
                const bool flag = flagged < W && (IsTransportCapableType(g.airType) ||
                                                  (IsUnitId(target) && target > 0 && IsPartisanUnit(target)));
                if (flag) flagged += g.ready;
                AddToSelection(sel, id, flag ? 1 : 0);
                // Counts every listed group, flagged or not. A selection ends on the length of the
                // list and not on the planes wanted.
                committed += g.ready;
                if (nation == 0) nation = g.nat;
                if (sel.count > kSelectStrikeGroups) done = true;
                walk.Changed();
                continue;
            }
            const int up = FlyAirGroupMission(id, target);
            walk.Changed();
            committed += up;
            // The nation is taken only from a group that really got planes up, so a failed flight
            // does not bind the rest.
            if (up > 0 && nation == 0) nation = g.nat;
            // Whole groups fly, so the total may exceed the number wanted.
            if (committed >= W) done = true;
        }
    }
    if (committed <= 0) return 0;
    // Must precede the escorts, whose leader check reads the air HQs found here.
    FindBattleAirSupportHqs(launch);
    if (mode == kMapModeAirfieldAttack || mode == kMapModeBombCity || mode == kMapModeGroundAttack)
        gs.doctrineLocked = 1;
    const bool day = gs.airVisibility >= kNightVisibility;
    // A night selection offers no escorts.
    if (selectOnly && !day) return committed;
    // A selection counts the flagged planes only, as the unflagged ones are not yet part of the
    // strike.
    int E = GetEscortsWanted(selectOnly ? flagged : committed, base, side);
    if (IsFirstTurnRule() && IsSideComputerControlled(mover)) E /= 4;
    if (E > 0 && day) {
        // Falls back to the launch base when the side has no air HQ for this battle.
        const int commander = side >= 1 && side <= 2 && gBattleAirHq[side] > 0 ? gBattleAirHq[side] : launch;
        // A sweep needs more than 10 escorts wanted and a passed leader check, which is not rolled
        // otherwise. It comes on top: 30 escorts add a sweep of 10.
        const int S = E > 10 && RollLeaderAirCheck(commander) ? E / 3 : 0;
        // The planes sent here are not added to the answer, which counts the strike alone.
        FlyEscortPasses(E, kGroupMissionEscort, nation, targetSide, launch, d, groundSupport, selectOnly,
                        kSelectEscortGroups, target);
        if (S > 0)
            FlyEscortPasses(S, kGroupMissionSweep, nation, targetSide, launch, d, groundSupport, selectOnly,
                            kSelectSweepGroups, target);
    }
    return committed;
}

} // namespace

// Tries from the regular launch base first and, if planes were wanted but none went, once more
// with staging bases. The answer is the strike planes, 0 if both tries fail.
int ResolveAirMission(int target, int requestingUnit, int type, int selectOnly) {
    int wanted = 0;
    int n = ResolveAttempt(target, requestingUnit, type, selectOnly != 0, false, &wanted);
    if (n > 0 || wanted <= 0) return n;
    // Drops the chosen launch hex, so the second try is not tied to a base that has just yielded
    // nothing.
    gGameState.airSelection.x = 0;
    gGameState.airSelection.y = 0;
    n = ResolveAttempt(target, requestingUnit, type, selectOnly != 0, true, &wanted);
    if (n > 0) return n;
    if (gMissionCancelReason == 2)
        ShowTimedMessage(u"Mission canceled ~ Severe weather");
    else if (gMissionCancelReason == 1)
        ShowTimedMessage(u"Mission canceled ~ Fuel/Ordnance shortage");
    return 0;
}

namespace {

// Planes of the strike estimate's passes that the base can arm and fuel.
int StoresAllow(const AirGroup_s& g, int e) {
    // All or nothing: the group counts in full or not at all. One is added to the load of each
    // plane, and a failed admin check adds a tenth: 20 planes at sortieAmmo 3 need 80, or 88. The
    // stores are compared here, not reduced.
    const Aircraft_s& a = AircraftAt(g.airType);
    int64_t ammo = int64_t(a.sortieAmmo + 1) * e, fuel = int64_t(a.sortieFuel + 1) * e;
    if (!RollLeaderAdminCheck(g.base)) {
        ammo = ammo * 11 / 10;
        fuel = fuel * 11 / 10;
    }
    const Unit_s& b = gUnits[g.base];
    return b.ammo < ammo || b.fuel < fuel ? 0 : e;
}

// The readiness cut of the estimate: by the base's weather, a part of the
// planes stays on the ground.
int ReadinessCut(const AirGroup_s& g, int e, int big, int small) {
    static constexpr int kWeatherChance[4] = {10, 50, 50, 80};
    // Clamped because it indexes the table of four chances.
    const int c = std::clamp(GetHexGroundCondition(GetUnitHexX(g.base), GetUnitHexY(g.base)), 0, 3);
    // The cut to small / big comes with a chance of 10, 50, 50 or 80 percent by ground condition;
    // 20 planes at 6 / 10 leave 12.
    if (EngRandom(100) < kWeatherChance[c]) e = e * small / big;
    return e;
}

// Answers how many planes a strike could muster, using the passes of a resolution but adding up
// ready planes instead of flying them. With gAutoAirMission set the answer is also a decision: 0
// tells the caller not to go.
int Estimate(int target, int requestingUnit, int type, bool night, int forSide) {
    GameState_s& gs = gGameState;
    int tx = 0, ty = 0;
    MissionTargetHex(target, &tx, &ty);
    // A chosen launch hex without an air base falls back to the best base of the target cell.
    int launch = gs.airSelection.x > 0 ? FindAirBaseInHex(gs.airSelection.x, gs.airSelection.y, 0) : 0;
    if (launch <= 0) launch = AirMissionCellAt(tx, ty).bestBase;
    if (launch <= 0) return 0;
    const int d = UnitHexDistance(launch, tx, ty);
    const int targetSide = TargetSide(target);
    const int side = forSide;
    const int W = GetMissionPlanesWanted(target, type, gAirMissionKind, side);
    if (W <= 0) return 0;
    int sum = 0, nation = 0;
    BaseDistance_c launchDistance(GetUnitHexX(launch), GetUnitHexY(launch));
    // The estimate flies nothing: only a base's draw of stores changes what
    // its checks read.
    GroupPasses_c walk;
    for (int p = kFirstPass; p < kLastEscortPass && sum < W; ++p) {
        for (int id = walk.Begin(); id != 0 && sum < W; id = walk.Next(id)) {
            const AirGroup_s& g = gAirGroups[id];
            if (!walk.Fast() && (g.player != side || g.airType <= 0)) continue;
            const Aircraft_s& a = AircraftAt(g.airType);
            const int R = a.range / 30;
            const int s = launchDistance.Of(g.base);
            if (!walk.Fast()) {
                if (!IsOnMapAirBase(g.base)) continue;
                if ((nation != 0 && g.nat != nation) || g.delay >= 1) continue;
                if (R < d || R / 3 + 10 < s) continue;
                walk.Keep(id);
            }
            // The nation is asked again here because it is fixed by the first group counted, when
            // others may already have been kept. A group of radius 40 based 12 hexes away joins at
            // pass 40.
            if ((nation != 0 && g.nat != nation) || p < s || p < R || !CanGroupFlyMission(id)) continue;
            // Tighter than the strike's own limit of an eighth: speed 240 counts up to 23 hexes
            // here and may fly up to 29.
            if (type == kMissionInterdiction && d >= a.cruSpeed / 10) continue;
            const int cls = ClassOf(g.airType);
            if (night) {
                // A night group needs at least 3 ready planes and must not have flown 40 times its
                // cruise speed or more.
                if (g.nightFly != 1 || g.ready < 3 || g.traveled >= a.cruSpeed * 40) continue;
                if (IsFirstTurnRule() && g.player != gs.playerSide && EngRandom(100) != 0) continue;
                if (nation == 0 && p < 100 && GetUnitRandom(g.base, 6) != 0) continue;
            } else if (g.nightFly != 0) {
                continue;
            }
            if (gUnits[g.base].player == targetSide || g.ready <= 0) continue;
            // Level the count with the strike's purpose: fighters, reconnaissance and transport
            // planes add nothing to it.
            if (cls == kAircraftFighter || cls == kAircraftRecon || cls == kAircraftTransport) continue;
            if (!BasesShareAirCommand(id, g.base, launch)) continue;
            // Weather first, then stores, so the base has to supply only the planes left after the
            // cut. 3 / 5 and 6 / 10 are the same share.
            int e = night ? ReadinessCut(g, g.ready, 5, 3) : ReadinessCut(g, g.ready, 10, 6);
            e = StoresAllow(g, e);
            if (e <= 0) continue;
            sum += e;
            if (nation == 0) nation = g.nat;
        }
    }
    // Night strikes go without escorts, so the estimate ends here. An automatic one wants half the
    // planes: with 40 wanted, 19 answers 0.
    if (night) return gAutoAirMission && sum < W / 2 ? 0 : sum;
    int E = GetEscortsWanted(sum, type, side);
    if (IsFirstTurnRule()) E /= 4;
    int escorts = 0;
    GroupPasses_c escortWalk;
    for (int p = kFirstPass; p < kLastEscortPass && escorts < E; ++p) {
        for (int id = escortWalk.Begin(); id != 0 && escorts < E; id = escortWalk.Next(id)) {
            const AirGroup_s& g = gAirGroups[id];
            if (!escortWalk.Fast() && (g.player != side || g.airType <= 0)) continue;
            const Aircraft_s& a = AircraftAt(g.airType);
            const int R = a.range / 30;
            const int s = launchDistance.Of(g.base);
            if (!escortWalk.Fast()) {
                if (!IsOnMapAirBase(g.base) || g.delay >= 1) continue;
                // Asked once before keeping is enough here, since the nation no longer changes
                // after the first loop.
                if (nation != 0 && g.nat != nation) continue;
                if (!IsBomberFighterOnDuty(g) || g.nightFly != 0 || g.ready <= 0) continue;
                if (R < d || R / 3 + 10 < s) continue;
                escortWalk.Keep(id);
            }
            if (p < s || p < R || !CanGroupFlyMission(id)) continue;
            if (g.traveled >= a.cruSpeed * 40 || gUnits[g.base].player == targetSide) continue;
            if (!BasesShareAirCommand(id, g.base, launch)) continue;
            escorts += StoresAllow(g, ReadinessCut(g, g.ready, 10, 6));
        }
    }
    if (!gAutoAirMission) return sum;
    // An automatic mission goes if half the wanted planes are there and fewer than 10 escorts are
    // asked, or if half the escorts are found; an eighth will do under the first-turn rule. With
    // 20 escorts wanted, 10 are needed.
    if ((sum >= W / 2 && E < 10) || escorts >= E / 2 || (IsFirstTurnRule() && escorts >= E / 8)) return sum;
    (void)requestingUnit;
    return 0;
}

} // namespace

// Picks the day or night estimate by visibility, after the refusals for early interdiction and for
// a side kept on the ground.
int CountAvailableStrikePlanes(int target, int requestingUnit, int type) {
    const GameState_s& gs = gGameState;
    if (type == kMissionInterdiction && gs.turn < 1) return 0;
    if (AirDoctrine(gs.playerSide, kDoctrinePercentToFly) > 100) return 0;
    if (gs.airVisibility <= kMissionVisibilityNightMax)
        return CountAvailableNightStrikePlanes(target, requestingUnit, type);
    const int targetSide = TargetSide(target);
    const int side = targetSide == 0 ? gs.playerSide : GetOtherSide(targetSide);
    int n = Estimate(target, requestingUnit, type, false, side);
    // An automatic request that found nothing is tried again for the opponent of the requesting
    // unit, unless that is the side just asked.
    if (n > 0 || !gAutoAirMission || !IsUnitId(requestingUnit) || requestingUnit <= 0) return n;
    const int other = GetOtherSide(gUnits[requestingUnit].player);
    if (other == side) return 0;
    return Estimate(target, requestingUnit, type, false, other);
}

// Makes a single estimate for the target's opponent; the turn and doctrine refusals stand in the
// day function that calls it.
int CountAvailableNightStrikePlanes(int target, int requestingUnit, int type) {
    const int targetSide = TargetSide(target);
    const int side = targetSide == 0 ? gGameState.playerSide : GetOtherSide(targetSide);
    return Estimate(target, requestingUnit, type, true, side);
}

namespace {

// Two special targets come before the owner lookup: 0 means the opponent of the side to move
// defends, -1 that the side to move does.
int DefendingSide(int target) {
    const int mover = gGameState.playerSide;
    if (target == 0) return GetOtherSide(mover);
    if (target == -1) return mover;
    return TargetSide(target);
}

void TargetHexOfInterception(int target, int* x, int* y) {
    // Both special targets go in as 0, so -1 is not taken for a unit.
    MissionTargetHex(target > 0 ? target : 0, x, y);
}

} // namespace

// Sends up the defender's fighters in passes, against a number set by doctrine and raid size. The
// first group gets up easily; later ones must win rolls on distance, leadership and visibility.
// Answers the planes sent up.
int ResolveDefenderInterception(int target, int raidPlanes, int maxPerGroup) {
    GameState_s& gs = gGameState;
    const int def = DefendingSide(target);
    int tx = 0, ty = 0;
    TargetHexOfInterception(target, &tx, &ty);
    // Limits how far away a base may be: with 6 hostile hexes on the raid's path, bases more than
    // 6 hexes from the target stay out.
    const int L = CountHostileHexesOnLine(gs.airSelection.x, gs.airSelection.y, tx, ty);
    const bool night = gs.airVisibility < kInterceptNight;
    const int P = AirDoctrine(def, night ? kDoctrineNightIntercept : kDoctrineFighterIntercept);
    if (P <= 0) return 0;
    // Needed before the commander is read below.
    FindBattleAirSupportHqs(-1);
    if (night) return ResolveNightInterception(target, raidPlanes);
    // Half of the doctrine percentage, rounded up: 100 against 50 raiders gives 25, with
    // thresholds of 7, 13 and 19.
    const int H = Ceil(int64_t(P) * raidPlanes, 200);
    const int thresholds[3] = {Ceil(H, 4), Ceil(2 * int64_t(H), 4), Ceil(3 * int64_t(H), 4)};
    const int commander = def >= 1 && def <= 2 ? gBattleAirHq[def] : 0;
    int up = 0;
    BaseDistance_c baseDistance(tx, ty);
    GroupPasses_c walk;
    // Once a plane is up every based group rolls in every pass, and nearly
    // every roll ends its turn: the rule's question and the group's reach
    // are asked only of the groups that get past their rolls.
    const bool firstTurn = IsFirstTurnRule();
    // The distance of each group's base, by group id (-1 not yet asked): no
    // group changes base while the passes run.
    std::vector<int> groupDistance;
    if (!gPlainMissionSearches) groupDistance.assign(size_t(kMaxAirGroups), -1);
    // The loop runs on while the count equals H, so a group can go up even when H is 0.
    for (int p = kFirstPass; p < kLastEscortPass && up <= H; ++p) {
        for (int id = walk.Begin(); id != 0 && up <= H; id = walk.Next(id)) {
            const AirGroup_s& g = gAirGroups[id];
            if (!walk.Fast() && (g.player == 0 || g.airType <= 0 || !IsUnitId(g.base) || g.base <= 0))
                continue;
            int dist = 0;
            if (groupDistance.empty()) {
                dist = baseDistance.Of(g.base);
            } else {
                int& known = groupDistance[size_t(id)];
                if (known < 0) known = baseDistance.Of(g.base);
                dist = known;
            }
            if (!walk.Fast()) {
                // Until a plane is up nothing is drawn for a group of the
                // moving side before the checks of its side, base and reach;
                // after that a group of either side rolls before its side is
                // asked.
                const bool drawsFirst = up > 0 || (firstTurn && g.player != gs.playerSide);
                // Refuses early only where no draw would have been made; otherwise the group is
                // kept and these questions come after its rolls.
                if (!drawsFirst && (g.player != def || L < dist || !IsOnMapAirBase(g.base) ||
                                    dist > AircraftAt(g.airType).range / 40 || g.delay >= 1 ||
                                    g.nightFly != gs.nightMission))
                    continue;
                walk.Keep(id);
            }
            if (firstTurn && g.player != gs.playerSide && EngRandom(50) != 0) continue;
            // Makes followers trickle in over many passes, the near bases first: 5 hexes away
            // needs a zero out of 150.
            if (up > 0 && EngRandom(std::max(dist, 1) * 30) != 0) continue;
            if (L < dist) continue;
            // Interceptors get a shorter reach than a strike: range 800 gives 20 hexes here and 26
            // there.
            const int radius = AircraftAt(g.airType).range / 40;
            bool refused = false;
            // Every threshold passed costs one leader check, and a failure does not stop the
            // others from being rolled. With thresholds 7, 13 and 19, 14 planes up mean two
            // checks.
            for (int t : thresholds)
                if (up > t && !RollLeaderAirCheck(commander)) refused = true;
            if (refused) continue;
            // Poor visibility holds back further groups, more so in later passes as the range of
            // the draw grows with p.
            if (up > 0 && EngRandom(p + 100) > gs.airVisibility) continue;
            // Repeated for the groups that were kept without these checks because their rolls had
            // to come first.
            if (!IsOnMapAirBase(g.base) || dist > radius || radius > p || g.delay >= 1 || g.player != def)
                continue;
            if (g.nightFly != gs.nightMission || !CanGroupFlyMission(id) || g.ready <= 0 ||
                !IsFighterGroup(id))
                continue;
            up += FlyInterceptorGroup(id, target, maxPerGroup);
            walk.Changed();
        }
    }
    return up;
}

int ResolveNightInterception(int target, int raidPlanes) {
    GameState_s& gs = gGameState;
    const int def = DefendingSide(target);
    int tx = 0, ty = 0;
    TargetHexOfInterception(target, &tx, &ty);
    const int mover = gs.playerSide;
    // Own troops landed in a hex the moving side does not hold may keep the
    // night fighters down; the defenders' own units there do not.
    if (gs.mapMode == kMapModeAirTransport && HexControlAt(tx, ty).owner != mover &&
        ListUnitsInHex(tx, ty, UnitListFilter::kSideToMove) > 0 && EngRandom(1000) > gs.airVisibility)
        return 0;
    const int L = CountHostileHexesOnLine(gs.airSelection.x, gs.airSelection.y, tx, ty);
    // The same measure as by day, with the night doctrine: 100 against 50 raiders gives 25.
    const int N = Ceil(int64_t(AirDoctrine(def, kDoctrineNightIntercept)) * raidPlanes, 200);
    int up = 0;
    // Every based group of either side draws in every pass: its side is
    // asked only after its rolls.
    GroupPasses_c walk;
    for (int p = kFirstPass; p < kLastEscortPass && up <= N; ++p) {
        for (int id = walk.Begin(); id != 0 && up <= N; id = walk.Next(id)) {
            const AirGroup_s& g = gAirGroups[id];
            if (!walk.Fast()) {
                if (g.player == 0 || g.airType <= 0 || !IsUnitId(g.base) || g.base <= 0) continue;
                walk.Keep(id);
            }
            const Aircraft_s& a = AircraftAt(g.airType);
            // The shortest reach of all: range 900 gives 15 hexes at night.
            const int radius = a.range / 60;
            const int dist = UnitHexDistance(g.base, tx, ty);
            // The draw is made before the type is asked, so night fighters spend one as well,
            // though they pass regardless. At visibility 20 other planes seldom do.
            if (!(EngRandom(1000) <= gs.airVisibility || a.type == kAircraftNightFighter)) continue;
            if (IsFirstTurnRule() && g.player != mover && EngRandom(100000) != 0) continue;
            // After the first group the odds are much longer than by day: 5 hexes away needs a
            // zero out of 1000.
            if (up > 0 && EngRandom(std::max(dist, 1) * 200) != 0) continue;
            if (dist > L || !IsOnMapAirBase(g.base) || gUnits[g.base].player != def || g.player != def)
                continue;
            if (dist > radius || radius > p || g.delay >= 1 || g.traveled >= a.cruSpeed * 40) continue;
            // A group not set to night flying may still go if its base rolls a zero out of 10.
            if (!(g.nightFly == 1 || GetUnitRandom(g.base, 10) == 0)) continue;
            if (g.ready <= 0 || !CanGroupFlyMission(id)) continue;
            if (!(g.mission == 1 || g.mission == 8 || g.mission == 12) || !IsFighterGroup(id)) continue;
            // No limit per group is handed on: the day function's maxPerGroup does not reach the
            // night form, which passes 0.
            up += FlyInterceptorGroup(id, target, 0);
            walk.Changed();
        }
    }
    return up;
}
