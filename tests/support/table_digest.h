#pragma once
// A digest for the tests' fingerprints of whole game tables, compiled once
// with the support library's optimisation: the test sources compile at -O0.
// The tables run to tens of megabytes and the reference tests take their
// fingerprints case after case, so the words are folded in four independent
// lanes (each as DigestWords folds a word) that the processor works on at
// once, and the lanes are mixed together at the end.
#include <cstddef>
#include <cstdint>

uint64_t DigestTableWords(uint64_t h, const void* p, size_t n);
