#pragma once
// gSupplyGrid and gRailGrid, which the supply network fills. The base hex
// queries read them, so their storage is in state/queries/shared_grids.h.
#include "state/queries/shared_grids.h"
