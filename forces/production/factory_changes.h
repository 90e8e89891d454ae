#pragma once
// How factory slots change over the war: "Upgrade Production" switches a
// slot to its type's factory successor or closes it when its product has
// ended, "Expand Production" opens, trims and grows slots, and
// RelocateFactories carries out the moves the player (or the computer
// opponent's evacuation) marked from one location to another.
#include <cstdint>

// The marked moves are GameState_s::factoryMoveCity, factoryMoves and
// factoryMoveRail, set by the city panel (or the computer opponent's
// evacuation); relocation leaves them for their owner to reset.

void UpgradeProduction(int side);
void ExpandProduction(int side);
// The first slot whose factory is 0; -1 when all 20 are in use.
int FindFreeFactorySlot(int location);
// The rail cost of moving one size point of the slot.
int FactoryMoveRailCost(int location, int slot);
// Moves the marked sizes from factoryMoveCity to the target; a move that
// finds no free slot is refunded. Sizes are limited to what the source slot
// holds; damage stays within 0..100.
void RelocateFactories(int target);
