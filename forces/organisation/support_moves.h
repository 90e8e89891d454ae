#pragma once
// Support units (artillery, engineers, construction, anti-aircraft and the
// like) stand off the map with an HQ. Once per logistics phase of a side they
// move along its HQ chains: worn-out ones up towards the high command to
// refit, ready ones down to the HQs that want them, within each HQ's wish
// (Unit_s::combatSupport, a negative value locking the HQ) and the fixed
// engineer and construction quotas of its level.

// Formation type codes counted (ObType_s::type 0..24).
inline constexpr int kSupportTypeColumns = 25;

// The logistics step of the side; nothing before turn 2, nor while the
// side's high command has a negative wish.
void MoveSupportUnits(int side);
// The same rules with a plain scan of the whole unit table for every HQ, kept
// to prove MoveSupportUnits against and to measure it by.
void MoveSupportUnitsPlain(int side);
// The wanted count of engineer (15) or construction (16) units at an HQ of
// the level; -1 for other formation types.
int GetSupportQuota(int formationType, int hqLevel);
