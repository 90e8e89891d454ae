#include "ground/probability.h"

#include <algorithm>

double CombineProbabilities(const double* values, int count, int start) {
    if (values == nullptr) return 0.0;
    double rest = 0.0;
    for (int i = count - 1; i >= start && i >= 0; --i)
        rest = values[i] + (1.0 - values[i]) * rest;
    return rest;
}

double PercentToFraction(int percent) {
    if (percent <= 0) return 0.0;
    if (percent < 100) return percent / 100.0;
    return 1.0;
}

double ClampFraction(double x) {
    // A NaN reads as no chance at all.
    if (!(x > 0.0)) return 0.0;
    return x < 1.0 ? x : 1.0;
}

double ProbabilityBelow(int c, int n) {
    if (c <= 0 || n <= 0) return 0.0;
    // Pairs (i < c, j < n) with j < i: each i counts min(i, n) of them.
    const int64_t m = std::min(c, n);
    int64_t below = m * (m - 1) / 2;
    if (c > n) below += int64_t(c - n) * n;
    return double(below) / (double(c) * double(n));
}

int64_t LerpByFraction(int64_t a, double x, int64_t b) {
    const double f = ClampFraction(x);
    return int64_t(f * double(b) + (1.0 - f) * double(a));
}

int64_t ScaleByFractionCurve(int64_t v, double x) {
    const double c = ClampFraction(x);
    const int64_t h = int64_t((1.0 - c) * double(v) + c * double(2 * v));
    const double d = ClampFraction((1.0 - c) * (1.0 - c));
    return int64_t((1.0 - d) * double(h) + d * double(h / 2));
}
