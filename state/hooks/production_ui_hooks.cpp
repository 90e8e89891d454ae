/*
 * Forwards the two production screen resets to their installed functions, skipping any hook still
 * null.
 */
#include "state/hooks/production_ui_hooks.h"

ProductionUiHooks_s gProductionUiHooks;

void ResetProductionUiOnLoad() {
    if (gProductionUiHooks.gameLoaded) gProductionUiHooks.gameLoaded();
}

void ResetProductionUiForLogistics() {
    if (gProductionUiHooks.logisticsPhase) gProductionUiHooks.logisticsPhase();
}
