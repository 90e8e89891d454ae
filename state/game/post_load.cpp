/*
 * Repairs loaded tables and derives the values that play needs from them. Many of the functions
 * are separate passes over one table, which PostLoadInit and its two branches call in a fixed
 * order; they meet in the shared game state, where flags such as typeDatesNormalised keep a pass
 * from running twice in one game. Many walks start at 1 because id 0 means none, and several write
 * only where a value differs. Another group finds the named headquarters for the computer
 * opponent's numbered slots and fills its lists from them.
 */
#include "state/game/post_load.h"

#include <memory>

#include <algorithm>
#include <cstring>

#include "state/records/game_codes.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/random_streams.h"
#include "state/stacks/stack_placement.h"
#include "state/hooks/start_hooks.h"
#include "state/records/table_access.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/unit_hex_index.h"

// Held in memory beside the unit table: CacheUnitCombatValues fills both arrays and ResetGameState
// zeroes them.
int32_t gCachedCombatValues[kMaxUnits][2];
int32_t gCachedReconValues[kMaxUnits][2];

namespace {

constexpr int kLocationRepairLimit = 2000; // the repairs walk locations 0..1999

// Guards the table index: a unit whose type is no valid id answers 0.
int ObTypeCode(const Unit_s& u) {
    return IsObTypeId(u.type) ? gObTypes[u.type].type : 0;
}

// Slot n (1..32) of a unit, null for 0 or outside.
Squad_s* HiwiSlot(Unit_s& u, int n) {
    return n >= 1 && n <= kUnitSquadSlots ? &u.sqd[n - 1] : nullptr;
}

// Answers -1 when there is no slot or the slot holds no valid element.
int SlotElemCode(const Squad_s* slot) {
    return slot && IsGroundElemId(slot->u) ? gGroundElems[slot->u].type : -1;
}

// A (year, month) pair as one comparable number.
int MonthKey(int year, int month) {
    // June 1941 gives 1941 * 12 + 5 = 23297 and January 1942 gives 23304, seven months more.
    return year * 12 + (month - 1);
}

// Normalises the first and last dates of one type (see NormaliseTypeDatesAndHiwis).
template <class Y, class M, class LY, class LM>
void NormaliseDates(Y& firstYear, M& firstMonth, LY& lastYear, LM& lastMonth, int earliestYear) {
    // Works on int copies because the fields differ in width. The first date is settled before the
    // last, which is then measured against it. With all four values zero the result is June 1941
    // to September 1945.
    int fy = firstYear, fm = firstMonth, ly = lastYear, lm = lastMonth;
    if (fy == 0) fy = 1941;
    if (fm == 0) fm = 6;
    if (fm > 12) fm = 12;
    if (fm < 1) fm = 1;
    // A first date of May 1938 with an earliest year of 1939 becomes January 1939.
    if (MonthKey(fy, fm) < MonthKey(earliestYear, 1)) fy = earliestYear, fm = 1;
    if (MonthKey(fy, fm) > MonthKey(1945, 9)) fy = 1945, fm = 9;
    if (ly == 0) ly = 1945, lm = 9;
    if (lm < 1) lm = 1;
    if (lm > 12) lm = 12;
    // A type cannot end before it begins: first May 1943 with last March 1942 ends in May 1943.
    if (MonthKey(ly, lm) < MonthKey(fy, fm)) ly = fy, lm = fm;
    // The first date is already capped at the same month, so this cap cannot put the last date
    // before it.
    if (MonthKey(ly, lm) > MonthKey(1945, 9)) ly = 1945, lm = 9;
    firstYear = Y(fy);
    firstMonth = M(fm);
    lastYear = LY(ly);
    lastMonth = LM(lm);
}

// Cuts a Hiwi count to the elements present in its slot; the men of the cut
// Hiwis return to the pool of the game state.
void NormaliseHiwi(Unit_s& u, uint8_t& count, uint8_t& slotNumber, int code) {
    if (count == 0) return;
    Squad_s* slot = HiwiSlot(u, slotNumber);
    // Only German units whose slot holds the expected element keep Hiwis. Here the count is
    // dropped without crediting any men to the pool.
    if (u.nat != kNationGermany || SlotElemCode(slot) != code) {
        count = 0;
        slotNumber = 0;
        return;
    }
    // Damaged elements count as present. With 5 ready, 2 damaged and a count of 10, the count
    // falls to 7, and at 10 men an element 30 men return.
    const int present = std::max(0, slot->num + slot->dam);
    if (count > present) {
        const int cut = count - present;
        const int men = IsGroundElemId(slot->u) ? gGroundElems[slot->u].men : 0;
        // Summed in 64 bits and then clamped, so a large pool cannot overflow.
        gGameState.hiwiReturned = int32_t(
            std::clamp<int64_t>(int64_t(gGameState.hiwiReturned) + int64_t(cut) * men, INT32_MIN, INT32_MAX));
        count = uint8_t(present);
    }
    if (count == 0) slotNumber = 0;
}

// The HQs that take the computer opponent's slots in a new game, by name
// (the first name found).
struct AxisSlot_s {
    int slot;
    const char* names[2];
    int nation;
};
// Slots 17 and 19 to 21 have no entry, so SetUpAiHqLists assigns no HQ to them.
const AxisSlot_s kAxisSlots[] = {
    {1, {"Karelian Fin. Army", nullptr}, 2}, {2, {"Kannas Fin. Army", "Southeastern Fin. Army"}, 2},
    {3, {"18th Army", nullptr}, 1},          {4, {"4th Panzer Group", nullptr}, 1},
    {5, {"16th Army", nullptr}, 1},          {6, {"9th Army", nullptr}, 1},
    {7, {"3rd Panzer Group", nullptr}, 1},   {8, {"4th Army", nullptr}, 1},
    {9, {"2nd Panzer Group", nullptr}, 1},   {10, {"2nd Army", nullptr}, 1},
    {11, {"2nd Hun. Army", nullptr}, 5},     {12, {"6th Army", nullptr}, 1},
    {13, {"8th Ital. Army", nullptr}, 3},    {14, {"1st Panzer Group", nullptr}, 1},
    {15, {"17th Army", nullptr}, 1},         {16, {"3rd Rum. Army", nullptr}, 4},
    {18, {"4th Rum. Army", nullptr}, 4},     {22, {"11th Army", nullptr}, 1},
};

// The second name is tried only when the first finds nothing; 0 means that neither was found.
int FindAxisSlotHq(const AxisSlot_s& s) {
    int id = FindNationUnitByName(s.nation, s.names[0], false);
    if (id <= 0 && s.names[1]) id = FindNationUnitByName(s.nation, s.names[1], false);
    return std::max(0, id);
}

struct SovietSlot_s {
    int slot;
    // Names not listed are null, and the search stops at the first null.
    const char* names[3];
};
const SovietSlot_s kSovietSlots[] = {
    {1, {"7th Independent Army"}},
    {2, {"Leningrad Military District", "Northern Front"}},
    {4, {"Baltic Military District", "Northwest Front", "Northwestern Front"}},
    {6, {"Western Military District", "Western Front"}},
    {7, {"Orel Military District", "Bryansk Front", "Briansk Front"}},
    {11, {"Kiev Military District", "Southwestern Front"}},
    {14, {"Odessa Military District", "Southern Front"}},
    {15, {"North Caucasus Military District"}},
    {16, {"Transcaucasus Military District"}},
};

int FindSovietSlotHq(const SovietSlot_s& s) {
    for (const char* name : s.names) {
        if (!name) break;
        const int id = FindNationUnitByName(kNationSoviet, name, false);
        if (id > 0) return id;
    }
    return 0;
}

} // namespace

// An unknown side or slot returns the zeroed struct, with null names and nation 0.
AiSlotHqNames_s GetAiSlotHqNames(int side, int slot) {
    AiSlotHqNames_s out{};
    if (side == kSideAxis)
        for (const AxisSlot_s& s : kAxisSlots)
            if (s.slot == slot) {
                out.names[0] = s.names[0];
                out.names[1] = s.names[1];
                out.nation = s.nation;
            }
    if (side == kSideSoviet)
        for (const SovietSlot_s& s : kSovietSlots)
            if (s.slot == slot) {
                std::copy(std::begin(s.names), std::end(s.names), out.names);
                out.nation = kNationSoviet;
            }
    return out;
}

// Answers 0 both for a slot without an entry and for an HQ the scenario does not have.
int FindAiSlotHqByName(int side, int slot) {
    if (side == kSideAxis)
        for (const AxisSlot_s& s : kAxisSlots)
            if (s.slot == slot) return FindAxisSlotHq(s);
    if (side == kSideSoviet)
        for (const SovietSlot_s& s : kSovietSlots)
            if (s.slot == slot) return FindSovietSlotHq(s);
    return 0;
}

void ClampEquipmentEndDates() {
    // A year past 1945 becomes September 1945. A year without a month gets its last one: 1943
    // gives December, 1945 gives September. A zero year is left for NormaliseDates.
    auto clamp = [](auto& lastYear, auto& lastMonth) {
        if (lastYear > 1945) {
            lastYear = 1945;
            lastMonth = 9;
        } else if (lastYear > 0 && lastMonth == 0) {
            lastMonth = lastYear == 1945 ? 9 : 12;
        }
    };
    for (int i = 1; i < kMaxAircraft; ++i)
        clamp(gAircraft[i].lastYear, gAircraft[i].lastMonth);
    for (int i = 1; i < kMaxGroundElems; ++i)
        clamp(gGroundElems[i].last, gGroundElems[i].lastMonth);
}

// Writes the link from leader back to unit. If two HQs name the same leader, the one with the
// higher id wins.
void LinkLeadersToHqs() {
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq <= 0 || !IsLeaderId(u.leader)) continue;
        gLeaders[u.leader].unit = int16_t(id);
        gLeaders[u.leader].dismissDelay = 0;
    }
}

void ApplyLeaderDates() {
    for (int id = 1; id < kMaxLeaders; ++id) {
        Leader_s& l = gLeaders[id];
        // Only a leader without a unit is dropped once his last month has passed; the blanked
        // record keeps its place, so other ids do not shift.
        if (l.unit == 0 && l.lastYear > 0 && l.lastMonth > 0 && !IsOnOrBeforeMonth(l.lastMonth, l.lastYear)) {
            l = Leader_s{};
            continue;
        }
        // A death or dismissal the scenario records is final, as in every
        // turn's leader pass: no date brings the leader back.
        if (l.delay == kLeaderKilled || l.delay == kLeaderDismissed) continue;
        if (l.availYear > 0 && l.availMonth > 0)
            l.delay = IsDateBefore(l.availYear, l.availMonth, 1) ? 250 : 0;
        else
            l.delay = 0;
        // Promotions are taken in stored order up to the first blank or future one, so they must
        // be in date order. In September 1941, entries for July 1941 and January 1942 give the
        // rank of the first.
        for (int p = 0; p < 3; ++p) {
            const LeaderPromo_s& promo = l.promo[p];
            if (promo.year == 0 || promo.month == 0 || promo.day == 0) break;
            if (IsDateBefore(promo.year, promo.month, promo.day)) break;
            l.rank = promo.rank;
        }
    }
}

void RepairUnitWithdrawals() {
    // The turn kept in the game state only fills a gap; a withdrawal turn already in the unit
    // record wins.
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].withdrawTurn <= 0 && gGameState.unitWithdrawal[id] != 0)
            gUnits[id].withdrawTurn = gGameState.unitWithdrawal[id];
    // Written only where set: the pages of unused records stay untouched.
    for (int loc = 0; loc < kLocationRepairLimit; ++loc)
        if (gCities.city[loc].recruits != 0) gCities.city[loc].recruits = 0;
    SetCityOwnersFromControl();
    CapUnitDelaysAndForts();
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].wasStatic != 0) gUnits[id].wasStatic = 0;
}

void SetCityOwnersFromControl() {
    ClearEmptyFactorySizes();
    for (int loc = 1; loc < kLocationRepairLimit; ++loc) {
        City_s& c = gCities.city[loc];
        // Locations without a place on the map have no hex to read an owner from.
        if (c.x <= 0 || c.y <= 0) continue;
        const int owner = HexControlAt(c.x, c.y).startOwner;
        // With any other owner value in the hex, the location keeps the player it had.
        if (owner == kSideAxis || owner == kSideSoviet) c.player = int16_t(owner);
    }
}

// A slot without a factory kind may not keep a size. Locations of nation 0 are passed over as
// unused.
void ClearEmptyFactorySizes() {
    for (int loc = 0; loc < kLocationRepairLimit; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.nat == 0) continue;
        for (int s = 0; s < 20; ++s)
            if (c.factory[s] == 0) c.fNum[s] = 0;
    }
}

void CapUnitDelaysAndForts() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.delay > 999) u.delay = 999;
        // A fort type is not left in static status; it is moved to refit instead.
        if (ObTypeCode(u) == kObTypeFort && gGameState.unitStatus[id] == kUnitStatusStatic)
            gGameState.unitStatus[id] = kUnitStatusRefit;
    }
}

void HoldMovePointsToAllowance() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.cur > u.move) u.cur = u.move;
    }
}

void ClampAirSupplyRanges() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.hq == kHqAirBase) u.airSupplyRg = uint8_t(AirSupplyRange(id));
    }
}

void CloseOpenBattleResults() {
    // A positive x marks a record in use, and a negative result one still open; the open ones are
    // closed with result 0.
    for (Battle_s& b : gBattles)
        if (b.x > 0 && b.result < 0) b.result = 0;
}

void NormaliseShownValues() {
    HoldMovePointsToAllowance();
    ClampAirSupplyRanges();
    CloseOpenBattleResults();
    SyncAirGroupPrimaryBases();
}

void SyncAirGroupPrimaryBases() {
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].airType > 0) gAirGroups[g].prim = gAirGroups[g].base;
}

void RefreshAirHqFlags() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        // The flag is taken from units that are no HQ. An HQ that already has it keeps it without
        // being tested again.
        if (u.hq <= 0) {
            if (u.airHq != 0) u.airHq = 0; // the pages of unused records stay untouched
        } else if (u.airHq == 0 && IsAirHq(id))
            u.airHq = 1;
    }
    for (int id = 1; id < UnitTableEnd(); ++id) {
        if (!IsUnitOnMap(id)) continue;
        // The answers are dropped: both calls are made for their effects, once for each setting of
        // the second argument.
        GameSvcGetUnitCombatValue(id, false, false, false);
        GameSvcGetUnitCombatValue(id, true, false, false);
    }
}

void RefreshAirDerivedValues() {
    // On the heap because there is one entry for each air group; the trailing parentheses start
    // them all at false, so group 0 is never eligible.
    std::unique_ptr<bool[]> eligible(new bool[kMaxAirGroups]());
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& group = gAirGroups[g];
        eligible[g] = group.nat != 0 && group.type != 0 && group.delay < 3;
    }
    GameSvcUpdateAllGroupPilotAverages(eligible.get());
    for (int a = 1; a < kMaxAircraft; ++a)
        if (gAircraft[a].nat != 0) GameSvcRecomputeAircraftLoadValue(a);
}

// A capital G anywhere in the name is enough. The mark is only set here, never taken away.
void MarkSovietGuardsAirGroups() {
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (gAirGroups[g].nat == kNationSoviet && TextContains(FieldText(gAirGroups[g].name), "G"))
            gAirGroups[g].guards = 1;
}

void SetDefaultVictoryThresholds() {
    GameState_s& gs = gGameState;
    // A game of 212 turns gets this decisive threshold even over one already set; the other two
    // thresholds are not touched.
    if (gs.lastTurn == 212) {
        gs.vpDecisive = 260;
        return;
    }
    // Thresholds already set are kept, so a campaign begun in 1941 and resumed in 1943 is still
    // measured by its first values.
    if (gs.vpDecisive > 0 || !gs.campaignVictory) return;
    if (gs.year < 1943) {
        gs.vpDecisive = 290, gs.vpMajor = 200, gs.vpMinor = 142;
    } else if (gs.year == 1943) {
        gs.vpDecisive = 250, gs.vpMajor = 150, gs.vpMinor = 75;
    } else {
        gs.vpDecisive = 200, gs.vpMajor = 100, gs.vpMinor = 40;
    }
}

// Checks only that the slot still holds the right kind of element. Counts above the elements
// present are cut by NormaliseHiwi.
void ValidateHiwiSlots() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.hiwi_Lab && SlotElemCode(HiwiSlot(u, u.hiwi_LabId)) != kElemCodeLaborSquad) {
            u.hiwi_Lab = 0;
            u.hiwi_LabId = 0;
        }
        if (u.hiwi_Sup && SlotElemCode(HiwiSlot(u, u.hiwi_SupId)) != kElemCodeSupport) {
            u.hiwi_Sup = 0;
            u.hiwi_SupId = 0;
        }
    }
}

void ClampUnitMaxToe() {
    for (int id = 1; id < UnitTableEnd(); ++id) {
        Unit_s& u = gUnits[id];
        if (!IsUnitOnMap(id) || u.frozen) continue;
        const bool computer = u.player >= 0 && u.player < 3 && gGameState.computerSide[u.player];
        // Units run by the computer keep their maximum, except in a server game.
        if (computer && !gGameState.isServerGame) continue;
        const int strength = GetUnitStrength(id, true);
        int d;
        if (u.hq > 0 || ObTypeCode(u) == kObTypeConstruction) {
            // One point above present strength: an HQ at 72 with a maximum of 100 is held to 73.
            d = std::min(100, strength + 1);
        } else if (ObTypeCode(u) == kObTypeInfantry && (u.nat == kNationSoviet || gGameState.year >= 1942)) {
            // A Soviet infantry unit at strength 45 may still fill up to 60; other nations get 80,
            // and only from 1942 on.
            const int base = u.nat == kNationSoviet ? 60 : 80;
            d = std::min(100, std::max(base, strength));
        } else {
            continue;
        }
        // The limit only lowers the maximum, but the floor of 50 can raise it: 30 becomes 50, and
        // so does an HQ at strength 40.
        u.maxTOE = uint8_t(std::max(50, std::min<int>(u.maxTOE, d)));
    }
}

void TransferRumanianLocations() {
    if (!gGameState.nationStatus[kNationRumania]) return;
    for (int loc = 1; loc < kMaxCities; ++loc) {
        City_s& c = gCities.city[loc];
        if (c.nat != kNationRumania) continue;
        c.nat = kNationSoviet;
        for (int s = 0; s < 20; ++s) {
            // Aircraft and equipment factories cannot pass to another nation;
            // the kind of an element slot is the type code of its element.
            const int f = c.factory[s];
            const bool equipment = f > 0 && IsGroundElemId(f) && gGroundElems[f].type < 96;
            // Negative kinds are aircraft. Ground elements with type code 96 or more stay,
            // together with their size and damage.
            if (f < 0 || equipment) {
                c.factory[s] = 0;
                c.fNum[s] = 0;
                c.damage[s] = 0;
            }
        }
    }
    GameSvcTransferNationEquipmentTypes(kNationRumania, kNationSoviet, 0);
}

void CapOpeningFortPoints() {
    HexControl_s& hc = HexControlAt(57, 14);
    if (hc.startOwner != 2) return;
    const int loc = GetLocationAtHex(57, 14);
    if (!IsCityId(loc) || gCities.city[loc].player != kSideSoviet) return;
    // Applies only to a local game in which the computer plays side 1, and only before July 1941.
    if (!IsDateBefore(1941, 7, 1) || gGameState.isServerGame || !gGameState.computerSide[1]) return;
    // Only lowers: 80 points become 50, while 30 stay 30.
    hc.fortPoints = std::min<uint8_t>(hc.fortPoints, 50);
}

void NormaliseTypeDatesAndHiwis() {
    GameState_s& gs = gGameState;
    // The flag lies in the saved game state, so the pass is not repeated at each load.
    if (gs.typeDatesNormalised) return;
    if (gs.cityProductionSet == 0) GameSvcRecomputeCityProduction(0);
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        NormaliseHiwi(u, u.hiwi_Sup, u.hiwi_SupId, kElemCodeSupport);
        NormaliseHiwi(u, u.hiwi_Lab, u.hiwi_LabId, kElemCodeLaborSquad);
    }
    for (int i = 1; i < kMaxGroundElems; ++i) {
        GroundElem_s& e = gGroundElems[i];
        if (e.type == 0 && e.nat == 0) continue;
        NormaliseDates(e.year, e.month, e.last, e.lastMonth, 1920);
        // A type that names itself as its upgrade would form a loop, so the link is cut.
        if (e.upgrade == i) e.upgrade = 0;
        // This field holds the target's id plus one. Element 40 pointing at itself holds 41 and is
        // set to 1, which stands for id 0.
        if (e.factoryUpgrade == i + 1) e.factoryUpgrade = 1;
    }
    for (int i = 1; i < kMaxAircraft; ++i) {
        Aircraft_s& a = gAircraft[i];
        if (a.type == 0 && a.nat == 0) continue;
        NormaliseDates(a.year, a.month, a.lastYear, a.lastMonth, 1920);
        if (a.upgrade == i) a.upgrade = 0;
        if (a.factoryUpgrade == i + 1) a.factoryUpgrade = 1;
    }
    for (int i = 1; i < kMaxObTypes; ++i) {
        ObType_s& t = gObTypes[i];
        if (t.type == 0) continue;
        // Unit types may begin no earlier than 1939, equipment as early as 1920.
        NormaliseDates(t.firstYear, t.firstMonth, t.lastYear, t.lastMonth, 1939);
        if (t.upgrade == i) t.upgrade = 0;
    }
    gs.typeDatesNormalised = 1;
}

void AskRestoreElementUpgradePaths() {
    GameState_s& gs = gGameState;
    if (gs.upgradePathsAsked) return;
    const bool ask =
        (gs.playerSide == kSideAxis && !gs.computerSide[kSideAxis]) ||
        (gs.playerSide == kSideSoviet && !gs.computerSide[kSideSoviet] && gs.computerSide[kSideAxis]);
    // The flag stays unset here. In a game between two people the Soviet player is not asked, and
    // the question waits until the Axis player loads.
    if (!ask) return;
    if (AskYesNo(kRestoreUpgradePathsPrompt) == 1) {
        // Pairs of element and new upgrade target: 81 leads to 82, and 299 leads down to 298.
        static const int kPaths[6][2] = {{81, 82}, {84, 85}, {94, 96}, {114, 115}, {299, 298}, {316, 315}};
        for (const auto& p : kPaths)
            GroundElemAt(p[0]).upgrade = int16_t(p[1]);
    }
    // Any answer settles the question; one other than 1 leaves the paths as they are.
    gs.upgradePathsAsked = 1;
}

void ClearReserveAirGroups() {
    const int reserves[2] = {FindUnitByName("VVS Reserve"), FindUnitByName("EF Reserve")};
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& group = gAirGroups[g];
        bool atReserve = false;
        for (int r : reserves)
            if (r > 0 && group.base == r && group.delay <= 0) atReserve = true;
        // A group waiting at a reserve, or one with a negative delay at any base, loses its base
        // and gets a delay of 1.
        if (atReserve || group.delay < 0) {
            group.delay = 1;
            group.base = 0;
            group.prim = 0;
        }
    }
    for (int r : reserves) {
        if (!IsUnitId(r)) continue; // a scenario without the reserve leaves unit 0 alone
        // The reserve unit itself leaves the map, and the long delay keeps it from being due. The
        // unit index must be told of each such move.
        gUnits[r].x = 0;
        gUnits[r].y = 0;
        gUnits[r].delay = 998;
        NoteUnitPositionChange();
    }
}

void CountScriptRecords() {
    if (gGameState.turn > 1) return;
    gScriptRecCount = 0;
    // Walks down from the top, so the count is the highest used index plus one, gaps included:
    // records 0 and 3 in use give 4.
    for (int i = kMaxScriptRecs - 1; i >= 0; --i) {
        if (gScriptRecs[i].x > 0 && gScriptRecs[i].units[0] > 0) {
            gScriptRecCount = i + 1;
            break;
        }
    }
}

void ShareWithdrawalTurns() {
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].withdrawTurn <= 0 && gGameState.unitWithdrawal[id] != 0)
            gUnits[id].withdrawTurn = gGameState.unitWithdrawal[id];
    // The first unit in id order that has a turn sets it for its whole subTo group, even over
    // other values. If units 10, 11 and 12 share a group and hold 0, 30 and 44, all three end with
    // 30.
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.subTo <= 0 || u.withdrawTurn <= 0) continue;
        const int16_t group = u.subTo, turn = u.withdrawTurn;
        for (int other = 1; other < kMaxUnits; ++other)
            if (gUnits[other].subTo == group) gUnits[other].withdrawTurn = turn;
    }
}

void ClearNegativePools() {
    // Nation 0 is passed over, and the aircraft pools are not touched.
    for (int nat = 1; nat < kPoolNationCount; ++nat)
        for (int e = 0; e < kMaxGroundElems; ++e) {
            gElemPool[nat][e] = std::max(0, gElemPool[nat][e]);
            gElemTransitPool[nat][e] = std::max(0, gElemTransitPool[nat][e]);
        }
}

void EmptyOutOfWarNationPools() {
    // Runs at each load, so whatever has gathered in the pools of a nation out of the war is
    // emptied again.
    for (int nat = 0; nat < kPoolNationCount; ++nat) {
        if (!IsNationOutOfWar(nat)) continue;
        std::fill(std::begin(gElemPool[nat]), std::end(gElemPool[nat]), 0);
        std::fill(std::begin(gElemTransitPool[nat]), std::end(gElemTransitPool[nat]), 0);
        std::fill(std::begin(gAircraftPool[nat]), std::end(gAircraftPool[nat]), 0);
        std::fill(std::begin(gAircraftTransitPool[nat]), std::end(gAircraftTransitPool[nat]), 0);
    }
}

void ClearUnnamedFactorySlots() {
    for (City_s& c : gCities.city)
        for (int s = 0; s < 20; ++s) {
            const int kind = c.factory[s];
            if (kind == 0) continue;
            // The sign picks the table: positive kinds are ground elements, negative ones aircraft
            // under the positive id.
            const char* name = kind > 0 ? GroundElemAt(kind).name : AircraftAt(-kind).name;
            if (name[0] != 0) continue;
            c.factory[s] = 0;
            c.fNum[s] = 0;
        }
}

void CountAirGroupsPerBase() {
    static int16_t counts[kMaxUnits];
    // The array is static to keep it off the stack, so counts from an earlier call have to be
    // cleared.
    std::fill(std::begin(counts), std::end(counts), int16_t(0));
    for (int g = 1; g < kMaxAirGroups; ++g)
        if (IsUnitId(gAirGroups[g].base)) ++counts[gAirGroups[g].base];
    // For an air base, combatSupport carries the number of groups based there.
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].hq == kHqAirBase) gUnits[id].combatSupport = counts[id];
}

void CacheUnitCombatValues() {
    // Starts at 0 so that the whole cache is overwritten and nothing from an earlier game remains.
    for (int id = 0; id < kMaxUnits; ++id)
        for (int k = 0; k < 2; ++k) {
            gCachedCombatValues[id][k] = gUnits[id].combatValue[k];
            gCachedReconValues[id][k] = gUnits[id].reconValue[k];
        }
}

void SetUnitBattleHistory() {
    if (IsDateBefore(1941, 8, 1)) return;
    static const int kWeights[8] = {1, 27, 18, 9, 3, 3, 1, 1};
    for (int id = 1; id < UnitTableEnd(); ++id) {
        if (!IsUnitOnMap(id)) continue;
        Unit_s& u = gUnits[id];
        const int m = u.morale;
        // Morale 70 gives 7 for wins and 3 for losses. Below the nation's base morale both are
        // halved, to 3 and 1.
        int a = m / 10;
        int c = 10 - m / 10;
        if (m < GetUnitBaseMorale(u.nat, 0, true)) {
            a /= 2;
            c /= 2;
        }
        // The HQ level is the index, so level 1 multiplies by 27; a value outside the table counts
        // as 1.
        const int w = u.hq >= 0 && u.hq < 8 ? kWeights[u.hq] : 1;
        // Wins are drawn before losses, and swapping the two would change the results. At a = 7
        // and level 3 this is 9 * (GetUnitRandom(id, 7) + 1).
        u.won = w * (GetUnitRandom(id, a) + a / 4);
        u.lost = w * (GetUnitRandom(id, c) + c / 4);
    }
}

void SetUpAiHqLists() {
    GameState_s& gs = gGameState;
    std::fill(std::begin(gs.aiSlotPosture[kSideAxis]), std::end(gs.aiSlotPosture[kSideAxis]), 6);
    std::fill(std::begin(gs.aiSlotPosture[kSideSoviet]), std::end(gs.aiSlotPosture[kSideSoviet]), 1);
    // The rows of no side (posture row 3 and HQ row 0) are cleared with them.
    std::fill(std::begin(gs.aiSlotPosture[3]), std::end(gs.aiSlotPosture[3]), 0);
    std::fill(std::begin(gs.aiHqSlots[0]), std::end(gs.aiHqSlots[0]), 0);
    // Old numbers go first, so that afterwards only the HQs found in the slots carry one.
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].front != 0) gUnits[id].front = 0; // the pages of unused records stay untouched

    // An Axis HQ that is not found writes 0 into its slot, while a missing Soviet one below leaves
    // the slot as it was.
    for (const AxisSlot_s& s : kAxisSlots)
        gs.aiHqSlots[kSideAxis][s.slot] = FindAxisSlotHq(s);
    const int fbd = FindUnitByName("FBD 5");
    // Needs the Axis slots filled first, since it attaches the unit to the HQ in slot 22.
    if (IsUnitId(fbd)) gUnits[fbd].hhq = int16_t(gs.aiHqSlots[kSideAxis][22]);

    for (const SovietSlot_s& s : kSovietSlots) {
        const int id = FindSovietSlotHq(s);
        if (id > 0) gs.aiHqSlots[kSideSoviet][s.slot] = id;
    }

    for (int slot = 0; slot < kCommandNumbers; ++slot)
        for (int side = kSideAxis; side <= kSideSoviet; ++side) {
            // The side's row of the slot order: each slot in its own place.
            gs.aiSlotOrder[side][slot] = uint8_t(slot);
            GameSvcUpdateAiSlotObjectives(side, slot);
            const int hq = gs.aiHqSlots[side][slot];
            // The link back from HQ to slot. An HQ listed in two slots keeps the higher number.
            if (IsUnitId(hq)) gUnits[hq].front = int16_t(slot);
        }

    // The surprise pass sees turn 0. Old routs are cleared before it, so that nothing it sets is
    // wiped.
    gs.turn = 0;
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].routed != 0) gUnits[id].routed = 0;
    for (int id = 1; id < UnitTableEnd(); ++id)
        if (gUnits[id].type > 0 && gUnits[id].player == kSideSoviet && gUnits[id].delay <= 0)
            GameSvcApplyFirstTurnSurprise(id);
    gs.turn = 1;
    gs.openingHold = 1;
}
