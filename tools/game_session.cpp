/*
 * Brings the engine's global state to the point where a tool can work on a saved game. Preparation
 * sets the data folder, heap, random streams, preferences and rule services; it has to come before
 * loading, because the map grid lives in the heap it creates. The two list functions then read the
 * loaded unit table and replace the selection and attacker lists in gGameState.
 */
#include "tools/game_session.h"

#include <algorithm>
#include <iterator>

#include "engine/data_path.h"
#include "engine/heap.h"
#include "engine/utf.h"
#include "platform/sys/files.h"
#include "ground/combat/battle_predicates.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/files/random_streams.h"
#include "turn/services/rule_services.h"

namespace {
constexpr size_t kToolHeapBytes = 25000000;
}

bool ToolPrepareGameSession(const std::string& dataDir, const uint32_t* seed, std::string& error) {
    const std::string problem = EngDataFolderProblem(dataDir);
    if (!problem.empty()) {
        error = "the data folder " + problem + "; DIR must be the folder that holds dat/";
        return false;
    }
    bool ok = false;
    const std::u16string base = EngUtf8ToUtf16(dataDir, &ok);
    if (!ok || base.size() >= size_t(kEngPathChars)) {
        error = "folder name too long or not UTF-8";
        return false;
    }
    // std::copy writes no terminator, so the zeros left behind the name end the string.
    std::fill(std::begin(gDataBase), std::end(gDataBase), u'\0');
    std::copy(base.begin(), base.end(), gDataBase);
    // The map grid lives in the engine heap.
    if (!EngInitHeap(kToolHeapBytes)) {
        error = "cannot set up the engine heap";
        return false;
    }
    CreateRandomStreams();
    // The streams have to exist before they are seeded; a null seed leaves them as created.
    if (seed) {
        SetFixedRandomSeed(true, *seed);
        SeedAllRandom(*seed);
    }
    LoadPreferences(true);
    InstallGameRuleServices();
    return true;
}

bool ToolLoadSavedGame(const std::string& save, std::string& error) {
    gActiveScreenId = kScreenLoad;
    const std::u16string in = EngUtf8ToUtf16(save);
    if (!in.empty() && LoadGame(in.c_str(), true, false)) return true;
    error = "cannot load '" + save +
            "': " + (gBlockFileError.empty() ? std::string("unusable file") : gBlockFileError);
    return false;
}

void ToolSelectStackOf(int unit) {
    const Unit_s& u = gUnits[unit];
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    sel.x = u.x;
    sel.y = u.y;
    // The given unit takes slot 0, ahead of its stack: with 7, 12 and 9 listed in the hex, asking
    // for 12 selects 12, 7, 9.
    sel.ids[sel.count] = unit;
    sel.flags[sel.count++] = 1;
    UnitList_s there;
    const int n = ListSideUnitsInHex(u.x, u.y, u.player, &there);
    for (int i = 0; i < n && sel.count < 3; ++i) {
        if (there.ids[i] == unit) continue;
        sel.ids[sel.count] = there.ids[i];
        sel.flags[sel.count++] = 1;
    }
}

void ToolListAttackers(int x, int y, bool deliberate) {
    GameState_s& gs = gGameState;
    gs.attackers = UnitList_s{};
    gs.attackers.targetX = x;
    gs.attackers.targetY = y;
    const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
    for (int id = 1; id < last && gs.attackers.count < kUnitListMax; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != gs.playerSide || u.x <= 0 || u.hq > 0) continue;
        const int d = HexDistance(u.x, u.y, x, y);
        // Adjacent units qualify in either mode. At distance 2 only ranged types do, and only when
        // deliberate; distance 0 and 3 or more are left out.
        if (d < 1 || (d > 1 && !(deliberate && d == 2 && IsRangedType(GetUnitObType(id))))) continue;
        // The list has one origin hex, taken from the lowest qualifying id, though later entries
        // may stand elsewhere.
        if (gs.attackers.count == 0) {
            gs.attackers.x = u.x;
            gs.attackers.y = u.y;
        }
        gs.attackers.ids[gs.attackers.count] = id;
        gs.attackers.flags[gs.attackers.count++] = 1;
    }
}
