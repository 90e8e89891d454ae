#include "panels/victory/victory_level.h"

#include "forces/element_class.h"
#include "panels/victory/victory_video.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/flow/victory.h"

namespace {

constexpr int kPointsRulesMaxTurns = 50;
constexpr int kVpSlots = 10;
constexpr int kMaxAxisAllyNation = 6, kSovietNation = 12;

bool IsGunLossClass(int c) {
    return c == 2 || c == 8; // towed guns, self-propelled artillery
}
bool IsArmourLossClass(int c) {
    return c == 9 || c == 3 || c == 7; // tanks and kin, half-tracks, armoured cars
}

bool SideOk(int side) {
    return side == 1 || side == 2;
}

} // namespace

int VictoryLevelFromPoints(int64_t a, int64_t b) {
    if (a >= 5 * b) return kAxisDecisiveVictory;
    if (a >= 2 * b) return kAxisMajorVictory;
    if (10 * a >= 11 * b) return kAxisMinorVictory;
    if (b >= 5 * a) return kSovietDecisiveVictory;
    if (b >= 2 * a) return kSovietMajorVictory;
    if (10 * b >= 11 * a) return kSovietMinorVictory;
    return kDrawResult;
}

SideLosses_s CountSideLosses(int side) {
    SideLosses_s l;
    if (!SideOk(side)) return l;
    const GameState_s& gs = gGameState;
    for (int cause = 0; cause < 3; ++cause)
        l.men += gs.gameMenLost[side][cause];
    if (side == 1) {
        for (int nat = 1; nat <= kMaxAxisAllyNation; ++nat)
            l.men += gs.menKilledByNation[nat];
        l.men += int64_t(gs.hiwiKilled) + gs.hiwiCaptured + gs.hiwiDisabled;
    } else {
        l.men += gs.menKilledByNation[kSovietNation];
    }
    const auto& aircraft = gs.lostAircraft[kLossSetGame][side];
    for (int t = 1; t < 1024; ++t)
        if (aircraft[t] > 0) l.aircraft += aircraft[t];
    const auto& destroyed = gs.destroyedElems[kLossSetGame][side];
    for (int t = 1; t < 4096; ++t) {
        if (destroyed[t] <= 0) continue;
        const int c = GetElementClass(t);
        const int64_t n = int64_t(destroyed[t]) + gs.damagedElems[side][t] / 2;
        if (IsGunLossClass(c)) l.guns += n;
        if (IsArmourLossClass(c)) l.armour += n;
    }
    return l;
}

int64_t CountObjectivePoints(int side) {
    if (!SideOk(side)) return 0;
    const GameState_s& gs = gGameState;
    const bool atEnd = gs.turn >= gs.lastTurn;
    int64_t points = 0;
    for (int k = 0; k < kVpSlots; ++k) {
        const int slot = (side - 1) * kVpSlots + k;
        const int location = gs.vpLocations[slot];
        if (location <= 0) continue;
        points += gs.vpScore[slot];
        if (atEnd && IsCityId(location) && CityAt(location).player == side) points += gs.vpAtEnd[slot];
    }
    return points;
}

int64_t CountLossPoints(int side) {
    if (!SideOk(side)) return 0;
    const int64_t p = gGameState.lossValuePct[side];
    const SideLosses_s l = CountSideLosses(side);
    return p * (l.men / 1000) / 100 + p * (l.guns / 100) / 100 + p * (l.armour / 10) / 100 +
           p * (l.aircraft / 5) / 100;
}

int ComputeVictoryLevel(bool play) {
    const GameState_s& gs = gGameState;
    int level = 0;
    if (gs.campaignVictory != 0 || gs.lastTurn > kPointsRulesMaxTurns) {
        level = GetCampaignVictoryLevel();
    } else {
        int64_t a = CountObjectivePoints(1) + CountLossPoints(2);
        int64_t b = CountObjectivePoints(2) + CountLossPoints(1);
        if (a < 1) a = 1;
        if (b < 1) b = 1;
        level = VictoryLevelFromPoints(a, b);
    }
    if (play) PlayVictoryVideoForLevel(level);
    return level;
}
