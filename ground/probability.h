#pragma once
// The chance that at least one of several independent events happens: for
// the events start .. count - 1, p + (1 - p) x (the chance of the rest).
// An empty range (start at or beyond count, or no values) gives 0.
double CombineProbabilities(const double* values, int count, int start);
