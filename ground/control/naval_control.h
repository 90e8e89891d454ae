#pragma once
// Sea control from ports: the Water hexes within reach of a side's working
// ports belong to that side, which closes them to the other side's sea legs
// of the supply network. Rebuilt whenever the supply grids are built.

// Every Water hex of the map loses its owner; the Water hexes within the
// range of the side's ports (in the port's sea zone) become the side's; those
// also within range of the other side's ports lose their owner again.
void SetNavalHexControl(int side);
// Reach of a port slot in hexes: size x (100 - damage) / 100.
int GetPortSlotRange(int size, int damage);
