/*
 * Derives Soviet corps and brigade types by scaling existing tables of organisation, then
 * rearranges the forces a scenario has already placed so that they can be combined or broken down.
 * The types have to be added first, because the scenario step finds them again by nation and
 * suffix. That step works directly on the global unit table, and its searches for an empty hex
 * depend on where earlier units were put. Without a suitable pair of rifle divisions, the Soviet
 * corps and the tank brigades are left out as well. Support wishes, reserves and worn battalions
 * come next, and linking the units into their hexes comes last.
 */
#include "tools/sample/sample_organisation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

namespace {

// A table of organisation scaled from a type's.
std::vector<FixtureSlot_s> ScaledToe(int type, int num, int den) {
    std::vector<FixtureSlot_s> toe;
    const ObType_s& ob = ObTypeAt(type);
    // Multiplying before dividing keeps the precision, and the division rounds down: at 1/3, 10
    // squads become 3, while 2 become 0 and the slot is left out. Later entries then move up in
    // the list.
    for (int i = 0; i < kObTypeSlots; ++i)
        if (ob.sqd[i] > 0 && ob.sqdNum[i] * num / den > 0)
            toe.push_back({ob.sqd[i], ob.sqdNum[i] * num / den});
    return toe;
}

// The table is passed by value and moved on, so callers can hand over the result of ScaledToe
// directly. Foot and cavalry types keep motorization 0; the armoured, motorized and mechanized
// ones pass 2.
int AddSoviet(FixtureWorld_c& w, const char* suffix, int code, std::vector<FixtureSlot_s> toe,
              int motor = 0) {
    return w.AddObType({.suffix = suffix,
                        .type = code,
                        .obClass = kObClassCombat,
                        .nat = kNationSoviet,
                        .toe = std::move(toe),
                        .motorization = motor,
                        .firstYear = 1941});
}

// Returns the lowest matching id, or 0 when there is none. The whole suffix must match, so "Rifle
// Corps" does not find "Guards Rifle Corps".
int TypeNamed(const char* suffix) {
    for (int id = 1; id < kMaxObTypes; ++id)
        if (gObTypes[id].nat == kNationSoviet && std::string_view(gObTypes[id].suffix) == suffix) return id;
    return 0;
}

} // namespace

// Takes the first hit in scan order, by column from low x to high and by y within a column, so the
// same map gives the same hex. The column limit is strict: with eastOfX 30, column 31 is the first
// accepted. On false, outX and outY keep their old values.
bool FreeHexNear(int x, int y, int side, int& outX, int& outY, int eastOfX) {
    for (int r = 2; r <= 6; ++r)
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy) {
                const int hx = x + dx, hy = y + dy;
                if (hx <= eastOfX || !IsHexInPlayArea(hx, hy) || IsWaterHex(hx, hy)) continue;
                if (HexControlAt(hx, hy).owner != side ||
                    ListUnitsAtHexByScan(hx, hy, UnitListFilter::kAll) != 0)
                    continue;
                outX = hx;
                outY = hy;
                return true;
            }
    return false;
}

namespace {

// The self-propelled gun battalion of a nation (the last type of that name).
int SelfPropelledBattalion(int nat) {
    // Walks down from the highest id, the opposite of TypeNamed, so that the type added last wins
    // over an earlier one of the same name.
    for (int id = kMaxObTypes - 1; id >= 1; --id)
        if (gObTypes[id].nat == nat && std::string_view(gObTypes[id].suffix) == kSampleSpBattalionName)
            return id;
    return 0;
}

// Counts only divisions standing on the map and no longer delayed, of either the early or the
// later infantry type.
bool IsRifleDivision(const SampleNation_s& n, const Unit_s& u) {
    return u.x > 0 && u.hq == 0 && u.delay <= 0 && (u.type == n.infantry || u.type == n.infantryLater);
}

} // namespace

void ShapeSampleOrganisationTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const SampleNation_s& n = catalog.nation[kNationSoviet];
    // The later infantry table is the base when the nation has one. A slot of 90 squads there
    // gives 30 in the brigade and 270 in the corps.
    const int division = n.infantryLater > 0 ? n.infantryLater : n.infantry;
    AddSoviet(w, "Guards Rifle Division", kObTypeInfantry, ScaledToe(division, 1, 1));
    AddSoviet(w, "Rifle Brigade", kObTypeInfantry, ScaledToe(division, 1, 3));
    AddSoviet(w, "Rifle Corps", kObTypeInfantry, ScaledToe(division, 3, 1));
    AddSoviet(w, "Guards Rifle Corps", kObTypeInfantry, ScaledToe(division, 3, 1));
    if (n.armour > 0) {
        AddSoviet(w, "Tank Brigade", kObTypeArmor, ScaledToe(n.armour, 1, 3), 2);
        AddSoviet(w, "Tank Corps", kObTypeArmor, ScaledToe(n.armour, 1, 1), 2);
    }
    if (n.motorised > 0) {
        AddSoviet(w, "Motorized Brigade", kObTypeMotorizedInfantry, ScaledToe(n.motorised, 1, 3), 2);
        AddSoviet(w, "Mechanized Brigade", kObTypeMechanized, ScaledToe(n.motorised, 1, 3), 2);
        AddSoviet(w, "Mechanized Corps", kObTypeMechanized, ScaledToe(n.motorised, 1, 1), 2);
    }
    if (n.cavalry > 0) AddSoviet(w, "Cavalry Corps", kObTypeCavalry, ScaledToe(n.cavalry, 3, 1));
}

void ShapeSampleWornSupportTypes(FixtureWorld_c& w) {
    for (const int nat : {kNationGermany, kNationSoviet}) {
        int howitzer = 0, support = 0;
        // There is no early exit, so the last matching element of each kind is used.
        for (int id = 1; id < kMaxGroundElems; ++id) {
            const GroundElem_s& e = gGroundElems[id];
            if (e.nat != nat) continue;
            if (std::string_view(e.name) == "Heavy Howitzer") howitzer = id;
            if (e.type == kElemCodeSupport) support = id;
        }
        if (howitzer == 0 || support == 0) continue;
        // The heavy howitzer's guns on a tracked carriage: a hard element,
        // which only factories make, and no factory makes it.
        const GroundElem_s& h = gGroundElems[howitzer];
        FixtureElem_s gun{.name = "SP Howitzer", .type = kElemCodeSpArtillery, .nat = nat, .men = 5};
        // Empty weapon slots are skipped, so the new gun's weapons are listed without gaps.
        for (int k = 0; k < kEquipWeaponSlots; ++k)
            if (h.wpn[k] > 0) gun.weapons.push_back({h.wpn[k], h.wpnNum[k]});
        gun.armor = 20;
        gun.sideArmor = 13;
        gun.topArmor = 6;
        gun.speed = 30;
        gun.fuelUse = 4;
        gun.buildCost = 12;
        gun.size = 4;
        gun.loadCost = 4;
        gun.dur = 3;
        gun.supplyUse = 1200;
        gun.relib = 12;
        const int elem = w.AddElemType(gun);
        if (elem == 0) continue;
        // The gun stands first in the table because ShapeSampleOrganisation reads slot 0 of this
        // type to know which pool to empty.
        w.AddObType({.suffix = kSampleSpBattalionName,
                     .type = kObTypeSpArtillery,
                     .obClass = kObClassSupport,
                     .nat = nat,
                     .toe = {{elem, 24}, {support, 20}},
                     .motorization = 2});
    }
}

void ShapeSampleOrganisation(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    const SampleNation_s& sov = catalog.nation[kNationSoviet];
    const SampleNation_s& ger = catalog.nation[kNationGermany];
    RebuildUnitHexIndex();
    // Two rifle divisions of one HQ and a rifle brigade in one hex.
    int first = 0, second = 0;
    // The first rifle division alone in its hex fixes the HQ, and later candidates are compared
    // only with it: with HQs 5, 7, 5 the first and third make the pair. Requiring both to be alone
    // leaves just the pair and the added brigade in the shared hex.
    for (int i = 1; i < kMaxUnits && second == 0; ++i) {
        const Unit_s& u = gUnits[i];
        if (!IsRifleDivision(sov, u) || u.hhq <= 0 ||
            ListUnitsAtHexByScan(u.x, u.y, UnitListFilter::kAll) != 1)
            continue;
        if (first == 0) {
            first = i;
            continue;
        }
        if (u.hhq == gUnits[first].hhq) second = i;
    }
    // fx stays 0 when no pair was found, and the corps and tank brigade steps below test it.
    int fx = 0, fy = 0;
    if (second > 0) {
        Unit_s& a = gUnits[first];
        gUnits[second].x = a.x;
        gUnits[second].y = a.y;
        NoteUnitPositionChange();
        fx = a.x;
        fy = a.y;
        w.AddUnit({.name = kSampleBrigadeName,
                   .nat = kNationSoviet,
                   .x = a.x,
                   .y = a.y,
                   .obType = TypeNamed("Rifle Brigade"),
                   .hhq = a.hhq,
                   .toePct = 90});
        RebuildUnitHexIndex();
    }
    // A rifle corps recording its three divisions, and three tank brigades.
    int x = 0, y = 0;
    if (fx > 0 && FreeHexNear(fx, fy, kSideSoviet, x, y)) {
        const int corps = w.AddUnit({.name = kSampleCorpsName,
                                     .nat = kNationSoviet,
                                     .x = x,
                                     .y = y,
                                     .obType = TypeNamed("Rifle Corps"),
                                     .hhq = gUnits[first].hhq,
                                     .toePct = 85});
        Unit_s& c = gUnits[corps];
        const int16_t numbers[3] = {181, 182, 183};
        for (int k = 0; k < 3; ++k)
            c.divn[k] = numbers[k];
        RebuildUnitHexIndex();
    }
    // The search starts again from the pair's hex and accepts only an empty one, so the brigades
    // do not land on the corps. It runs once before the loop, which puts all three brigades in the
    // same hex.
    if (fx > 0 && FreeHexNear(fx, fy, kSideSoviet, x, y))
        for (const char* name : {"10th", "11th", "12th"})
            w.AddUnit({.name = name,
                       .nat = kNationSoviet,
                       .x = x,
                       .y = y,
                       .obType = TypeNamed("Tank Brigade"),
                       .hhq = gUnits[first].hhq,
                       .toePct = 90});
    RebuildUnitHexIndex();
    // A German infantry division alone in its hex.
    bool alone = false;
    int german = 0;
    // german keeps the first matching division by id, which need not be the one found alone: if
    // unit 10 is stacked and unit 14 is alone, german is 10 and alone is true.
    for (int i = 1; i < kMaxUnits && !alone; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.x <= 0 || u.hq != 0 || u.delay > 0 || u.type != ger.infantry) continue;
        if (german == 0) german = i;
        alone = ListUnitsAtHexByScan(u.x, u.y, UnitListFilter::kAll) == 1;
    }
    // It stands west of every other Axis unit, so that the map's next-unit
    // key finds it first on the Axis side's opening turn.
    int westX = 0, westY = 0;
    // The division to be moved is excluded, or it would be measured against itself. westX 0 means
    // no unit seen yet, and on equal columns the lower id supplies westY.
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.type > 0 && u.x > 0 && u.player == kSideAxis && u.delay <= 0 && i != german &&
            (westX == 0 || u.x < westX))
            westX = u.x, westY = u.y;
    }
    bool placed = false;
    // Tries the nearest column first and all its rows before going further west. With the
    // westernmost unit at (40, 20) it covers columns 39 down to 36 and rows 14 to 26.
    for (int hx = westX - 1; hx >= westX - 4 && !placed && german > 0; --hx)
        for (int hy = std::max(0, westY - 6); hy <= westY + 6 && !placed; ++hy)
            if (IsHexInPlayArea(hx, hy) && !IsWaterHex(hx, hy) && HexControlAt(hx, hy).owner == kSideAxis &&
                ListUnitsAtHexByScan(hx, hy, UnitListFilter::kAll) == 0) {
                gUnits[german].x = hx;
                gUnits[german].y = hy;
                NoteUnitPositionChange();
                placed = true;
            }
    // Fallback for when no free hex was found in the west and no such division stands alone: any
    // free Axis hex nearby will do.
    if (!alone && !placed && german > 0 && FreeHexNear(gUnits[german].x, gUnits[german].y, kSideAxis, x, y)) {
        gUnits[german].x = x;
        gUnits[german].y = y;
        NoteUnitPositionChange();
    }
    // What each HQ wants of every support type; the high commands keep the
    // reserve.
    int armies[3][2] = {};
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.type <= 0 || u.hq < 1 || u.hq > 4) continue;
        // Indexed by HQ level: level 1 wants 0, level 2 wants 4, level 3 wants 3 and level 4 wants
        // 2. Air HQs want 2 whatever their level.
        const int wish[5] = {0, 0, 4, 3, 2};
        u.combatSupport = int16_t(IsAirHq(i) ? 2 : wish[u.hq]);
        const int side = u.player;
        if (u.hq == 3 && !IsAirHq(i) && (side == 1 || side == 2) && u.x > 0)
            for (int& slot : armies[side])
                if (slot == 0) {
                    slot = i;
                    break;
                }
    }
    const struct {
        const char* top;
        int nat;
        const SampleNation_s* n;
        int side;
    } tops[] = {{"O.K.H.", kNationGermany, &ger, kSideAxis}, {"STAVKA", kNationSoviet, &sov, kSideSoviet}};
    // One counter runs through both sides, so no two of these units share a number. With all types
    // present and two armies, the first side uses 901 to 906 and the second starts at 907.
    int number = 901;
    auto nextName = [&number] { return std::string(FormatOrdinal(number++)); };
    for (const auto& t : tops) {
        const int top = FindUnitByName(t.top);
        // Without its high command a side gets neither reserves nor worn battalions.
        if (top <= 0) continue;
        // Artillery is listed twice to give two such units. The name string is a temporary that
        // lives until the AddUnit call ends, so its pointer is valid only during that call.
        for (int type : {t.n->artillery, t.n->artillery, t.n->engineer, t.n->flak})
            if (type > 0)
                w.AddUnit(
                    {.name = nextName().c_str(), .nat = t.nat, .obType = type, .hhq = top, .toePct = 100});
        // Worn out under the first armies: sent home to refit. No pool
        // holds their guns, so they stay worn until they reach home.
        const int worn = SelfPropelledBattalion(t.nat);
        if (worn > 0) ElemPoolAt(gElemPool, t.nat, ObTypeAt(worn).sqd[0]) = 0;
        for (int army : armies[t.side])
            if (army > 0 && worn > 0)
                w.AddUnit(
                    {.name = nextName().c_str(), .nat = t.nat, .obType = worn, .hhq = army, .toePct = 8});
    }
    // Runs after the last unit has been moved or added, so that the links reflect the final
    // positions.
    w.LinkUnitsIntoHexes();
}
