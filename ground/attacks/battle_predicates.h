#pragma once
// The small unit, element and hex predicates of land combat, the attack
// movement-point cost and the test of whether a unit may attack a hex.
// Movement prices its attack steps through CanUnitAttackHex, so these stand
// apart from the battle itself.
#include "ground/battle/combat_class_table.h"
#include "state/queries/unit_basics.h"

// Attack MP cost by movement class (0 foot, 1 motorized, 2 temporarily
// motorized) and attack type (column 0 Hasty, 1 Deliberate).
extern const int gAttackMpCost[3][2];

// The movement class of a unit for the attack cost: 0 foot (motorized 0 or
// less), 1 motorized, 2 temporarily motorized.
int GetUnitAttackMoveClass(int unit);
// gAttackMpCost of the unit for an attack type; a type other than 2
// (Deliberate) is priced as a hasty attack.
int GetAttackMpCost(int unit, int attackType);

// December 1941 to February 1942, the hex's zone in Blizzard, and x > 72 or
// (x > 54 and y < 95).
bool IsFirstWinterHex(int x, int y);
// The same months with the North Soviet zone in Blizzard.
bool IsFirstWinterBlizzard();
bool IsNorthEastBox(int x, int y);
bool IsSouthWestFrontBox(int x, int y);
// South of the northern line that Finnish units may not attack across while
// the Soviets hold either Finnish front location (kFinnishFrontCityA, B).
bool IsSouthOfNorthStrip(int x, int y);

// Artillery, mortar and rocket formation types: they attack from two hexes
// away and pay no hexside cost.
bool IsRangedType(int obType);
bool IsArmorOrSpArtilleryUnit(int unit);
bool IsAntiTankUnit(int unit);
bool IsArtilleryTypeUnit(int unit);
bool IsInfantryTypeUnit(int unit);
// By ground element type id.
bool IsVehicleElement(int elemId);
bool IsArtilleryElement(int elemId);
bool IsArtilleryOrFlakElement(int elemId);

// Whether the unit may attack the hex now (MP for the attack type in
// GameState_s::attackType plus the hexside, readiness, transport, the
// Finnish line). Distance is the caller's test.
bool CanUnitAttackHex(int unit, int x, int y);
// The map's test for the selected stack: every flagged unit close enough and
// able, and at least one of them able.
bool CanSelectedStackAttackHex(int x, int y);
