#pragma once
#include <cstdint>

// The Axis minor allies leaving the war: Yugoslavia, Bulgaria, Hungary,
// Slovakia, Rumania and Finland when the Soviets reach their territory or key
// locations, Italy by date. A nation out of the war is marked in
// GameState_s::nationStatus; its units leave the map (Rumania's change
// sides), its pools, factories and air groups go, and its territory becomes
// neutral or Soviet.

// Kinds of a removal: where the removed units' equipment goes.
inline constexpr int kRemoveDisbanded = 0;
inline constexpr int kRemoveInvoluntary = 1;
inline constexpr int kRemoveCaptured = 2;

// Removal marks, one byte per unit id.
inline constexpr int kRemovalMarks = 8192;

// Logistics step "Surrender Events": the tests of side 1's phase in their
// order (nothing for side 2 or while the scenario editor is open).
void RunSurrenderEvents(int side);
// Marks the nation out of the war, with its messages; nothing when it is
// already out.
void DeclareNationSurrender(int nation);
// Each answers true when the nation is (now) out of the war.
bool CheckYugoslaviaSurrender();
bool CheckBulgariaSurrender();
bool CheckHungarySurrender();
bool CheckSlovakiaSurrender();
bool CheckRumaniaSurrender();
// apply only matters once Finland is out: its territory is neutralised again.
bool CheckFinlandSurrender(bool apply);
// Italy's withdrawal from May 1943 and surrender from August 1943.
bool RunItalyEvents();
void NeutralizeYugoslavia();
void NeutralizeBulgaria();
void NeutralizeFinland();
void TransferRumanianTerritory();
void SurrenderFlipRumanianUnits();
// A hex holding both sides after the side change is settled by the attack
// values of the force totals; true when there was a conflict.
bool ResolveStackConflict(int unit, uint8_t* marks);
void RemoveNationUnits(int nation);
// ref is a unit id, or a location id + 8192 for the units the location holds.
void RemoveUnitGroup(int ref, bool withSupport, uint8_t* marksOut, int kind, int exemptNation);
void RemoveMarkedUnits(uint8_t* marks, int kind);
void RemoveBaseAirGroups(int base, int mark, int kind);
void RemoveNationAirGroups(int nation);
// receiver 0: the pools are emptied, nothing moves.
void MoveNationPools(int nation, int receiver);
void TransferNationEquipmentTypes(int nation, int receiver, bool logIt);
// newNat 0 keeps the locations' nationality.
void ClearNationFactories(int nation, int newNat);
void FixCrossSideHqLinks();
