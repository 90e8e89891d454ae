// Soviet corps and division formation.
#include "forces/organisation/corps_formation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "forces/command/admin_points.h"
#include "forces/organisation/unit_merges.h"
#include "forces/units/element_types.h"
#include "forces/units/unit_numbers.h"
#include "state/queries/calendar.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace {

// Turns one unit of a hex stack into a corps or division and merges its neighbours into it.
// CombineSelectedUnits walks the selected stack and hands eligible units to CombineUnitsIntoCorps,
// which takes the first rule whose name and count tests match; the rule helpers settle Guards
// standing, cost and number. ConvertUnitToObType changes the type and re-sorts the elements.
// Absorbing comes after it, so a failed conversion leaves the neighbours in place, and facts about
// the stack, such as its member divisions and former corps, are read before it. StackHex_s holds
// just coordinates, so its counts are taken anew at each call.
struct StackHex_s {
    int x, y;
    int Movable(const char* text) const { return CountMobileUnitsAtHexByName(x, y, text); }
    int MovableGuards(const char* text) const { return CountGuardsUnitsAtHexByName(x, y, text); }
    int All(const char* text) const { return CountUnitsAtHexByName(x, y, text); }
};

UnitList_s ListHex(const StackHex_s& h) {
    UnitList_s list{};
    ListUnitsInHex(h.x, h.y, UnitListFilter::kAll, &list);
    return list;
}

// Gives 0 past the end of the list, which callers filter with IsUnitId. The second bound is needed
// because count is not trusted to stay within the ids array; the loops elsewhere clamp it too.
int ListedUnit(const UnitList_s& list, int k) {
    return k < list.count && k < kUnitListMax ? list.ids[k] : 0;
}

// The first three units of the hex hold one corps number above 0.
bool SameFormerCorps(const UnitList_s& list) {
    // CombineUnitsIntoCorps has already refused a stack with mixed corps numbers, so what this
    // decides in practice is whether the number is above 0 and at least three units are present.
    const int first = ListedUnit(list, 0);
    if (!IsUnitId(first) || gUnits[first].corps <= 0) return false;
    for (int k = 1; k < 3; ++k) {
        const int id = ListedUnit(list, k);
        if (!IsUnitId(id) || gUnits[id].corps != gUnits[first].corps) return false;
    }
    return true;
}

// Compares the first three units of the hex; fewer than three gives false, so the rules that call
// this stop there.
bool SameWithdrawTurn(const UnitList_s& list) {
    const int first = ListedUnit(list, 0);
    if (!IsUnitId(first)) return false;
    for (int k = 1; k < 3; ++k) {
        const int id = ListedUnit(list, k);
        if (!IsUnitId(id) || gUnits[id].withdrawTurn != gUnits[first].withdrawTurn) return false;
    }
    return true;
}

// The corps' record of its member divisions, from the first three units of
// the hex. With brigades, a brigade is given the number it would carry as a
// division.
void RecordMemberDivisions(int unit, const UnitList_s& list, const char* divisionText, bool withBrigades) {
    // Must run before the members are absorbed, since it reads their names, flags and records. The
    // forming unit is itself in the hex list and can fill one of the three places.
    Unit_s& corps = gUnits[unit];
    for (int k = 0; k < 3; ++k) {
        const int id = ListedUnit(list, k);
        if (!IsUnitId(id)) continue;
        Unit_s& d = gUnits[id];
        // A unit that is neither a matching division nor a usable brigade leaves divn[k] as it
        // was, while its Guards flag and its won and lost counts are still copied below.
        if (UnitNameContains(id, divisionText)) {
            corps.divn[k] = ClampI16(GetUnitNameNumber(id));
        } else if (withBrigades && UnitNameContains(id, "Rifle Brigade")) {
            const bool guards = d.guards == 1 || TextContains(FieldText(d.name), "Guards");
            const int type =
                FindObTypeLike(d.type, guards ? "Guards Rifle Division" : "Rifle Division", guards);
            if (type > 0) {
                // The brigade poses as a division just for the number call. Its own type must come
                // back straight after, because the later absorbing still looks for it as a rifle
                // brigade.
                const int16_t old = d.type;
                d.type = int16_t(type);
                corps.divn[k] = ClampI16(AssignFirstFreeUnitNumber(id, 1, false));
                d.type = old;
            }
        }
        corps.divGds[k] = d.guards;
        corps.divWon[k] = d.won;
        corps.divLost[k] = d.lost;
    }
}

// The Guards mark of the brigade rules: 1 with two movable Guards units of
// the kind; -1 when the unit itself was Guards (the flag is cleared for the
// conversion and restored should it fail); otherwise 0.
int BrigadeGuardsMark(int unit, int guardsCount) {
    // With mark 1 the flag is left as it stands, so a caller that fails has something to restore
    // only after mark -1.
    if (guardsCount >= 2) return 1;
    if (gUnits[unit].guards == 1) {
        gUnits[unit].guards = 0;
        return -1;
    }
    return 0;
}

// The name of a re-formed corps (its old number) or a new one.
void NameCorps(int unit, bool reformed, bool guards, uint8_t oldCorpsGds, int number) {
    // A re-formed corps keeps its old number unless it has just risen to Guards: a former plain
    // corps whose divisions now qualify takes a new number, while one that was Guards before keeps
    // its own.
    if (reformed && !(oldCorpsGds == 0 && guards))
        SetUnitOrdinalName(unit, number);
    else
        AssignUnitNumber(unit, 1);
}

// Rules 1 and 4: a rifle or cavalry corps from three divisions (rifle
// brigades count for a rifle corps).
void FormDivisionCorps(int unit, const StackHex_s& h, bool rifle) {
    GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    Unit_s& u = gUnits[unit];
    bool guards;
    UnitList_s list = ListHex(h);
    if (rifle) {
        // Three ways to qualify: a Guards starter with two movable rifle brigades in the hex, two
        // Guards rifle divisions by name, or two rifle brigades with the Guards flag.
        guards = (u.guards == 1 && h.Movable("Rifle Brigade") >= 2) ||
                 h.Movable("Guards Rifle Division") >= 2 || h.MovableGuards("Rifle Brigade") >= 2;
        RecordMemberDivisions(unit, list, "Rifle Division", true);
    } else {
        guards = h.MovableGuards("Cavalry Division") >= 2;
        // Cavalry divisions must share a withdrawal turn; rifle stacks are not held to this.
        if (!SameWithdrawTurn(list)) return;
        RecordMemberDivisions(unit, list, "Cavalry Division", false);
    }
    // The old membership is saved before the conversion because NameCorps and the final
    // ClearCorpsMembership need the values the unit had as a division.
    const int32_t oldCorps = u.corps;
    const uint8_t oldCorpsGds = u.corpsGds;
    if (!guards) u.guards = 0;
    const bool reformed = SameFormerCorps(list);
    // Read while the listed units still exist as divisions; after absorbing, the list no longer
    // describes the stack.
    const int firstCorps = reformed ? gUnits[list.ids[0]].corps : 0;
    // A new rifle corps costs 20 points through 1942 and 10 from 1943, a cavalry corps 5. The AI
    // skips the check for enough points but is still charged below.
    const int cost = rifle ? (gs.year <= 1942 ? 20 : 10) : 5;
    if (!gs.aiMoving && !reformed && !HasAdminPoints(side, cost)) return;
    if (!ConvertUnitToObType(unit, rifle ? "Rifle Corps" : "Cavalry Corps", reformed)) return;
    if (!reformed) ChangeAdminPoints(side, -cost, true);
    const char* guardsType = rifle ? "Guards Rifle Corps" : "Guards Cavalry Corps";
    // The plain corps is formed first and then raised to Guards. The type is looked up beforehand
    // so that the flag is set only when a Guards table exists; otherwise the unit stays a plain
    // corps.
    if (guards && FindObTypeLike(u.type, guardsType, true) > 0) {
        u.guards = 1;
        ConvertUnitToObType(unit, guardsType, false);
    }
    // Cavalry corps are stored with 1000 added to their number, so a stored 1007 is named as 7.
    // Without a former corps the number passed is meaningless, and NameCorps ignores it.
    NameCorps(unit, reformed, guards, oldCorpsGds, rifle ? firstCorps : firstCorps - 1000);
    if (rifle) {
        AbsorbNamedUnitsInHex(unit, "Rifle Division");
        AbsorbNamedUnitsInHex(unit, "Rifle Brigade");
    } else {
        AbsorbNamedUnitsInHex(unit, "Cavalry Division");
    }
    // Comes last, using the saved pair, since the unit's own fields may no longer hold the old
    // corps.
    ClearCorpsMembership(oldCorps, oldCorpsGds);
}

// Rule 5: a mountain corps re-formed from its own three divisions.
void FormMountainCorps(int unit, const StackHex_s& h) {
    Unit_s& u = gUnits[unit];
    const bool guards = h.MovableGuards("Mountain Division") >= 2;
    const UnitList_s list = ListHex(h);
    if (!SameWithdrawTurn(list)) return;
    RecordMemberDivisions(unit, list, "Mountain Division", false);
    const int32_t oldCorps = u.corps;
    const uint8_t oldCorpsGds = u.corpsGds;
    if (!guards) u.guards = 0;
    // There is no path to a new mountain corps: three divisions without a shared former corps end
    // here, which is also why no cost is charged.
    if (!SameFormerCorps(list)) return;
    // Mountain corps numbers are stored with 2000 added, so 2003 is named as 3.
    const int number = gUnits[list.ids[0]].corps - 2000;
    if (!ConvertUnitToObType(unit, "Mountain Corps", true)) return;
    // Set after the conversion, which uses the plain mountain table whatever the flag says.
    if (guards) u.guards = 1;
    if (oldCorpsGds == 0 && guards) {
        AssignUnitNumber(unit, 1);
    } else {
        SetUnitOrdinalName(unit, number);
        if (u.guards == 1) {
            char name[sizeof u.name] = {};
            // The name field may fill its array without a terminator, so its length is bounded by
            // strnlen. The result is cut to the field's size if the added word does not fit.
            std::snprintf(name, sizeof name, "%.*s Guards", int(strnlen(u.name, sizeof u.name)), u.name);
            std::memcpy(u.name, name, sizeof u.name);
        }
    }
    AbsorbNamedUnitsInHex(unit, "Mountain Division");
    ClearCorpsMembership(oldCorps, oldCorpsGds);
}

// Rules 6 to 8: a tank or mechanized corps from three brigades, paid by the
// Soviet side.
void FormMotorizedCorps(int unit, const StackHex_s& h, int guardsCount, const char* type,
                        const char* guardsType, const char* firstAbsorbed, const char* secondAbsorbed) {
    GameState_s& gs = gGameState;
    Unit_s& u = gUnits[unit];
    if (!SameWithdrawTurn(ListHex(h))) return;
    // This may clear the Guards flag, so both failures below, lack of points and a missing type,
    // pass through the same restore.
    const int mark = BrigadeGuardsMark(unit, guardsCount);
    const bool canPay = gs.aiMoving || HasAdminPoints(kSideSoviet, 20);
    if (!canPay || !ConvertUnitToObType(unit, type, false)) {
        if (mark == -1) u.guards = 1;
        return;
    }
    AbsorbNamedUnitsInHex(unit, firstAbsorbed);
    if (secondAbsorbed) AbsorbNamedUnitsInHex(unit, secondAbsorbed);
    // Charged only once the conversion has succeeded; the AI pays as well, although its balance
    // was not checked.
    ChangeAdminPoints(kSideSoviet, -20, true);
    ScaleUnitExperience(unit, 75);
    u.guards = 0;
    // The second conversion re-sorts the elements again. Those with the same type in the Guards
    // table keep their experience, while those placed by upgrade or code are lowered once more.
    if (mark == 1 && FindObTypeLike(u.type, guardsType, true) > 0) {
        u.guards = 1;
        ConvertUnitToObType(unit, guardsType, false);
    }
    // Numbered after the Guards step, so the number is assigned for the final type.
    AssignUnitNumber(unit, 1);
}

} // namespace

bool ConvertUnitToObType(int unit, const char* text, bool keepExperience) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return false;
    Unit_s& u = gUnits[unit];
    const bool guards = u.guards == 1 && !TextContains(text ? std::string_view(text) : "", "Mountain Corps");
    const int type = FindObTypeLike(u.type, text, guards);
    // Up to here nothing has been written, which is what lets callers treat false as no change and
    // try another type.
    if (type <= 0) return false;
    u.type = int16_t(type);
    const ObType_s& ob = ObTypeAt(type);
    struct Work_s {
        // Counts are 32 bits wide so that several old slots can be added together before the clamp
        // to 16 bits at the end.
        int16_t u;
        int32_t num, dam;
        uint8_t exp, fat;
    } work[kUnitSquadSlots] = {};
    // Slots start empty but already carry the new table's element type, so a slot nothing moves
    // into still shows what it should hold.
    for (int i = 0; i < kUnitSquadSlots; ++i)
        work[i].u = ob.sqd[i];
    Squad_s left[kUnitSquadSlots];
    std::memcpy(left, u.sqd, sizeof left);
    // 1. The same element type.
    for (Squad_s& q : left) {
        // Emptied entries of left are skipped by the later passes, so each element group is placed
        // once.
        if (q.u == 0 || q.num + q.dam <= 0) continue;
        for (Work_s& w : work) {
            if (w.u != q.u) continue;
            // Two old slots of one type merge: 30 and 10 ready become 40 in the first matching
            // slot, with the experience and fatigue of the one handled last.
            w.num += q.num;
            w.dam += q.dam;
            w.exp = q.exp;
            w.fat = q.fat;
            q.num = q.dam = 0;
            break;
        }
    }
    // 2 and 3. Into an empty slot of its upgrade, then of its element code.
    auto place = [&](bool (*fits)(int oldType, int slotType), int percent) {
        for (Squad_s& q : left) {
            if (q.u == 0 || q.num + q.dam <= 0) continue;
            for (Work_s& w : work) {
                // A slot holding only damaged elements is taken too: placing
                // here would overwrite them.
                if (w.num != 0 || w.dam != 0 || w.u == 0 || !fits(q.u, w.u)) continue;
                // The slot takes the old element's type in place of the table's, so no equipment
                // is upgraded for free. It also stops counting as empty for the next group.
                w.u = q.u;
                w.num = q.num;
                w.dam = q.dam;
                w.fat = q.fat;
                // The division drops fractions: experience 85 becomes 76 at 90 percent and 68 at
                // 80.
                w.exp = keepExperience ? q.exp : uint8_t(q.exp * percent / 100);
                q.num = q.dam = 0;
                break;
            }
        }
    };
    // Upgrades go before the looser match by element code, so that a direct successor's slot is
    // not taken by something merely of the same kind.
    place([](int o, int s) { return GroundElemAt(o).upgrade == s; }, 90);
    place([](int o, int s) { return GroundElemAt(o).type == GroundElemAt(s).type; }, 80);
    // 4. No slot: back to the pool with their men.
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    for (const Squad_s& q : left) {
        if (q.u == 0 || q.num + q.dam <= 0) continue;
        // Ready and damaged elements both return: 12 ready and 3 damaged of 10 men each give 15
        // elements and 150 men. Without a manpower type the men are not credited.
        AddClampedI32(ElemPoolAt(gElemPool, u.nat, q.u), int64_t(q.num) + q.dam);
        if (manpower > 0)
            AddClampedI32(ElemPoolAt(gElemPool, u.nat, manpower),
                          int64_t(GroundElemAt(q.u).men) * (q.num + q.dam));
    }
    for (int i = 0; i < kUnitSquadSlots; ++i) {
        Squad_s& q = u.sqd[i];
        q.u = work[i].u;
        q.num = ClampI16(work[i].num);
        q.dam = ClampI16(work[i].dam);
        // The floor of 20 applies to empty slots too.
        q.exp = std::max<uint8_t>(work[i].exp, 20);
        q.fat = work[i].fat;
        q.dis = std::min(q.dis, q.num); // disabled elements are some of the ready ones
    }
    return true;
}

void CombineUnitsIntoCorps(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
    const StackHex_s h{gUnits[unit].x, gUnits[unit].y};
    // 0. A heavy tank brigade, or units of different HQs or former corps.
    const UnitList_s list = ListHex(h);
    // Every listed unit is compared with the first. The heavy brigade test has to come early,
    // because its name also contains the text of the tank brigade rule.
    for (int i = 0; i < std::min(list.count, kUnitListMax); ++i) {
        const Unit_s& a = gUnits[list.ids[i]];
        const Unit_s& b = gUnits[list.ids[0]];
        if (UnitNameContains(list.ids[i], "Heavy Tank Brigade")) return;
        if (a.hhq != b.hhq || a.corps != b.corps || a.corpsGds != b.corpsGds) return;
    }
    const bool aiMoving = gGameState.aiMoving != 0;
    // Two divisions and one brigade make a corps. One division and two brigades do not; started
    // from a brigade, that stack reaches the rifle brigade rule instead.
    if (UnitNameContains(unit, "Rifle Division") && h.Movable("Rifle Division") >= 2 &&
        h.Movable("Rifle Brigade") + h.Movable("Rifle Division") >= 3) {
        FormDivisionCorps(unit, h, true);
        return;
    }
    if (UnitNameContains(unit, "Airborne Brigade") && h.Movable("Airborne Brigade") >= 3) {
        Unit_s& u = gUnits[unit];
        const uint8_t oldGuards = u.guards;
        // Set ahead of the conversions because they look up Guards types only for a Guards unit;
        // put back if neither type is found.
        u.guards = 1;
        // From 1943 the airborne division is tried first, with the Guards rifle division as
        // fallback; in late 1942 only the latter is tried.
        bool done = !IsDateBefore(1943, 1, 1) && ConvertUnitToObType(unit, "Guards Airborne Division", false);
        if (!done && !IsDateBefore(1942, 3, 1))
            done = ConvertUnitToObType(unit, "Guards Rifle Division", false);
        if (!done) {
            u.guards = oldGuards;
            return;
        }
        AbsorbNamedUnitsInHex(unit, "Airborne Brigade");
        u.guards = 1;
        AssignUnitNumber(unit, 1);
        return;
    }
    // The player has to wait for the date, the AI does not.
    if (UnitNameContains(unit, "Rifle Brigade") && h.Movable("Rifle Brigade") >= 2 &&
        (!IsDateBefore(1942, 5, 1) || aiMoving)) {
        Unit_s& u = gUnits[unit];
        const int mark = BrigadeGuardsMark(unit, h.MovableGuards("Rifle Brigade"));
        if (!ConvertUnitToObType(unit, "Rifle Division", false)) {
            if (mark == -1) u.guards = 1;
            return;
        }
        AbsorbNamedUnitsInHex(unit, "Rifle Brigade");
        // A lone Guards brigade among plain ones loses its standing here; only mark 1 earns it
        // again below.
        u.guards = 0;
        AssignUnitNumber(unit, 1);
        if (mark == 1 && FindObTypeLike(u.type, "Guards Rifle Division", true) > 0) {
            u.guards = 1;
            ConvertUnitToObType(unit, "Guards Rifle Division", false);
        }
        return;
    }
    if (UnitNameContains(unit, "Cavalry Division") && h.Movable("Cavalry Division") >= 3) {
        FormDivisionCorps(unit, h, false);
        return;
    }
    if (UnitNameContains(unit, "Mountain Division") && h.Movable("Mountain Division") >= 3) {
        FormMountainCorps(unit, h);
        return;
    }
    if (UnitNameContains(unit, "Tank Brigade") && h.Movable("Tank Brigade") >= 3) {
        FormMotorizedCorps(unit, h, h.MovableGuards("Tank Brigade"), "Tank Corps", "Guards Tank Corps",
                           "Tank Brigade", nullptr);
        return;
    }
    // Both kinds count together, so two mechanized brigades and one motorized make three. The
    // starting unit only decides which kind is absorbed first.
    const int mechanized = h.Movable("Mechanized Brigade") + h.All("Motorized Brigade");
    const int mechGuards = h.MovableGuards("Motorized Brigade") + h.MovableGuards("Mechanized Brigade");
    if (UnitNameContains(unit, "Mechanized Brigade") && mechanized >= 3) {
        FormMotorizedCorps(unit, h, mechGuards, "Mechanized Corps", "Guards Mechanized Corps",
                           "Mechanized Brigade", "Motorized Brigade");
        return;
    }
    if (UnitNameContains(unit, "Motorized Brigade") && mechanized >= 3)
        FormMotorizedCorps(unit, h, mechGuards, "Mechanized Corps", "Guards Mechanized Corps",
                           "Motorized Brigade", "Mechanized Brigade");
}

void CombineSelectedUnits() {
    GameState_s& gs = gGameState;
    // A copy, because the selection is refilled at the end while its ids and hex are still needed.
    const UnitList_s stack = gs.selection;
    const int count = std::clamp(stack.count, 0, kUnitListMax);
    for (int i = 0; i < count; ++i) {
        const int id = stack.ids[i];
        // Tested against the live table, so changes made by a combination earlier in the stack are
        // seen.
        if (!IsUnitId(id) || gUnits[id].type <= 0) continue;
        const Unit_s& u = gUnits[id];
        if (u.subTo > 0 && gs.unitStatus[id] != kUnitStatusStatic) {
            MergeUnits(false);
            return;
        }
        if (u.x > 0 && u.frozen == 0 && u.subTo <= 0 && u.withdrawTurn < 1) CombineUnitsIntoCorps(id);
    }
    // Done once after the loop and before the selection is listed again, so the list reflects the
    // stack after absorbing.
    RebuildUnitHexIndex();
    ListUnitsInHex(stack.x, stack.y, UnitListFilter::kAll, &gs.selection);
}
