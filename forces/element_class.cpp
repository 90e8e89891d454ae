/*
 * Looks up an element type's combat class, 0 for invalid ids.
 */
#include "forces/element_class.h"

#include "ground/element_class.h"
#include "state/records/table_access.h"

int GetElementClass(int elemId) {
    return IsGroundElemId(elemId) ? GetElementCombatClass(gGroundElems[elemId].type) : 0;
}
