// orvane-tool values --data DIR SAVE [--strength SIDE FILE.png]: loads a
// saved game and prints the computer opponent's view of the forces: both
// side totals, the units of highest value on each side, and each AI HQ
// slot with its HQ and its ten objectives. With --strength the side's
// strength map (where its units can strike this turn) is written as a
// picture, one block of pixels per hex.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/values/force_values.h"
#include "ai/orders/strength_map.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace values_cmd {

// One set of answers for a run. A strengthSide of 0 stands for no --strength, and Run takes a
// picture path as the sign that a strength map is wanted.
struct Options_s {
    std::string dir, save, picture;
    int strengthSide = 0;
};

constexpr int kTopUnits = 10; // units listed per side

// Dark for none, then green through yellow to red as the sum grows.
uint32_t StrengthColour(int v, bool water) {
    // Nothing can strike here, so the hex only shows whether it is water (dark blue) or land (dark
    // grey), which keeps the coast readable.
    if (v <= 0) return water ? 0xFF203050u : 0xFF202020u;
    // Sums of 4000 and more share the strongest colour. A sum of 2000 gives t = 127, so red is 127
    // and green 230 - 74 = 156; at 4000 red is 255 and green 80.
    const int t = std::min(v, 4000) * 255 / 4000;
    return 0xFF000000u | (uint32_t(t) << 16) | (uint32_t(230 - t * 150 / 255) << 8) | 0x20u;
}

bool WriteStrengthPicture(const std::string& path, int side) {
    return ToolWriteHexPicture(path, [side](int x, int y) {
        // The map is stored column by column, 140 hexes to each x. The side index is side - 1, so
        // side must be 1 or 2, which Run checks first.
        return StrengthColour(gStrengthMap[x * 140 + y].side[side - 1], IsWaterHex(x, y));
    });
}

void PrintTopUnits(int side) {
    std::vector<int> ids;
    // Id 0 is left out because gAiUnitValues[0] holds the side totals, not a unit. Units without
    // an attack value are not listed at all.
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (gUnits[id].player == side && gAiUnitValues[id].attack > 0) ids.push_back(id);
    // A stable sort keeps units of equal value in id order, so two runs on the same save list them
    // alike.
    std::stable_sort(ids.begin(), ids.end(),
                     [](int a, int b) { return gAiUnitValues[a].attack > gAiUnitValues[b].attack; });
    std::printf("%s units of highest value:\n", side == 1 ? "Axis" : "Soviet");
    std::printf("%6s  %-32s %10s %10s\n", "unit", "name", "attack", "defence");
    for (size_t i = 0; i < ids.size() && i < size_t(kTopUnits); ++i)
        std::printf("%6d  %-32.32s %10d %10d\n", ids[i], UnitFullName(ids[i]).c_str(),
                    int(gAiUnitValues[ids[i]].attack), int(gAiUnitValues[ids[i]].defence));
}

void PrintSlots(int side) {
    const GameState_s& gs = gGameState;
    for (int slot = 1; slot < 30; ++slot) {
        // The HQ slots are indexed by the side itself, the objectives further down by side - 1.
        // Slots whose HQ is no longer a unit in use are passed over.
        const int hq = gs.aiHqSlots[side][slot];
        if (!IsUnitId(hq) || gUnits[hq].type <= 0) continue;
        std::printf("%s slot %d: HQ %d %s\n", side == 1 ? "Axis" : "Soviet", slot, hq,
                    UnitFullName(hq).c_str());
        std::printf("  objectives:");
        for (int i = 0; i < 10; ++i) {
            const int loc = gs.aiObjectives[side - 1][slot][i];
            // An entry that names no city is still printed as its bare number, so the line shows
            // ten objectives whatever they hold.
            if (loc > 0 && IsCityId(loc))
                std::printf(" %d %.40s (%d, %d);", loc, CityAt(loc).name, int(CityAt(loc).x),
                            int(CityAt(loc).y));
            else
                std::printf(" %d;", loc);
        }
        std::printf("\n");
    }
}

int Run(const Options_s& o) {
    // The side and the output path are checked before the game is loaded, so a bad picture request
    // fails at once. A picture given without --strength ends here too, since its side is still 0.
    if (!o.picture.empty()) {
        if (o.strengthSide != 1 && o.strengthSide != 2)
            return ToolFail("values: --strength SIDE must be 1 (Axis) or 2 (Soviet), not %d", o.strengthSide);
        const std::string problem = ToolOutputProblem(o.picture);
        if (!problem.empty()) return ToolFail("values: %s", problem.c_str());
    }
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return ToolFail("values: %s", error.c_str());
    if (!ToolLoadSavedGame(o.save, error)) return ToolFail("values: %s", error.c_str());

    // Must follow the load and come before the printing: the totals line and PrintTopUnits both
    // read gAiUnitValues.
    ComputeForceTotals();
    std::printf("turn %d, %d-%02d-%02d, side to move %d\n", int(gGameState.turn), int(gGameState.year),
                int(gGameState.month), int(gGameState.day), int(gGameState.playerSide));
    // Record 0 carries one total per side: its attack field is the Axis sum and its defence field
    // the Soviet sum.
    std::printf("totals: Axis %d Soviet %d\n", int(gAiUnitValues[0].attack), int(gAiUnitValues[0].defence));
    PrintTopUnits(1);
    PrintTopUnits(2);
    PrintSlots(1);
    PrintSlots(2);
    if (!o.picture.empty()) {
        BuildStrengthMap(o.strengthSide, 0, 0);
        if (!WriteStrengthPicture(o.picture, o.strengthSide)) {
            // The path passed this check at the start, but the folder or file may have changed
            // during the run. If nothing shows up now, a general message is used.
            std::string problem = ToolOutputProblem(o.picture);
            if (problem.empty()) problem = "cannot write '" + o.picture + "'";
            return ToolFail("values: %s", problem.c_str());
        }
        std::printf("strength picture of side %d: %s (dark none, green to red as the sum grows)\n",
                    o.strengthSide, o.picture.c_str());
    }
    return 0;
}

} // namespace values_cmd
} // namespace

ToolRun ToolDefineValues(CLI::App& app) {
    using namespace values_cmd;
    // The options are shared with the returned function because CLI11 writes into them after this
    // function has returned.
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    // It takes exactly one value, the side, so the file name after it falls to the positional
    // picture argument.
    app.add_option("--strength", o->strengthSide,
                   "build the strength map of SIDE (1 Axis, 2 Soviet) and write it as a PNG picture")
        ->type_name("SIDE")
        ->expected(1);
    app.add_option("picture", o->picture, "the PNG file of --strength")->type_name("FILE.png");
    return [o] {
        // Caught here because Run would read the empty path as "no picture" and silently ignore
        // the side.
        if (o->strengthSide != 0 && o->picture.empty())
            return ToolFail("values: --strength SIDE needs a FILE.png after it");
        return Run(*o);
    };
}
