#include "ai/start_services.h"

#include "state/hooks/start_hooks.h"

void MarkSideAirGroups(int) {}
void UpdateAiSlotObjectives(int, int) {}

void InstallAiStartServices() {
    gGameServices.markSideAirGroups = MarkSideAirGroups;
    gGameServices.updateAiSlotObjectives = UpdateAiSlotObjectives;
}
