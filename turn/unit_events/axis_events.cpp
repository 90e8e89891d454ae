// Army group renames and splits, Finnish morale, allied armies and the
// Second Polish Army.
#include "turn/unit_events/axis_events.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/values/ring_searches.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "ground/move/move_execution.h"
#include "ground/routes/hex_searches.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// Changes the order of battle by date and place, editing unit records directly: names, superiors,
// hexes, delays, command slots and morale. Apart from the Finnish morale step, the public steps
// test the calendar or the ownership of given locations and then look their units up by name, so
// one rename decides what a later step can find. The split of Army Group South therefore runs
// before the renames that work on the names it leaves behind. New names are cut to fit their field
// and end in a zero byte.
template <size_t N> void SetName(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// The unit takes the new name; on the map the rename is announced.
void RenameUnit(int unit, const char* newName) {
    // Both old texts are copied before the name is overwritten, because the message below shows
    // the old and the new name side by side.
    const std::u16string oldName = UnitNameWide(unit);
    const std::u16string oldType = UnitTypeNameWide(unit);
    SetName(gUnits[unit].name, newName);
    if (IsUnitOnMap(unit))
        AddEventMessage(UnitEventCategory(unit, kEventCatUnitUpgrades), u"%s %s was renamed %s %s",
                        oldName.c_str(), oldType.c_str(), UnitNameWide(unit).c_str(),
                        UnitTypeNameWide(unit).c_str());
}

// Once renamed the search text no longer matches, so each rename fires once.
void RenameArmyGroup(const char* searched, const char* newName) {
    const int unit = FindNationUnitByName(kNationGermany, searched, true);
    if (unit > 0) RenameUnit(unit, newName);
}

bool OwnedByAxis(int loc) {
    return CityAt(loc).player == kSideAxis;
}

// Reads the hex back from the unit, so it has to be called after the unit's coordinates are set.
void AnnounceArrived(int unit) {
    AddEventMessage(UnitEventCategory(unit, kEventCatArrivedUnits),
                    u"%s %s arrived at %d,%d (%d men, %d guns, %d afv)", UnitNameWide(unit).c_str(),
                    UnitTypeNameWide(unit).c_str(), GetUnitHexX(unit), GetUnitHexY(unit),
                    CountUnitMen(unit, false), CountUnitGuns(unit, false), CountUnitAfvs(unit, false));
}

// Sets a unit down near (x, y) for the Polish army: delay 0, frozen 22.
// A unit for which no hex is found (or that may not enter it) stays as it
// was. True when placed.
bool SetDownNear(int unit, int x, int y) {
    const uint64_t hex = FindPlacementHexNear(x, y, kSideSoviet, 1);
    const int hx = PackedHexX(hex), hy = PackedHexY(hex);
    // A column of zero or less is the search's answer for no hex; nothing in the unit has been
    // changed yet at this point.
    if (hx <= 0) return false;
    Unit_s& u = gUnits[unit];
    // Kept so that a refused placement can be undone: the delay and frozen values have to be
    // changed before PlaceUnitInHex runs, and its success is only known afterwards from the unit's
    // column.
    const int16_t delay = u.delay;
    const uint8_t frozen = u.frozen;
    u.delay = 0;
    NoteUnitPositionChange();
    u.frozen = 22;
    PlaceUnitInHex(unit, hx, hy, false);
    if (u.x > 0) return true;
    u.delay = delay;
    NoteUnitPositionChange();
    u.frozen = frozen;
    return false;
}

// The start hex that the free-hex search takes itself (two units at most):
// in the play area, the Axis's, no enemy-controlled neighbour, under two units.
bool IsFreeSearchStart(int x, int y) {
    return IsHexInPlayArea(x, y) && HexControlAt(x, y).owner == kSideAxis &&
           !IsEnemyControlAdjacent(x, y, kSideAxis) && ListUnitsInHex(x, y, UnitListFilter::kAll) < 2;
}

// A unit that still counts down its delay and is neither an HQ nor a support unit. The Polish step
// uses it for units directly under the army and for those under its corps.
bool IsWaitingCombatUnit(int unit) {
    const Unit_s& u = gUnits[unit];
    return u.type != 0 && !IsSupportUnit(unit) && u.hq == 0 && u.delay > 0 && !IsUnitOnMap(unit);
}

} // namespace

void ReduceFinnishMoraleBeyondBorder() {
    // The old border's row by column offset from column 79.
    static const int border[20] = {15, 14, 13, 13, 13, 13, 13, 13, 13, 13,
                                   12, 12, 12, 12, 12, 11, 11, 10, 10, 10};
    for (int unit = 1; unit < std::min<int>(gUnitCount, kMaxUnits); ++unit) {
        Unit_s& u = gUnits[unit];
        // Units still delayed, empty records and units whose superior reference lies above
        // kUnitRefLocation are left out, since the reference is used as a unit id just below.
        if (u.nat != kNationFinland || u.delay >= 1 || u.type <= 0 || u.hhq > kUnitRefLocation) continue;
        // A unit with no hex of its own is judged by the hex of its superior.
        const int x = u.x > 0 ? u.x : GetUnitHexX(u.hhq);
        const int y = u.x > 0 ? u.y : GetUnitHexY(u.hhq);
        // Columns up to 79 all use the first row of the table, and columns past its end use the
        // last one.
        const int c = std::max(0, x - 79);
        // The border row itself already counts as depth 1. At (85, 14) the column offset is 6, the
        // border row 13 and the depth 2.
        int depth = y - border[std::min(c, 19)] + 1;
        // Past column 99 each further column adds one to the depth: at (101, 10) the offset is 22,
        // so the depth is 1 + 2 = 3.
        if (c > 20) depth += c - 20;
        // Morale drops one point per call until it reaches 65 less the depth. At depth 2 a morale
        // of 64 becomes 63 and then stays there.
        if (depth > 0 && u.morale > 65 - depth) --u.morale;
    }
}

void SplitArmyGroupSouth() {
    if (!IsDateBefore(1943, 4, 1)) return;
    // Before March 1943 all three locations must be Axis-owned; during March the split goes ahead
    // whoever owns them.
    if (IsDateBefore(1943, 3, 1) && !(OwnedByAxis(436) && OwnedByAxis(940) && OwnedByAxis(943))) return;
    const int south = FindNationUnitByName(kNationGermany, "Army Group South ", true);
    const int groupB = FindNationUnitByName(kNationGermany, "Army Group B ", true);
    // Army Group B must exist and still be off the map. This also keeps the split from happening
    // twice, as B has a hex afterwards.
    if (groupB <= 0 || gUnits[groupB].x > 0) return;
    // Used when Army Group South is missing or off the map; otherwise B appears at South's own
    // hex.
    int x = 97, y = 87;
    if (south > 0 && IsUnitOnMap(south)) {
        x = GetUnitHexX(south);
        y = GetUnitHexY(south);
    }
    // The hex is kept only with fewer than three units in it, Axis as its starting owner and no
    // enemy adjacent. Otherwise a nearby free hex is searched for.
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) >= 3 || HexControlAt(x, y).startOwner != kSideAxis ||
        IsEnemyAdjacent(x, y, 1)) {
        const uint64_t hex = FindNearestFreeFriendlyHex({x, y, kSideAxis, 2});
        // The search answers the hex itself both when it is free by the
        // search's own test and when it finds nothing; only then it stops.
        if (PackedHexX(hex) == x && PackedHexY(hex) == y && !IsFreeSearchStart(x, y)) return;
        x = PackedHexX(hex);
        y = PackedHexY(hex);
    }
    Unit_s& b = gUnits[groupB];
    b.x = x;
    b.y = y;
    b.delay = 0;
    NoteUnitPositionChange();
    // Comes after the coordinates are written, since the message reports them.
    AnnounceArrived(groupB);
    if (IsSideComputerControlled(kSideAxis)) {
        struct Army {
            int nation;
            const char* name;
        };
        static const Army armies[] = {{kNationGermany, "6th Army"},      {kNationGermany, "4th Panzer Army"},
                                      {kNationGermany, "2nd Army"},      {kNationRumania, "3rd Rum. Army"},
                                      {kNationRumania, "4th Rum. Army"}, {kNationHungary, "2nd Hun. Army"},
                                      {kNationItaly, "8th Ital. Army"}};
        // Only the superior changes here; the armies keep their hexes. An army that isn't found is
        // skipped.
        for (const Army& a : armies) {
            const int id = FindNationUnitByName(a.nation, a.name, true);
            if (id > 0) gUnits[id].hhq = int16_t(groupB);
        }
    } else if (south > 0) {
        const int okh = FindNationUnitByName(kNationGermany, "O.K.H. ", true);
        // For a player-run Axis, everything directly under South moves to the O.K.H. instead, and
        // the player hands out the armies. The whole table is walked, so units still waiting to
        // arrive are moved too.
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].player == kSideAxis && gUnits[id].hhq == south) gUnits[id].hhq = int16_t(okh);
    }
    if (b.leader < 1) {
        const int leader = AssignBestLeader(groupB, false);
        if (leader > 0 && IsLeaderId(leader)) {
            // The link is stored on both sides, in the leader and in the unit, and the two must
            // agree.
            gLeaders[leader].unit = int16_t(groupB);
            gLeaders[leader].dismissDelay = 0;
            b.leader = int16_t(leader);
            AddEventMessage(UnitEventCategory(groupB, kEventCatLeaders), u"%s %s %s took command of %s %s",
                            LeaderTitleText(leader).c_str(), LeaderFirstNameText(leader).c_str(),
                            LeaderSurnameText(leader).c_str(), UnitNameWide(groupB).c_str(),
                            UnitTypeNameWide(groupB).c_str());
        }
    }
    // South is renamed last, by the id found at the start. The name "Army Group South" is then
    // free for Army Group B to take.
    if (south > 0) RenameUnit(south, "Army Group A");
    RebuildUnitHexIndex();
}

void RenameArmyGroupBToSouth() {
    // Takes effect once location 115 is no longer Axis-owned, with no date test.
    // SplitArmyGroupSouth can't find Army Group B by name after this.
    if (OwnedByAxis(115)) return;
    RenameArmyGroup("Army Group B ", "Army Group South");
}

void RenameArmyGroupAToSouthUkraine() {
    // After a split, the unit that began as Army Group South passes through "Army Group A" to this
    // name.
    if (IsDateBefore(1944, 4, 1)) return;
    RenameArmyGroup("Army Group A ", "Army Group South Ukraine");
}

void RenameArmyGroupSouthToNorthUkraine() {
    // Applies to whichever unit bears the name by then: the former Army Group B after its rename,
    // or the first Army Group South if no split took place.
    if (IsDateBefore(1944, 4, 1)) return;
    RenameArmyGroup("Army Group South ", "Army Group North Ukraine");
}

void ActivateAxisArmies() {
    if (IsDateBefore(1942, 5, 1) || !IsDateBefore(1942, 6, 20)) return;
    GameState_s& gs = gGameState;
    auto standing = [](int unit) { return unit > 0 && gUnits[unit].x > 0; };
    const int center = FindUnitByName("Army Group Center");
    const int groupB = FindUnitByName("Army Group B");
    // An army's command number is held twice, in its own record and in the Axis slot table, so
    // both are written together.
    auto activate = [&](int army, int front, int group) {
        gUnits[army].front = int16_t(front);
        gUnits[army].hhq = int16_t(group);
        gs.aiHqSlots[kSideAxis][front] = army;
    };
    const int hungarian = FindUnitByName("2nd Hun. Army");
    // The test on the front number makes this happen once; an army that already has a command
    // number is left alone.
    if (hungarian > 0 && gUnits[hungarian].front < 1 && standing(center)) activate(hungarian, 11, center);
    const int italian = FindUnitByName("8th Ital. Army");
    if (italian > 0 && gUnits[italian].front < 1 && standing(groupB)) activate(italian, 16, groupB);
    if (!IsSideComputerControlled(kSideAxis) || !standing(groupB)) return;
    const int panzer = FindUnitByName("4th Panzer Army");
    if (panzer > 0) {
        activate(panzer, 19, groupB);
        // The army's earlier slot is emptied if it still holds it, so that it isn't listed under
        // two numbers.
        if (gs.aiHqSlots[kSideAxis][2] == panzer) gs.aiHqSlots[kSideAxis][2] = 0;
    }
    const int sixth = FindNationUnitByName(kNationGermany, "6th Army", false);
    if (sixth > 0) {
        activate(sixth, 20, groupB);
        if (gs.aiHqSlots[kSideAxis][8] == sixth) gs.aiHqSlots[kSideAxis][8] = 0;
    }
}

void ActivateSecondPolishArmy() {
    // One of the two locations out of Axis hands is enough.
    if (IsDateBefore(1944, 1, 1) || (OwnedByAxis(62) && OwnedByAxis(272))) return;
    const int army = FindNationUnitByName(kNationSoviet, "2nd Polish Army", false);
    // An army already on the map ends the step, so subordinates that found no hex the first time
    // aren't tried again here.
    if (army <= 0 || IsUnitOnMap(army) || gUnits[army].delay >= 300) return;
    if (!SetDownNear(army, 71, 104)) return;
    const int x = gUnits[army].x, y = gUnits[army].y;
    int corpsPlaced = 0;
    // The whole table: the unit count ends at the last unit that has
    // arrived, and the army's units are still waiting.
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        const Unit_s& u = gUnits[unit];
        if (u.hhq != army || u.type == 0 || IsUnitOnMap(unit)) continue;
        // Combat units directly under the army go near its hex. One that can't be placed keeps
        // waiting.
        if (IsWaitingCombatUnit(unit)) {
            SetDownNear(unit, x, y);
            continue;
        }
        if (u.hq != kHqCorps || u.delay <= 0) continue;
        // Corps HQs are spread around the army: with the army at (71, 104) they aim for (69, 104),
        // then (71, 106), then (71, 102) for the third and later ones. Only successful placements
        // are counted, so a failed corps leaves its spot to the next.
        const int cx = corpsPlaced == 0 ? x - 2 : x;
        const int cy = corpsPlaced == 0 ? y : (corpsPlaced == 1 ? y + 2 : y - 2);
        if (!SetDownNear(unit, cx, cy)) continue;
        ++corpsPlaced;
        // Searches from the hex the corps really got, which may differ from the one aimed for. The
        // units of a corps that couldn't be placed stay off the map.
        for (int sub = 1; sub < kMaxUnits; ++sub)
            if (gUnits[sub].hhq == unit && IsWaitingCombatUnit(sub))
                SetDownNear(sub, gUnits[unit].x, gUnits[unit].y);
    }
}
