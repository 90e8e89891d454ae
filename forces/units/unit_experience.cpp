/*
 * Turns a unit's nationality, Guards standing and morale into an experience roll for new elements,
 * averages the experience its squads hold, and scans the unit table for HQs and air bases. The two
 * averages share one summing helper and part only when it finds nothing: one falls back on the
 * roll, which moves a random stream, the other answers 0. The Soviet build gate chains up to three
 * rolls and stops at the first that fails.
 */
#include "forces/units/unit_experience.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/random.h"
#include "forces/units/element_types.h"
#include "state/records/random_streams.h"
#include "state/queries/base_morale.h"
#include "state/queries/build_limits.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

namespace {

constexpr int kMaxExperience = 99;
// A Soviet pool this full always passes its build roll.
constexpr int64_t kSurePoolSize = 200000;
constexpr int kNoHqDistance = 999;

bool IsEliteUnit(const Unit_s& u) {
    const std::string_view name = FieldText(u.name);
    return u.guards == 1 || u.guards == 2 || u.guards == 3 || u.guards == 6 || TextContains(name, "Guards") ||
           TextContains(name, "Gds");
}

struct ExperienceSum_s {
    int64_t sum = 0, counted = 0;
};

// Elements without experience stay out of the divisor as well as the sum, so they do not pull the
// average down: 10 at 60 beside 10 at 0 give 600 / 10 = 60, not 30.
ExperienceSum_s SumExperience(const Unit_s& u) {
    ExperienceSum_s s;
    for (const Squad_s& q : u.sqd) {
        if (q.u <= 0) continue;
        const int64_t count = int64_t(q.num) + q.dam;
        if (count > 0) s.sum += count * q.exp;
        if (q.exp > 0) s.counted += count;
    }
    return s;
}

// The caller must have ruled out counted == 0, since it is the divisor here.
int AverageOf(const ExperienceSum_s& s) {
    return int(std::min<int64_t>(CeilDiv64(s.sum, s.counted), kMaxExperience));
}

// The share is cut to whole percents: a pool of 50000 gives 25, one below 2000 gives 0 and cannot
// pass. A code with no element type counts as an empty pool.
bool RollPoolShare(int code) {
    const int type = FindElementTypeByCode(code);
    const int64_t pool = type > 0 ? ElemPoolAt(gElemPool, kNationSoviet, type) : 0;
    const int p = int(std::clamp<int64_t>(pool * 100 / kSurePoolSize, 0, 100));
    return EngRandom(100) < p;
}

// The test on hq keeps unattached units, whose hhq is 0, from matching a caller that passes 0.
bool IsAttachedTo(const Unit_s& u, int hq) {
    return u.hhq == hq && hq > 0;
}

bool StandsArrived(const Unit_s& u) {
    return u.x > 0 && u.delay < 1;
}

} // namespace

int RollNewElementExperience(int unit, int base, bool useUnit, int value) {
    if (!useUnit || !IsUnitId(unit)) return std::clamp(CeilDiv(value * 9, 10), 0, kMaxExperience);
    const Unit_s& u = gUnits[unit];
    const int m = base >= 1 ? base : GetUnitBaseMorale(u.nat, unit, true);
    // With base 60 and morale 60 this is (60 + 120) / 3 = 60. The floor h is then 45 for elite
    // Germans, 30 for other elites and ordinary Germans, and 15 for the rest.
    const int e = CeilDiv(std::max(std::max(m, 0) + 2 * int(u.morale), 20), 3);
    const bool german = u.nat == kNationGermany;
    int h = 0;
    if (IsEliteUnit(u))
        h = german ? CeilDiv(3 * e, 4) : CeilDiv(e, 2);
    else
        h = german ? CeilDiv(e, 2) : CeilDiv(e, 4);
    return std::clamp(h + GetUnitRandom(unit, e - h + 1), 0, kMaxExperience);
}

int GetUnitAverageExperience(int unit) {
    if (!IsUnitId(unit)) return 0;
    const ExperienceSum_s s = SumExperience(gUnits[unit]);
    if (s.sum == 0 || s.counted == 0)
        return std::min(RollNewElementExperience(unit, 0, true, 0), kMaxExperience);
    return AverageOf(s);
}

int PeekUnitAverageExperience(int unit) {
    if (!IsUnitId(unit)) return 0;
    const ExperienceSum_s s = SumExperience(gUnits[unit]);
    return s.sum == 0 || s.counted == 0 ? 0 : AverageOf(s);
}

// The chances multiply: both pools at 100000 and 40 of 100 places used give 0.5 * 0.5 * 0.6, or 15
// in 100. A failed roll returns at once, so the number of random draws varies from call to call.
bool AllowSovietAiBuild(const char* kindName, bool guardsMode) {
    if (!IsSideComputerControlled(kSideSoviet)) return true;
    if (!RollPoolShare(kElemCodeManpower)) return false;
    if (!RollPoolShare(kElemCodeArtilleryFactory)) return false;
    int count = 0, limit = 0;
    GetSovietBuildLimit(kindName ? kindName : "", &count, &limit, nullptr, nullptr, nullptr, guardsMode);
    // A kind with no room at all is never built (and never divides by 0).
    if (limit <= 0) return false;
    // 30 built of 40 makes 75 used and leaves a chance of 25 in 100. A count above the limit is
    // held at 100, which refuses the build without a draw.
    const int used = int(std::clamp<int64_t>(int64_t(count) * 100 / limit, 0, 100));
    return 100 - used > 0 && EngRandom(100) < 100 - used;
}

int FindNearestHq(int unit, int level) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& own = gUnits[unit];
    int best = 0, bestDistance = kNoHqDistance;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& h = gUnits[id];
        // Sides are compared, not nations, so an HQ of an allied nation qualifies.
        if (h.type <= 0 || h.player != own.player || h.hq != level || h.airHq != 0) continue;
        if (IsCommandHqLevel(level) && IsAirHq(id)) continue;
        if (h.frozen != 0 || h.move <= 0) continue;
        const bool needsCommand = level == kHqArmyGroup || (level == kHqArmy && own.player == kSideAxis);
        if (needsCommand && h.front < 1) continue;
        const int d = UnitDistance(unit, id);
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

int CountHqAirBases(int hq, int kind) {
    // Row 0 is empty because kind 0 fits without a word; the nulls padding shorter rows are
    // skipped. A base matching several words of its row still counts once.
    static const char* const kWords[4][3] = {
        {nullptr, nullptr, nullptr}, {"IAD", "IAB", "PVO"}, {"SAD", "SAB", "WS"}, {"BAD", "BAB", nullptr}};
    if (kind < 0 || kind > 3) return 0;
    int n = 0;
    // gUnitCount is one past the highest slot used, so code that fills a new slot must raise it or
    // the unit is missed here.
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.hq != kHqAirBase || !IsAttachedTo(u, hq) || !StandsArrived(u)) continue;
        bool fits = kind == 0;
        for (const char* word : kWords[kind])
            if (word && UnitFullNameContains(id, word)) fits = true;
        n += fits ? 1 : 0;
    }
    return n;
}

int CountSubordinateGroundHqs(int hq) {
    int n = 0;
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || !IsAttachedTo(u, hq) || u.x <= 0 || u.delay > 0) continue;
        if (u.hq >= 2 && u.hq <= 4 && !IsAirHq(id)) ++n;
    }
    return n;
}
