#pragma once
// The production screen keeps interface state of its own (its nation
// filter and its pool mode) that a loaded game and the logistics phase put
// back. The game set-up and the turn sequence cannot reach the screens, so
// the screen installs its resets here at start-up; until then (and in
// tests) they do nothing.
struct ProductionUiHooks_s {
    void (*gameLoaded)() = nullptr;     // pool mode back to all pools
    void (*logisticsPhase)() = nullptr; // nation filter back to 0
};
extern ProductionUiHooks_s gProductionUiHooks;

void ResetProductionUiOnLoad();
void ResetProductionUiForLogistics();
