// The computer opponent's force totals: the value table is rewritten as a
// whole (record 0 the side totals, attached support units added to the HQ or
// unit they are attached to), so that the rules reading a unit's attack
// value (the stack conflicts of a nation changing sides) find one.
//
// STAND-IN for the unit estimate until the computer opponent's combat value
// estimate is built: a unit's value here is its active elements' men, each
// slot weighed by experience, morale and fatigue, times the Morale Level of
// its side; leaders, ground, weather, supply and isolation are left out, and
// attack and defence are the same value. The full rules replace this file.
#include <algorithm>

#include "ai/force_values.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

namespace {

// (1 + f)^2 / 2 of a percentage f, in per mille.
int64_t SquareLift(int percent) {
    const int64_t f = std::clamp(percent + 1, 0, 100);
    return (100 + f) * (100 + f) / 20;
}

int32_t EstimateUnitValue(int unit) {
    const Unit_s& u = gUnits[unit];
    if (u.hq >= 1 || u.routed != 0 || IsUnitWeak(unit)) return 0;
    if (u.x < 1 && IsUnitId(u.hhq) && gUnits[u.hhq].routed != 0) return 0;
    int64_t total = 0;
    for (const Squad_s& s : u.sqd) {
        const int active = s.num - s.dis;
        if (s.u <= 0 || active <= 0 || !IsGroundElemId(s.u)) continue;
        int64_t v = int64_t(active) * std::max<int>(1, GroundElemAt(s.u).men) * 100;
        v = v * SquareLift(s.exp) / 1000;
        v = v * SquareLift(u.morale) / 1000;
        v = v * (300 - s.fat) / 300;
        total += v;
    }
    const int side = u.player == 1 || u.player == 2 ? u.player : 0;
    const int level = side ? gGameState.options.words[side][kOptMoraleLevel] : 100;
    return ClampI32(total * level / 100 / 100);
}

} // namespace

void ComputeForceTotals() {
    AiUnitValue_s& totals = gAiUnitValues[0];
    int64_t axis = 0, soviet = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        AiUnitValue_s& slot = gAiUnitValues[id];
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hq >= 1 || !IsUnitOnMap(id)) {
            slot = AiUnitValue_s{};
            continue;
        }
        const int32_t v = EstimateUnitValue(id);
        (u.player == 1 ? axis : soviet) += v;
        slot.attack = v;
        slot.defence = v;
    }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.x >= 1 || u.hq >= 1 || !IsUnitId(u.hhq) || !IsUnitOnMap(id)) continue;
        AiUnitValue_s& carrier = gAiUnitValues[u.hhq];
        carrier.attack = ClampI32(int64_t(carrier.attack) + gAiUnitValues[id].attack);
        carrier.defence = ClampI32(int64_t(carrier.defence) + gAiUnitValues[id].defence);
    }
    totals.attack = ClampI32(axis / 10);
    totals.defence = ClampI32(soviet / 10);
}
