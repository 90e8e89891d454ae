/*
 * Carries out one replacement pass for a side: it picks units, renews their elements and shares
 * out the nations' pools of men, armaments, vehicles and finished elements among the slots that
 * lack some. A pass first scans and sorts the units, then trains, sends back, upgrades and swaps
 * elements unit by unit while gathering one need record per wanting slot. Allocation then works
 * per nation and type, and distribution splits each type's total over the need records; the slots
 * themselves change only when the records arrive. The statistics, counts, unit list and need list
 * are shared by these steps, so their order matters. The caller's done marks link the three
 * passes, the last of which takes the units not yet marked.
 */
#include "forces/replacements/replacement_phase.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "forces/manpower/manpower.h"
#include "forces/replacements/element_upgrades.h"
#include "forces/replacements/slot_need.h"
#include "forces/units/element_log.h"
#include "forces/units/element_sendback.h"
#include "forces/units/element_types.h"
#include "forces/units/element_upkeep.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_experience.h"
#include "ground/battle/combat_class_table.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/type_names.h"
#include "state/records/table_access.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/unit_needs.h"

namespace {

constexpr int kReplacementLocationRefBase = 8192;
constexpr int kReplacementFactorySlots = 20;
constexpr int kHiwiRoomCap = 250;
constexpr int kFarDistance = 10000;

// Ready plus damaged elements; a negative count is taken as zero, so it cannot reduce the other.
int Held(const Squad_s& s) {
    return std::max(0, int(s.num)) + std::max(0, int(s.dam));
}
// Passes a missing row on as a null field pointer instead of dereferencing it.
int32_t* ReplacementField(NationElemStat_s* row, int32_t NationElemStat_s::*field) {
    return row ? &(row->*field) : nullptr;
}

// The nations whose pools a side's replacements draw on.
std::vector<int> SideNations(int side) {
    if (side == kSideSoviet) return {kNationSoviet};
    return {1, 2, 3, 4, 5, 6};
}

// The unit whose status, HQ level and withdrawal a unit off the map shares.
int StatusUnitOf(int unit) {
    const Unit_s& u = gUnits[unit];
    // An hhq of 8192 or more does not name a unit here, so such a unit keeps its own status.
    if (u.x <= 0 && u.hhq > 0 && u.hhq < kReplacementLocationRefBase && IsUnitId(u.hhq)) return u.hhq;
    return unit;
}

// A pool item of the data (manpower, armaments, vehicles); 0 when the data
// has none, and then nothing is booked on it.
struct PoolItems_s {
    int manpower, arms, vehicles;
};
PoolItems_s FindPoolItems() {
    return {FindElementTypeByCode(kElemCodeManpower), FindElementTypeByCode(kElemCodeArtilleryFactory),
            FindElementTypeByCode(kElemCodeVehicle)};
}
int64_t PoolOf(int nation, int item) {
    return item > 0 ? ElemPoolAt(gElemPool, nation, item) : 0;
}
void AddPool(int nation, int item, int64_t n) {
    if (item > 0) AddClampedI32(ElemPoolAt(gElemPool, nation, item), n);
}
NationElemStat_s* ItemStat(NationElemStat_s* stats, int nation, int item) {
    return item > 0 ? ElemStatAt(stats, nation, item) : nullptr;
}

struct NationSums_s {
    // Sums of men, not elements. The sel pair covers the units chosen in this pass; the all pair
    // covers the supplied units that were not yet marked done when the scan reached them.
    int64_t allPresent = 0, allNeeded = 0, selPresent = 0, selNeeded = 0;
};

// One wanted element type of a nation in the allocation.
struct ReplacementRow_s {
    // Nation and type packed into one number, unique per row, which makes it the last tie-breaker
    // in sorting.
    int32_t key;
    int16_t nation, type;
    int32_t men, armCost;
    // realNeed is what the slots asked for, need the figure left after scaling the part the pool
    // cannot cover. pool is a working copy that falls as elements are planned; the real pool is
    // booked at the end of the allocation.
    int32_t have, realNeed, need, pool;
    bool buildable;
    int64_t toSend, toBuild, menCostSend, armCostBuild;
    // fill is in thousandths of have plus realNeed. The bonus fields count elements given out one
    // at a time after the planned share, and bonusBuild is the part of bonusSend that has to be
    // built.
    int32_t finalSend, finalBuild, fill, bonusSend, bonusBuild;
};

// Emptiest type first, then the one with fewer bonus elements. The unique key settles the rest, so
// equal rows cannot come out in a varying order.
bool CompareReplacementRows(const ReplacementRow_s& a, const ReplacementRow_s& b) {
    if (a.fill != b.fill) return a.fill < b.fill;
    if (a.bonusSend != b.bonusSend) return a.bonusSend < b.bonusSend;
    return a.key < b.key;
}

// A star marks a type that fails the availability check with the upgrade test.
std::u16string DateMark(int type) {
    return IsElementAvailable(type, true) ? u"" : u"*";
}

// Work of one pass.
class ReplacementPass_c {
  public:
    ReplacementPass_c(int side, int pass, uint8_t* done)
        : side_(side), pass_(pass), refit_(pass < 2), done_(done), stats_(tables_.Stats()),
          counts_(tables_.Counts()) {}
    void Run();

  private:
    void ScanUnits();
    void LookAfterUnselected(int unit, int distance);
    void FillNationStats();
    void CountMen(const ReplacementUnit_s& r);
    void WorkElements(int index);
    void Allocate(int nation);
    void Distribute(int nation, int type, int sent, int men);
    void Arrive();
    void BlendMorale();
    void WriteSummary(int nation);
    void BookHiwi(NeedRecord_s& rec, int hiwis, int men);

    int side_, pass_;
    bool refit_;
    uint8_t* done_;
    // Must stay declared ahead of stats_ and counts_: members are initialised in declaration
    // order, and both pointers are taken from this object.
    ReplacementStats_c tables_;
    NationElemStat_s* stats_;
    ElemCount_s* counts_;
    NationSums_s sums_[kStatNations];
    // Sorted once before any work is done. After that the position of a unit is its priority and
    // is stored in the need records, so the vector must not be reordered or shortened.
    std::vector<ReplacementUnit_s> units_;
    // Distribute holds pointers into this vector, so nothing may be appended while it runs.
    std::vector<NeedRecord_s> needs_;
    PoolItems_s items_{};
    int vehiclesBefore_ = 0;
    int64_t spentBefore_ = 0; // the side's spent vehicles when the pool was first read
};

// Upkeep for units that get no replacements: training unless routed, then sending elements back.
// Partisans are treated as being at distance 10000 whatever their path cost is. Morale for the
// training weighs the unit's own value twice against its base, so 50 with a base of 65 gives 55.
void ReplacementPass_c::LookAfterUnselected(int unit, int distance) {
    const Unit_s& u = gUnits[unit];
    const int d = IsPartisanUnit(unit) ? kFarDistance : distance;
    if (u.routed == 0) {
        const int base = GetUnitBaseMorale(u.nat, unit, true);
        const int morale = WeightedAverageUp(u.morale, 2, base, 1);
        const int experience = GetUnitAverageExperience(unit);
        TrainUnitElements(unit, false, d, morale, experience);
    }
    SendBackUnitElements(unit, false, d, stats_, counts_, true);
}

void ReplacementPass_c::ScanUnits() {
    GameState_s& gs = gGameState;
    for (int unit = 0; unit < std::min<int>(gUnitCount, kMaxUnits); ++unit) {
        Unit_s& u = gUnits[unit];
        if (u.player != side_ || !IsUnitOnMap(unit)) continue;
        // Slots are put in order once, in the first pass, and before this loop reads any of them.
        if (pass_ == 0) ReorderUnitElements(unit, stats_, counts_);
        const int statusId = StatusUnitOf(unit);
        const Unit_s& su = gUnits[statusId];
        const int status = gs.unitStatus[statusId];
        const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
        int distance = GetSupplyPathCost(x, y, side_);
        // A weak fort with a supply path of 1 to 9999 counts as distance 0 and so sorts ahead of
        // other units of its priority. A path of 10000 or more is left as it is.
        if (distance >= 1 && distance <= 9999 && GetUnitObType(statusId) == kObTypeFort && IsUnitWeak(unit))
            distance = 0;

        int64_t menPresent = 0, menNeeded = 0;
        for (int slot = 0; slot < kUnitSlots; ++slot) {
            const Squad_s& s = u.sqd[slot];
            if (s.u <= 0 || Held(s) <= 0) continue;
            // This runs before the exclusion test below, so the in-use and missing counts also
            // cover routed, partisan and unsupplied units.
            if (ElemCount_s* c = ElemCountAt(counts_, u.nat, s.u)) AddStat(&c->inUse, Held(s));
            const int men = ElementTypeMen(s.u);
            // The refit flag here follows the unit's status and reach, not the pass, so the men
            // needed are judged the same way in all three passes.
            const SlotNeed_s need = GetSlotReplacementNeed(
                unit, distance < kFarDistance && status == kUnitStatusRefit, distance, slot);
            // A need for another type than the one in the slot is not counted as missing men.
            if (need.type == s.u && need.count > 0) {
                if (ElemCount_s* c = ElemCountAt(counts_, u.nat, s.u)) AddStat(&c->missing, need.count);
                menNeeded += int64_t(men) * need.count;
            }
            menPresent += int64_t(men) * Held(s);
        }

        // A hex outside the grid gives supply 0, which excludes the unit just below.
        const int cell = WorkGridIndex(x, y);
        const int supply = cell >= 0 ? gSupplyGrid[cell] : 0;
        const bool excluded = u.routed != 0 || IsPartisanUnit(unit) ||
                              UnitNameContains(unit, "NKVD Border") || supply < 1 || supply > 100999;
        if (excluded) {
            // Excluded units wait for the last pass and are marked, so their upkeep is done once
            // in the phase. They enter neither of the men sums.
            if (pass_ == 2 && !done_[unit]) {
                done_[unit] = 1;
                LookAfterUnselected(unit, distance);
            }
            continue;
        }
        // Passes 0 and 1 give every unit the same priority; only in pass 2 does this put refitting
        // units ahead of the rest.
        const int priority = status == kUnitStatusRefit || pass_ < 2 ? 1 : 0;
        NationSums_s* sums = u.nat >= 0 && u.nat < kStatNations ? &sums_[u.nat] : nullptr;
        // Units marked in an earlier pass are left out, so the share worked out in Allocate
        // relates to the units still waiting.
        if (!done_[unit] && sums) {
            sums->allPresent += menPresent;
            sums->allNeeded += menNeeded;
        }
        bool selected = false;
        // Hq level, status and withdrawal are read from the status unit, so a unit off the map
        // follows the unit it belongs to. The withdrawal test stands alone: it selects even next
        // to the enemy and without refit status.
        if (pass_ == 0) {
            selected = (su.hq == 0 && status == kUnitStatusRefit && !IsEnemyAdjacent(x, y, side_)) ||
                       su.withdraw != 0;
        } else if (pass_ == 1) {
            // The second pass takes HQs, off-map units whose hhq is 8192 or more, construction
            // units, weak forts, and static units with a strength below 60.
            selected = su.hq >= 1 || (u.x <= 0 && u.hhq >= kReplacementLocationRefBase) ||
                       ObTypeAt(u.type).type == kObTypeConstruction ||
                       (GetUnitObType(statusId) == kObTypeFort && IsUnitWeak(unit)) ||
                       (status == kUnitStatusStatic && GetUnitStrength(unit, false) < 60);
        } else {
            selected = !done_[unit];
        }
        if (!selected) continue;
        done_[unit] = 1;
        if (sums) {
            sums->selPresent += menPresent;
            sums->selNeeded += menNeeded;
        }
        ReplacementUnit_s r{};
        r.id = int16_t(unit);
        r.x = ClampI16(x);
        r.y = ClampI16(y);
        r.distance = ClampI16(distance);
        r.priority = int16_t(priority);
        const int base = GetUnitBaseMorale(u.nat, unit, true);
        // The unit's morale counts as at least 20 and weighs twice as much as the base. A morale
        // of 12 with a base of 50 becomes (2 * 20 + 50) / 3 = 30.
        r.morale = ClampI16(WeightedAverageUp(std::max<int>(20, u.morale), 2, base, 1));
        // The first roll only decides. If the unit's average is above it, the average is used;
        // otherwise a second, separate roll supplies the value, not the first one.
        const int roll = RollNewElementExperience(unit, r.morale, true, 0);
        const int average = GetUnitAverageExperience(unit);
        r.experience = average > roll ? average : RollNewElementExperience(unit, r.morale, true, 0);
        units_.push_back(r);
    }
}

// Fills the nation rows for the side: availability and pools as they stand before any exchange,
// and the production the factories could still deliver.
void ReplacementPass_c::FillNationStats() {
    const GameState_s& gs = gGameState;
    for (int n : SideNations(side_)) {
        for (int w = 1; w < kMaxGroundElems && w < kStatElemTypes; ++w) {
            const int code = ElementTypeCode(w);
            // Manpower, armaments and vehicles are pool items rather than unit elements, but they
            // need their pool figure for the allocation log and the summary.
            if (!IsReplacedElementCode(code) && code != kElemCodeManpower &&
                code != kElemCodeArtilleryFactory && code != kElemCodeVehicle)
                continue;
            NationElemStat_s* st = ElemStatAt(stats_, n, w);
            st->available = IsElementAvailable(w, false) ? 1 : 0;
            st->firstMonth = ClampI16(ElementFirstMonthIndex(w));
            st->lastMonth = ClampI16(ElementLastMonthIndex(w));
            // Whole weeks already gone in the month are taken off: with 10 production turns and
            // day 15, 15 / 7 = 2 leaves 8. It does not go below zero.
            st->spanLeft = std::max(0, CountElementProductionTurns(w, gs.year, gs.month) - gs.day / 7);
            // A snapshot from the start of the pass. Allocate later moves the pool itself and the
            // inPool of the counts, but not this field, so the summary's POOL column shows the
            // earlier stock.
            st->inPool = ElemPoolAt(gElemPool, n, w);
            ElemCountAt(counts_, n, w)->inPool = st->inPool;
        }
        const int locations = std::clamp<int>(gCities.count, 0, kMaxCities);
        // Upgrade chains are walked with a mark per type and walk.
        std::vector<int> visited(kMaxGroundElems, -1);
        int walk = 0;
        for (int c = 1; c < locations; ++c) {
            const City_s& city = gCities.city[c];
            // Factories in Czech and Polish cities count for Germany as well.
            if (city.nat != n &&
                !(n == kNationGermany && (city.nat == kNationCzech || city.nat == kNationPoland)))
                continue;
            for (int f = 0; f < kReplacementFactorySlots; ++f) {
                int e = city.factory[f];
                if (e <= 0 || !IsGroundElemId(e)) continue;
                // A new number for each factory slot makes all older marks stale without clearing
                // the vector. Two factories can thus count the same type, while a chain that loops
                // back on itself ends at the first type seen twice.
                ++walk;
                for (int steps = 0;
                     e > 0 && IsGroundElemId(e) && visited[e] != walk && steps < kMaxGroundElems; ++steps) {
                    visited[e] = walk;
                    // One factory adds to its own type and to each later type of the chain, with
                    // that type's own build limit. A factory for A whose upgrade is B raises both
                    // rows.
                    AddStat(ReplacementField(ElemStatAt(stats_, n, e), &NationElemStat_s::turnBuild),
                            gGroundElems[e].buildLimit);
                    const int next = GetElementUpgrade(e);
                    if (next <= 0 || next == e) break;
                    e = next;
                }
            }
        }
        for (int w = 1; w < kStatElemTypes; ++w) {
            NationElemStat_s* st = ElemStatAt(stats_, n, w);
            // Multiplied in 64 bits and then clamped, so a large limit over a long span cannot
            // wrap: a turn build of 4 with 8 turns left gives 32.
            st->toProduce = ClampI32(int64_t(st->turnBuild) * st->spanLeft);
        }
        // The Hiwis have a row of their own, and their pool is a single figure of the game state,
        // not an entry in the element pool.
        if (n == kNationGermany) HiwiStatRow(stats_)->inPool = gs.hiwiReturned;
    }
    items_ = FindPoolItems();
    // Adding zero serves as a read of the vehicle pool; Run compares it with a second such read at
    // the end.
    vehiclesBefore_ = AddPoolVehicles(side_, 0);
    spentBefore_ = side_ >= 0 && side_ < 3 ? gGameState.vehicleFlowStats[side_][kVehicleFlowSpent] : 0;
}

// Books what the unit holds before anything is exchanged. The argument must be an element of
// units_ itself, not a copy, because the log line works out the priority from its address.
void ReplacementPass_c::CountMen(const ReplacementUnit_s& r) {
    Unit_s& u = gUnits[r.id];
    if (gLogisticsLogOn) {
        const UnitLogName_s n = UnitLogNameParts(r.id);
        LogLogistics(
            u"[%d] %s %s at %d,%d (rtr %d) - priority %d, replacement morale %d, average experience %d",
            int(r.id), n.name, n.type, int(r.x), int(r.y), int(r.distance), int(&r - units_.data()),
            int(r.morale), int(r.experience));
    }
    NationElemStat_s* hiwiRow = HiwiStatRow(stats_);
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        Squad_s& s = u.sqd[slot];
        const int code = ElementTypeCode(s.u), held = Held(s);
        if (s.u <= 0 || held <= 0 || !IsReplacedElementCode(code)) continue;
        const int num = std::max(0, int(s.num)), dam = std::max(0, int(s.dam));
        NationElemStat_s* st = ElemStatAt(stats_, u.nat, s.u);
        AddStat(ReplacementField(st, &NationElemStat_s::inUnitsReady), num);
        AddStat(ReplacementField(st, &NationElemStat_s::inUnitsDamaged), dam);
        const int men = ElementTypeMen(s.u);
        uint8_t* assignment = nullptr;
        // The id fields hold the slot number plus one, so 0 means that no slot is tied to the
        // assignment.
        if (code == kElemCodeLaborSquad && u.hiwi_Lab > 0 && u.hiwi_LabId == slot + 1)
            assignment = &u.hiwi_Lab;
        if (code == kElemCodeSupport && u.hiwi_Sup > 0 && u.hiwi_SupId == slot + 1) assignment = &u.hiwi_Sup;
        int hr = 0, hd = 0;
        if (assignment) {
            // The slot may have shrunk since the Hiwis were assigned. With 12 assigned, 9 held and
            // 10 men each, 3 elements or 30 men go to the transfer pool and the assignment drops
            // to 9. It also keeps the split below within the elements held.
            if (*assignment > held) {
                const int excess = *assignment - held;
                AddClampedI32(gGameState.hiwiTransferPool, int64_t(excess) * men);
                *assignment = uint8_t(held);
                AddStat(ReplacementField(hiwiRow, &NationElemStat_s::sentBack), int64_t(excess) * men);
                const UnitLogName_s n = UnitLogNameParts(r.id);
                LogLogistics(
                    code == kElemCodeLaborSquad
                        ? u"[%d.%d] %s %s reduced oversized Hiwi labor assignment by %d elements (%d men)"
                        : u"[%d.%d] %s %s reduced oversized Hiwi support assignment by %d elements (%d men)",
                    int(r.id), slot, n.name, n.type, excess, excess * men);
            }
            const int h = *assignment;
            // Splits the Hiwi elements over ready and damaged in proportion, rounded down. With 7
            // ready, 3 damaged and 4 Hiwis the share is 40 percent, giving 2 ready and 1 damaged.
            const int share = h * 100 / held;
            hr = num * share / 100;
            hd = dam * share / 100;
            // Hands out what rounding lost, damaged elements first; in the example above the
            // fourth Hiwi element becomes a second damaged one.
            while (hr + hd < h) {
                if (hd < dam)
                    ++hd;
                else if (hr < num)
                    ++hr;
                else
                    break;
            }
        }
        // Men in Hiwi elements are taken out of the manpower row and counted in the Hiwi row
        // instead, so nobody is counted twice.
        AddStat(ReplacementField(ItemStat(stats_, u.nat, items_.manpower), &NationElemStat_s::inUnitsReady),
                int64_t(men) * (num - hr));
        AddStat(ReplacementField(ItemStat(stats_, u.nat, items_.manpower), &NationElemStat_s::inUnitsDamaged),
                int64_t(men) * (dam - hd));
        AddStat(ReplacementField(hiwiRow, &NationElemStat_s::inUnitsReady), int64_t(men) * hr);
        AddStat(ReplacementField(hiwiRow, &NationElemStat_s::inUnitsDamaged), int64_t(men) * hd);
    }
}

// Does all exchanges for one unit and then records what it still lacks. Needs come last because
// sending back and upgrading can change both the type and the count of a slot.
void ReplacementPass_c::WorkElements(int index) {
    ReplacementUnit_s& r = units_[index];
    const int unit = r.id;
    if (gUnits[unit].hq == 0) RecomputeUnitNeeds(unit, false);
    // Shared by the upgrade and the swap call, so their sum covers both. BlendMorale later treats
    // it as newcomers.
    int counters[kUnitSlots] = {};
    TrainUnitElements(unit, refit_, r.distance, r.morale, r.experience);
    SendBackUnitElements(unit, refit_, r.distance, stats_, counts_, false);
    SendBackElements(unit, refit_, r.distance, stats_, counts_);
    AddGroundReplacementsUpgrade(unit, refit_, r.distance, stats_, counts_, false, counters, r.morale,
                                 r.experience);
    AddGroundReplacementsUpgrade(unit, refit_, r.distance, stats_, counts_, true, counters, r.morale,
                                 r.experience);
    // Makes room for one record per slot, since the collector writes through a plain pointer. The
    // count starts at the old size so that new records are appended, and the surplus is cut off
    // afterwards.
    needs_.resize(needs_.size() + kUnitSlots);
    int count = int(needs_.size()) - kUnitSlots;
    CollectUnitElementNeeds(unit, refit_, r.distance, stats_, counts_, needs_.data(), &count, index);
    needs_.resize(size_t(count));
    int64_t upgraded = 0;
    for (int c : counters)
        upgraded += c;
    r.byUpgrade = ClampI32(r.byUpgrade + upgraded);
}

// Replaces ordinary men by Hiwis for elements already paid for. Allocate has charged manpower for
// everything sent, so with 20 Hiwi elements of 10 men, 200 men return to the manpower pool and 200
// leave the Hiwi pool.
void ReplacementPass_c::BookHiwi(NeedRecord_s& rec, int hiwis, int men) {
    const int64_t m = int64_t(hiwis) * men;
    AddClampedI32(gGameState.hiwiReturned, -m);
    AddStat(ReplacementField(HiwiStatRow(stats_), &NationElemStat_s::addedToUnits), m);
    AddPool(rec.nation, items_.manpower, m);
    AddStat(ReplacementField(ItemStat(stats_, rec.nation, items_.manpower), &NationElemStat_s::addedToUnits),
            -m);
}

// Splits the elements sent of one type over the slots that want it, first in proportion to need
// and rounded down, then one by one. Needs of 5, 3 and 2 with 7 sent get 3, 2 and 1, which leaves
// one for the second step.
void ReplacementPass_c::Distribute(int nation, int type, int sent, int men) {
    std::vector<NeedRecord_s*> recs;
    for (NeedRecord_s& rec : needs_)
        if (rec.nation == nation && rec.type == type) recs.push_back(&rec);
    const NationElemStat_s* st = ElemStatAt(stats_, nation, type);
    const int64_t unitsNeed = st ? st->unitsNeed : 0;
    int64_t left = sent;
    for (NeedRecord_s* rec : recs) {
        int added = unitsNeed > 0 ? int(int64_t(rec->need) * sent / unitsNeed) : 0;
        // Hiwis take the place of part of the slot's share; they do not come on top of it.
        const int hiwis = GetHiwiAssignmentRoom(rec->unit, rec->slot, 0, 0, added);
        if (hiwis > 0) {
            added -= hiwis;
            BookHiwi(*rec, hiwis, men);
        }
        rec->added = added;
        rec->hiwisAdded = hiwis;
        // Thousandths, rounded up: 10 held, 5 needed and 3 given make 13000 / 15, or 867.
        rec->fill = CeilDiv((added + hiwis + rec->have) * 1000, rec->need + rec->have);
        left -= added + hiwis;
    }
    while (left > 0) {
        // Sorted again for every element, because the last gift changed its taker's fill. The loop
        // also ends when no record has an open need.
        std::sort(recs.begin(), recs.end(), [](const NeedRecord_s* a, const NeedRecord_s* b) {
            return CompareReplacementNeeds(*a, *b);
        });
        NeedRecord_s* taker = nullptr;
        for (NeedRecord_s* rec : recs)
            if (rec->need - rec->added - rec->hiwisAdded - rec->bonusAdded - rec->bonusHiwisAdded > 0) {
                taker = rec;
                break;
            }
        if (!taker) break;
        --left;
        // The slot itself is unchanged until Arrive, so what has been promised so far must be
        // passed in; otherwise the Hiwi percentage would be taken from too small a total.
        if (GetHiwiAssignmentRoom(taker->unit, taker->slot, taker->bonusAdded + taker->added,
                                  taker->bonusHiwisAdded + taker->hiwisAdded, 1) == 1) {
            ++taker->bonusHiwisAdded;
            BookHiwi(*taker, 1, men);
        } else {
            ++taker->bonusAdded;
        }
        taker->fill = CeilDiv(
            (taker->have + taker->bonusHiwisAdded + taker->added + taker->hiwisAdded + taker->bonusAdded) *
                1000,
            taker->have + taker->need);
    }
}

// Decides for one nation how many elements of each type are sent and built, books the costs and
// passes the results to Distribute. With no need for any type it returns before touching a pool.
void ReplacementPass_c::Allocate(int n) {
    int k = 0;
    for (int w = 1; w < kStatElemTypes; ++w)
        if (IsReplacedElementCode(ElementTypeCode(w)) && ElemStatAt(stats_, n, w)->unitsNeed > 0) ++k;
    if (k == 0) return;

    // The share of the pools this pass may use.
    NationSums_s s = sums_[n];
    int64_t Sh = s.selPresent, Ah = s.allPresent, An = s.allNeeded, Sn = s.selNeeded;
    // Selected units that have men but lack none are given an estimated need in line with their
    // share of the men present: 1000 missing in all and 200 of 1000 men selected gives 200.
    if (Sh > 0 && Ah > 0 && An > 0 && Sn == 0) Sn = CeilDiv64(An * Sh, Ah);
    const int haveRatio = ClampedPercent(s.selPresent, s.allPresent, 100, s.selPresent > 0 ? 1 : 0);
    const int missingRatio = ClampedPercent(Sn, An, 100, Sn > 0 ? 1 : 0);
    // The first pass counts its units double, in the part and in the whole. Units with 200 of 1000
    // missing men weigh 400 of 1200, about a third instead of a fifth.
    if (pass_ == 0) {
        Ah += Sh;
        An += Sn;
        Sh *= 2;
        Sn *= 2;
    }
    const int adjustedHave = ClampedPercent(Sh, Ah, 100, Sh > 0 ? 1 : 0);
    // The last pass may use the full pools, since no later one needs a reserve. The two ratios of
    // men present only go to the log; this one scales the pools.
    const int adjusted = pass_ == 2 ? 100 : ClampedPercent(Sn, An, 100, Sn > 0 ? 1 : 0);
    const std::u16string nationName = EngWiden(NationName(n));
    LogLogistics(
        u">> %s's production (%d men all, %d men selected, %d ratio, %d adjusted ratio, %d missing men "
        u"all, %d missing men selected, %d missing ratio, %d missing adjusted ratio)",
        nationName, ClampI32(Ah), ClampI32(Sh), haveRatio, adjustedHave, ClampI32(An), ClampI32(Sn),
        missingRatio, adjusted);

    int64_t menAvail = PoolOf(n, items_.manpower), armAvail = PoolOf(n, items_.arms);
    if (pass_ < 2) {
        // With 10000 men in the pool and an adjusted ratio of 25, passes 0 and 1 work with 2500.
        menAvail = CeilDiv64(menAvail * adjusted, 100);
        armAvail = CeilDiv64(armAvail * adjusted, 100);
    }

    std::vector<ReplacementRow_s> rows;
    rows.reserve(size_t(k));
    int64_t totalMen = 0, totalArm = 0;
    for (int w = 1; w < kStatElemTypes; ++w) {
        const NationElemStat_s* st = ElemStatAt(stats_, n, w);
        if (!IsReplacedElementCode(ElementTypeCode(w)) || st->unitsNeed <= 0) continue;
        ReplacementRow_s r{};
        r.key = n * kStatElemTypes + w;
        r.nation = int16_t(n);
        r.type = int16_t(w);
        r.buildable = IsElementBuildableFor(w, n);
        r.men = ElementTypeMen(w);
        r.armCost = r.buildable ? gGroundElems[w].buildCost : 0;
        // Starts from the elements counted before the exchanges and applies the movements since:
        // additions and conversions on one side, losses and returns on the other.
        r.have =
            ClampI32(std::max<int64_t>(0, int64_t(st->addedToUnits) + st->inUnitsReady - st->damagedLost -
                                              st->sentBack + st->inUnitsDamaged + st->converted));
        r.realNeed = st->unitsNeed;
        r.pool = std::max(0, ElemPoolAt(gElemPool, n, w));
        r.need = r.realNeed;
        // Only the part the pool cannot cover is scaled. For a need of 50 with 20 in the pool, the
        // 30 missing are scaled and the 20 added back unchanged.
        if (r.pool < r.realNeed) r.need = ScaleReplacementCount(w, r.realNeed - r.pool, n) + r.pool;
        // A type the nation cannot build is limited to its pool and costs no armaments.
        r.toSend = r.buildable ? r.need : std::min(r.need, r.pool);
        r.toBuild = r.buildable ? std::max(0, r.need - r.pool) : 0;
        r.menCostSend = int64_t(r.men) * r.toSend;
        r.armCostBuild = int64_t(r.armCost) * r.toBuild;
        totalMen += r.menCostSend;
        totalArm += r.armCostBuild;
        rows.push_back(r);
    }

    // Only four fifths of what is available is planned; the rest can go out
    // one element at a time as a bonus.
    const int64_t menForRepl = CeilDiv64(menAvail * 8, 10), armForRepl = CeilDiv64(armAvail * 8, 10);
    const int64_t menLack = std::max<int64_t>(0, totalMen - menForRepl);
    const int64_t armLack = std::max<int64_t>(0, totalArm - armForRepl);
    LogLogistics(u">> Men Pool %d (%d reserved, %d for replacements), Total Men Cost %d, Men Lack %d",
                 ClampI32(PoolOf(n, items_.manpower)), ClampI32(menAvail), ClampI32(menForRepl),
                 ClampI32(totalMen), ClampI32(menLack));
    LogLogistics(u">> ARM Pool %d (%d reserved, %d for replacements), Total ARM Cost %d, ARM Lack %d",
                 ClampI32(PoolOf(n, items_.arms)), ClampI32(armAvail), ClampI32(armForRepl),
                 ClampI32(totalArm), ClampI32(armLack));

    int64_t finalMenTotal = 0, finalArmTotal = 0;
    for (ReplacementRow_s& r : rows) {
        // Each row bears the shortage in proportion to its cost. If 200 of 1000 men are lacking, a
        // row costing 500 loses 100 men; at 10 men each that is 10 elements, rounded up so the cut
        // is never too small.
        const int64_t menRed = CeilDiv64(r.menCostSend * menLack, totalMen);
        const int64_t armRed = CeilDiv64(r.armCostBuild * armLack, totalArm);
        const int64_t cutMen = r.men > 0 ? CeilDiv64(menRed, r.men) : 0;
        const int64_t cutArm = r.armCost > 0 ? CeilDiv64(armRed, r.armCost) : 0;
        const int64_t byMen = std::max<int64_t>(0, r.toSend - cutMen);
        const int64_t byArm = std::max<int64_t>(0, r.toBuild - cutArm);
        // Both limits apply, and pool elements need no armaments. With 50 to send, 30 to build and
        // 20 in the pool, cuts of 10 by men and 15 by armaments leave 40 against 15 + 20, so 35
        // are sent.
        r.finalSend = ClampI32(std::min(byMen, byArm + r.pool));
        // The pool is used first and only the rest is built: 35 sent with 20 in the pool means 15
        // built.
        r.finalBuild = std::max(0, r.finalSend - r.pool);
        const int64_t finalMen = int64_t(r.finalSend) * r.men, finalArm = int64_t(r.finalBuild) * r.armCost;
        // Measured against the real need, not the scaled one, so a type that was scaled down still
        // shows how short its units are.
        r.fill = CeilDiv64((int64_t(r.have) + r.finalSend) * 1000, int64_t(r.have) + r.realNeed);
        const int poolBefore = r.pool;
        r.pool = r.pool + r.finalBuild - r.finalSend;
        finalMenTotal += finalMen;
        finalArmTotal += finalArm;
        if (gLogisticsLogOn) {
            const ElemLogName_s e = ElemLogName(r.type);
            LogLogistics(
                u"[%d] %s (%s %d/%d%s %s) - %d men, %d arms, %d have, %d real need, %d need, %d pool, %d "
                u"toSend, %d toBuild, %d menCostSend, %d armCostBuild, %d menReduction, %d armReduction, "
                u"%d numMenRed, %d numArmRed, %d reducedByMen, %d reducedByArm, %d finalSend, %d "
                u"finalBuild, %d finalMen, %d finalFill",
                e.id, e.name, e.nation, e.month, e.year, DateMark(r.type), r.buildable ? u"+" : u"-", r.men,
                r.armCost, r.have, r.realNeed, r.need, poolBefore, r.toSend, r.toBuild, r.menCostSend,
                r.armCostBuild, menRed, armRed, cutMen, cutArm, byMen, byArm, r.finalSend, r.finalBuild,
                finalMen, r.fill);
        }
    }
    LogLogistics(u">> Final Men Cost %d, Final ARM Cost %d", ClampI32(finalMenTotal),
                 ClampI32(finalArmTotal));

    // The bonus: one element at a time to the row with the lowest fill.
    int64_t menLeft = menAvail - finalMenTotal, armLeft = armAvail - finalArmTotal;
    std::sort(rows.begin(), rows.end(), CompareReplacementRows);
    // Each round serves the first row in order that still has an open need and can be paid for. A
    // gift changes the fill, so the rows are sorted and the search starts over; it ends because
    // every gift reduces an open need.
    for (size_t i = 0; i < rows.size();) {
        ReplacementRow_s& r = rows[i];
        if (r.need - r.finalSend - r.bonusSend <= 0) {
            ++i;
            continue;
        }
        if (r.pool > 0) {
            // While the pool holds elements, the row is served from it at the cost of men alone.
            // If the men are lacking it is passed over, as building one would take the same men.
            if (r.men > menLeft) {
                ++i;
                continue;
            }
            --r.pool;
            menLeft -= r.men;
            ++r.bonusSend;
        } else if (r.buildable && r.men <= menLeft && r.armCost <= armLeft) {
            armLeft -= r.armCost;
            menLeft -= r.men;
            ++r.bonusBuild;
            ++r.bonusSend;
        } else {
            ++i;
            continue;
        }
        r.fill =
            CeilDiv64((int64_t(r.bonusSend) + r.have + r.finalSend) * 1000, int64_t(r.have) + r.realNeed);
        std::sort(rows.begin(), rows.end(), CompareReplacementRows);
        i = 0;
    }

    for (const ReplacementRow_s& r : rows) {
        // The planned and bonus parts are booked together. S leaves for the units and B is newly
        // built, so the element pool changes by B - S: with 35 sent and 15 built it falls by 20.
        const int S = r.finalSend + r.bonusSend, B = r.finalBuild + r.bonusBuild;
        if (r.bonusSend > 0 && gLogisticsLogOn) {
            const ElemLogName_s e = ElemLogName(r.type);
            LogLogistics(u"[%d] %s (%s %d/%d%s %s) - %d bonusSend, %d bonusBuild, %d finalFill", e.id, e.name,
                         e.nation, e.month, e.year, DateMark(r.type), r.buildable ? u"+" : u"-", r.bonusSend,
                         r.bonusBuild, r.fill);
        }
        if (S <= 0 && B <= 0) continue;
        const int w = r.type;
        NationElemStat_s* st = ElemStatAt(stats_, n, w);
        AddStat(&st->produced, B);
        AddStat(&st->addedToUnits, S);
        ElemCount_s* c = ElemCountAt(counts_, n, w);
        AddStat(&c->inUse, S);
        AddStat(&c->missing, -S);
        AddStat(&c->inPool, B - S);
        // Men are charged for every element sent, also those from the pool; armaments are charged
        // only for those built.
        AddPool(n, items_.manpower, -int64_t(S) * r.men);
        AddPool(n, items_.arms, -int64_t(B) * r.armCost);
        AddClampedI32(ElemPoolAt(gElemPool, n, w), B - S);
        AddClampedI32(ElemPoolAt(gElemBuilt, n, w), B);
        // Only new builds need trucks. Their use is booked in the Soviet row or, for each of the
        // other nations, in the German one.
        const int trucks = GetElementReplaceGroup(ElementTypeCode(w)) * B;
        if (trucks > 0) {
            const int used = TruckUse(side_, n, 0, trucks, false, "AddGroundReplacements");
            AddStat(ReplacementField(ItemStat(stats_, n == kNationSoviet ? kNationSoviet : kNationGermany,
                                              items_.vehicles),
                                     &NationElemStat_s::addedToUnits),
                    used);
        }
        AddStat(ReplacementField(ItemStat(stats_, n, items_.manpower), &NationElemStat_s::addedToUnits),
                int64_t(S) * r.men);
        AddStat(ReplacementField(ItemStat(stats_, n, items_.arms), &NationElemStat_s::addedToUnits),
                int64_t(B) * r.armCost);
        // Must follow the manpower charge above, because the Hiwi booking inside gives part of it
        // back.
        if (S > 0) Distribute(n, w, S, r.men);
    }
}

// Turns the need records into elements in the slots. Newcomers arrive ready, and the slot's
// experience and fatigue are averaged with theirs.
void ReplacementPass_c::Arrive() {
    for (NeedRecord_s& rec : needs_) {
        const int T = rec.added + rec.hiwisAdded + rec.bonusAdded + rec.bonusHiwisAdded;
        if (T <= 0) continue;
        ReplacementUnit_s& r = units_[size_t(rec.priorityIndex)];
        Unit_s& u = gUnits[rec.unit];
        Squad_s& s = u.sqd[rec.slot];
        // Read before the count is raised, since it is the weight of the old elements in the
        // averages below.
        const int K = Held(s), m = r.morale, e = r.experience;
        const int expBefore = s.exp, accBefore = s.expAccum, fatBefore = s.fat;
        // A slot without experience is given a rolled value first, so that zero does not pull the
        // average down.
        if (s.exp == 0) s.exp = ClampU8(RollNewElementExperience(rec.unit, m, false, e));
        const int fresh = RollNewElementExperience(rec.unit, m, K > 1, e);
        // Old elements weigh double: 10 with experience 60 and 5 newcomers with 40 give (60 * 20 +
        // 40 * 5) / 25 = 56. An empty slot has weight 0 and takes the newcomers' value.
        // Accumulated experience is thinned out the same way, with newcomers at 0.
        s.exp = ClampU8(WeightedAverageUp(s.exp, 2 * K, fresh, T));
        s.expAccum = ClampU8(WeightedAverageUp(s.expAccum, 2 * K, 0, T));
        // Fatigue uses single weights, and newcomers bring a fatigue of 5.
        s.fat = ClampU8(WeightedAverageUp(s.fat, K, 5, T));
        s.num = ClampI16(int64_t(s.num) + T);
        r.byReplacement = ClampI32(int64_t(r.byReplacement) + T);
        const int h = rec.hiwisAdded + rec.bonusHiwisAdded;
        if (h > 0) {
            const int code = ElementTypeCode(s.u);
            if (code == kElemCodeLaborSquad) {
                // The cap of 250 keeps the sum within the byte that stores it.
                u.hiwi_Lab = uint8_t(std::min(kHiwiRoomCap, u.hiwi_Lab + h));
                u.hiwi_LabId = uint8_t(rec.slot + 1);
            } else if (code == kElemCodeSupport) {
                u.hiwi_Sup = uint8_t(std::min(kHiwiRoomCap, u.hiwi_Sup + h));
                u.hiwi_SupId = uint8_t(rec.slot + 1);
            }
        }
        if (gLogisticsLogOn) {
            const UnitLogName_s n = UnitLogNameParts(rec.unit);
            const ElemLogName_s t = ElemLogName(s.u);
            LogLogistics(
                u"[%d.%d] %s %s receives %d x [%d] %s (%s %d/%d%s) (%d have, %d need, %d added, %d "
                u"hiwiAdded, %d bonusAdded, %d bonusHiwiAdded, exp %d -> %d, expAccum %d -> %d, fat %d -> "
                u"%d)",
                int(rec.unit), int(rec.slot), n.name, n.type, T, t.id, t.name, t.nation, t.month, t.year,
                DateMark(s.u), rec.have, rec.need, rec.added, rec.hiwisAdded, rec.bonusAdded,
                rec.bonusHiwisAdded, expBefore, int(s.exp), accBefore, int(s.expAccum), fatBefore,
                int(s.fat));
        }
    }
}

// Draws unit morale towards that of the newcomers, counting upgraded and replaced elements alike.
void ReplacementPass_c::BlendMorale() {
    for (const ReplacementUnit_s& r : units_) {
        const int64_t R = int64_t(r.byUpgrade) + r.byReplacement;
        if (R <= 0) continue;
        Unit_s& u = gUnits[r.id];
        // Counted after the arrivals, so subtracting R leaves the old elements. They weigh double:
        // of 30 elements 10 are new, so morale 60 and newcomers at 50 give (60 * 40 + 50 * 10) /
        // 50 = 58.
        const int before = u.morale, elements = CountUnitElements(r.id);
        u.morale = ClampI16(WeightedAverageUp(u.morale, ClampI32(2 * (elements - R)), r.morale, ClampI32(R)));
        if (gLogisticsLogOn) {
            const UnitLogName_s n = UnitLogNameParts(r.id);
            LogLogistics(
                u"[%d] %s %s received %d elements during upgrade and %d elements during replacements (%d "
                u"have, morale %d -> %d)",
                int(r.id), n.name, n.type, r.byUpgrade, r.byReplacement, elements, before, int(u.morale));
        }
    }
}

void ReplacementPass_c::WriteSummary(int n) {
    const int category = pass_ == 0   ? kEventCatRefitReplacementsA
                         : pass_ == 1 ? kEventCatRefitReplacementsB
                                      : kEventCatNormalReplacements;
    bool header = false;
    // Written when the first active type is found, so a nation without any activity leaves no
    // empty table behind.
    auto writeHeader = [&]() {
        header = true;
        if (n != kNationGermany && n != kNationSoviet) AddEventMessage(category, u" ");
        if (n != kNationSoviet) AddEventMessage(category, u"___ %s ___", EngWiden(NationName(n)));
        AddEventMessage(category, u"%-20.20s %8s %8s %8s %8s", u"RESOURCE", u"POOL", u"USED", u"BACK",
                        u"LOST");
        auto resource = [&](const char16_t* label, const NationElemStat_s* st) {
            // An item the data lacks has no row; it is printed as zeros.
            const NationElemStat_s z{};
            if (!st) st = &z;
            AddEventMessage(category, u"%-20.20s %8d %8d %8d %8d", label, st->inPool, st->addedToUnits,
                            st->sentBack, st->damagedLost);
        };
        resource(u"Manpower", ItemStat(stats_, n, items_.manpower));
        if (n == kNationGermany) resource(u"Hiwis", HiwiStatRow(stats_));
        auto material = [&](const char16_t* label, const NationElemStat_s* st) {
            AddEventMessage(category, u"%-20.20s %8d %8d", label, st ? st->inPool : 0,
                            st ? st->addedToUnits : 0);
        };
        material(u"Armaments", ItemStat(stats_, n, items_.arms));
        if (n == kNationGermany || n == kNationSoviet)
            material(u"Vehicles", ItemStat(stats_, n, items_.vehicles));
        AddEventMessage(category, u" ");
        AddEventMessage(category, u"%-26.26s %5s %7s %7s %7s %7s %7s %7s %7s %7s %7s", u"ELEMENT", u"DATE",
                        u"POOL", u"READY", u"DAMAGED", u"WANTED", u"BUILT", u"CONV", u"ADDED", u"BACK",
                        u"LOST");
    };
    // The outer loop over combat classes groups the lines by class, with types in table order
    // inside each class.
    for (int cls = 0; cls <= 9; ++cls) {
        for (int w = 1; w < kStatElemTypes && w < kMaxGroundElems; ++w) {
            const int code = ElementTypeCode(w);
            if (!(code < 96 || code == kElemCodeSupport) || GetElementCombatClass(code) != cls) continue;
            const NationElemStat_s* st = ElemStatAt(stats_, n, w);
            // Conversion can be negative for the type that gave up elements. Its absolute value is
            // added so that it shows as activity instead of cancelling other movements.
            const int64_t activity = int64_t(st->inUnitsReady) + st->inUnitsDamaged + st->unitsNeed +
                                     st->produced + st->addedToUnits + st->sentBack + st->damagedLost +
                                     std::llabs(st->converted);
            if (activity <= 0) continue;
            if (!header) writeHeader();
            const GroundElem_s& e = gGroundElems[w];
            AddEventMessage(category, u"%-26.26s %2d/%2d %7d %7d %7d %7d %7d %7d %7d %7d %7d",
                            EngWiden(FieldText(e.name)), int(e.month), int(e.year) % 100, st->inPool,
                            st->inUnitsReady, st->inUnitsDamaged, st->unitsNeed, st->produced, st->converted,
                            st->addedToUnits, st->sentBack, st->damagedLost);
            if (gLogisticsLogOn) {
                const ElemLogName_s l = ElemLogName(w);
                const ElemCount_s* c = ElemCountAt(counts_, n, w);
                LogLogistics(
                    u">> %s [%d] %s (%s %s %d/%d%s): %d span left, %d turn build, %d toProduce, %d in pool, "
                    u"%d in units ready, %d in units damaged, %d converted, %d units need, %d produced, %d "
                    u"added to units, %d sent back, %d damaged lost (status: %d in pool, %d in use, %d is "
                    u"missing)",
                    EngWiden(NationName(n)), l.id, l.name, l.nation, EngWiden(gElemTypeNames[code]), l.month,
                    l.year, DateMark(w), st->spanLeft, st->turnBuild, st->toProduce, st->inPool,
                    st->inUnitsReady, st->inUnitsDamaged, st->converted, st->unitsNeed, st->produced,
                    st->addedToUnits, st->sentBack, st->damagedLost, c->inPool, c->inUse, c->missing);
            }
        }
    }
}

void ReplacementPass_c::Run() {
    LogLogistics(u">> Replacement Phase %d for player %d", pass_, side_);
    ScanUnits();
    // With no unit selected the pass ends here, without statistics or a summary.
    if (units_.empty()) return;
    // Sorting comes before WorkElements, which stores positions in this order and lets the first
    // units draw on the pools first.
    std::sort(units_.begin(), units_.end(), [this](const ReplacementUnit_s& a, const ReplacementUnit_s& b) {
        return CompareReplacementUnits(side_, a, b);
    });
    FillNationStats();
    // All units are counted before the first exchange; counting each just before its own work
    // would mix in elements already moved for others.
    for (const ReplacementUnit_s& r : units_)
        CountMen(r);
    needs_.reserve(units_.size() * 4);
    for (size_t i = 0; i < units_.size(); ++i)
        WorkElements(int(i));
    if (!needs_.empty()) {
        for (int n : SideNations(side_))
            Allocate(n);
        Arrive();
        BlendMorale();
    }
    for (const ReplacementUnit_s& r : units_)
        ConvertSupportSquads(r.id, refit_, r.distance, stats_, counts_, r.morale, r.experience);
    for (int n : SideNations(side_))
        WriteSummary(n);
    const int after = AddPoolVehicles(side_, 0);
    // The vehicles the pool lost count as spent; those TruckUse used up are
    // booked there already, so only the rest is added (counting them twice
    // would unbalance the vehicle report).
    if (side_ >= 0 && side_ < 3) {
        const int64_t booked = gGameState.vehicleFlowStats[side_][kVehicleFlowSpent] - spentBefore_;
        // If the pool fell from 1000 to 900 and TruckUse has booked 60 of that, 40 are added here.
        const int64_t spent = int64_t(vehiclesBefore_) - after - booked;
        AddClampedI32(gGameState.vehicleFlowStats[side_][kVehicleFlowSpent], spent);
        AddClampedI32(gGameState.vehicleFlowStats[side_][kVehicleFlowSpent + 1], spent);
    }
    if (after != vehiclesBefore_)
        LogLogistics(u">> Vehicle pool changed from %d to %d (%d)", vehiclesBefore_, after,
                     after - vehiclesBefore_);
}

} // namespace

// Higher priority first, then the shorter supply distance. On a tie the Axis side prefers the
// lower x and the Soviet side the higher one, and the unit id makes the order complete.
bool CompareReplacementUnits(int side, const ReplacementUnit_s& a, const ReplacementUnit_s& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.x != b.x) return side == kSideAxis ? a.x < b.x : a.x > b.x;
    return a.id < b.id;
}

// The emptiest slot first, then the one with fewer bonus elements, then the unit's priority.
// Position and slot together identify a record within a pass, so no two records tie.
bool CompareReplacementNeeds(const NeedRecord_s& a, const NeedRecord_s& b) {
    if (a.fill != b.fill) return a.fill < b.fill;
    const int64_t ba = int64_t(a.bonusAdded) + a.bonusHiwisAdded,
                  bb = int64_t(b.bonusAdded) + b.bonusHiwisAdded;
    if (ba != bb) return ba < bb;
    if (a.priorityIndex != b.priorityIndex) return a.priorityIndex < b.priorityIndex;
    return a.slot < b.slot;
}

// Runs one of the passes 0 to 2 and does nothing for other numbers, an unknown side, a turn below
// 1 or missing marks. The marks need an entry per unit id, and the same array must be handed to
// the later passes for them to know which units were served.
void RunReplacementPhase(int side, int pass, uint8_t* doneMarks) {
    if (gGameState.turn < 1 || pass < 0 || pass > 2 || (side != kSideAxis && side != kSideSoviet) ||
        !doneMarks)
        return;
    // Has to be a named object: a temporary would be destroyed before the pass starts, and the
    // swap search would scan every type again.
    const UpgradeCandidateIndex_c index;
    ReplacementPass_c(side, pass, doneMarks).Run();
}

// How many of the candidates may be Hiwis in this slot. A labor slot with 40 held, 20 candidates
// and 30 Hiwis has a total of 60, of which 70 percent or 42 may be Hiwis, so there is room for 12;
// with 85 men in the pool at 10 each the answer is 8.
int GetHiwiAssignmentRoom(int unit, int slot, int regularAdded, int hiwiAdded, int candidates) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kUnitSlots) return 0;
    const Unit_s& u = gUnits[unit];
    const Squad_s& s = u.sqd[slot];
    const int code = ElementTypeCode(s.u);
    const int64_t total = int64_t(Held(s)) + regularAdded + hiwiAdded + candidates;
    if (IsDateBefore(1942, 1, 1) || s.u <= 0 || total < 1 || u.nat != kNationGermany || u.hq == 1 ||
        (code != kElemCodeLaborSquad && code != kElemCodeSupport))
        return 0;
    const bool labour = code == kElemCodeLaborSquad;
    const int current = labour ? u.hiwi_Lab : u.hiwi_Sup;
    const int tie = labour ? u.hiwi_LabId : u.hiwi_SupId;
    // Each kind of assignment belongs to one slot, so while it holds Hiwis a second slot of the
    // same kind gets none.
    if (current > 0 && tie != 0 && tie != slot + 1) return 0;
    const int p = labour ? 70 : u.guards == 3 ? 10 : 30;
    const int64_t room =
        std::max<int64_t>(0, std::min<int64_t>(kHiwiRoomCap, total * p / 100) - current - hiwiAdded);
    const int men = ElementTypeMen(s.u);
    if (men <= 0) return 0;
    const int64_t fromPool = std::max<int64_t>(0, gGameState.hiwiReturned) / men;
    return int(std::max<int64_t>(0, std::min({room, fromPool, int64_t(candidates)})));
}

// Appends a record for each slot with a need and raises the nation's total by the same count;
// Distribute divides by that total, so the two must stay in step. The array needs space for 32
// more records after the current count.
void CollectUnitElementNeeds(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s*,
                             NeedRecord_s* needs, int* needCount, int priorityIndex) {
    if (!IsUnitId(unit) || !needs || !needCount) return;
    const Unit_s& u = gUnits[unit];
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        const SlotNeed_s need = GetSlotReplacementNeed(unit, refit, distance, slot);
        if (need.type <= 0 || need.count <= 0) continue;
        const int code = ElementTypeCode(need.type);
        if (!(code < 96 || code == kElemCodeSupport)) continue;
        AddStat(ReplacementField(ElemStatAt(stats, u.nat, need.type), &NationElemStat_s::unitsNeed),
                need.count);
        const Squad_s& s = u.sqd[slot];
        NeedRecord_s rec{};
        rec.priorityIndex = priorityIndex;
        rec.nation = u.nat;
        rec.unit = int16_t(unit);
        rec.slot = int16_t(slot);
        rec.type = int16_t(need.type);
        rec.have = Held(s);
        rec.need = need.count;
        // The divisor cannot be zero, because slots without a positive need were skipped above.
        // With 10 held and 5 wanted the fill is 667.
        rec.fill = CeilDiv(rec.have * 1000, rec.have + rec.need);
        needs[(*needCount)++] = rec;
        if (gLogisticsLogOn) {
            const UnitLogName_s n = UnitLogNameParts(unit);
            const ElemLogName_s e = ElemLogName(need.type);
            LogLogistics(u"[%d.%d] %s %s wants %d x [%d] %s (%s %d/%d%s) (%d ready, %d damaged, 0.%d fill)",
                         unit, slot, n.name, n.type, need.count, e.id, e.name, e.nation, e.month, e.year,
                         DateMark(need.type), int(s.num), int(s.dam), rec.fill);
        }
    }
}
