#pragma once
// The edits of the editor's Units tab, apart from its screen: each field's
// limits and side effects, the refill and resupply of a unit, CUT, COPY and
// PASTE with the references that follow a cut unit, the withdrawal turn,
// the arrival hex picked on the map, and the two formation commands the
// map's unit panel offers while the editor runs. Ids go through the
// bounded accessors; a refused value changes nothing.
#include <cstdint>

#include "forces/units/toe_upkeep.h"
#include "shell/map/map_click.h"

// The new-build settings (the same variables the refill from a TOE reads)
// and the resupply percentages: supplies, ammunition, fuel, vehicles.
inline int& gNewBuildExp = gNewBuildExperience;
enum ResupplyIndex_e : int { kResupplySupplies, kResupplyAmmo, kResupplyFuel, kResupplyVehicles };
extern int32_t gResupplyPercent[4];

extern int32_t gUnitCutSource;
extern int32_t gUnitCopySource;
extern int32_t gAttachedPage;
extern uint8_t gElementValueMode; // 0 damaged, 1 fatigue, 2 disruption
extern uint8_t gUnitLinkView;     // 0 attached units, 1 parent-unit links
// gEditorPlaceArrivalUnit, the unit whose arrival hex the next map click
// sets, lives with the map's click handler.

// Field setters: the value as typed into the field's prompt.
void SetUnitDelay(int unit, int value);
void SetUnitSpecial(int unit, int value);
void SetUnitMorale(int unit, int value);
void SetUnitDetect(int unit, int value);
void SetUnitHqLevel(int unit, int value);
void SetUnitCpLimit(int unit, int value);
void SetUnitPlayer(int unit, int value);
void SetUnitMaxToe(int unit, int value);
void SetUnitCommandNumber(int unit, int value);
void SetUnitWithdrawalTurn(int unit, int value);
void SetNewBuildReady(int value);
void SetResupplyPercent(int index, int value);
// Per element slot: experience, ready number, and the mode column's value.
void SetSlotExperience(int unit, int slot, int value);
void SetSlotNumber(int unit, int slot, int value);
void SetSlotModeValue(int unit, int slot, int mode, int value);
// Hiwi helpers of a support (labor false) or labor slot.
void SetUnitHiwis(int unit, int slot, bool labor, int value);
// Soviet corps and divisions: entry 0..2 of a corps' divisions, and the
// corps of a division (by its name: rifle, cavalry, mountain).
void SetDivisionNumber(int unit, int entry, int value);
void SetDivisionGuards(int unit, int entry, int value);
void SetCorpsNumber(int unit, int value);
void SetCorpsGuards(int unit, int value);
// The counter's MP and SMP.
void SetUnitMpSmp(int unit, int mp, int smp);
// The motorisation toggle; the HQ's attached units follow it
// (UpdateAttachedUnitsMovementClass).
void ToggleUnitMotorized(int unit);

// Refills: stores at the resupply percentages of the needs, and a refill
// from the TOE at the new-build settings (only with an experience set).
void ResupplyUnit(int unit, const int32_t percent[4]);
void ResupplyCurrentUnit();
bool RebuildUnitFromToe(int unit);

// CUT, COPY and PASTE of the current unit.
void CutUnit(int unit);
void CopyUnit(int unit);
bool PasteAvailable(int unit);
bool PasteUnit(int unit);

// Stepping through the table.
int StepUnit(int unit, int delta);
int NextHqAfter(int unit);

// The map click that ends an arrival pick: the hex becomes the arrival hex
// of gEditorPlaceArrivalUnit, which becomes the current unit.
bool PlaceArrivalHex(int x, int y);
// The hex an arrival pick centres the map on.
void ArrivalPickCentre(int unit, int* x, int* y);

// The formation of a unit: the units under it and under its sub-HQs.
bool InFormation(int unit, int top);
// The formation commands with their answers, and with their prompts.
void SetFormationSupplyLevelsTo(int top, const int32_t percent[4]);
void SetFormationStrengthLevelsTo(int top, int strength, int experience);
void SetFormationSupplyLevels();
void SetFormationStrengthLevels();
