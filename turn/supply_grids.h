#pragma once
// gSupplyGrid and gRailGrid, which the supply network fills. The base hex
// queries read them, so their storage is in state/shared_grids.h.
#include "state/shared_grids.h"
