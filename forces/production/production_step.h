#pragma once
// "Add Production": the factory slots of the moving side's locations turn
// into stores, pool items and vehicles. Raw materials come first (resources,
// oil, manpower), then conversion (heavy industry into supplies, refineries
// and synthetic fuel into fuel), then the manufacturing slots, which draw
// supplies. Every location's needs are counted afresh, production itself
// starts on turn 2.
#include <cstdint>

// Sums of one kind of slot over the step.
struct FactoryTotals_s {
    int64_t size = 0, inputUsed = 0, built = 0, available = 0, shortfall = 0;
};
// What one slot did (overwritten by each run).
struct FactoryResult_s {
    int requirement = 0, consumed = 0, built = 0, available = 0;
};
// One slot's run: size x perSize scaled by ratePct, the level for the four
// manufacturing kinds (levelByte: percent + 1, 0 for 100), chance through
// damage, the input's shortage one unit at a time and the share frontPct
// that reaches the front. cost: input per unit (a negative cost: units per
// input). The input store itself is not changed: the caller takes
// `consumed` from it.
void ProduceFactoryClass(int location, int slot, int ratePct, int frontPct, int perSize, int cost,
                         const char16_t* inputName, int64_t inputStore, int levelByte,
                         FactoryTotals_s& totals, FactoryResult_s& result);

void AddProduction(int side);
