#pragma once
// How factory slots change over the war: "Upgrade Production" switches a
// slot to its type's factory successor or closes it when its product has
// ended, "Expand Production" opens, trims and grows slots, and
// RelocateFactories carries out the moves the player (or the computer
// opponent's evacuation) marked from one location to another.
#include <cstdint>

void UpgradeProduction(int side);
void ExpandProduction(int side);
// The first slot whose factory is 0; -1 when all 20 are in use.
int FindFreeFactorySlot(int location);
// The rail cost of moving one size point of the slot.
int FactoryMoveRailCost(int location, int slot);
// Moves the sizes marked in the game state (factoryMoves of
// factoryMoveCity) to the target; a move that finds no free slot is refunded
// from factoryMoveRail. Sizes are limited to what the source slot holds;
// damage stays within 0..100. The marks are left for their owner (the city
// panel, the computer opponent) to clear.
void RelocateFactories(int target);
// Some size of a valid source location is marked to move.
bool HasMarkedFactoryMoves();
// Clears the marks, their source and their rail cost together.
void ClearFactoryMoves();
