/*
 * Rearranges the chain of command and moves HQs to usable hexes for the computer side. Placement
 * goes from a slot number to that slot's front position, which can let an HQ stay, and otherwise
 * to the slot's list of locations, from which a new hex is chosen. Much of the matching is by
 * parts of unit names, and some names contain others, so the order of the tests matters.
 * Attachments take effect at once in the unit table, and the scans that spread units over HQs
 * recount after each one, so results depend on id order and on earlier steps.
 */
#include "ai/command/hq_placement.h"

#include <algorithm>
#include <string>

#include "ai/orders/command_chain.h"
#include "ai/values/map_regions.h"
#include "ai/values/ai_tables.h"
#include "ai/values/enemy_distance.h"
#include "ai/values/slot_objectives.h"
#include "engine/text/text_conv.h"
#include "forces/units/unit_experience.h"
#include "ground/move/move_execution.h"
#include "ground/routes/enemy_pressure.h"
#include "ground/routes/hex_searches.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/surrender/nation_surrender.h"

namespace {

constexpr int kSlotCount = 30;
// A starting minimum meant to lie above real unit counts, so that the first HQ examined replaces
// it.
constexpr int kFewestCombatStart = 9999;
constexpr int kHexFull = 3;

int PlacementCount() {
    return std::min<int>(gUnitCount, kMaxUnits);
}
// Id 0 stands for no unit and fails here, so the result of a failed lookup can be tested the same
// way as a real id.
bool IsPlacementUnit(int id) {
    return id >= 1 && id < kMaxUnits && gUnits[id].type > 0;
}
bool PlacementNamed(int id, const char* text) {
    return UnitNameContains(id, text);
}
bool IsSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}
std::u16string Wide(std::string_view text) {
    return EngWiden(text);
}
std::u16string Suffix(int unit) {
    const int type = gUnits[unit].type;
    return IsObTypeId(type) ? Wide(FieldText(ObTypeAt(type).suffix)) : std::u16string();
}
// A move left this turn, on the map: the units the hand-overs may take.
bool IsMovableOnMap(int id) {
    return IsUnitOnMap(id) && gUnits[id].move > 0;
}

// A fixed location id of the scenario: none when the scenario holds fewer.
bool IsSideLocation(int loc, int side) {
    return IsLiveLocation(loc) && CityAt(loc).player == side;
}

// Walks the slot's fixed list of the HQ's side from its last entry down and
// puts the HQ on the first usable location.
void PlaceOnSlotList(int hq, int slot, int minDist) {
    const int side = gUnits[hq].player;
    const int32_t* list = GetSlotObjectiveList(side, slot);
    for (int e = SlotObjectiveListLength(side, slot) - 1; e >= 0; --e) {
        const int loc = list[e];
        if (!IsSideLocation(loc, side)) continue;
        const int x = CityAt(loc).x, y = CityAt(loc).y;
        if (!IsHexOnRulesMap(x, y) || IsAiForbiddenHex(x, y, 0)) continue;
        // A location whose hex already holds three units is passed over, as are those off the map,
        // in a forbidden hex or closer to the enemy than minDist. If no entry passes, the HQ stays
        // where it is.
        if (ListUnitsInHex(x, y, UnitListFilter::kAll) >= kHexFull) continue;
        if (NearestEnemyDistanceToHex(x, y, side) < minDist) continue;
        PlaceUnitInHex(hq, x, y, false);
        return;
    }
}

// The slot's front position of the HQ's side; false for a slot outside the table.
bool SlotFront(int side, int slot, int* x, int* y) {
    // On false the outputs are left unwritten, which is why callers set them to 0 first. Both
    // checks guard the indexing of the front tables.
    if (!IsSlot(slot) || side < 0 || side > 3) return false;
    *x = gGameState.aiSlotFrontX[side][slot];
    *y = gGameState.aiSlotFrontY[side][slot];
    return true;
}

// One row of the Soviet air HQs' regions: the test of the full name and the
// ground HQs to look for, in order.
struct AirRegionRow_s {
    // A plain function pointer, so the row tests must be lambdas without captures.
    bool (*matches)(int hq);
    // Names left out of a row are null and end the search early. A row may fill all five places,
    // so a reader must also stop at the end of the array.
    const char* targets[5];
};

bool Any(int hq, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (PlacementNamed(hq, w)) return true;
    return false;
}
bool PlacementFrom(int month, int year) {
    return IsOnOrAfterMonth(month, year);
}

// The first row that matches an HQ decides, so moving a row can send an HQ to another region.
// Tests look for parts of names: "16th Air Army" contains "6th Air Army", which is why such pairs
// carry an explicit exclusion.
const AirRegionRow_s kAirRegionRows[] = {
    {[](int h) { return PlacementNamed(h, "7th Army"); }, {"7th Independent Army"}},
    {[](int h) {
         return Any(h,
                    {"Northern", "Leningrad", "Baltic Fleet", "7th IAK PVO", "7 IAK PVO", "13th Air Army"});
     },
     {"Leningrad Military District", "Northern Front", "Leningrad Front"}},
    {[](int h) {
         return Any(h, {"Volkhov", "3rd Baltic", "1 BAK", "14th Air Army"});
     },
     {"Volkhov Front", "3rd Baltic Front"}},
    {[](int h) {
         // The broad "Baltic" leaves out the fleet and the numbered fronts. The fleet and "3rd
         // Baltic" are caught by rows above, "1st Baltic" by the row below, and "2nd Baltic" is
         // let back in by the next test.
         return (PlacementNamed(h, "Baltic") &&
                 !Any(h, {"Baltic Fleet", "1st Baltic", "2nd Baltic", "3rd Baltic"})) ||
                Any(h, {"Northwestern", "Northwest", "2nd Baltic"}) ||
                (PlacementNamed(h, "6th Air Army") && !PlacementNamed(h, "16th Air Army"));
     },
     {"Baltic Military District", "Northwestern Front", "Northwest Front", "2nd Baltic Front"}},
    {[](int h) {
         return Any(h, {"Reserve", "Kalinin", "1st Baltic", "3rd Air Army"});
     },
     {"Reserve Front", "Kalinin Front", "1st Baltic Front"}},
    {[](int h) {
         return Any(h, {"Western", "3rd Belorussian", "6th IAK PVO", "6 IAK PVO", "1st Air Army"});
     },
     {"Western Military District", "Western Front", "3rd Belorussian Front"}},
    {[](int h) {
         return Any(h, {"Orel", "Bryansk", "Briansk", "2nd Belorussian", "3 BAK", "2nd Air Army"});
     },
     {"Orel Military District", "Bryansk Front", "Briansk Front", "2nd Belorussian Front"}},
    {[](int h) {
         // Plain "Belorussian" belongs here, and "1st Belorussian" is added back explicitly; the
         // 2nd and 3rd have matched rows above.
         return PlacementNamed(h, "Central") ||
                (PlacementNamed(h, "Belorussian") &&
                 !Any(h, {"1st Belorussian", "2nd Belorussian", "3rd Belorussian"})) ||
                Any(h, {"1st Belorussian", "15th Air Army"});
     },
     {"Central Front", "Belorussian Front", "1st Belorussian Front"}},
    {[](int h) {
         return Any(h, {"Voronezh", "1st Ukrainian", "16th Air Army"});
     },
     {"Voronezh Front", "1st Ukrainian Front"}},
    {[](int h) {
         // The 17th Air Army matches here from July 1943; before that it falls through to the row
         // of the Stalingrad and Don fronts.
         return Any(h, {"Steppe", "2nd Ukrainian"}) ||
                (PlacementNamed(h, "17th Air Army") && PlacementFrom(7, 1943));
     },
     {"Steppe Front", "2nd Ukrainian Front"}},
    {[](int h) {
         // "Southwestern" matches here before October 1942 and the next row from then on; the 8th
         // Air Army changes rows in October 1943. The two rows test opposite sides of the same
         // dates, so a changed date must be changed in both.
         return PlacementNamed(h, "Kiev") ||
                (PlacementNamed(h, "Southwestern") && !PlacementFrom(10, 1942)) ||
                PlacementNamed(h, "2 BAK") ||
                (PlacementNamed(h, "8th Air Army") && !PlacementNamed(h, "18th Air Army") &&
                 !PlacementFrom(10, 1943));
     },
     {"Kiev Military District", "Southwestern Front"}},
    {[](int h) {
         return (PlacementNamed(h, "Southwestern") && PlacementFrom(10, 1942)) ||
                PlacementNamed(h, "3rd Ukrainian") ||
                (PlacementNamed(h, "8th Air Army") && !PlacementNamed(h, "18th Air Army") &&
                 PlacementFrom(10, 1943));
     },
     {"Southwestern Front", "3rd Ukrainian Front"}},
    {[](int h) {
         // "Stalingrad" matches here only before October 1942; from that month the next row takes
         // it. Its test there uses the same date.
         return (PlacementNamed(h, "Stalingrad") && !PlacementFrom(10, 1942)) || PlacementNamed(h, "Don") ||
                (PlacementNamed(h, "17th Air Army") && !PlacementFrom(7, 1943));
     },
     {"Stalingrad Front", "Don Front"}},
    {[](int h) {
         return PlacementNamed(h, "Odessa") ||
                (PlacementNamed(h, "Southern") && !PlacementNamed(h, "Southern Ural")) ||
                PlacementNamed(h, "Southeastern") ||
                (PlacementNamed(h, "Stalingrad") && PlacementFrom(10, 1942)) ||
                Any(h, {"4th Ukrainian", "4 BAK"}) ||
                (PlacementNamed(h, "4th Air Army") && !PlacementNamed(h, "14th Air Army"));
     },
     {"Odessa Military District", "Southern Front", "Southeastern Front", "Stalingrad Front",
      "4th Ukrainian Front"}},
    {[](int h) {
         return Any(h, {"Caucasus", "Crimea", "North Caucasus", "Black Sea Fleet"}) ||
                (PlacementNamed(h, "5th Air Army") && !PlacementNamed(h, "15th Air Army"));
     },
     {"North Caucasus Military District", "Caucasus Front", "Crimea Front", "North Caucasus Front"}},
    {[](int h) { return PlacementNamed(h, "Long Range"); }, {"STAVKA"}},
};

// The shared hand-over of TransferSovietArmies and TransferAxisCorps.
void TransferHqs(int hq, int source, int count, int side, int level) {
    if (!IsPlacementUnit(hq) || !IsPlacementUnit(source) || gUnits[hq].player != side) return;
    const int nat = gUnits[hq].nat;
    auto isLevelHqOf = [&](int i, int up) {
        const Unit_s& u = gUnits[i];
        return u.hq == level && u.hhq == up && u.nat == nat && IsUnitOnMap(i) && !IsAirHq(i);
    };
    // A whole subordinate HQ changes hands only when more than one is asked for or when the
    // source's level is below army. The break keeps it to one per call, the lowest id that still
    // has movement left.
    if (count > 1 || gUnits[source].hq < kHqArmy) {
        for (int i = 1; i < PlacementCount(); ++i) {
            if (!IsPlacementUnit(i) || !isLevelHqOf(i, source) || gUnits[i].move <= 0) continue;
            AttachUnitToHq(i, hq, false);
            break;
        }
    }
    // A count of 0 or less still gives two rounds, and a count of 3 gives five.
    const int repeats = std::max(0, count) + 2;
    for (int r = 0; r < repeats; ++r) {
        int b = 0, fewest = kFewestCombatStart;
        for (int i = 1; i < PlacementCount(); ++i) {
            if (!IsPlacementUnit(i) || !isLevelHqOf(i, hq)) continue;
            const int n = CountHqCombatUnits(i);
            // The weakest HQ is sought afresh each round, so the units even out. With 3 and 5
            // units the first two arrivals go to the former; at 5 each, the strict comparison
            // favours the lower id.
            if (n < fewest) fewest = n, b = i;
        }
        bool found = false;
        for (int i = 1; i < PlacementCount(); ++i) {
            if (!IsPlacementUnit(i)) continue;
            const Unit_s& u = gUnits[i];
            if (u.hq != kHqNone || u.nat != nat || !IsMovableOnMap(i) || u.delay > 0) continue;
            if (GetUnitGroundHq(i) != source && SuperiorHqUnit(i) != source) continue;
            // With no HQ of the level under hq, units go straight to hq, and this round takes all
            // that qualify instead of stopping at the first.
            if (b == 0) {
                AttachUnitToHq(i, hq, false);
                found = true;
                continue;
            }
            if (u.hhq == b) continue;
            AttachUnitToHq(i, b, false);
            found = true;
            break;
        }
        // A round that finds nobody would only repeat itself, so it ends the hand-over.
        if (!found) return;
    }
}

} // namespace

void MoveHqNearSuperior(int hq, int superior) {
    if (!IsPlacementUnit(hq) || !IsPlacementUnit(superior)) return;
    // The attachment comes first and stands even if the HQ is near enough or no hex is found for
    // it.
    AttachUnitToHq(hq, superior, true);
    const int distance = UnitDistance(hq, superior);
    // Ten hexes or fewer count as near enough, so the HQ is moved only from 11 on.
    if (distance <= 10) return;
    const Unit_s& h = gUnits[hq];
    const Unit_s& s = gUnits[superior];
    const int sx = GetUnitHexX(superior), sy = GetUnitHexY(superior);
    LogDebug(u"[%d] %s %s at %d,%d is %d hexes away from [%d] %s %s at %d,%d", hq,
             Wide(FieldText(h.name)).c_str(), Suffix(hq).c_str(), GetUnitHexX(hq), GetUnitHexY(hq), distance,
             superior, Wide(FieldText(s.name)).c_str(), Suffix(superior).c_str(), sx, sy);
    const uint64_t free = FindNearestFreeFriendlyHex({.x = sx, .y = sy, .side = s.player, .maxUnits = 2});
    const int fx = PackedHexX(free), fy = PackedHexY(free);
    // A search result off the map leaves the HQ in its present hex.
    if (!IsHexOnRulesMap(fx, fy)) return;
    PlaceUnitInHex(hq, fx, fy, false);
    LogDebug(u"[%d] %s %s moved to %d,%d (%d hexes away)", hq, Wide(FieldText(h.name)).c_str(),
             Suffix(hq).c_str(), GetUnitHexX(hq), GetUnitHexY(hq), UnitDistance(hq, superior));
}

void ReassignSovietAirHq(int hq) {
    if (!IsPlacementUnit(hq) || !IsUnitOnMap(hq)) return;
    for (const AirRegionRow_s& row : kAirRegionRows) {
        if (!row.matches(hq)) continue;
        for (const char* target : row.targets) {
            if (target == nullptr) break;
            // "Belorussian Front" is also part of the numbered fronts' names, so only the full
            // name may match it.
            const bool exactOnly = std::string_view(target) == "Belorussian Front";
            const int found = FindNationUnitByName(kNationSoviet, target, exactOnly);
            // The first target that exists settles the matter: if it is off the map the air HQ is
            // left alone, and the later names are not tried.
            if (found == 0) continue;
            if (IsUnitOnMap(found)) MoveHqNearSuperior(hq, found);
            return;
        }
        // A matched row whose targets are all absent also ends the search; later rows get no
        // chance.
        return;
    }
}

void ReassignSovietAirHqs() {
    for (int i = 1; i < PlacementCount(); ++i)
        if (IsPlacementUnit(i) && gUnits[i].player == kSideSoviet && IsAirHq(i) && IsUnitOnMap(i))
            ReassignSovietAirHq(i);
}

// Any single test that fails the position is enough. The general tests run first, and the aircraft
// range test at the end concerns air bases alone.
bool IsHqBadlyPlaced(int hq) {
    if (!IsPlacementUnit(hq)) return false;
    const Unit_s& h = gUnits[hq];
    const int x = GetUnitHexX(hq), y = GetUnitHexY(hq);
    const int superior = SuperiorHqUnit(hq);
    // Air HQs are exempt from the limit of 5 hexes to their superior.
    if (superior > 0 && !IsAirHq(hq) && UnitDistance(hq, superior) >= 6) return true;
    // The division truncates, so 25999 still passes and 26000 is the first value that fails.
    if (RailGridAt(x, y) / 1000 > 25) return true;
    const int groundHq = GetUnitGroundHq(hq);
    // The front is that of the ground HQ's slot, not the HQ's own; an HQ without a ground HQ or
    // with a slot outside the table skips this test.
    int fx = 0, fy = 0;
    if (groundHq > 0 && SlotFront(h.player, gUnits[groundHq].front, &fx, &fy) &&
        HexDistance(x, y, fx, fy) > 10)
        return true;
    const int enemy = NearestEnemyCombatUnitDistance(hq);
    // An enemy within 6 hexes is too close only at a posture below 1; for the Soviet side before
    // October 1941 the limit is 14 hexes at any posture.
    if (enemy < 7 && gAiPosture < 1) return true;
    if (h.player == kSideSoviet && enemy < 15 && IsDateBefore(1941, 10, 1)) return true;
    if (GetHexStrengthBalance(x, y) >= 1) return true;
    if (IsHexInFixedAiBoxes(x, y, 0)) return true;
    if (h.hq != kHqAirBase) return false;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.base != hq) continue;
        // A range of 300 gives 10 hexes, so an enemy at 11 makes the base a bad one and an enemy
        // at 10 does not. One group that falls short is enough.
        if (AircraftAt(a.airType).range / 30 < enemy) return true;
    }
    return false;
}

void TransferSovietArmies(int hq, int source, int count) {
    TransferHqs(hq, source, count, kSideSoviet, kHqArmy);
}

void TransferAxisCorps(int hq, int source, int count) {
    TransferHqs(hq, source, count, kSideAxis, kHqCorps);
}

// Fills the HQ in three stages: corps up to a count of four, then units for its weakest corps,
// then the nation's "Security" units directly under the HQ. The corps come first because the
// second stage deals out units only to corps already attached.
void FillAxisHq(int hq) {
    if (!IsPlacementUnit(hq) || gUnits[hq].player != kSideAxis) return;
    const int nat = gUnits[hq].nat;
    // No superior at all counts as another nation, so unattached units are free to be taken.
    auto otherNation = [&](int id) { return id <= 0 || gUnits[id].nat != nat; };

    // Each pass takes corps in id order; a pass that takes none ends it.
    for (bool attached = true; attached && CountSubordinateGroundHqs(hq) < 4;) {
        attached = false;
        for (int i = 1; i < PlacementCount() && CountSubordinateGroundHqs(hq) < 4; ++i) {
            // Air corps are no ground HQs: they never raise the count this fills.
            if (!IsPlacementUnit(i) || i == hq || gUnits[i].hq != kHqCorps || gUnits[i].nat != nat ||
                IsAirHq(i))
                continue;
            if (!IsMovableOnMap(i) || gUnits[i].hhq == hq) continue;
            const int up = SuperiorHqUnit(i);
            // A superior of the same nation gives up a corps only while it has at least four: one
            // with 4 drops to 3 and is then passed over. Corps under another nation's HQ are taken
            // without that limit.
            if (!otherNation(up) && CountSubordinateGroundHqs(up) <= 3) continue;
            AttachUnitToHq(i, hq, false);
            // Progress means that the attachment shows in the table. Counting a mere attempt would
            // let a refused one repeat the outer loop without end.
            attached = gUnits[i].hhq == hq || attached;
        }
    }

    // At most 13 units are handed out per call, one each pass, and the weakest corps is looked up
    // again every time.
    for (int pass = 0; pass < 13; ++pass) {
        // Starting at 4 admits only corps with fewer than four combat units; when none is left,
        // corps stays 0 and the stage ends.
        int corps = 0, fewest = 4;
        for (int i = 1; i < PlacementCount(); ++i) {
            if (!IsPlacementUnit(i) || gUnits[i].hq != kHqCorps || gUnits[i].hhq != hq || IsAirHq(i))
                continue;
            const int n = CountHqCombatUnits(i);
            if (n < fewest) fewest = n, corps = i;
        }
        if (corps == 0) break;
        int taken = 0;
        for (int i = 1; i < PlacementCount() && taken == 0; ++i) {
            if (!IsPlacementUnit(i)) continue;
            const Unit_s& u = gUnits[i];
            // "Security" units are kept out of the corps here because the last stage puts them
            // directly under the HQ.
            if (u.hq != kHqNone || u.nat != nat || !IsMovableOnMap(i) || PlacementNamed(i, "Security"))
                continue;
            if (GetUnitGroundHq(i) == hq && u.hhq != hq) continue;
            const int up = SuperiorHqUnit(i);
            // A unit whose superior is of the same nation and at corps level or above stays there.
            // Those with no superior, a lower one or one of another nation can be taken.
            if (!otherNation(up) && gUnits[up].hq >= kHqCorps) continue;
            AttachUnitToHq(i, corps, false);
            // Only an attachment that took hold ends the scan; after a refused one the next id is
            // tried.
            if (gUnits[i].hhq == corps) taken = i;
        }
        if (taken == 0) break;
    }

    for (int i = 1; i < PlacementCount(); ++i) {
        if (!IsPlacementUnit(i) || gUnits[i].nat != nat || gUnits[i].hhq == hq ||
            !PlacementNamed(i, "Security"))
            continue;
        // A "Security" unit whose superior is an army HQ keeps its place, even if that is a
        // different army.
        const int up = SuperiorHqUnit(i);
        if ((up > 0 && gUnits[up].hq == kHqArmy) || !IsMovableOnMap(i)) continue;
        AttachUnitToHq(i, hq, false);
    }
}

// Does nothing for an HQ off the map or a slot outside the table. Otherwise the HQ either keeps
// its hex or is sent to the slot's location list, with minDist as the least distance to the enemy.
void PlaceHqNearSlot(int hq, int slot, int minDist) {
    if (!IsPlacementUnit(hq) || !IsUnitOnMap(hq)) return;
    const Unit_s& h = gUnits[hq];
    int fx = 0, fy = 0;
    if (!SlotFront(h.player, slot, &fx, &fy)) return;
    // Only Axis army HQs and Soviet army group HQs may keep their place; others are placed anew on
    // each call. With a minDist of 7 such an HQ stays if it is within 14 hexes of the front and
    // the enemy is at least 6 away, since 4 * 6 = 24 reaches 21 and 4 * 5 = 20 does not.
    const bool keptLevel =
        (h.player == kSideAxis && h.hq == kHqArmy) || (h.player == kSideSoviet && h.hq == kHqArmyGroup);
    // 0.75 x minDist without rounding: 4 x distance against 3 x minDist.
    if (keptLevel && UnitHexDistance(hq, fx, fy) <= 2 * minDist &&
        4 * NearestEnemyCombatUnitDistance(hq) >= 3 * minDist)
        return;
    PlaceOnSlotList(hq, slot, minDist);
}

void PlaceAxisHighHqs() {
    // Longer names first, so that "Army Group North Ukraine" is not taken for "Army Group North".
    static const struct {
        const char* name;
        int slot;
    } kArmyGroups[] = {{"Army Group North Ukraine", 14},
                       {"Army Group South Ukraine", 23},
                       {"Army Group North", 5},
                       {"Army Group Center", 8},
                       {"Army Group South", 15},
                       {"Army Group A", 15},
                       {"Army Group B", 19}};
    for (int i = 1; i < PlacementCount(); ++i) {
        if (!IsPlacementUnit(i) || gUnits[i].player != kSideAxis) continue;
        // An army with a slot of its own goes by that slot and skips the name tests below.
        if (gUnits[i].hq == kHqArmy && gUnits[i].front > 0) {
            PlaceHqNearSlot(i, gUnits[i].front, 7);
            continue;
        }
        // Only HQs go by these names: a unit that merely carries one stays.
        if (!IsCommandHqLevel(gUnits[i].hq) || IsAirHq(i)) continue;
        bool group = false;
        for (const auto& g : kArmyGroups) {
            if (!PlacementNamed(i, g.name)) continue;
            PlaceHqNearSlot(i, g.slot, 20);
            group = true;
            break;
        }
        // Uses the same slot as Army Group Center, but with 30 hexes to the enemy instead of 20,
        // which rules out the list's more forward locations.
        if (!group && PlacementNamed(i, "O.K.H.")) PlaceHqNearSlot(i, 8, 30);
    }
}

void PlaceSovietFrontHqs() {
    for (int i = 1; i < PlacementCount(); ++i) {
        if (!IsPlacementUnit(i) || gUnits[i].player != kSideSoviet) continue;
        const Unit_s& u = gUnits[i];
        // A front HQ without a positive slot number is skipped, which is the state a dissolved
        // front is left in.
        if (u.hq == kHqArmyGroup && u.front > 0 && u.cur > 0) {
            PlaceHqNearSlot(i, u.front, 7);
        } else if (u.hq == kHqHighCommand && IsUnitOnMap(i) && !IsAirHq(i)) {
            int fx = 0, fy = 0;
            // Side and slot are constants within the table's range, so the result needs no check.
            SlotFront(kSideSoviet, 0, &fx, &fy);
            // 22.5 hexes without rounding: 2 x distance against 45.
            if (UnitHexDistance(i, fx, fy) <= 60 && 2 * NearestEnemyCombatUnitDistance(i) >= 45) continue;
            // The new place must be 30 hexes from the enemy, while 23 are enough to stay. The gap
            // leaves room for some enemy advance before the HQ has to move again.
            PlaceOnSlotList(i, 6, 30);
        }
    }
}

void AttachGermanAirCorps() {
    static const struct {
        int nation;
        const char* air;
        const char* ground;
    } kPairs[] = {{kNationGermany, "I Fliegerkorps", "18th Army"},
                  {kNationGermany, "II Fliegerkorps", "3rd Panzer Group"},
                  {kNationGermany, "VIII Fliegerkorps", "2nd Panzer Group"},
                  {kNationGermany, "V Fliegerkorps", "1st Panzer Group"},
                  {kNationGermany, "IV Fliegerkorps", "6th Army"},
                  {kNationRumania, "2 AAR Rum. Air Command", "4th Rum. Army"}};
    for (const auto& p : kPairs) {
        const int air = FindNationUnitByName(p.nation, p.air, false);
        const int ground = FindNationUnitByName(p.nation, p.ground, false);
        // A pair with either unit absent is skipped without affecting the others.
        if (air > 0 && ground > 0) AttachUnitToHq(air, ground, true);
    }
}

void AssignLuftflotten() {
    for (int i = 1; i < PlacementCount(); ++i) {
        if (!IsPlacementUnit(i) || gUnits[i].player != kSideAxis || !IsAirHq(i)) continue;
        // 0 marks a name without a slot, and such air HQs are left as they are. The dates follow
        // the change of slot: "Luftflotte 4" goes to 14 before April 1942 and to 20 from then on.
        int n = 0;
        if (PlacementNamed(i, "Luftflotte 1"))
            n = IsDateBefore(1941, 9, 1) ? 4 : 3;
        else if (PlacementNamed(i, "Luftflotte 2"))
            n = IsDateBefore(1941, 9, 1) ? 9 : 8;
        else if (PlacementNamed(i, "Luftwaffenkommando Ost") || PlacementNamed(i, "Luftflotte 6"))
            n = 8;
        else if (PlacementNamed(i, "Luftflotte 4"))
            n = IsDateBefore(1942, 4, 1) ? 14 : 20;
        if (n == 0) continue;
        const int slotHq = AiSlotHq(kSideAxis, n);
        if (!IsPlacementUnit(slotHq)) continue;
        AttachUnitToHq(i, slotHq, true);
        // Written only once a live slot HQ has been found, so the attachment and the slot number
        // are set together.
        gUnits[i].front = int16_t(n);
    }
}

void DissolveSovietFront(int frontHq, int index) {
    // An empty slot passes 0 and ends here, so a repeated call for a front already dissolved does
    // nothing.
    if (frontHq <= 0) return;
    // A front destroyed while its slot still names it leaves the slot too.
    if (frontHq < kMaxUnits) {
        const int stavka = FindNationUnitByName(kNationSoviet, "STAVKA", false);
        // The front's armies are found through their ground HQ and moved to STAVKA before the
        // front loses its slot number.
        for (int i = 1; i < PlacementCount(); ++i) {
            if (!IsPlacementUnit(i) || gUnits[i].player != kSideSoviet || gUnits[i].hq != kHqArmy) continue;
            if (GetUnitGroundHq(i) == frontHq) AttachUnitToHq(i, stavka, false);
        }
        // Clearing the number takes the HQ out of the front placement, which asks for a positive
        // one.
        if (IsPlacementUnit(frontHq)) gUnits[frontHq].front = 0;
    }
    // Runs even when the front's unit is dead or its id lies beyond the table; an index outside
    // the 30 slots skips it.
    if (IsSlot(index)) gGameState.aiHqSlots[kSideSoviet][index] = 0;
}

void DissolveOverrunSovietFronts() {
    // One location that is dead or held by another side makes the answer false, so a scenario
    // without one of the ids does not dissolve the front on this ground.
    auto allSoviet = [](std::initializer_list<int> locs) {
        for (int loc : locs)
            if (!IsSideLocation(loc, kSideSoviet)) return false;
        return true;
    };
    int32_t* slots = gGameState.aiHqSlots[kSideSoviet];
    // Each slot has its own condition and is read just before its call, so several fronts can be
    // dissolved in one run.
    if (CheckFinlandSurrender(false)) DissolveSovietFront(slots[2], 2);
    if (allSoviet({1209, 254, 7})) DissolveSovietFront(slots[3], 3);
    if (allSoviet({253, 269, 419})) DissolveSovietFront(slots[4], 4);
}
