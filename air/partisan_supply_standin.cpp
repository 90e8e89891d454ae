// STAND-IN until the air war's supply missions are built (see the header).
#include "air/partisan_supply.h"

void SupplyPartisansByAir() {}
