#include "ai/start_services.h"

#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"

void MarkSideAirGroups(int side) {
    for (int id = 1; id < kMaxAirGroups; ++id)
        if (gAirGroups[id].player == side) gAirGroups[id].upgradeAllow = 1;
}
void UpdateAiSlotObjectives(int, int) {}

void InstallAiStartServices() {
    gGameServices.markSideAirGroups = MarkSideAirGroups;
    gGameServices.updateAiSlotObjectives = UpdateAiSlotObjectives;
}
