/*
 * Decides which HQ each of the computer's units answers to, and repairs those links when they have
 * gone wrong. The searches filter or score the unit table and answer an id; ChooseArmyForHex is
 * the one that also attaches. A chosen HQ is then offered to TryAttachUnitToHq, whose rules may
 * refuse it, and AttachUnitToHq is the one place here that writes Unit_s::hhq. RunReview drives
 * the sweep from armies down to combat units: Review gives a verdict, a search finds the new HQ
 * and the same gate applies it. During a counted sweep gSweepCombatCounts replaces full recounts,
 * so a write to hhq that bypasses AttachUnitToHq would leave it stale.
 */
#include "ai/orders/command_chain.h"

#include <algorithm>
#include <cstdint>

#include "ai/values/ai_tables.h"
#include "engine/text/text_conv.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/command_areas.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kNoScore = 99999;
// Start value of the nearest and fewest searches. They compare with a strict less-than, so a
// candidate at 999 or more is never chosen and the lowest id wins a tie.
constexpr int kFar = 999;
constexpr int kShortScenarioTurns = 50;

// Exclusive upper bound for the loops over unit ids, which start at 1 because id 0 means no unit.
int Count() {
    return std::min<int>(gUnitCount, kMaxUnits);
}
// Tests the id range only; whether the record is in use is a separate test (type above 0) that
// callers make themselves.
bool IsUnit(int id) {
    return id >= 1 && id < kMaxUnits;
}
// The superior of a unit, 0 for a location or none.
int Superior(int id) {
    if (!IsUnit(id)) return 0;
    const int up = gUnits[id].hhq;
    return IsUnit(up) ? up : 0;
}
// Level numbers grow down the chain (army group 2, army 3), so a test such as Level(s) > 2 means a
// superior below army group. No unit gives 0, which the less-than tests treat like a missing
// superior.
int Level(int id) {
    return IsUnit(id) ? gUnits[id].hq : 0;
}
bool Named(int id, const char* text) {
    return IsUnit(id) && UnitNameContains(id, text);
}
bool IsShortScenario() {
    return gGameState.lastTurn < kShortScenarioTurns;
}
// Indexes the table without a range test, so the caller must have checked the id.
bool Arrived(int id) {
    return gUnits[id].delay < 1;
}

// While a review sweep runs: the combat units on the map attached to each
// unit id (CountHqCombatUnits of every HQ at once), kept by every attachment
// the sweep makes. Null outside a sweep.
int32_t* gSweepCombatCounts = nullptr;

// Must select the same units as CountHqCombatUnits, since the sweep's kept counts stand in for its
// result.
bool CountsAsHqCombatUnit(const Unit_s& u) {
    return ObTypeAt(u.type).obClass == kObClassCombat && u.x > 0 && u.delay <= 0;
}

int HqCombatUnits(int hq) {
    if (gSweepCombatCounts != nullptr && IsUnit(hq)) return gSweepCombatCounts[hq];
    return CountHqCombatUnits(hq);
}

// The pointer returned points into out, so it holds only while out lives unchanged. Two suffixes
// in one log call therefore need two strings.
const char16_t* TypeSuffix(int unit, std::u16string& out) {
    const int type = gUnits[unit].type;
    out = IsObTypeId(type) ? EngWiden(FieldText(ObTypeAt(type).suffix)) : u"";
    return out.c_str();
}

// The nearest HQ of a level with no combat unit attached, for the side of
// a unit or a location reference.
int FindNearestEmptyHq(int ref, int level) {
    int side = 0, x = 0, y = 0;
    if (ref >= kUnitRefLocation) {
        const int loc = UnitRefLocation(ref);
        if (loc <= 0) return 0;
        side = CityAt(loc).player, x = CityAt(loc).x, y = CityAt(loc).y;
    } else if (IsUnit(ref)) {
        side = gUnits[ref].player, x = GetUnitHexX(ref), y = GetUnitHexY(ref);
    } else {
        return 0;
    }
    int best = 0, bestDistance = kFar;
    // Empty means no combat units at all: an HQ with even one is passed over, however near it is.
    for (int i = 1; i < Count(); ++i) {
        if (gUnits[i].hq != level || gUnits[i].player != side || !IsUnitOnMap(i) || IsAirHq(i)) continue;
        if (CountHqCombatUnits(i) > 0) continue;
        const int d = UnitHexDistance(i, x, y);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

bool IsChainPointSubHq(int hq) {
    for (int p = 1; p < std::min<int>(gFrontPointsUsed, kMaxFrontPoints); ++p)
        if (gFrontPoints[p].lineHq == hq) return true;
    return false;
}

// Climbs at most three links, which also ends the walk if the links form a loop. The unit itself
// is not compared with hq.
bool HasAmongFirstThreeSuperiors(int id, int hq) {
    int up = id;
    for (int k = 0; k < 3; ++k) {
        up = Superior(up);
        if (up == 0) return false;
        if (up == hq) return true;
    }
    return false;
}

// The lowest score wins, starting from the distance. For an Axis unit, an HQ 8 hexes away with 3
// combat units scores 8 * (3 + 1) = 32; under the unit's present superior that drops to 8, under a
// different ground HQ it rises to 128. A nonzero superior limits the choice to HQs directly below
// it.
int FindBestHqAtLevel(int unit, int level, int side, int superior) {
    const Unit_s& u = gUnits[unit];
    const int present = Superior(unit);
    const bool presentMobile = IsMobileHq(present);
    const int ownGroundHq = GetUnitGroundHq(unit);
    int best = 0;
    int64_t bestScore = kNoScore;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& c = gUnits[i];
        if (i == unit || c.type <= 0 || c.hq != level || c.player != side || c.nat != u.nat) continue;
        if (superior != 0 && c.hhq != superior) continue;
        if (Named(i, "RHG") || Named(i, "Flak Corps")) continue;
        // An air base goes only under an air HQ; the next test keeps air HQs among air HQs and air
        // bases.
        if (u.hq == kHqAirBase && !IsAirHq(i)) continue;
        if (IsAirHq(unit) && c.hq != kHqAirBase && !IsAirHq(i)) continue;
        int64_t score = UnitDistance(unit, i);
        bool scaled = false;
        const bool mobile = IsMobileHq(i);
        if (u.motorized != 0) {
            // The factor of 100 is a strong preference, not a ban: a German motorized unit still
            // takes another HQ when no Panzer Corps scores lower. The Soviet factors keep
            // motorized units with mobile HQs, and others out of them unless they already serve
            // under one.
            if (u.nat == kNationGermany && !Named(i, "Panzer Corps")) score *= 100, scaled = true;
            if (u.nat == kNationSoviet && presentMobile && !mobile) score *= 100, scaled = true;
        } else if (u.nat == kNationSoviet && !presentMobile && mobile) {
            score *= 100, scaled = true;
        }
        // For a Soviet army, a candidate without a command number gets a flat 9999 in place of its
        // distance. That is still below kNoScore, so it remains a last resort.
        if (side == kSideSoviet && !scaled && u.hq == kHqArmy && c.front <= 0) score = 9999;
        if (side == kSideAxis) score *= HqCombatUnits(i) + 1;
        // Favours the present superior and the HQs directly under it, so units do not change chain
        // for a small gain. The division drops the remainder: a score of 3 becomes 0, which no
        // other candidate can beat.
        if ((present != 0 && c.hhq == present) || i == present)
            score /= 4;
        else if (u.player == kSideAxis && ownGroundHq != GetUnitGroundHq(i))
            score *= 4;
        if (score < bestScore) bestScore = score, best = i;
    }
    return best;
}

} // namespace

// Ids out of range and HQs of the other side are ignored silently; the caller gets no sign of it.
void AttachUnitToHq(int unit, int hq, bool allow) {
    if (!IsUnit(unit) || !IsUnit(hq) || gUnits[unit].player != gUnits[hq].player) return;
    Unit_s& u = gUnits[unit];
    if (IsAirHq(unit) && u.nat == kNationSoviet) {
        if (u.hhq != hq) {
            std::u16string a, b;
            LogDebug(u"[%d] %s %s assigned to [%d] %s %s (allow %s)", unit,
                     EngWiden(FieldText(u.name)).c_str(), TypeSuffix(unit, a), hq,
                     EngWiden(FieldText(gUnits[hq].name)).c_str(), TypeSuffix(hq, b), allow ? u"Y" : u"N");
        }
        if (!allow) return;
    }
    // Has to run before hhq is overwritten, as the old superior's count is found through it.
    // Attaching to the same HQ again leaves the counts alone.
    if (gSweepCombatCounts != nullptr && u.hhq != hq && CountsAsHqCombatUnit(u)) {
        if (IsUnit(u.hhq)) --gSweepCombatCounts[u.hhq];
        ++gSweepCombatCounts[hq];
    }
    u.hhq = int16_t(hq);
}

bool TryAttachUnitToHq(int unit, int hq) {
    // Air HQs skip all the rules below, the turn 1 ban included. True here means handled, not that
    // the superior changed.
    if (IsUnit(unit) && IsAirHq(unit)) {
        AttachUnitToHq(unit, hq, false);
        return true;
    }
    const GameState_s& gs = gGameState;
    // On turn 1 every attachment of a unit that is no air HQ is refused.
    if (gs.turn == 1 || !IsUnit(unit) || !IsUnit(hq)) return false;
    const Unit_s& u = gUnits[unit];
    const Unit_s& h = gUnits[hq];
    const int s = Superior(unit);
    // Early in a short scenario combat units stay where they are when the posture is above 1,
    // unless they stand directly under one of the two supreme commands or one step further below
    // STAVKA. A pass count of 9 lifts the ban.
    if (IsShortScenario() && gs.turn < 15 && gAiPosture > 1 && gs.aiPassCount != 9 && u.hq < 1 &&
        !Named(s, "STAVKA") && !Named(s, "O.K.H.") && !Named(Superior(s), "STAVKA"))
        return false;
    if (h.hq == kHqConstruction) {
        const int type = GetUnitObType(unit);
        if (type != kObTypeEngineer && type != kObTypeConstruction) return false;
    }
    if (u.player == kSideSoviet && (Named(unit, "Pol") || Named(unit, "Rum"))) return false;
    if (u.player == kSideSoviet && (Named(hq, "Pol") || Named(hq, "Rum"))) return false;
    // Below HQ level the name decides which units may move: German ones need Division, Brigade or
    // Regiment in it, Soviet ones Corps.
    if (u.hq < 1) {
        if (u.nat == kNationGermany && !Named(unit, "Division") && !Named(unit, "Brigade") &&
            !Named(unit, "Regiment"))
            return false;
        if (u.nat == kNationSoviet && !Named(unit, "Corps")) return false;
    }
    // Both time limits must still hold for the ban, so it ends at turn 24 or on 1 July 1942,
    // whichever comes first.
    if (u.player == kSideAxis && u.nat != kNationGermany && Level(s) > 2 && gs.turn < 24 &&
        IsDateBefore(1942, 7, 1))
        return false;
    if (u.nat == kNationGermany && Level(s) > 2 && gAiPosture > 0) return false;
    // The present superior is tested as well as the new one: it must exist, stand on a map hex,
    // have arrived and be able to move. A Military District is excused from the movement test
    // only.
    if (h.player != u.player || h.x < 1 || s == 0 || gUnits[s].x < 1 || !Arrived(s) ||
        (gUnits[s].move <= 0 && !Named(s, "Military District")) || !IsUnitOnMap(hq))
        return false;
    // A unit not on a map hex may go under an HQ of another nation only when that HQ is German.
    if (u.nat != h.nat && u.x < 1 && h.nat != kNationGermany) return false;
    AttachUnitToHq(unit, hq, false);
    return true;
}

void AssignUnitToFrontPoint(int point, int unit) {
    if (point < 1 || point >= kMaxFrontPoints || !IsUnit(unit)) return;
    FrontPoint_s& p = gFrontPoints[point];
    // The place is taken before the attachment is tried and is kept even if the rules refuse the
    // HQ.
    for (int32_t& holder : p.unitSlot)
        if (holder < 1) {
            holder = unit;
            TryAttachUnitToHq(unit, p.lineHq);
            return;
        }
}

int GetUnitGroundHq(int unit) {
    int id = unit;
    for (int step = 0; step < 4; ++step) {
        if (!IsUnit(id)) return 0;
        // An air HQ is passed over even when it carries a command number, and the climb goes on
        // from its superior.
        if (gUnits[id].front > 0 && !IsAirHq(id)) return id;
        id = gUnits[id].hhq;
    }
    return 0;
}

// Compares the unit's three superiors with hq and then with hq's own superiors. A Soviet unit with
// no ground HQ above it belongs to no chain, so any HQ is accepted for it.
bool SharesCommandChain(int unit, int hq) {
    if (!IsUnit(unit)) return false;
    if (GetUnitGroundHq(unit) == 0 && gUnits[unit].player == kSideSoviet) return true;
    const int a = Superior(unit), b = Superior(a), c = Superior(b);
    const auto among = [&](int id) { return id != 0 && (id == a || id == b || id == c); };
    if (among(hq)) return true;
    const bool axis = gUnits[unit].player == kSideAxis;
    const int h1 = Superior(hq);
    if (h1 != 0 && h1 == a && Level(h1) > 1) return true;
    // A direct superior of level 0 or 1 is no shared link. Further up this stops only the Axis, so
    // Soviet units may still be joined through a level 1 HQ two or three steps above hq.
    if (Level(h1) < 2) return false;
    if (among(h1)) return true;
    const int h2 = Superior(h1);
    if (Level(h2) < 2 && axis) return false;
    if (among(h2)) return true;
    const int h3 = Superior(h2);
    if (Level(h3) < 2 && axis) return false;
    return among(h3);
}

int FindBestHqForUnit(int unit, int level, int side, int superior) {
    if (!IsUnit(unit)) return 0;
    const int best = FindBestHqAtLevel(unit, level, side, superior);
    if (best == 0 && level == kHqArmyGroup) return FindBestHqAtLevel(unit, kHqArmy, side, superior);
    return best;
}

// Only answers an id; attaching is left to the caller. A unit already under a corps keeps it,
// whatever the load.
int ChooseCorpsHqForUnit(int unit, int maxCombat) {
    if (!IsUnit(unit)) return 0;
    const int present = Superior(unit);
    if (Level(present) == kHqCorps) return present;
    const auto usable = [](int i) {
        return gUnits[i].hq == kHqCorps && IsUnitOnMap(i) && !IsAirHq(i) && !IsChainPointSubHq(i);
    };
    int best = 0, fewest = kFar;
    for (int i = 1; i < Count(); ++i) {
        // First choice is the least loaded corps within three links below the present superior;
        // maxCombat does not apply here. Only when there is none does the second loop take the
        // nearest corps of the same nation that has room.
        if (!usable(i) || present == 0 || !HasAmongFirstThreeSuperiors(i, present)) continue;
        const int n = CountHqCombatUnits(i);
        if (n < fewest) fewest = n, best = i;
    }
    if (best != 0) return best;
    int nearest = kFar;
    for (int i = 1; i < Count(); ++i) {
        if (!usable(i) || gUnits[i].nat != gUnits[unit].nat || CountHqCombatUnits(i) >= maxCombat) continue;
        const int d = UnitDistance(unit, i);
        if (d < nearest) nearest = d, best = i;
    }
    return best;
}

bool IsMobileHq(int unit) {
    return Named(unit, "Panzer Group") || Named(unit, "Panzer Corps") || Named(unit, "Tank Army");
}

int FindNearestEmptyArmyHq(int ref) {
    return FindNearestEmptyHq(ref, kHqArmy);
}
int FindNearestEmptyCorpsHq(int ref) {
    return FindNearestEmptyHq(ref, kHqCorps);
}

int FindCorpsHqForNation(int side, int nationKey, int guards) {
    // A key above 100 asks for a Panzer corps of nation key - 100: 103 means nation 3 with Panzer
    // in the HQ's name.
    const bool panzer = nationKey > 100;
    const int nation = panzer ? nationKey - 100 : nationKey;
    int best = 0, lowest = 99;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& c = gUnits[i];
        if (c.hq != kHqCorps || c.player != side || c.nat != nation || c.guards != guards) continue;
        if ((panzer && !Named(i, "Panzer")) || IsAirHq(i) || !Arrived(i) || c.frozen != 0 || c.move <= 0 ||
            !IsUnitOnMap(i))
            continue;
        // A corps under no numbered command gets 999, which can never beat the starting 99, so it
        // is left out.
        const int value = GetUnitGroundHq(i) > 0 ? CountHqCombatUnits(i) : 999;
        if (value < lowest) lowest = value, best = i;
    }
    return best;
}

int FindLeastLoadedArmyGroup(int side) {
    int best = 0, fewest = kFar;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& g = gUnits[i];
        if (g.hq != kHqArmyGroup || g.player != side || g.front <= 0 || g.x <= 0 || IsAirHq(i)) continue;
        int n = 0;
        for (int j = 1; j < Count(); ++j) {
            const int type = GetUnitObType(j);
            // HQs below the group count as well as combat units. Units under an army with its own
            // command number do not, because their climb stops at that army.
            if (gUnits[j].type > 0 && GetUnitGroundHq(j) == i && !IsAirHq(j) && IsUnitOnMap(j) &&
                type != kObTypeSecurity && type != kObTypeFort)
                ++n;
        }
        if (n < fewest) fewest = n, best = i;
    }
    return best;
}

int FindArmyHqForReinforcement(int side, int kind, int nation) {
    const int leastLoaded = FindLeastLoadedArmyGroup(side);
    // Starting at 10 makes this a ceiling: an army whose count is 10 or more is not taken.
    int best = 0, lowest = 10;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& a = gUnits[i];
        if (a.hq != kHqArmy || a.player != side || a.nat != nation || !IsUnitOnMap(i) || a.frozen != 0 ||
            IsAirHq(i) || Named(i, "RHG") || Named(i, "Independent"))
            continue;
        if ((kind == 1 && !Named(i, "Shock Army")) || (kind == 2 && !Named(i, "Tank Army"))) continue;
        const int ground = GetUnitGroundHq(i);
        int count = ground > 0 ? 0 : 999;
        for (int j = 1; j < Count(); ++j) {
            const int type = GetUnitObType(j);
            if (gUnits[j].type > 0 && gUnits[j].hhq == i && IsUnitOnMap(j) && !IsAirHq(j) &&
                gUnits[j].hq < kHqAirBase && type != kObTypeSecurity && type != kObTypeFort)
                ++count;
        }
        // Steers reinforcements to the weakest army group: 12 units there count as 6 and pass the
        // ceiling, while 12 elsewhere do not. The test for 0 keeps armies without a ground HQ from
        // matching when no group was found.
        if (ground != 0 && ground == leastLoaded) count /= 2;
        // On equal counts the Axis takes the army with the smaller x, the Soviets the one with the
        // larger x.
        const bool tieWins =
            best != 0 && count == lowest && (side == kSideAxis ? a.x < gUnits[best].x : a.x > gUnits[best].x);
        if (count < lowest || tieWins) lowest = count, best = i;
    }
    return best;
}

int FindHqByCommandNumber(int number, int side, int level) {
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& h = gUnits[i];
        if (h.front == number && h.player == side && h.hq == level && Arrived(i) && !IsAirHq(i)) return i;
    }
    return 0;
}

// Measures to each slot's front hex, not to where its HQ stands, and serves the side on move only.
int NearestAiSlotHq(int x, int y) {
    const GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    if (side != kSideAxis && side != kSideSoviet) return 0;
    int best = 0, lowest = kFar;
    for (int slot = 1; slot < 30; ++slot) {
        const int hq = AiSlotHq(side, slot);
        if (!IsUnit(hq) || !IsUnitOnMap(hq)) continue;
        int d = HexDistance(x, y, gs.aiSlotFrontX[side][slot], gs.aiSlotFrontY[side][slot]);
        if (side == kSideAxis) {
            const bool finnish = gUnits[hq].nat == kNationFinland;
            // 9999 lies above the search limit, so it rules the HQ out. Rows below 15 are left to
            // Finnish HQs, which in turn stay out of the later rows while location 13 is Soviet.
            if (y > 14 && finnish && CityAt(13).player == kSideSoviet) d = 9999;
            if (y < 15 && !finnish) d = 9999;
        }
        // At posture 5 or more these HQs seem a fifth farther away, rounded down: 10 becomes 12,
        // but 4 stays 4.
        if ((Named(hq, "Panzer Group") || Named(hq, "Panzer Army")) && gs.aiSlotPosture[side][slot] >= 5)
            d = int(d * 1.2);
        if (d < lowest) lowest = d, best = hq;
    }
    return best;
}

// The front number found for the hex serves directly as the slot index.
int GetFrontHqForHex(int x, int y) {
    const int front = FindFrontNumberForHex(x, y);
    return AiSlotHq(kSideSoviet, front);
}

int GetNearestLocationSlot(int side, int x, int y) {
    int slot = 0, nearest = kFar;
    const int end = std::min<int>(gCities.count, kMaxCities);
    for (int l = 1; l < end; ++l) {
        const City_s& c = gCities.city[l];
        if (c.prim <= 0 || c.player != side) continue;
        const int d = HexDistance(x, y, c.x, c.y);
        if (d < nearest) nearest = d, slot = c.prim;
    }
    return slot;
}

int FindNearestSideSlotHq(int x, int y, int side) {
    if (side != kSideAxis && side != kSideSoviet) return 0;
    const GameState_s& gs = gGameState;
    int best = 0, nearest = kFar;
    // The slot is chosen by its front hex alone. Whatever AiSlotHq answers for the nearest one is
    // the result, with no second try at a farther slot.
    for (int slot = 0; slot <= 18; ++slot) {
        const int d = HexDistance(gs.aiSlotFrontX[side][slot], gs.aiSlotFrontY[side][slot], x, y);
        if (d < nearest) nearest = d, best = AiSlotHq(side, slot);
    }
    return best;
}

// Looks at the hex, then its neighbours, then their neighbours, and stops at the first hex of the
// side on the main line whose point has an HQ. Within a ring the direction order decides, not the
// distance to the HQ.
int FindSectorHqNearHex(int x, int y, int side) {
    const auto sectorHq = [side](int hx, int hy) {
        if (!IsHexInPlayArea(hx, hy) || HexControlAt(hx, hy).owner != side) return 0;
        const int index = FrontLineIndexAt(hx, hy);
        return IsMainLineIndex(index) ? int(FrontPointAt(index).frontHq) : 0;
    };
    if (const int hq = sectorHq(x, y); hq > 0) return hq;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        if (const int hq = sectorHq(nx, ny); hq > 0) return hq;
    }
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        for (int e = 0; e < 6; ++e) {
            int mx = 0, my = 0;
            if (!GetHexNeighbour(nx, ny, e, &mx, &my)) continue;
            if (const int hq = sectorHq(mx, my); hq > 0) return hq;
        }
    }
    return 0;
}

int ChooseArmyForHex(int x, int y) {
    if (!IsDateBefore(1941, 9, 1)) {
        const int n = FindArmyNumberForHex(x, y);
        const int army = AiSlotHq(kSideAxis, n);
        if (army > 0) {
            const char* group = nullptr;
            // Numbers 1 to 3 belong to North, 4 to 7 and 15 to Center. The others go to South,
            // except that a non-German army is answered without touching its superior.
            if (n >= 1 && n <= 3)
                group = "Army Group North";
            else if ((n >= 4 && n <= 7) || n == 15)
                group = "Army Group Center";
            else if (IsUnit(army) && gUnits[army].nat != kNationGermany)
                return army;
            else
                group = "Army Group South";
            // The army is returned even when the rules refuse the attachment.
            TryAttachUnitToHq(army, FindUnitByName(group));
            return army;
        }
    }
    return NearestAiSlotHq(x, y);
}

// Each unit is scored afresh and may well stay, since its present HQ is among the candidates and
// has its score quartered.
void RehomeHqCombatUnits(int hq) {
    if (!IsUnit(hq)) return;
    for (int i = 1; i < Count(); ++i) {
        if (gUnits[i].type <= 0 || gUnits[i].hhq != hq || !IsUnitOnMap(i) || IsSupportUnit(i)) continue;
        const int side = gUnits[i].player;
        TryAttachUnitToHq(i, FindBestHqForUnit(i, side == kSideSoviet ? kHqArmy : kHqCorps, side, 0));
    }
}

// Each army goes to the front whose slot is marked on the nearest Soviet location, so a lost
// location can shift armies to another front.
void AttachSovietArmiesToFronts() {
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& a = gUnits[i];
        if (a.hq != kHqArmy || a.player != kSideSoviet || !IsUnitOnMap(i) || gGameState.unitStatus[i] == 2)
            continue;
        const int slot = GetNearestLocationSlot(kSideSoviet, GetUnitHexX(i), GetUnitHexY(i));
        TryAttachUnitToHq(i, AiSlotHq(kSideSoviet, slot));
    }
}

namespace {

template <class F> void ForEachCombatUnitUnder(int hq, F f) {
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& u = gUnits[i];
        if (u.type <= 0 || u.hq >= 1 || u.x <= 0) continue;
        // Both tests are needed: the first finds units directly under an HQ without a command
        // number, the second those that reach a numbered HQ through lower HQs.
        if (u.hhq == hq || GetUnitGroundHq(i) == hq) f(i);
    }
}

} // namespace

int GetMaxCombatUnitMp(int hq) {
    if (!IsUnit(hq)) return 0;
    int most = 0;
    ForEachCombatUnitUnder(hq, [&](int i) { most = std::max<int>(most, gUnits[i].cur); });
    return most;
}

bool HqHasUnitsWithAttackMp(int hq) {
    if (!IsUnit(hq)) return false;
    bool any = false;
    ForEachCombatUnitUnder(hq, [&](int i) {
        // The unit must have more than one point above its reserve: with a reserve of 3, 4 is not
        // enough and 5 is.
        if (gUnits[i].cur > AttackMoveReserveFor(gUnits[i].motorized).keep + 1) any = true;
    });
    return any;
}

int SumSideAttackValue(int side) {
    int64_t sum = 0;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& u = gUnits[i];
        if (u.player != side || u.type <= 0 || !Arrived(i) || !IsUnitOnMap(i)) continue;
        // Units on the map by IsUnitOnMap but without a hex count a quarter: an attack value of
        // 800 adds 8 on a hex, 2 otherwise.
        sum += gAiUnitValues[i].attack / (u.x > 0 ? 100 : 400);
    }
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int CountRoutedUnitsAwayFromHq(int side) {
    int n = 0;
    for (int i = 1; i < Count(); ++i) {
        const Unit_s& u = gUnits[i];
        // Superior is tested first so that hhq is a valid id for the distance. A routed unit on or
        // next to its HQ's hex is not counted.
        if (u.player == side && u.routed != 0 && Superior(i) != 0 && UnitDistance(i, u.hhq) > 1) ++n;
    }
    return n;
}

namespace {

bool ReviewSkips(int unit) {
    return IsAirHq(unit) || Named(unit, "RHG") || Named(unit, "Flak Corps") || Named(unit, "EF Reserve") ||
           Named(unit, "VVS Reserve") || gGameState.unitStatus[unit] == 3;
}

enum class Verdict { Keep, NewHq, Front };

// Works in two stages: the first picks out units worth a look, the second decides what happens to
// them. A Soviet combat unit 4 hexes from its army passes the first only after pass 2 and with
// full movement; the second then gives NewHq, as 4 is more than 2.
Verdict Review(int unit, int pass, int side) {
    const Unit_s& u = gUnits[unit];
    const int s = Superior(unit);
    const bool broken = s == 0 || s == unit || Level(s) < 1;
    const bool sAir = s != 0 && IsAirHq(s);
    const bool underRhg = Named(s, "RHG") && pass == 0 && !IsSmallOrSecurityUnit(unit);
    const int level = Level(s);
    const int distance = s != 0 ? UnitDistance(unit, s) : 0;
    bool candidate = broken || underRhg || (pass == kHqAirBase && !sAir) || (pass == 0 && sAir);
    if (side == kSideSoviet) {
        candidate = candidate || (gGameState.aiPassCount > 2 && pass == 0 && u.cur >= u.move) ||
                    ((pass == kHqArmy || pass == kHqCorps) && distance > 9) ||
                    (pass == 0 && (distance > 5 || level < 3));
    } else {
        candidate = candidate || (pass == kHqCorps && level < 3) || (pass == 0 && level < 4);
    }
    if (!candidate) return Verdict::Keep;
    if (broken || (pass == kHqAirBase && !sAir) || (pass != kHqAirBase && sAir)) return Verdict::NewHq;
    if (side == kSideSoviet) {
        if (pass == 0 && distance > 2) return Verdict::NewHq;
        // An intact Soviet army gets this far only when more than 9 hexes from its superior, so
        // that earlier limit is the one that counts.
        if (pass == kHqArmy && distance > 6 && level > 1) return Verdict::Front;
        if (pass == 0 && level < 3) return Verdict::NewHq;
        return Verdict::Keep;
    }
    if (underRhg) return Verdict::NewHq;
    if (pass == 0 && level < 4) return Verdict::NewHq;
    if (pass == kHqAirBase && level < 3 && !sAir) return Verdict::NewHq;
    return Verdict::Keep;
}

// Soviet combat units go straight under armies, Axis ones under corps; security units of both
// sides go under an army group.
int NewHqLevel(int unit, int pass, int side) {
    const bool soviet = side == kSideSoviet;
    switch (pass) {
    case kHqArmy:
        return kHqArmyGroup;
    case kHqCorps:
        return kHqArmy;
    case kHqAirBase:
        return soviet ? kHqArmy : kHqCorps;
    default:
        if (GetUnitObType(unit) == kObTypeSecurity) return kHqArmyGroup;
        return soviet ? kHqArmy : kHqCorps;
    }
}

} // namespace

namespace {

void RunReview(int side, bool keepCounts) {
    // The table is static and shared through one pointer, so sweeps must not be nested.
    static int32_t counts[kMaxUnits];
    if (keepCounts) {
        std::fill(std::begin(counts), std::end(counts), 0);
        const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
        for (int i = 1; i < end; ++i)
            if (IsUnit(gUnits[i].hhq) && CountsAsHqCombatUnit(gUnits[i])) ++counts[gUnits[i].hhq];
        gSweepCombatCounts = counts;
    }
    // Higher HQs come first, so each lower level is judged against the chain above it as already
    // revised.
    for (int pass : {kHqArmy, kHqCorps, kHqAirBase, kHqNone})
        for (int i = 1; i < Count(); ++i) {
            const Unit_s& u = gUnits[i];
            if (u.type <= 0 || u.player != side || u.hq != pass || !IsUnitOnMap(i) || ReviewSkips(i))
                continue;
            const Verdict v = Review(i, pass, side);
            if (v == Verdict::Keep) continue;
            int hq = 0;
            // Soviet armies follow the front responsible for their hex; everything else goes by
            // the scored search.
            if (v == Verdict::Front || (pass == kHqArmy && side == kSideSoviet))
                hq = GetFrontHqForHex(GetUnitHexX(i), GetUnitHexY(i));
            else
                hq = FindBestHqForUnit(i, NewHqLevel(i, pass, side), side, 0);
            if (hq > 0) TryAttachUnitToHq(i, hq);
        }
    // Outside the sweep units move and arrive without updating the counts, so later callers must
    // count afresh.
    gSweepCombatCounts = nullptr;
}

} // namespace

void ReviewHqAttachments(int side) {
    RunReview(side, true);
}

void ReviewHqAttachmentsPlain(int side) {
    RunReview(side, false);
}
