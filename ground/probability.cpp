#include "ground/probability.h"

double CombineProbabilities(const double* values, int count, int start) {
    if (values == nullptr) return 0.0;
    double rest = 0.0;
    for (int i = count - 1; i >= start && i >= 0; --i)
        rest = values[i] + (1.0 - values[i]) * rest;
    return rest;
}
