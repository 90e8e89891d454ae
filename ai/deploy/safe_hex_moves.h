#pragma once
// A safe hex of the side near a place, where the air organisation brings an
// air division to its air HQ (the move itself is TryAiUnitMove).
#include <cstdint>

// A hex of the side near (x, y) that the unit may enter, held by the side,
// traced to supply, away from enemy control and holding fewer than two
// units (an HQ also at least 5 hexes from the enemy; an air base only on
// ground aircraft take off from). Packed as x in the low and y in the high
// 32 bits; 0 when none.
int64_t FindSafeHexNear(int side, int x, int y, int unit);
