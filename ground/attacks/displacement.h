#pragma once
// Units that must leave their hex without a battle of their own, units
// destroyed in combat, the capture of weapons, the log of destroyed units,
// what a location loses when it is captured or damaged, and the partisans'
// hideouts.
#include <cstdint>

#include "state/records/game_state.h"

// The unit falls back to a friendly unit, HQ or town (a partisan hides), or
// is destroyed when no refuge exists; it leaves part of its stocks to the
// enemy unit that forced it out (gLastMovedUnit).
void DisplaceUnit(int unit);
// A stock of the unit (a negative one counted as 0) falls by a tenth when
// random(100) on the unit's stream is below its morale, else by half;
// answers the loss.
int LoseUnitStock(int unit, int32_t& stock);
// Kind 1 supplies, 2 ammunition, 3 fuel: the unit loses a tenth or half of
// the stock; answers the enemy's share of the loss.
int SeizeUnitStores(int unit, int kind);
// An HQ's commander may die on the retreat; a new one takes over.
void CheckLeaderKilledInRetreat(int unit);
// The unit's commander is killed: the best free leader takes the command and
// the dead one leaves play; killedText (unit name, unit type, the dead
// leader's title, first name and surname) and the taking of command are shown
// to the side to move or logged for the other side. Nothing when no leader
// can be found.
void ReplaceKilledCommander(int unit, const char16_t* killedText);
// The unit's commander is dead (delay 255, no political weight, no unit)
// and the leader fresh commands the unit from now on. Nothing for an id
// outside the tables.
void HandCommandFromDeadLeader(int unit, int fresh);
// A hex at or next to the friendly unit with room and no enemy near; (0, 0)
// when none.
HexXY_s FindRetreatHex(int unit);
// The nearest safe friendly town linked to the main network; (0, 0) when none.
HexXY_s FindFallbackCity(int unit);
// The search asks every location again on each widening pass (true) or keeps
// the locations found while no pass changes what the tests read (false, the
// default): the same draws and the same answer either way.
void SetPlainFallbackSearch(bool plain);
// The unit leaves play: logged, its elements destroyed, captured or returned
// to the pools (a Soviet unit may leave a partisan remnant), its air base's
// planes lost; a German or Soviet unit comes back as a reinforcement when
// asked. Its order status and withdrawal are cleared.
void DestroyUnit(int unit, bool returnAsReinforcement, bool leaveRemnant);
// The elements of a destroyed unit (see DestroyUnit).
void DestroyUnitSquads(int unit, bool inSupply, bool cutOff, bool secondTest, int distanceTerm, int survival,
                       int remnant, int morale, int owner, int captor);
// One element left behind may be taken into the captor's pool (a vehicle
// into its vehicle pool); true when captured. x is not used.
bool CheckWeaponCapture(int x, int y, int elemType, int captor);
// An element that left a destroyed unit alive counts as escaped.
void AddBattleLossCounts(int unit, int elemType);
// The unit's entry in the log of destroyed units (once per turn and name).
void RecordLostUnit(int unit, int cause);

// After side has taken (x, y): the other side's units around it that can no
// longer stay are displaced, destroyed or revealed.
void DisplaceUnitsFromHex(int x, int y, int side);
// Every unit attached to the location and off the map is destroyed.
void DestroyUnitsInCity(int location);
// The first unit of the hex's list that is a partisan formation (ready, when
// asked); 0 when none.
int FindPartisanInHex(int x, int y, bool readyOnly);
// No unit in the hex or any neighbour.
bool IsHexAreaEmpty(int x, int y);
// A partisan in the hex, else in the first Axis-held neighbour holding one.
int FindPartisanNearHex(int x, int y);
// A quiet Axis-held hex within 2 to 9 rings where a partisan can hide;
// (0, 0) when none.
HexXY_s FindPartisanHideout(int x, int y);
// Damage to a location's stores and factories; percent 101 is a capture.
void DamageCityFactories(int location, int percent);
// Capture damage.
inline constexpr int kCaptureDamage = 101;
