#pragma once
// Leader rating checks: a check asked for a unit climbs its command chain
// (the unit, then its superiors through hhq; at most ten units), giving the
// commander of each HQ of level 1 to 4 one roll against a rating on his
// random stream. The roll range starts small and doubles at every such HQ,
// so the nearest commanders count most. The first roll that passes makes the
// check pass; when none does, a roll on the unit's stream against a level
// option of its side decides.
//
// Each roll form draws and answers yes or no; each chance form answers the
// probability (0..1) that its roll form passes, drawing nothing. The number
// and order of the draws are part of the rules.

bool RollLeaderMoraleCheck(int unitId);
bool RollLeaderInitiativeCheck(int unitId);
bool RollLeaderInfantryCheck(int unitId);
bool RollLeaderMechCheck(int unitId);
bool RollLeaderAirCheck(int unitId);
bool RollLeaderNavalCheck(int unitId);
bool RollLeaderAdminCheck(int unitId);

double GetLeaderMoraleCheckChance(int unitId);
double GetLeaderInitiativeCheckChance(int unitId);
double GetLeaderInfantryCheckChance(int unitId);
double GetLeaderMechCheckChance(int unitId);
double GetLeaderAirCheckChance(int unitId);
double GetLeaderAdminCheckChance(int unitId);
// The infantry chance (the mech chance for a mechanized formation) and the
// morale chance of a unit from one climb of its chain: the two checks share
// their first range and their commanders, and the answers are those of the
// two chance forms above (kept alike while a memo is open).
void GetLeaderCombatCheckChances(int unitId, bool mechanized, double* skill, double* morale);

// While one is alive, each chance form keeps its answer per unit: for a
// stretch of rules that changes no command chain, leader, position, unit
// size or side option and asks the same units again (the force totals ask
// each unit's chances for three values). Nests.
class LeaderChanceMemo_c {
  public:
    LeaderChanceMemo_c();
    ~LeaderChanceMemo_c();
    LeaderChanceMemo_c(const LeaderChanceMemo_c&) = delete;
    LeaderChanceMemo_c& operator=(const LeaderChanceMemo_c&) = delete;
};

// While one is alive, each roll form keeps, per unit and check, the roll
// ranges and targets of the commanders its climbs have reached, and climbs
// further only when every kept roll failed: for a stretch of rules that
// changes no command chain, leader, position, name, isolation, side option
// or command excess (an HqCpExcessMemo_c open), as the fire rounds, whose
// every element slot rolls its unit's checks. The draws are the same as
// without it. Nests.
class LeaderRollMemo_c {
  public:
    LeaderRollMemo_c();
    ~LeaderRollMemo_c();
    LeaderRollMemo_c(const LeaderRollMemo_c&) = delete;
    LeaderRollMemo_c& operator=(const LeaderRollMemo_c&) = delete;
};

// The last roll of every check, on a side option (optionIndex 4 Morale Level,
// 0 Logistics Level): a unit attached to a location, or an Air Base outside
// an air chain, first passes below level - 50 in 100; then a level above 100
// passes below level - 100 in 100.
bool RollSideLevelCheck(int unitId, int optionIndex);
double GetSideLevelCheckChance(int unitId, int optionIndex);
