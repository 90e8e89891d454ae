#pragma once
// The computer opponent's moves of its own HQs: bringing an HQ next to its
// superior, keeping army groups, armies, fronts and the high commands near
// their slots' positions or moving them to a usable city of the slot's fixed
// list, the test of a badly placed HQ, hand-overs of armies and corps between
// HQs, filling Axis HQs with corps, hanging air HQs under the ground HQs of
// their region, and dissolving Soviet fronts whose region is lost. Every
// attachment goes through AttachUnitToHq (ai/orders/command_chain.h); every
// operation given 0 does nothing, and sweeps run in unit id order seeing
// their own earlier changes.

// Attaches the HQ to the superior (allowed even for a Soviet air HQ); when
// they stand more than 10 hexes apart the HQ moves to a free hex of the
// superior's side by the superior.
void MoveHqNearSuperior(int hq, int superior);

// A Soviet air, naval or air-defence HQ on the map goes next to the ground
// HQ of its region, chosen by words of its full name and the date.
void ReassignSovietAirHq(int hq);
// The same for every Soviet air HQ on the map, in id order.
void ReassignSovietAirHqs();

// Whether the HQ stands where it should not: too far from its superior, its
// slot's front position or the rail net, too near the enemy, on a hex the
// enemy's strength outweighs, in the fixed boxes, or (an air base) with an
// air group whose reach falls short of the nearest enemy.
bool IsHqBadlyPlaced(int hq);

// Hands armies (Soviet) or corps (Axis) from the source HQ to hq, then units
// of the source into the least loaded of them, up to count + 2 times.
void TransferSovietArmies(int hq, int source, int count);
void TransferAxisCorps(int hq, int source, int count);

// An Axis HQ takes corps until it has 4 subordinate HQs, fills its weakest
// corps with units, and takes its nation's spare Security units.
void FillAxisHq(int hq);

// Leaves the HQ near the slot's front position when it is safe there, else
// moves it to the last usable location of the slot's fixed list at least
// minDist hexes from the enemy.
void PlaceHqNearSlot(int hq, int slot, int minDist);
void PlaceAxisHighHqs();
void PlaceSovietFrontHqs();

// German air corps under the armies and panzer groups they support.
void AttachGermanAirCorps();
// Axis air fleets under the army HQ of their region's slot.
void AssignLuftflotten();

// The front's armies go to "STAVKA"; the front loses its command number and
// the Soviet HQ slot at index is cleared.
void DissolveSovietFront(int frontHq, int index);
// Fronts 2 (Finland out of the war), 3 and 4 (their regions' locations all
// held by the Soviet side) are dissolved.
void DissolveOverrunSovietFronts();
