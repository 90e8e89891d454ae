#pragma once
// Names for the supply lines of the logistics log: "[id] name suffix" of a
// unit and "[id] name" of a location. Callers build them only while the log
// is on.
#include <cstring>
#include <string>

#include "engine/text/text_conv.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

inline std::u16string UnitLogName(int unit) {
    const Unit_s& u = UnitAt(unit);
    return EngWiden(std::string_view(u.name, strnlen(u.name, sizeof u.name)));
}
inline std::u16string UnitLogSuffix(int unit) {
    const ObType_s& ob = ObTypeAt(UnitAt(unit).type);
    return EngWiden(std::string_view(ob.suffix, strnlen(ob.suffix, sizeof ob.suffix)));
}
inline std::u16string CityLogName(int location) {
    const City_s& c = CityAt(location);
    return EngWiden(std::string_view(c.name, strnlen(c.name, sizeof c.name)));
}
