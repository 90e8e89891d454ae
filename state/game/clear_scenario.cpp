#include "state/game/clear_scenario.h"

#include <cstring>

#include "state/settings/editor_flags.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {
ScenarioClearedHook gScenarioClearedHook = nullptr;
}

void SetScenarioClearedHook(ScenarioClearedHook hook) {
    gScenarioClearedHook = hook;
}

void ClearScenarioData() {
    gEditorGenericOpen = 0;
    gEditorScenarioOpen = 0;
    for (int block : kScenarioClearedBlocks) {
        const BlockEntry_s& e = gBlockTable[block];
        std::memset(e.data, 0, e.size);
    }
    // The full clear of the event list zeroes every record.
    std::memset(gEventMsgs, 0, sizeof gEventMsgs);
    // The counters describe tables that are now empty; stale values would
    // send loops over a cleared unit table up to the old high-water mark.
    gUnitCount = 0;
    NoteUnitPositionChange();
    gPilotCount = 0;
    if (gScenarioClearedHook) gScenarioClearedHook();
}
