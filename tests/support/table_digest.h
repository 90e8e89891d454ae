#pragma once
// DigestWords for the tests' fingerprints of whole game tables, compiled
// once with the support library's optimisation: the test sources compile
// at -O0, where the inline digest made a call per word of tables that run
// to tens of megabytes. The same digest, word for word.
#include <cstddef>
#include <cstdint>

uint64_t DigestTableWords(uint64_t h, const void* p, size_t n);
