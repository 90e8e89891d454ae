/*
 * Keeps the manpower books: disabled men return to the pools or die, people leave towns held by
 * the other side, Hiwis are recruited, and a debug report adds the totals up. The functions share
 * the counters in gGameState and the manpower row of the element pools, and most changes go
 * through clamped additions. RecoverDisabledManpower and RecruitHiwis both feed the pool
 * hiwiReturned, and RecruitHiwis reads it to tell whether Hiwis are being used for the first time.
 * Each call moves men again, so a repeated call is not harmless.
 */
#include "forces/manpower/manpower.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/production/production_usage.h"
#include "forces/units/element_types.h"
#include "forces/units/unit_counts.h"
#include "ground/battle/battle_books.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kLocations = 2000; // records 1..1999 hold the towns these rules scan
constexpr int kFactorySlots = 20;
constexpr int kEventCatPopulation = 2;
constexpr int kEventCatHiwi = 45;
constexpr int kMigrationOdds = 600;
constexpr int kMigrationShownPerPoint = 50; // thousands of people per size point
constexpr int kHiwisPerPoint = 3;
constexpr int kCapturedPerHiwi = 12;

// Killed men of the side over the campaign: the killed are kept by nation.
int64_t CampaignKilled(int side) {
    int64_t killed = 0;
    for (int nat = 0; nat < kLossNations; ++nat)
        if (NationSide(nat) == side) killed += gGameState.menKilledByNation[nat];
    return killed;
}

// Hands back a reference so that callers can add to the pool directly. When no manpower element
// type exists, they get a scratch value set to 0 on each call, so additions are dropped and reads
// give 0.
int32_t& ManpowerPool(int32_t (&pool)[kPoolNationCount][kMaxGroundElems], int nation) {
    static int32_t none = 0;
    const int type = ManpowerElemType();
    if (type <= 0) return none = 0;
    return ElemPoolAt(pool, nation, type);
}

// The slot's content is checked as a ground element id before it is used as an index into
// gGroundElems.
bool IsManpowerSlot(const City_s& c, int slot) {
    const int t = c.factory[slot];
    return t > 0 && IsGroundElemId(t) && gGroundElems[t].type == kElemCodeManpower;
}

std::u16string NationText(int nation) {
    return EngWiden(NationName(nation));
}

// The Axis allies' fixed shares of the global return, per ten thousand.
struct AllyShare_s {
    int nation, share;
};
// The order matters, because each share is taken from what the earlier allies left. With 10000 men
// and full usage, Finland takes 400, Italy 144 of the remaining 9600, Rumania 945, Hungary 765 and
// Slovakia 58, which leaves 7688 for Germany.
constexpr AllyShare_s kAllyShares[] = {{kNationFinland, 400},
                                       {kNationItaly, 150},
                                       {kNationRumania, 1000},
                                       {kNationHungary, 900},
                                       {kNationSlovakia, 75}};

struct NationReturn_s {
    int nation = 0;
    int disabled = 0, eligible = 0, lost = 0, global = 0, back = 0;
};

} // namespace

int ManpowerElemType() {
    return FindElementTypeByCode(kElemCodeManpower);
}

void RecoverDisabledManpower(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    GameState_s& gs = gGameState;
    // The share of the eligible men who die instead of returning: one in 20 for the Axis, half for
    // the Soviets. Of 10050 disabled, 101 are eligible; the Axis loses 5 and gets 96 back, the
    // Soviets lose 50 and get 51.
    const int divisor = side == kSideAxis ? 20 : 2;
    const int globalNation = side == kSideAxis ? kNationGermany : kNationSoviet;
    auto& turn = gs.turnMenLost[side];

    // 1. The global pool.
    const int64_t killedBefore = CampaignKilled(side);
    const int disabledBefore = gs.gameMenLost[side][kMenLostDisabled];
    // Rounding up lets even a small pool give at least one man, so it drains to zero instead of
    // sticking below 100. The floor of 0 keeps a negative count from creating men.
    const int g = std::max(0, CeilDiv(disabledBefore, 100));
    AddClampedI32(gs.gameMenLost[side][kMenLostDisabled], -g);
    AddClampedI32(turn[kMenLostDisabled], -g);
    const int m = g / divisor;
    AddClampedI32(gs.menKilledByNation[globalNation], m);
    AddClampedI32(turn[kMenLostKilled], m);
    int G = g - m;
    // G shrinks as the allies take their shares, so the full figure is kept here for the log.
    const int globalReturn = G;

    // 2. Disabled Hiwis.
    const int H = gs.hiwiDisabled;
    int b = 0, c = 0;
    if (side == kSideAxis) {
        b = std::max(0, CeilDiv(H, 100));
        AddClampedI32(turn[kMenLostDisabled], -b);
        AddClampedI32(gs.hiwiDisabled, -b);
        // Half of the eligible Hiwis die, rounded down: 250 disabled give 3 eligible, 1 dead and 2
        // returned. A single eligible man returns.
        c = b / 2;
        AddClampedI32(turn[kMenLostKilled], c);
        AddClampedI32(gs.hiwiKilled, c);
        // hiwiReturned is the pool that can be drawn on, while hiwiRecovered is the running total
        // of men back from the disabled; the log shows them as two figures.
        AddClampedI32(gs.hiwiReturned, b - c);
        AddClampedI32(gs.hiwiRecovered, b - c);
    }

    // 3. Each nation's own disabled men.
    NationReturn_s back[kLossNations];
    const int first = side == kSideAxis ? kNationGermany : kNationSoviet;
    const int last = side == kSideAxis ? kNationSlovakia : kNationSoviet;
    for (int k = first; k <= last; ++k) {
        NationReturn_s& r = back[k];
        r.nation = k;
        // A nation out of the war counts as having no disabled men, so every amount below is 0 and
        // its stored figure stays untouched.
        r.disabled = IsNationOutOfWar(k) ? 0 : std::max(0, gs.disabledManpower[k]);
        r.eligible = CeilDiv(r.disabled, 100);
        AddClampedI32(turn[kMenLostDisabled], -r.eligible);
        AddClampedI32(gs.disabledManpower[k], -r.eligible);
        r.lost = r.eligible / divisor;
        AddClampedI32(turn[kMenLostKilled], r.lost);
        AddClampedI32(gs.menKilledByNation[k], r.lost);
        r.back = r.eligible - r.lost;
    }

    // 4. and 5. The global return is shared out.
    const int usage = gs.productionUsage[kProductionUsageAxisAllies];
    auto credit = [&](int k, int men) {
        AddClampedI32(ManpowerPool(gElemPool, k), men);
        AddClampedI32(gs.menReturnedByNation[k], men);
    };
    if (side == kSideAxis) {
        for (const AllyShare_s& s : kAllyShares) {
            NationReturn_s& r = back[s.nation];
            int d = 0;
            if (!IsNationOutOfWar(s.nation)) {
                // The product is formed in 64 bits, since a large return times a share of 1000
                // could overflow an int.
                d = int(int64_t(G) * s.share / 10000);
                // Usage below 100 cuts the share, and usage above 100 adds nothing: 945 men at 60
                // percent become 567. The men withheld stay in G for the later allies and finally
                // for Germany.
                if (usage < 100) d = d * usage / 100;
            }
            G -= d;
            r.global = d;
            r.back += d;
            credit(s.nation, r.back);
        }
    }
    // The home nation takes whatever is left, including all rounding remainders, so the whole
    // global return is handed out.
    NationReturn_s& home = back[globalNation];
    home.global = G;
    home.back += G;
    credit(globalNation, home.back);

    // 6. The logistics log.
    LogLogistics(u">> Recover Disabled Manpower");
    LogLogistics(u"Global: %d men return (%d killed, %d disabled, %d eligible, %d lost, %d return)",
                 globalReturn, ClampI32(killedBefore), disabledBefore, g, m, globalReturn);
    if (side == kSideAxis) LogLogistics(u"Axis Allies production usage: %d%%", usage);
    auto logNation = [&](const NationReturn_s& r) {
        LogLogistics(u"%s: %d men return (%d local disabled, %d local eligible, %d local lost, %d global "
                     u"return, %d pool, %d total returned)",
                     NationText(r.nation), r.back, r.disabled, r.eligible, r.lost, r.global,
                     int(ManpowerPool(gElemPool, r.nation)), int(gs.menReturnedByNation[r.nation]));
    };
    if (side == kSideAxis) {
        for (const AllyShare_s& s : kAllyShares)
            logNation(back[s.nation]);
    }
    logNation(home);
    if (side == kSideAxis) {
        // Local and global returns of the Axis nations are both counted here; returning Hiwis are
        // not part of these sums.
        int64_t all = 0, allTotal = 0;
        for (int k = kNationGermany; k <= kNationSlovakia; ++k) {
            all += back[k].back;
            allTotal += gs.menReturnedByNation[k];
        }
        if (all > 0)
            LogLogistics(u"This turn: %d%% (%d out of %d) returned to German pool",
                         ClampedPercent(home.back, all, 100, 0), home.back, ClampI32(all));
        LogLogistics(u"All turns: %d%% (%d out of %d) returned to German pool",
                     ClampedPercent(gs.menReturnedByNation[kNationGermany], allTotal, 100, 0),
                     int(gs.menReturnedByNation[kNationGermany]), ClampI32(allTotal));
        LogLogistics(u"Hiwi: %d men return (%d disabled, %d eligible, %d lost, %d return, %d pool, %d total "
                     u"returned)",
                     b - c, H, b, c, b - c, int(gs.hiwiReturned), int(gs.hiwiRecovered));
    }
    LogLogistics(u"Global: %d killed, %d disabled, %d turn killed, %d turn disabled",
                 ClampI32(CampaignKilled(side)), int(gs.gameMenLost[side][kMenLostDisabled]),
                 int(turn[kMenLostKilled]), int(turn[kMenLostDisabled]));
}

void MigrateSovietPopulation() {
    GameState_s& gs = gGameState;
    const int before = gs.manpowerLostToDamage[kSideSoviet];
    const int last = std::min(kLocations, kMaxCities);
    for (int id = 1; id < last; ++id) {
        City_s& c = gCities.city[id];
        const bool occupiedSoviet = c.player == kSideAxis && c.nat == kNationSoviet;
        const bool occupiedAxis = c.player == kSideSoviet && c.nat != kNationSoviet;
        if (!occupiedSoviet && !occupiedAxis) continue;
        const int loser = c.player == kSideAxis ? kSideSoviet : kSideAxis;
        for (int slot = 0; slot < kFactorySlots; ++slot) {
            if (!IsManpowerSlot(c, slot) || c.fNum[slot] < 1) continue;
            // A draw below the slot's size costs it one point, so larger centres shrink more
            // often. Only slots that pass the test above draw, so changing that test also shifts
            // the random sequence.
            if (EngRandom(kMigrationOdds) >= c.fNum[slot]) continue;
            --c.fNum[slot];
            gs.manpowerLostToDamage[loser] = ClampI16(int(gs.manpowerLostToDamage[loser]) + 1);
            // An emptied slot must not keep damage that belonged to the lost population.
            if (c.fNum[slot] == 0) c.damage[slot] = 0;
        }
    }
    // Only the growth of the Soviet counter is reported, though Axis losses are booked above as
    // well. Three points show as 150K, and the message is added even when the growth is 0.
    const int grown = gs.manpowerLostToDamage[kSideSoviet] - before;
    AddEventMessage(kEventCatPopulation, u"%dK Soviet population has migrated",
                    grown * kMigrationShownPerPoint);
}

void RecruitHiwis() {
    GameState_s& gs = gGameState;
    LogLogistics(u">> Add Hiwis");
    // A game that starts using Hiwis late makes up the turns it missed.
    const bool firstUse = gs.turn >= 3 && gs.hiwiRecruited <= 0 && gs.hiwiReturned <= 0;
    const int turns = firstUse ? gs.turn - 1 : 1;
    int64_t recruited = 0, centres = 0;
    const int last = std::min(kLocations, kMaxCities);
    for (int id = 1; id < last; ++id) {
        City_s& c = gCities.city[id];
        if (c.nat != kNationSoviet || c.player != kSideAxis) continue;
        // The catch-up accepts only a link value of exactly 1, while an ordinary turn accepts any
        // value but 0.
        if (firstUse ? c.linkedToMain != 1 : c.linkedToMain == 0) continue;
        for (int slot = 0; slot < kFactorySlots; ++slot) {
            if (!IsManpowerSlot(c, slot)) continue;
            // The cap is written back to the town, and it keeps the factor 100 - damage below from
            // going negative.
            c.damage[slot] = std::min<uint8_t>(c.damage[slot], 100);
            const int size = c.fNum[slot], damage = c.damage[slot];
            // Size 7 with 30 damage counts as 70 * 7 / 100 = 4. A slot whose result is 0 adds
            // neither recruits nor centres.
            const int e = damage == 0 ? size : (100 - damage) * size / 100;
            if (e <= 0) continue;
            // The slot's full size is added, not 1 and not the size left after damage, so the
            // message counts size points.
            centres += size;
            const int h =
                ClampI32(int64_t(kHiwisPerPoint) * turns * ScaleByProductionUsage(e, kNationGermany));
            recruited += h;
            AddClampedI32(gs.hiwiRecruited, h);
            AddClampedI32(gs.hiwiReturned, h);
            LogLogistics(u"[%d.%d] %s: %d x [%d] %s adds %d Hiwis (%d damage)", id, slot,
                         EngWiden(FieldText(c.name)), size, int(c.factory[slot]),
                         EngWiden(FieldText(gGroundElems[c.factory[slot]].name)), h, damage);
        }
    }
    int captured = 0;
    if (firstUse) {
        // The catch-up draws on the captured men of the whole campaign, at one Hiwi for every 12.
        captured = std::max(0, gs.gameMenLost[kSideSoviet][kMenLostCaptured]) / kCapturedPerHiwi;
        AddClampedI32(gs.hiwiRecruited, captured);
        AddClampedI32(gs.hiwiReturned, captured);
    } else {
        // An ordinary turn uses the pool of captured men, which is emptied below, so the remainder
        // is not carried over: 250 men give 20 Hiwis and the last 10 drop out.
        captured = std::max(0, gs.sovietMenCaptured) / kCapturedPerHiwi;
        AddClampedI32(gs.hiwiRecruited, captured);
        AddClampedI32(gs.hiwiReturned, captured);
        LogLogistics(u"Captured pool adds %d Hiwis", captured);
        // Transferred men join the usable pool but not the recruited total. They are added and
        // logged before the transfer pool is cleared.
        AddClampedI32(gs.hiwiReturned, gs.hiwiTransferPool);
        LogLogistics(u"Transfer pool adds %d Hiwis", int(gs.hiwiTransferPool));
        gs.sovietMenCaptured = 0;
        gs.hiwiTransferPool = 0;
    }
    if (recruited > 0)
        AddEventMessage(kEventCatHiwi, u"%d Hiwis recruited in %d manpower centers", ClampI32(recruited),
                        ClampI32(centres));
    if (captured > 0)
        AddEventMessage(kEventCatHiwi, u"%d Hiwis recruited from the pool of captured men", captured);
}

namespace {

// The key is passed to match as an argument because a plain function pointer can only take a
// lambda without captures. Units with a delay, without a type or off the map are left out, and the
// sum is kept in 64 bits until the final clamp.
int CountMenInUnits(bool (*match)(const Unit_s&, int), int key) {
    int64_t men = 0;
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        const Unit_s& u = gUnits[unit];
        if (!match(u, key) || u.delay > 0 || u.type <= 0 || !IsUnitOnMap(unit)) continue;
        men += CountUnitMen(unit, false);
    }
    return ClampI32(men);
}

} // namespace

int CountNationMenInUnits(int nation) {
    return CountMenInUnits([](const Unit_s& u, int n) { return u.nat == n; }, nation);
}

int CountSideMenInUnits(int side) {
    return CountMenInUnits([](const Unit_s& u, int s) { return u.player == s; }, side);
}

void PrintManpowerReport(const char16_t* label) {
    if (!gDebugMode) return;
    const GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    if (side != kSideAxis && side != kSideSoviet) return;
    AddEventMessage(kEventCatDebugLog, u"%s", label ? label : u"");
    int64_t total = 0;
    // Prints a figure and adds it to the total in one step, so the total covers just the printed
    // lines. It adds the unclamped value.
    auto line = [&](const char16_t* format, const std::u16string& name, int64_t n) {
        AddEventMessage(kEventCatDebugLog, format, name, ClampI32(n));
        total += n;
    };
    const int first = side == kSideAxis ? kNationGermany : kNationSoviet;
    const int last = side == kSideAxis ? kNationSlovakia : kNationSoviet;
    for (int k = first; k <= last; ++k) {
        if (IsNationOutOfWar(k)) continue;
        const std::u16string name = NationText(k);
        line(u"%s manpower active pool: %d", name, ManpowerPool(gElemPool, k));
        line(u"%s manpower transfer pool: %d", name, ManpowerPool(gElemTransitPool, k));
        line(u"%s manpower disabled pool: %d", name, gs.disabledManpower[k]);
        line(u"%s men in units: %d", name, CountNationMenInUnits(k));
    }
    auto loss = [&](const char16_t* format, int64_t n) {
        AddEventMessage(kEventCatDebugLog, format, ClampI32(n));
        total += n;
    };
    const auto& game = gs.gameMenLost[side];
    if (side == kSideAxis) {
        // Hiwi losses are kept apart from those of the nations, so they are added here. The
        // disabled men below are the side's global pool, separate from the national pools listed
        // above.
        loss(u"Axis men killed: %d", int64_t(gs.hiwiKilled) + CampaignKilled(side));
        loss(u"Axis men captured: %d", int64_t(gs.hiwiCaptured) + game[kMenLostCaptured]);
        loss(u"Axis men disabled: %d", int64_t(gs.hiwiDisabled) + game[kMenLostDisabled]);
    } else {
        loss(u"Soviet men killed: %d", CampaignKilled(side));
        loss(u"Soviet men captured: %d", game[kMenLostCaptured]);
        loss(u"Soviet men disabled: %d", game[kMenLostDisabled]);
    }
    AddEventMessage(kEventCatDebugLog, u"TOTAL: %d", ClampI32(total));
}
