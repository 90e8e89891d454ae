#pragma once
// A digest of a whole game as a save holds it: every block of a game file
// and the rows of the saved random streams. Two games with the same digest
// save to the same bytes (but for a collision), so a headless run can print
// it after each side turn and two runs can be compared turn by turn without
// writing files. Taking it changes nothing.
#include <cstddef>
#include <cstdint>

// Folds a run of bytes into h in four independent lanes (each as
// DigestWords folds a word) that the processor works on at once, mixed
// together at the end: the tables run to tens of megabytes.
uint64_t DigestTableWords(uint64_t h, const void* p, size_t n);

// The blocks of a game file in file order, then the saved streams by key:
// each filled row's ring as a save writes it (a row not yet filled counts
// as one marker, since filling it would draw numbers).
uint64_t DigestSavedGame();
