#pragma once
// IsUnitEmpty (no formation type, or no element left in any slot). The stack
// lists of the game state call it, so it is defined in state/queries/unit_basics.h;
// this header is where the logistics steps find it.
#include "state/queries/unit_basics.h"
