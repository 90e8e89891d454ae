/*
 * Plays the partisan units' own turn in two passes over the unit table. RecruitPartisans first
 * offers a unit a merge through JoinNearbyPartisans; one that does not merge is either displaced
 * or handed to RecruitIntoUnit, which adds squads, morale and experience and may raise a
 * battalion. ResolvePartisanAttacks then sends ready units through PartisanAttack, where
 * ScanRaidBox picks rail hexes and RaidHex damages them and books a battle. Both passes share
 * gPartisanTouched, which limits merging but not recruiting or raiding, and morale gained in the
 * first pass raises the odds in the second.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "air/detection.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_services.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/displacement.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h" // gCurrentBattle
#include "state/queries/adjacency.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/partisans/partisans.h"

namespace {

constexpr int kJoinRange = 2;        // hexes within which partisan units merge
constexpr int kFullSquads = 36;      // slot 0 recruits no more squads from here on
constexpr int kRaidedRailLimit = 20; // rail damage at which a line is not worth a raid
constexpr int kRaidReach = 6;        // raids stay below this distance
constexpr int kRaidBattleResult = 12;

// Not held to 99 here: the rest of the phase draws against the raised
// morale, and the fatigue step bounds it for every unit.
void RaiseMorale(Unit_s& u, int by) {
    u.morale = ClampI16(int64_t(u.morale) + by);
}

// A morale gain is lost when the unit's morale already stands above its
// nation's base and a draw on morale x 5 lands above the base as well.
bool IsMoraleGainLost(int unit) {
    const Unit_s& u = gUnits[unit];
    const int base = GetUnitBaseMorale(u.nat, unit, false);
    // Units at or below their base never lose the gain and make no draw. With base 50 and morale
    // 60 the draw runs below 300, so about five gains in six are lost.
    return u.morale > base && GetUnitRandom(unit, u.morale * 5) > base;
}

// The worth of raiding a hex by its terrain: hard country hides the raiders.
int RaidValue(int x, int y) {
    switch (GetHexTerrain(x, y)) {
    case kTerrainMountains:
    case kTerrainSwamp:
    case kTerrainHeavyWoods:
        return 12;
    case kTerrainRough:
    case kTerrainLightWoods:
        return 6;
    case kTerrainWater:
        return -1;
    default:
        return 1;
    }
}

// Before December 1941 the north-west stays quiet.
bool IsQuietNorthWest(int x, int y) {
    // Two overlapping boxes form a stepped corner: hex 65,40 is quiet through the first, while
    // 65,47 lies in neither.
    return IsDateBefore(1941, 12, 1) && ((x < 70 && y < 44) || (x < 61 && y < 51));
}

void OpenRaidBattle(int x, int y) {
    const int n = FindFreeBattleRecord();
    gCurrentBattle = n;
    ClearBattleRecord(n);
    Battle_s& b = gBattles[n];
    b.x = x;
    b.y = y;
    b.attackerSide = kSideSoviet;
    b.result = kRaidBattleResult;
    StampBattleDate();
}

void RaidHex(int unit, int x, int y) {
    Unit_s& u = gUnits[unit];
    Hex_s& hex = HexAt(x, y);
    // One raid adds 1 to 10 points of damage, held at kRailDamageMax so that the sum fits the
    // byte.
    hex.railDamage = uint8_t(std::min(kRailDamageMax, hex.railDamage + 1 + GetUnitRandom(unit, 10)));
    if (u.won < INT32_MAX) ++u.won;
    const int t = 220 + GetUnitRandom(unit, 221);
    // A raid costs 220 to 440 ammo, or whatever is left when the unit has less, so a low stock
    // ends at 0 and not below.
    u.ammo -= std::min(u.ammo, t);
    u.delay = 0;
    NoteUnitPositionChange();
    ChangeDetectionLevel(unit, 10);
    u.hidden = 0;
    OpenRaidBattle(x, y);
    // ScanRaidBox reads the same unit record, so a gain here already helps the raids on the
    // remaining hexes of the box.
    if (!IsMoraleGainLost(unit)) RaiseMorale(u, 1);
}

void ScanRaidBox(int unit, int radius, int chance, int moraleRange) {
    const Unit_s& u = gUnits[unit];
    const int x = u.x, y = u.y;
    for (int c = x - radius; c <= x + radius; ++c)
        for (int r = y - radius; r <= y + radius; ++r) {
            int value = RaidValue(c, r);
            if (u.inSupply > 0) value *= 10;
            const int n = ListCombatUnitsInHex(c, r, kSideAxis);
            if (value <= 0 || !IsHexInPlayArea(c, r) || HexControlAt(c, r).owner != kSideAxis) continue;
            const Hex_s& hex = HexAt(c, r);
            if (hex.railAxis == 0 || hex.railDamage >= kRaidedRailLimit) continue;
            // Terrain worth against chance: swamp (12) passes 12 draws in 20 in the first box, and
            // open ground (1) passes one in 20. Supply multiplies the worth by ten, so supplied
            // raiders in swamp pass at every chance up to 80.
            if (GetUnitRandom(unit, chance) >= value) continue;
            // Axis combat units guard the line: none never stops a raid, two let one in three
            // through, and three or more stop them all.
            if (GetUnitRandom(unit, 3) + 1 <= n) continue;
            if (GetUnitRandom(unit, moraleRange) >= u.morale) continue;
            if (IsQuietNorthWest(c, r) || UnitHexDistance(unit, c, r) >= kRaidReach) continue;
            RaidHex(unit, c, r);
        }
}

void AnnounceRecruits(int squads, int menPerSquad) {
    if (squads <= 0) return;
    const int men = squads * menPerSquad;
    AddEventMessage(kEventCatPartisans, u"%d partisan squads recruited from the countryside (%d men)", squads,
                    men);
    AddEventMessage(kEventCatDebugLog,
                    u"%d partisan squads recruited from the countryside (%d men, %d free, %d free men)",
                    squads, men, squads, men);
}

// Squads, morale, experience and perhaps a new battalion for a partisan
// unit that stays; answers the squads recruited (a new battalion counts as
// one).
int RecruitIntoUnit(int unit) {
    Unit_s& u = gUnits[unit];
    u.delay = 0;
    NoteUnitPositionChange();
    int squads = 0;
    int R = GetUnitRandom(unit, 3) + u.sqd[1].num + 1;
    // The limit is tested once, before the draws, so a unit at 35 squads can still gain one here
    // and one more for each neighbouring hex, and end above 36.
    if (u.sqd[0].num < kFullSquads) {
        if (GetUnitRandom(unit, 10) < R || u.sqd[0].num == 0) {
            AddPartisanSquads(unit, 1);
            ++squads;
        }
        for (int dir = 0; dir < kHexDirections; ++dir) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(u.x, u.y, dir, &nx, &ny) || IsEnemyAdjacent(nx, ny, u.player)) continue;
            if (GetUnitRandom(unit, 20) < R) {
                AddPartisanSquads(unit, 1);
                ++squads;
            }
        }
    }
    R = std::min(R, 10);
    // A lost gain sets R to 0 for the rest of the method: morale stays, and the slots below it
    // still gain their single point of experience but not the extra R.
    if (IsMoraleGainLost(unit)) R = 0;
    RaiseMorale(u, R);
    for (Squad_s& slot : u.sqd) {
        if (slot.num <= 0 || slot.exp >= u.morale) continue;
        ++slot.exp;
        if (GetUnitRandom(unit, 10) < R && slot.exp < R + 90) slot.exp = uint8_t(slot.exp + R);
    }
    if (!IsUnitReady(unit) || u.inSupply == 0) return squads;
    const int a = GetUnitRandom(unit, u.morale);
    const int b = GetUnitRandom(unit, 25);
    // First of two contests for a new battalion, won by high morale: at morale 50 about three in
    // four pass.
    if (b >= a) return squads;
    const int c = GetUnitRandom(unit, R);
    const int d = GetUnitRandom(unit, 10);
    // The second contest favours a high R: at R 10 it is won 45 times in 100, at R 5 only 20.
    if (d >= c) return squads;
    const int p = RaisePartisanBattalion(u.x, u.y);
    if (p <= 0) return squads;
    const std::u16string name = UnitNameWide(p), type = UnitTypeNameWide(p);
    const std::u16string from = UnitNameWide(unit), fromType = UnitTypeNameWide(unit);
    AddEventMessage(kEventCatPartisans, u"%s %s formed at %d,%d from the men of %s %s", name.c_str(),
                    type.c_str(), GetUnitHexX(p), GetUnitHexY(p), from.c_str(), fromType.c_str());
    gPartisanTouched[p] = 1;
    return squads + 1;
}

} // namespace

bool JoinNearbyPartisans(int unit) {
    if (!IsUnitId(unit) || gPartisanTouched[unit]) return false;
    const bool ready = IsUnitReady(unit);
    int other = 0, otherDistance = kJoinRange + 1;
    const int last = UnitTableEnd();
    for (int j = 1; j < last; ++j) {
        if (j == unit || gPartisanTouched[j] || gUnits[j].x <= 0 || !IsPartisanUnit(j)) continue;
        if (ready && IsUnitReady(j)) continue;
        const int d = UnitDistance(unit, j);
        if (d < otherDistance) {
            other = j;
            otherDistance = d;
        }
    }
    if (other == 0) return false;
    // A ready unit keeps itself; otherwise the unit found is kept, even when neither is ready. The
    // names and the message are taken before AbsorbUnit, while both units still stand.
    const int keeping = ready ? unit : other;
    const int absorbed = ready ? other : unit;
    const std::u16string an = UnitNameWide(absorbed), at = UnitTypeNameWide(absorbed);
    const std::u16string kn = UnitNameWide(keeping), kt = UnitTypeNameWide(keeping);
    AddEventMessage(kEventCatPartisans, u"The remnants of %s %s joined %s %s", an.c_str(), at.c_str(),
                    kn.c_str(), kt.c_str());
    AbsorbUnit(keeping, absorbed);
    gPartisanTouched[keeping] = 1;
    return true;
}

void RecruitPartisans() {
    const int stavka = FindUnitByName("STAVKA");
    int squads = 0, menPerSquad = 0;
    for (int unit = 1; unit < UnitTableEnd(); ++unit) {
        // The merge is tried last because it changes the units. True skips the rest for this unit,
        // even when it was the keeper; a keeper with a higher id is still reached later and
        // recruits.
        if (!IsPartisanUnit(unit) || gUnits[unit].x <= 0 || JoinNearbyPartisans(unit)) continue;
        Unit_s& u = gUnits[unit];
        menPerSquad = GroundElemAt(u.sqd[0].u).men;
        u.hhq = int16_t(stavka);
        // The count includes the unit itself, so above 1 means that another unit shares the hex.
        if (ListUnitsInHex(u.x, u.y, UnitListFilter::kAll) > 1 || HexControlAt(u.x, u.y).owner == u.player) {
            u.delay = 0;
            NoteUnitPositionChange();
            DisplaceUnit(unit);
            continue;
        }
        squads += RecruitIntoUnit(unit);
    }
    AnnounceRecruits(squads, menPerSquad);
}

void ResolvePartisanAttacks() {
    for (int unit = 1; unit < UnitTableEnd(); ++unit) {
        if (!IsPartisanUnit(unit) || gUnits[unit].x <= 0) continue;
        gUnits[unit].delay = 0;
        NoteUnitPositionChange();
        if (IsUnitReady(unit))
            PartisanAttack(unit);
        else
            gUnits[unit].hidden = 1;
    }
}

void PartisanAttack(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].x <= 0) return;
    // The three values grow together, from 1, 20 and 100 to at most 4, 80 and 400, so wider boxes
    // make each hex harder to raid. Going on needs a morale draw above a draw on moraleRange: at
    // morale 50 about one in four for the first step. Larger boxes include the inner hexes again,
    // so one line can be hit more than once until its damage reaches kRaidedRailLimit.
    int radius = 1, chance = 20, moraleRange = 100;
    for (;;) {
        ScanRaidBox(unit, radius, chance, moraleRange);
        if (chance >= 80) return;
        const int a = GetUnitRandom(unit, gUnits[unit].morale);
        const int b = GetUnitRandom(unit, moraleRange);
        if (b >= a) return;
        ++radius;
        chance += 20;
        moraleRange += 100;
    }
}
