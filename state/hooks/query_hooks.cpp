/*
 * Each query passes its arguments to the installed function, or answers a fixed value while the
 * hook is null, so callers need no null test.
 */
#include "state/hooks/query_hooks.h"

DetectionLevelHook gChangeDetectionLevelHook = nullptr;
UnitValueRatingHook gUnitValueRatingHook = nullptr;
HexDefenseValueHook gHexDefenseValueHook = nullptr;
UnitEntryHook gCanUnitEnterHexHook = nullptr;
CounterFrameImageHook gCounterFrameImageHook = nullptr;

int QueryChangeDetectionLevel(int id, int delta) {
    return gChangeDetectionLevelHook ? gChangeDetectionLevelHook(id, delta) : 0;
}

int QueryUnitValueRating(int unit) {
    return gUnitValueRatingHook ? gUnitValueRatingHook(unit) : 1;
}

int QueryHexDefenseValue(int x, int y) {
    return gHexDefenseValueHook ? gHexDefenseValueHook(x, y) : 1;
}

// The null answer permits entry: without the movement rules no hex is closed to a unit.
bool QueryCanUnitEnterHex(int unit, int x, int y) {
    return gCanUnitEnterHexHook ? gCanUnitEnterHexHook(unit, x, y) : true;
}

int QueryCounterFrameImage(int unit, int zoom) {
    return gCounterFrameImageHook ? gCounterFrameImageHook(unit, zoom) : 1;
}
