/*
 * Scores the game and decides when it ends and who has won. Two sets of rules share the tables of
 * gGameState: the campaign rules rate one total, the points of side 1, against thresholds and
 * dates, while the scenario rules add up each side's objective scores and the other side's losses.
 * CheckGameEnd and GetCampaignVictoryLevel both build on CountVictoryPoints and CheckSuddenDeath,
 * so a change to the point count moves the end of the game as well as its result. Apart from
 * AddVictoryControlPoints, the functions only read the game state.
 */
#include "turn/flow/victory.h"

#include "forces/units/element_combat_class.h"
#include "forces/units/unit_counts.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"

namespace {

constexpr int kVpSlots = 10;
constexpr int kPointsRulesMaxTurns = 50;
constexpr int kMaxAxisAllyNation = 6, kSovietNation = 12;

bool SideOk(int side) {
    return side == 1 || side == 2;
}

// The id is tested first, so CityAt is never asked for an id outside the table.
bool OwnedBy(int location, int side) {
    return IsCityId(location) && CityAt(location).player == side;
}

// The points a location counts for, whoever holds it: its terrain, plus the
// bonus of the named locations. Bulgaria and Yugoslavia never count.
int LocationPoints(int id) {
    const City_s& c = CityAt(id);
    // An x of 0 or less marks a location that is not placed. This return comes before the bonus,
    // so an excluded location gets none.
    if (c.x <= 0 || IsHexInBulgaria(c.x, c.y) || IsHexInYugoslavia(c.x, c.y)) return 0;
    int points = 0;
    switch (GetHexTerrain(c.x, c.y)) {
    case kTerrainHeavyUrban:
        points = 5;
        break;
    case kTerrainUrban:
        points = 3;
        break;
    case kTerrainCity:
        points = 1;
        break;
    default:
        break;
    }
    // The bonus is added to the terrain points: a listed heavy urban location counts 5 + 5 = 10,
    // and a listed one on unlisted terrain still counts 5.
    for (int bonus : kBonusLocations)
        if (id == bonus) points += 5;
    return points;
}

bool IsFullCampaign() {
    return CityAt(kCampaignMarkLocation).pop == 3 && gGameState.lastTurn == 212;
}

} // namespace

const char16_t* VictoryLevelText(int level) {
    static const char16_t* const texts[8] = {
        u"",     u"Axis Decisive Victory", u"Axis Major Victory",   u"Axis Minor Victory",
        u"Draw", u"Soviet Minor Victory",  u"Soviet Major Victory", u"Soviet Decisive Victory"};
    return level >= 0 && level <= 7 ? texts[level] : u"";
}

// Two holdings replace the sum. Both decisive locations in Axis hands give vpDecisive + 1, which
// passes the decisive threshold whatever else is held; all three hold locations in Soviet hands
// give 1, which is under the limit of 2 in CheckGameEnd. The Axis case is tested first and wins if
// both apply.
int CountVictoryPoints() {
    if (OwnedBy(kAxisDecisiveLocations[0], 1) && OwnedBy(kAxisDecisiveLocations[1], 1))
        return gGameState.vpDecisive + 1;
    bool sovietHolds = true;
    for (int id : kSovietHoldLocations)
        sovietHolds = sovietHolds && OwnedBy(id, 2);
    if (sovietHolds) return 1;
    int sum = 0;
    for (int id = 1; id < kMaxCities && id < 2000; ++id) {
        const City_s& c = CityAt(id);
        if (c.player != 1 || c.x <= 0 || !IsHexInPlayArea(c.x, c.y)) continue;
        sum += LocationPoints(id);
    }
    return sum;
}

int CountMaxVictoryPoints() {
    int sum = 0;
    for (int id = 1; id < kMaxCities && id < 2000; ++id)
        sum += LocationPoints(id);
    return sum;
}

// In the 1942 week, 242 points give 1, 192 to 241 give 0, and 191 or fewer give 2. The upper limit
// must be exceeded, while the lower one counts when just reached.
int CheckSuddenDeath(int points) {
    if (!IsFullCampaign()) return 0;
    const GameState_s& gs = gGameState;
    if (gs.month != 4 || gs.day > 7) return 0;
    int axisAbove = 0, sovietAtMost = 0;
    switch (gs.year) {
    case 1942:
        axisAbove = 241, sovietAtMost = 191;
        break;
    case 1943:
        axisAbove = 254, sovietAtMost = 188;
        break;
    case 1944:
        axisAbove = 209, sovietAtMost = 150;
        break;
    default:
        return 0;
    }
    if (points > axisAbove) return 1;
    if (points <= sovietAtMost) return 2;
    return 0;
}

// The last turn ends any game; the other tests need the campaign flag. Sudden death comes before
// the vpDecisive test, so it works even where a threshold below 1 turns the early end by points
// off.
bool CheckGameEnd() {
    const GameState_s& gs = gGameState;
    if (gs.turn >= gs.lastTurn) return true;
    if (gs.campaignVictory == 0) return false;
    const int p = CountVictoryPoints();
    if (CheckSuddenDeath(p) != 0) return true;
    if (gs.vpDecisive < 1) return false;
    if (p >= gs.vpDecisive) return true;
    if (p < 40 && OwnedBy(1, 2)) return true;
    if (!IsDateBefore(1945, 10, 1)) return true;
    return p < 2;
}

// Picks a level from one of two date tables, chosen by lastTurn. The thresholds are tested from
// the highest down, because points that pass the decisive one pass the lower ones too. Points of
// 40 or more that reach no Axis threshold end as a draw.
int GetCampaignVictoryLevel() {
    const GameState_s& gs = gGameState;
    const bool ended = CheckGameEnd();
    const int p = CountVictoryPoints();
    if (gs.lastTurn == 131) {
        if (!ended) return kVictoryNone;
        if (p >= gs.vpDecisive) return kAxisDecisiveVictory;
        if (p >= gs.vpMajor) return kAxisMajorVictory;
        if (p >= gs.vpMinor) return kAxisMinorVictory;
        if (p < 40) {
            if (gs.year < 1945) return kSovietDecisiveVictory;
            if (IsDateBefore(1945, 3, 11)) return kSovietMajorVictory;
            if (IsDateBefore(1945, 5, 17)) return kSovietMinorVictory;
        }
        return kDrawResult;
    }
    if (ended && p >= gs.vpDecisive) return kAxisDecisiveVictory;
    const int death = CheckSuddenDeath(p);
    if (death == 1) return kAxisDecisiveVictory;
    if (ended) {
        if (p >= gs.vpMajor) return kAxisMajorVictory;
        if (p >= gs.vpMinor) return kAxisMinorVictory;
        if (p < 40 && gs.year < 1945) return kSovietDecisiveVictory;
    }
    if (death == 2) return kSovietDecisiveVictory;
    if (!ended) return kVictoryNone;
    if (p < 40) {
        const bool full = gs.lastTurn == 212;
        // The full campaign has earlier limits: under 40 points on 10 May 1945 is a Soviet minor
        // victory there, since 1 April has passed but 1 July has not, and a major one in other
        // scenarios, whose limit is 1 June.
        if (IsDateBefore(1945, full ? 4 : 6, 1)) return kSovietMajorVictory;
        if (IsDateBefore(1945, full ? 7 : 10, 1)) return kSovietMinorVictory;
    }
    return kDrawResult;
}

void AddVictoryControlPoints() {
    GameState_s& gs = gGameState;
    for (int k = 0; k < kVpLocations; ++k) {
        const int side = k < kVpLocationsPerSide ? 1 : 2;
        if (!OwnedBy(gs.vpLocations[k], side)) continue;
        const int sum = int(gs.vpScore[k]) + gs.vpPerTurn[k];
        // The sum is made in int and held to the 16-bit range of the score: 32760 + 10 stays at
        // 32767 instead of wrapping to a negative score.
        gs.vpScore[k] = int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
    }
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
        // The cast widens the first term, so the whole sum is made in 64 bits.
        l.men += int64_t(gs.hiwiKilled) + gs.hiwiCaptured + gs.hiwiDisabled;
    } else {
        l.men += gs.menKilledByNation[kSovietNation];
    }
    const auto& aircraft = gs.aircraftLost[kLossSetGame][side];
    for (int t = 1; t < 1024; ++t)
        if (aircraft[t] > 0) l.aircraft += aircraft[t];
    const auto& destroyed = gs.destroyedElems[kLossSetGame][side];
    for (int t = 1; t < 4096; ++t) {
        // A type with 3 destroyed and 5 damaged counts 3 + 5 / 2 = 5; with none destroyed, its
        // damaged elements count nothing.
        if (destroyed[t] <= 0) continue;
        const int c = GetElementClass(t);
        const int64_t n = int64_t(destroyed[t]) + gs.damagedElems[side][t] / 2;
        if (IsGunClass(c)) l.guns += n;
        if (IsAfvClass(c)) l.armour += n;
    }
    return l;
}

int64_t CountObjectivePoints(int side) {
    if (!SideOk(side)) return 0;
    const GameState_s& gs = gGameState;
    const bool atEnd = gs.turn >= gs.lastTurn;
    int64_t points = 0;
    for (int k = 0; k < kVpSlots; ++k) {
        // Side 1 uses slots 0 to 9 and side 2 slots 10 to 19, so k = 3 of side 2 is slot 13.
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
    // Each kind is divided and rounded down by itself, so remainders never add up across kinds. At
    // 150 percent, 2,900 men give 2900 / 1000 = 2, then 150 * 2 / 100 = 3 points, and 99 guns give
    // none.
    return p * (l.men / 1000) / 100 + p * (l.guns / 100) / 100 + p * (l.armour / 10) / 100 +
           p * (l.aircraft / 5) / 100;
}

int64_t CountScenarioPoints(int side) {
    if (!SideOk(side)) return 0;
    return CountObjectivePoints(side) + CountLossPoints(GetOtherSide(side));
}

bool UsesCampaignVictoryRules() {
    const GameState_s& gs = gGameState;
    return gs.campaignVictory != 0 || gs.lastTurn > kPointsRulesMaxTurns;
}
