#include "turn/surrender/unit_surrender.h"

#include <string>

#include "ai/values/enemy_distance.h"
#include "forces/leaders/rank_titles.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "ground/attacks/cut_off.h"
#include "ground/attacks/displacement.h"
#include "ground/attacks/retreat.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/supply_status.h"
#include "turn/surrender/friendly_distance.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

constexpr int kLoneUnitDistance = 25; // a friend nearer than this keeps a unit from despair

// The side's Morale Level option; a level of 0 or less (a damaged options
// block) reads as the normal 100 rather than dividing by it.
int MoraleLevelOf(int side) {
    if (side < 0 || side >= kOptionBlocks) return 100;
    const int level = gGameState.options.words[side][kOptMoraleLevel];
    return level > 0 ? level : 100;
}

void LoseMoralePoint(Unit_s& u) {
    // Erosion stops at 1, as the fatigue erosion does: the morale bound of
    // "Add Unit Fatigue" lifts a morale below 1 to 50, so a unit worn down to
    // 0 here would come back at 50 in the next phase. The draws go on alike.
    if (u.morale > 1) --u.morale;
}

// An isolated HQ with no combat units of the moving side in its hex and the
// enemy next to it: the units it holds off the map lose heart and men, and
// the HQ leaves the hex when it is still alone.
void PressIsolatedHq(int unit, int last) {
    const Unit_s& hq = gUnits[unit];
    const int x = hq.x, y = hq.y;
    if (ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kSideToMove) != 0 ||
        !IsEnemyAdjacent(x, y, hq.player))
        return;
    for (int j = 1; j < last; ++j) {
        Unit_s& held = gUnits[j];
        if (held.hhq != unit || held.x >= 1) continue;
        while (held.morale > 20) {
            const int a = GetUnitRandom(j, held.morale);
            const int b = GetUnitRandom(j, 25);
            if (b <= a) break;
            --held.morale;
        }
        ApplyRetreatAttrition(j, 0);
    }
    if (ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kSideToMove) == 0) DisplaceUnit(unit);
}

// The three tests that open the surrender question, in their order; each
// draw is made only when the tests before it passed.
bool IsSurrenderConsidered(int unit, int e, int fortLevel) {
    const Unit_s& u = gUnits[unit];
    if (GetUnitRandom(unit, e + 100) <= u.morale) return false;
    if (!IsUnitShortOfSupply(unit)) return false;
    return GetUnitRandom(unit, 7) > fortLevel;
}

bool DecidesToSurrender(int unit, int e) {
    const Unit_s& u = gUnits[unit];
    if (IsUnitCombatIneffective(unit)) return true;
    if (GetUnitRandom(unit, 70) > u.morale && IsUnitCutOff(unit)) return true;
    if (GetUnitRandom(unit, 50) > u.morale && IsEnemyAdjacent(u.x, u.y, u.player)) return true;
    const int a = GetUnitRandom(unit, u.morale);
    const int b = GetUnitRandom(unit, 2);
    return b > a && e > u.morale;
}

void Surrender(int unit) {
    const std::u16string name = UnitNameWide(unit), type = UnitTypeNameWide(unit);
    AddEventMessage(kEventCatSurrenders, u"%s %s surrendered!", name.c_str(), type.c_str());
    CreateSurrenderBattle(unit);
    RecordBattleLost(unit, true);
    DestroyUnit(unit, true, false);
}

// The units of the moving side left in a hex without combat units of that
// side are pushed out.
void ClearAbandonedHex(int x, int y) {
    if (ListCombatUnitsInHexFiltered(x, y, UnitListFilter::kSideToMove) != 0) return;
    UnitList_s left{};
    const int n = ListUnitsInHex(x, y, UnitListFilter::kSideToMove, &left);
    for (int i = 0; i < n && i < kUnitListMax; ++i)
        DisplaceUnit(left.ids[i]);
}

void ExamineUnit(int unit, int side, int last) {
    Unit_s& u = gUnits[unit];
    if (u.x > 0 && u.player < 1) {
        TakeUnitOffMap(unit);
        return;
    }
    if (u.inSupply != 0 || u.x <= 0) return;
    const int cell = WorkGridIndex(u.x, u.y);
    if (cell >= 0 && gSupplyGrid[cell] >= 1) return;
    if (u.player != side || !IsUnitIsolated(unit) || IsPartisanUnit(unit)) return;
    const int d = GetNearestFriendlyUnitDistance(unit);
    if (d <= kLoneUnitDistance || NearestEnemyCombatUnitDistance(unit) >= d) return;

    int e = d * 100 / MoraleLevelOf(side);
    const int x = u.x, y = u.y;
    const int location = GetLocationAtHex(x, y);
    const int pop = location > 0 ? CityAt(location).pop : 0;
    const int fortLevel = HexControlAt(x, y).fortPoints / kFortPointsPerLevel;
    if (pop > 24)
        e /= 4;
    else if (pop > 14)
        e /= 3;
    else if (pop > 4)
        e /= 2;

    for (int k = 0; u.morale + e > GetUnitRandom(unit, 20) + k; k += 10) {
        const int a = GetUnitRandom(unit, u.morale) + k;
        const int b = GetUnitRandom(unit, e * 10);
        if (b <= a) break;
        LoseMoralePoint(u);
    }
    if (IsUnitShortOfSupply(unit)) ApplyRetreatAttrition(unit, 0);

    if (u.type != 0 && u.hq < 1) {
        if (IsSurrenderConsidered(unit, e, fortLevel)) {
            if (DecidesToSurrender(unit, e))
                Surrender(unit);
            else
                ApplyRetreatAttrition(unit, 0);
        }
    } else if (u.type != 0 && IsCommandHqLevel(u.hq)) {
        PressIsolatedHq(unit, last);
    }
    ClearAbandonedHex(x, y);
}

} // namespace

bool IsUnitShortOfSupply(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    if (GetUnitRandom(unit, u.sNeed / 2 + 1) > u.sup) return true;
    if (u.motorized > 0) return GetUnitRandom(unit, u.fNeed / 8 + 1) > u.fuel;
    return false;
}

void CheckUnitSurrender(int side) {
    for (int pass = 0; pass < 2; ++pass) {
        const int last = UnitTableEnd();
        for (int unit = 1; unit < last; ++unit)
            ExamineUnit(unit, side, last);
    }
}
