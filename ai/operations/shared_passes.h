#pragma once
// Operation passes both sides share: partisan hunts, the push on the
// scenario's objectives, the Finnish front attacks, the defence of a hex
// area, and the clearing of hexes and routes.

void HuntPartisans();
void PushScenarioObjectives();
void RunFinnishFrontAttacks();
void DefendHexArea(int x, int y, int side);
// Attacks and moves in rings 0 to radius around the hex.
void ClearAroundHex(int x, int y, int hq, int radius, int mode);
// ClearAroundHex on every hex of the side's path from (x2, y2) to (x1, y1).
void ClearAlongPath(int x1, int y1, int x2, int y2, int hq, int radius);
// True while a hex of the route is still held by the enemy.
bool AdvanceAlongRoute(int x1, int y1, int x2, int y2, int hq, int mode);
