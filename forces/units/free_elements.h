#pragma once
// Elements the rules hand to a nation without paying for them (partisan
// squads, the first element of a new unit): taken from the nation's pools,
// or made from nothing when the pools hold none.
//
// STAND-IN until the pools' bookkeeping of free elements is built
// (free_elements_standin.cpp).

// Provides count elements of the type for the nation and answers how many
// were provided; the caller adds them to a slot's num. outFree and
// outFreeMen (either may be null) receive how many elements, and how many
// men, had to be created. allFree: every element is created, none is taken
// from the pools. Meanwhile: every element is created (nothing is taken from
// or booked in the pools); 0 for a type outside the table or a count below 1.
int BuildElementsForFree(int nation, int elemType, int* outFree, int* outFreeMen, bool allFree, int count);
