#pragma once
// What the sample scenarios hold for the replacement phase: combat units of
// both sides below their tables (the ones the replacements fill), a few of
// them in refit, and German labour and support slots with room for Hiwis.
#include <cstdint>

// On the forces a sample scenario has placed; draws from a generator of its
// own, seeded from the scenario's seed.
void ShapeSampleReplacements(uint32_t seed);
