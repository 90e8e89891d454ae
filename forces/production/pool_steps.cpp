/*
 * Works the nations' stocks of ground elements, aircraft and armaments: it converts and imports
 * equipment, buys soft elements, scraps obsolete stock, exports armaments and hands allied pools
 * to Germany. Armaments are the currency that joins the steps, so each purchase or paid transfer
 * leaves less for whatever runs after it. All steps work directly on the global pool and built
 * tables, and results depend on the order of calls and of the loops inside them. Ground and air
 * conversion share one template, fed by a traits struct for each table. Player-facing results go
 * to event messages, while the reasons for refusals go to the logistics log.
 */
#include "forces/production/pool_steps.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "forces/production/production_usage.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "ground/battle/combat_class_table.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

// buildCost outside 1..kMaxBuildCost means the type is not bought.
constexpr int kMaxBuildCost = 9998;
// maxImport at or below this sets no cap.
constexpr int kNoImportCap = -9999;

// A nation outside the pool range counts as not surrendered, so this test doesn't replace a range
// check before indexing a pool.
bool IsSurrendered(int nation) {
    return nation >= 0 && nation < kPoolNationCount && gGameState.nationStatus[nation] != 0;
}

std::u16string PoolNationText(int nation) {
    return EngWiden(NationName(nation));
}

// The scenario's usage byte of the nation's group, at most 100.
int UsageByte(int nation) {
    // Every nation other than Germany and the Soviet Union reads the shared Axis Allies byte. The
    // cap at 100 means that scaling by this percentage can never raise an amount.
    const uint8_t* usage = gGameState.productionUsage;
    const int group = nation == kNationGermany  ? kProductionUsageGerman
                      : nation == kNationSoviet ? kProductionUsageSoviet
                                                : kProductionUsageAxisAllies;
    return std::min<int>(usage[group], 100);
}

// The nation's armaments pool; null when the data hold no armaments type,
// so that nothing is booked to the pool row of type 0.
int32_t* ArmamentsPool(int nation) {
    const int type = FindElementTypeByCode(kElemCodeArtilleryFactory);
    if (type <= 0 || nation < 0 || nation >= kPoolNationCount) return nullptr;
    return &ElemPoolAt(gElemPool, nation, type);
}
// A missing armaments type reads as a stock of 0, so anything with a positive cost becomes
// unaffordable instead of free.
int64_t ArmamentsOf(int nation) {
    const int32_t* arms = ArmamentsPool(nation);
    return arms ? *arms : 0;
}
// Negative amounts are spending. Nothing here stops the stock from going below zero, so callers
// limit the cost to ArmamentsOf first. Without an armaments type the booking is dropped.
void AddArmaments(int nation, int64_t amount) {
    if (int32_t* arms = ArmamentsPool(nation)) AddClampedI32(*arms, amount);
}

bool IsBuildCost(int cost) {
    return cost >= 1 && cost <= kMaxBuildCost;
}

// Codes of real equipment: the element kinds below the factory kinds, and
// the support element.
bool IsEquipmentCode(int code) {
    return (code >= 1 && code <= 95) || code == kElemCodeSupport;
}

// Ground and aircraft types share the fields the conversions read; the
// traits give each table's pools, dates and texts.
struct GroundKind_s {
    using Record = GroundElem_s;
    static constexpr int kCount = kMaxGroundElems;
    static constexpr const char16_t* kHeader = u">> Ground element %s for %s";
    static constexpr const char16_t* kEmpty = u"  Ground pool empty!";
    static constexpr int kImportCategory = kEventCatElemImports;
    static constexpr int kConvertCategory = kEventCatElemConversions;
    // Id 0 is refused because an importFrom of 0 means that the type has no source.
    static bool IsId(int id) { return id > 0 && IsGroundElemId(id); }
    static const Record& At(int id) { return GroundElemAt(id); }
    static int32_t& Pool(int nation, int id) { return ElemPoolAt(gElemPool, nation, id); }
    static int32_t& Built(int nation, int id) { return ElemPoolAt(gElemBuilt, nation, id); }
    static int LastYear(const Record& r) { return r.last; }
    // Used just for the asterisk in the log; an unavailable type is not kept from being converted
    // or imported by this.
    static bool Available(int id) { return IsElementAvailable(id, true); }
};
// Must offer the same member names as the ground traits, since the templates reach the tables
// solely through them. The end year is a differently named field in each record, which LastYear
// hides.
struct AirKind_s {
    using Record = Aircraft_s;
    static constexpr int kCount = kMaxAircraft;
    static constexpr const char16_t* kHeader = u">> Aircraft %s for %s";
    static constexpr const char16_t* kEmpty = u"  Air pool empty!";
    static constexpr int kImportCategory = kEventCatAircraftImports;
    static constexpr int kConvertCategory = kEventCatAircraftConversions;
    static bool IsId(int id) { return id > 0 && IsAircraftId(id); }
    static const Record& At(int id) { return AircraftAt(id); }
    static int32_t& Pool(int nation, int id) { return AircraftPoolAt(gAircraftPool, nation, id); }
    static int32_t& Built(int nation, int id) { return AircraftPoolAt(gAircraftBuilt, nation, id); }
    static int LastYear(const Record& r) { return r.lastYear; }
    static bool Available(int id) { return IsAircraftAvailable(id, true); }
};

template <class R> std::u16string NameOf(const R& r) {
    return EngWiden(FieldText(r.name));
}

// Once per nation and category: the nation's heading over its events.
class NationHeadings_c {
  public:
    // One object has to live across the whole nation loop of a step; creating it inside the loop
    // would forget which headings were already shown.
    explicit NationHeadings_c(int category) : category_(category) {}
    void Announce(int nation) {
        // The Soviet side has a single nation in these steps, so its events go without a heading.
        // The range check also protects the index into done_.
        if (nation == kNationSoviet || nation < 0 || nation >= kPoolNationCount || done_[nation]) return;
        done_[nation] = true;
        AddEventMessage(category_, u"___ %s ___", PoolNationText(nation));
    }

  private:
    int category_;
    bool done_[kPoolNationCount] = {};
};

// The elements a conversion or import moves this turn out of a source pool
// of p (the steps of the rule in their order, before armaments).
template <class R> int64_t DrawShare(const R& target, int64_t p, int builtSoFar, bool convert) {
    // A percentage outside 1..100 counts as unset and falls back to 10 for conversions and 5 for
    // imports.
    const int pct = target.importPct >= 1 && target.importPct <= 100 ? target.importPct : convert ? 10 : 5;
    // Conversions round up and imports round down. With 15 in the source pool and the default
    // percentages, a conversion draws 2 (1.5 rounded up) while an import draws 0, unless minImport
    // lifts it.
    int64_t w = convert ? CeilDiv64(p * pct, 100) : p * pct / 100;
    if (target.minImport > 0) w = std::max<int64_t>(w, target.minImport);
    const int cap = target.maxImport;
    // A negative cap limits a single draw, whatever was built before: -40 allows 40 each time. A
    // positive cap limits the running total: 100 with 90 already built leaves 10. A cap of 0 sets
    // no limit here, but ConvertEquipment skips such types beforehand.
    if (cap > kNoImportCap && cap < 0)
        w = std::min<int64_t>(w, -cap);
    else if (cap > 0)
        w = std::min<int64_t>(w, std::max<int64_t>(0, int64_t(cap) - builtSoFar));
    // Comes last because minImport may have raised the draw above what the source pool holds.
    return std::min(w, p);
}

template <class K>
void ReportTransfer(int category, int64_t w, const typename K::Record& source,
                    const typename K::Record& target, int sourceNation, int64_t cost, bool convert,
                    bool captured) {
    // The sign of cost picks the wording: positive was spent, negative was gained, zero is left
    // out. The amount is therefore printed without its sign, and 64-bit values are clamped to fit
    // the %d arguments.
    const std::u16string from = NameOf(source), to = NameOf(target);
    const int fm = source.month, fy = source.year % 100, tm = target.month, ty = target.year % 100;
    const int n = ClampI32(w), paid = ClampI32(cost < 0 ? -cost : cost);
    // The captured flag needs no import wording: captured equipment lies in the nation's own pool,
    // which ConvertType accepts in the conversion phase alone.
    if (!convert) {
        const std::u16string nation = PoolNationText(sourceNation);
        if (cost > 0)
            AddEventMessage(category, u"%d x %s (%d/%d) imported from %s as %s (%d/%d), spent %d ARMAMENTS",
                            n, from, fm, fy, nation, to, tm, ty, paid);
        else if (cost < 0)
            AddEventMessage(category, u"%d x %s (%d/%d) imported from %s as %s (%d/%d), gained %d ARMAMENTS",
                            n, from, fm, fy, nation, to, tm, ty, paid);
        else
            AddEventMessage(category, u"%d x %s (%d/%d) imported from %s as %s (%d/%d)", n, from, fm, fy,
                            nation, to, tm, ty);
        return;
    }
    if (captured) {
        if (cost > 0)
            AddEventMessage(category, u"%d x captured %s (%d/%d) converted to %s (%d/%d), spent %d ARMAMENTS",
                            n, from, fm, fy, to, tm, ty, paid);
        else if (cost < 0)
            AddEventMessage(category,
                            u"%d x captured %s (%d/%d) converted to %s (%d/%d), gained %d ARMAMENTS", n, from,
                            fm, fy, to, tm, ty, paid);
        else
            AddEventMessage(category, u"%d x captured %s (%d/%d) converted to %s (%d/%d)", n, from, fm, fy,
                            to, tm, ty);
        return;
    }
    if (cost > 0)
        AddEventMessage(category, u"%d x %s (%d/%d) converted to %s (%d/%d), spent %d ARMAMENTS", n, from, fm,
                        fy, to, tm, ty, paid);
    else if (cost < 0)
        AddEventMessage(category, u"%d x %s (%d/%d) converted to %s (%d/%d), gained %d ARMAMENTS", n, from,
                        fm, fy, to, tm, ty, paid);
    else
        AddEventMessage(category, u"%d x %s (%d/%d) converted to %s (%d/%d)", n, from, fm, fy, to, tm, ty);
}

template <class K> void LogTrying(int t, int s) {
    // Leaves before the names and codes are widened, so the many attempts cost little while the
    // log is off.
    if (!gLogisticsLogOn) return;
    const auto& target = K::At(t);
    const auto& source = K::At(s);
    LogLogistics(u"Trying [%d] %s (%s %d/%d%s) from [%d] %s (%s %d/%d%s)", t, NameOf(target),
                 EngWiden(NationCode(target.nat)), int(target.month), target.year % 100,
                 K::Available(t) ? u"" : u"*", s, NameOf(source), EngWiden(NationCode(source.nat)),
                 int(source.month), source.year % 100, K::Available(s) ? u"" : u"*");
}

// One target type's draw on its source.
template <class K> void ConvertType(int side, int nation, int t, bool convert, NationHeadings_c& headings) {
    // Every refusal below returns before any pool is touched; the bookings happen together at the
    // end, once the final amount is known to be at least 1.
    const auto& target = K::At(t);
    const int s = target.importFrom;
    if (!K::IsId(s)) return;
    LogTrying<K>(t, s);
    const auto& source = K::At(s);
    const int r = source.nat;
    // Equipment of the enemy is what the nation captured: it lies in the
    // nation's own pool and is only put to use from October 1941.
    const bool captured = side == kSideAxis ? r == kNationSoviet : r != kNationSoviet;
    if (captured && IsDateBefore(1941, 10, 1)) {
        LogLogistics(u"  Too early for captured equipment!");
        return;
    }
    // For captured equipment the maker's nation r and the pool that is drawn on differ, so r must
    // not be used to index the source pool.
    const int poolNation = captured ? nation : r;
    const bool ownPool = poolNation == nation;
    // The two phases divide the targets between them: a source in the nation's own pool belongs to
    // the conversion call, a source in another nation's pool to the import call. No target can
    // draw in both.
    if (ownPool != convert) {
        LogLogistics(u"  Invalid phase for %s!", convert ? u"conversion" : u"import");
        return;
    }
    // Tests the nation that made the source type, also when the stock was captured and lies in the
    // pool of the nation itself.
    if (IsSurrendered(r)) {
        LogLogistics(u"  Target country surrendered!");
        return;
    }
    int32_t& sourcePool = K::Pool(poolNation, s);
    const int64_t p = sourcePool;
    // A type that names itself as source has to stop here, because the source and target
    // references below could then be the same pool entry and the two bookings would overwrite each
    // other.
    if (p <= 0 || s == t) {
        if (p <= 0) LogLogistics(K::kEmpty);
        if (s == t) LogLogistics(u"  Circular dependency!");
        return;
    }
    int32_t& pool = K::Pool(nation, t);
    int32_t& built = K::Built(nation, t);
    int64_t w = DrawShare(target, p, built, convert);
    // Axis imports are scaled by the usage of the supplier and then of the receiver, rounding up
    // each time: 10 at 50 and 80 percent becomes 5, then 4. Rounding up keeps a draw of 1 alive
    // unless a usage byte is 0.
    if (side == kSideAxis && !convert) {
        w = CeilDiv64(w * UsageByte(r), 100);
        w = CeilDiv64(w * UsageByte(nation), 100);
    }
    const int cost = target.importCost;
    // Limits the total price to the armaments in stock and divides back, rounding down. Ten
    // elements at 30 each with 200 armaments give min(300, 200) / 30 = 6. A zero or negative cost
    // needs no such limit.
    if (cost > 0) w = std::min(w * cost, ArmamentsOf(nation)) / cost;
    if (w < 1) {
        LogLogistics(u"  Not possible!");
        return;
    }
    // A negative importCost makes this negative too, so the booking below turns into a gain of
    // armaments.
    const int64_t spent = int64_t(cost) * w;
    sourcePool = ClampI32(p - w);
    AddArmaments(nation, -spent);
    AddClampedI32(pool, w);
    // The built count is raised along with the pool because DrawShare measures a positive
    // maxImport against it.
    AddClampedI32(built, w);
    const int category = convert ? K::kConvertCategory : K::kImportCategory;
    headings.Announce(nation);
    ReportTransfer<K>(category, w, source, target, r, spent, convert, captured);
    LogLogistics(u"  %s %d (cost %d ARM)", convert ? u"Converted" : u"Imported", ClampI32(w),
                 ClampI32(spent));
}

template <class K> void ConvertEquipment(int side, bool convert) {
    if (side != kSideAxis && side != kSideSoviet) return;
    // A Soviet target never has an import: its source is either Soviet or captured, and both lie
    // in the Soviet pool, which makes it a conversion.
    if (side == kSideSoviet && !convert) return;
    NationHeadings_c headings(convert ? K::kConvertCategory : K::kImportCategory);
    const int first = side == kSideAxis ? kNationGermany : kNationSoviet;
    // The Axis loop relies on the nation numbers from Germany to Slovakia being consecutive; both
    // ends are included.
    const int last = side == kSideAxis ? kNationSlovakia : kNationSoviet;
    for (int nation = first; nation <= last; ++nation) {
        LogLogistics(K::kHeader, convert ? u"conversions" : u"imports", PoolNationText(nation));
        if (IsSurrendered(nation)) {
            LogLogistics(u"  Surrendered!");
            continue;
        }
        // Types are handled in ascending order and each result is booked at once. In the
        // conversion phase a type filled early can therefore be the source of a higher-numbered
        // type in the same call, so the order of the table affects the outcome.
        for (int t = 1; t < K::kCount; ++t) {
            const auto& target = K::At(t);
            // A maxImport of 0 switches the transfer off entirely, unlike in DrawShare, where it
            // would mean no cap.
            if (target.nat != nation || target.importFrom <= 0 || target.maxImport == 0) continue;
            if (IsDateBefore(target.year, target.month, 1)) continue;
            // Just imports end with the target's production dates; conversions from the nation's
            // own pool carry on after them.
            if (!convert && IsPastEndDate(K::LastYear(target), target.lastMonth, -1)) continue;
            ConvertType<K>(side, nation, t, convert, headings);
        }
    }
}

// ---- Automatic builds ------------------------------------------------------------------

// Counts by nation and element type of the side's units on the map.
struct UnitCounts_s {
    // Flat tables with one row of element types per nation, indexed through At. The order of
    // declaration matters: need takes its size from have, which must be constructed first.
    std::vector<int32_t> have, need;
    UnitCounts_s() : have(size_t(kPoolNationCount) * kMaxGroundElems), need(have.size()) {}
    static size_t At(int nation, int type) { return size_t(nation) * kMaxGroundElems + size_t(type); }
};

// A slot counts toward the type it holds; an empty slot toward the type its
// table names.
void CountSideUnits(int side, UnitCounts_s& counts) {
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.nat < 0 || u.nat >= kPoolNationCount || !IsUnitOnMap(id)) continue;
        const ObType_s& ob = ObTypeAt(u.type);
        // A unit set below 50 percent still counts half of its table strength as needed.
        const int64_t pct = std::clamp<int>(u.maxTOE, 50, 100);
        for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
            const Squad_s& s = u.sqd[slot];
            const int type = s.u > 0 ? s.u : ob.sqd[slot];
            if (type <= 0 || !IsGroundElemId(type)) continue;
            const size_t at = UnitCounts_s::At(u.nat, type);
            // Damaged elements count as present, so they don't cause replacements to be bought.
            AddClampedI32(counts.have[at], int64_t(s.num) + s.dam);
            // The need comes from the table's number for this slot, even if the slot holds another
            // type than the table names. A table number of 90 at 80 percent gives 72, and a unit
            // with subTo set counts a third of that, 24.
            int64_t need = int64_t(ob.sqdNum[slot]) * pct / 100;
            if (u.subTo != 0) need /= 3;
            AddClampedI32(counts.need[at], need);
        }
    }
}

// These codes are ruled out for purchases that cover a shortfall. BuildNationPools can still buy
// them toward their initialBuild, provided they pass its other conditions.
bool IsNeverBoughtCode(int code) {
    return code == 52 || code == 54 || code == 55 || code == 71 || code == kElemCodeSupport;
}

// How many elements of a type armaments may buy in a turn.
int TurnBuildLimit(int nation, const GroundElem_s& e) {
    // An invalid cost returns before the division by c and before the random roll.
    const int c = e.buildCost;
    if (!IsBuildCost(c)) return 0;
    int64_t base = nation == kNationGermany || nation == kNationSoviet ? 250 : 50;
    if (GetElementCombatClass(e.type) == 1 && e.type != 3) base *= 2;
    const int64_t arms = ArmamentsOf(nation);
    // Below 10000 armaments the base is cut by a percentage taken from the stock, so a poor nation
    // buys less of everything.
    if (arms < 10000) base = base * ClampedPercent(arms, 10000, 100, 0) / 100;
    int64_t limit = base / c;
    // The remainder of the division becomes a chance of one more. A base of 250 at cost 40 gives 6
    // with 10 left over, so a roll below 25 makes it 7. This also lets types dearer than the base
    // be bought now and then.
    if (EngRandom(100) < int(base % c * 100 / c)) ++limit;
    return int(limit);
}

void BuildNationPools(int nation, const UnitCounts_s& counts) {
    const int usage = UsageByte(nation);
    for (int t = 1; t < kMaxGroundElems; ++t) {
        const GroundElem_s& e = gGroundElems[t];
        int32_t& pool = gElemPool[nation][t];
        int32_t& built = gElemBuilt[nation][t];
        const size_t at = UnitCounts_s::At(nation, t);
        const int64_t have = counts.have[at], need = counts.need[at];
        // Stock in the pool counts against the need as well: 100 needed, 70 in units and 10 in the
        // pool leave a shortfall of 20.
        const int64_t shortfall = std::max<int64_t>(0, need - pool - have);
        // Runs ahead of the filters below, so a random number is drawn for each type with a valid
        // cost, even one that is then skipped. Moving the call would change the sequence of random
        // numbers.
        const int limit = TurnBuildLimit(nation, e);
        const int64_t wanted = IsNeverBoughtCode(e.type) ? 0 : std::min<int64_t>(limit, shortfall);
        const int c = e.buildCost, initial = e.initialBuild;
        // The cost check has to come before the division by c further down.
        if (!IsEquipmentCode(e.type) || e.nat != nation || e.disallowBuild != 0 || !IsBuildCost(c)) continue;
        if (!IsSoftElementClass(GetElementCombatClass(e.type)) || !IsElementAvailable(t, true)) continue;
        // A type goes on if units lack it or if its initialBuild hasn't been reached.
        if (wanted <= 0 && !(initial > 0 && built < initial)) continue;
        // Read anew for each type, since the purchases for earlier types have already lowered the
        // stock; low type numbers thus get the first call on armaments.
        const int64_t arms = ArmamentsOf(nation);
        // With initialBuild 100, usage 80 and 30 built, 50 remain, and the quarter limit brings
        // that to 25. A wanted count of 12 doesn't raise it. With 20000 armaments at cost 40, the
        // 2 percent limit of 400 leaves 10 to build.
        int64_t x = std::max<int64_t>(0, CeilDiv64(int64_t(initial) * usage, 100) - built);
        x = std::min<int64_t>(x, CeilDiv64(initial, 4));
        x = std::max(x, wanted);
        x = std::min<int64_t>(x, std::max<int64_t>(1, arms * 2 / 100 / c));
        // The 2 percent limit always allows at least one element, which may still cost more than
        // the whole stock.
        if (x <= 0 || c * x > arms) continue;
        AddArmaments(nation, -c * x);
        AddClampedI32(pool, x);
        AddClampedI32(built, x);
        LogLogistics(
            u"Built %d x [%d] %s (%d/%d) in %s (%d cost, %d active, %d wanted, %d missing, %d limit)",
            ClampI32(x), t, NameOf(e), int(e.month), e.year % 100, PoolNationText(nation), ClampI32(c * x),
            ClampI32(have), ClampI32(need), ClampI32(shortfall), limit);
    }
}

// ---- Scrapping ---------------------------------------------------------------------------

int ScrapCount(int pool) {
    // Callers pass a pool of at least 1. A stock of 37 loses 3, and below 10 it goes one at a
    // time, so repeated scrapping does empty a pool.
    return pool < 10 ? 1 : pool / 10;
}

// Obsolete stock of these combat classes is scrapped even if units still use the type; for the
// others a single unit holding it protects the whole pool.
bool IsScrappedWhileHeld(int combatClass) {
    return combatClass == 1 || combatClass == 2 || combatClass == 4 || combatClass == 5 || combatClass == 6;
}

void ScrapNationElements(int nation, NationHeadings_c& headings) {
    for (int t = 1; t < kMaxGroundElems; ++t) {
        int32_t& pool = gElemPool[nation][t];
        const GroundElem_s& e = gGroundElems[t];
        if (pool <= 0 || !IsEquipmentCode(e.type) || !IsElementObsolete(t)) continue;
        const int cls = GetElementCombatClass(e.type);
        // The class is tested first, which spares the scan over all units for classes that are
        // scrapped anyway.
        if (!IsScrappedWhileHeld(cls) && CountUnitsWithElement(nation, t) >= 1) continue;
        const int n = ScrapCount(pool);
        pool -= n;
        // Without a valid cost each element returns 1 armament. Otherwise soft classes return a
        // third of the cost and the rest a sixth: 3 elements at cost 60 give 60 or 30.
        const int64_t gain = !IsBuildCost(e.buildCost) ? n
                             : IsSoftElementClass(cls) ? int64_t(e.buildCost) * n / 3
                                                       : int64_t(e.buildCost) * n * 50 / 300;
        AddArmaments(nation, gain);
        headings.Announce(nation);
        AddEventMessage(kEventCatElemScrapping, u"%d x %s (%d/%d), gained %d ARMAMENTS", n, NameOf(e),
                        int(e.month), e.year % 100, ClampI32(gain));
    }
}

void ScrapNationAircraft(int nation, NationHeadings_c& headings) {
    for (int t = 1; t < kMaxAircraft; ++t) {
        int32_t& pool = gAircraftPool[nation][t];
        const Aircraft_s& a = gAircraft[t];
        if (pool <= 0 || a.type == 0 || !IsAircraftObsolete(t)) continue;
        // Aircraft have no exception by class: one group flying the type keeps its pool from being
        // scrapped.
        if (CountAircraftTypeGroups(t, nation, nullptr, nullptr) >= 1) continue;
        const int n = ScrapCount(pool);
        pool -= n;
        // A twelfth of the cost comes back, half the rate of non-soft ground elements: 2 aircraft
        // at cost 120 give 20.
        const int64_t gain = IsBuildCost(a.buildCost) ? int64_t(a.buildCost) * n * 50 / 600 : n;
        AddArmaments(nation, gain);
        headings.Announce(nation);
        AddEventMessage(kEventCatAircraftScrapping, u"%d x %s (%d/%d), gained %d ARMAMENTS", n, NameOf(a),
                        int(a.month), a.year % 100, ClampI32(gain));
    }
}

// ---- Allied pools to Germany --------------------------------------------------------------

constexpr int kOccupiedNations[] = {kNationBulgaria, kNationYugoslavia, kNationCzech, kNationPoland};

bool IsLostWithSurrender(int nation) {
    return nation == kNationBulgaria || nation == kNationYugoslavia;
}

// An amount of 0 is left out of the log, as happens when none of a nation's men are taken over.
void LogAddedToGermany(int nation, int amount, int id, const std::u16string& name) {
    if (amount > 0)
        LogLogistics(u"%s added %d [%d] %s to German pool", PoolNationText(nation), amount, id, name);
}

void PassGroundPoolToGermany(int nation) {
    for (int t = 1; t < kMaxGroundElems; ++t) {
        const GroundElem_s& e = gGroundElems[t];
        int32_t& pool = gElemPool[nation][t];
        // Entries without a type or a name are passed over and keep their stock.
        if (e.type <= 0 || e.name[0] == 0 || pool <= 0) continue;
        int amount = pool;
        // The whole pool is cleared before the amount is reduced, so men who don't reach Germany
        // are gone and are not counted again on the next call. Of 500 Polish men, 50 are left for
        // the usage scaling.
        pool = 0;
        // Men of the occupied nations come to Germany only as a tenth of
        // those recruited, those of Bulgaria and Yugoslavia not at all.
        if (e.type == kElemCodeManpower)
            amount = IsLostWithSurrender(nation) ? 0 : ScaleByProductionUsage(amount / 10, nation);
        AddClampedI32(gElemPool[kNationGermany][t], amount);
        LogAddedToGermany(nation, amount, t, NameOf(e));
    }
}

void PassAirPoolToGermany(int nation) {
    for (int t = 1; t < kMaxAircraft; ++t) {
        const Aircraft_s& a = gAircraft[t];
        int32_t& pool = gAircraftPool[nation][t];
        if (a.nat <= 0 || a.name[0] == 0 || pool <= 0) continue;
        // Unlike men in the ground pools, aircraft pass over in full, with no usage scaling.
        const int amount = pool;
        pool = 0;
        AddClampedI32(gAircraftPool[kNationGermany][t], amount);
        LogAddedToGermany(nation, amount, t, NameOf(a));
    }
}

} // namespace

void ConvertGroundEquipment(int side, bool convert) {
    ConvertEquipment<GroundKind_s>(side, convert);
}

void ConvertAirEquipment(int side, bool convert) {
    ConvertEquipment<AirKind_s>(side, convert);
}

void BuildInitialPools(int side) {
    // Static so that the large tables are allocated once; they keep the counts of the previous
    // call and must be cleared before counting.
    static UnitCounts_s counts;
    std::fill(counts.have.begin(), counts.have.end(), 0);
    std::fill(counts.need.begin(), counts.need.end(), 0);
    CountSideUnits(side, counts);
    LogLogistics(u">> Build Initial Pools");
    if (side != kSideAxis && side != kSideSoviet) return;
    const int first = side == kSideAxis ? kNationGermany : kNationSoviet;
    const int last = side == kSideAxis ? kNationSlovakia : kNationSoviet;
    // A nation needs at least 1000 armaments before it buys anything.
    for (int nation = first; nation <= last; ++nation)
        if (!IsSurrendered(nation) && ArmamentsOf(nation) > 999) BuildNationPools(nation, counts);
}

int CountUnitsWithElement(int nation, int type) {
    if (type <= 0) return 0;
    // Counts for the side whose turn gGameState.playerSide holds, so a nation of the other side
    // yields 0.
    const int side = gGameState.playerSide;
    int units = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.nat != nation || !IsUnitOnMap(id)) continue;
        // A unit counts once however many slots hold the type, and slots with neither intact nor
        // damaged elements are ignored.
        for (const Squad_s& s : u.sqd)
            if (s.u == type && s.num + s.dam > 0) {
                ++units;
                break;
            }
    }
    return units;
}

void ScrapObsoletePools() {
    const int side = gGameState.playerSide;
    if (side != kSideAxis && side != kSideSoviet) return;
    NationHeadings_c elemHeadings(kEventCatElemScrapping), airHeadings(kEventCatAircraftScrapping);
    for (int nation = 1; nation < kPoolNationCount; ++nation) {
        // The Soviet side handles its one nation; the Axis side handles every other pool nation,
        // including those beyond the range used for conversions and builds.
        if ((side == kSideSoviet) != (nation == kNationSoviet) || IsSurrendered(nation)) continue;
        ScrapNationElements(nation, elemHeadings);
        ScrapNationAircraft(nation, airHeadings);
    }
}

void ExportArmaments() {
    int32_t* german = ArmamentsPool(kNationGermany);
    if (!german) return;
    // The size of a shipment is fixed before the loop, so each ally gets the same. A German stock
    // of 300000 gives 3000, and usage bytes of 80 and 50 reduce that to 2400 and then 1200.
    int64_t e = std::min<int64_t>(*german / 100, 4000);
    e = CeilDiv64(e * UsageByte(kNationGermany), 100);
    e = CeilDiv64(e * UsageByte(kNationFinland), 100); // the Axis Allies byte
    if (e < 1) return;
    struct Ally_s {
        int nation, threshold;
    };
    static constexpr Ally_s kAllies[] = {{kNationFinland, 10000},
                                         {kNationItaly, 10000},
                                         {kNationRumania, 20000},
                                         {kNationHungary, 20000},
                                         {kNationSlovakia, 5000}};
    for (const Ally_s& ally : kAllies) {
        // An ally at or above its threshold gets nothing. The German stock is compared again for
        // each ally because every shipment lowers it.
        if (ArmamentsOf(ally.nation) >= ally.threshold || IsSurrendered(ally.nation) || *german < e) continue;
        *german = ClampI32(*german - e);
        AddArmaments(ally.nation, e);
        AddEventMessage(kEventCatArmamentsExports, u"%d x ARMAMENTS exported to %s", ClampI32(e),
                        PoolNationText(ally.nation));
    }
}

void ConvertNonGermanProduction() {
    LogLogistics(u">> Convert non-German production");
    // If the data hold no vehicle type, just the vehicle step is skipped; the ground and air pools
    // below are still passed on.
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    static constexpr int kVehicleNations[] = {kNationFinland,    kNationItaly,    kNationRumania,
                                              kNationHungary,    kNationSlovakia, kNationBulgaria,
                                              kNationYugoslavia, kNationCzech,    kNationPoland};
    for (int nation : kVehicleNations) {
        // Czech and Polish stock is taken whatever their status says, while the other nations stop
        // delivering once they surrender.
        const bool alwaysHeld = nation == kNationCzech || nation == kNationPoland;
        if (vehicle <= 0 || (!alwaysHeld && IsSurrendered(nation))) continue;
        int32_t& pool = gElemPool[nation][vehicle];
        if (pool <= 0) continue;
        const int amount = pool;
        // Vehicles are cleared here, before the ground pools are passed on, so that they reach
        // Germany through TruckGain. With the steps swapped, those of the occupied nations would
        // be added straight to the German pool instead.
        pool = 0;
        TruckGain(kSideAxis, kNationGermany, amount, 0, "ConvertNonGermanProduction", true);
    }
    // Bulgaria and Yugoslavia keep their pools untouched after surrender; Czech and Polish pools
    // are emptied on every call.
    for (int nation : kOccupiedNations) {
        if (IsLostWithSurrender(nation) && IsSurrendered(nation)) continue;
        PassGroundPoolToGermany(nation);
    }
    for (int nation : kOccupiedNations) {
        if (IsLostWithSurrender(nation) && IsSurrendered(nation)) continue;
        PassAirPoolToGermany(nation);
    }
}
