#include "panels/screens/plane_filter.h"

#include "state/records/type_names.h"

int32_t gUiPopupMode = 0;
int32_t gUiPopupRect[4] = {};
uint8_t gUiPlaneFilter[kPlaneFilterFlags] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

bool PlaneFilterShows(int aircraftClass) {
    return aircraftClass >= 0 && aircraftClass < kPlaneFilterFlags && gUiPlaneFilter[aircraftClass] != 0;
}

bool PlaneFilterHidesAny() {
    for (int c = 0; c < kAircraftClassNameCount; ++c)
        if (gUiPlaneFilter[c] == 0) return true;
    return false;
}
