#include "turn/services/rule_services.h"

#include "ai/force_values.h"
#include "ai/start_services.h"
#include "air/detection.h"
#include "air/start_services.h"
#include "forces/start_services.h"
#include "turn/flow/turn_flow.h"

void InstallGameRuleServices() {
    InstallAirQueryHooks();
    InstallAiQueryHooks();
    InstallAirStartServices();
    InstallAiStartServices();
    InstallForcesStartServices();
    InstallTurnServices();
}
