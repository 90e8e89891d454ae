// Partisan combat: the fire rounds between a mover and the partisans it
// found, and the record of the battle.
#include "ground/attacks/partisan_combat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ground/battle/battle_books.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/entry_effects.h"
#include "ground/battle/fire_rounds.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/game/loss_counters.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/preferences.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kFateRetreated = 1;

} // namespace

void ClearUnitFiredCounts(int unit) {
    if (!IsUnitId(unit)) return;
    for (Squad_s& s : gUnits[unit].sqd)
        s.fired = 0;
}

// Invalid ids, a unit against itself and empty unit records are turned away before any state is
// touched. The sides are fixed as Axis against Soviet, without looking at the owners of the units.
void ResolvePartisanCombat(int attacker, int partisan) {
    if (!IsUnitId(attacker) || !IsUnitId(partisan) || attacker == partisan) return;
    if (gUnits[attacker].type == 0 || gUnits[partisan].type == 0) return;
    GameState_s& gs = gGameState;
    Unit_s& q = gUnits[partisan];
    const int x = GetUnitHexX(partisan), y = GetUnitHexY(partisan);

    ClearBattleLossCounters();
    gs.airSelection = UnitList_s{};
    gUnits[attacker].fighting = 1;
    q.fighting = 1;
    gs.attackers.count = 1;
    gs.attackers.ids[0] = attacker;
    gs.attackers.flags[0] = 1;
    gs.defenders.count = 1;
    gs.defenders.x = x;
    gs.defenders.y = y;
    gs.defenders.ids[0] = partisan;
    gs.defenders.flags[0] = 1;
    gs.attackerSide = kSideAxis;
    gs.defenderSide = kSideSoviet;
    // Comes after both units are marked and listed, since the tally is of this battle's elements.
    TallyBattleElements();
    gCombatMessageLevel = gPrefs.words[kPrefMessageLevel];

    const int battle = FindFreeBattleRecord();
    gCurrentBattle = battle;
    // A record taken again from a full table keeps nothing of its old battle.
    ClearBattleRecord(battle);
    StampBattleDate();
    Battle_s& b = gBattles[battle];
    b.attackerSide = kSideAxis;
    b.x = x;
    b.y = y;

    gCombatPhase = kCombatPhaseLand;
    ShowBattleForces();
    RunFireRounds(kSideAxis, kSideSoviet);
    ShowBattleLosses();
    gCombatPhase = kCombatPhaseNone;

    // Walks the whole table by the fighting mark, and drops the cached combat values because
    // losses have made them stale.
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.fighting == 0) continue;
        gUnitCvCache[id][0] = gUnitCvCache[id][1] = 0;
        u.fighting = 0;
        ConvertDisruptionToFatigue(id);
        ClearUnitFiredCounts(id);
    }
    gs.defenderSide = 0;

    // Morale falls to roughly a third to two thirds: from 60 the third is 20, and the new value is
    // a draw for 20 plus 21. The added 1 keeps a unit with next to no morale above zero.
    const int third = std::max(0, q.morale / 3);
    q.morale = int16_t(GetUnitRandom(partisan, third) + third + 1);
    if (q.lost < INT32_MAX) ++q.lost;
    q.hidden = 1;
    ShowCombatMessage(3, u"Partisan forces withdraw");

    // The outcome is set by hand, as no result step runs here. The first fate number is the unit's
    // place in the recorded list counted from 1, so 1 means entry 0.
    b.result = kBattleRetreated;
    b.defenderFate[0][0] = 1;
    b.defenderFate[0][1] = kFateRetreated;
    b.terrain = uint8_t(HexAt(x, y).terrain);
    b.groundCondition = uint8_t(GetHexGroundCondition(x, y));
    b.sovietUnits[0].obType = q.type;
    // Copies no more than the shorter of the two fields holds, so neither is overrun.
    std::memcpy(b.sovietUnitNames[0], q.name, std::min(sizeof b.sovietUnitNames[0], sizeof q.name));
    // Done last, so that all the writes above land in this battle's record.
    gCurrentBattle = FindFreeBattleRecord();
}
