#pragma once
// "Fort Attrition": forts that no combat unit of their side holds decay.

// For side, from turn 2 on: every hex of the play area that side owns with
// 1 to 199 fort points and none of side's combat units loses points. A hex
// of 105 points or more may hold them (E(200) + 105 not above the points);
// otherwise it loses 1, 1 more off Clear ground and 1 more beyond 20 hexes
// of the enemy, then 10, 6 or 2 points (below 55, 105, 155) times 4 in Mud
// or Blizzard, 2 in Snow, 1 in Clear. Forts of 200 points and more never
// decay.
void ApplyFortAttrition(int side);
