/*
 * Gives Axis army HQs their army group, command number and slot for the current month. The pass
 * over the unit table picks the HQs that qualify and hands them one by one to the date table,
 * where the first rule matching both name and month wins. That rule's group choices are then tried
 * in order, and the result goes into the unit's superior and front fields and into the Axis row of
 * the HQ slot table. The row is not emptied beforehand, so an entry stays until a rule overwrites
 * or clears it.
 */
#include "forces/renames/axis_armies.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// A month of the campaign as one number, so that windows compare plainly.
constexpr int Month(int year, int month) {
    // Months count on across a new year: December 1942 gives 1942 * 12 + 11 = 23315 and January
    // 1943 gives 23316, so a plain < orders any two dates.
    return year * 12 + month - 1;
}
// Real campaign months are above 23000, so 0 can stand for "no bound" without meeting one.
constexpr int kAlways = 0;

int CurrentMonth() {
    return Month(gGameState.year, gGameState.month);
}

// One choice of army group: the group by name, required to be usable (found
// and on the map) or taken as it is; from a month on only, when given. A
// null name leaves the army's group unchanged.
struct GroupChoice_s {
    const char* name;
    bool usable;
    int from = kAlways;
};

struct ArmyRule_s {
    // A rule with a single name leaves the second entry null, and RuleMatches skips it.
    const char* names[2];
    int from;  // first month, kAlways for none
    int until; // first month no longer covered, kAlways for none
    // Tried from left to right. Entries a rule leaves out are zeroed, which reads the same as
    // kUnchanged and ends the search.
    GroupChoice_s groups[4];
    // Stored in the unit's front field. It can differ from the slot: from May 1943 the 9th Army
    // has command 10 but sits in slot 6.
    int command;
    int slot;
    // Empties the slot of the army's previous number, for armies whose number changes between
    // windows.
    bool clearOldSlot;
};

constexpr const char* kNorth = "Army Group North";
constexpr const char* kCenter = "Army Group Center";
constexpr const char* kSouth = "Army Group South";
constexpr const char* kGroupA = "Army Group A";
constexpr const char* kGroupB = "Army Group B";
constexpr const char* kNorthUkraine = "Army Group North Ukraine";
constexpr const char* kSouthUkraine = "Army Group South Ukraine";
constexpr const char* kFinnish = "Finnish High Command";
constexpr const char* kUnchanged = nullptr;

// Windows include their first month and exclude their last bound, so rules ending and starting at
// A42 meet without gap or overlap: March 1942 takes the earlier one, April 1942 the later.
constexpr int A42 = Month(1942, 4), M43 = Month(1943, 5), A43 = Month(1943, 4), A44 = Month(1944, 4),
              J43 = Month(1943, 1);

// The first rule whose name and month match is applied.
const ArmyRule_s kRules[] = {
    {{"Karelian Fin. Army", "Aunus Fin. Army"}, kAlways, kAlways, {{kFinnish, false}}, 1, 1, false},
    {{"Southeastern Fin. Army", "Kannas Fin. Army"}, kAlways, kAlways, {{kFinnish, false}}, 2, 2, false},
    {{"18th Army"}, kAlways, kAlways, {{kNorth, false}}, 3, 3, false},
    {{"4th Panzer Group", "4th Panzer Army"}, kAlways, A42, {{kNorth, false}}, 4, 4, false},
    {{"16th Army"}, kAlways, kAlways, {{kNorth, false}}, 5, 5, false},
    {{"9th Army"}, kAlways, M43, {{kCenter, false}}, 6, 6, false},
    {{"3rd Panzer Group", "3rd Panzer Army"}, kAlways, kAlways, {{kCenter, false}}, 7, 7, false},
    {{"4th Army"}, kAlways, kAlways, {{kCenter, false}}, 8, 8, false},
    {{"2nd Panzer Group", "2nd Panzer Army"}, kAlways, kAlways, {{kCenter, false}}, 9, 9, false},
    {{"2nd Army"}, kAlways, M43, {{kCenter, false}}, 10, 10, false},
    {{"9th Army"}, M43, kAlways, {{kCenter, false}}, 10, 6, false},
    {{"2nd Hun. Army"}, kAlways, A43, {{kSouth, true}, {kGroupB, false}}, 11, 11, false},
    {{"1st Hun. Army"}, A44, kAlways, {{kNorthUkraine, true}, {kSouth, false}}, 11, 11, false},
    {{"6th Army"}, kAlways, A42, {{kSouth, false}}, 12, 12, false},
    {{"2nd Army"}, M43, kAlways, {{kCenter, false}}, 12, 10, false},
    {{"8th Ital. Army"}, kAlways, A43, {{kSouth, true}, {kGroupB, false}}, 13, 13, false},
    {{"8th Army", kAxisDetachmentName},
     A43,
     kAlways,
     {{kSouthUkraine, true}, {kSouth, false}},
     13,
     13,
     false},
    {{"1st Panzer Group", "1st Panzer Army"}, kAlways, A42, {{kSouth, false}}, 14, 14, false},
    {{"17th Army"}, A44, kAlways, {{kNorthUkraine, true}, {kSouth, false}}, 14, 14, false},
    {{"17th Army"}, kAlways, A42, {{kSouth, false}}, 15, 15, false},
    {{"1st Panzer Army"},
     A43,
     kAlways,
     {{kNorthUkraine, true}, {kSouth, true}, {kUnchanged, false}},
     15,
     15,
     false},
    {{"3rd Rum. Army"},
     kAlways,
     kAlways,
     {{kSouthUkraine, true}, {kSouth, true}, {kGroupB, false}},
     16,
     16,
     false},
    {{"4th Panzer Army"}, A42, A43, {{kSouth, true}, {kGroupB, false}}, 17, 17, true},
    {{"4th Panzer Army"}, A43, kAlways, {{kNorthUkraine, true}, {kSouth, false}}, 17, 17, true},
    {{"4th Rum. Army"},
     A42,
     kAlways,
     {{kSouthUkraine, true}, {kGroupA, true, J43}, {kSouth, true}, {kGroupB, false}},
     23,
     23,
     true},
    {{"6th Army"}, A42, A43, {{kSouth, true}, {kGroupB, false}}, 19, 19, true},
    {{"1st Panzer Army"}, A42, A43, {{kSouth, true}, {kGroupB, false}}, 20, 20, true},
    {{"17th Army"}, A42, A43, {{kSouth, true}, {kGroupA, false}}, 21, 21, true},
    {{"6th Army"}, A43, kAlways, {{kSouthUkraine, true}, {kSouth, true}, {kUnchanged, false}}, 21, 21, true},
    {{"11th Army"}, kAlways, kAlways, {{kSouth, true}, {kGroupA, false}}, 22, 22, false},
    {{"17th Army"}, A43, A44, {{kSouth, true}, {kGroupA, false}}, 22, 22, false},
    {{"4th Rum. Army"}, kAlways, A42, {{kSouth, false}}, 23, 23, true},
};

// The army group of that name: a German unit whose own name is exactly it
// (so that "Army Group North" never finds "Army Group North Ukraine"); the
// Finnish High Command by its full name. 0 when none.
int FindArmyGroup(const char* name) {
    // The search below accepts German units only, so the Finnish headquarters needs its own
    // lookup.
    if (std::strcmp(name, kFinnish) == 0) return FindUnitByName(kFinnish);
    const std::string_view wanted(name);
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        // A group that has not yet arrived can still be found here; whether it must stand on the
        // map is left to ChooseGroup.
        if (u.type != 0 && u.nat == kNationGermany && FieldText(u.name) == wanted &&
            u.delay < kDelayOutOfPlay)
            return id;
    }
    return 0;
}

// Which group the rule gives; false leaves the army's group as it is.
bool ChooseGroup(const ArmyRule_s& rule, int* group) {
    // Example: for the 4th Rum. Army in December 1942, South Ukraine is passed over while it is
    // not on the map, Army Group A because 23315 is before J43, then South is taken if it is on
    // the map, otherwise Army Group B.
    for (const GroupChoice_s& choice : rule.groups) {
        // Has to come before the lookup, which compares the name as a string and cannot take null.
        if (choice.name == nullptr && !choice.usable) return false;
        if (choice.from != kAlways && CurrentMonth() < choice.from) continue;
        const int id = FindArmyGroup(choice.name);
        // A choice not marked usable is accepted even when the lookup gives 0, and the army then
        // gets 0 as its superior.
        if (choice.usable && (id == 0 || !IsUnitOnMap(id))) continue;
        *group = id;
        return true;
    }
    return false;
}

bool RuleMatches(int unit, const ArmyRule_s& rule) {
    const int now = CurrentMonth();
    if (rule.from != kAlways && now < rule.from) return false;
    if (rule.until != kAlways && now >= rule.until) return false;
    for (const char* name : rule.names)
        if (name && UnitNameContains(unit, name)) return true;
    return false;
}

} // namespace

void AttachAxisArmyByDate(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    int32_t* slots = gGameState.aiHqSlots[kSideAxis];
    for (const ArmyRule_s& rule : kRules) {
        if (!RuleMatches(unit, rule)) continue;
        int group = 0;
        // A false result leaves the superior alone, but the command number and slot below are
        // still set.
        if (ChooseGroup(rule, &group)) u.hhq = int16_t(group);
        // Must run while front still holds the old number, and before the new slot is written:
        // when old and new slot are the same, it is emptied and then filled again.
        if (rule.clearOldSlot && u.front >= 1 && u.front < kAiHqSlotCount) slots[u.front] = 0;
        u.front = int16_t(rule.command);
        slots[rule.slot] = unit;
        // Only the rule carrying the detachment's name gets here. It starts in April 1943, so
        // until August the HQ is attached under its old name, and from September it is renamed as
        // well.
        if (std::strcmp(rule.names[1] ? rule.names[1] : "", kAxisDetachmentName) == 0 &&
            UnitNameContains(unit, kAxisDetachmentName) && CurrentMonth() >= Month(1943, 9)) {
            // Clearing the whole field leaves no tail of the longer old name behind the new one.
            std::memset(u.name, 0, sizeof u.name);
            std::strcpy(u.name, "8th");
            // The type changes only if its table entry has a suffix; otherwise the HQ keeps its
            // type and takes just the new name.
            if (ObTypeAt(kAxisDetachmentType).suffix[0] != 0) u.type = kAxisDetachmentType;
        }
        return;
    }
}

void RenameAxisArmies() {
    const GameState_s& gs = gGameState;
    if (gs.turn != 0) {
        const int side = gs.playerSide;
        // Also keeps side a valid row for the options lookup that follows.
        if (side != kSideAxis && side != kSideSoviet) return;
        if (gs.options.words[side][kOptComputerControlled] == 0) return;
    }
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hq != kHqArmy || u.player != kSideAxis || u.delay >= 1 || u.x <= 0 ||
            IsAirHq(id))
            continue;
        AttachAxisArmyByDate(id);
    }
}
