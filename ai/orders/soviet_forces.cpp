/*
 * Reshapes the Soviet army by date, strength and location: brigades and divisions grow into corps,
 * weak units merge, new units are formed, and some are disbanded or broken down. Two passes,
 * BuildSovietMobileForces and BuildSovietRifleForces, count formations by name once, then send
 * each unit slot through an ordered list of steps that share those counts as limits. The per-unit
 * functions after them take one unit and count afresh on each call. Names are matched by contained
 * text, so the order of name tests matters, and guards status is compared separately before a
 * partner is merged. An absorbed unit gives up its slot, so callers stop using a unit once it may
 * have been taken in.
 */
#include "ai/orders/soviet_forces.h"

#include <algorithm>

#include "ai/orders/command_chain.h"
#include "ai/orders/hq_support.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/ring_searches.h"
#include "engine/core/random.h"
#include "forces/builds/soviet_force_management.h"
#include "forces/builds/unit_builds.h"
#include "forces/command/admin_points.h"
#include "forces/organisation/corps_formation.h"
#include "forces/organisation/unit_merges.h"
#include "forces/units/unit_experience.h"
#include "forces/units/unit_numbers.h"
#include "forces/units/unit_services.h"
#include "ground/routes/hex_searches.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/pool_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/disband_unit.h"
#include "turn/unit_events/unit_upgrades.h"

namespace {

constexpr int kSupportSetCombinedArms = 15;
constexpr int kSupportSetOther = 16;
constexpr int kSupportSetTankArmy = 17;
// Written to gAiHexMarks on the hex where CreateSovietGarrisonAt places a unit.
constexpr int kGarrisonMark = 99;
constexpr int kBreakDownIdLimit = 8171;

// One past the last slot to visit. The loops call it in their condition, so a change of gUnitCount
// during a pass moves the end; a count of 0 gives 1, and a loop from 1 then does nothing.
int SovietUnitEnd() {
    return std::clamp<int>(gUnitCount, 1, kMaxUnits);
}

int SovietCount(const char* text) {
    return CountNationUnitsByTypeName(kNationSoviet, text);
}

bool SovietNamed(int unit, const char* text) {
    return UnitNameContains(unit, text);
}

bool OnMap(const Unit_s& u) {
    return u.x > 0;
}

// The row test is strict: with the default, row 14 fails and row 15 passes. Steps that must reach
// other rows spell out their own tests instead.
bool Eligible(int unit, int rowAbove = 14) {
    const Unit_s& u = gUnits[unit];
    return u.player == kSideSoviet && OnMap(u) && u.type > 0 && u.inSupply != 0 && u.y > rowAbove;
}

int Strength(int unit) {
    return GetUnitStrength(unit, false);
}

// Strength and morale are summed, so one can make up for the other: strength 60 with morale 40
// gives 100 and passes the default, while 50 with 49 gives 99 and fails.
bool Fit(int unit, int above = 99) {
    return Strength(unit) + gUnits[unit].morale > above;
}

bool Weak(int unit) {
    return Strength(unit) < 50;
}

// The named day itself already counts.
bool SovietFrom(int year, int month, int day) {
    return !IsDateBefore(year, month, day);
}

// The unit's own hex is counted without leaving the unit out, so a result of 2 for its own kind
// means one partner stands beside it.
int HexCount(int unit, const char* text) {
    return CountUnitsAtHexByName(gUnits[unit].x, gUnits[unit].y, text);
}

// Upgrades the unit to the newest type of the name; false when there is none.
bool UpgradeTo(int unit, const char* text) {
    // The type is looked up before anything changes, so a name without a type leaves the unit as
    // it was. Callers raise their counts on true.
    const int type = FindObTypeByName(kNationSoviet, text);
    if (type <= 0) return false;
    UpgradeUnitType(unit, type, false);
    AssignUnitNumberFromOne(unit);
    return true;
}

// Converts in place and, on success, absorbs the hex's units of each name
// in turn and renumbers.
template <class... Texts> bool ConvertAndAbsorb(int unit, const char* to, Texts... absorbed) {
    // Conversion comes first: if it fails, no partner has been used up. The names are then
    // absorbed in argument order.
    if (!ConvertUnitToObType(unit, to, false)) return false;
    (AbsorbNamedUnitsInHex(unit, absorbed), ...);
    AssignUnitNumberFromOne(unit);
    return true;
}

// The first other unit of the unit's hex, in list order, whose name contains
// the text.
int FindHexPartner(int unit, const char* text) {
    const Unit_s& u = gUnits[unit];
    UnitList_s list{};
    const int n = ListUnitsInHex(u.x, u.y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        // Matching is by contained text, so "Rifle Division" also finds a guards rifle division.
        // Callers that care compare the guards field themselves.
        if (id != unit && SovietNamed(id, text)) return id;
    }
    return 0;
}

// A partner of the same guards status; both weak when asked. The ready one
// survives.
bool MergeWithPartner(int unit, const char* text, bool bothWeak) {
    // Tries just the first partner found: if that one differs in guards status or is too strong,
    // no second one is looked for.
    const int p = FindHexPartner(unit, text);
    if (p == 0 || gUnits[p].guards != gUnits[unit].guards) return false;
    if (bothWeak && !(Weak(unit) && Weak(p))) return false;
    // A ready partner takes the unit in, even when the unit is ready too. After true the unit may
    // therefore no longer exist, and the callers return at once.
    if (IsUnitReady(p))
        AbsorbUnit(p, unit);
    else
        AbsorbUnit(unit, p);
    return true;
}

// A partner of the target name and guards status at most 49 percent strong
// takes the unit in.
void JoinWeakPartner(int unit, const char* target, int strongest) {
    // The limit is inclusive: with 49, a partner at strength 49 takes the unit in and one at 50
    // does not. The unit itself disappears into the partner.
    const int p = FindHexPartner(unit, target);
    if (p == 0 || gUnits[p].guards != gUnits[unit].guards || Strength(p) > strongest) return;
    AbsorbUnit(p, unit);
}

void SetNewUnitState(int unit, int frozen) {
    // A new unit starts in refit, except that a static unit of the side to move keeps its static
    // status.
    uint8_t& status = gGameState.unitStatus[unit];
    if (!(status == kUnitStatusStatic && gUnits[unit].player == gGameState.playerSide))
        status = kUnitStatusRefit;
    gUnits[unit].loaded = 0;
    gUnits[unit].frozen = uint8_t(frozen);
}

// ---- BuildSovietMobileForces ---------------------------------------------------------------

const char* ArmyGuns() {
    return IsOnOrAfterMonth(5, 1943) ? "Army Gun Artillery Regiment" : "Gun Regiment";
}

// The day of the month decides what is formed: up to day 7 one set and one gun regiment, from day
// 8 to 14 a tank support set, later separate tank units by date. The last two groups also get two
// railway brigades and two gun regiments.
void FormStavkaSupport(int stavka) {
    if (stavka <= 0) return;
    if (IsDateBefore(1942, 7, 1)) FormSovietSupportUnits(stavka, kSupportSetCombinedArms);
    const int day = gGameState.day;
    if (day < 8) {
        // Rolls 1 to 3 of 6 pick the tank army set, 4 to 6 the other one.
        FormSovietSupportUnits(stavka, EngRandom1(6) < 4 ? kSupportSetTankArmy : kSupportSetOther);
        FormSovietSupportUnit(stavka, ArmyGuns(), 0);
        return;
    }
    if (day <= 14) {
        int variant = kSupportSetTankArmy;
        // Two rolls: a first roll of 1 keeps the tank army set (3 in 18). Otherwise a second roll
        // of 1 or 2 gives the other set (5 in 18), and 3 to 6 the combined arms set (10 in 18).
        if (EngRandom1(6) >= 2) variant = EngRandom1(6) < 3 ? kSupportSetOther : kSupportSetCombinedArms;
        FormSovietTankSupportUnits(stavka, variant);
    } else {
        if (IsOnOrAfterMonth(10, 1942)) FormSovietSupportUnit(stavka, "Heavy Tank Regiment", 0);
        // Regiments replace battalions from September 1942; the heavy regiment above is formed in
        // addition to either.
        if (IsOnOrAfterMonth(9, 1942))
            FormSovietSupportUnit(stavka, "Separate Tank Regiment", 0);
        else if (IsOnOrAfterMonth(8, 1941))
            FormSovietSupportUnit(stavka, "Separate Tank Battalion", 0);
    }
    for (int i = 0; i < 2; ++i)
        FormSovietSupportUnit(stavka, "RR Construction Brigade", 0);
    for (int i = 0; i < 2; ++i)
        FormSovietSupportUnit(stavka, ArmyGuns(), 0);
}

// tc and mc count tank and mechanized corps and rise as the steps make more. d is twice the
// mechanized corps: while tc is below it, motorized brigades go to tank corps first.
struct MobileCounts_s {
    int tc, mc, d;
    int mechB, motB;
    int brigades[4]; // step F: light SU, medium SU, heavy SU, heavy tank
};

// A row opens in the year after yearAfter, so 1943 means from 1944 on. The code selects the
// element pool whose surplus must allow the brigade.
struct BrigadeRow_s {
    int yearAfter;
    const char* name;
    int code;
};
// The row order must match MobileCounts_s::brigades, which BuildSovietMobileForces fills by index.
// It is also the priority, since one unit's turn tries at most one row that qualifies.
constexpr BrigadeRow_s kNewBrigades[4] = {{1943, "Light SU Brigade", 67},
                                          {1944, "Medium SU Brigade", 60},
                                          {1944, "Heavy SU Brigade", 66},
                                          {1944, "Heavy Tank Brigade", 14}};

// One unit through steps A to F; the first step that acts ends its turn.
void MobileStepsFor(int id, MobileCounts_s& c) {
    const Unit_s& u = gUnits[id];
    const int year = gGameState.year;
    // Two tank brigades in one hex become a corps. The turn ends even if the conversion fails, so
    // the later steps do not see this unit.
    if (c.tc < 32 && Eligible(id) && SovietFrom(1942, 4, 1) && Fit(id) && SovietNamed(id, "Tank Brigade") &&
        HexCount(id, "Tank Brigade") >= 2) {
        if (ConvertAndAbsorb(id, "Tank Corps", "Tank Brigade", "Motorized Brigade")) ++c.tc;
        return;
    }
    if (c.mc < 10 && Eligible(id) && SovietFrom(1942, 7, 1) && Fit(id) &&
        SovietNamed(id, "Mechanized Brigade") &&
        HexCount(id, "Motorized Brigade") + HexCount(id, "Mechanized Brigade") >= 2) {
        if (ConvertAndAbsorb(id, "Mechanized Corps", "Mechanized Brigade", "Motorized Brigade",
                             "Tank Brigade")) {
            ++c.mc;
            c.d += 2;
        }
        return;
    }
    // A single brigade is enough here. With 6 mechanized corps d is 12: at 11 tank corps a
    // motorized brigade becomes a tank corps. At 12 it falls through to the next step and becomes
    // a mechanized corps, which lifts d to 14 and turns the next one back to tank corps.
    if (c.tc < 32 && Eligible(id) && Fit(id) &&
        (SovietNamed(id, "Tank Brigade") ||
         (SovietNamed(id, "Motorized Brigade") && (c.tc < c.d || c.tc < 10)))) {
        if (UpgradeTo(id, "Tank Corps")) ++c.tc;
        return;
    }
    if (c.mc < 10) {
        if (u.player != kSideSoviet) return;
        // These tests leave out the row limit of Eligible, so units in the northern rows can be
        // upgraded here too.
        if (OnMap(u) && u.type > 0 && u.inSupply != 0 && Fit(id) &&
            (SovietNamed(id, "Motorized Division") || SovietNamed(id, "Motorized Brigade") ||
             (SovietNamed(id, "Tank Corps") && year > 1942))) {
            if (UpgradeTo(id, "Mechanized Corps")) {
                ++c.mc;
                c.d += 2;
            }
            return;
        }
    }
    // Asks for far more than the other steps: strength and morale together must exceed 150, and
    // motorized and mechanized brigades together must number fewer than 10.
    if (SovietFrom(1942, 8, 1) && Eligible(id) && Fit(id, 150) && c.mechB + c.motB < 10 &&
        SovietNamed(id, "Rifle Brigade")) {
        UpgradeTo(id, "Motorized Brigade");
        return;
    }
    // The unit is not changed here; it marks a site for a new brigade, more than 9 hexes from the
    // nearest enemy and with room in the hex.
    if (SovietFrom(1944, 2, 1) && Eligible(id) && NearestEnemyUnitDistance(id) > 9 &&
        ListUnitsInHex(u.x, u.y, UnitListFilter::kSideToMove) < 3) {
        for (int r = 0; r < 4; ++r) {
            const BrigadeRow_s& row = kNewBrigades[r];
            if (year <= row.yearAfter || c.brigades[r] >= 10) continue;
            if (RateElementPoolSurplus(row.code, kNationSoviet) <= 100) continue;
            // Copied out before the creation because u refers to a live record. The new brigade
            // joins the same superior as the unit it appears beside.
            const int x = u.x, y = u.y, hhq = u.hhq;
            const int made = CreateUnitAtHex(x, y, kSideSoviet, row.name);
            if (made > 0) {
                TryAttachUnitToHq(made, hhq);
                ++c.brigades[r];
            }
            break;
        }
    }
}

} // namespace

void BuildSovietMobileForces() {
    AddSovietSupportRegiments();
    RefitUnitsWithOffMapSuperior(kSideSoviet);
    // Counted after the two calls above, so the limits include whatever those have changed.
    MobileCounts_s c{};
    c.tc = SovietCount("Tank Corps");
    c.mc = SovietCount("Mechanized Corps");
    c.mechB = SovietCount("Mechanized Brigade");
    c.motB = SovietCount("Motorized Brigade");
    c.brigades[0] = SovietCount("Light SU Brigade");
    c.brigades[1] = SovietCount("Medium SU Brigade");
    c.brigades[2] = SovietCount("Heavy SU Brigade");
    c.brigades[3] = SovietCount("Heavy Tank Brigade");
    c.d = 2 * c.mc;
    FormStavkaSupport(FindUnitByName("STAVKA"));
    for (int id = 1; id < SovietUnitEnd(); ++id)
        MobileStepsFor(id, c);
}

// ---- BuildSovietRifleForces ----------------------------------------------------------------

namespace {

// n is the size of the rifle force with a corps counted double: 40 corps, 150 divisions and 30
// brigades give 260.
struct RifleCounts_s {
    int rc, cc, n, atBrigades;
};

void RifleStepsFor(int id, RifleCounts_s& c) {
    const Unit_s& u = gUnits[id];
    const int year = gGameState.year;
    if (Eligible(id) && SovietFrom(1941, 11, 24) && Fit(id) && SovietNamed(id, "Rifle Brigade") &&
        HexCount(id, "Rifle Brigade") >= 2) {
        ConvertAndAbsorb(id, "Rifle Division", "Rifle Brigade");
        return;
    }
    if (Eligible(id) && SovietFrom(1942, 5, 1) && Fit(id) && SovietNamed(id, "Rifle Division") &&
        HexCount(id, "Rifle Division") + HexCount(id, "Rifle Brigade") >= 2) {
        ConvertAndAbsorb(id, "Rifle Corps", "Rifle Division", "Rifle Brigade");
        return;
    }
    // Step 3 may send the unit on to step 5; step 4 may send it on to step 6.
    bool skipStep4 = false, skipStep5 = false;
    if (year > 1942) {
        // From 1943 a lone division may grow into a corps only while the rifle force is above 250
        // and there are fewer than 100 corps.
        if (c.n <= 250) {
            skipStep4 = true;
        } else if (c.rc < 100 && Eligible(id) && Fit(id) && SovietNamed(id, "Rifle Division")) {
            UpgradeTo(id, "Rifle Corps");
            return;
        }
    }
    if (!skipStep4 && c.n > 250) {
        if (u.player != kSideSoviet) {
            // Between September 1941 and August 1942 divisions that are not ready shrink to
            // brigades while n is above 250. Each one lowers n, so a start at 253 allows three.
            skipStep5 = true;
        } else if (OnMap(u) && u.type > 0 && u.inSupply != 0 && !IsUnitReady(id) && SovietFrom(1941, 9, 1) &&
                   IsDateBefore(1942, 9, 1) && SovietNamed(id, "Rifle Division")) {
            --c.n;
            UpgradeTo(id, "Rifle Brigade");
            return;
        }
    }
    // Thins out anti-tank brigades that are unready or below morale 60, but only if the pass began
    // with at least 30 and no enemy combat unit is within 2 hexes.
    if (!skipStep5 && u.player == kSideSoviet && year > 1942 && u.y > 14 && OnMap(u) && u.type > 0 &&
        u.inSupply != 0 && (u.morale < 60 || !IsUnitReady(id)) && SovietNamed(id, "AT Artillery Brigade") &&
        c.atBrigades >= 30 && NearestEnemyCombatUnitDistance(id) > 2) {
        DisbandUnit(id);
        return;
    }
    if (c.cc < 10) {
        if (u.player != kSideSoviet) return;
        if (Eligible(id) && Fit(id) && SovietNamed(id, "Cavalry Division")) {
            UpgradeTo(id, "Cavalry Corps");
            return;
        }
    }
    // From 1942, fortified units more than 10 hexes behind the front give up their role: they
    // become rifle divisions while n is below 300 and are disbanded otherwise.
    if (u.player == kSideSoviet && OnMap(u) && u.type > 0 && u.inSupply != 0 && u.y > 12 && Fit(id) &&
        !IsEnemyAdjacent(u.x, u.y, kSideSoviet) && year > 1941 && SovietNamed(id, "Fortified") &&
        NearestEnemyCombatUnitDistance(id) > 10) {
        if (c.n < 300)
            UpgradeTo(id, "Rifle Division");
        else
            DisbandUnit(id);
    }
}

} // namespace

void BuildSovietRifleForces() {
    RifleCounts_s c{};
    const int rb = SovietCount("Rifle Brigade"), rd = SovietCount("Rifle Division");
    c.rc = SovietCount("Rifle Corps");
    c.cc = SovietCount("Cavalry Corps");
    c.n = rd + rb + 2 * c.rc;
    c.atBrigades = SovietCount("AT Artillery Brigade");
    for (int id = 1; id < SovietUnitEnd(); ++id)
        RifleStepsFor(id, c);
}

// The same weighting as n in BuildSovietRifleForces, but counted afresh on each call.
int CountSovietRifleForce() {
    return SovietCount("Rifle Brigade") + SovietCount("Rifle Division") + 2 * SovietCount("Rifle Corps");
}

// ---- Per-unit merge steps --------------------------------------------------------------------

namespace {

// The entry tests of the per-unit steps.
bool PerUnitStarts(int unit, int year, int month, int day) {
    // The id tests must stay in front: they keep the record lookups after them within the array.
    return unit >= 1 && IsUnitId(unit) && gUnits[unit].type > 0 && gUnits[unit].player != kSideAxis &&
           SovietFrom(year, month, day);
}

// A unit of the named kind, no HQ, with a second combat unit of the side to
// move in its hex.
bool StandsWithAnotherCombatUnit(int unit, const char* kind) {
    const Unit_s& u = gUnits[unit];
    return u.y > 14 && SovietNamed(unit, kind) && u.hq < 1 &&
           ListCombatUnitsInHexFiltered(u.x, u.y, UnitListFilter::kSideToMove) >= 2 && OnMap(u);
}

} // namespace

void BuildSovietCavalryCorps(int unit) {
    if (!PerUnitStarts(unit, 1941, 8, 1) || !StandsWithAnotherCombatUnit(unit, "Cavalry")) return;
    // Merging weak pairs waits until there are 30 corps. MergeWithPartner stands last in the
    // condition because it acts as well as answers, and a true result must end the function.
    if (SovietNamed(unit, "Cavalry Corps") && SovietCount("Cavalry Corps") >= 30 &&
        MergeWithPartner(unit, "Cavalry Corps", true))
        return;
    if (!SovietNamed(unit, "Cavalry Division")) return;
    const int divisions = SovietCount("Cavalry Division");
    // With 90 or more divisions, weak pairs are merged before two of them could found another
    // corps.
    if (divisions > 89 && MergeWithPartner(unit, "Cavalry Division", true)) return;
    if (HexCount(unit, "Cavalry Division") >= 2) {
        ConvertAndAbsorb(unit, "Cavalry Corps", "Cavalry Division");
        return;
    }
    if (Weak(unit) && divisions > 89) {
        const int p = FindHexPartner(unit, "Cavalry Division");
        if (p > 0 && Weak(p)) AbsorbUnit(p, unit);
    }
}

void BuildSovietRifleCorps(int unit) {
    if (!PerUnitStarts(unit, 1941, 8, 1) || !StandsWithAnotherCombatUnit(unit, "Rifle")) return;
    // Taken once, before any merge, so all the thresholds below judge the same force size.
    const int f = CountSovietRifleForce();
    const int last = gGameState.lastTurn;
    const Unit_s& u = gUnits[unit];
    if (SovietNamed(unit, "Rifle Corps") && SovietCount("Rifle Corps") > 99 &&
        MergeWithPartner(unit, "Rifle Corps", true))
        return;
    // Weak divisions merge freely in scenarios under 50 turns; in longer ones the rifle force must
    // exceed 500 first.
    if (SovietNamed(unit, "Rifle Division") && u.y > 12 && (last < 50 || f > 500) &&
        MergeWithPartner(unit, "Rifle Division", true))
        return;
    // Converted without the absorb, the unit goes on to the joining step; it
    // is renumbered either way, as after every change of type.
    if (SovietNamed(unit, "Rifle Brigade") && HexCount(unit, "Rifle Brigade") >= 2 &&
        ConvertUnitToObType(unit, "Rifle Division", false)) {
        // With a force of 300 or less the other brigade is kept: one becomes a division, the other
        // stays, and the new division goes on to the joining step.
        if (f > 300) AbsorbNamedUnitsInHex(unit, "Rifle Brigade");
        AssignUnitNumberFromOne(unit);
        if (f > 300) return;
    }
    // In scenarios of 50 turns or more a small force is spared from joining, since each join costs
    // a formation.
    const bool longAndSmall351 = last > 49 && f < 351;
    const bool longAndSmall301 = last > 49 && f < 301;
    // Read after the conversion above, so a brigade that has just become a division counts as a
    // division here.
    const bool division = SovietNamed(unit, "Rifle Division"), brigade = SovietNamed(unit, "Rifle Brigade");
    const char* target = nullptr;
    // Corps are preferred, divisions are the fallback. In May 1942, in a 60-turn scenario with a
    // force of 320, a division at strength 40 may not join a corps (320 is below 351) but may join
    // another division (320 is not below 301).
    if (u.y >= 13 && SovietFrom(1942, 4, 1) && (division || brigade) && !longAndSmall351)
        target = "Rifle Corps";
    else if (u.y >= 13 && ((SovietFrom(1941, 11, 25) && brigade && !longAndSmall351) ||
                           (division && Strength(unit) <= 49 && !longAndSmall301)))
        target = "Rifle Division";
    if (target != nullptr) JoinWeakPartner(unit, target, 49);
}

void BuildSovietTankCorps(int unit) {
    if (!PerUnitStarts(unit, 1942, 6, 1) || gUnits[unit].player != kSideSoviet || !OnMap(gUnits[unit]))
        return;
    const bool north = gUnits[unit].y <= 12;
    if (north) return; // every step needs a row above 12
    const int mc = SovietCount("Mechanized Corps"), tc = SovietCount("Tank Corps");
    if (SovietNamed(unit, "Mechanized Corps") && mc > 10 && MergeWithPartner(unit, "Mechanized Corps", true))
        return;
    if (SovietNamed(unit, "Tank Corps") && tc > 30 && MergeWithPartner(unit, "Tank Corps", true)) return;
    // Tank and motorized brigades count together, so one of each is enough to found a corps. The
    // type of the unit passed in decides which kind.
    const int mobile = HexCount(unit, "Motorized Brigade") + HexCount(unit, "Tank Brigade");
    if (tc < 31 && SovietNamed(unit, "Tank Brigade") && mobile >= 2) {
        if (ConvertUnitToObType(unit, "Tank Corps", false)) {
            AbsorbHexUnitsByName(unit, "Tank Brigade");
            AbsorbHexUnitsByName(unit, "Motorized Brigade");
            AssignUnitNumberFromOne(unit);
        }
        return;
    }
    if (mc < 11 && SovietNamed(unit, "Motorized Brigade") && mobile >= 2) {
        ConvertAndAbsorb(unit, "Mechanized Corps", "Motorized Brigade", "Tank Brigade");
        return;
    }
    const bool tankB = SovietNamed(unit, "Tank Brigade"), motB = SovietNamed(unit, "Motorized Brigade");
    const char* target = nullptr;
    // Reached by brigades that founded no corps above. They join a weak corps of equal guards
    // status, mechanized first from September 1942 while there are fewer than 11, else tank while
    // there are fewer than 31.
    if (SovietFrom(1942, 9, 1) && mc < 11 && (tankB || SovietNamed(unit, "Mechanized Brigade") || motB))
        target = "Mechanized Corps";
    else if (tc < 31 && (tankB || motB))
        target = "Tank Corps";
    if (target == nullptr) return;
    const int p = FindHexPartner(unit, target);
    if (p > 0 && gUnits[p].guards == gUnits[unit].guards && Weak(p)) AbsorbUnit(p, unit);
}

void AbsorbHexUnitsByName(int unit, const char* text) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
    // Each absorb frees a slot, so the hex holds one unit fewer each time.
    for (int guard = 0; guard < kMaxUnits; ++guard) {
        // Searched afresh each round because the last absorb changed the hex's list. The loop
        // bound ends it in any case.
        const int found = FindHexPartner(unit, text);
        if (found == 0) return;
        AbsorbUnit(unit, found);
    }
}

void FormSovietArtilleryDivision(int x, int y) {
    const char* name = nullptr;
    // Each roll comes before its date test, so random numbers are drawn even when the date rules
    // the type out. From September 1943, with rolls of 0 to 99, the chances are 10, 9, about 61
    // and about 20 percent in the order tested. Before October 1942 nothing is formed.
    if (EngRandom(100) < 10 && SovietFrom(1943, 6, 1))
        name = "Heavy Gun Artillery Division";
    else if (EngRandom(100) < 10 && SovietFrom(1943, 9, 1))
        name = "43 Gun Artillery Division";
    else if (EngRandom(100) < 75 && SovietFrom(1943, 3, 1))
        name = "Breakthrough Artillery Division";
    else if (SovietFrom(1942, 10, 1))
        name = "Artillery Division";
    if (name == nullptr) return;
    const int made = CreateUnitAtHex(x, y, kSideSoviet, name);
    if (made <= 0) return;
    TryAttachUnitToHq(made, FindUnitByName("STAVKA"));
    SetNewUnitState(made, 2);
}

int CreateSovietGarrisonAt(int x, int y) {
    if (!IsHexInPlayArea(x, y)) return 0;
    const int side = gGameState.playerSide;
    // The side indexes the options and admin points below, so it must be 1 or 2.
    if (side < 1 || side > 2) return 0;
    // Credited before the 9-point test below, so the grant counts towards it: 4 points become 10
    // and pass.
    if (gGameState.options.words[side][kOptAdminLevel] > 109 || AreBothSidesComputer())
        ChangeAdminPoints(side, 6, false);
    int gx = x, gy = y;
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) > 2) {
        const uint64_t hex = FindNearestFreeFriendlyHex({x, y, kSideSoviet, 3});
        gx = PackedHexX(hex);
        gy = PackedHexY(hex);
        // The search answers the start hex when it finds none: that hex is full.
        if (gx == x && gy == y) return 0;
    }
    // The enemy distance is measured from the hex asked for, ownership at the hex finally used.
    // Nine points cover the dearest choice, a rifle division, whichever unit is then picked.
    if (NearestEnemyDistanceToHex(x, y, kSideSoviet) < 5 || gGameState.adminPoints[side] < 9 ||
        HexControlAt(gx, gy).owner != kSideSoviet)
        return 0;
    const char* name = "Rifle Brigade";
    int cost = 3;
    // From May 1942 one garrison in 20 is an anti-tank brigade while fewer than 60 exist, at the
    // price of a rifle brigade. Failing that, divisions are raised before September 1941 or once
    // there are 100 rifle brigades, and none at all beyond 299 divisions.
    if (SovietFrom(1942, 5, 1) && EngRandom1(20) == 1 && SovietCount("AT Artillery Brigade") <= 59) {
        name = "AT Artillery Brigade";
    } else if (IsDateBefore(1941, 9, 1) || SovietCount("Rifle Brigade") > 99) {
        if (SovietCount("Rifle Division") > 299) return 0;
        name = "Rifle Division";
        cost = 9;
    }
    const int made = CreateUnitAtHex(gx, gy, kSideSoviet, name);
    if (made <= 0) return 0;
    TryAttachUnitToHq(made, FindNearestHq(made, kHqArmy));
    SetNewUnitState(made, 3);
    // Charged only once the unit exists, so a failed creation costs nothing.
    ChangeAdminPoints(side, -cost, false);
    const int cell = WorkGridIndex(gx, gy);
    if (cell >= 0) gAiHexMarks[cell] = kGarrisonMark;
    return made;
}

void AiDisbandSovietCorpsHqs() {
    if (gGameState.lastTurn < 50) return;
    const int month = gGameState.month;
    for (int id = 1; id < SovietUnitEnd(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.player != kSideSoviet || u.hq != kHqCorps || !OnMap(u) || u.delay > 0) continue;
        const int combat = CountHqCombatUnits(id);
        // Until mid-July 1941 an HQ that still leads combat units is kept.
        if (IsDateBefore(1941, 7, 15) && combat > 0) continue;
        // The later the month, the likelier: in July rolls 1 to 6 of 8 disband it, from September
        // all do. A mechanized HQ that survives still faces the test below.
        if (SovietNamed(id, "Mechanized") && EngRandom1(8) < month) {
            DisbandUnit(id);
            continue;
        }
        // In July 1941 rolls 1 to 6 of 13 disband the HQ. From November 1941 on it goes whatever
        // the roll, as does an HQ without combat units at any time.
        if (EngRandom1(13) < month || gGameState.year > 1941 || month > 10 || combat == 0) DisbandUnit(id);
    }
}

void BreakDownSovietRifleCorps(int unit) {
    if (unit < 1 || unit >= kBreakDownIdLimit || gUnits[unit].type <= 0) return;
    const int x = gUnits[unit].x, y = gUnits[unit].y;
    // Counted before the split and including the corps itself; the placement at the end relies on
    // this number.
    const int inHex = ListUnitsInHex(x, y, UnitListFilter::kAll);
    int a = 0, b = 0;
    if (!FindTwoFreeSlots(unit, a, b)) return;
    // The guards name must be tested first, because it also contains "Rifle Corps".
    const char* target = SovietNamed(unit, "Guards Rifle Corps") ? "Guards Rifle Division"
                         : SovietNamed(unit, "Rifle Corps")      ? "Rifle Division"
                                                                 : nullptr;
    if (target == nullptr) return;
    const int type = FindObTypeByName(kNationSoviet, target);
    if (type <= 0) return;
    ReattachUnitsOnBreakDown(unit, a, b, false);
    CopyIntoParts(unit, a, b, false);
    // The corps' own slot becomes the first of the three divisions, so its id stays in use.
    for (int part : {unit, a, b}) {
        gUnits[part].type = int16_t(type);
        AssignUnitNumberFromOne(part);
    }
    // A part without a free hex nearby stays where the corps stood.
    const auto place = [&](int part) {
        const uint64_t hex = FindPlacementHexNear(x, y, kSideSoviet, 1);
        if (hex == 0) return;
        gUnits[part].x = int16_t(PackedHexX(hex));
        gUnits[part].y = int16_t(PackedHexY(hex));
        NoteUnitPositionChange();
    };
    // Keeps the hex at three units: a corps alone leaves all three parts there, with one other
    // unit a moves out, and with two others both a and b do.
    if (inHex > 1) place(a);
    if (inHex > 2) {
        RebuildUnitHexIndex(); // the second part looks past the first
        place(b);
    }
    // Needed after the last move, and also when no part moved, because two new units now stand in
    // the hex.
    RebuildUnitHexIndex();
}
