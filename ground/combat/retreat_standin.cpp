// STAND-IN until the retreat rules are built: the defenders of a lost
// battle are displaced, nothing else happens. The full rules replace this
// file.
#include "ground/combat/displacement.h"
#include "ground/combat/retreat.h"
#include "state/records/table_access.h"

void RetreatDefenders(const UnitList_s& defenders, int) {
    const int n = defenders.count < 0 ? 0 : defenders.count > 40 ? 40 : defenders.count;
    for (int i = 0; i < n; ++i)
        if (IsUnitId(defenders.ids[i]) && gUnits[defenders.ids[i]].x > 0) DisplaceUnit(defenders.ids[i]);
}
void AddUnitToBattleRecord(int, int) {}
int RetreatDefendingUnit(int unit, bool, int) {
    if (IsUnitId(unit)) DisplaceUnit(unit);
    return 0;
}
int GetRetreatMoveCost(int, int, int) {
    return 999;
}
int RateRetreatHex(int, int, int, int) {
    return 0;
}
void ApplyRetreatAttrition(int, int) {}
void RetreatAttritionSquads(int) {}
bool IsUnitCombatIneffective(int) {
    return false;
}
void ApplyFailedAttackLossesSide(int) {}
void ApplyFailedAttackLosses(int) {}
void LandSeaborneAttackers(int, int) {}
void EvacuateSeaborneAttackers() {}
int FindNearestFriendlyPort(int) {
    return 0;
}
