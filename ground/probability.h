#pragma once
// Probability helpers of the combat values: the expected form of a rule that
// would otherwise roll dice, and the blending of a value toward another by a
// chance. Nothing here draws a random number.
#include <cstdint>

// The chance that at least one of several independent events happens: for
// the events start .. count - 1, p + (1 - p) x (the chance of the rest).
// An empty range (start at or beyond count, or no values) gives 0.
double CombineProbabilities(const double* values, int count, int start);

// A percentage as a chance: 0 for 0 or less, percent / 100 below 100, else 1.
inline double PercentToFraction(int percent) {
    if (percent <= 0) return 0.0;
    if (percent < 100) return percent / 100.0;
    return 1.0;
}
// Held to 0..1.
inline double ClampFraction(double x) {
    // A NaN reads as no chance at all.
    if (!(x > 0.0)) return 0.0;
    return x < 1.0 ? x : 1.0;
}
// The chance that a roll below n comes out under a roll below c, over every
// pair of outcomes; 0 when c or n is 0 or less.
double ProbabilityBelow(int c, int n);
// x' b + (1 - x') a with x' = x held to 0..1, truncated toward zero.
// Inline, as the two below: the force totals weigh every element of every
// unit on the map through them after each battle.
inline int64_t LerpByFraction(int64_t a, double x, int64_t b) {
    const double f = ClampFraction(x);
    return int64_t(f * double(b) + (1.0 - f) * double(a));
}
// The expected result of a check passed with chance x that doubles v on a
// pass and, when it fails, gets a second chance whose failure halves it:
// h = (1 - c) v + c 2v, d = (1 - c)^2, result (1 - d) h + d (h / 2), with
// c = x held to 0..1; each product truncated.
inline int64_t ScaleByFractionCurve(int64_t v, double x) {
    const double c = ClampFraction(x);
    const int64_t h = int64_t((1.0 - c) * double(v) + c * double(2 * v));
    const double d = ClampFraction((1.0 - c) * (1.0 - c));
    return int64_t((1.0 - d) * double(h) + d * double(h / 2));
}
