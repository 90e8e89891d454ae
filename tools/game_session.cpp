#include "tools/game_session.h"

#include <algorithm>
#include <iterator>

#include "engine/data_path.h"
#include "engine/heap.h"
#include "engine/utf.h"
#include "platform/sys/files.h"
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
    std::fill(std::begin(gDataBase), std::end(gDataBase), u'\0');
    std::copy(base.begin(), base.end(), gDataBase);
    // The map grid lives in the engine heap.
    if (!EngInitHeap(kToolHeapBytes)) {
        error = "cannot set up the engine heap";
        return false;
    }
    CreateRandomStreams();
    if (seed) {
        SetFixedRandomSeed(true, *seed);
        SeedAllRandom(*seed);
    }
    LoadPreferences(true);
    InstallGameRuleServices();
    return true;
}
