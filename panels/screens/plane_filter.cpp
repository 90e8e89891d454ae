/*
 * Answers from the shared gUiPlaneFilter flags whether one aircraft class is shown and whether
 * some class is hidden.
 */
#include "panels/screens/plane_filter.h"

#include "state/records/type_names.h"

bool PlaneFilterShows(int aircraftClass) {
    return aircraftClass >= 0 && aircraftClass < kPlaneFilterFlags && gUiPlaneFilter[aircraftClass] != 0;
}

bool PlaneFilterHidesAny() {
    for (int c = 0; c < kAircraftClassNameCount; ++c)
        if (gUiPlaneFilter[c] == 0) return true;
    return false;
}
