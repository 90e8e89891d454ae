// STAND-IN until the pools' bookkeeping of free elements is built (see the
// header).
#include "forces/units/free_elements.h"

#include <algorithm>
#include <cstdint>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int BuildElementsForFree(int, int elemType, int* outFree, int* outFreeMen, bool, int count) {
    const int built = IsGroundElemId(elemType) && count > 0 ? count : 0;
    const int64_t men = int64_t(built) * std::max(0, int(GroundElemAt(elemType).men));
    if (outFree) *outFree = built;
    if (outFreeMen) *outFreeMen = int(std::min<int64_t>(men, INT32_MAX));
    return built;
}
