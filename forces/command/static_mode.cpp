#include "forces/command/static_mode.h"

#include "state/queries/unit_categories.h"

int GetStaticModeCost(int unit) {
    return IsMotorizedUnit(unit) ? 2 : 1;
}
