// orvane-tool supply --data DIR SAVE SIDE [--grid FILE.png] [--after-phase N]:
// loads a saved game, builds the supply network of a side and prints each of
// its units on the map with its supply state and distances; the supply grid
// can be written as a picture, one block of pixels per hex, coloured by
// distance. With --after-phase the side's supply steps run first (through
// supply phase 1 or 2) and each HQ's dumps and each unit's stocks are listed.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"
#include "turn/logistics/logistics_phase.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_amounts.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/supply_status.h"

namespace {
namespace supply_cmd {

// Filled by the parser through the references bound in ToolDefineSupply and then read by Run. An
// empty grid means no picture, and afterPhase 0 means that no supply steps are run.
struct Options_s {
    std::string dir, save, grid;
    int side = 0;
    int afterPhase = 0;
};

// The colour of a supply-grid value: dark for unreached (blue over Water),
// green on the rail net, cyan over the sea, yellow to red by movement points
// off the rail net, purple beyond supply range.
uint32_t GridColour(int32_t v, bool water) {
    // The order of the tests matters, as each one relies on the smaller values having been dealt
    // with above it.
    if (v <= 0) return water ? 0xFF203050u : 0xFF202020u;
    if (v == 1) return 0xFFFFFFFFu;
    if (v < 500) return 0xFF00C040u;
    if (v < 1000) return 0xFF00C0C0u;
    if (v > kSupplyRangeLast) return 0xFF602080u;
    const int mp = v / 1000; // 1..100
    // Held at 40 so that green ends at 0; a larger value would make the difference negative and
    // wrap round in the unsigned conversion. For v = 12500, mp is 12 and green is 230 - 69 = 161,
    // an orange.
    const int t = mp > 40 ? 40 : mp;
    const uint32_t red = 255;
    const uint32_t green = uint32_t(230 - t * 230 / 40);
    return 0xFF000000u | (red << 16) | (green << 8);
}

// The grid lies column by column with 140 entries for each x, so hex (2, 5) is at index 285.
// BuildSupplyGrids must have run before, since the picture shows whatever the shared grid holds.
bool WriteGridPicture(const std::string& path) {
    return ToolWriteHexPicture(
        path, [](int x, int y) { return GridColour(gSupplyGrid[x * 140 + y], IsWaterHex(x, y)); });
}

// Each HQ's dumps, then each unit's stocks against its needs, in pounds.
void PrintStocks(int side, int phase) {
    std::printf("after supply phase %d\n", phase);
    std::printf("%6s  %-32s %12s %12s\n", "HQ", "name", "supply dump", "fuel dump");
    // The sums are 64 bits wide so that adding up many units' amounts cannot overflow an int.
    int64_t dumps[2] = {0, 0};
    // Id 0 and the ids from kFirstScratchUnit on are left out, here and in the unit loop below.
    for (int id = 1; id < gUnitCount && id < kFirstScratchUnit; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || !IsCommandHqLevel(u.hq) || !IsUnitOnMap(id)) continue;
        const int s = HqDump(id, kDeliverSupplies), f = HqDump(id, kDeliverFuel);
        dumps[0] += s;
        dumps[1] += f;
        // The format %-32.32s both pads and cuts the name to 32 bytes, which keeps the columns in
        // line.
        std::printf("%6d  %-32.32s %12d %12d\n", id, UnitFullName(id).c_str(), s, f);
    }
    std::printf("%6s  %-32s %8s %8s %8s %8s %8s %8s %8s\n", "unit", "name", "inSupply", "supply", "need",
                "ammo", "need", "fuel", "need");
    // In the order supplies, ammunition, fuel, which the closing line relies on.
    int64_t held[3] = {0, 0, 0};
    for (int id = 1; id < gUnitCount && id < kFirstScratchUnit; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || !IsUnitOnMap(id)) continue;
        held[0] += u.sup;
        held[1] += u.ammo;
        held[2] += u.fuel;
        std::printf("%6d  %-32.32s %8d %8d %8d %8d %8d %8d %8d\n", id, UnitFullName(id).c_str(),
                    int(u.inSupply), int(u.sup), int(u.sNeed), int(u.ammo), int(u.aNeed), int(u.fuel),
                    int(u.fNeed));
    }
    // The dumps are given in tons and the units' stocks in pounds, so the two groups of totals
    // cannot be added up as they stand.
    std::printf(
        "dumps: %lld tons of supplies, %lld tons of fuel; units hold %lld lbs of supplies, %lld lbs of "
        "ammunition, %lld lbs of fuel\n",
        static_cast<long long>(dumps[0]), static_cast<long long>(dumps[1]), static_cast<long long>(held[0]),
        static_cast<long long>(held[1]), static_cast<long long>(held[2]));
}

int Run(const Options_s& o) {
    // The arguments and the output path are checked before the game is loaded, so a mistyped
    // command fails at once.
    if (o.side != 1 && o.side != 2)
        return ToolFail("supply: SIDE must be 1 (Axis) or 2 (Soviet), not %d", o.side);
    // 0 is also the value when the option is absent, so "--after-phase 0" does the same as leaving
    // it out.
    if (o.afterPhase != 0 && o.afterPhase != 1 && o.afterPhase != 2)
        return ToolFail("supply: --after-phase must be 1 or 2, not %d", o.afterPhase);
    if (!o.grid.empty()) {
        const std::string problem = ToolOutputProblem(o.grid);
        if (!problem.empty()) return ToolFail("supply: %s", problem.c_str());
    }
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("supply: %s", error.c_str());
    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("supply: %s", error.c_str());

    // BuildSupplyGrids takes no side, so the side is put into the game state before the first
    // build.
    gGameState.playerSide = int16_t(o.side);
    // Taken before any network work: the difference further down counts the floods of this run
    // alone, those of the supply steps included.
    const int64_t floods = SupplyFloodCount();
    if (o.afterPhase > 0) {
        // The links of the locations, as the phase sets them before its
        // supply steps.
        BuildSupplyGrids();
        CheckCityLinkToSupplyGrid(o.side);
        RunSupplySteps(o.side, o.afterPhase);
        PrintStocks(o.side, o.afterPhase);
    } else {
        SetUnitOffRailValues(o.side, 1);
    }
    // Done again even after the supply steps, so that the listing and the picture show the network
    // as it stands after them and not the one built before them.
    BuildSupplyGrids();
    const int64_t used = SupplyFloodCount() - floods;

    std::printf("side %d (%s), turn %d, %d-%02d-%02d\n", o.side, o.side == 1 ? "Axis" : "Soviet",
                int(gGameState.turn), int(gGameState.year), int(gGameState.month), int(gGameState.day));
    std::printf("%6s  %-32s %-11s %8s %8s %8s %s\n", "unit", "name", "hex", "inSupply", "supply", "rail",
                "off-rail MP");
    int listed = 0, supplied = 0, isolated = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != o.side || !IsUnitOnMap(id)) continue;
        const int x = GetUnitHexX(id), y = GetUnitHexY(id);
        const int32_t g = SupplyGridAt(x, y);
        const int32_t r = RailGridAt(x, y);
        // In supply means a value from 1 to kInSupplyLast or the separate kInSupplySpecial;
        // anything else, 0 included, counts as out of supply.
        const bool in = u.inSupply >= 1 && (u.inSupply <= kInSupplyLast || u.inSupply == kInSupplySpecial);
        ++listed;
        if (in) ++supplied;
        // Asked apart from the supply state, so the isolated units are not simply a part of the
        // "out of supply" count in the closing line.
        const bool cut = IsUnitIsolated(id);
        if (cut) ++isolated;
        const std::string name = UnitFullName(id);
        char hex[24];
        std::snprintf(hex, sizeof hex, "(%d, %d)", x, y);
        // The last column shows whole movement points: a grid value of 12500 prints 12, and the
        // values below 1000, for the source, rail and sea, print 0. The word "isolated" appears
        // only where the grid gives no distance within range, while the isolated total counts
        // every unit found cut off.
        std::printf("%6d  %-32.32s %-11s %8d %8d %8d %s\n", id, name.c_str(), hex, int(u.inSupply), int(g),
                    int(r),
                    g >= 1 && g <= kSupplyRangeLast ? std::to_string(g / 1000).c_str()
                    : cut                           ? "isolated"
                                                    : "out");
    }
    std::printf("%d units on the map: %d in supply, %d out of supply, %d isolated; %lld floods\n", listed,
                supplied, listed - supplied, isolated, static_cast<long long>(used));
    if (!o.grid.empty()) {
        // The path passed its check at the start, but things may have changed since, so the check
        // is asked again for a reason; the general message is for when it finds none. The listing
        // has been printed by then.
        if (!WriteGridPicture(o.grid)) {
            std::string problem = ToolOutputProblem(o.grid);
            if (problem.empty()) problem = "cannot write '" + o.grid + "'";
            return ToolFail("supply: %s", problem.c_str());
        }
        std::printf("grid picture: %s (white source, green rail, cyan sea, yellow to red MP off rail, "
                    "purple out of range, dark unreached)\n",
                    o.grid.c_str());
    }
    return 0;
}

} // namespace supply_cmd
} // namespace

// The options live in a shared object because the parser keeps references to its members after
// this function has returned. The returned function holds a copy of the pointer, so it must be
// kept at least until the parse is over. SAVE is added before SIDE, and that is the order in which
// the words are taken.
ToolRun ToolDefineSupply(CLI::App& app) {
    using namespace supply_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    // The parser only makes sure that this is a number; Run checks for 1 or 2, as it does for the
    // phase.
    app.add_option("SIDE", o->side, "the side whose network is built: 1 Axis, 2 Soviet")
        ->required()
        ->type_name("");
    app.add_option("--grid", o->grid, "write the supply grid as a PNG picture to this file")
        ->type_name("FILE.png");
    app.add_option(
           "--after-phase", o->afterPhase,
           "run the side's supply steps through supply phase N (1 or 2) first and list each HQ's dumps "
           "and each unit's supplies, ammunition and fuel")
        ->type_name("N");
    return [o] { return Run(*o); };
}
