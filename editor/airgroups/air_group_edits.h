#pragma once
// The edits of the editor's Air Groups tab apart from its screen: the number
// fields, the toggles, CUT, COPY and PASTE, the weapon defaults of the
// aircraft type, the delay and withdrawal tool tips and the colour of a
// record row. A typed value outside its field's type (a plane count of 300)
// is refused and the field stays as it was; ids go through the bounded
// accessors.
#include <cstdint>
#include <string>

enum AirGroupField_e : int {
    kAgReady,
    kAgReserve,
    kAgDamaged,
    kAgExperience,
    kAgMorale,
    kAgDelay,
    kAgWithdraw,
    kAgFieldCount
};
struct AirGroupFieldDef_s {
    AirGroupField_e field;
    const char16_t* prompt;
    int64_t lo, hi;
};
const AirGroupFieldDef_s& AirGroupFieldDef(AirGroupField_e field);
int64_t AirGroupFieldValue(int group, AirGroupField_e field);
bool SetAirGroupField(int group, AirGroupField_e field, int64_t value);
// "Input data value for item %d" into a weapon slot's number.
bool SetAirGroupWeaponCount(int group, int slot, int64_t value);

// "Night Missions:", "Guards:" and "Type Missions:" (13, bomber duty, and
// back to 1 with the matching trainedAs).
void ToggleAirGroupNightMissions(int group);
void ToggleAirGroupGuards(int group);
void ToggleAirGroupMissionType(int group);
inline constexpr int kAirGroupBomberMission = 13;

// CUT and COPY sources, 0 none; at most one is set.
extern int32_t gAirGroupCutSource;
extern int32_t gAirGroupCopySource;
void CutAirGroup(int group);
void CopyAirGroup(int group);
// No group size and a name that is empty or a single blank.
bool IsAirGroupSlotFree(int group);
// PASTE is offered while a source is set and the current group is free.
bool AirGroupPasteAvailable(int group);
// With a copy source the record is copied over the group; with a cut source
// the source is then cleared as well. No reference moves. False (nothing
// changed) for group 0 or without a source.
bool PasteAirGroup(int group);

// DEFAULT: the group takes the weapon slots of its aircraft type; DEFAULT
// ALL does so for every record, free ones from aircraft record 0.
void DefaultAirGroupWeapons(int group);
void DefaultAllAirGroupWeapons();

// The tool tips of "Delay:" and "Withdraw:" (empty for a side other than 1
// or 2).
std::u16string AirGroupDelayTip(int group);
std::u16string AirGroupWithdrawTip(int group);

// The colour of a record row, 0 for the list's own: red for the current
// group, green arriving within the scenario, cyan after it, dark grey for a
// present group whose base is off the play area or no air base.
uint32_t AirGroupRowColour(int group, int current);
