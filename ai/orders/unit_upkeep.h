#pragma once
// The computer opponent keeps its units in shape: it breaks formations down
// to man thin stretches of its line, gathers the parts of broken-down
// formations again behind it, merges weak support units of a kind, motorizes
// and trims units, and resets the per-unit order states (GameState_s::
// unitStatus) of its turn. Every operation is silent: a break-down or merge
// whose conditions fail changes nothing.

// Breaks the lone unit of the hex into its parts and, with moveParts, sends
// two of them to free line points or neighbours.
void BreakDownLoneLineUnit(int x, int y, bool moveParts);
// The unit takes a holder place of its hex's line point (an empty one or one
// whose holder stands elsewhere).
void AddUnitToLinePointHolders(int unit);
void BreakDownUnitIfAlone(int unit);
void BreakDownGermanSecurityDivisions();
void GatherUnitParts(int unit);
void GatherAllUnitParts();
bool HaveSameElementTypes(int unitA, int unitB);
void MergeAiUnits();
// 0 when refused (already motorized, or the side to move cannot pay its
// admin points), else the vehicles booked.
int MotorizeUnit(int unit);
void TrimExcessElements(int unit);
void ResetAiOrderStates(int side);
void ClearStaleAiOrders(int side);
void ReleaseArtilleryOrders(int side);
void SendRearUnitsToReserve();
