#include "ground/probability.h"

#include <algorithm>

double CombineProbabilities(const double* values, int count, int start) {
    if (values == nullptr) return 0.0;
    double rest = 0.0;
    for (int i = count - 1; i >= start && i >= 0; --i)
        rest = values[i] + (1.0 - values[i]) * rest;
    return rest;
}

double ProbabilityBelow(int c, int n) {
    if (c <= 0 || n <= 0) return 0.0;
    // Pairs (i < c, j < n) with j < i: each i counts min(i, n) of them.
    const int64_t m = std::min(c, n);
    int64_t below = m * (m - 1) / 2;
    if (c > n) below += int64_t(c - n) * n;
    return double(below) / (double(c) * double(n));
}
