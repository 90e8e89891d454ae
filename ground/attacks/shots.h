#pragma once
// Shots and hits of land combat. Each firing weapon slot of the fire rounds
// fires a number of bursts through FireIndirectAtTarget: a burst picks a
// target element type of the enemy side by weighted chance (how well the
// weapon sees and hurts it) and a unit holding it, then fires - direct
// armour-piercing fire at armoured vehicles within 4000 m, high-explosive
// fire otherwise - and a big blast may carry it on to further targets. The
// hit routines serve the air war as well (ResolveElementHit for bombing and
// strafing, GetHitChance and ResolveArmourHit for aimed anti-armour fire).
// Every effective hit takes one element off the target side's battle tally
// and books the loss in the battle's statistics.
#include <cstdint>

// Element type and device of the current burst.
extern int32_t gFiringElem;
extern int32_t gFiringDevice;
// The firer named in hit messages while a hit routine runs: a ground element
// type id, or minus an aircraft type id for the air war; 0 otherwise.
extern int32_t gShooterId;
// The 1-based position of the burst's target unit in its side's battle list.
extern int32_t gTargetSlot;
// The last acquisition range computed.
extern int32_t gAcquisitionRange;

// Penetration kinds: armour-piercing, high velocity (below 500 m only),
// high explosive, hollow charge.
inline constexpr int kPenAp = 0;
inline constexpr int kPenHv = 1;
inline constexpr int kPenHe = 2;
inline constexpr int kPenHeat = 3;
// "AP", "HV", "HE", "HT"; empty outside 0..3.
const char16_t* PenetrationKindLabel(int kind);

// The range at which high-explosive fire sees targets in a hex of the
// terrain (Hex_s::terrain codes 0..10): Clear 4000 .. Urban 200, Water 0.
int TerrainVisibility(int terrain);
// Which penetration values the weapons of an element type code try first:
// 2 armour-piercing, 1 high explosive, 0 none of the fighting codes.
int PenetrationFamily(int typeCode);
// Percent chance that a penetration kind is available in a half-year
// period (0..16; any other period has none).
int PenetrationKindOdds(int period, int kind);
// 2 armoured, 3 gun, 1 soft, 0 other, by element type code.
int TargetArmourClass(int typeCode);

// Fires the weapon slot o (device d) of slot c (0-based) of unit f at range
// R; answers the bursts that found a target (1 when a burst stops at an
// undetected unit).
int FireIndirectAtTarget(int range, int device, int firingUnit, int slot, int weapon);
// Aimed armour-piercing fire of slot fs (weapon o) of unit f at slot ts of
// unit tu.
void FireDirectAtTarget(int targetUnit, int targetSlot, int firingUnit, int firingSlot, int weapon,
                        int range);
// 1..9999: the chance in ten thousandths that one aimed shot hits.
int GetHitChance(int accuracy, int range, int maxRange, int experience, int targetFactor, int cover,
                 int device, int targetElem);
// The penetration of the device fired by the element type at the range;
// *kind gets its kind. A reference range below 1 takes the device's range and
// counts every kind with odds as available (the target weighting).
int GetShotPenetration(int firingElem, int device, int range, int refRange, int periodOffset, int* kind);
// 3 destroyed, 2 damaged, 1 disrupted, 0 nothing.
int ResolveArmourHit(int targetUnit, int slot, int firingElem, int device, int range);
// The sum of the outcome codes (3 destroyed, 2 damaged, 1 disrupted) of the
// hits of one high-explosive strike.
int ResolveElementHit(int targetUnit, int slot, int softValue, int hardValue, int blast, int range, int kind);
int TargetAcquisitionRange(int range, int firingElem, int targetElem, int firerSide, int visibility);
bool IsValidHeTarget(int firingUnit, int targetCode, int targetSize, int acqRange, int visibility,
                     int firerCode, int device, int targetElem);
// 0..180.
int GetHeTargetWeight(int targetElem, int firingElem, int device, int range, int firerSide);
// A vehicle of the unit may be lost with an element hit.
void PossibleTruckLoss(int unit, int readyCount, int elemType);
