/*
 * Counts the command points that attached units use, compares them with the HQ's limit and classes
 * an HQ by the troops under it. A count descends through subordinate HQs and stores each result
 * plus 1 in gHqCommandPoints, where 0 stands for not counted. The excess query reads that store
 * first and counts only when it is empty, so changed attachments need a recount or a refresh to
 * show. While a memo object lives, excess answers are kept as well.
 */
#include "forces/command/hq_command.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/records/table_access.h"

int32_t gHqCommandPoints[kMaxUnits] = {};

namespace {

// Counting starts at depth 1, and HQs found below an HQ at depth 4 add nothing. This also ends the
// descent if the chain loops.
constexpr int kCountDepthLimit = 4;

// Range by side row (0 Axis, 1 Soviet) and level 1..4.
constexpr int kCommandRange[2][4] = {{90, 45, 15, 5}, {90, 45, 10, 5}};

// Limits by side row, period and level 2..4.
constexpr int kCpLimits[2][4][3] = {
    {{96, 24, 8}, {108, 27, 9}, {120, 30, 10}, {132, 33, 11}},
    {{72, 24, 8}, {81, 18, 9}, {90, 18, 10}, {99, 18, 11}},
};

int FormationCode(const Unit_s& u) {
    return IsObTypeId(u.type) ? gObTypes[u.type].type : 0;
}

bool IsMechanizedCode(int code) {
    return code == kObTypeArmor || code == kObTypeMechanized || code == kObTypeMotorizedInfantry ||
           code == kObTypeSpArtillery;
}

// 0 before April 1942, 1 before April 1943, 2 before April 1944, else 3.
int CommandPeriod() {
    if (IsDateBefore(1942, 4, 1)) return 0;
    if (IsDateBefore(1943, 4, 1)) return 1;
    if (IsDateBefore(1944, 4, 1)) return 2;
    return 3;
}

int SovietLimit(int hqId, int level) {
    const Unit_s& u = gUnits[hqId];
    if (UnitNameContains(hqId, "Military District") || UnitNameContains(hqId, "Defense Zone")) return 36;
    const bool guardsName = UnitNameContains(hqId, "Guards") || UnitNameContains(hqId, "Gds");
    if (UnitNameContains(hqId, "Tank Army")) return u.guards == 1 || guardsName ? 16 : 15;
    const int period = CommandPeriod();
    // From September 1941 until April 1942 an army gets 21 in place of the table's 24.
    if (level == kHqArmy && period == 0 && !IsDateBefore(1941, 9, 1)) return 21;
    // The caller has already answered for level 1, so the index starts at 0 for level 2. A Guards
    // army in mid-1942 gets 18 + 3 = 21.
    int limit = kCpLimits[1][period][level - 2];
    if (level == kHqArmy && period >= 1 && (u.guards == 1 || guardsName || UnitNameContains(hqId, "Shock")))
        limit += 3;
    return limit;
}

// Points one attached unit uses (the rules of CountHqCommandPoints).
int UnitCommandPoints(int unitId, int hqId, bool hqIsAir, int depth) {
    const Unit_s& u = gUnits[unitId];
    if (u.hq == kHqConstruction) return 1;
    if (u.hq == kHqAirBase && hqIsAir) return 1;
    // A subordinate HQ passes on what its own units use and adds nothing for itself.
    if (depth < kCountDepthLimit && IsCommandHqLevel(u.hq) && IsAirHq(unitId) == hqIsAir)
        return CountHqCommandPoints(unitId, depth + 1);
    // A fort, a unit of echelon 3 and one of echelon 2 together use 1 + 2 + 4 = 7 points.
    // Construction formations that are no HQ use none.
    if (u.hq == 0 && FormationCode(u) != kObTypeConstruction) {
        const int echelon = GetUnitEchelon(unitId);
        if (FormationCode(u) == kObTypeFort || echelon >= 4) return 1;
        return echelon == 3 ? 2 : 4;
    }
    return 0;
}

} // namespace

int GetHqCommandRange(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    if (!IsCommandHqLevel(u.hq)) return 0;
    return kCommandRange[u.player == kSideSoviet ? 1 : 0][u.hq - 1];
}

int CountHqCommandPoints(int hqId, int depth) {
    if (!IsUnitId(hqId)) return 0;
    const bool hqIsAir = IsAirHq(hqId);
    int count = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hhq != hqId || id == hqId || u.x <= 0) continue;
        count += UnitCommandPoints(id, hqId, hqIsAir, depth);
    }
    gHqCommandPoints[hqId] = count + 1;
    return count;
}

namespace {

// Air commands stand at most four levels deep; the bound keeps a looped
// chain from a damaged file finite.
constexpr int kAirChainDepthMax = 8;

int AirBasesUnder(int hqId, int depth) {
    if (!IsUnitId(hqId) || depth > kAirChainDepthMax) return 0;
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    int count = 0;
    for (int id = 1; id < end; ++id) {
        const Unit_s& u = gUnits[id];
        // A delayed air HQ is skipped together with the bases below it.
        if (id == hqId || u.hhq != hqId || u.x <= 0 || u.delay >= 1) continue;
        if (u.hq == kHqAirBase)
            ++count;
        else if (IsAirHq(id))
            count += AirBasesUnder(id, depth + 1);
    }
    return count;
}

} // namespace

int CountAirBasesUnderAirHq(int hqId) {
    return AirBasesUnder(hqId, 1);
}

void RefreshHqCommandPoints() {
    // Clearing first drops the counts of slots that no longer hold an HQ.
    std::memset(gHqCommandPoints, 0, sizeof gHqCommandPoints);
    const int end = std::clamp<int>(gUnitCount, 1, kMaxUnits);
    for (int id = 1; id < end; ++id)
        if (IsCommandHqLevel(gUnits[id].hq)) CountHqCommandPoints(id, 1);
}

int GetHqCpLimit(int hqId, bool limitAirHqs) {
    if (!IsUnitId(hqId)) return 0;
    const Unit_s& u = gUnits[hqId];
    const int level = u.hq;
    if (!IsCommandHqLevel(level)) return 0;
    if (level == kHqHighCommand) return kUnlimitedCommandPoints;
    if (!limitAirHqs && IsAirHq(hqId)) return kUnlimitedCommandPoints;
    if ((u.player == kSideAxis && UnitNameContains(hqId, "O.K.H.")) ||
        (u.player == kSideSoviet && UnitNameContains(hqId, "STAVKA")))
        return kUnlimitedCommandPoints;
    // The unit's own limit goes before that of its formation type; a value of 0 or less in either
    // means none is set. Only then do date and level decide: an Axis army in mid-1943 gets 30.
    if (u.cpLimit > 0) return u.cpLimit;
    if (IsObTypeId(u.type) && gObTypes[u.type].cpLimit > 0) return gObTypes[u.type].cpLimit;
    if (u.player == kSideAxis) return kCpLimits[0][CommandPeriod()][level - 2];
    if (u.player == kSideSoviet) return SovietLimit(hqId, level);
    return 0;
}

namespace {
int gExcessMemoDepth = 0;
std::vector<int32_t> gExcessMemo; // -1 not yet asked
} // namespace

HqCpExcessMemo_c::HqCpExcessMemo_c() {
    // Only the outermost object clears the table; nested ones share its answers. These stay fixed
    // until it is gone, even if units change HQ meanwhile.
    if (gExcessMemoDepth++ == 0) gExcessMemo.assign(size_t(kMaxUnits), -1);
}
HqCpExcessMemo_c::~HqCpExcessMemo_c() {
    --gExcessMemoDepth;
}

int GetHqCpExcess(int hqId) {
    if (!IsUnitId(hqId)) return 0;
    if (gExcessMemoDepth > 0) {
        int32_t& kept = gExcessMemo[size_t(hqId)];
        if (kept < 0) {
            // Each pass lowers the depth by one, so under two nested objects the call comes
            // through here twice before it reaches the count.
            --gExcessMemoDepth; // the count below, not the kept answer
            kept = GetHqCpExcess(hqId);
            ++gExcessMemoDepth;
        }
        return kept;
    }
    const int limit = IsCommandHqLevel(gUnits[hqId].hq) ? GetHqCpLimit(hqId, false) : 0;
    // A stored 13 means 12 points used; against a limit of 9 the excess is 3.
    const int used = gHqCommandPoints[hqId] > 0 ? gHqCommandPoints[hqId] - 1 : CountHqCommandPoints(hqId, 1);
    if (limit == kUnlimitedCommandPoints || used <= limit) return 0;
    return used - limit;
}

int GetHqCommandType(int hqId) {
    if (!IsUnitId(hqId)) return kCommandTypeNone;
    const int level = gUnits[hqId].hq;
    if (level == kHqHighCommand || level == kHqArmyGroup) return kCommandTypeNone;
    if (IsAirHq(hqId)) return kCommandTypeAir;
    int air = 0;
    int64_t infantry = 0, mechanized = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // Only units attached directly count here; those under a subordinate HQ do not.
        if ((u.hq != 0 && u.hq != kHqAirBase) || u.x <= 0 || u.hhq != hqId || !IsUnitOnMap(id)) continue;
        const int code = FormationCode(u);
        if (code == kObTypeAviation)
            ++air;
        else if (IsMechanizedCode(code))
            mechanized += GetUnitSizePoints(id);
        else
            infantry += GetUnitSizePoints(id);
    }
    if (air == 0) {
        // One arm must be at least twice the other: 12 infantry points to 6 mechanized is
        // infantry, 10 to 6 is mixed.
        if (infantry > 0 && infantry >= 2 * mechanized) return kCommandTypeInfantry;
        if (mechanized > 0 && mechanized >= 2 * infantry) return kCommandTypeMechanized;
        if (infantry > 0 && mechanized > 0) return kCommandTypeMixed;
        return kCommandTypeNone;
    }
    // Air units together with sized ground units fit no type, so the answer is none.
    return infantry == 0 && mechanized == 0 ? kCommandTypeAir : kCommandTypeNone;
}
