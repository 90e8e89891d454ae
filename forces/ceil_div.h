#pragma once
// CeilDiv and CeilDiv64 are kept with the other integer helpers at the base of
// the rules (the game-state queries need them too).
#include "state/records/int_math.h"
