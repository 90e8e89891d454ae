#pragma once
// Named pilots: made for a group from the nation's pool, picked best or least
// experienced for a plane, their experience and fatigue, the group's averages
// and the number of pilots a group may keep.

constexpr int kPilotSurnameRows = 21; // nation codes 0 to 20
constexpr int kPilotSurnameCols = 100;
// Invented surnames by nation, made by code at first use.
const char* PilotSurname(int nation, int col);

int PilotScore(int pilot);
int FindFreePilotRecord();
void GetPilotName(int group, int pilot);
int CreatePilot(int side, int group, int expBase);
// -1 when the table is full.
int PickPilotForGroup(int group);
void AssignBestPilotToPlane(int group, int plane);
void AssignWorstPilotToPlane(int group, int plane);
// Makes pilot and plane name each other; a negative id on either side
// leaves the other alone.
void LinkPilotToPlane(int pilot, int plane);
// Breaks the plane's link to its pilot at both ends; pilotLink and planeLink
// are what each end holds afterwards (the rules use 0 or -1).
void UnlinkPlanePilot(int plane, int pilotLink, int planeLink);
void ReleaseGroupPilots(int group);
int ErasePilotsOfNation(int nation);
void AddPilotExperience(int pilot, int n);
void AddPilotFatigue(int pilot, int n);
void RecoverPilotFatigue(int group);
void UpdateGroupPilotAverages(int group);
// The same for every group whose entry of eligible (kMaxAirGroups flags) is
// set, in one pass over the pilots.
void UpdateAllGroupPilotAverages(const bool* eligible);
void RecountGroupPilots();
int FlightBestPilotSkill(int flight);
// The searches of the pilot table that go on where they stopped, opened and
// closed with the group pilot lists (air/groups/pilot_lists.h).
void BeginPilotRecordSearch();
void EndPilotRecordSearch();
// The use counters of the surnames start again (at program start and when a
// game is read: they are not saved).
void ResetPilotNameUse();
