// STAND-IN until the partisan combat is built: the partisan takes the losses
// of a retreat instead of a fight.
#include "ground/combat/partisan_combat.h"

#include "ground/combat/retreat.h"

void ResolvePartisanCombat(int, int partisan) {
    ApplyRetreatAttrition(partisan);
}
