/*
 * Works out how many pounds of supplies, ammunition and fuel units lack, and moves that stock
 * between locations, HQs and the units they hold off the map. Wants come from needs, held stock
 * and percentages; deliveries are then cut for missing vehicles or Soviet leader checks, and
 * excess goes back to a location in whole tons. Unit stocks are in pounds, while location stores
 * and HQ dumps are in tons, so each transfer between them has to round. Reports go to gUnitAux
 * under the current phase, losses to gSupplyBalance. While a path scope is open, unit lists and
 * path costs are reused, so units must keep their places and HQs until it closes.
 */
#include "turn/supply/supply_amounts.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ai/values/north_edge_zone.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_checks.h"
#include "forces/units/element_types.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/move/search_facts.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/scratch_unit.h"
#include "turn/supply/supply_log.h"
#include "turn/supply/supply_network.h"

namespace {

// Counts the open path scopes. The unit lists and kept path costs are used only while it is above
// 0, and only the outermost scope clears them.
int gScratchPathDepth = 0;

// Unit ids by a key (a holder, a supplying HQ), ascending within a key,
// gathered once while a path scope is open: units do not move or change
// their HQ then, so the ids a key lists are those a scan would find.
struct UnitGroups_s {
    // Cleared when the outermost scope opens and closes, so the lists are built at the first
    // lookup in a scope and not before.
    bool made = false;
    std::vector<std::vector<int32_t>> ids;

    // Empties the inner lists without discarding them, so later scopes can reuse their storage.
    // Key 0 stands for a unit that belongs to no list, and scratch units are never gathered.
    template <class KeyOf> void Make(int keys, KeyOf keyOf) {
        if (ids.size() != size_t(keys)) ids.resize(size_t(keys));
        for (std::vector<int32_t>& l : ids)
            l.clear();
        const int end = std::min<int>(gUnitCount, kFirstScratchUnit);
        for (int id = 1; id < end; ++id) {
            const int key = keyOf(id);
            if (key > 0 && key < keys) ids[size_t(key)].push_back(id);
        }
        made = true;
    }
    // Null outside a scope, in the plain computation and for a key no list
    // holds (the reader scans the table).
    template <class KeyOf> const std::vector<int32_t>* Find(int key, int keys, KeyOf keyOf) {
        if (gScratchPathDepth <= 0 || PlainSupplySearches() || key <= 0 || key >= keys) return nullptr;
        if (!made) Make(keys, keyOf);
        return &ids[size_t(key)];
    }
};

// Holders are unit ids and location references (id + 8192).
constexpr int kHolderKeys = kUnitRefLocation + kMaxCities;
// Each group must be asked with one key function throughout, because the made flag does not record
// which function filled the lists.
UnitGroups_s gHeldUnits, gSuppliedUnits;

// Answers 0 for a unit standing on the map even when its hhq is set: only units at x below 1 count
// as held.
int HeldKey(int id) {
    const Unit_s& u = gUnits[id];
    return u.type >= 1 && u.x < 1 ? u.hhq : 0;
}

int SuppliedKey(int id) {
    return gUnits[id].type >= 1 ? SupplyingHqUnit(id) : 0;
}

// The units held off the map by a holder (a unit id, or a location id + 8192)
// that are on the map by the rules.
template <class F> void ForEachHeldUnit(int holder, F&& f) {
    const int end = std::min<int>(gUnitCount, kFirstScratchUnit);
    // The same tests run on listed and scanned ids, so both ways visit the same units in the same
    // ascending order. The id == holder test stops a unit from being treated as held by itself.
    auto visit = [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.hhq != holder || u.x >= 1 || u.type < 1 || id == holder) return;
        if (!IsUnitOnMap(id)) return;
        f(id);
    };
    if (const std::vector<int32_t>* listed = gHeldUnits.Find(holder, kHolderKeys, HeldKey)) {
        for (int id : *listed)
            if (id < end) visit(id);
        return;
    }
    for (int id = 1; id < end; ++id)
        visit(id);
}

bool IsStaticStatus(int unit) {
    return unit >= 0 && unit < kMaxUnits && gGameState.unitStatus[unit] == kUnitStatusStatic;
}

} // namespace

// Rounds up, so a single pound already counts as a ton; zero and negative amounts give 0.
int LbsToTons(int64_t lb) {
    return lb <= 0 ? 0 : ClampI32((lb + kPoundsPerTon - 1) / kPoundsPerTon);
}

// Rounds down, for stock that may only leave in whole tons: anything short of a full ton gives 0.
int LbsToTonsFloor(int64_t lb) {
    return lb < kPoundsPerTon ? 0 : ClampI32(lb / kPoundsPerTon);
}

// Rounds away from zero on both sides: 1 lb gives 1 ton and -1 lb gives -1 ton.
int LbsToTonsSigned(int64_t lb) {
    return lb >= 0 ? LbsToTons(lb) : -LbsToTons(-lb);
}

int SupplyPhaseIndex() {
    return gGameState.supplyPhase ? 1 : 0;
}

int LogisticsLevel(int side) {
    if (side < 0 || side > 3) return 100;
    return gGameState.options.words[side][kOptLogisticsLevel];
}

// A level of 0 becomes 1 so that callers can divide by the result.
int LogisticsLevelDivisor(int side) {
    const int l = LogisticsLevel(side);
    return l == 0 ? 1 : l;
}

// Answers 0 when the supplying HQ is not a valid unit id, so callers can use the result as a key
// or test it against 0.
int SupplyingHqUnit(int unit) {
    const int h = GetSupplyingHq(unit);
    return IsUnitId(h) ? h : 0;
}

// The dumps are kept as the counts of two squad slots. Every mode other than kDeliverSupplies
// reads the fuel slot.
int HqDump(int unit, int mode) {
    if (!IsUnitId(unit)) return 0;
    return gUnits[unit].sqd[mode == kDeliverSupplies ? kHqSupplyDumpSlot : kHqFuelDumpSlot].num;
}

// Holds the dump between 0 and kDumpMax without reporting what did not fit, so a caller that must
// account for every ton has to compare before and after.
void SetHqDump(int unit, int mode, int64_t tons) {
    if (!IsUnitId(unit)) return;
    Squad_s& dump = gUnits[unit].sqd[mode == kDeliverSupplies ? kHqSupplyDumpSlot : kHqFuelDumpSlot];
    dump.num = int16_t(std::clamp<int64_t>(tons, 0, kDumpMax));
    // Disruption left from a battle stays within the tons still held.
    dump.dis = std::min(dump.dis, dump.num);
}

// Scaled need less scaled held stock, never below 0. With need 1000, held 400, a need ratio of
// 150/100 and a held ratio of 1/1, the want is 1500 - 400 = 1100.
int64_t GetUnitSupplyWant(int unit, int kind, int64_t needNum, int64_t needDen, int64_t heldNum,
                          int64_t heldDen) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    int32_t* need = kind == kWantSupplies ? &u.sNeed : kind == kWantAmmo ? &u.aNeed : &u.fNeed;
    int32_t* held = kind == kWantSupplies ? &u.sup : kind == kWantAmmo ? &u.ammo : &u.fuel;
    // These write through to the unit's record, so merely asking for a want also resets a negative
    // need or stock to 0.
    if (*need < 0) *need = 0;
    if (*held < 0) *held = 0;
    // Command HQs never want ammunition for themselves; PassHqSuppliesToHeldUnits relies on other
    // steps to clear what they hold.
    if (kind == kWantAmmo && IsCommandHqLevel(u.hq)) return 0;
    if (needDen == 0) needDen = 1;
    if (heldDen == 0) heldDen = 1;
    const int64_t w = int64_t(*need) * needNum / needDen - int64_t(*held) * heldNum / heldDen;
    return w > 0 ? w : 0;
}

// Adds the wants of the held units to the unit's own. With flatForSupport the held units are
// measured at plain need less held stock, whatever ratios apply to the unit itself.
SupplyWants_s GetUnitAndSupportWant(int unit, int needNum, int needDen, int heldNum, int heldDen,
                                    bool flatForSupport) {
    SupplyWants_s w;
    if (!IsUnitOnMap(unit)) return w;
    w.supplies = GetUnitSupplyWant(unit, kWantSupplies, needNum, needDen, heldNum, heldDen);
    w.ammo = GetUnitSupplyWant(unit, kWantAmmo, needNum, needDen, heldNum, heldDen);
    w.fuel = GetUnitSupplyWant(unit, kWantFuel, needNum, needDen, heldNum, heldDen);
    // A unit without positive stack weight answers for itself alone, and its held units are left
    // out.
    if (GetUnitStackWeight(unit, true, true) <= 0) return w;
    ForEachHeldUnit(unit, [&](int id) {
        const int nn = flatForSupport ? 1 : needNum, nd = flatForSupport ? 1 : needDen;
        const int hn = flatForSupport ? 1 : heldNum, hd = flatForSupport ? 1 : heldDen;
        w.supplies += GetUnitSupplyWant(id, kWantSupplies, nn, nd, hn, hd);
        w.ammo += GetUnitSupplyWant(id, kWantAmmo, nn, nd, hn, hd);
        w.fuel += GetUnitSupplyWant(id, kWantFuel, nn, nd, hn, hd);
    });
    return w;
}

// Sums vehicles over the unit and those it holds. skipHqOwn leaves out a command HQ's own
// vehicles, yet the HQ is still included in count.
UnitVehicles_s GetUnitVehicles(int unit, bool skipHqOwn) {
    UnitVehicles_s v;
    if (!IsUnitOnMap(unit)) return v;
    const Unit_s& u = gUnits[unit];
    v.count = 1;
    if (!(skipHqOwn && IsCommandHqLevel(u.hq))) {
        v.held += std::max(0, u.truck);
        v.needed += std::max(0, u.vNeed);
    }
    ForEachHeldUnit(unit, [&](int id) {
        ++v.count;
        v.held += std::max(0, gUnits[id].truck);
        v.needed += std::max(0, gUnits[id].vNeed);
    });
    return v;
}

// Share of the movement allowance left, rounded up: 1 of 16 points gives 100 / 16, so 7 percent. A
// unit off the map is measured by its superior HQ, as it does not move by itself.
int GetUnitMovePercent(int unit) {
    if (!IsUnitOnMap(unit)) return 0;
    const Unit_s& u = gUnits[unit];
    if (u.hhq <= 0) return 0;
    // A holder reference from kUnitRefLocation upward names a location, which has no movement to
    // spend, so the answer is full.
    if (IsPartisanUnit(unit) || u.hhq >= kUnitRefLocation) return 100;
    const int id = u.x < 1 ? SuperiorHqUnit(unit) : unit;
    if (!IsUnitId(id)) return 100;
    const Unit_s& m = gUnits[id];
    if (m.buildUp) return 0;
    if (m.move > 0 && m.cur != m.move && m.frozen == 0 && !IsStaticStatus(id))
        return std::clamp(CeilDiv(m.cur * 100, m.move), 0, 100);
    return 100;
}

// Only B is computed by proportion; A takes the rest, so the two always add up to the full
// tonnage. For 4 tons with a = 100 and b = 300, B gets 3 tons and A gets 1. With nothing to weigh
// by, the load is halved.
void SplitTonsBetween(int64_t tons, int64_t a, int64_t b, int64_t* outA, int64_t* outB) {
    const int64_t lb = tons * kPoundsPerTon;
    int64_t B = 0;
    if (a + b <= 0)
        B = lb / 2;
    else
        B = int64_t(double(lb) * double(b) / double(a + b));
    *outB = B;
    *outA = lb - B;
}

// Cuts a delivery when the unit and those it holds are short of vehicles. With 30 held of 60
// needed the percentage is 25 + 50 = 75, so 1000 lb becomes 750. Even with no vehicles half
// arrives.
int64_t ScaleDeliveryForVehicles(int unit, int source, int range, int mp, int64_t lb) {
    const UnitVehicles_s v = GetUnitVehicles(unit, false);
    UnitAux_s& aux = gUnitAux[IsUnitId(unit) ? unit : 0];
    const Unit_s& u = UnitAt(unit);
    // Sources from kFirstScratchUnit upward, which take in the pseudo HQ and location references,
    // never cause a cut, nor does a unit in build-up.
    bool cut = IsUnitId(unit) && source < kFirstScratchUnit && u.inSupply != kInSupplySpecial &&
               v.needed > 0 && v.held < v.needed && u.buildUp == 0;
    if (cut) {
        const bool offMapFromUnit = u.x < 1 && source < kUnitRefLocation;
        const bool onMapMoving = u.x >= 1 && (!IsStaticStatus(unit) || (range > 3 && mp > 9));
        // A static unit on the map is cut only when its source is both more than 3 hexes and more
        // than 9 movement points away; other units on the map are cut at any distance.
        cut = offMapFromUnit || onMapMoving;
    }
    if (!cut) {
        if (IsUnitId(unit)) aux.vehiclesPct = 100;
        return lb;
    }
    const int c = int(int64_t(v.held) * 50 / v.needed) + 50;
    aux.vehiclesPct = c;
    return CeilDiv64(int64_t(c) * lb, 100);
}

// Non-Soviet units pass through unchanged. In 1941 two failed checks at a level below 110 leave
// 100 / 2 / 2 = 25 percent. The level read is that of gGameState.playerSide, not of the unit's
// side.
int64_t ApplySovietDeliveryModifier(int unit, int64_t lb, bool noRecord) {
    if (!IsUnitId(unit) || gUnits[unit].player != kSideSoviet) return lb;
    const int level = LogisticsLevel(gGameState.playerSide);
    int c = 100;
    // The leader check stands before the level test, so it is rolled in 1941 whatever the level.
    // Swapping the two would change how many rolls are made.
    if (gGameState.year == 1941 && !RollLeaderAdminCheck(unit) && level < 110) c = 50;
    if (IsDateBefore(1943, 1, 1) && !RollLeaderAdminCheck(unit) && level < 120) c /= 2;
    if (!noRecord) gUnitAux[unit].sovietAmmoPct[SupplyPhaseIndex()] = c;
    return lb * c / 100;
}

// Turns pounds into a charge on the armaments pool. Without random rounding the part below a ton
// is carried to the next call: three quarters of a ton carried plus half a ton charges 1 ton and
// carries a quarter. With it, a random draw replaces the carry and the running totals stay
// untouched.
void ChargeSupplyTransport(int unit, int64_t lb, bool randomRounding) {
    GameState_s& gs = gGameState;
    int64_t tons = 0;
    if (!randomRounding) {
        gs.ammoCharged = ClampI32(int64_t(gs.ammoCharged) + lb);
        const int64_t total = int64_t(gs.ammoChargeRemainder) + lb;
        tons = total / kPoundsPerTon;
        gs.armamentsCharged = ClampI32(int64_t(gs.armamentsCharged) + tons);
        gs.ammoChargeRemainder = int32_t(total % kPoundsPerTon);
    } else {
        tons = (GetUnitRandom(unit, kPoundsPerTon) + lb) / kPoundsPerTon;
    }
    // Two separate rolls, each halving with truncation: 5 tons can fall to 2 and then 1.
    // armamentsCharged has already been raised by the full tons.
    if (RollLeaderAdminCheck(unit)) tons /= 2;
    if (RollLeaderAdminCheck(unit)) tons /= 2;
    ChargeArmamentsPool(unit, ClampI32(tons), randomRounding);
}

// Pays all the tons from one pool or nothing: first the unit's own nation, then, for Axis units,
// the German pool. False means that no pool was lowered.
bool ChargeArmamentsPool(int unit, int tons, bool noRecord) {
    const int e = FindElementTypeByCode(kElemCodeArtilleryFactory);
    if (e <= 0 || !IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    int32_t& own = ElemPoolAt(gElemPool, u.nat, e);
    if (IsPoolNation(u.nat) && own >= tons) {
        own -= tons;
    } else {
        int32_t& german = ElemPoolAt(gElemPool, kNationGermany, e);
        if (u.player == kSideAxis && german >= tons)
            german -= tons;
        else
            return false;
    }
    // Slot 0 of gUnitAux belongs to no unit and serves as a running total here, in tons although
    // the field holds pounds for real units, and under index 0 in both phases.
    if (!noRecord) gUnitAux[0].ammoGot[0] = ClampI32(int64_t(gUnitAux[0].ammoGot[0]) + tons);
    return true;
}

// The transport charge covers the full amount, before the Soviet cut. If 1000 lb is cut to 50
// percent, the unit gains 500 and the other 500 is booked as lost.
int64_t TakeAmmunition(int unit, int64_t lb) {
    if (lb <= 0 || !IsUnitId(unit)) return 0;
    ChargeSupplyTransport(unit, lb, false);
    const int64_t got = ApplySovietDeliveryModifier(unit, lb, false);
    gSupplyBalance.lostLbs += lb - got;
    Unit_s& u = gUnits[unit];
    u.ammo = ClampI32(int64_t(u.ammo) + got);
    gGameState.ammoDelivered = ClampI32(int64_t(gGameState.ammoDelivered) + got);
    return got;
}

namespace {

// Serves the held units in ascending id order from what the holder has left, so low ids come first
// when stock is short. pctA scales supplies or fuel, pctB ammunition. lowerHolderReport decides
// whether the amounts passed on also come off the holder's report.
void PassToHeld(int unit, int mode, int pctA, int pctB, bool lowerHolderReport) {
    if (!IsUnitId(unit)) return;
    const int p = SupplyPhaseIndex(), k = DeliveryKind(mode);
    ForEachHeldUnit(unit, [&](int id) {
        Unit_s& holder = gUnits[unit];
        Unit_s& it = gUnits[id];
        UnitAux_s& ha = gUnitAux[unit];
        UnitAux_s& ia = gUnitAux[id];
        it.inSupply = holder.inSupply;
        // In the second phase, a unit that already received this kind in the first keeps its
        // recorded source and distances.
        if (p == 0 || ia.received[0][k] == 0) {
            ia.unitSource[p][k] = unit;
            ia.mpToHq[p] = ia.rangeToHq[p] = 0;
            ia.vehiclesPct = ha.vehiclesPct;
        }
        if (mode == kDeliverSupplies) {
            // buildUp raises the need by that many percent. With need 1000, held 400, buildUp 50
            // and pctA 80, the want is 1500 - 400 = 1100 and 880 is passed, if the holder has it.
            int64_t s = GetUnitSupplyWant(id, kWantSupplies, 100 + it.buildUp, 100, 1, 1) * pctA / 100;
            s = std::clamp<int64_t>(s, 0, std::max(0, holder.sup));
            holder.sup -= int32_t(s);
            it.sup = ClampI32(int64_t(it.sup) + s);
            int64_t a = GetUnitSupplyWant(id, kWantAmmo, 100 + it.buildUp, 100, 1, 1) * pctB / 100;
            a = std::clamp<int64_t>(a, 0, std::max(0, holder.ammo));
            holder.ammo -= int32_t(a);
            it.ammo = ClampI32(int64_t(it.ammo) + a);
            if (lowerHolderReport) {
                ha.supplyGot[p] = ClampI32(int64_t(ha.supplyGot[p]) - s);
                ha.ammoGot[p] = ClampI32(int64_t(ha.ammoGot[p]) - a);
            }
            ia.supplyGot[p] = ClampI32(int64_t(ia.supplyGot[p]) + s);
            ia.ammoGot[p] = ClampI32(int64_t(ia.ammoGot[p]) + a);
            ia.sovietAmmoPct[p] = ha.sovietAmmoPct[p] != 0 ? ha.sovietAmmoPct[p] : 100;
            // Supplies and ammunition are added before rounding up, so two part loads that fit in
            // one ton count as one.
            ia.received[p][0] += LbsToTons(s + a);
        } else {
            int64_t f = GetUnitSupplyWant(id, kWantFuel, 100 + it.buildUp, 100, 1, 1) * pctA / 100;
            f = std::clamp<int64_t>(f, 0, std::max(0, holder.fuel));
            holder.fuel -= int32_t(f);
            it.fuel = ClampI32(int64_t(it.fuel) + f);
            if (lowerHolderReport) ha.fuelGot[p] = ClampI32(int64_t(ha.fuelGot[p]) - f);
            ia.fuelGot[p] = ClampI32(int64_t(ia.fuelGot[p]) + f);
            ia.received[p][1] += LbsToTons(f);
        }
    });
}

} // namespace

void PassSuppliesToHeldUnits(int unit, int mode, int pctA, int pctB) {
    PassToHeld(unit, mode, pctA, pctB, true);
}

// After the normal hand-down the HQ must end without ammunition: the rest is shared among held
// units by need, even beyond their wants, and turns into supplies if none of them needs any. The
// HQ's own report is not lowered.
void PassHqSuppliesToHeldUnits(int hq, int mode, int pctA, int pctB) {
    PassToHeld(hq, mode, pctA, pctB, false);
    if (mode != kDeliverSupplies || !IsUnitId(hq)) return;
    Unit_s& h = gUnits[hq];
    if (h.ammo > 0) {
        int64_t total = 0;
        int largest = 0;
        ForEachHeldUnit(hq, [&](int id) {
            const int32_t need = gUnits[id].aNeed;
            if (need <= 0) return;
            total += need;
            // The strict comparison keeps the lowest id among equal needs.
            if (largest == 0 || need > gUnits[largest].aNeed) largest = id;
        });
        if (total > 0) {
            // Shares are taken from this fixed starting amount, because h.ammo shrinks as they are
            // handed out. With 100 lb and three equal needs each gets 33, and the last pound goes
            // to the largest.
            const double ammo = h.ammo;
            ForEachHeldUnit(hq, [&](int id) {
                Unit_s& it = gUnits[id];
                if (it.aNeed <= 0 || h.ammo <= 0) return;
                const int64_t share =
                    std::min<int64_t>(int64_t(double(it.aNeed) / double(total) * ammo), h.ammo);
                h.ammo -= int32_t(share);
                it.ammo = ClampI32(int64_t(it.ammo) + share);
            });
            if (h.ammo > 0 && largest > 0) {
                gUnits[largest].ammo = ClampI32(int64_t(gUnits[largest].ammo) + h.ammo);
                h.ammo = 0;
            }
        }
    }
    if (h.ammo > 0) {
        h.sup = ClampI32(int64_t(h.sup) + h.ammo);
        h.ammo = 0;
    }
}

// Tops up each held unit to the HQ's own fill percentage. With c at 60, a unit that needs 200 and
// holds 50 wants 120 - 50 = 70.
void SupplyHqSupportUnits(int hq, int kind) {
    if (!IsUnitId(hq)) return;
    ForEachHeldUnit(hq, [&](int id) {
        Unit_s& h = gUnits[hq];
        int32_t& held = kind == kWantSupplies ? h.sup : kind == kWantAmmo ? h.ammo : h.fuel;
        const int32_t need = kind == kWantSupplies ? h.sNeed : kind == kWantAmmo ? h.aNeed : h.fNeed;
        // Worked out anew for each unit, since every transfer lowers what the HQ holds and thus
        // the level offered to the next.
        const int c = ClampedPercent(held, need, 100, 0);
        const int64_t take =
            std::clamp<int64_t>(GetUnitSupplyWant(id, kind, c, 100, 1, 1), 0, std::max(0, held));
        Unit_s& it = gUnits[id];
        int32_t& mine = kind == kWantSupplies ? it.sup : kind == kWantAmmo ? it.ammo : it.fuel;
        held -= int32_t(take);
        mine = ClampI32(int64_t(mine) + take);
    });
}

// Sends back what exceeds twice the need, or the plain need for an air base, in whole tons; the
// part below a ton stays with the unit. The phase report is lowered too, so it shows the net
// amount received.
void ReturnExcessSupplies(int unit, int mode, int location) {
    if (!IsUnitId(unit) || !IsLiveLocation(location)) return;
    Unit_s& u = gUnits[unit];
    UnitAux_s& aux = gUnitAux[unit];
    // Stock gathered for a build-up is meant to exceed the need, so it is not treated as excess.
    if (u.buildUp != 0 || aux.hqBuildUpUsed != 0) return;
    City_s& c = gCities.city[location];
    const int p = SupplyPhaseIndex();
    const int64_t m = u.hq == kHqAirBase ? 1 : 2;
    if (mode == kDeliverSupplies) {
        const int64_t es = std::max<int64_t>(int64_t(u.sup) - int64_t(u.sNeed) * m, 0);
        const int64_t ea = std::max<int64_t>(int64_t(u.ammo) - int64_t(u.aNeed) * m, 0);
        // The two excesses are joined before rounding down: 0.6 ton of each makes 1 ton to return,
        // where rounding each alone would return none.
        const int t = LbsToTonsFloor(es + ea);
        if (t < 1) return;
        int64_t A = 0, B = 0;
        SplitTonsBetween(t, es, ea, &A, &B);
        u.sup = ClampI32(int64_t(u.sup) - A);
        u.ammo = ClampI32(int64_t(u.ammo) - B);
        aux.supplyGot[p] = ClampI32(int64_t(aux.supplyGot[p]) - A);
        aux.ammoGot[p] = ClampI32(int64_t(aux.ammoGot[p]) - B);
        c.supplyStore = ClampI32(int64_t(c.supplyStore) + t);
        if (gLogisticsLogOn)
            LogLogistics(u"[%d] %s %s returned %d lbs of supplies and %d lbs of ammo to [%d] %s as %d tons "
                         u"of supply (%d store)",
                         unit, UnitLogName(unit), UnitLogSuffix(unit), int(A), int(B), location,
                         CityLogName(location), t, int(c.supplyStore));
    } else {
        const int t = LbsToTonsFloor(std::max<int64_t>(int64_t(u.fuel) - int64_t(u.fNeed) * m, 0));
        if (t < 1) return;
        u.fuel = ClampI32(int64_t(u.fuel) - int64_t(t) * kPoundsPerTon);
        aux.fuelGot[p] = ClampI32(int64_t(aux.fuelGot[p]) - int64_t(t) * kPoundsPerTon);
        c.fuelStore = ClampI32(int64_t(c.fuelStore) + t);
        if (gLogisticsLogOn)
            LogLogistics(u"[%d] %s %s returned %d lbs of fuel to [%d] %s as %d tons of fuel (%d store)", unit,
                         UnitLogName(unit), UnitLogSuffix(unit), t * kPoundsPerTon, location,
                         CityLogName(location), t, int(c.fuelStore));
    }
}

// Each held unit is measured against its own need and gives directly to the location; the holder's
// stock is not touched.
void ReturnSupportUnitsExcess(int holder, int mode, int location) {
    ForEachHeldUnit(holder, [&](int id) {
        if (gUnits[id].buildUp == 0) ReturnExcessSupplies(id, mode, location);
    });
}

// Relies on linkedToMain and on supply and rail grids that are already current for the side. Both
// grid values at the location must lie within 1 to 999.
bool CanCityServeUnit(int location, int side, int unit) {
    if (!IsLiveLocation(location)) return false;
    const City_s& c = gCities.city[location];
    // Finnish locations under the Axis serve Finnish units anywhere, German units only inside the
    // north edge zone, and no other nation.
    if (side == kSideAxis && c.nat == kNationFinland) {
        const int nat = UnitAt(unit).nat;
        if (nat == kNationGermany) {
            if (!IsHexInNorthEdgeZone(GetUnitHexX(unit), GetUnitHexY(unit))) return false;
        } else if (nat != kNationFinland) {
            return false;
        }
    }
    if (c.player != side || c.linkedToMain == 0) return false;
    const int32_t g = SupplyGridAt(c.x, c.y), r = RailGridAt(c.x, c.y);
    return g >= 1 && g <= 999 && r >= 1 && r <= 999;
}

// Null means that the caller must scan the unit table itself, while an empty list means that the
// HQ supplies nobody. The pointer must not be kept beyond the scope.
const std::vector<int32_t>* UnitsSuppliedByHq(int hq) {
    return gSuppliedUnits.Find(hq, kMaxUnits, SuppliedKey);
}

namespace {

// The hex facts (ground/move/search_facts.h) held for the outermost scope.
std::optional<SearchFactsScope_s> gScratchFacts;
std::optional<ScratchStepPriceScope_s> gScratchPrices;
std::unordered_map<uint64_t, int> gScratchPaths;

// The search's whole input in 64 bits; 0 when a value does not fit (such a
// search is not kept).
uint64_t ScratchPathKey(const ScratchProfile_s& p, int fromX, int fromY, int maxMp) {
    // The limits are 0 to 3 for the side, 0 to 511 for coordinates and 0 to 1023 for maxMp. The HQ
    // level and morale are not in the key because ScratchPathMp always sets them alike; if they
    // ever vary, they must be added.
    auto fits = [](int v, int bits) { return v >= 0 && v < (1 << bits); };
    if (!fits(p.side, 2) || !fits(p.nat, 8) || !fits(p.motorized, 1) || !fits(p.x, 9) || !fits(p.y, 9) ||
        !fits(fromX, 9) || !fits(fromY, 9) || !fits(maxMp, 10))
        return 0;
    uint64_t k = 1; // never 0
    // The widths must match those tested above, or a value would spill into its neighbour's bits.
    // They add up to 57, so with the leading 1 the key takes 58 bits.
    for (const auto& [v, bits] : {std::pair{p.side, 2},
                                  {p.nat, 8},
                                  {p.motorized, 1},
                                  {p.x, 9},
                                  {p.y, 9},
                                  {fromX, 9},
                                  {fromY, 9},
                                  {maxMp, 10}})
        k = (k << bits) | uint64_t(v);
    return k;
}

} // namespace

ScratchPathScope_s::ScratchPathScope_s() {
    // An inner scope changes nothing and goes on using what the outer one has gathered.
    if (gScratchPathDepth++ > 0) return;
    gScratchPaths.clear();
    gHeldUnits.made = gSuppliedUnits.made = false;
    // The searches of the scope share what they learn of each hex as well.
    if (!PlainSupplySearches()) {
        gScratchFacts.emplace();
        gScratchPrices.emplace();
    }
}

ScratchPathScope_s::~ScratchPathScope_s() {
    if (--gScratchPathDepth > 0) return;
    gScratchPaths.clear();
    // Dropped in the reverse order of their creation, as nested scopes would be.
    gScratchPrices.reset();
    gScratchFacts.reset();
    gHeldUnits.made = gSuppliedUnits.made = false;
}

// Cost of the path from the given hex to the unit's hex, or maxMp + 1 when there is none within
// the budget. With maxMp 20 a failed search answers 21, so callers need only compare with the
// budget.
int ScratchPathMp(int unit, int fromX, int fromY, int maxMp) {
    const int ux = GetUnitHexX(unit), uy = GetUnitHexY(unit);
    ScratchProfile_s p;
    p.side = UnitAt(unit).player;
    p.nat = UnitAt(unit).nat;
    p.hq = kHqCorps;
    p.morale = 99;
    // The pseudo HQ has no formation of its own: it was given the movement
    // class of the unit it draws for.
    if (unit >= kFirstScratchUnit && IsUnitId(unit))
        p.motorized = gUnits[unit].motorized != 0 ? 1 : 0;
    else
        p.motorized = GetUnitObType(unit) == kObTypeMountainInfantry && IsMountainHex(ux, uy) ? 0 : 1;
    p.x = ux;
    p.y = uy;
    const uint64_t key =
        gScratchPathDepth > 0 && !PlainSupplySearches() ? ScratchPathKey(p, fromX, fromY, maxMp) : 0;
    if (key != 0) {
        const auto it = gScratchPaths.find(key);
        if (it != gScratchPaths.end()) return it->second;
    }
    // Written right before the search, because the scratch record is shared and another search may
    // have left its own profile there.
    SetScratchUnitProfile(p);
    const int cost = FindUnitPath(kScratchUnit, maxMp, fromX, fromY, ux, uy, nullptr, kPathCostMode);
    const int mp = cost < 0 || cost > maxMp ? maxMp + 1 : cost;
    if (key != 0) gScratchPaths.emplace(key, mp);
    return mp;
}

// Turns the pseudo HQ into a corps HQ on the unit's hex, with the unit's side, nation and
// vehicles. Its old dumps have to be booked as lost before the record is cleared, or those tons
// would vanish from the balance.
void SetUpPseudoHq(int unit) {
    Unit_s& q = gUnits[kPseudoHq];
    // Stock the pseudo HQ drew but could not pass on goes with it.
    gSupplyBalance.lostLbs += (int64_t(std::max<int>(q.sqd[kHqSupplyDumpSlot].num, 0)) +
                               std::max<int>(q.sqd[kHqFuelDumpSlot].num, 0)) *
                              kPoundsPerTon;
    std::memset(&q, 0, sizeof q);
    gUnitAux[kPseudoHq] = UnitAux_s{};
    const Unit_s& u = UnitAt(unit);
    q.hq = kHqCorps;
    q.morale = 99;
    q.motorized =
        GetUnitObType(unit) == kObTypeMountainInfantry && IsMountainHex(GetUnitHexX(unit), GetUnitHexY(unit))
            ? 0
            : 1;
    q.player = u.player;
    q.nat = u.nat;
    q.truck = u.truck;
    q.vNeed = u.vNeed;
    q.x = GetUnitHexX(unit);
    q.y = GetUnitHexY(unit);
    // The pseudo HQ draws on the same dump location as the unit's real supplying HQ.
    q.supplyDumpCity = UnitAt(SupplyingHqUnit(unit)).supplyDumpCity;
}

bool IsUnitNearHq(int unit, int hq, int* range, int* mp) {
    *range = 0;
    *mp = 0;
    if (!IsUnitId(hq)) return false;
    const int hx = GetUnitHexX(hq), hy = GetUnitHexY(hq);
    const int d = HexDistance(GetUnitHexX(unit), GetUnitHexY(unit), hx, hy);
    *range = d;
    if (d == 0) return true;
    // Beyond 5 hexes no path is searched and mp stays 0, so mp means something only together with
    // the answer and the range.
    if (d > 5) return false;
    *mp = ScratchPathMp(unit, hx, hy, 20);
    // A neighbouring hex counts as near even when the path costs too much; mp may then be 21.
    return d == 1 || *mp <= 20;
}

// Adds up over the phases; nothing here resets it.
SupplyBalance_s gSupplyBalance;

namespace {
SupplyTotals_s gBalanceStart;
} // namespace

// Locations and dumps are summed in tons, unit stocks in pounds. The unit loop runs to kMaxUnits,
// not just to the first scratch unit, and the dump slots are read only for command HQs.
SupplyTotals_s SumSupplyTotals() {
    SupplyTotals_s t;
    for (int id = 1; id < LocationCount(); ++id)
        t.cityTons += int64_t(gCities.city[id].supplyStore) + gCities.city[id].fuelStore;
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (IsCommandHqLevel(u.hq))
            t.dumpTons +=
                int64_t(std::max(HqDump(id, kDeliverSupplies), 0)) + std::max(HqDump(id, kDeliverFuel), 0);
        t.unitLbs += int64_t(std::max(u.sup, 0)) + std::max(u.ammo, 0) + std::max(u.fuel, 0);
    }
    return t;
}

// There is one starting snapshot, so Begin and End pairs cannot be nested and a second Begin
// replaces the first.
void BeginSupplyBalance() {
    gBalanceStart = SumSupplyTotals();
}

// Locations count what left them, dumps and units what they gained. If stores fall from 500 to 420
// tons and dumps rise from 10 to 50, cityOutTons grows by 80 and dumpInTons by 40.
void EndSupplyBalance() {
    const SupplyTotals_s now = SumSupplyTotals();
    gSupplyBalance.cityOutTons += gBalanceStart.cityTons - now.cityTons;
    gSupplyBalance.dumpInTons += now.dumpTons - gBalanceStart.dumpTons;
    gSupplyBalance.unitInLbs += now.unitLbs - gBalanceStart.unitLbs;
    ++gSupplyBalance.phases;
}
