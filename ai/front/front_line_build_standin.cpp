// Stand-in until the front line is built: no points, no focal point.
#include "ai/front/front_line_build.h"

void BuildFrontLine(int) {}

uint64_t ChooseFocalFrontPoint(int) {
    return 0;
}
