#pragma once
// The parts that a unit's battle value and combat value share: the value of
// a slot's elements, the defence factor of the ground, the first winter's
// relief, and the cuts for lacking vehicles and supplies. Plus the test of
// whether a slot (or a whole unit) is too shaken to fight.
#include <array>
#include <cstdint>

constexpr int kCvElemCodes = 120;
// Weight per ground element type code (GroundElem_s::type): the default
// table, and the one of the combat value modes 2 and above, in which guns
// count one each and labour and support count nothing.
extern const std::array<int8_t, kCvElemCodes> gCvWeightsDefault;
extern const std::array<int8_t, kCvElemCodes> gCvWeightsArtillery;
// Percent of a value kept by the first-winter penalty, by relief index 0..16.
extern const int8_t gWinterRelief[17];

// count elements of a type: count x weight x 100, scaled by the men of an
// infantry or mechanized squad, halved for vehicles and doubled for foot
// soldiers in close terrain. With gunsCount, towed guns and self-propelled
// artillery of weight 0 count 1. 0 for a count below 1 or an unknown type.
// The attacking flag has no effect.
int64_t GetElementCombatValue(int elemType, int count, bool attacking, bool closeTerrain, bool gunsCount);

// The signed defence percent of the hex (hexX, hexY) for a unit standing at
// (unitX, unitY): negative in close terrain, big cities and strong forts,
// its magnitude 100 for a unit outside the hex and up to 500 plus the forts
// for one inside it. An x below 1 names the unit's own hex. With signOnly
// the magnitude is 100.
int GetTerrainDefenseFactor(int unit, int unitX, int unitY, bool signOnly, int hexX, int hexY);

// The first winter, December 1941 to April 1942, for Axis units that are
// neither Finnish nor fit for winter, at a battle hex in the east in Snow or
// Blizzard: the value cut to 36 .. 100 percent by the relief of the month,
// the zone, cover and (for a defender) the defence. Coordinates below 1
// name the unit's own hex.
int64_t ApplyFirstWinterPenalty(int unit, int unitX, int unitY, int64_t value, bool attacking, int hexX,
                                int hexY);
// Cut for a unit holding fewer vehicles than it needs (static units and,
// with exemptOnBattleHex, units standing on the battle hex keep the value).
int64_t ApplyVehicleShortage(int unit, int64_t value, bool exemptOnBattleHex);
// Scaled by the share of supplies (fuel for a motorized unit) and of
// ammunition held against need, never below a quarter of the value (a third
// for a unit whose supply state is above 101).
int64_t ApplySupplyToCombatValue(int unit, int64_t value);
// IsFirstWinterHex at the unit's hex.
bool IsUnitInFirstWinterHex(int unit);

// Armor, Mechanized, Motorized Infantry or SP Artillery formation, no HQ:
// its leaders take the mech check, every other unit the infantry check.
bool IsArmouredForCombat(int unit);
// The leader check of the unit (mech or infantry) and its chance.
bool RollUnitLeaderCheck(int unit);
double GetUnitLeaderCheckChance(int unit);

// Broken when the unit's morale is below the slot's disabled share plus its
// fatigue. A unit of morale 0 is given 50 first.
bool IsElementSlotBroken(int unit, int slot);
// Every slot out of the fight: empty, broken, or not holding fighting
// elements.
bool AreAllElementsBroken(int unit);
