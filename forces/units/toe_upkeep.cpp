/*
 * Keeps formation types and units in step with the equipment a nation has: it moves TOE slots on
 * to newer types, fills units from those slots, hands elements to a nation and repairs damaged
 * ones. The upgrade writes into the formation types that units share, so a unit takes the new type
 * when it is next filled. A fill at given levels runs from FillUnitWithLevels, which sets the
 * global new-build levels, through FillUnitFromToe to FillToeSlotFromPool, which settles one slot
 * with the pool. Pools count elements and their men apart, so both have to be moved together.
 * Repair works inside the units' slots and draws on no pool.
 */
#include "forces/units/toe_upkeep.h"

#include <algorithm>
#include <string>

#include "engine/text/text_conv.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "forces/manpower/manpower.h"
#include "forces/units/element_types.h"
#include "forces/units/free_elements.h"
#include "ground/battle/battle_result.h"
#include "ground/battle/combat_class_table.h"
#include "state/records/random_streams.h"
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
#include "turn/weather/weather.h"

// FillUnitFromToe reads these four at its start, and FillUnitWithLevels swaps them for the length
// of one call. With the values here size and ready are equal and nothing varies, so a filled unit
// starts with no damaged elements.
int gNewBuildSize = 90;
int gNewBuildExperience = 0;
int gNewBuildReady = 90;
int gNewBuildVariation = 0;

namespace {

constexpr int kToeSlots = 32;

std::u16string TypeName(int elemType) {
    return EngWiden(FieldText(GroundElemAt(elemType).name));
}

bool IsToeCode(int code) {
    return code >= 1 && code <= 95;
}

// The nation set of a side for the TOE upgrade.
bool IsSideNation(int side, int nation) {
    if (side == kSideAxis) return nation != kNationSoviet;
    if (side == kSideSoviet) return nation == kNationSoviet;
    return true;
}

// Repair groups: vehicles, guns, infantry weapons, squads.
enum { kRepVehicles, kRepGuns, kRepWeapons, kRepSquads, kRepGroups };

int NationRepairBonus(int nation, int group) {
    if (nation == kNationGermany) return group == kRepVehicles || group == kRepGuns ? 10 : 0;
    if (nation == kNationSoviet) return group == kRepSquads ? 5 : 0;
    return 0;
}

// Percentage points of the repair chance, like the nation and class bonuses; RepairUnitElements
// adds them all up before it clamps the sum.
int WeatherRepairBonus(int condition) {
    switch (condition) {
    case kWeatherMud:
        return -30;
    case kWeatherSnow:
        return -10;
    case kWeatherBlizzard:
        return -20;
    default:
        return 0;
    }
}

int ClassRepairBonus(int c) {
    switch (c) {
    case 2:
        return 15;
    case 3:
        return 10;
    case 5:
        return 35;
    case 6:
    case 7:
        return 5;
    case 8:
        return 20;
    default:
        return 0;
    }
}

// Two separate draws, one up and one down, spread the result around the level, and both scale with
// the level itself. With level 90 and draws of 10 and 4 the answer is 90 + 9 - 3 = 96. A level of
// 0 therefore stays 0 whatever the variation, which FillUnitFromToe relies on. Without variation
// no random number is used up.
int VaryLevel(int unit, int level, int variation) {
    const int up = variation > 0 ? GetUnitRandom(unit, variation) : 0;
    const int down = variation > 0 ? GetUnitRandom(unit, variation) : 0;
    return level + up * level / 100 - down * level / 100;
}

} // namespace

void UpgradeGroundTypesInToe(int side) {
    LogLogistics(u">> Upgrade Ground Types In TOE");
    const GameState_s& gs = gGameState;
    for (int ob = 1; ob < kMaxObTypes; ++ob) {
        ObType_s& t = ObTypeAt(ob);
        if (t.type <= 0 || !IsSideNation(side, t.nat)) continue;
        // The range test guards the index into nationStatus; a nation whose status is not 0 keeps
        // its formation types as they are.
        if (t.nat >= 0 && t.nat < 30 && gs.nationStatus[t.nat] != 0) continue;
        for (int i = 0; i < kToeSlots; ++i) {
            const int d = t.sqd[i];
            if (d <= 0 || !IsGroundElemId(d)) continue;
            const GroundElem_s& old = gGroundElems[d];
            if (!IsToeCode(old.type)) continue;
            const int f = old.upgrade;
            if (f <= 0 || f == d || !IsGroundElemId(f) || old.updateTOE == 0) continue;
            const GroundElem_s& up = gGroundElems[f];
            if (!IsToeCode(up.type) && up.type != kElemCodeSupport) continue;
            // A type that can still be had stays in the TOE, even when its upgrade is already
            // there.
            if (IsElementAvailable(d, true)) continue;
            // A type can also be unavailable because its own month is still ahead, so the old
            // type's date is tested as well as the upgrade's.
            if (IsDateBefore(old.year, old.month, 1) || IsDateBefore(up.year, up.month, 1)) continue;
            // Only the type changes; the slot's count in sqdNum stays. Each slot is visited once
            // per call, so in a chain 10 to 12 to 15 a slot with 10 becomes 12 now and can reach
            // 15 in a later call at the earliest.
            t.sqd[i] = int16_t(f);
            LogLogistics(u"[%d] %s (%s %s %d/%d%s) upgraded in [%d] %s %s to [%d] %s (%s %s %d/%d%s)", d,
                         TypeName(d), EngWiden(NationCode(old.nat)), EngWiden(NationName(old.nat)),
                         int(old.month), int(old.year), u"", ob, EngWiden(FieldText(t.suffix)),
                         EngWiden(NationCode(t.nat)), f, TypeName(f), EngWiden(NationCode(up.nat)),
                         EngWiden(NationName(up.nat)), int(up.month), int(up.year), u"");
        }
    }
}

// The elements a slot holds, ready and damaged, go back to the nation's pool
// with their men; the slot keeps its contents (the caller overwrites it).
static void ReturnSlotToPool(int nation, const Squad_s& s, int manpower) {
    if (!IsGroundElemId(s.u)) return;
    const int held = std::max(0, int(s.num)) + std::max(0, int(s.dam));
    if (held <= 0) return;
    // Damaged elements go back as whole ones, since the pool keeps a single count per type. A
    // negative count in the slot is taken as 0, so it can't drain the pool.
    AddClampedI32(ElemPoolAt(gElemPool, nation, s.u), held);
    if (manpower > 0)
        AddClampedI32(ElemPoolAt(gElemPool, nation, manpower),
                      int64_t(held) * std::max(0, int(GroundElemAt(s.u).men)));
}

// Works out the count first and writes only with apply, so a caller can ask what a slot would get.
// Slots whose TOE type is not a valid element are passed over untouched and leave the answer as it
// was.
int FillToeSlotFromPool(int unit, int slot, int experience, int maxCount, bool apply, bool fromPool) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    const ObType_s& t = ObTypeAt(u.type);
    // -1 means every slot; any other number outside the table fills nothing.
    if (slot < -1 || slot >= kToeSlots) return 0;
    const int first = slot < 0 ? 0 : slot, last = slot < 0 ? kToeSlots - 1 : slot;
    const int manpower = ManpowerElemType();
    int count = 0;
    for (int i = first; i <= last; ++i) {
        const int m = t.sqd[i];
        if (m <= 0 || !IsGroundElemId(m)) continue;
        int o = std::max(0, std::min<int>(maxCount, t.sqdNum[i]));
        Squad_s& s = u.sqd[i];
        if (fromPool) {
            // What the slot holds goes back first, so it may be taken again.
            const int held = IsGroundElemId(s.u) ? std::max(0, int(s.num)) + std::max(0, int(s.dam)) : 0;
            // The slot's own elements count as available when they are of the wanted type. With 3
            // in the pool, 5 in the slot and 10 wanted, the slot can get 8. The men are not part
            // of this limit.
            const int pool = ElemPoolAt(gElemPool, u.nat, m) + (s.u == m ? held : 0);
            o = std::min(o, std::max(0, pool));
            if (apply) {
                // The return has to come before the withdrawal: in the example above the pool goes
                // from 3 to 8 and then to 0. It also has to come before the slot is cleared below,
                // since it reads the old contents.
                ReturnSlotToPool(u.nat, s, manpower);
                AddClampedI32(ElemPoolAt(gElemPool, u.nat, m), -o);
                if (manpower > 0)
                    AddClampedI32(ElemPoolAt(gElemPool, u.nat, manpower),
                                  -int64_t(o) * std::max(0, int(gGroundElems[m].men)));
            }
        }
        if (apply) {
            // Starting from an empty record also drops the damage and fatigue of the previous
            // elements.
            s = Squad_s{};
            s.u = int16_t(m);
            s.num = int16_t(o);
            s.exp = ClampU8(experience);
        }
        count = o;
    }
    return count;
}

void FillUnitFromToe(int unit, bool fromPool) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const ObType_s& t = ObTypeAt(u.type);
    const int S = gNewBuildSize, X = gNewBuildExperience, R = gNewBuildReady, V = gNewBuildVariation;
    // A unit with subTo above 0 gets a third of the TOE: at 90 percent a slot of 30 gives 27
    // elements with divisor 100, but 9 with 300.
    const int divisor = u.subTo > 0 ? 300 : 100;
    // At size 0 the slots keep their elements, and the loop further down changes nothing but their
    // experience. All slots are returned before any is filled, so elements held in one slot can be
    // taken again by another.
    if (S != 0) {
        // Refilling from the pool: what the unit held goes back first.
        const int manpower = fromPool ? ManpowerElemType() : 0;
        for (Squad_s& s : u.sqd) {
            if (fromPool) ReturnSlotToPool(u.nat, s, manpower);
            s = Squad_s{};
        }
    }
    // Morale is drawn from the experience level, apart from the draws for the slots.
    u.morale = ClampU8(VaryLevel(unit, X, V));
    for (int i = 0; i < kToeSlots; ++i) {
        const int e = VaryLevel(unit, X, V);
        const int w = VaryLevel(unit, S, V);
        Squad_s& s = u.sqd[i];
        if (w <= 0) {
            // An empty slot gets no experience; a slot that still holds a type, as after a call
            // with size 0, takes the new value.
            s.exp = s.u > 0 ? ClampU8(e) : 0;
            continue;
        }
        s.u = t.sqd[i];
        // The slot was emptied above, so the return inside this call finds nothing and the pool is
        // not credited twice.
        FillToeSlotFromPool(unit, i, e, w * t.sqdNum[i] / divisor, true, fromPool);
        // Ready is a percentage of the full TOE, like the size, not of the elements present. It
        // can't exceed the size drawn for this slot, or the damaged share would turn negative.
        const int r = std::max(0, std::min(w, VaryLevel(unit, R, V)));
        // The gap between size and ready becomes damaged elements: for a TOE count of 10, size 90
        // and ready 80, the slot gets 9 and 1 of them is damaged, leaving 8 ready. The limit to
        // s.num matters when the pool gave fewer than asked.
        const int d = std::min<int>(s.num, t.sqdNum[i] * (w - r) / divisor);
        s.num = int16_t(s.num - d);
        s.dam = int16_t(d);
    }
}

void FillUnitWithLevels(int unit, bool fromPool, int experience, int morale, int size, int ready,
                        int variation) {
    // The levels are globals, so they are saved here and put back at the end; a return added in
    // between would leave them changed for later fills.
    const int saved[4] = {gNewBuildSize, gNewBuildExperience, gNewBuildReady, gNewBuildVariation};
    gNewBuildExperience = experience;
    gNewBuildSize = size;
    gNewBuildReady = ready;
    gNewBuildVariation = variation;
    FillUnitFromToe(unit, fromPool);
    // This has to follow the fill, which sets morale from the experience level; a morale of 0
    // keeps that value.
    if (morale != 0 && IsUnitId(unit)) gUnits[unit].morale = ClampU8(morale);
    gNewBuildSize = saved[0];
    gNewBuildExperience = saved[1];
    gNewBuildReady = saved[2];
    gNewBuildVariation = saved[3];
}

// Hands over count elements one at a time, so a single call can mix sources: the pool first, then
// the transit pool, then armaments, and what is left is free. With 5 asked, 2 in the pool, 1 in
// transit and a type that can't be built, 2 are free. Both outputs are set to 0 before the checks,
// so they are valid on an early return too.
int BuildElementsForFree(int nation, int elemType, int* outFree, int* outFreeMen, bool allFree, int count) {
    if (outFree) *outFree = 0;
    if (outFreeMen) *outFreeMen = 0;
    if (!IsGroundElemId(elemType) || count < 1) return 0;
    const GroundElem_s& e = gGroundElems[elemType];
    const int men = std::max(0, int(e.men));
    const int manpower = ManpowerElemType();
    const int arms = FindElementTypeByCode(kElemCodeArtilleryFactory);
    // These conditions decide only whether armaments may pay for an element; one that fails them
    // is still handed over, but counted as free.
    const bool buildable = IsSoftElementClass(GetElementClass(elemType)) &&
                           IsElementAvailable(elemType, true) && e.buildCost < 9999 && e.disallowBuild == 0 &&
                           e.nat == nation;
    int64_t free = 0, freeMen = 0;
    for (int i = 0; i < count; ++i) {
        // With allFree no pool is touched: each element and its men are booked as built and
        // counted as free.
        if (allFree) {
            AddClampedI32(ElemPoolAt(gElemBuilt, nation, elemType), 1);
            if (manpower > 0) AddClampedI32(ElemPoolAt(gElemBuilt, nation, manpower), men);
            ++free;
            freeMen += men;
            continue;
        }
        int32_t& pool = ElemPoolAt(gElemPool, nation, elemType);
        int32_t& transit = ElemPoolAt(gElemTransitPool, nation, elemType);
        if (pool > 0) {
            --pool;
        } else if (transit > 0) {
            --transit;
        } else {
            int32_t& armaments = ElemPoolAt(gElemPool, nation, arms);
            if (buildable && arms > 0 && armaments >= e.buildCost)
                AddClampedI32(armaments, -std::max<int>(0, e.buildCost));
            else
                ++free;
            // Elements paid with armaments and free ones are both new, so both count as built;
            // those from the two pools are not counted.
            AddClampedI32(ElemPoolAt(gElemBuilt, nation, elemType), 1);
        }
        if (men <= 0) continue;
        // The men of one element come whole from a single source. If neither pool holds enough for
        // all of them they are free, even when the two together would do.
        if (manpower > 0 && ElemPoolAt(gElemPool, nation, manpower) >= men) {
            AddClampedI32(ElemPoolAt(gElemPool, nation, manpower), -men);
        } else if (manpower > 0 && ElemPoolAt(gElemTransitPool, nation, manpower) >= men) {
            AddClampedI32(ElemPoolAt(gElemTransitPool, nation, manpower), -men);
        } else {
            if (manpower > 0) AddClampedI32(ElemPoolAt(gElemBuilt, nation, manpower), men);
            freeMen += men;
        }
    }
    if (!allFree && (free > 0 || freeMen > 0))
        LogDebug(u"[%d] %s (%s %d/%d) built for free (%d total, %d free, %d free men)", elemType,
                 TypeName(elemType), EngWiden(NationCode(e.nat)), int(e.month), int(e.year), count,
                 ClampI32(free), ClampI32(freeMen));
    if (outFree) *outFree = ClampI32(free);
    if (outFreeMen) *outFreeMen = ClampI32(freeMen);
    return count;
}

void RepairUnitElements(int side) {
    const GameState_s& gs = gGameState;
    if (gs.turn < 2) return;
    // The side given is the one about to move, so the units repaired are those of its opponent.
    const int mover = side == kSideAxis ? kSideSoviet : side == kSideSoviet ? kSideAxis : 0;
    int damaged[kRepGroups] = {}, repaired[kRepGroups] = {};
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.player != mover || u.type <= 0 || !IsUnitOnMap(id)) continue;
        const int weather = WeatherRepairBonus(GetUnitGroundCondition(id));
        for (Squad_s& s : u.sqd) {
            if (s.u <= 0 || s.dam <= 0 || !IsGroundElemId(s.u)) continue;
            const GroundElem_s& e = gGroundElems[s.u];
            const int c = GetElementClass(s.u);
            // The soft classes get fixed reliabilities by group, while the other classes use the
            // element's own value. A higher number lowers the chance of repair.
            int group = kRepSquads, reliability = e.type == 3 ? 75 : 50;
            if (!IsSoftElementClass(c))
                group = kRepVehicles, reliability = e.relib;
            else if (c == 2)
                group = kRepGuns, reliability = 10;
            else if (c == 6)
                group = kRepWeapons, reliability = 40;
            const int nat = NationRepairBonus(u.nat, group), cls = ClassRepairBonus(c);
            const int exp = std::min(100, int(s.exp)) / 4, rel = std::clamp(100 - reliability, 0, 100) / 4;
            const int fat = std::min(100, int(s.fat)) / 2;
            // A Soviet squad with reliability 50, experience 60, fatigue 20, no weather penalty
            // and no class bonus gets 5 + 15 + 12 - 10 + 25 = 47. The clamp leaves even the worst
            // case a chance of 1 and keeps the best at 70.
            const int efficiency = std::clamp(nat + exp + rel + cls + weather - fat + 25, 1, 70);
            const int had = s.dam;
            int fixed = 0;
            // Each damaged element has its own draw, so a slot can be repaired in part.
            for (int i = 0; i < had; ++i)
                if (GetUnitRandom(id, 100) < efficiency) ++fixed;
            damaged[group] += had;
            repaired[group] += fixed;
            if (fixed <= 0) continue;
            // Repaired elements move from damaged to ready within the slot, and the side's damaged
            // count is lowered by the same number to match.
            s.dam = int16_t(s.dam - fixed);
            s.num = ClampI16(int(s.num) + fixed);
            UncountDamagedElements(s.u, mover, fixed);
            LogLogistics(
                u"[%d.%d] %s %s repaired %d out of %d damaged [%d] %s (%s %d/%d%s) with %d%% efficiency (%d "
                u"reliability; %d base, %d nat, %d wea, %d rel, %d fat, %d exp, %d class)",
                id, int(&s - u.sqd), EngWiden(FieldText(u.name)),
                EngWiden(FieldText(ObTypeAt(u.type).suffix)), fixed, had, int(s.u), TypeName(s.u),
                EngWiden(NationCode(e.nat)), int(e.month), int(e.year), u"", efficiency, reliability, 25, nat,
                weather, rel, -fat, exp, cls);
        }
    }
    int any = 0;
    for (int g = 0; g < kRepGroups; ++g)
        any += damaged[g] + repaired[g];
    if (any > 0)
        LogLogistics(
            u">> Repaired %d out of %d damaged vehicles, %d out of %d damaged guns, %d out of %d damaged "
            u"infantry weapons, and %d out of %d damaged squads",
            repaired[kRepVehicles], damaged[kRepVehicles], repaired[kRepGuns], damaged[kRepGuns],
            repaired[kRepWeapons], damaged[kRepWeapons], repaired[kRepSquads], damaged[kRepSquads]);
}
