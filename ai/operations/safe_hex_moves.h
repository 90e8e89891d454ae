#pragma once
// Two small moves of the computer opponent that the air organisation uses
// to bring an air division to its air HQ: a safe hex of the side near a
// place, and placing a unit on a hex the side holds.
#include <cstdint>

// A hex of the side near (x, y) that the unit may enter, held by the side,
// traced to supply, away from enemy control and holding fewer than two
// units (an HQ also at least 5 hexes from the enemy; an air base only on
// ground aircraft take off from). Packed as x in the low and y in the high
// 32 bits; 0 when none.
int64_t FindSafeHexNear(int side, int x, int y, int unit);
// Places the unit on the hex when its side holds it and fewer than three
// units stand there; the caller tests the unit's hex to see whether it
// arrived.
void AiMoveUnitToHex(int unit, int x, int y);
