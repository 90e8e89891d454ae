#pragma once
// Sea control from ports: the Water hexes within reach of a side's working
// ports belong to that side, which closes them to the other side's sea legs
// of the supply network. Rebuilt whenever the supply grids are built.

// Every Water hex of the map loses its owner; the Water hexes within the
// range of the side's ports (in the port's sea zone) become the side's; those
// also within range of the other side's ports lose their owner again.
void SetNavalHexControl(int side);

// The same owners for a pass that visits every hex of the rules map itself
// (the supply build's signature pass, which reads each hex's records once
// for both): Prepare marks the Water hexes within reach of either side's
// ports; then WaterOwner(x, y) is the owner SetNavalHexControl(side) leaves
// on the Water hex (x, y) of the rules map. Other hexes keep their owners.
class NavalWaterOwners_c {
  public:
    void Prepare(int side);
    uint8_t WaterOwner(int x, int y) const;

  private:
    int side_ = 0;
    std::vector<uint8_t> marks_; // by work-grid cell: 1 the side's port water, 2 the other side's
    std::vector<int> marked_;    // the cells marked
};
// Reach of a port slot in hexes: size x (100 - damage) / 100.
int GetPortSlotRange(int size, int damage);
