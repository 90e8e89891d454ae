/*
 * Carries single ground-combat shots from the choice of a target to the booked loss.
 * FireIndirectAtTarget weighs the enemy types in the battle tally, picks a unit and slot, and
 * passes the shot to FireDirectAtTarget (hit chance, then ResolveArmourHit) or to
 * ResolveElementHit. Both hit routines settle on one effect, report it through HitMessage and let
 * BookEffect change the slot, the loss books and the tally. The firing globals carry the weapon,
 * shooter and target position to that booking, so they must be set before a hit is resolved.
 * Nearly every step draws random numbers, many behind short-circuit tests, so reordering
 * conditions changes all later results.
 */
#include "ground/attacks/shots.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ai/values/force_values.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/ceil_div.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/truck_loss.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/fire_rounds.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/attacks/land_attack.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/element_classes.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/stacks/stack_placement.h"

int32_t gFiringElem = 0;
// Read by BookEffect for the weapon books and by ResolveElementHit for its messages, so it has to
// hold the current weapon before a hit is resolved.
int32_t gFiringDevice = 0;
// The sign tells the kind of shooter: above 0 a ground element id, below 0 a negated aircraft id,
// 0 none. FireIndirectAtTarget sets it around each resolve call and clears it afterwards.
int32_t gShooterId = 0;
// Position of the target unit in its participant list plus one, matching the tally columns, where
// column 0 holds the type's total.
int32_t gTargetSlot = 0;
// Left at the acquisition range of the type weighed last, not of the type picked.
int32_t gAcquisitionRange = 0;

namespace {

constexpr int kCodes = 120;
// Rows of kKindOdds, two per year from 1939. The last row, 16, is reached by 1947 with offset 0;
// later periods have no odds.
constexpr int kPeriods = 17;
constexpr int kDirectFireRange = 4000;
// Beyond this range a picked target must also pass a roll on its unit's detection before it is
// fired at.
constexpr int kDetectionRange = 3000;
// Up to this range ResolveElementHit dices the cover value and skips the extra rolls by which
// cover weakens a blast.
constexpr int kCloseRange = 50;

// The three passes overwrite one another, so their order matters: codes 1 to 99 start as family 1,
// 78 to 98 go back to 0, then the listed codes become 2. Code 0 and codes from 100 stay 0. Family
// 1 makes a ground shooter's weapon start from its HE value instead of AP.
constexpr std::array<int8_t, kCodes> MakeFamilies() {
    std::array<int8_t, kCodes> t{};
    for (int c = 1; c < 100; ++c)
        t[size_t(c)] = 1;
    for (int c = 78; c <= 98; ++c)
        t[size_t(c)] = 0;
    for (int c : {2, 6, 11, 12, 13, 14, 23, 35, 36, 37, 43, 44, 47, 59, 60, 61, 63, 64, 65, 67, 70, 72, 73})
        t[size_t(c)] = 2;
    return t;
}
constexpr std::array<int8_t, kCodes> kFamilies = MakeFamilies();

// Codes in none of the lists keep class 0. The target weighting here tests only for class 2, which
// it treats as armoured.
constexpr std::array<int8_t, kCodes> MakeArmourClasses() {
    std::array<int8_t, kCodes> t{};
    const auto set = [&t](int cls, std::initializer_list<int> codes) {
        for (int c : codes)
            t[size_t(c)] = int8_t(cls);
    };
    set(2, {11, 12, 13, 14, 15, 17, 18, 21, 22, 23, 24, 25, 29, 35, 36, 37, 39,
            47, 48, 56, 59, 60, 61, 63, 64, 65, 66, 67, 68, 69, 70, 72, 73});
    set(3, {5, 6, 8, 9, 10, 30, 31, 32, 33, 34, 43, 44, 45, 46, 57, 58, 62, 75});
    set(1, {1,  2,  3,  4,  7,  16, 19, 20, 26, 27, 28, 38, 40, 41,
            42, 49, 50, 51, 52, 53, 54, 55, 71, 74, 76, 77, 99});
    return t;
}
constexpr std::array<int8_t, kCodes> kArmourClasses = MakeArmourClasses();

// Percent by half-year period and kind (AP, HV, HE, HT).
constexpr int8_t kKindOdds[kPeriods][4] = {
    {0, 0, 0, 0},    {0, 25, 10, 0},  {5, 0, 25, 0},   {10, 25, 10, 0},  {10, 0, 25, 0},  {15, 25, 15, 0},
    {20, 0, 30, 0},  {20, 20, 20, 5}, {25, 0, 40, 0},  {15, 15, 25, 10}, {30, 5, 45, 0},  {10, 10, 30, 15},
    {30, 10, 50, 0}, {5, 5, 35, 20},  {25, 15, 50, 5}, {5, 5, 35, 20},   {25, 15, 50, 5},
};

// Takes the class from GetElementCombatClass, not a type code. These classes can draw direct fire,
// and with armour above 0 they take the armour branch of ResolveElementHit.
bool IsShotArmouredClass(int cls) {
    return cls == 3 || cls == 7 || cls == 8 || cls == 9;
}

bool IsShotFlakCode(int code) {
    return code == kElemCodeMediumFlak || code == kElemCodeSpFlak || code == kElemCodeSpAamg ||
           code == kElemCodeAamg || code == kElemCodeLightFlak || code == kElemCodeHeavyFlak;
}

bool IsSoftTargetCode(int code) {
    return code == kElemCodeSupport || code == kElemCodeLaborSquad || code == 71;
}

const GroundElem_s& Elem(int id) {
    return GroundElemAt(id);
}

const Device_s& Dev(int id) {
    return DeviceAt(id);
}

// random(n) on a stream row, n held to 32 bits.
int Rnd(int row, int64_t n) {
    // The clamp keeps large 64-bit products from wrapping into a wrong or negative limit. The row
    // is mostly a unit id, but some callers pass an element id, which draws on a different row.
    return GetUnitRandom(row, ClampI32(n));
}

bool NameHas(const char* name, size_t room, const char* text) {
    // The length is bounded by the field size because a name may fill its field without a
    // terminating zero. The search is case-sensitive.
    return std::string_view(name, strnlen(name, room)).find(text) != std::string_view::npos;
}

int ShotSideOf(int unit) {
    return IsUnitId(unit) ? gUnits[unit].player : 0;
}

// Yields 0 for anything but the two sides; FireIndirectAtTarget relies on that to stop before
// indexing the tally.
int ShotOtherSide(int side) {
    return side == kSideAxis ? kSideSoviet : side == kSideSoviet ? kSideAxis : 0;
}

bool ShotCombatMessageWanted(int level) {
    // An open combat log takes every level; otherwise the level must be within the preference and
    // the combat screen must be open.
    return gCombatLogOn || (level <= gPrefs.words[kPrefMessageLevel] && gCombatScreenOpen != 0);
}

std::u16string Widen(const char* name, size_t room) {
    return EngWiden(std::string_view(name, strnlen(name, room)));
}

std::u16string ShotElemName(int elemId) {
    const GroundElem_s& g = Elem(elemId);
    return Widen(g.name, sizeof g.name);
}

std::u16string ShooterName() {
    if (gShooterId > 0) return ShotElemName(gShooterId);
    if (gShooterId < 0) {
        const Aircraft_s& a = AircraftAt(-gShooterId);
        return Widen(a.name, sizeof a.name);
    }
    return std::u16string();
}

void SaturatingAdd(int16_t& v, int by) {
    // Adds in int and clamps to 0..32767, so a full counter stays full instead of wrapping to a
    // negative count.
    v = int16_t(std::clamp(int(v) + by, 0, int(INT16_MAX)));
}

// The effects of a hit on a slot, booked as every hit routine books them.
enum class Effect_e { Destroyed, Damaged, DamagedDestroyed, Disrupted };

// Moves one element between the slot's counts and returns the severity: 3 destroyed, 2 damaged or
// damaged-destroyed, 1 disrupted. num holds the ready elements, dam the damaged ones apart from
// them, and dis the disrupted share of num, so dis may not exceed num. With num 4, dis 4 and dam
// 0, a Damaged effect leaves num 3, dis 3, dam 1.
int BookEffect(int tu, int ts, Effect_e effect, int fireKind, int range) {
    Unit_s& u = gUnits[tu];
    Squad_s& q = u.sqd[ts];
    const int t = q.u;
    const int side = u.player;
    int kind = 0, code = 0;
    switch (effect) {
    case Effect_e::Destroyed:
        q.num = int16_t(std::max(0, q.num - 1));
        if (q.dis > q.num) q.dis = q.num;
        CountDestroyedElement(tu, ts, t, side, kMenLostDisabled, true);
        kind = kElemEventDestroyed;
        code = 3;
        break;
    case Effect_e::Damaged:
        q.num = int16_t(std::max(0, q.num - 1));
        if (q.dis > q.num) q.dis = q.num;
        SaturatingAdd(q.dam, 1);
        CountDamagedElement(t, side);
        kind = kElemEventDamaged;
        code = 2;
        break;
    case Effect_e::DamagedDestroyed:
        // The element was already taken out of num when it was damaged, so only dam drops here. It
        // leaves the side's damaged count before it is counted as destroyed, or it would stand in
        // both.
        q.dam = int16_t(std::max(0, q.dam - 1));
        UncountDamagedElement(t, side);
        CountDestroyedElement(tu, ts, t, side, kMenLostDisabled, true);
        kind = kElemEventDamagedDestroyed;
        code = 2;
        break;
    case Effect_e::Disrupted:
        SaturatingAdd(q.dis, 1);
        if (q.dis > q.num) q.dis = q.num;
        if (side == kSideAxis || side == kSideSoviet)
            CountBattleElementEvent(side, t, gCombatPhase, kElemEventDisrupted);
        kind = kElemEventDisrupted;
        code = 1;
        break;
    }
    // The weapon's result belongs to the shooter, so it is booked for the side opposite the
    // target's.
    CountBattleWeaponEvent(ShotOtherSide(side), gFiringDevice, gShooterId, fireKind, kind, range);
    // Runs for every effect, disruption included, so the next weighing of targets works on an
    // updated tally.
    RemoveFromBattleTally(side, t, gTargetSlot);
    return code;
}

// The hit messages: level 4 destroyed and damaged, 5 disrupted; the long
// form in debug mode, else the short one with a detail line at level 6.
void HitMessage(Effect_e effect, int targetElem, int device, int range, const char16_t* valueName, int value,
                int kind, const char16_t* guardName, int guard) {
    const int level = effect == Effect_e::Disrupted ? 5 : 4;
    // Tested before any name is built, so that an unwanted message costs no string work.
    if (!ShotCombatMessageWanted(level) && !ShotCombatMessageWanted(6)) return;
    const std::u16string target = ShotElemName(targetElem);
    const std::u16string shooter = ShooterName();
    const Device_s& d = Dev(device);
    const std::u16string weapon = Widen(d.name, sizeof d.name);
    const char16_t* label = PenetrationKindLabel(kind);
    if (gDebugMode) {
        std::u16string format;
        switch (effect) {
        case Effect_e::Destroyed:
            format = u"%s destroyed by %s's %s - range %d, ";
            break;
        case Effect_e::DamagedDestroyed:
            format = u"Damaged %s destroyed by %s's %s - range %d, ";
            break;
        case Effect_e::Damaged:
            format = u"%s damaged by %s's %s - range %d, ";
            break;
        case Effect_e::Disrupted:
            format = u"%s disrupted by %s's %s - range %d, ";
            break;
        }
        // The value and guard names become part of the format string itself, so they must contain
        // no percent sign. The order of the arguments below has to follow the assembled
        // placeholders.
        format += valueName;
        format += u" %d (%s), ";
        format += guardName;
        format += u" %d";
        ShowCombatMessage(level, format.c_str(), target.c_str(), shooter.c_str(), weapon.c_str(), range,
                          value, label, guard);
        return;
    }
    const char16_t* shortForm = effect == Effect_e::Destroyed          ? u"%.25s destroyed by %.25s"
                                : effect == Effect_e::DamagedDestroyed ? u"Damaged %.25s destroyed by %.25s"
                                : effect == Effect_e::Damaged          ? u"%.25s damaged by %.25s"
                                                                       : u"%.25s disrupted by %.25s";
    ShowCombatMessage(level, shortForm, target.c_str(), shooter.c_str());
    std::u16string detail = u"%.20s - range %d, ";
    detail += valueName;
    detail += u" %d (%s), ";
    detail += guardName;
    detail += u" %d";
    ShowCombatMessage(6, detail.c_str(), weapon.c_str(), range, value, label, guard);
}

bool IsDefendingUnit(int unit) {
    return ShotSideOf(unit) == gBattleDefenderSide;
}

bool IsAttackingUnit(int unit) {
    return ShotSideOf(unit) == gBattleAttackerSide;
}

} // namespace

const char16_t* PenetrationKindLabel(int kind) {
    switch (kind) {
    case kPenAp:
        return u"AP";
    case kPenHv:
        return u"HV";
    case kPenHe:
        return u"HE";
    case kPenHeat:
        return u"HT";
    default:
        return u"";
    }
}

int TerrainVisibility(int terrain) {
    switch (terrain) {
    case kTerrainClear:
        return 4000;
    case kTerrainRough:
    case kTerrainLightWoods:
        return 1500;
    case kTerrainMountains:
    case kTerrainSwamp:
    case kTerrainHeavyWoods:
        return 1000;
    case kTerrainCity:
        return 500;
    case kTerrainUrban:
    case kTerrainHeavyUrban:
        return 200;
    default:
        // A terrain not listed gives 0, which caps the acquisition range of every target that is
        // not soft at 0.
        return 0;
    }
}

int PenetrationFamily(int typeCode) {
    return typeCode >= 0 && typeCode < kCodes ? kFamilies[size_t(typeCode)] : 0;
}

int PenetrationKindOdds(int period, int kind) {
    if (period < 0 || period >= kPeriods || kind < 0 || kind > 3) return 0;
    return kKindOdds[period][kind];
}

int TargetArmourClass(int typeCode) {
    return typeCode >= 0 && typeCode < kCodes ? kArmourClasses[size_t(typeCode)] : 0;
}

namespace {

// The penetration before the hollow-charge die: the family's first value,
// the kinds available by `available` (bit k for kind k), the largest value
// when still nothing, the fall-off with range. No draws.
int PenetrationBeforeDie(int e, int d, int range, int ref, unsigned available, int* outKind) {
    const Device_s& dv = Dev(d);
    const int code = e > 0 ? Elem(e).type : 0;
    int value = 0, kind = 0;
    bool apFirst;
    // Codes 8 and 34 belong to family 1 and would start from HE. They start from AP when the
    // better of pen and hvap beats the better of antiArmor and heat.
    if ((code == 8 || code == 34) && std::max(dv.pen, dv.hvap) > std::max(dv.antiArmor, dv.heat))
        apFirst = true;
    else
        apFirst = e > 0 && PenetrationFamily(code) != 1;
    if (apFirst) {
        value = dv.pen;
        kind = kPenAp;
        // Here hvap stands in for a missing pen at any range; the later comparisons accept it only
        // below 500.
        if (dv.pen < 1 && dv.hvap > 0) {
            value = dv.hvap;
            kind = kPenHv;
        }
    } else {
        value = dv.antiArmor;
        kind = kPenHe;
        if (dv.antiArmor < 1 && dv.heat > 0) {
            value = dv.heat;
            kind = kPenHeat;
        }
    }
    // A kind replaces the current one only when strictly larger, so on a tie the first choice
    // stays.
    if (available & 1u << kPenAp && dv.pen > value) value = dv.pen, kind = kPenAp;
    if (available & 1u << kPenHv && dv.hvap > value && range < 500) value = dv.hvap, kind = kPenHv;
    if (available & 1u << kPenHe && dv.antiArmor > value) value = dv.antiArmor, kind = kPenHe;
    if (available & 1u << kPenHeat && dv.heat > value) value = dv.heat, kind = kPenHeat;
    // Still nothing: the kinds are tried again without regard to availability, so a weapon with a
    // usable value does not end at 0 because of the period rolls.
    if (value < 1) {
        if (dv.pen > value) value = dv.pen, kind = kPenAp;
        if (range < 500 && dv.hvap > value) value = dv.hvap, kind = kPenHv;
        if (dv.antiArmor > value) value = dv.antiArmor, kind = kPenHe;
        if (dv.heat > value) value = dv.heat, kind = kPenHeat;
    }
    // AP and HV lose up to half their value in a straight line until ref, then stay at half; HE
    // and HEAT do not fall off. A value of 100 with ref 1000 gives 50 + 50 * 500 / 1000 = 75 at
    // range 500, and 50 from 1000 on. The test on ref also prevents a division by zero.
    if ((kind == kPenAp || kind == kPenHv) && ref > 0)
        value = value / 2 + ClampI32(int64_t(value / 2) * (ref - std::min(ref, range)) / ref);
    *outKind = kind;
    return value;
}

// The hollow-charge die: a value between a quarter and the whole.
int HollowChargeDie(int value) {
    // For 100 the quarter is 25, and the draw over 75 gives 26 to 100. It uses the general
    // generator, not a unit stream.
    const int q = value / 4;
    return EngRandom(value - q) + q + 1;
}

// The kinds whose odds are above 0 in the period (the target weighting
// counts them available whatever their rolls).
unsigned KindsWithOdds(int period) {
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k)
        if (PenetrationKindOdds(period, k) > 0) mask |= 1u << k;
    return mask;
}

} // namespace

// Picks the best ammunition kind and its penetration at the range. A ref below 1 means the
// weapon's own range, and then every kind with odds above 0 counts as available whatever it rolls.
int GetShotPenetration(int e, int d, int range, int ref, int offset, int* outKind) {
    bool every = false;
    if (ref < 1) {
        ref = Dev(d).rg;
        every = true;
    }
    // Year 1943 with offset 1 gives row 9, whose odds are 15, 15, 25 and 10 percent.
    const int period = 2 * (gGameState.year - 1939) + offset;
    unsigned available = 0;
    for (int k = 0; k < 4; ++k) {
        const int odds = PenetrationKindOdds(period, k);
        // Rolled for all four kinds even when `every` already decides, so each call takes the same
        // number of draws here. FireIndirectAtTarget repeats these four draws by hand to stay in
        // step.
        const bool rolled = Rnd(e, 100) < odds;
        if (rolled || (every && odds > 0)) available |= 1u << k;
    }
    int kind = 0;
    int value = PenetrationBeforeDie(e, d, range, ref, available, &kind);
    if (kind == kPenHeat) value = HollowChargeDie(value);
    if (outKind) *outKind = kind;
    return value;
}

// Chance to hit in ten-thousandths, kept within 1 to 9999. Here a is the accuracy, x the shooter's
// experience, g the size factor, m the cover and t the target element, whose id also serves as the
// random row.
int GetHitChance(int a, int range, int maxRange, int x, int g, int m, int device, int t) {
    (void)device;
    // Cover above 1 is raised to the fourth power, so 3 becomes 81. Without cover a draw on the
    // target's speed takes its place.
    if (m > 1)
        m = ClampI32(int64_t(m) * m * m * m);
    else
        m = Rnd(t, Elem(t).speed) + 1;
    // The nested draws push the result towards small numbers. The chance is later divided by l +
    // 1, so cover or speed hurts by a varying amount.
    const int l = Rnd(t, Rnd(t, Rnd(t, m) + 1) + 1);
    // The size factor rescales the distance: g of 4 leaves it unchanged and g of 12 doubles it, up
    // to maxRange.
    const int64_t e = std::min<int64_t>(int64_t(range) * (g + 4) / 8, maxRange);
    // Held to at least 1 because it is a divisor and the accuracy may reach or pass maxRange.
    const int64_t s = std::max<int64_t>(int64_t(maxRange) - a, 1);
    int64_t h;
    // The chance is 5000 where the scaled range equals the accuracy, rises to 10000 at range 0 and
    // falls to 1 at maxRange. With accuracy 100 and maxRange 1000, a scaled range of 50 gives 7500
    // and one of 550 gives 2500.
    if (e < a)
        h = 5000 + (a - e) * 5000 / a;
    else if (e > a)
        h = (s + a - e) * 4999 / s + 1;
    else
        h = 5000;
    if (x < Rnd(t, 100)) h /= 2;
    if (a <= 0) h /= 10;
    if (l > 0) h /= l + 1;
    if (h <= 0) return 1;
    return int(std::min<int64_t>(h, 9999));
}

// Settles a shot that has already hit by comparing penetration with one armour face. Returns
// BookEffect's severity, or 0 for an invalid slot or no effect.
int ResolveArmourHit(int tu, int ts, int e, int d, int range) {
    if (!IsUnitId(tu) || ts < 0 || ts >= kUnitSquadSlots) return 0;
    Unit_s& u = gUnits[tu];
    Squad_s& q = u.sqd[ts];
    const int t = q.u;
    const GroundElem_s& te = Elem(t);
    const Device_s& dv = Dev(d);
    const int side = u.player;
    int kind = 0;
    const int p = GetShotPenetration(e, d, range, dv.rg, 1 - side, &kind);
    int64_t blast = dv.blast;
    int a;
    // A shot without a ground element strikes the top armour half the time. Otherwise it meets the
    // front or, one time in ten, the side, and only then do fortifications reduce the blast.
    if (e < 1 && Rnd(tu, 100) < 50) {
        a = te.topArmor;
    } else {
        if (!NameHas(dv.name, sizeof dv.name, "AT-Rifle") && !NameHas(dv.name, sizeof dv.name, "s.PzB41") &&
            Rnd(tu, 100) < 10)
            a = te.sideArmor;
        else
            a = te.armor;
        blast /= GetUnitHexFortValue(tu) + 1;
    }
    const int64_t size = te.size;
    // Three chances in turn to qualify for a kill, each drawn only if the one before failed: blast
    // against size, penetration against 200 times the size, and a flat one in ten.
    bool tried = GetUnitRandomGap(tu, size * 10, blast) < 0;
    if (!tried) tried = Rnd(tu, size * 200) < p;
    if (!tried) tried = Rnd(tu, 10) == 0;
    Effect_e effect;
    // A kill needs penetration of at least the armour plus a draw on the armour. With armour 80
    // and penetration 100 the draw must be 20 or less; a higher one falls through to the damage
    // case.
    if (tried && p >= int64_t(a) + Rnd(tu, a) && q.num > 0) {
        effect = Effect_e::Destroyed;
    } else if (p >= a && q.num > 0) {
        // A damaged element can be finished off only while the side's count of damaged elements of
        // this type is above 0, so BookEffect has one to take away.
        if (GetUnitRandomGap(tu, int64_t(q.dam) * 3, q.num) > 0 && gGameState.damagedElems[side & 3][t] > 0)
            effect = Effect_e::DamagedDestroyed;
        else
            effect = Effect_e::Damaged;
    } else if (q.num > q.dis && GetUnitRandomGap(tu, int64_t(q.dis) * 4, q.num) < -1 &&
               Rnd(tu, 100) > q.exp) {
        // Reached also when the armour held, so a shot that does not penetrate can still disrupt a
        // ready element; higher experience makes that rarer.
        effect = Effect_e::Disrupted;
    } else {
        return 0;
    }
    HitMessage(effect, t, d, range, u"pen", p, kind, u"arm", a);
    return BookEffect(tu, ts, effect, 0, range);
}

// Applies a blast to one slot, pass after pass while it lasts. v is the value against soft
// targets, hard the one against armour and b the blast. Returns the summed severity of all passes,
// 0 for no effect, or 1 when interdiction fire is spent on the transport.
int ResolveElementHit(int tu, int ts, int v, int hard, int b, int range, int kind) {
    if (!IsUnitId(tu) || ts < 0 || ts >= kUnitSquadSlots) return 0;
    Unit_s& u = gUnits[tu];
    Squad_s& q = u.sqd[ts];
    const int t = q.u;
    const GroundElem_s& te = Elem(t);
    const GameState_s& gs = gGameState;
    const int side = u.player;
    const int bx = gs.defenders.x, by = gs.defenders.y;
    auto rnd = [tu](int64_t n) { return Rnd(tu, n); };

    // Cover of the target, where 1 means none. Only units of the defending side can raise it.
    int64_t e = 1;
    if (IsDefendingUnit(tu)) {
        const int city = GetLocationAtHex(bx, by);
        bool covered = (city > 0 && CityAt(city).pop > 4) || (u.x == bx && u.y == by);
        // A unit without a map position of its own takes that of its hhq, provided that is not
        // itself an HQ and stands on the battle hex.
        if (!covered && u.x <= 0 && IsUnitId(u.hhq)) {
            const Unit_s& h = gUnits[u.hhq];
            covered = h.hq < 1 && h.x == bx && h.y == by;
        }
        if (covered) {
            const int f = GetHexDefenseValue(bx, by);
            e = range > kCloseRange ? f + 1 : rnd(f) + 1;
        }
    }
    // Cover may absorb the shot completely; having fired and being detected weigh against it.
    if (IsDefendingUnit(tu) && GetUnitRandomGap(tu, int64_t(q.fired) + u.detect + 1, 2 * e + 1) < 0) return 0;
    // Under interdiction half the shots at support elements end here with at most a truck loss,
    // and the slot's counts stay untouched.
    if (gInterdictionActive && te.type == kElemCodeSupport && rnd(10) > 4) {
        if (rnd(1000) < b || rnd(1000) < v) PossibleTruckLoss(tu, q.num, t);
        return 1;
    }
    const int a = rnd(100) < 75 ? te.sideArmor : te.armor;
    const int cls = GetElementCombatClass(te.type);
    const int dmg = side & 3;
    int result = 0;
    int64_t bb = b;
    // An armoured class whose drawn face has no armour falls through to the soft-target branch.
    if (IsShotArmouredClass(cls) && a > 0) {
        const int64_t s = te.size;
        int64_t hardValue = hard;
        while (true) {
            int64_t j;
            if (bb < 1) {
                bb = 1;
                j = 1;
            } else {
                j = rnd(bb) + 1;
            }
            if (range > kCloseRange) {
                if (e > 1) j = rnd(j) + 1;
                if (e > 2) j = rnd(j) + 1;
            }
            // j lies between 1 and bb, so the value shrinks or stays, and the loss carries into
            // the next pass. A value of 120 with bb 40 and j 10 becomes 30.
            hardValue = hardValue * j / bb;
            bool hit = true;
            Effect_e effect = Effect_e::Destroyed;
            // A kill needs more than three times both the size and the armour: with size 5 and
            // armour 30 the value must pass 90.
            if (hardValue > 3 * s && hardValue > 3 * int64_t(a) && q.num > 0) {
                effect = Effect_e::Destroyed;
            } else if (hardValue > EngRandom1(2) * s && hardValue > EngRandom1(2) * int64_t(a) && q.num > 0) {
                if (GetUnitRandomGap(tu, int64_t(q.dam) * 3, q.num) > 0 && gs.damagedElems[dmg][t] > 0)
                    effect = Effect_e::DamagedDestroyed;
                else
                    effect = Effect_e::Damaged;
            } else if (q.num > q.dis && hardValue > s && hardValue > a && rnd(3) > e &&
                       GetUnitRandomGap(tu, int64_t(q.num) * 2, q.dis) > 0 && rnd(125) > u.morale &&
                       rnd(125) > q.exp) {
                // The roll of three must exceed e, so without cover one shot in three gets past
                // it, and with e of 2 or more armour is never disrupted here.
                effect = Effect_e::Disrupted;
            } else {
                hit = false;
            }
            if (hit) {
                HitMessage(effect, t, gFiringDevice, range, u"ah", ClampI32(hardValue), kind, u"arm", a);
                BookEffect(tu, ts, effect, 1, range);
                result += effect == Effect_e::Destroyed ? 3 : effect == Effect_e::Disrupted ? 1 : 2;
            }
            if (!(bb >= 8 && GetUnitRandomGap(tu, e * 100, bb) <= 0 &&
                  GetUnitRandomGap(tu, int64_t(q.dis) * 2, q.num) <= 0))
                break;
            // Quartering bounds the loop: a blast of 40 gives passes at 40, 10 and 2 at most,
            // since 2 fails the test for 8.
            bb /= 4;
        }
        return result;
    }

    const int64_t c = int64_t(te.men) + 10;
    int64_t soft = v;
    while (true) {
        int64_t j;
        if (bb < 1) {
            bb = 1;
            j = 1;
        } else {
            j = rnd(bb) + 1;
        }
        if (range > kCloseRange) {
            if (e > 1) j = rnd(j) + 1;
            // Can succeed only with e of 4 or more, as the draw has to exceed 2.
            if (rnd(e) > 2) j = rnd(j) + 1;
        }
        soft = soft * j / bb;
        // Defence grows with crew size and a die on the cover, and is drawn afresh in each pass.
        const int64_t def = std::max<int64_t>(int64_t(EngRandom1(ClampI32(e))) * c * 2, 1);
        // A tenfold value for a strong burst, possible only without cover because the roll of
        // three must exceed e. It persists into later passes, which is why the cap below is
        // needed.
        if (rnd(100) < j && rnd(3) > e) soft *= 10;
        soft = std::min<int64_t>(soft, INT32_MAX);
        // Support elements lose stores before the hit is decided, so even a miss costs some. About
        // a third of the time each it strikes supplies, ammunition or fuel.
        if (te.type == kElemCodeSupport) {
            const int64_t z = rnd(soft + 1);
            auto drain = [z](int32_t& stock, int32_t need) {
                const int64_t quarter = stock / 4;
                // One burst destroys at most a quarter of the stock, but what remains above twice
                // the need is then cut to the need. With stock 1000, need 300 and z 50, 950 are
                // left, and that becomes 300.
                stock = int32_t(std::max<int64_t>(0, stock - (z < quarter ? z : quarter)));
                if (stock > int64_t(need) * 2) stock = need;
            };
            if (rnd(100) < 33)
                drain(u.sup, u.sNeed);
            else if (rnd(100) < 50)
                drain(u.ammo, u.aNeed);
            else
                drain(u.fuel, u.fNeed);
        }
        bool hit = true;
        bool truck = false;
        Effect_e effect = Effect_e::Destroyed;
        // Destroying rolls on twice the span that damaging does. With def 40 and soft 400, half
        // the draws over 800 pass for a kill, while every draw over 400 passes for damage; the
        // tests on the slot's counts come on top.
        if (rnd(20 * def) < soft && q.num > 0 && GetUnitRandomGap(tu, q.num, q.dis) > 0) {
            effect = Effect_e::Destroyed;
            truck = true;
        } else if (rnd(10 * def) < soft && q.num > 0 && GetUnitRandomGap(tu, q.num, q.dis) > 0) {
            if (GetUnitRandomGap(tu, int64_t(q.dam) * 2, q.num) > 0 && gs.damagedElems[dmg][t] > 0) {
                effect = Effect_e::DamagedDestroyed;
                truck = true;
            } else {
                effect = Effect_e::Damaged;
            }
        } else if (q.num > q.dis && rnd(def * e) + result < soft &&
                   GetUnitRandomGap(tu, int64_t(q.num) * 2, q.dis) > 0 && rnd(125) > u.morale &&
                   rnd(125) > q.exp) {
            // The severity already caused is added to the roll, so earlier hits of the same shot
            // make a disruption less likely.
            effect = Effect_e::Disrupted;
        } else {
            hit = false;
        }
        if (hit) {
            HitMessage(effect, t, gFiringDevice, range, u"as", ClampI32(soft), kind, u"def", ClampI32(def));
            BookEffect(tu, ts, effect, 1, range);
            result += effect == Effect_e::Destroyed ? 3 : effect == Effect_e::Disrupted ? 1 : 2;
            if (truck) PossibleTruckLoss(tu, q.num, t);
        }
        // Fatigue can rise in every pass, hit or not, but stops at 50 because the draw never
        // exceeds that.
        if (q.fat < rnd(50) + 1) q.fat = uint8_t(std::min(int(q.fat) + 1, int(UINT8_MAX)));
        if (!(bb >= 4 && GetUnitRandomGap(tu, e * 100 + 3, bb + 3) <= 0 &&
              GetUnitRandomGap(tu, q.num, q.dis) >= 0))
            break;
        // Halving lets the blast last longer than against armour: 40 gives up to five passes, at
        // 40, 20, 10, 5 and 2.
        bb /= 2;
    }
    return result;
}

// n is the slot's element count and t its element. Only motorized units and support elements can
// lose a truck, and the unit must have one.
void PossibleTruckLoss(int tu, int n, int t) {
    if (!IsUnitId(tu)) return;
    Unit_s& u = gUnits[tu];
    auto rnd = [tu](int64_t x) { return Rnd(tu, x); };
    // On the normal map, outside interdiction, 49 of 100 calls stop here.
    if (!gInterdictionActive && gGameState.mapMode == kMapModeNormal && rnd(100) > 50) return;
    const bool motorized = u.motorized == 1;
    if (!motorized && Elem(t).type != kElemCodeSupport) return;
    if (u.truck <= 0) return;
    // Doubles as the decision: while it stays null no loss follows, otherwise it tells TruckLoss
    // which test led to it.
    const char* label = nullptr;
    if ((!motorized && GetUnitRandomGap(tu, u.truck, n) > 0) ||
        (motorized && Elem(t).speed < 10 && rnd(3) == 1))
        label = "PossibleTruckLoss: 1";
    else if (GetUnitRandomGap(tu, int64_t(n) * 10, u.truck) < 0)
        label = "PossibleTruckLoss: 2";
    if (!label) return;
    TruckLoss(u.player, u.nat, tu, kTruckLossCombat, kTruckLossCombat, 1, 0, label);
    if (gInterdictionActive && rnd(3000) < u.cur) {
        // Interdiction also costs 2 percent of the movement points, rounded down: 50 becomes 49
        // and 10 becomes 9. The more points are left, the likelier this is.
        u.cur = int16_t(u.cur * 98 / 100);
        GetUnitMpPercent(tu);
    }
}

// Stretches the range by a share of both elements' own weapon range, then caps it by the
// visibility. A class 2 shooter with range 9000 turns 1000 into 4000, which a visibility of 500
// cuts to 500. e and t are element ids.
int TargetAcquisitionRange(int range, int e, int t, int firerSide, int visibility) {
    (void)firerSide;
    int64_t x = range;
    const int ec = GetElementClass(e);
    if (ec == 2 || ec == 8)
        x += Elem(e).range / 3;
    else if (ec == 3 || ec == 7 || ec == 9)
        x += Elem(e).range / 10;
    const int tc = GetElementClass(t);
    if (tc == 2 || tc == 8)
        x += Elem(t).range / 3;
    else if (tc == 3 || tc == 7 || tc == 9)
        x += Elem(t).range / 4;
    // Soft targets gain 3000 and return before the visibility cap.
    if (IsSoftTargetCode(Elem(t).type)) return ClampI32(x + 3000);
    return ClampI32(std::min<int64_t>(x, visibility));
}

// Decides whether a type may be fired at. tc and ec are type codes while t is an element id; ar is
// the acquisition range and tv the terrain visibility. The order counts: the close-range bans come
// before the general acceptance below 100.
bool IsValidHeTarget(int f, int tc, int size, int ar, int tv, int ec, int d, int t) {
    const int q = Dev(d).rg / 4;
    const bool close = ar < q && ar < 500;
    const bool attacking = IsAttackingUnit(f);
    const int firerClass = GetElementTypeClass(ec);
    if (firerClass == 2) return !close;
    if (firerClass == 1 && attacking && close) return false;
    const int ecc = GetElementCombatClass(ec);
    if ((IsArtilleryOrFlakElement(t) || ecc == 3 || ecc == 7 || ecc == 8) && attacking && close) return false;
    // Larger targets can be engaged further off: size 5 gives 2500. A unit that is not attacking
    // gets 500 more in the last test.
    const int64_t reach = int64_t(size) * 300 + 1000;
    if (GetElementTypeClass(tc) == 1 && attacking && ar > reach) return false;
    if (ar < 100) return true;
    if (ar > tv) return false;
    if (ar < reach) return true;
    if (!attacking && ar < (int64_t(size) + 5) * 300) return true;
    return false;
}

namespace {

// What the weight of a target type reads of the type: the same for every
// shot at it.
struct TargetFacts_s {
    bool soft = false;
    bool armoured = false;
    bool openTopped = false; // no top armour
    bool reduced = false;    // guns and armoured classes weigh two thirds
    int front = 0, side = 0;
};

TargetFacts_s TargetFactsOf(int t) {
    const GroundElem_s& te = Elem(t);
    const int code = te.type;
    const int cls = GetElementClass(t);
    TargetFacts_s f;
    f.soft = IsSoftTargetCode(code);
    f.armoured = TargetArmourClass(code) == 2;
    f.openTopped = te.topArmor == 0;
    f.reduced = IsArtilleryOrFlakElement(t) || cls == 3 || cls == 7 || cls == 8;
    f.front = te.armor;
    f.side = te.sideArmor;
    return f;
}

// The weight of a target type once its penetration is drawn: the target's
// armour class against the penetration (armoured targets by their front and
// side armour), then the last die on the type's row.
int WeightFromFacts(int t, const TargetFacts_s& tf, int p, int firerSide) {
    const bool armoured = tf.armoured;
    int w;
    if (tf.soft) {
        // Without armour the weight is 5 if the die on 10 is below the penetration, else 30, so
        // strong armour-piercing weapons avoid such targets. The die is drawn for armoured targets
        // too, as it stands first in the condition.
        w = 1;
    } else if (EngRandom1(10) < p && !armoured) {
        w = 5;
    } else if (armoured && tf.openTopped) {
        w = firerSide == gGameState.playerSide ? 3 : 5;
    } else if (!armoured) {
        w = 30;
    } else {
        const int front = tf.front, side = tf.side;
        // With front armour 50, a penetration of 120 weighs 180, while 60 or 260 weighs 150: an
        // overmatch of five times or more is no longer preferred.
        if (2 * front < p && p < 5 * front)
            w = 180;
        else if (front < p)
            w = 150;
        else if (2 * side < p)
            w = 120;
        else if (side < p)
            w = 90;
        else
            w = 3;
    }
    if (tf.reduced) w = std::max(1, w * 2 / 3);
    // Weights of 6 and more always survive the draw over 7; a weight of 5 drops to 0 once in
    // seven, and 3 three times in seven.
    return Rnd(t, 7) > w ? 0 : w;
}

int WeightFromPenetration(int t, int p, int firerSide) {
    return WeightFromFacts(t, TargetFactsOf(t), p, firerSide);
}

// Long-range guns of the attacker are no target of the defender's shorter
// weapons.
bool IsOutrangedTarget(int t, int e, int firerSide) {
    // Outranged means the firer reaches less than 80 percent of the target's range: 7000 against
    // 10000 compares 35000 with 40000 and rules the target out.
    const GroundElem_s& te = Elem(t);
    return (IsArtilleryElement(t) || IsShotFlakCode(te.type)) &&
           int64_t(Elem(e).range) * 5 < int64_t(te.range) * 4 && firerSide == gBattleDefenderSide;
}

} // namespace

// Weighs one target type with fresh dice. The weight lambda in FireIndirectAtTarget repeats these
// draws from cached facts, so a change here has to be matched there.
int GetHeTargetWeight(int t, int e, int d, int range, int firerSide) {
    if (IsOutrangedTarget(t, e, firerSide)) return 0;
    int kind = 0;
    const int p = GetShotPenetration(e, d, range, 0, firerSide, &kind);
    return WeightFromPenetration(t, p, firerSide);
}

// Fires weapon o of slot fs of unit f at one slot, repeating until a miss or until rate or
// experience runs out. Invalid units or slots do nothing.
void FireDirectAtTarget(int tu, int ts, int f, int fs, int o, int range) {
    if (!IsUnitId(tu) || !IsUnitId(f) || ts < 0 || ts >= kUnitSquadSlots || fs < 0 || fs >= kUnitSquadSlots ||
        o < 0 || o >= kEquipWeaponSlots)
        return;
    const int e = gUnits[f].sqd[fs].u;
    const GroundElem_s& ge = Elem(e);
    const int d = ge.wpn[o];
    const Device_s& dv = Dev(d);
    auto rnd = [tu](int64_t n) { return Rnd(tu, n); };
    // Artillery is judged at the weapon's full range whatever the distance passed in.
    if (IsArtilleryElement(e)) range = dv.rg;
    int64_t v = int64_t(ge.wpnRof[o]) + dv.rof;
    int64_t u = gUnits[f].sqd[fs].exp;
    const int a = dv.acc + ge.wpnAcc[o];
    const int t = gUnits[tu].sqd[ts].u;
    const int factor = Elem(t).size + 2;
    // Fortifications protect only beyond range 100; m of 1 stands for no cover.
    const int m = range > 100 ? GetUnitHexFortValue(tu) + 1 : 1;
    if (IsDefendingUnit(tu) && rnd(int64_t(gUnits[tu].sqd[ts].fired) + gUnits[tu].detect + 9) < m) return;
    int64_t h = GetHitChance(a, range, dv.rg, int(u), factor, m, d, t);
    while (true) {
        // These changes to the chance last for the following rounds. A poor roll also quarters the
        // rate of fire and so shortens the burst.
        if (u < rnd(200)) {
            v /= 4;
            h /= 4;
        } else if (rnd(100) < u) {
            h *= 4;
        }
        // A miss ends the firing, so only shots that hit are reported and counted.
        if (rnd(10000) >= h) break;
        if (ShotCombatMessageWanted(7))
            ShowCombatMessage(7, u"%.25s firing at %.25s - range %d (AP)", ShotElemName(e).c_str(),
                              ShotElemName(t).c_str(), range);
        CountBattleWeaponShot(ShotOtherSide(ShotSideOf(tu)), e, 0);
        ResolveArmourHit(tu, ts, e, d, range);
        // Only a drawn part of the rate and experience remains after each hit, which makes the
        // loop end.
        v = rnd(v);
        u = rnd(u);
        if (!(v > 0 && u > 0)) break;
    }
}

// Fires weapon o of slot c of unit f in bursts at targets picked by weight, and returns the number
// of targets engaged, misses included. An undetected target beyond kDetectionRange ends the call
// with 1 whatever was counted.
int FireIndirectAtTarget(int range, int d, int f, int c, int o) {
    if (!IsUnitId(f) || c < 0 || c >= kUnitSquadSlots || o < 0 || o >= kEquipWeaponSlots || !IsDeviceId(d))
        return 0;
    const Unit_s& fu = gUnits[f];
    const int e = fu.sqd[c].u;
    const GroundElem_s& ge = Elem(e);
    const Device_s& dv = Dev(d);
    const int side = fu.player;
    const int target = ShotOtherSide(side);
    if (target == 0) return 0;
    const GameState_s& gs = gGameState;
    const UnitList_s& list = target == gBattleAttackerSide ? gs.attackers : gs.defenders;
    auto rnd = [f](int64_t n) { return Rnd(f, n); };

    gFiringElem = e;
    gFiringDevice = d;
    int64_t bursts = int64_t(ge.wpnNum[o]) + ge.wpnRof[o] + dv.rof;
    int64_t soft = int64_t(dv.antiSoft) * ge.wpnNum[o];
    int64_t hard = dv.antiArmor;
    int kind = kPenHe;
    if (dv.antiArmor < 1 && dv.heat > 0) {
        // The hollow-charge spread again, but drawn on the firing unit's stream and once for the
        // whole call.
        hard = rnd(dv.heat - dv.heat / 4) + dv.heat / 4 + 1;
        kind = kPenHeat;
    }
    int64_t b = dv.blast;
    const int64_t b0 = dv.blast;
    int a = dv.acc + ge.wpnAcc[o];
    if (NameHas(dv.name, sizeof dv.name, "Mortar")) a = a * 3 / 4;
    // Range 1500 gives a span of 150, against which the accuracy is rolled; from 2000 on it stays
    // at 200.
    const int r = std::min(range / 10, 200);
    const int tv = TerrainVisibility(HexAt(gs.defenders.x, gs.defenders.y).terrain);
    const int ecode = ge.type;
    const TallyTypes_s& types = gTallyTypes[target];

    // What the weighting of a target type needs that no draw changes, once
    // per type for the whole call: its acquisition range, whether it is a
    // valid target at all, and the weapon's penetration before its dice
    // (with the reference range 0 every kind with odds counts, so the rolls
    // are drawn but decide nothing).
    struct TypeFacts_s {
        int32_t acquisition;
        bool weighed; // a valid target not out of the weapon's reach
        TargetFacts_s target;
    };
    // Static, so entries survive between calls. Only the types listed in the current tally are
    // refreshed, so no other entry may be read, and the function must not be entered again while
    // it runs.
    static TypeFacts_s facts[kMaxGroundElems];
    for (int i = 0; i < types.count; ++i) {
        const int t = types.ids[i];
        const GroundElem_s& te = gGroundElems[t];
        TypeFacts_s& tf = facts[t];
        tf.acquisition = TargetAcquisitionRange(range, e, t, side, tv);
        tf.weighed = te.type > 0 && IsValidHeTarget(f, te.type, te.size, tf.acquisition, tv, ecode, d, t) &&
                     !IsOutrangedTarget(t, e, side);
        if (tf.weighed) tf.target = TargetFactsOf(t);
    }
    int penKind = 0;
    // Fixed for the call because neither weapon nor range changes; only a hollow charge still
    // needs a die for each weighing.
    const int penBase =
        PenetrationBeforeDie(e, d, range, dv.rg, KindsWithOdds(2 * (gs.year - 1939) + side), &penKind);
    // The weight of one target type; every call draws afresh, as the general
    // weighting (GetHeTargetWeight) does.
    auto weight = [&](int t, int32_t n) -> int64_t {
        const TypeFacts_s& tf = facts[t];
        gAcquisitionRange = tf.acquisition;
        if (!tf.weighed) return 0;
        // The results are dropped on purpose: they keep the element's random row in step with
        // GetShotPenetration.
        for (int k = 0; k < 4; ++k)
            Rnd(e, 100);
        const int p = penKind == kPenHeat ? HollowChargeDie(penBase) : penBase;
        const GroundElem_s& te = gGroundElems[t];
        return (int64_t(te.size) + te.men) * n * WeightFromFacts(t, tf.target, p, side);
    };
    auto totalWeight = [&]() {
        int64_t w = 0;
        for (int i = 0; i < types.count; ++i) {
            const int t = types.ids[i];
            const int32_t n = gBattleTally[target][t][0];
            if (n > 0) w += weight(t, n);
        }
        return w;
    };

    int count = 0;
    while (true) {
        int64_t w = totalWeight();
        // The pick below draws its weights afresh, so the running sum need not match this total.
        // It may stay at or below x, and then no target is chosen.
        int64_t x = rnd(w);
        while (true) {
            // The pick: the type whose running weight passes x, and a unit of
            // its list entries by their counts.
            int tu = 0, ts = -1, t = 0;
            int64_t carry = w;
            int64_t sum = 0;
            for (int i = 0; i < types.count && tu == 0; ++i) {
                const int ty = types.ids[i];
                const int32_t n = gBattleTally[target][ty][0];
                if (n <= 0) continue;
                sum += weight(ty, n);
                if (sum <= x) continue;
                // Chooses the unit in proportion to its count: with counts 3 and 2, draws 0 to 2
                // take the first and 3 to 4 the second.
                const int v = rnd(n);
                int64_t run = 0;
                for (int k = 0; k < kUnitListMax; ++k) {
                    run += gBattleTally[target][ty][1 + k];
                    if (v >= run) continue;
                    const int id = k < list.count ? list.ids[k] : 0;
                    gTargetSlot = k + 1;
                    if (IsUnitId(id)) {
                        for (int s = 0; s < kUnitSquadSlots; ++s)
                            if (gUnits[id].sqd[s].u == ty && gUnits[id].sqd[s].num > 0) {
                                ts = s;
                                break;
                            }
                    }
                    if (ts >= 0) {
                        tu = id;
                        t = ty;
                        // After a pick the next draw is limited by this running element count;
                        // without one it stays at the total weight.
                        carry = run;
                    }
                    break;
                }
            }
            if (tu > 0) {
                if (range > kDetectionRange && rnd(11) > gUnits[tu].detect) return 1;
                const GroundElem_s& te = Elem(t);
                const int tcls = GetElementCombatClass(te.type);
                // Direct fire needs an armoured target in range and penetration above half its
                // side armour. Artillery and flak must also match the front armour, or they fire
                // HE instead.
                if (range <= kDirectFireRange && te.armor > 0 && dv.pen > te.sideArmor / 2 &&
                    IsShotArmouredClass(tcls) && !(IsArtilleryOrFlakElement(e) && dv.pen < te.armor)) {
                    gShooterId = e;
                    FireDirectAtTarget(tu, ts, f, c, o, range);
                    gShooterId = 0;
                    ++count;
                } else {
                    bool hit = rnd(r) < a;
                    if (!hit) {
                        // A shot that misses on accuracy can still strike through its blast, with
                        // a draw over ten times the blast value.
                        const int big = rnd(b0 * 10);
                        hit = big > rnd(r);
                    }
                    if (hit) {
                        if (ShotCombatMessageWanted(7))
                            ShowCombatMessage(7, u"%.25s firing at %.25s - range %d (HE)",
                                              ShotElemName(e).c_str(), ShotElemName(t).c_str(), range);
                        CountBattleWeaponShot(side, e, 1);
                        gShooterId = e;
                        ResolveElementHit(tu, ts, ClampI32(soft), ClampI32(hard), ClampI32(b), range, kind);
                        gShooterId = 0;
                    }
                    ++count;
                }
            }
            // A big blast carries the burst on to further targets.
            b = rnd(b) + 1;
            if (b <= 9) break;
            // The scaling accumulates: with b0 100, a blast of 50 halves the value and a following
            // 20 takes it to a tenth. The reduced values also carry into the next burst.
            soft = b * soft / b0;
            hard = b * hard / b0;
            w = totalWeight();
            x = rnd(carry);
        }
        // Stops when supply use gets too high: with supplyUse 1000 the twelfth target gives 6 and
        // ends the fire.
        if (int64_t(ge.supplyUse) * count / 2000 > 5 || bursts < 2) break;
        if (!IsAttackerAdjacentInFire() && side == gBattleDefenderSide) break;
        if (target == gBattleAttackerSide &&
            int64_t(gBattleTally[target][0][0]) * 2 < gBattleTally[side][0][0])
            bursts = -2;
        else
            --bursts;
    }
    return count;
}
