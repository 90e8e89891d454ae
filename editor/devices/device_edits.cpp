/*
 * Reads, writes and copies single records of gDevices for the Device tab. Reading and writing
 * first deal with the range and the ceiling, whose types differ, and reach the remaining values
 * through one shared pointer lookup. A write checks the id, then the value against the field's
 * type, and stores last, so a false result means the record is as it was.
 */
#include "editor/devices/device_edits.h"

#include <limits>

#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// The limits are widened to int64_t before comparing, so nothing wraps: for uint16_t 65535 fits,
// while -1 and 65536 don't.
template <class T> bool Fits(int64_t v) {
    return v >= int64_t(std::numeric_limits<T>::min()) && v <= int64_t(std::numeric_limits<T>::max());
}

// Null for the range and the ceiling, which aren't int16_t; callers must handle those two before
// asking here.
int16_t* Int16Field(Device_s& d, DeviceField_e field) {
    switch (field) {
    case kDeviceLoad:
        return &d.loadCost;
    case kDeviceEffect:
        return &d.effect;
    case kDeviceAccuracy:
        return &d.acc;
    case kDeviceRateOfFire:
        return &d.rof;
    case kDeviceBlast:
        return &d.blast;
    case kDeviceAntiAir:
        return &d.antiAir;
    case kDeviceAntiSoft:
        return &d.antiSoft;
    case kDeviceAntiArmor:
        return &d.antiArmor;
    case kDevicePenetration:
        return &d.pen;
    case kDeviceHeat:
        return &d.heat;
    case kDeviceHvap:
        return &d.hvap;
    default:
        return nullptr;
    }
}

} // namespace

int64_t DeviceFieldValue(int device, DeviceField_e field) {
    Device_s& d = DeviceAt(device);
    if (field == kDeviceRange) return d.rg;
    if (field == kDeviceCeiling) return d.ceiling;
    const int16_t* f = Int16Field(d, field);
    return f == nullptr ? 0 : *f;
}

bool SetDeviceField(int device, DeviceField_e field, int64_t value) {
    if (!IsDeviceId(device)) return false;
    Device_s& d = DeviceAt(device);
    if (field == kDeviceRange) {
        if (!Fits<uint16_t>(value)) return false;
        d.rg = uint16_t(value);
        return true;
    }
    if (field == kDeviceCeiling) {
        if (!Fits<int32_t>(value)) return false;
        d.ceiling = int32_t(value);
        return true;
    }
    int16_t* f = Int16Field(d, field);
    if (f == nullptr || !Fits<int16_t>(value)) return false;
    *f = int16_t(value);
    return true;
}

bool CopyDeviceRecord(int target, int source) {
    if (source < 1 || source >= kMaxDevices || !IsDeviceId(target)) return false;
    // Copying a record onto itself changes nothing but still counts as done.
    if (source != target) gDevices[target] = gDevices[source];
    return true;
}
