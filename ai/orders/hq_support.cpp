/*
 * Moves support units between headquarters and combat formations, and forms new ones where a
 * formation has room. The work rests on scans of gUnits in slot order: a unit belongs to its
 * holder through hhq, has arrived when delay is below 1 and is off the map when x is below 1.
 * BuildHqTallies counts these ties into gHqTallies, a snapshot that the distribution takes twice
 * and the two builders read as they find it. The assignment operations differ only in a small
 * record of receivers, candidates and passes, which RunAssignment carries out.
 */
#include "ai/orders/hq_support.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ai/orders/command_chain.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "engine/core/random.h"
#include "forces/builds/soviet_force_management.h"
#include "forces/builds/unit_builds.h"
#include "forces/units/unit_numbers.h"
#include "ground/attacks/battle_predicates.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/pool_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/unit_events/order_of_battle.h"

// Indexed by unit id; HqTallyOf is the way in when the id may lie outside the table.
HqTally_s gHqTallies[kHqTallyRecords];

namespace {

constexpr int kLastSupportObType = 24; // formation types walked by the releases and pulls
// An HQ with this role gets no anti-tank units from PullSupportUnits, and it is the role that
// qualifies for the first round of pulls in DistributeSupportUnitsToHqs.
constexpr int kRoleNoAntiTank = 3;
// The mark SmoothFrontLine puts on main-line hexes, so a unit there counts as in contact even with
// no enemy beside it.
constexpr int kContactMark = 4;
constexpr int kSupportPerHolder = 3;
constexpr int kPoolSurplusNeeded = 100;

int UnitEnd() {
    // Exclusive end for loops that start at 1: a count of 0 gives 1 and no turns, and a count
    // above the table is cut to kMaxUnits.
    return std::clamp<int>(gUnitCount, 1, kMaxUnits);
}

bool IsLive(int id) {
    return IsUnitId(id) && gUnits[id].type > 0;
}

bool SupportArrived(const Unit_s& u) {
    return u.delay < 1;
}

bool OffMap(const Unit_s& u) {
    return u.x < 1;
}

// A stored superior counts only as a live unit of the unit's side.
int SuperiorOf(int id) {
    if (!IsUnitId(id)) return 0;
    const int s = gUnits[id].hhq;
    return IsLive(s) && gUnits[s].player == gUnits[id].player ? s : 0;
}

// 0 stands both for no valid superior and for a superior that is a combat formation. AttachedToHq,
// and AtPassLevel with passes from 1 on, refuse both.
int SuperiorLevel(int id) {
    const int s = SuperiorOf(id);
    return s > 0 ? gUnits[s].hq : 0;
}

bool IsCommandLevel(int level) {
    return level >= 1 && level <= 4;
}

bool SupportNamed(int id, const char* text) {
    return UnitNameContains(id, text);
}

bool NamedAny(int id, std::initializer_list<const char*> texts) {
    for (const char* t : texts)
        if (SupportNamed(id, t)) return true;
    return false;
}

bool InSupplyRange(const Unit_s& u) {
    return u.inSupply >= 1 && u.inSupply <= 101;
}

// Support units in the tally's sense: a support formation class, or a
// construction formation type.
bool IsSupport(int id) {
    return IsSupportUnit(id);
}

// The units of a holder that the tallies call its support (off the map,
// arrived, attached), in slot order.
std::vector<int> AttachedOffMap(int holder) {
    // The ids are copied out first, so callers can re-attach the units without disturbing the
    // walk. Support class, nation and readiness are left to the caller to test.
    std::vector<int> out;
    if (!IsLive(holder)) return out;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.hhq == holder && OffMap(u) && SupportArrived(u)) out.push_back(id);
    }
    return out;
}

// A unit leaves the map through the one removal that also takes it out of
// its hex's chain; writing 0,0 alone would leave it linked where it stood.
void TakeOffMap(int id) {
    TakeUnitOffMap(id);
}

// The marks written to combatSupport put the two fills in order. The basic fill writes -2 and
// refuses HQs below -1, so it does not repeat. The full fill still accepts -2 and writes -3, which
// shuts out both until the field is raised again.
struct FillRules_s {
    int skipBelow;
    int16_t mark;
    // Non-engineers found beyond this number go to the reserve HQ.
    int kept;
    int allowFloor;   // a superior whose units may be taken: combatSupport at least this
    int anyWhileUpTo; // any ready support unit while the kept count is at most this
    int artillery;    // artillery-type units taken past that
    int armour;       // armour-type units taken past that
};
constexpr FillRules_s kBasicFill = {-1, -2, 3, -1, 0, 2, 2};
constexpr FillRules_s kFullFill = {-2, -3, 4, -2, 2, 5, 3};

void FillHqSupport(int hq, const FillRules_s& r) {
    if (!IsLive(hq)) return;
    Unit_s& h = gUnits[hq];
    if (h.combatSupport < r.skipBelow) return;
    // Set before the second walk on purpose of order: the mark lies below allowFloor, so the HQ's
    // own units fail the superior test there and are not attached to it again, unless it is itself
    // the reserve HQ.
    h.combatSupport = r.mark;
    const int reserve = FindReserveHq(h.player);
    const int end = UnitEnd();
    // j counts the non-engineers found, even those sent away. With kept at 3 and five ready units,
    // three stay, two go to the reserve and j ends at 5.
    int j = 0;
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || !OffMap(u) || u.player != h.player || !SupportArrived(u) || u.hhq != hq ||
            !IsSupport(id))
            continue;
        const bool engineer = GetUnitObType(id) == kObTypeEngineer;
        // Engineers, unready units and the surplus go to the reserve, from which the second walk
        // can draw the ready ones. Without a reserve HQ nothing leaves.
        if ((engineer || j >= r.kept || !IsUnitReady(id)) && reserve > 0) TryAttachUnitToHq(id, reserve);
        if (!engineer) ++j;
    }
    int artillery = 0, armour = 0;
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || !OffMap(u) || !SupportArrived(u) || u.player != h.player || u.nat != h.nat)
            continue;
        // From the reserve, or from an HQ whose own mark allows it; never from
        // a combat formation holding support units.
        const int s = SuperiorOf(id);
        if (s == 0 || (s != reserve && (gUnits[s].hq < 1 || gUnits[s].combatSupport < r.allowFloor)))
            continue;
        if (!IsSupport(id) || !IsUnitReady(id)) continue;
        // Until j passes anyWhileUpTo, the first fitting unit is taken whatever its kind. After
        // that artillery and armour have separate caps and other kinds are left. Starting from j
        // of 0, the basic rules give one free choice and the full rules three. A refused
        // attachment uses up no place.
        if (j <= r.anyWhileUpTo) {
            if (TryAttachUnitToHq(id, hq)) ++j;
        } else if (IsArtilleryTypeUnit(id)) {
            if (artillery < r.artillery && TryAttachUnitToHq(id, hq)) ++artillery;
        } else if (IsArmorOrSpArtilleryUnit(id)) {
            if (armour < r.armour && TryAttachUnitToHq(id, hq)) ++armour;
        }
    }
}

// ---- Assignment operations --------------------------------------------------------------

enum class Receiver_e {
    SovietArmy,
    SovietLarge,
    GermanInfantryDivision,
    GermanMotorizedDivision,
    GermanDivision,
    GermanCorps
};

// A distance of 5 still counts as near, 6 does not.
bool IsNearEnemy(int id) {
    return NearestEnemyCombatUnitDistance(id) < 6;
}

// Tests what the kinds share, then what sets them apart. RunAssignment asks again for each
// receiver in each pass, so a large formation or division drops out once it holds three off-map
// units.
bool IsReceiver(int id, Receiver_e kind) {
    const Unit_s& u = gUnits[id];
    const bool soviet = kind == Receiver_e::SovietArmy || kind == Receiver_e::SovietLarge;
    const int side = soviet ? kSideSoviet : kSideAxis;
    const int nat = soviet ? kNationSoviet : kNationGermany;
    if (u.type < 1 || u.player != side || u.nat != nat || !SupportArrived(u) || u.inSupply == 0 ||
        !IsUnitOnMap(id))
        return false;
    switch (kind) {
    case Receiver_e::SovietArmy:
        return u.hq == kHqArmy && CountHqCombatUnits(id) > 1 && IsNearEnemy(id);
    case Receiver_e::SovietLarge:
        return u.hq < 1 && u.subTo < 1 && GetUnitSizePoints(id) > 10 && CountHqOffMapUnits(id) < 3 &&
               IsNearEnemy(id);
    case Receiver_e::GermanCorps:
        return u.hq == kHqCorps && CountHqCombatUnits(id) > 1 && IsNearEnemy(id);
    default:
        break;
    }
    // Reached by the three division kinds. The infantry kind is then settled by its name, while
    // the other two also need a positive stack weight.
    if (u.subTo >= 1 || CountHqOffMapUnits(id) >= 3) return false;
    if (kind == Receiver_e::GermanInfantryDivision) return SupportNamed(id, "Infantry Division");
    if (kind == Receiver_e::GermanMotorizedDivision && u.motorized <= 0) return false;
    return SupportNamed(id, "Division") && GetUnitStackWeight(id, true, true) > 0;
}

using CandidateTest = bool (*)(int id);
using PairTest = bool (*)(int receiver, int candidate, int pass);

struct Assignment_s {
    Receiver_e receivers;
    int firstPass, lastPass; // 0, 0: one pass, candidates attached to any HQ
    int side;
    CandidateTest candidate; // what does not change while the operation runs
    PairTest fits;           // the receiver's own test and the pass's superior level
    // When set, the unit also leaves its hex; otherwise it changes its superior and this operation
    // leaves its position alone.
    bool takeOffMap;
};

// The level is read at the time of asking, so a unit handed to a combat formation drops to level 0
// and is not offered again in later passes.
bool AtPassLevel(int, int c, int pass) {
    return SuperiorLevel(c) == pass;
}
bool AttachedToHq(int, int c, int) {
    return SuperiorLevel(c) > 0;
}

void RunAssignment(const Assignment_s& a) {
    const int end = UnitEnd();
    const int nat = a.side == kSideSoviet ? kNationSoviet : kNationGermany;
    // Gathered once, so that passes and receivers search a short list. Readiness is not asked
    // again; what attaching can change is left to fits.
    std::vector<int> candidates;
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.player == a.side && u.nat == nat && SupportArrived(u) && a.candidate(id) &&
            IsUnitReady(id))
            candidates.push_back(id);
    }
    if (candidates.empty()) return;
    // Passes go through the levels of the candidates' present superiors. A receiver gets at most
    // one unit a pass, the first that fits in slot order, so passes 1 to 3 bring it three at most.
    for (int pass = a.firstPass; pass <= a.lastPass; ++pass)
        for (int r = 1; r < end; ++r) {
            if (!IsReceiver(r, a.receivers)) continue;
            for (int c : candidates) {
                if (c == r || !a.fits(r, c, pass)) continue;
                AttachUnitToHq(c, r, false);
                if (a.takeOffMap) TakeOffMap(c);
                break;
            }
        }
}

} // namespace

HqTally_s& HqTallyOf(int unit) {
    static HqTally_s scratch;
    // Ids outside the table share one cleared record: reads give zeros and writes are lost.
    if (unit < 1 || unit >= kHqTallyRecords) {
        scratch = HqTally_s{};
        return scratch;
    }
    return gHqTallies[unit];
}

void ClearHqTallies() {
    std::memset(gHqTallies, 0, sizeof gHqTallies);
}

void BuildHqTallies() {
    ClearHqTallies();
    const int mover = gGameState.playerSide;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.hhq < 1) continue;
        const int type = GetUnitObType(id);
        const int sup = SuperiorOf(id);
        // Three separate kinds are counted: arrived combat units on the map, arrived units other
        // than HQs off the map, and HQs of levels 1 to 4. A support unit standing on the map falls
        // into none of them.
        if (!IsSupport(id) && u.hq < 1 && !OffMap(u) && SupportArrived(u)) {
            if (sup == 0) continue;
            HqTally_s& t = gHqTallies[sup];
            ++t.onMap;
            switch (type) {
            case kObTypeArtillery:
                ++t.onArtillery;
                break;
            case kObTypeAntiTank:
                ++t.onAntiTank;
                break;
            case kObTypeSpArtillery:
                ++t.onSpArtillery;
                break;
            case kObTypeCavalry:
                ++t.onCavalry;
                break;
            default:
                // Types without a counter of their own are split by motorization, so the type
                // counters add up to onMap.
                ++(u.motorized != 0 ? t.onMotorized : t.onFoot);
                break;
            }
            // Contact is judged from the side to move, even for units of the other side.
            if (IsEnemyControlAdjacent(u.x, u.y, mover) || AiHexMarkAt(u.x, u.y) == kContactMark)
                ++t.inContact;
        } else if (u.hq < 1 && OffMap(u) && SupportArrived(u)) {
            if (sup == 0) continue;
            HqTally_s& t = gHqTallies[sup];
            ++t.offMap;
            switch (type) {
            case kObTypeArtillery:
                ++t.offArtillery;
                break;
            case kObTypeAntiTank:
                ++t.offAntiTank;
                break;
            case kObTypeSpArtillery:
                ++t.offSpArtillery;
                break;
            case kObTypeCavalry:
                ++t.offCavalry;
                break;
            default:
                ++(u.motorized != 0 ? t.offMotorized : t.offFoot);
                break;
            }
        } else if (IsCommandLevel(u.hq)) {
            // HQs are taken without a look at delay or position. The ground HQ is noted on the
            // HQ's own record and the count goes to the record of that ground HQ.
            const int g = GetUnitGroundHq(id);
            if (g > 0 && g < kHqTallyRecords) ++gHqTallies[g].subHqs;
            gHqTallies[id].groundHq = g;
        }
    }
}

int FindReserveHq(int side) {
    // Looked up by name on each call. Another side gets 0, which FillHqSupport takes as having no
    // reserve.
    if (side == kSideAxis) return FindUnitByName("O.K.H.");
    if (side == kSideSoviet) return FindUnitByName("STAVKA");
    return 0;
}

void FillHqSupportBasic(int hq) {
    FillHqSupport(hq, kBasicFill);
}

void FillHqSupportFull(int hq) {
    FillHqSupport(hq, kFullFill);
}

void ReleaseSupportUnits(int hq) {
    if (!IsLive(hq)) return;
    int target = SuperiorOf(hq);
    // One Military District is passed over, so units go to its own superior; if it has none,
    // nothing is released.
    if (target > 0 && SupportNamed(target, "Military District")) target = SuperiorOf(target);
    if (target == 0) return;
    // HQs of level 3 and above give up one unit per type and call, lower levels the whole lot: a
    // level 3 HQ with two artillery units and one anti-tank unit offers one of each. The first try
    // ends a type, whether or not the attachment worked.
    const bool onePerType = gUnits[hq].hq > 2;
    std::vector<int> units = AttachedOffMap(hq);
    std::erase_if(units, [](int id) { return !IsSupport(id); });
    for (int type = 0; type <= kLastSupportObType; ++type)
        for (int id : units) {
            if (GetUnitObType(id) != type) continue;
            TryAttachUnitToHq(id, target);
            if (onePerType) break;
        }
}

int PullSupportUnits(int hq, int fromHq) {
    // Tries one unit of each formation type, so a call brings a mix rather than a mass of one
    // kind. Construction is left out, the nation has to match, and the first try ends the type.
    // The answer is 1 in every case and says nothing about units moved.
    if (!IsLive(hq) || !IsLive(fromHq)) return 1;
    const Unit_s& h = gUnits[hq];
    std::vector<int> units = AttachedOffMap(fromHq);
    for (int type = 0; type <= kLastSupportObType; ++type) {
        if (type == kObTypeConstruction || (type == kObTypeAntiTank && h.role == kRoleNoAntiTank)) continue;
        for (int id : units) {
            if (!IsSupport(id) || GetUnitObType(id) != type || gUnits[id].nat != h.nat || !IsUnitReady(id))
                continue;
            TryAttachUnitToHq(id, hq);
            break;
        }
    }
    return 1;
}

namespace {

// Draws on the reserve, the superior and the superior's superior in turn, so one call can bring up
// to three units of a type. A missing superior is passed on as 0, and that pull does nothing.
void PullFromChain(int hq, int reserve) {
    PullSupportUnits(hq, reserve);
    const int up = SuperiorOf(hq);
    PullSupportUnits(hq, up);
    PullSupportUnits(hq, SuperiorOf(up));
}

} // namespace

void DistributeSupportUnitsToHqs(int side) {
    // Axis support gathers at corps and Soviet support at armies; least is the number of on-map
    // units such an HQ needs for the second round.
    const int level = side == kSideAxis ? kHqCorps : kHqArmy;
    const int least = side == kSideAxis ? 2 : 6;
    const int reserve = FindReserveHq(side);
    const int end = UnitEnd();
    BuildHqTallies();
    for (int id = 1; id < end; ++id) {
        const Unit_s& h = gUnits[id];
        if (h.type < 1 || h.player != side || OffMap(h)) continue;
        const HqTally_s& t = gHqTallies[id];
        // With three on-map units, an HQ of the chosen level and role 3 pulls while it has fewer
        // than six off the map, and an HQ of that level releases once it has more than nine. Other
        // HQs of levels 2 to 4, air HQs apart, release whatever their counts.
        if (h.hq == level && h.role == kRoleNoAntiTank && t.onMap >= 1 && t.offMap < 2 * t.onMap &&
            !IsAirHq(id)) {
            PullFromChain(id, reserve);
        } else if (h.hq >= 2 && h.hq <= 4 && !IsAirHq(id) && (3 * t.onMap < t.offMap || h.hq != level)) {
            ReleaseSupportUnits(id);
        }
    }
    // The first walk has moved units, so they are counted afresh before the second walk decides by
    // the numbers.
    BuildHqTallies();
    for (int id = 1; id < end; ++id) {
        const Unit_s& h = gUnits[id];
        if (h.type < 1 || h.player != side || OffMap(h) || h.hq != level) continue;
        const HqTally_s& t = gHqTallies[id];
        // An Axis corps with four units on the map and three off it pulls again; with four and
        // four it does not. The role is not asked here.
        if (t.onMap >= least && t.offMap < t.onMap && !IsAirHq(id)) PullFromChain(id, reserve);
    }
}

// Compares the type field itself, while the tallies and pulls group units by GetUnitObType. The
// builders pass the numbers they get from the FindObType lookups.
bool HasAttachedUnitOfObType(int holder, int obType) {
    if (!IsLive(holder)) return false;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type > 0 && u.hhq == holder && OffMap(u) && SupportArrived(u) && u.type == obType) return true;
    }
    return false;
}

void ReleaseSkiAndSmallSupport(int holder) {
    if (!IsLive(holder)) return;
    const int up = gUnits[holder].hhq;
    const int month = gGameState.month;
    // April to September, the months in which AddSovietSupportRegiments offers no Ski Battalion.
    const bool skiOff = month >= 4 && month <= 9;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.hhq != holder || !OffMap(u)) continue;
        // Units with sptNeed below 3 leave in any month, ski units in the warm months only. Units
        // still on their way are included, as delay is not tested.
        if (!((skiOff && SupportNamed(id, "Ski")) || u.sptNeed < 3)) continue;
        if (TryAttachUnitToHq(id, up)) --HqTallyOf(holder).onMap;
    }
}

namespace {

struct Offer_s {
    const char* name;
    int type;
    std::initializer_list<int> codes; // pool codes that must have a surplus; none: no test
    bool winterOnly;
};

// The surpluses are added before the test: 70 and 40 pass, while 60 and 40 make exactly 100 and
// fail. A type with no codes needs no pool.
bool PoolAllows(std::initializer_list<int> codes, int nation) {
    if (codes.size() == 0) return true;
    int sum = 0;
    for (int c : codes)
        sum += RateElementPoolSurplus(c, nation);
    return sum > kPoolSurplusNeeded;
}

// Asked again before each row, so a unit formed a moment ago already counts: the offers stop at
// three support units, and a type the formation already holds is not offered twice. A type number
// of 0 or less drops the row.
bool CanOffer(int unit, int type) {
    return type > 0 && CountHqSupportUnits(unit, false) < kSupportPerHolder &&
           !HasAttachedUnitOfObType(unit, type);
}

// The common walk of the two builders: the formations that may take new
// support units, after sending up their ski and small ones.
template <class Eligible, class Offers> void OfferSupport(Eligible eligible, Offers offers) {
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || OffMap(u) || !SupportArrived(u) || !InSupplyRange(u) || !eligible(id)) continue;
        if (GetUnitStackWeight(id, false, false) != 3) continue;
        // Comes from the last BuildHqTallies. This walk does not build the tallies, so the limit
        // of three is as fresh as that call.
        const int onMap = HqTallyOf(id).onMap;
        if (onMap >= 3) continue;
        // Done before the offers, so that the units sent up free places for new ones.
        if (onMap > 0) ReleaseSkiAndSmallSupport(id);
        offers(id);
    }
}

} // namespace

void AddSovietSupportRegiments() {
    const int heavyTank = FindObTypeByExactName(kNationSoviet, "Heavy Tank Regiment");
    const int separateTank = FindObTypeByExactName(kNationSoviet, "Separate Tank Regiment");
    const int sapper = FindObTypeByExactName(kNationSoviet, "Sapper Regiment");
    const int ski = FindObTypeByExactName(kNationSoviet, "Ski Battalion");
    const int heavySu = FindObTypeByExactName(kNationSoviet, "Heavy SU Regiment");
    const int mediumSu = FindObTypeByExactName(kNationSoviet, "Medium SU Regiment");
    const int lightSu = FindObTypeByExactName(kNationSoviet, "Light SU Regiment");
    const int month = gGameState.month;
    // October to March, the only months in which the Ski Battalion row is offered.
    const bool winter = month >= 10 || month <= 3;
    const Offer_s heavyTankRow{"Heavy Tank Regiment", heavyTank, {14}, false};
    const Offer_s sapperRow{"Sapper Regiment", sapper, {}, false};
    const Offer_s mediumSuRow{"Medium SU Regiment", mediumSu, {60, 18}, false};
    const Offer_s heavySuRow{"Heavy SU Regiment", heavySu, {66}, false};
    const Offer_s separateRow{"Separate Tank Regiment", separateTank, {13}, false};
    const Offer_s lightSuRow{"Light SU Regiment", lightSu, {67}, false};
    const Offer_s skiRow{"Ski Battalion", ski, {}, true};
    OfferSupport([](int id) { return gUnits[id].player == kSideSoviet; },
                 [&](int id) {
                     // The first name that matches picks the rows, and their order is the order of
                     // preference because there are three places at most. A Rifle formation that
                     // gains the first three rows has no place left for skis, which come in when
                     // an earlier row fails. A formation with none of the names gets no offer.
                     std::vector<const Offer_s*> rows;
                     if (SupportNamed(id, "Tank"))
                         rows = {&heavyTankRow, &sapperRow, &mediumSuRow, &heavySuRow};
                     else if (SupportNamed(id, "Mechanized"))
                         rows = {&heavyTankRow, &sapperRow, &heavySuRow, &mediumSuRow};
                     else if (SupportNamed(id, "Cavalry") || SupportNamed(id, "Rifle"))
                         rows = {&separateRow, &lightSuRow, &sapperRow, &skiRow};
                     else if (SupportNamed(id, "Mountain"))
                         rows = {&sapperRow, &skiRow};
                     for (const Offer_s* o : rows) {
                         if (o->winterOnly && !winter) continue;
                         if (CanOffer(id, o->type) && PoolAllows(o->codes, kNationSoviet))
                             FormSovietSupportUnit(id, o->name, o->type);
                     }
                 });
}

void AddGermanSupportBattalions() {
    const int panzer = FindObTypeByName(kNationGermany, "Panzer Battalion");
    const int jagdpanzer = FindObTypeByName(kNationGermany, "Jagdpanzer Battalion");
    const int flak = FindObTypeByName(kNationGermany, "Flak Battalion");
    const int pioneer = FindObTypeByName(kNationGermany, "Pioneer Battalion");
    const int stug = FindObTypeByName(kNationGermany, "Stug Battalion");
    OfferSupport(
        [](int id) {
            const Unit_s& u = gUnits[id];
            return u.player == kSideAxis && u.nat == kNationGermany && u.motorized != 0;
        },
        [&](int id) {
            std::vector<int> rows;
            if (SupportNamed(id, "Panzergrenadier") || SupportNamed(id, "Panzer Division")) {
                // Guards values 2 and 3 put the Panzer Battalion first. If the first three builds
                // succeed, Flak and Stug then find no place; without it, only Stug is left out.
                const int g = gUnits[id].guards;
                if (g == 2 || g == 3) rows.push_back(panzer);
                rows.insert(rows.end(), {jagdpanzer, pioneer, flak, stug});
            } else if (SupportNamed(id, "Motorized")) {
                rows = {jagdpanzer, stug, pioneer};
            }
            // The build looks for its reserve unit on behalf of the support
            // target, as a player's build for the unit would.
            const int32_t target = gSupportTarget;
            gSupportTarget = id;
            for (int type : rows)
                if (CanOffer(id, type)) BuildSupportUnit(id, 0, type, false);
            // Put back after the rows, so the walk leaves the shared target as it found it.
            gSupportTarget = target;
        });
}

void RefitUnitsWithOffMapSuperior(int side) {
    const int mover = gGameState.playerSide;
    const int end = UnitEnd();
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type < 1 || u.player != side || !OffMap(u) || !SupportArrived(u)) continue;
        const int s = SuperiorOf(id);
        // What remains are units held by a combat formation that is itself on the map; units under
        // an HQ keep their status.
        if (s == 0 || gUnits[s].hq >= 1 || OffMap(gUnits[s])) continue;
        uint8_t& status = gGameState.unitStatus[id];
        // The static status is respected for the side to move; on the other side refit replaces
        // it.
        if (status == kUnitStatusStatic && u.player == mover) continue;
        status = kUnitStatusRefit;
    }
}

void TrimSovietHqSupport() {
    const int end = UnitEnd();
    // The units CountHqSupportUnits(hq, true) counts.
    const auto isSupportOf = [](int id, int hq) {
        const Unit_s& u = gUnits[id];
        return u.type > 0 && u.hhq == hq && u.delay <= 0 && GetUnitObClass(id) == kObClassSupport;
    };
    // Armies come before army groups, so units an army sends up to its army group are already
    // counted when that group is trimmed.
    for (int level : {kHqArmy, kHqArmyGroup}) {
        // A higher level number means a lower limit: 120 / 2 is 60, 120 / 3 is 40.
        const int limit = 120 / level;
        for (int h = 1; h < end; ++h) {
            const Unit_s& hq = gUnits[h];
            if (hq.type < 1 || hq.nat != kNationSoviet || hq.hq != level || !SupportArrived(hq) ||
                hq.inSupply == 0 || !IsUnitOnMap(h))
                continue;
            int count = CountHqSupportUnits(h, true);
            const int up = SuperiorOf(h);
            if (count <= limit || up == 0) continue;
            // The attachment may leave hhq as it was. Such a unit keeps its place and stays in the
            // count, so count follows the moves that took place.
            const auto sendUp = [&](int id) {
                AttachUnitToHq(id, up, false);
                if (gUnits[id].hhq != h) {
                    TakeOffMap(id);
                    --count;
                }
            };
            // Unready units are sent up first and without a look at the limit, even when that
            // brings the count below it.
            for (int id = 1; id < end; ++id)
                if (isSupportOf(id, h) && !IsUnitReady(id)) sendUp(id);
            // One walk over the table: an HQ still above its limit at the end
            // is trimmed further on a later turn.
            for (int id = 1; id < end && count > limit; ++id) {
                if (!isSupportOf(id, h)) continue;
                sendUp(id);
                // The random stride spreads the departures over the table instead of stripping the
                // lowest slots.
                id += EngRandom1(10);
            }
        }
    }
}

// ---- Assignment operations --------------------------------------------------------------

namespace {

// The artillery type is not enough; one of the names has to match as well.
bool SovietArtilleryCandidate(int id) {
    return IsSupport(id) && IsArtilleryTypeUnit(id) &&
           NamedAny(id, {"Artillery", "Howitzer", "Gun", "Mortar", "Rocket"});
}
// Units with PVO in the name stay where they are.
bool SovietAntiAirCandidate(int id) {
    return IsSupport(id) && GetUnitObType(id) == kObTypeAntiAircraft && !SupportNamed(id, "PVO");
}
bool SovietAntiTankCandidate(int id) {
    return IsSupport(id) && GetUnitObType(id) == kObTypeAntiTank &&
           NamedAny(id, {"AT Artillery", "TD Artillery", "Heavy AT"});
}
bool SovietEngineerCandidate(int id) {
    return IsSupport(id) && GetUnitObType(id) == kObTypeEngineer;
}
bool SovietTankCandidate(int id) {
    return IsSupport(id) && GetUnitObType(id) == kObTypeArmor;
}
bool SovietSpCandidate(int id) {
    return IsSupport(id) && GetUnitObType(id) == kObTypeSpArtillery;
}
// Keeps Heavy tank units away from receivers that are not motorized. SpFits has the opposite rule:
// Light units do not go to motorized receivers.
bool TankFits(int r, int c, int pass) {
    return AtPassLevel(r, c, pass) && !(gUnits[r].motorized == 0 && SupportNamed(c, "Heavy"));
}
bool SpFits(int r, int c, int pass) {
    return AtPassLevel(r, c, pass) && !(gUnits[r].motorized > 0 && SupportNamed(c, "Light"));
}

// The text is a template argument, so each name yields a plain function that fits CandidateTest.
// The names are arrays at namespace scope because a string literal cannot be such an argument.
// Support class is not tested here.
template <const char* Text> bool NamedCandidate(int id) {
    return SupportNamed(id, Text);
}
constexpr char kPanzerjager[] = "Panzerjager Battalion";
constexpr char kPioneer[] = "Pioneer Battalion";
constexpr char kInfantryBn[] = "Infantry Battalion";
constexpr char kHeavyPanzer[] = "Heavy Panzer Battalion";
// Heavy Panzer Battalion contains this text too, so a heavy battalion can be a candidate in both
// operations.
constexpr char kPanzer[] = "Panzer Battalion";
constexpr char kHeavyJagdpanzer[] = "Heavy Jagdpanzer Battalion";
constexpr char kStug[] = "Stug Brigade";

bool WerferCandidate(int id) {
    return IsSupport(id) && NamedAny(id, {"Nebelwerfer", "Werfer"});
}
// An Artillery Brigade qualifies by its name even when it is not of a support class; the other
// names need that class.
bool GermanArtilleryCandidate(int id) {
    return IsArtilleryTypeUnit(id) && ((IsSupport(id) && NamedAny(id, {"Artillery", "Howitzer", "Gun"})) ||
                                       SupportNamed(id, "Artillery Brigade"));
}
// A brigade on the map is taken in any pass, whatever its superior's level. The operation then
// takes it off the map, so from there on it has to match the level like the rest.
bool GermanArtilleryFits(int, int c, int pass) {
    if (SuperiorLevel(c) == pass) return IsSupport(c) || SupportNamed(c, "Artillery Brigade");
    return SupportNamed(c, "Artillery Brigade") && !OffMap(gUnits[c]);
}

// Passes start at 1, so units without a valid HQ above them are not touched. The units handed over
// leave the map.
void RunSoviet(Receiver_e receivers, int lastPass, CandidateTest candidate, PairTest fits = AtPassLevel) {
    RunAssignment({receivers, 1, lastPass, kSideSoviet, candidate, fits, true});
}
// Pass 0 is just the one turn of the loop, as AttachedToHq does not read it. A division therefore
// gains at most one unit from each operation.
void RunGermanDivision(Receiver_e receivers, CandidateTest candidate) {
    RunAssignment({receivers, 0, 0, kSideAxis, candidate, AttachedToHq, false});
}

} // namespace

void AssignSovietArmyArtillery() {
    // Ends at level 2, so artillery under a level 3 HQ is not moved; the anti-tank operation goes
    // on to level 3.
    RunSoviet(Receiver_e::SovietArmy, 2, SovietArtilleryCandidate);
}
void AssignSovietArmyAntiAir() {
    RunSoviet(Receiver_e::SovietArmy, 2, SovietAntiAirCandidate);
}
void AssignSovietArmyAntiTank() {
    RunSoviet(Receiver_e::SovietArmy, 3, SovietAntiTankCandidate);
}
void AssignSovietCorpsEngineers() {
    RunSoviet(Receiver_e::SovietLarge, 3, SovietEngineerCandidate);
}
void AssignSovietCorpsTanks() {
    RunSoviet(Receiver_e::SovietLarge, 3, SovietTankCandidate, TankFits);
}
void AssignSovietCorpsSpArtillery() {
    RunSoviet(Receiver_e::SovietLarge, 3, SovietSpCandidate, SpFits);
}
void AssignGermanDivisionPanzerjager() {
    RunGermanDivision(Receiver_e::GermanInfantryDivision, NamedCandidate<kPanzerjager>);
}
void AssignGermanDivisionPioneers() {
    RunGermanDivision(Receiver_e::GermanMotorizedDivision, NamedCandidate<kPioneer>);
}
void AssignGermanDivisionInfantryBn() {
    RunGermanDivision(Receiver_e::GermanInfantryDivision, NamedCandidate<kInfantryBn>);
}
void AssignGermanDivisionHeavyPanzer() {
    RunGermanDivision(Receiver_e::GermanMotorizedDivision, NamedCandidate<kHeavyPanzer>);
}
void AssignGermanDivisionPanzer() {
    RunGermanDivision(Receiver_e::GermanMotorizedDivision, NamedCandidate<kPanzer>);
}
void AssignGermanDivisionHeavyJagdpanzer() {
    RunGermanDivision(Receiver_e::GermanMotorizedDivision, NamedCandidate<kHeavyJagdpanzer>);
}
void AssignGermanDivisionStug() {
    RunGermanDivision(Receiver_e::GermanDivision, NamedCandidate<kStug>);
}
void AssignGermanCorpsWerfer() {
    // Werfer units change their HQ without being taken off the map, unlike the corps artillery
    // below.
    RunAssignment({Receiver_e::GermanCorps, 1, 3, kSideAxis, WerferCandidate, AtPassLevel, false});
}
void AssignGermanCorpsArtillery() {
    RunAssignment(
        {Receiver_e::GermanCorps, 1, 3, kSideAxis, GermanArtilleryCandidate, GermanArtilleryFits, true});
}

void AssignGermanSupportFamily() {
    // Divisions take units while they hold fewer than three off the map, so earlier operations
    // have first call on the places. The heavy battalions run before the plain Panzer name, which
    // would match them as well.
    AssignGermanDivisionHeavyPanzer();
    AssignGermanDivisionPanzer();
    AssignGermanDivisionHeavyJagdpanzer();
    AssignGermanDivisionStug();
    AssignGermanDivisionPanzerjager();
    AssignGermanDivisionPioneers();
    AssignGermanDivisionInfantryBn();
    AssignGermanCorpsWerfer();
    AssignGermanCorpsArtillery();
}

void AssignSovietSupportFamily() {
    // Trimming comes first, so surplus units have reached the higher HQs before the passes look
    // for candidates there. The last three operations share the three places of a large formation,
    // and the engineers, with three passes, can fill them alone.
    TrimSovietHqSupport();
    AssignSovietArmyArtillery();
    AssignSovietArmyAntiAir();
    AssignSovietArmyAntiTank();
    AssignSovietCorpsEngineers();
    AssignSovietCorpsSpArtillery();
    AssignSovietCorpsTanks();
}
