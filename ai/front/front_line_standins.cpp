// Stand-ins of front_line_standins.h.
#include "ai/front/front_line_standins.h"

bool ManSeventhIndependentArmyLine() {
    return false;
}
