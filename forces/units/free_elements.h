#pragma once
// Elements the rules hand to a nation without paying for them (partisan
// squads, the first element of a new unit): taken from the nation's pools,
// or made from nothing when the pools hold none.

// Provides count elements of the type for the nation and answers how many
// were provided; the caller adds them to a slot's num. outFree and
// outFreeMen (either may be null) receive how many elements, and how many
// men, had to be created. allFree: every element is created, none is taken
// from the pools; otherwise each comes from the pool, the transit pool, is
// built with the nation's armaments or, at the last resort, created, and its
// men likewise. 0 for a type outside the table or a count below 1.
// (Defined in toe_upkeep.cpp.)
int BuildElementsForFree(int nation, int elemType, int* outFree, int* outFreeMen, bool allFree, int count);
