#include "state/queries/route_hex_list.h"

HexXY_s gHexList[kRouteHexListSize];
int32_t gHexListCount = 0;

void ClearHexList() {
    gHexListCount = 0;
}

void AddHexToList(int x, int y) {
    // A count damaged from outside is held to the list before use.
    if (gHexListCount < 0) gHexListCount = 0;
    if (gHexListCount >= kRouteHexListSize) return;
    gHexList[gHexListCount++] = HexXY_s{x, y};
}
