// orvane-tool attack --data DIR SAVE X Y [--deliberate] [--stack UNIT] [--seed N] OUT:
// loads a saved game, lets the side to move attack hex (X, Y) with its units
// next to it (artillery two hexes off too in a deliberate attack), saves the
// game to OUT and prints the battle record: participants, values, odds,
// result, losses. With --stack the attackers are the stack of UNIT (the side
// to move's units in its hex) in a deliberate attack ordered as a
// Shift+right-click on the map orders it. An attack the map would refuse (a
// hex without units of the other side, a stack that cannot attack the hex)
// fails with the reason and writes nothing.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/text/utf.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_odds.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/stack_orders.h"
#include "state/files/block_store.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace attack_cmd {

struct Options_s {
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dir, save, out;
    int x = 0, y = 0;
    bool deliberate = false;
    int stack = 0;
    bool passwordStdin = false;
};

const char* ResultWord(int result) {
    static const char* const kWords[] = {"held",        "retreated", "shattered",
                                         "surrendered", "routed",    "scouted"};
    if (result < 0) return "open";
    return result < 6 ? kWords[result] : "other";
}

std::string Text(const char* field, size_t room) {
    return std::string(field, strnlen(field, room));
}

void PrintSide(const Battle_s& b, int side) {
    const BattleUnit_s* units = side == kSideSoviet ? b.sovietUnits : b.axisUnits;
    const auto& names = side == kSideSoviet ? b.sovietUnitNames : b.axisUnitNames;
    const int k = side - 1;
    std::printf("side %d (%s): men %d, guns %d, afv %d; lost men %d, guns %d, afv %d\n", side,
                side == b.attackerSide ? "attacker" : "defender", b.menStart[side], b.gunsStart[side],
                b.afvStart[side], b.menLost[side], b.gunsLost[side], b.afvLost[side]);
    const std::string hq = Text(b.hqName[k], sizeof b.hqName[k]);
    const std::string cmd = Text(b.commanderName[k], sizeof b.commanderName[k]);
    if (!hq.empty()) std::printf("  leading HQ: %s%s%s\n", hq.c_str(), cmd.empty() ? "" : ", ", cmd.c_str());
    for (int p = 0; p < 40 && units[p].obType != 0; ++p) {
        const std::string name = Text(names[p], sizeof names[p]);
        if (units[p].obType < 0) {
            std::printf("  [%d] group of HQ %d \"%s\"\n", p, -units[p].screenWord[0], name.c_str());
            continue;
        }
        std::printf("  [%d] \"%s\" %s, value %d, command %d%%, group %d, %s%s\n", p, name.c_str(),
                    Text(ObTypeAt(units[p].obType).suffix, sizeof ObTypeAt(0).suffix).c_str(),
                    units[p].screenWord[0], b.listState[k][p], b.listSortValue[k][p],
                    b.listFlags[k][p] ? "on the map" : "attached",
                    units[p].screenWord[1] > 0 ? ", reserve" : "");
    }
}

// The two pairs of sums a battle keeps: those the odds display showed when
// the battle was set up, and those the result step rolled and decided on.
void PrintOdds(const Battle_s& b) {
    std::printf("odds display at the start: attacker %d, defender %d\n", b.attValueStart, b.defValueStart);
    if (b.result == kBattleScouted) {
        std::printf("result step: none, the attack became a reconnaissance\n");
        return;
    }
    double ratio = 1, inverse = 1;
    if (b.attackerSide == kSideAxis)
        ComputeCombatOdds(b.attValue, b.defValue, true, false, &ratio, &inverse);
    else
        ComputeCombatOdds(b.defValue, b.attValue, false, false, &ratio, &inverse);
    std::printf("result step: attacker %d, defender %d; odds %.2f : %.2f\n", b.attValue, b.defValue, ratio,
                inverse);
}

int Run(const Options_s& o) {
    std::string error;
    if (!ToolPrepareGameSession(o.dir, o.seedGiven ? &o.seed : nullptr, error))
        return ToolFail("attack: %s", error.c_str());
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("attack: %s", outProblem.c_str());
    if (!ToolLoadGameToChange(o.save, error)) return ToolFail("attack: %s", error.c_str());
    if (!ToolUnlockSides({gGameState.playerSide}, o.passwordStdin, error))
        return ToolFail("attack: %s", error.c_str());
    if (!IsHexOnRulesMap(o.x, o.y)) return ToolFail("attack: (%d, %d) is not a hex of the map", o.x, o.y);

    GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    const bool deliberate = o.deliberate || o.stack != 0;
    if (o.stack != 0) {
        if (!IsUnitId(o.stack) || gUnits[o.stack].type == 0 || gUnits[o.stack].x <= 0)
            return ToolFail("attack: there is no unit %d on the map", o.stack);
        if (gUnits[o.stack].player != side)
            return ToolFail("attack: unit %d is not of the side to move", o.stack);
    }
    // As on the map: a battle needs a defender.
    if (ListSideUnitsInHex(o.x, o.y, GetOtherSide(side)) == 0)
        return ToolFail("attack: refused: (%d, %d) holds no unit of the other side", o.x, o.y);
    int before[kUnitListMax] = {};
    UnitList_s listed{};
    const int slot = FindFreeBattleRecord();
    const bool wasFree = gBattles[slot].x <= 0;
    if (o.stack != 0) {
        // As on the map: the stack selected, then Shift+right-click on the hex.
        SelectStackInHex(gUnits[o.stack].x, gUnits[o.stack].y);
        if (!CanSelectedStackAttackHex(o.x, o.y))
            return ToolFail("attack: refused: the stack of unit %d cannot attack (%d, %d)", o.stack, o.x,
                            o.y);
        std::printf("deliberate attack by side %d on (%d, %d)\n", side, o.x, o.y);
        listed = gs.selection;
        for (int i = 0; i < listed.count; ++i)
            before[i] = gUnits[listed.ids[i]].cur;
        // Refused only before anything changed: the hex holds no enemy.
        if (!OrderDeliberateAttack(o.x, o.y))
            return ToolFail("attack: refused: (%d, %d) holds no unit of the other side", o.x, o.y);
    } else {
        std::printf("%s attack by side %d on (%d, %d)\n", deliberate ? "deliberate" : "hasty", side, o.x,
                    o.y);
        ToolPrepareAttack(o.x, o.y, deliberate);
        for (int i = 0; i < gs.attackers.count; ++i)
            before[i] = gUnits[gs.attackers.ids[i]].cur;
        listed = gs.attackers;
        ResolveLandAttack(side, 0, o.x, o.y);
    }
    for (int i = 0; i < listed.count; ++i) {
        const int id = listed.ids[i];
        std::printf("  unit %d \"%s\": %d -> %d MP\n", id, UnitFullName(id).c_str(), before[i],
                    int(gUnits[id].cur));
    }
    const Battle_s& b = gBattles[slot];
    // A record taken again from a full table may have held a battle in the
    // same hex before: then only one of this turn counts.
    const bool fought = b.x == o.x && b.y == o.y && b.result >= 0 && (wasFree || b.turn == gs.turn);
    if (!fought) {
        std::printf("no battle: no unit could attack\n");
    } else {
        std::printf("battle record %d: turn %d, %d-%02d-%02d, result %s\n", slot, int(b.turn), int(b.year),
                    int(b.month), int(b.day), ResultWord(b.result));
        PrintOdds(b);
        std::printf("fort level %d, lost %d\n", b.fortLevelBefore, b.fortLevelsLost);
        // The planes flown in support by kind: escorts, sweeps, patrols, strikes.
        const int32_t* f = b.supportMissionValues;
        for (int side = 1; side <= 2; ++side)
            std::printf("air support side %d: %d planes (escort %d, sweep %d, patrol %d, strike %d)\n", side,
                        f[side - 1] + f[side + 1] + f[side + 3] + f[side + 5], f[side - 1], f[side + 1],
                        f[side + 3], f[side + 5]);
        PrintSide(b, b.attackerSide);
        PrintSide(b, b.attackerSide == kSideAxis ? kSideSoviet : kSideAxis);
    }
    const std::u16string out = EngUtf8ToUtf16(o.out);
    if (out.empty() || !SaveGame(out.c_str())) return ToolFail("attack: %s", ToolWriteFailure(o.out).c_str());
    return 0;
}

} // namespace attack_cmd
} // namespace

ToolRun ToolDefineAttack(CLI::App& app) {
    using namespace attack_cmd;
    auto o = std::make_shared<Options_s>();
    ToolAddDataOption(app, o->dir, "the data folder: the folder that holds dat/");
    ToolAddSaveArgument(app, o->save);
    ToolAddHexArguments(app, o->x, o->y, "the attacked hex");
    app.add_flag("--deliberate", o->deliberate, "a deliberate attack (else hasty)");
    app.add_option("--stack", o->stack,
                   "attack with this unit's stack, as a Shift+right-click on the map does")
        ->type_name("UNIT");
    app.add_option("OUT", o->out, "the file to save the game to")->required()->type_name("");
    ToolAddSeedOption(app, o->seed, &o->seedGiven,
                      "seed every random stream with N instead of the clock, so that the same save and seed "
                      "give the same file byte for byte");
    ToolAddPasswordOption(app, o->passwordStdin, "the side to move");
    return [o] { return Run(*o); };
}
