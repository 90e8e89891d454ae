// STAND-IN until the city stores' rules are built: the factory stays.
#include "turn/supply/factory_evacuation.h"

void EvacuateFactory(int, int) {}
