/*
 * Holds the changes the editor can make to air group records, and the hint texts and row colours
 * derived from them. Number fields are driven by one table of prompts and limits, and a value
 * outside them is refused before it is stored. Cut and copy only remember a source group;
 * PasteAirGroup does the work later and then forgets the source. The remaining functions copy
 * weapon slots from aircraft types, turn delay and withdrawal turns into dates, and choose a
 * colour from a group's arrival and base.
 */
#include "editor/airgroups/air_group_edits.h"

#include <algorithm>
#include <climits>

#include "air/groups/plane_records.h"
#include "editor/editor_frame.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "state/files/file_info.h"
#include "state/game/date_advance.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

// The group waiting to be moved or copied; 0 means none. CutAirGroup and CopyAirGroup each clear
// the other's source, so they leave at most one pending.
int32_t gAirGroupCutSource = 0;
int32_t gAirGroupCopySource = 0;

namespace {

constexpr int kFighterMission = 1, kTrainedFighter = 1, kTrainedBomber = 2;

// Rows must stand in the order of AirGroupField_e, because they are found by index; the assertion
// below checks only their number. The limits match the stored types, 8 bits unsigned or 16 bits
// signed.
const AirGroupFieldDef_s kAirGroupFields[] = {
    {kAgReady, u"Input Number of Ready Aircraft", 0, 255},
    {kAgReserve, u"Input Number of Reserve Aircraft", 0, 255},
    {kAgDamaged, u"Input Number of Damaged Aircraft", 0, 255},
    {kAgExperience, u"Input Experience", 0, 255},
    {kAgMorale, u"Input Morale", 0, 255},
    {kAgDelay, u"Input Delay", INT16_MIN, INT16_MAX},
    {kAgWithdraw, u"Input turn of withdrawal", INT16_MIN, INT16_MAX},
};
static_assert(std::size(kAirGroupFields) == kAgFieldCount, "one row per field");

std::u16string MonthAbbreviation(int month) {
    return std::u16string(MonthName(month)).substr(0, 3);
}

// The two dates of a turn value: A advanced by the value, B by one turn
// less (the current date for a value of 1).
std::u16string DateTip(int group, int value, const char16_t* empty, const char16_t* sovietFormat,
                       const char16_t* axisFormat) {
    // For a value of 3 the dates are three and two turns ahead. Both callers' formats must fit the
    // argument lists below: eight values for the Soviet text, three for the Axis one. A group of
    // any other side gets an empty text once the value is positive.
    const AirGroup_s& g = AirGroupAt(group);
    if (value <= 0) return empty;
    const GameDate_s a = DateTurnsAhead(value);
    const GameDate_s b = value >= 2 ? DateTurnsAhead(value - 1)
                                    : GameDate_s{gGameState.year, gGameState.month, gGameState.day};
    if (g.player == kSideSoviet)
        return EngFormat(sovietFormat, a.day, MonthAbbreviation(a.month), a.year,
                         EngWiden(SideName(g.player)), b.day, MonthAbbreviation(b.month), b.year, u"Soviet");
    if (g.player == kSideAxis) return EngFormat(axisFormat, a.day, MonthAbbreviation(a.month), a.year);
    return {};
}

} // namespace

const AirGroupFieldDef_s& AirGroupFieldDef(AirGroupField_e field) {
    // A field out of range gets the nearest row instead of failing, whereas SetAirGroupField
    // refuses it.
    return kAirGroupFields[std::clamp<int>(field, 0, kAgFieldCount - 1)];
}

int64_t AirGroupFieldValue(int group, AirGroupField_e field) {
    const AirGroup_s& g = AirGroupAt(group);
    switch (field) {
    case kAgReady:
        return g.ready;
    case kAgReserve:
        return g.reserve;
    case kAgDamaged:
        return g.damaged;
    case kAgExperience:
        return g.exp;
    case kAgMorale:
        return g.morale;
    case kAgDelay:
        return g.delay;
    case kAgWithdraw:
        return g.withdraw;
    case kAgFieldCount:
        break;
    }
    return 0;
}

// Group and field are checked before they are used as indexes, and the value before it is
// narrowed: 300 cast to 8 bits would be stored as 44. A refusal changes nothing.
bool SetAirGroupField(int group, AirGroupField_e field, int64_t value) {
    if (!IsAirGroupId(group) || field < 0 || field >= kAgFieldCount) return false;
    const AirGroupFieldDef_s& def = kAirGroupFields[field];
    if (value < def.lo || value > def.hi) return false;
    AirGroup_s& g = gAirGroups[group];
    switch (field) {
    case kAgReady:
        g.ready = uint8_t(value);
        break;
    case kAgReserve:
        g.reserve = uint8_t(value);
        break;
    case kAgDamaged:
        g.damaged = uint8_t(value);
        break;
    case kAgExperience:
        g.exp = uint8_t(value);
        break;
    case kAgMorale:
        g.morale = uint8_t(value);
        break;
    case kAgDelay:
        g.delay = int16_t(value);
        break;
    case kAgWithdraw:
        g.withdraw = int16_t(value);
        break;
    case kAgFieldCount:
        return false;
    }
    return true;
}

// The limits are those of the 16-bit count, so negative counts are accepted.
bool SetAirGroupWeaponCount(int group, int slot, int64_t value) {
    if (!IsAirGroupId(group) || slot < 0 || slot >= kAirWeaponSlots || value < INT16_MIN || value > INT16_MAX)
        return false;
    gAirGroups[group].wpnNum[slot] = int16_t(value);
    return true;
}

void ToggleAirGroupNightMissions(int group) {
    if (IsAirGroupId(group)) gAirGroups[group].nightFly = int8_t(gAirGroups[group].nightFly ? 0 : 1);
}

void ToggleAirGroupGuards(int group) {
    if (IsAirGroupId(group)) gAirGroups[group].guards = int8_t(gAirGroups[group].guards ? 0 : 1);
}

// Keeps mission and trainedAs in step. Any mission other than bomber, not just fighter, turns into
// bomber.
void ToggleAirGroupMissionType(int group) {
    if (!IsAirGroupId(group)) return;
    AirGroup_s& g = gAirGroups[group];
    if (g.mission == kAirGroupBomberMission) {
        g.mission = kFighterMission;
        g.trainedAs = kTrainedFighter;
    } else {
        g.mission = kAirGroupBomberMission;
        g.trainedAs = kTrainedBomber;
    }
}

// Nothing moves yet; the source stays in place until the paste. An invalid group cancels whatever
// was pending.
void CutAirGroup(int group) {
    gAirGroupCopySource = 0;
    gAirGroupCutSource = IsAirGroupId(group) ? group : 0;
}

void CopyAirGroup(int group) {
    gAirGroupCutSource = 0;
    gAirGroupCopySource = IsAirGroupId(group) ? group : 0;
}

// Free means type 0 and a name that is empty or a single space. Two spaces count as a name.
bool IsAirGroupSlotFree(int group) {
    const AirGroup_s& g = AirGroupAt(group);
    const bool blankName = g.name[0] == 0 || (g.name[0] == ' ' && g.name[1] == 0);
    return g.type == 0 && blankName;
}

// PasteAirGroup does not test the target for being free and overwrites it, so this has to be asked
// first.
bool AirGroupPasteAvailable(int group) {
    return (gAirGroupCopySource > 0 || gAirGroupCutSource > 0) && IsAirGroupSlotFree(group);
}

bool PasteAirGroup(int group) {
    if (group <= 0 || !IsAirGroupId(group)) return false;
    if (gAirGroupCopySource > 0 && IsAirGroupId(gAirGroupCopySource)) {
        gAirGroups[group] = gAirGroups[gAirGroupCopySource];
        // A copy is good for one paste; the next one needs a new CopyAirGroup.
        gAirGroupCopySource = 0;
        return true;
    }
    if (gAirGroupCutSource > 0 && IsAirGroupId(gAirGroupCutSource)) {
        const int source = gAirGroupCutSource;
        gAirGroupCutSource = 0;
        // Pasting a cut group onto itself just ends the cut. Without this return the clearing
        // below would wipe the group.
        if (source == group) return true;
        gAirGroups[group] = gAirGroups[source];
        gAirGroups[source] = AirGroup_s{};
        return true;
    }
    return false;
}

namespace {

// Record 0 of both tables is an ordinary slot here: a group without a type
// takes aircraft record 0's slots, which the rules' copy leaves out.
void DefaultWeaponsOf(int g) {
    AirGroup_s& group = gAirGroups[g];
    // Group 0 always takes the loop below, whatever its type.
    if (g > 0 && IsAircraftId(group.airType)) {
        CopyAircraftWeaponsToGroup(g);
        return;
    }
    const Aircraft_s& a = group.airType == 0 ? gAircraft[0] : AircraftAt(group.airType);
    for (int s = 0; s < kAirWeaponSlots; ++s) {
        group.wpn[s] = a.wpn[s];
        group.wpnNum[s] = a.wpnNum[s];
        group.wpnFace[s] = a.wpnFace[s];
    }
}

} // namespace

void DefaultAirGroupWeapons(int group) {
    if (IsAirGroupId(group)) DefaultWeaponsOf(group);
}

// Starts at record 0 and overwrites weapon slots set by hand in every group.
void DefaultAllAirGroupWeapons() {
    for (int g = 0; g < kMaxAirGroups; ++g)
        DefaultWeaponsOf(g);
}

std::u16string AirGroupDelayTip(int group) {
    return DateTip(
        group, AirGroupAt(group).delay, u"Click to set delay",
        u"Click to set delay.~Air group will arrive: ~%d %.3s %d (if %s moves first) ~%d %.3s %d (if "
        u"%s moves second)",
        u"Click to set delay.~Air group will arrive: ~%d %.3s %d");
}

std::u16string AirGroupWithdrawTip(int group) {
    return DateTip(
        group, AirGroupAt(group).withdraw, u"Click to set withdraw.",
        u"Click to set withdraw.~Air group will withdraw: ~%d %.3s %d (if %s moves first) ~%d %.3s %d "
        u"(if %s moves second)",
        u"Click to set withdraw.~Airgroup will withdraw: ~%d %.3s %d");
}

// The tests run in order of priority: the current row, then empty slots, then arrival, then the
// base. With a last turn of 20, delays 1 to 19 arrive in time and 20 or more arrive after the end;
// a negative delay gets 0.
uint32_t AirGroupRowColour(int group, int current) {
    if (current > 0 && group == current) return kEditorCurrentRowColour;
    const AirGroup_s& g = AirGroupAt(group);
    if (g.type == 0) return 0;
    const int last = gGameState.lastTurn;
    if (g.delay >= 1 && g.delay <= last - 1) return kEditorArrivesInColour;
    // The second test matters when lastTurn is 0 or less: a delay of 0 would otherwise count as
    // arriving after the end.
    if (g.delay >= last && g.delay != 0) return kEditorArrivesAfterColour;
    if (g.delay != 0) return 0;
    // Only groups without a delay get here. The base must lie in the play area and have the air
    // base code in hq, or the row is coloured as outside.
    const Unit_s& base = UnitAt(g.base);
    if (!IsHexInPlayArea(base.x, base.y) || base.hq != kHqAirBase) return kEditorOutsideColour;
    return 0;
}
