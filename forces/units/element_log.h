#pragma once
// The words of the replacement log lines that name a unit or an element
// type: "%s %s" for the unit (name, formation type) and "[%d] %s (%s %d/%d%s)"
// for the type (id, name, nation, first month and year, a mark).
#include <string>

#include "engine/text/text_conv.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

struct UnitLogName_s {
    std::u16string name, type;
};
// Named apart from the supply log's UnitLogName, which gives the name alone:
// two inline functions of one name and argument would be one symbol.
inline UnitLogName_s UnitLogNameParts(int unit) {
    const Unit_s& u = UnitAt(unit);
    return {EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix))};
}

struct ElemLogName_s {
    int id;
    std::u16string name, nation;
    int month, year;
    const char16_t* mark;
};
inline ElemLogName_s ElemLogName(int type) {
    const GroundElem_s& e = GroundElemAt(type);
    return {type, EngWiden(FieldText(e.name)), EngWiden(NationCode(e.nat)), int(e.month), int(e.year), u""};
}
