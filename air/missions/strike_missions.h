#pragma once
// The strike missions as the map and the computer opponent order them:
// airfield attack, interdiction of a moving unit, strategic bombing, air
// reconnaissance, ground attack and the air support of a land battle, and
// the automatic runs that pick airfield, ground and recon targets by
// themselves. Each resolves at once: planes, interceptors, a battle record
// with the combat window, air battles, the strike, landing and the books.

#include <cstdint>

// Battle_s::result of a finished mission.
inline constexpr int kBattleObserved = 6;
inline constexpr int kBattleAirfieldBombed = 7;
inline constexpr int kBattleCityBombed = 8;
inline constexpr int kBattleGroundBombed = 9;
inline constexpr int kBattleInterdicted = 13;

// Planes committed; 0 when none flew.
int RunAirfieldAttack(int base);
void RunStrategicBombing(int location);
void RunAirRecon(int x, int y);
int RunGroundAttack(int unit);
// True when a strike flew at the moving unit (which may have lost movement
// points): a hidden unit is never struck, nor an Axis unit under the
// first-turn rule.
bool InterdictMovingUnit(int unit);
// Air support of the land battle in the attackers and defenders lists; the
// battle lands the planes afterwards.
void RunGroundSupport();

void RunAutoAirfieldAttacks(int side);
void RunAutoGroundAttacks(int side);
void RunAutoRecon(int side);

// The automatic missions of the map mode for the side: airfield attacks in
// mode 1, ground attacks in mode 3 (by night only), reconnaissance in mode 5.
void RunAutoMissionsForMode(int side, int mode);

// Planes each side put up and lost over the missions since the last reset
// (the tool's played turns print them).
struct AirWarTally_s {
    int64_t flown[3] = {};
    int64_t lost[3] = {};
};
extern AirWarTally_s gAirWarTally;
