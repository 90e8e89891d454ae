#pragma once
// The edits of the editor's Device tab apart from its screen: the thirteen
// combat values and COPY. A value outside its field's type is refused (the
// field unchanged) instead of keeping its low bits.
#include <cstdint>

enum DeviceField_e : int {
    kDeviceLoad,
    kDeviceEffect,
    kDeviceRange,
    kDeviceAccuracy,
    kDeviceCeiling,
    kDeviceRateOfFire,
    kDeviceBlast,
    kDeviceAntiAir,
    kDeviceAntiSoft,
    kDeviceAntiArmor,
    kDevicePenetration,
    kDeviceHeat,
    kDeviceHvap,
    kDeviceFieldCount
};

int64_t DeviceFieldValue(int device, DeviceField_e field);
bool SetDeviceField(int device, DeviceField_e field, int64_t value);

// COPY: a source 1..2047 replaces the whole target record; any other id,
// or a target outside the table, does nothing.
bool CopyDeviceRecord(int target, int source);
