/*
 * Maps an element id to its type code's combat class, checking the id first.
 */
#include "forces/units/element_combat_class.h"

#include "ground/battle/combat_class_table.h"
#include "state/records/table_access.h"

int GetElementClass(int elemId) {
    return IsGroundElemId(elemId) ? GetElementCombatClass(gGroundElems[elemId].type) : 0;
}
