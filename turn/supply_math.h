#pragma once
// ClampedPercent (part, whole, max, min): the percentage helper of the supply
// rules. The game-state queries use it too, so it is defined with the other
// integer helpers in state/records/int_math.h.
#include "state/records/int_math.h"
