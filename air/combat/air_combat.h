#pragma once
// Plane against plane: the air battles of a mission between two flights,
// fighter engagements, dogfights against bombers, recon and transports, the
// fire of each weapon by the attack's position and range, and the flights
// that turn back after their losses.

// Attack positions (0..7) and the closing distance of each, the step of
// every pass.
inline constexpr int kAttackPositions = 8;
inline constexpr int kAttackRange[kAttackPositions] = {45, 35, 25, 40, 30, 20, 20, 20};
inline constexpr int kUpwardFacing = 7;

extern bool gSurpriseAttack;
extern bool gCombatRoundActive;
extern bool gRocketVolley;

void ResolveAirBattle(int attackingFlight, int defendingFlight);
void ResolveAirCombatRound(int planeA, int planeB);
void ResolveDogfight(int attacker, int target);
int GetAttackPosition(int attacker, int target);
void FireAtPlane(int shooter, int target, int position, int range);
void ApplyHitToPlane(int device, int shots, int target, int range);
// Endurance left minus amount, never below 0.
void SpendPlaneEndurance(int plane, int amount);
bool HasUpwardGuns(int plane);
// Whether a weapon of the facing can fire from the attack position.
bool FacingCoversPosition(int facing, int position);
void CheckBomberTurnBack(int flight, int lossPoints);
void ResolveInterception(int transportPlane, int targetUnit);
