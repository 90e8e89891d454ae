/*
 * Brings the counts of Soviet unit kinds towards their build limits while the computer plays the
 * side, and forms support units for HQs. The logistics step walks two lists of kind names to
 * build, then scans the units twice to disband. New support units pass through
 * FormSovietSupportUnit, which tries a reserve, then the gates, then a free slot; combat units
 * come from CreateUnitAtHex. An army HQ's support set is a list of dated rows feeding that same
 * function. Random draws come from several streams, so moving a test that draws changes later
 * results.
 */
#include "forces/builds/soviet_force_management.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/builds/build_internals.h"
#include "forces/builds/unit_builds.h"
#include "forces/ceil_div.h"
#include "forces/units/element_types.h"
#include "forces/units/unit_experience.h"
#include "forces/units/unit_numbers.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/build_limits.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/pool_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/unit_events/disband_unit.h"

// Earlier names get first call on the pools and the free unit slots. The number of names must
// equal kFreeSupportKinds: with fewer, the array would end in null pointers that the build loop
// hands on as names.
const char* const kFreeSupportKindNames[kFreeSupportKinds] = {
    "AA Battalion",
    "AA Regiment",
    "Army Artillery Regiment",
    "Army Gun Artillery Regiment",
    "Artillery Regiment RVGK",
    "AT Artillery Regiment",
    "AT-Rifle Battalion",
    "BM Howitzer Regiment",
    "Construction Battalion",
    "Corps Artillery Battalion",
    "Corps Artillery Regiment",
    "Engineer-Sapper Brigade",
    "Flame Tank Battalion",
    "Flame Tank Regiment",
    "Flamethrower Battalion",
    "Flamethrower Company",
    "Gun Regiment",
    "Heavy AT Regiment",
    "Heavy Gun Regiment",
    "Heavy Mortar Battalion",
    "Heavy Rocket Battalion",
    "Heavy SU Regiment",
    "Heavy Tank Regiment",
    "Howitzer Regiment",
    "Light Gun Regiment",
    "Light Rocket Battalion",
    "Light Rocket Regiment",
    "Light SU Regiment",
    "Medium SU Regiment",
    "MG-Artillery Battalion",
    "Mortar Battalion",
    "Mortar Regiment",
    "Motorcycle Regiment",
    "Mountain Mortar Regiment",
    "PVO AA Battalion",
    "PVO AA Regiment",
    "RR Construction Brigade",
    "Sapper Battalion",
    "Sapper Regiment",
    "Separate Tank Battalion",
    "Separate Tank Regiment",
    "Ski Battalion",
    "TD Artillery Battalion",
    "TD Battery",
};

// The same text serves the type lookup, the limit lookup and CreateUnitAtHex. A spelling for which
// FindKindType answers 0 drops the kind from the step without a message.
const char* const kFreeCombatKindNames[kFreeCombatKinds] = {
    "Airborne Brigade",
    "Airborne Division",
    "Army Gun Artillery Brigade",
    "Artillery Division",
    "Assault Engineer-Sapper Brigade",
    "AT Artillery Brigade",
    "Breakthrough Artillery Division",
    "Cavalry Corps",
    "Cavalry Division",
    "Fortified Region",
    "Gun Artillery Division",
    "Gun Brigade",
    "Heavy Gun Artillery Division",
    "Heavy Howitzer Brigade",
    "Heavy Mortar Brigade",
    "Heavy Rocket Brigade",
    "Heavy SU Brigade",
    "Heavy Tank Brigade",
    "Light Gun Brigade",
    "Light Howitzer Brigade",
    "Light SU Brigade",
    "Mechanized Brigade",
    "Mechanized Corps",
    "Medium SU Brigade",
    "Mortar Brigade",
    "Motorized Brigade",
    "Motorized Division",
    "Mountain Brigade",
    "Mountain Cavalry Division",
    "Mountain Corps",
    "Mountain Division",
    "Naval Infantry Brigade",
    "NKVD Border Regiment",
    "PVO AA Brigade",
    "Rifle Brigade",
    "Rifle Corps",
    "Rifle Division",
    "Rocket Launcher Division",
    "Ski Brigade",
    "Tank Brigade",
    "Tank Corps",
    "Tank Division",
};

bool gPlainBuildLimitCounts = false;

namespace {

// Bounds of the STAVKA draws that end a run of one kind; a higher bound allows longer runs in one
// step.
constexpr int kStavkaDrawSupport = 10, kStavkaDrawCombat = 3;
// Percent of the limit that a kind may reach before disbanding starts: a limit of 20 allows 23
// units.
constexpr int kDisbandAllowance = 115;
constexpr int kSupportThrottle = 20, kCombatThrottle = 5;
constexpr int kMaxUnitsAtBuildHex = 2;

bool SovietComputerControlled() {
    return IsSideComputerControlled(kSideSoviet);
}

// From the first day of the type's first month until before the last day of
// its last month: a kind is not built on the day its type goes.
bool IsKindTypeInDates(int obType) {
    const ObType_s& ob = ObTypeAt(obType);
    // A first year below 1 means no start date, and a month of 0 counts as January: 1942 with
    // month 0 starts on 1 January 1942.
    if (ob.firstYear >= 1 && IsDateBefore(ob.firstYear, ob.firstMonth == 0 ? 1 : ob.firstMonth, 1))
        return false;
    if (ob.lastYear < 1) return true;
    const int lastMonth = ob.lastMonth == 0 ? 1 : ob.lastMonth;
    // The last day itself is already out: a type ending in June 1943 passes until 29 June and
    // fails from 30 June.
    return IsDateBefore(ob.lastYear, lastMonth, DaysInMonth(ob.lastYear, lastMonth));
}

// The kind's formation type: the exact name, else the closest without
// Guards; both only while the type is in use at the game date. 0 when the
// type found is out of its dates.
int FindKindType(const char* name) {
    // The nearest name is tried only when no exact one exists. An exact match that is out of its
    // dates gives 0 and is not replaced by a similar type.
    const int exact = FindObTypeByExactName(kNationSoviet, name);
    const int type = exact > 0 ? exact : FindObTypeByBestName(kNationSoviet, name, false);
    return type > 0 && IsKindTypeInDates(type) ? type : 0;
}

// From the first day of (y1, m1) to the last day of (y2, m2).
bool InMonths(int y1, int m1, int y2, int m2) {
    // The end is tested as the first day of the following month, so December has to roll over: an
    // end of 1944, 12 becomes "before 1 January 1945".
    const int endYear = m2 == 12 ? y2 + 1 : y2, endMonth = m2 == 12 ? 1 : m2 + 1;
    return !IsDateBefore(y1, m1, 1) && IsDateBefore(endYear, endMonth, 1);
}
bool From(int year, int month) {
    return !IsDateBefore(year, month, 1);
}
bool UpTo(int year, int month) {
    return InMonths(1900, 1, year, month);
}

bool Surplus(int code) {
    return RateElementPoolSurplus(code, kNationSoviet) > 100;
}

int SovietPool(int code) {
    // A code without an element type counts as an empty pool, which makes PoolRefuses likely to
    // refuse.
    const int type = FindElementTypeByCode(code);
    return type > 0 ? ElemPoolAt(gElemPool, kNationSoviet, type) : 0;
}

// A pool short of a draw below 1000 refuses five times in six.
bool PoolRefuses(int code) {
    // With 250 in the pool, draws 251 to 999 fail and five in six of those refuse, about 62
    // percent in all. The second draw is made only after the first fails, so the pool level also
    // decides how far the engine stream advances.
    return EngRandom(1000) > SovietPool(code) && EngRandom1(6) >= 2;
}

struct KindLimit_s {
    int count = 0, limit = 0, freeBuild = 0, disband = 0;
};

KindLimit_s ReadKindLimit(const char* kind, bool support) {
    KindLimit_s k;
    GetSovietBuildLimit(kind, &k.count, &k.limit, nullptr, &k.freeBuild, &k.disband, support);
    return k;
}

void Form(int hq, const char* name, int times = 1) {
    // The result is dropped on purpose: a refused unit is left out of the set, and the remaining
    // attempts still run.
    for (int i = 0; i < times; ++i)
        FormSovietSupportUnit(hq, name, 0);
}

// STAVKA's hex, else its first neighbour, when it lies in the play area, is
// held by the Soviet side and holds at most two units of the side to move.
bool FindFreeBuildHex(int stavka, int& outX, int& outY) {
    const auto fits = [](int x, int y) {
        // Two units present leave room for the new one as the third, which matches the stack limit
        // that CreateUnitAtHex applies for itself.
        return IsHexInPlayArea(x, y) && HexControlAt(x, y).owner == kSideSoviet &&
               ListUnitsInHex(x, y, UnitListFilter::kSideToMove) <= kMaxUnitsAtBuildHex;
    };
    const int x = gUnits[stavka].x, y = gUnits[stavka].y;
    if (fits(x, y)) {
        outX = x;
        outY = y;
        return true;
    }
    for (int dir = 0; dir < 6; ++dir) {
        int nx, ny;
        if (GetHexNeighbour(x, y, dir, &nx, &ny) && fits(nx, ny)) {
            outX = nx;
            outY = ny;
            return true;
        }
    }
    return false;
}

bool HasExcludedName(int id) {
    for (const char* text : {"Guards", "Gds", "Rum.", "Pol."})
        if (UnitFullNameContains(id, text)) return true;
    return false;
}

bool IsSupportPassUnit(int id) {
    const Unit_s& u = gUnits[id];
    if (u.player != kSideSoviet || u.type <= 0) return false;
    // Construction units without an HQ level take part even when their class is not support.
    if (GetUnitObClass(id) != kObClassSupport && !(GetUnitObType(id) == kObTypeConstruction && u.hq == 0))
        return false;
    // Units standing on a hex of their own are left out here; the combat pass requires the
    // opposite, so no unit qualifies for both passes.
    if (u.x > 0 || !IsUnitOnMap(id)) return false;
    if (!IsUnitId(u.hhq) || gUnits[u.hhq].hq >= kHqAirBase) return false;
    return u.guards != 1 && !HasExcludedName(id);
}

bool IsCombatPassUnit(int id) {
    const Unit_s& u = gUnits[id];
    if (u.player != kSideSoviet || u.type <= 0 || u.x <= 0 || !IsUnitOnMap(id) || u.hq != 0) return false;
    if (u.guards == 1 || HasExcludedName(id)) return false;
    return CountAdjacentEnemyHexes(u.x, u.y, kSideSoviet) == 0;
}

// The kinds' counts and limits by formation type, read once per type; a
// disbanded unit changes counts of every kind whose name its own contains,
// so each disbanding forgets them all. With plain set every unit reads its
// kind afresh.
class KindLimits_c {
  public:
    KindLimits_c(bool support, bool plain) : support_(support), plain_(plain) {}
    KindLimit_s Of(int obType) {
        const std::string name(FieldText(ObTypeAt(obType).suffix));
        if (plain_) return ReadKindLimit(name.c_str(), support_);
        auto it = byType_.find(obType);
        // Keyed by formation type, because the kind name is read from the type's suffix; units of
        // one type therefore share one lookup until Forget.
        if (it == byType_.end()) it = byType_.emplace(obType, ReadKindLimit(name.c_str(), support_)).first;
        return it->second;
    }
    void Forget() { byType_.clear(); }

  private:
    bool support_, plain_;
    std::unordered_map<int, KindLimit_s> byType_;
};

int DisbandPass(bool support, bool plain) {
    KindLimits_c limits(support, plain);
    const int throttle = support ? kSupportThrottle : kCombatThrottle;
    int d = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        if (support ? !IsSupportPassUnit(id) : !IsCombatPassUnit(id)) continue;
        const KindLimit_s k = limits.Of(gUnits[id].type);
        // A kind whose disband value is 0 is left alone however far it is over its limit.
        if (k.disband == 0) continue;
        const int allowed = CeilDiv(k.limit * kDisbandAllowance, 100);
        const int p = ClampedPercent(k.count, allowed, 999, 0);
        if (p <= 100) continue;
        // The further over, the likelier the unit goes: with a limit of 100, 115 are allowed, and
        // 138 units make 120 percent, so the unit stays a candidate only on a draw below 20.
        if (GetUnitRandom(id, 100) >= p - 100) continue;
        // Slows the pass as it proceeds: nothing is held back while d is 0, and each disbanding
        // makes the next less likely. The smaller combat bound bites much sooner than the support
        // one.
        if (d > GetUnitRandom(id, throttle)) continue;
        // Strong units tend to be spared, since the unit's strength must not exceed the draw.
        if (GetUnitStrength(id, true) > GetUnitRandom(id, 100)) continue;
        const Unit_s& u = gUnits[id];
        // Logged before the unit is disbanded, while its record still supplies the name and type.
        LogLogistics(u"[%d] %s %s disbanded due to exceeded build limit (%d/%d)", id,
                     EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix)), k.count,
                     allowed);
        DisbandUnit(id);
        limits.Forget();
        ++d;
    }
    return d;
}

} // namespace

int FormNewSovietSupportUnit(int hq, int obType) {
    // The new unit's supply is read at its HQ's hex, or at its location's.
    const int location = UnitRefLocation(hq);
    // Unit id 0 passes IsUnitId but means no unit, so it is refused separately unless hq names a
    // location.
    if (location == 0 && (!IsUnitId(hq) || hq == 0)) return 0;
    if (!IsObTypeId(obType)) return 0;
    const int refX = location > 0 ? int(CityAt(location).x) : gUnits[hq].x;
    const int refY = location > 0 ? int(CityAt(location).y) : gUnits[hq].y;
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;
    // The set-up clears the whole record, so attaching and numbering have to come after it.
    SetUpNewUnit(id, kSideSoviet, kNationSoviet, obType, refX, refY, kUnitStatusReady);
    AttachToHq(id, hq);
    AssignUnitNumber(id, 101);
    return id;
}

int FormSovietSupportUnit(int hq, const char* name, int obType) {
    if (!IsUnitId(hq)) return 0;
    // A given obType wins over the name and skips the date test, which only FindKindType makes.
    const int type = obType > 0 ? obType : name != nullptr ? FindKindType(name) : 0;
    if (!IsObTypeId(type)) return 0;
    // A reserve unit is moved without any gate or pool test. STAVKA itself skips this, or it would
    // be handed its own reserve instead of a new unit.
    if (!UnitFullNameContains(hq, "STAVKA")) {
        const int reserve = FindStavkaReserveUnit(type);
        if (reserve > 0) {
            AttachToHq(reserve, hq);
            return reserve;
        }
    }
    const std::string kind =
        name != nullptr ? std::string(name) : std::string(FieldText(ObTypeAt(type).suffix));
    if (SovietComputerControlled() && !AllowSovietAiBuild(kind.c_str(), true)) return 0;
    // The three pool tests are soft, as each lets about one call in six through even when it
    // fails. With both pools empty and nothing for the type, roughly one call in 216 still forms a
    // unit.
    if (PoolRefuses(kElemCodeManpower)) return 0;
    if (PoolRefuses(kElemCodeArtilleryFactory)) return 0;
    if (!HasPoolForObType(type) && EngRandom1(6) >= 2) return 0;
    return FormNewSovietSupportUnit(hq, type);
}

void FormSovietTankSupportUnits(int hq, int variant) {
    if (!IsUnitId(hq)) return;
    gUnits[hq].combatSupport = 1;
    if (variant == kSupportSetTankArmy && From(1942, 10) && Surplus(14)) Form(hq, "Heavy Tank Regiment");
    // The date rows hand over without a gap: battalions through August 1942, regiments from
    // September. The flame tank rows below do the same between April and May 1944.
    if (InMonths(1941, 8, 1942, 8) && Surplus(13)) Form(hq, "Separate Tank Battalion");
    if (From(1942, 9) && Surplus(13)) Form(hq, "Separate Tank Regiment");
    if (InMonths(1942, 7, 1944, 4) && Surplus(17)) Form(hq, "Flame Tank Battalion");
    if (From(1944, 5) && Surplus(17)) Form(hq, "Flame Tank Regiment");
    if (From(1943, 3) &&
        RateElementPoolSurplus(60, kNationSoviet) + RateElementPoolSurplus(18, kNationSoviet) > 100)
        Form(hq, "Medium SU Regiment");
    if (variant == kSupportSetCombinedArms && From(1943, 3) && Surplus(67)) Form(hq, "Light SU Regiment");
    if (variant != kSupportSetCombinedArms && From(1943, 3) && Surplus(66)) Form(hq, "Heavy SU Regiment");
}

void FormSovietSupportUnits(int hq, int variant) {
    if (!IsUnitId(hq)) return;
    if (!SovietComputerControlled()) {
        gUnits[hq].combatSupport = -1; // the player chooses its support
        return;
    }
    gUnits[hq].combatSupport = 1;
    const bool combinedArms = variant == kSupportSetCombinedArms;
    FormSovietTankSupportUnits(hq, variant);
    if (UpTo(1942, 12)) Form(hq, "AA Battalion");
    // Overlaps the battalion row on purpose of the dates: June to December 1942 asks for a
    // battalion and a regiment, and from January 1943 the next row makes it two regiments.
    if (From(1942, 6)) Form(hq, "AA Regiment");
    if (From(1943, 1)) Form(hq, "AA Regiment");
    if (UpTo(1943, 2)) Form(hq, "Mortar Battalion");
    if (From(1943, 3)) Form(hq, "Mortar Regiment");
    if (combinedArms && From(1941, 9)) Form(hq, "Light Rocket Battalion");
    if (!combinedArms && From(1941, 8)) Form(hq, "Light Rocket Regiment");
    if (!combinedArms && From(1942, 6)) Form(hq, "Heavy Rocket Battalion");
    if (UpTo(1943, 4)) Form(hq, "Gun Regiment", 2);
    if (From(1943, 5)) Form(hq, "Army Gun Artillery Regiment", 2);
    Form(hq, "Heavy Gun Regiment");
    if (From(1942, 1)) Form(hq, "Light Gun Regiment");
    Form(hq, "Howitzer Regiment");
    if (variant == kSupportSetOther) Form(hq, "BM Howitzer Regiment");
    if (From(1941, 7)) Form(hq, "AT Artillery Regiment");
    if (!combinedArms && InMonths(1942, 6, 1942, 11)) Form(hq, "Heavy AT Regiment");
    if (InMonths(1941, 9, 1942, 4)) Form(hq, "TD Battery");
    // The TD battery row ends in April 1942, so from May to July 1942 neither TD row applies.
    if (InMonths(1942, 8, 1944, 12)) Form(hq, "TD Artillery Battalion");
    if (InMonths(1942, 4, 1943, 12)) Form(hq, "AT-Rifle Battalion");
    Form(hq, "Sapper Regiment", 2);
    Form(hq, "RR Construction Brigade");
    if (!combinedArms) Form(hq, "Motorcycle Regiment");
    if (From(1941, 11)) Form(hq, "Ski Battalion");
    // Comes on top of the row above, so this variant asks for three ski battalions from November
    // 1941 to August 1942.
    if (variant == kSupportSetOther && InMonths(1941, 11, 1942, 8)) Form(hq, "Ski Battalion", 2);
}

void BuildFreeSupportUnits() {
    if (!SovietComputerControlled()) return;
    const int stavka = FindUnitByName("STAVKA");
    if (stavka == 0 || !IsUnitOnMap(stavka)) return;

    int built = 0;
    for (const char* kind : kFreeSupportKindNames) {
        if (FindKindType(kind) <= 0) continue;
        KindLimit_s k = ReadKindLimit(kind, true);
        int n = 0;
        // The draw is renewed for every unit, so a run gets harder to continue: the first unit
        // passes at n = 0, while the fifth needs a draw of at least 4.
        while (k.count < k.limit && n <= GetUnitRandom(stavka, kStavkaDrawSupport)) {
            const int id = FormSovietSupportUnit(stavka, kind, 0);
            // A refusal by a gate or a full unit table ends this kind for the step; the next kind
            // still gets its turn.
            if (id == 0) break;
            ++k.count;
            ++n;
            ++built;
            const Unit_s& u = gUnits[id];
            LogLogistics(u"[%d] %s %s built due to free build limit (%d/%d)", id, EngWiden(FieldText(u.name)),
                         EngWiden(FieldText(ObTypeAt(u.type).suffix)), k.count, k.limit);
        }
    }
    if (built > 0) LogLogistics(u">> Built %d support units due to free build limits", built);

    built = 0;
    for (const char* kind : kFreeCombatKindNames) {
        if (FindKindType(kind) <= 0) continue;
        KindLimit_s k = ReadKindLimit(kind, false);
        // Combat kinds also need their free build value to be set, a condition the support loop
        // does not have.
        if (k.freeBuild == 0 || k.count >= k.limit) continue;
        int n = 0;
        while (n <= GetUnitRandom(stavka, kStavkaDrawCombat)) {
            int x = 0, y = 0;
            // Searched again for every unit, since the one just placed may have filled the hex.
            if (!FindFreeBuildHex(stavka, x, y)) break;
            const int id = CreateUnitAtHex(x, y, kSideSoviet, kind);
            if (id == 0) break;
            Unit_s& u = gUnits[id];
            // CreateUnitAtHex attached the unit to the high command HQ it looked up; this replaces
            // that with the STAVKA found by name.
            u.hhq = int16_t(stavka);
            u.maxTOE = 100;
            gGameState.unitStatus[id] = kUnitStatusRefit;
            u.cur = 0;
            u.loaded = 0;
            u.frozen = 2;
            ++k.count;
            ++n;
            ++built;
            LogLogistics(u"[%d] %s %s built in %d,%d due to free build limit (%d/%d)", id,
                         EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix)), x, y,
                         k.count, k.limit);
            if (k.count >= k.limit) break;
        }
    }
    LogLogistics(u">> Built %d units due to free build limits", built);
}

void DisbandUnitsOverBuildLimit() {
    if (!SovietComputerControlled()) return;
    const int support = DisbandPass(true, gPlainBuildLimitCounts);
    if (support > 0) LogLogistics(u">> Disbanded %d support units due to exceeded build limits", support);
    const int combat = DisbandPass(false, gPlainBuildLimitCounts);
    LogLogistics(u">> Disbanded %d units due to exceeded build limits", combat);
}

// Building comes first and stops at the limit, while disbanding starts above 115 percent of it, so
// the builds of a kind do not by themselves push that kind into the disbanding range.
void ManageSovietUnits() {
    BuildFreeSupportUnits();
    DisbandUnitsOverBuildLimit();
}
