#pragma once
// Air bases: which groups a base takes, keeping every base of a side filled
// to its wanted number of groups, the stores a mission draws into its base,
// whether a group may fly the mission mode now selected, and per-base values.

#include <cstdint>

#include "state/records/game_codes.h"

constexpr int kAirBaseListSize = 200;
extern int16_t gAirBaseList[kAirBaseListSize]; // air bases of one side in id order, ended by 0
extern int32_t gSelectedUnit;                  // the unit selected on the map
extern int32_t gAirSupplyKind;                 // 1 supplies, 2 fuel
extern int32_t gAirliftUnit;                   // unit to be carried by air transport; 0 none

bool CanGroupUseAirBase(int group, int unit);
bool AirBaseNameFits(int group, int unit);
int CountGroupsAtBase(int unit);
int CountReadyUnbasedGroups(int nation);
int PickGroupForBase(int from, int unit);
int PickGroupToUnbase(int unit);
void DistributeAirGroupsToBases(int side);
// 1..100: how much of its range the group has flown this turn.
int GetAirGroupTravelPercent(int group);
// Raised each time a unit draws stores from a location (the mission passes
// learn from it that a base's stores moved).
extern uint32_t gBaseStoreDraws;
void DrawBaseFuelFromCities(int unit, int pounds);
void DrawBaseAmmoFromCities(int unit, int pounds);
void DrawBaseSuppliesFromCities(int unit, int pounds);
bool IsNationInBattle(int nation);
bool IsHqInBattle(int hq);
bool IsGroupAirHqInBattle(int group);
bool IsFighterGroup(int group);
// The ground air groups take off from: Clear, Light Woods or City.
bool IsAirfieldGround(int terrain);
bool CanGroupFlyMission(int group);
bool BaseHasTransportGroup(int unit);
void ListAirBases(int side);
int FindAirBaseIndex(int unit);
void SumReadyPlanesAtBase(int unit);
void SumPlanesAtAirBases();
void SetBaseDamagePercent(int unit);
int CountSupportSquads(int unit);
// 0 for a unit that is not an air base.
int GetAirBaseSupportNeed(int unit);
