// STAND-IN until the computer opponent's force totals are built: the value
// table keeps what it holds. The full rules replace this file.
#include "ai/force_values.h"

void ComputeForceTotals() {}
