#pragma once
// How far the equipment pools can fill units: element slots in use by the
// side to move, pool counts (tanks pooled across types of one class), the
// surplus of an element class and whether a formation type can be filled.

// Slots holding the element in arrived units of the side to move that are on
// the map or held by an HQ on the map.
int CountSideElementSlots(int elemId);
// gElemPool[nation][element]; light, medium and heavy tanks (codes 12..14)
// pool across every element of that code and nation.
int GetElementPoolCount(int elemId, int nation);
// Pool counts of a code and nation, plus 200 for each element nobody uses,
// minus 20 for each slot using an element.
int RateElementPoolSurplus(int typeCode, int nation);
// False when an armoured slot of more than 5 elements could not be filled
// across the slots already using that element.
bool HasPoolForObType(int obTypeId);
