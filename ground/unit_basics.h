#pragma once
// The unit-hex resolution and the unit predicates that land combat shares
// (GetUnitHexX/Y, IsFirstTurnRule, IsUnitWeak, IsUnitReady, GetUnitEchelon).
// The stack lists and size points of the game state call them too, so they
// are defined there, in state/queries/unit_basics.h; this header is where the ground
// rules find them.
#include "state/queries/unit_basics.h"
