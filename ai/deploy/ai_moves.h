#pragma once
// The computer's moves of single units and groups: the Axis southern
// pull-backs, withdrawn units going home, gaps next to the enemy filled and
// the marks along a planned route.

void AiPullBackAxisSouthUnits();
void AiPullBackAxisSouthEastUnits();
void AiWithdrawAxisUnits();
void AiFillGapsNextToEnemy(int side);
// Marks the hexes of the route between the two hexes.
void MarkAiRouteHexes(int x1, int y1, int x2, int y2);
