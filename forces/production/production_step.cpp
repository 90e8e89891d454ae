/*
 * Runs one production step for one side: AddProduction walks the locations the side holds, counts
 * their basic needs with CountNeeds and lets ProduceAt run the slots in three passes. The order of
 * the passes matters, because the later ones draw on stores at the same location that the earlier
 * ones have just filled. ProduceFactoryClass works out a single slot's output and input use
 * without touching stores or pools; its callers book the result into the location, the pools and
 * the built counters. One SideTotals_s travels through all locations and collects the sums that
 * Report turns into event messages.
 */
#include "forces/production/production_step.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/production/production_usage.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/regions.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"

namespace {

// The first records of the location table that production looks at.
constexpr int kStepProductionLocations = 2000;

// productionLevels entries of the four manufacturing kinds.
constexpr int kLevelArmaments = 0, kLevelVehicles = 1, kLevelElements = 2, kLevelAircraft = 3;

// A side other than these two gets byte 0, which ProduceFactoryClass reads as 100 percent. Byte 1
// stands for 0 percent and stops the output it applies to, while byte 51 stands for 50 percent.
int LevelByte(int side, int entry) {
    return side == kSideAxis || side == kSideSoviet ? gGameState.productionLevels[side - 1][entry] : 0;
}
int LevelPercent(int side, int entry) {
    return DecodeProductionLevel(uint8_t(LevelByte(side, entry)));
}

// Aircraft slots (negative product), empty slots and ids that are no ground element give 0, so
// callers can compare the code without checking the sign first.
int SlotCode(int product) {
    return product > 0 && IsGroundElemId(product) ? int(gGroundElems[product].type) : 0;
}

// Slots with these codes get no growth allowance in ProduceFactoryClass and do not count as
// manufacturing in CountNeeds.
bool IsStepProductionCode(int code) {
    return code == kElemCodeVehicleRepair || code == kElemCodeSupplyDump || code == kElemCodeFuelDump ||
           (code >= kElemCodeManpower && code <= kElemCodePort);
}

// The sign of a product picks its table: -12 is aircraft 12, 12 is ground element 12.
std::u16string ProductName(int product) {
    if (product < 0) return EngWiden(FieldText(AircraftAt(-product).name));
    return EngWiden(FieldText(GroundElemAt(product).name));
}

// Input needed for an amount, rounded up so that a part of a ton costs a whole one. With cost 5,
// 10 units need 50; with cost -5, 250 units need 50; with cost 45 and divisor 20, 3 units need 135
// / 20, so 7. It never falls as the amount grows, which the search in ProduceFactoryClass relies
// on.
int64_t Requirement(int cost, int64_t amount, int divisor) {
    int64_t r = cost >= 0 ? int64_t(cost) * amount : CeilDiv64(amount, -int64_t(cost));
    if (divisor > 1) r = CeilDiv64(r, divisor);
    return r;
}

// The rounding depends on the direction: a bonus rounds down (3 at 130 % stays 3), a cut rounds up
// (1 at 60 % stays 1), so a small slot is not cut to nothing unless the rate is 0.
int ScaleByRate(int64_t amount, int rate) {
    if (rate > 100) return ClampI32(amount * rate / 100);
    if (rate < 100) return ClampI32(CeilDiv64(amount * rate, 100));
    return ClampI32(amount);
}

// The sum is made in 64 bits and then clamped, so a full counter stays at the int32 limit instead
// of wrapping. The amount may be negative, which is how the stores are drawn down.
void AddTo(int32_t& field, int64_t amount) {
    field = ClampI32(int64_t(field) + amount);
}

} // namespace

void ProduceFactoryClass(int location, int slot, int ratePct, int frontPct, int perSize, int cost,
                         const char16_t* inputName, int64_t inputStore, int levelByte,
                         FactoryTotals_s& totals, FactoryResult_s& result) {
    // Cleared before the slot check, so a caller that reuses one result for many slots reads
    // zeros, not the previous slot's output, when nothing is made.
    result = FactoryResult_s{};
    if (slot < 0 || slot >= 20) return;
    const City_s& c = CityAt(location);
    const int size = c.fNum[slot], product = c.factory[slot], damage = c.damage[slot];
    // Added before the turn and damage checks, so the reported factory sizes include slots that
    // stood idle.
    totals.size += size;
    int maxBuild = ScaleByRate(int64_t(perSize) * size, ratePct);
    int64_t maxFuture = maxBuild;
    int divisor = 1;
    bool levelApplies = true;
    const int code = SlotCode(product);
    if (product < 0 || (product > 0 && !IsStepProductionCode(code))) {
        const bool air = product < 0;
        const int limit = air ? AircraftAt(-product).buildLimit : GroundElemAt(product).buildLimit;
        const int rate = air ? AircraftAt(-product).expRate : GroundElemAt(product).expRate;
        const int disallow = air ? AircraftAt(-product).disallowBuild : GroundElemAt(product).disallowBuild;
        const int buildCost = air ? AircraftAt(-product).buildCost : GroundElemAt(product).buildCost;
        // The need is planned for a slot that can still grow. Size 8 with perSize 1, a limit of 20
        // and an expRate of 2 gives maxFuture 10, while this turn's output stays at 8 or less.
        if (size < limit && rate > 0) maxFuture = int64_t(maxBuild) + rate;
        // The build costs of aircraft and ground elements are divided by 20 and 10; the other
        // kinds keep divisor 1 and pay their cost in full.
        divisor = air ? 20 : 10;
        // Types with disallowBuild 2 or without a build cost ignore the side's production level.
        levelApplies = disallow != 2 && buildCost > 0;
    }
    if (levelApplies) {
        const int level = levelByte == 0 ? 100 : levelByte - 1;
        // Rounded up: 3 units at a level of 50 percent give 2. A level of 0 gives 0, which ends as
        // "failed" below.
        maxBuild = ClampI32(CeilDiv64(int64_t(maxBuild) * level, 100));
    }
    // Set from maxFuture, before the level cut and before the turn and damage checks, so an idle
    // slot still reports what it would need. Only `consumed` follows the real output.
    result.requirement = ClampI32(Requirement(cost, maxFuture, divisor));
    const GameState_s& gs = gGameState;
    const char16_t* status = u"";
    // This test comes before the damage draw, so no random number is used up on turn 1.
    if (gs.turn < 2) {
        status = u"skipped ";
    } else if (damage >= EngRandom1(50)) {
        status = u"skipped ";
    } else {
        int64_t built = maxBuild;
        if (built <= 0) {
            status = u"failed ";
            built = 0;
        } else if (Requirement(cost, built, divisor) > inputStore) {
            // The largest output the store can feed; each unit short counts.
            int64_t lo = 0, hi = built;
            while (lo < hi) {
                // The midpoint is rounded up, because with hi = lo + 1 a midpoint rounded down
                // would stay at lo and never end the loop. With 10 wanted at cost 5 and a store of
                // 23, the search ends at 4 (20 tons), and 6 go to the shortfall.
                const int64_t mid = (lo + hi + 1) / 2;
                if (Requirement(cost, mid, divisor) <= inputStore)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            totals.shortfall += built - lo;
            built = lo;
        }
        if (built > 0) {
            if (built < maxBuild) status = u"failed ";
            result.built = ClampI32(built);
            // Computed anew from the reduced output, so it never exceeds a store of zero or more
            // and the caller's subtraction cannot push that store below zero.
            result.consumed = ClampI32(Requirement(cost, built, divisor));
            totals.inputUsed += result.consumed;
            int64_t available = built;
            if (frontPct != 100) {
                const int64_t p = built * frontPct;
                available = p / 100;
                // The remainder becomes a chance of one more unit, so small outputs are not lost
                // for good. For 7 built at 85 percent, p is 595: 5 are available, and the draw
                // against 95 usually adds a sixth.
                if (frontPct < 100 && EngRandom(100) < int(p % 100)) ++available;
            }
            result.available = ClampI32(available);
            totals.built += result.built;
            totals.available += result.available;
        } else {
            status = u"failed ";
        }
        if (result.built < maxBuild && gDebugMode)
            AddEventMessage(kEventCatDebugLog, u"%s don't have enough %s for %s", EngWiden(FieldText(c.name)),
                            inputName, ProductName(product));
    }
    if (gLogisticsLogOn)
        LogLogistics(u"[%d.%d] %s: %s%d x [%d] %s (%d%% multiplier, %d max build, %d max future build, %d "
                     u"requirement, %d damage, %d %s store, %d usage, %d built, %d%% to front, %d available)",
                     location, slot, EngWiden(FieldText(c.name)), status, size,
                     product < 0 ? -product : product, ProductName(product), ratePct, maxBuild,
                     ClampI32(maxFuture), result.requirement, damage, ClampI32(inputStore), inputName,
                     result.consumed, result.built, frontPct, result.available);
}

namespace {

// Filled across all locations of one AddProduction call. The sums are 64-bit and are clamped only
// when they are reported. menBuilt already includes menLocal, so the two must not be added
// together.
struct SideTotals_s {
    FactoryTotals_s resource, oil, fuel, synthetic, supplies, armaments, vehicles, aircraft, elements;
    int64_t menBuilt = 0, menLocal = 0, menAvailable = 0, linkedSizes = 0, isolatedHalves = 0,
            isolatedSizes = 0;
};

// Zeroes the four need counters and enters the fixed needs. It must run before ProduceAt, which
// adds the slots' requirements to the same fields.
void CountNeeds(City_s& c) {
    c.supplyReq = c.resourceReq = c.fuelReq = c.oilReq = 0;
    int64_t manpower = 0, manufacturing = 0;
    for (int i = 0; i < 20; ++i) {
        const int s = c.fNum[i];
        if (s < 1) continue;
        const int product = c.factory[i];
        const int code = SlotCode(product);
        // Ports and railyards add their needs only where x is at least 1. These are needs only;
        // nothing is taken from a store here.
        if (code == kElemCodePort && c.x >= 1) {
            AddTo(c.supplyReq, 1000 * s);
            AddTo(c.fuelReq, 1000 * s);
        } else if (code == kElemCodeRailyard && c.x >= 1) {
            AddTo(c.supplyReq, 100 * s);
            AddTo(c.fuelReq, 100 * s);
        } else if (code == kElemCodeManpower) {
            manpower += s;
        }
        // Counts slots, not their sizes: a manufacturing slot of size 10 adds as much here as one
        // of size 1.
        if (product < 0 || (product > 0 && code >= 1 && !IsStepProductionCode(code))) ++manufacturing;
    }
    // Population and manpower size are not added up; the larger one counts. Population 3, manpower
    // size 5 and two manufacturing slots give 100 * (2 + 5) = 700.
    AddTo(c.supplyReq, 100 * (manufacturing + std::max<int64_t>(c.pop, manpower)));
}

// Men per size point each turn, one column per year from 1941 to 1945; years outside that range
// use the nearest column. A Soviet centre of size 4 in 1943 gives 4 * 35 = 140.
int MenRate(int side, int nation) {
    static const int soviet[5] = {50, 40, 35, 30, 15}, german[5] = {9, 8, 8, 6, 7},
                     allies[5] = {9, 9, 9, 10, 10};
    const int row = std::clamp(int(gGameState.year) - 1941, 0, 4);
    if (side == kSideSoviet) return soviet[row];
    return nation == kNationGermany ? german[row] : allies[row];
}

// Turns a manpower slot into men. Linked locations send them to the nation's pool, isolated ones
// keep half of them in c.recruits until the link is back.
void RecruitManpower(int side, int location, int slot, int nation, SideTotals_s& t) {
    City_s& c = gCities.city[location];
    const int s = c.fNum[slot], product = c.factory[slot];
    const std::u16string name = EngWiden(FieldText(c.name)), what = ProductName(product);
    if (gGameState.turn < 2) {
        LogLogistics(u"[%d.%d] %s: skipped %d x [%d] %s (turn 1)", location, slot, name, s, product, what);
        return;
    }
    if (side == kSideAxis && (nation == kNationBulgaria || nation == kNationYugoslavia)) {
        LogLogistics(u"[%d.%d] %s: skipped %d x [%d] %s (Balkans)", location, slot, name, s, product, what);
        return;
    }
    if (c.damage[slot] >= EngRandom1(50)) {
        LogLogistics(u"[%d.%d] %s: skipped %d x [%d] %s (%d damage)", location, slot, name, s, product, what,
                     int(c.damage[slot]));
        return;
    }
    int64_t men = int64_t(s) * MenRate(side, nation);
    // A location with x below 1 counts as linked whatever its link field says.
    if (c.linkedToMain != 0 || c.x < 1) {
        t.linkedSizes += s;
        int64_t local = 0;
        // Men saved up while isolated join this turn's men before the usage share is taken. A
        // Soviet centre of size 3 in 1941 that has 75 waiting delivers 150 + 75 = 225.
        if (c.recruits >= 1) {
            local = c.recruits;
            men += local;
            t.menLocal += local;
        }
        // Czech and Polish men go to the pool in full on the Axis side; other nations pass through
        // the production usage.
        const bool whole = side == kSideAxis && (nation == kNationCzech || nation == kNationPoland);
        const int available = whole ? ClampI32(men) : ScaleByProductionUsage(ClampI32(men), nation);
        const int manpowerType = FindElementTypeByCode(kElemCodeManpower);
        if (manpowerType > 0) {
            AddTo(ElemPoolAt(gElemPool, nation, manpowerType), available);
            // The built counter takes all the men, the pool only the share that is available.
            AddTo(ElemPoolAt(gElemBuilt, nation, manpowerType), men);
        }
        t.menBuilt += men;
        t.menAvailable += available;
        LogLogistics(u"[%d.%d] %s: %d x [%d] %s (%d built, %d was local, %d available)", location, slot, name,
                     s, product, what, ClampI32(men), ClampI32(local), available);
        // Without this reset the same local recruits would be delivered again next turn.
        c.recruits = 0;
    } else {
        t.isolatedSizes += s;
        // The other half is not stored anywhere. Repeated isolated turns add up in c.recruits.
        const int half = ClampI32(men / 2);
        t.isolatedHalves += half;
        AddTo(c.recruits, half);
        LogLogistics(u"[%d.%d] %s: %d x [%d] %s (%d recruited locally, %d has local)", location, slot, name,
                     s, product, what, half, int(c.recruits));
    }
}

bool IsTypeStarted(int year, int month) {
    return !IsDateBefore(year, month, 1);
}

// A manufacturing slot's need and use come out of its location's supplies.
void DrawSupplies(City_s& c, const FactoryResult_s& r) {
    AddTo(c.supplyReq, r.requirement);
    AddTo(c.supplyStore, -int64_t(r.consumed));
}

// While Lend-Lease is off its types are not built here: the slot goes.
bool CloseLendLeaseSlot(City_s& c, int slot, int disallowBuild) {
    if (gGameState.lendLeaseOff == 0 || disallowBuild != 2) return false;
    // The slot is emptied in the game state, not just passed over, so later steps find no factory
    // here.
    c.factory[slot] = 0;
    c.fNum[slot] = c.damage[slot] = 0;
    return true;
}

// Runs one manufacturing slot and books its output. Slots of other kinds fall through without
// effect, so ProduceAt can hand over all filled slots. Slots share the location's supplies in slot
// order, and a lower slot can leave too little for a higher one.
void Manufacture(int side, int location, int slot, int nation, bool captured, SideTotals_s& t) {
    City_s& c = gCities.city[location];
    const int product = c.factory[slot];
    FactoryResult_s r;
    if (product < 0) {
        const int type = -product;
        if (!IsAircraftId(type)) return;
        const Aircraft_s& a = gAircraft[type];
        // A type that has not yet reached its start date neither builds nor adds to the supply
        // need.
        if (a.nat < 1 || !IsTypeStarted(a.year, a.month)) return;
        if (CloseLendLeaseSlot(c, slot, a.disallowBuild)) return;
        ProduceFactoryClass(location, slot, 100, GetProductionUsage(nation, true), 1,
                            a.disallowBuild == 2 ? 0 : a.buildCost, u"SUPPLIES", c.supplyStore,
                            LevelByte(side, kLevelAircraft), t.aircraft, r);
        DrawSupplies(c, r);
        // The nation is clamped into the pool table, so a nation out of range is booked to the
        // first or last row instead of writing outside it. Pool and built counter both take the
        // available share, not the full output.
        AddTo(gAircraftPool[std::clamp(nation, 0, kPoolNationCount - 1)][type], r.available);
        AddTo(gAircraftBuilt[std::clamp(nation, 0, kPoolNationCount - 1)][type], r.available);
        return;
    }
    const int code = SlotCode(product);
    if (code == kElemCodeVehicle) {
        // Ten vehicles per size point at 5 tons each. A German slot of size 2 in 1943 runs at 140
        // percent: 28 vehicles for 140 tons.
        ProduceFactoryClass(location, slot, GetVehicleRate(nation), GetProductionUsage(nation, false), 10, 5,
                            u"SUPPLIES", c.supplyStore, LevelByte(side, kLevelVehicles), t.vehicles, r);
        DrawSupplies(c, r);
        // Vehicles are handed to TruckGain instead of being added to an element pool here.
        TruckGain(side, nation, r.available, 0, "AddProduction", false);
    } else if (code == kElemCodeArtilleryFactory) {
        // 250 armaments per size point, five for each ton of supplies: size 1 at 100 percent uses
        // 50 tons.
        ProduceFactoryClass(location, slot, GetArmamentsRate(nation, captured),
                            GetProductionUsage(nation, false), 250, -5, u"SUPPLIES", c.supplyStore,
                            LevelByte(side, kLevelArmaments), t.armaments, r);
        DrawSupplies(c, r);
        AddTo(ElemPoolAt(gElemPool, nation, product), r.available);
        AddTo(ElemPoolAt(gElemBuilt, nation, product), r.available);
    } else if (code >= 1 && !IsStepProductionCode(code)) {
        const GroundElem_s& e = gGroundElems[product];
        if (!IsTypeStarted(e.year, e.month)) return;
        if (CloseLendLeaseSlot(c, slot, e.disallowBuild)) return;
        ProduceFactoryClass(location, slot, 100, GetProductionUsage(nation, false), 1,
                            e.disallowBuild == 2 ? 0 : e.buildCost, u"SUPPLIES", c.supplyStore,
                            LevelByte(side, kLevelElements), t.elements, r);
        DrawSupplies(c, r);
        AddTo(ElemPoolAt(gElemPool, nation, product), r.available);
        AddTo(ElemPoolAt(gElemBuilt, nation, product), r.available);
    }
}

void ProduceAt(int side, int location, SideTotals_s& t) {
    City_s& c = gCities.city[location];
    int nation = c.nat;
    bool captured = false;
    if (side == kSideAxis) {
        // Tested with the location's own nation, before Soviet locations are assigned to Finland
        // or Rumania below. A skipped location keeps the needs that CountNeeds has entered.
        if (nation >= 0 && nation < 30 && gGameState.nationStatus[nation] != 0) {
            LogLogistics(u"[%d] %s: skipped all (surrendered)", location, EngWiden(FieldText(c.name)));
            return;
        }
        captured = nation == kNationSoviet;
        // Soviet locations on the two lists work for Finland or Rumania: their rates, usage and
        // pools apply, and with captured cleared they also recruit men. Other Soviet locations
        // held by the Axis keep the Soviet nation number and recruit none.
        if (captured && IsNorthernListHex(c.x, c.y)) {
            nation = kNationFinland;
            captured = false;
        } else if (captured && IsSouthernListHex(c.x, c.y)) {
            nation = kNationRumania;
            captured = false;
        }
    } else {
        // For the Soviet side, a location of any other nation is captured.
        captured = nation != kNationSoviet;
    }
    FactoryResult_s r;
    // Extraction.
    for (int i = 0; i < 20; ++i) {
        if (c.factory[i] == 0 || c.fNum[i] < 1) continue;
        const int code = SlotCode(c.factory[i]);
        if (code == kElemCodeResource) {
            // Raw materials cost nothing, hence the empty store, and go whole into the local
            // store. The usage share is taken later, from the fuel and the manufactured goods.
            ProduceFactoryClass(location, i, 100, 100, 1000, 0, u"NONE", 0, 0, t.resource, r);
            AddTo(c.resourceStore, r.available);
            AddTo(ElemPoolAt(gElemBuilt, nation, c.factory[i]), r.available);
        } else if (code == kElemCodeOil) {
            int rate = nation == kNationGermany || nation == kNationRumania ? 60 : 100;
            // From August 1943 Rumanian oil drops from 60 to 30 percent. When the location is
            // captured it keeps 60.
            if (nation == kNationRumania && !captured && !IsDateBefore(1943, 8, 1)) rate /= 2;
            ProduceFactoryClass(location, i, rate, 100, 500, 0, u"NONE", 0, 0, t.oil, r);
            AddTo(c.oilStore, r.available);
            AddTo(ElemPoolAt(gElemBuilt, nation, c.factory[i]), r.available);
        } else if (code == kElemCodeManpower && !captured) {
            RecruitManpower(side, location, i, nation, t);
        }
    }
    // Conversion.
    for (int i = 0; i < 20; ++i) {
        if (c.factory[i] == 0 || c.fNum[i] < 1) continue;
        const int code = SlotCode(c.factory[i]);
        if (code == kElemCodeHeavyIndustry) {
            // Heavy industry and synthetic fuel use the same resources in slot order, so each
            // store must be reduced before the next slot runs.
            ProduceFactoryClass(location, i, GetHeavyIndustryRate(nation), 100, 500, 1, u"RESOURCES",
                                c.resourceStore, 0, t.supplies, r);
            AddTo(c.resourceStore, -int64_t(r.consumed));
            AddTo(c.resourceReq, r.requirement);
            AddTo(c.supplyStore, r.available);
        } else if (code == kElemCodeFuel) {
            ProduceFactoryClass(location, i, GetRefineryRate(nation, captured),
                                GetProductionUsage(nation, false), 300, 1, u"OIL", c.oilStore, 0, t.fuel, r);
            AddTo(c.oilStore, -int64_t(r.consumed));
            AddTo(c.oilReq, r.requirement);
            AddTo(c.fuelStore, r.available);
        } else if (code == kElemCodeSyntheticFuel) {
            ProduceFactoryClass(location, i, GetSyntheticFuelRate(nation, captured),
                                GetProductionUsage(nation, false), 500, 1, u"RESOURCES", c.resourceStore, 0,
                                t.synthetic, r);
            AddTo(c.resourceStore, -int64_t(r.consumed));
            AddTo(c.resourceReq, r.requirement);
            AddTo(c.fuelStore, r.available);
        } else {
            // Leaves before the built counter is touched; otherwise the result of an earlier slot
            // would be booked again under this slot's type.
            continue;
        }
        AddTo(ElemPoolAt(gElemBuilt, nation, c.factory[i]), r.available);
    }
    // Manufacture.
    for (int i = 0; i < 20; ++i) {
        if (c.factory[i] == 0 || c.fNum[i] < 1) continue;
        Manufacture(side, location, i, nation, captured, t);
    }
}

// The arguments must match the placeholders of `made` in order: built, size, level, available.
// ReportConversion has no level, so its texts take three numbers.
void ReportKind(const FactoryTotals_s& k, const char16_t* made, const char16_t* short1, const char16_t* used,
                int level) {
    AddEventMessage(kEventCatProduction, made, ClampI32(k.built), ClampI32(k.size), level,
                    ClampI32(k.available));
    if (k.shortfall >= 1) AddEventMessage(kEventCatProduction, short1, ClampI32(k.shortfall));
    AddEventMessage(kEventCatProduction, used, ClampI32(k.inputUsed));
}

void ReportConversion(const FactoryTotals_s& k, const char16_t* made, const char16_t* short1,
                      const char16_t* used) {
    AddEventMessage(kEventCatProduction, made, ClampI32(k.built), ClampI32(k.size), ClampI32(k.available));
    if (k.shortfall >= 1) AddEventMessage(kEventCatProduction, short1, ClampI32(k.shortfall));
    AddEventMessage(kEventCatProduction, used, ClampI32(k.inputUsed));
}

void Report(int side, const SideTotals_s& t) {
    GameState_s& gs = gGameState;
    constexpr int cat = kEventCatProduction;
    AddEventMessage(cat, u"Scenario production usage: German %d%%, Axis Allies %d%%, Soviet %d%%",
                    int(gs.productionUsage[kProductionUsageGerman]),
                    int(gs.productionUsage[kProductionUsageAxisAllies]),
                    int(gs.productionUsage[kProductionUsageSoviet]));
    if (side == kSideAxis && gs.nationStatus[kNationGermany] == 0)
        AddEventMessage(cat, u"German production sent to East Front: %d%% / Air %d%%",
                        GetProductionUsage(kNationGermany, false), GetProductionUsage(kNationGermany, true));
    if (side == kSideAxis && gs.nationStatus[kNationItaly] == 0)
        AddEventMessage(cat, u"Italian production sent to East Front: %d%%",
                        GetProductionUsage(kNationItaly, false));
    AddEventMessageText(cat, u" ");
    AddEventMessage(cat, u"%d tons of RESOURCES produced in %d resource centers", ClampI32(t.resource.built),
                    ClampI32(t.resource.size));
    AddEventMessage(cat, u"%d tons of OIL produced in %d oil centers", ClampI32(t.oil.built),
                    ClampI32(t.oil.size));
    AddEventMessageText(cat, u" ");
    ReportConversion(t.fuel, u"%d tons of FUEL produced in %d fuel refineries (%d available)",
                     u"   %d FUEL not produced, because of OIL shortages",
                     u"   %d tons of OIL consumed by FUEL production");
    // The synthetic fuel lines appear only in the Axis report, though ProduceAt runs such slots
    // for both sides.
    if (side == kSideAxis)
        ReportConversion(t.synthetic,
                         u"%d tons of SYNTHETIC FUEL produced in %d synthetic fuel centers (%d available)",
                         u"   %d SYNTHETIC FUEL not produced, because of RESOURCE shortages",
                         u"   %d tons of RESOURCES consumed by SYNTHETIC FUEL production");
    ReportConversion(t.supplies, u"%d tons of SUPPLIES produced in %d heavy industry centers (%d available)",
                     u"   %d SUPPLIES not produced, because of RESOURCE shortages",
                     u"   %d tons of RESOURCES consumed by SUPPLY production");
    AddEventMessageText(cat, u" ");
    ReportKind(
        t.armaments, u"%d ARMAMENTS produced in %d armaments factories (%d%% production level, %d available)",
        u"   %d ARMAMENTS not produced, because of SUPPLY shortages",
        u"   %d tons of SUPPLIES consumed by ARMAMENTS production", LevelPercent(side, kLevelArmaments));
    ReportKind(t.vehicles,
               u"%d VEHICLES produced in %d vehicle factories (%d%% production level, %d available)",
               u"   %d VEHICLES not produced, because of SUPPLY shortages",
               u"   %d tons of SUPPLIES consumed by VEHICLE production", LevelPercent(side, kLevelVehicles));
    ReportKind(t.aircraft,
               u"%d AIRCRAFT produced in %d aircraft factories (%d%% production level, %d available)",
               u"   %d AIRCRAFT not produced, because of SUPPLY shortages",
               u"   %d tons of SUPPLIES consumed by AIRCRAFT production", LevelPercent(side, kLevelAircraft));
    ReportKind(
        t.elements,
        u"%d GROUND ELEMENTS produced in %d ground element factories (%d%% production level, %d available)",
        u"   %d GROUND ELEMENTS not produced, because of SUPPLY shortages",
        u"   %d tons of SUPPLIES consumed by GROUND ELEMENT production", LevelPercent(side, kLevelElements));
    AddEventMessageText(cat, u" ");
    // Refineries are the only slots that draw oil, so their input is the whole oil use.
    AddEventMessage(cat, u"%d tons of OIL consumed by ALL production", ClampI32(t.fuel.inputUsed));
    // Heavy industry and synthetic fuel both burn resources, so their inputs are summed.
    AddEventMessage(cat, u"%d tons of RESOURCES consumed by ALL production",
                    ClampI32(t.supplies.inputUsed + t.synthetic.inputUsed));
    AddEventMessage(
        cat, u"%d tons of SUPPLIES consumed by ALL production",
        ClampI32(t.armaments.inputUsed + t.vehicles.inputUsed + t.aircraft.inputUsed + t.elements.inputUsed));
    AddEventMessageText(cat, u" ");
    AddEventMessage(cat, u"%d MANPOWER recruited in %d manpower centers (%d were local, %d available)",
                    ClampI32(t.menBuilt), ClampI32(t.linkedSizes), ClampI32(t.menLocal),
                    ClampI32(t.menAvailable));
    AddEventMessage(cat, u"   %d MANPOWER recruited locally in %d isolated manpower centers",
                    ClampI32(t.isolatedHalves), ClampI32(t.isolatedSizes));
}

} // namespace

void AddProduction(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    LogLogistics(u">> %s production", side == kSideSoviet ? u"Soviet" : u"Axis");
    SideTotals_s t;
    for (int location = 0; location < kStepProductionLocations; ++location) {
        City_s& c = gCities.city[location];
        // Chosen by who holds the location, not by its nation, so captured factories work for
        // their holder.
        if (c.player != side) continue;
        // Runs on turn 1 too: output is then held back slot by slot, but the needs are already
        // filled in.
        CountNeeds(c);
        ProduceAt(side, location, t);
    }
    // On turn 1 the totals hold sizes but no output, so no report is written.
    if (gGameState.turn >= 2) Report(side, t);
}
