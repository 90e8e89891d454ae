#pragma once
// Small shared pieces of the steps that re-equip and maintain air groups
// between turns: where a group stands (at an air base on the map or in the
// national reserve) and one new ready plane of a type handed to a group.

// The group's base is an air base standing on the map.
bool IsGroupAtMapAirBase(int group);
// Based at an air base on the map, or unbased with a reserve delay in
// [minDelay, maxDelay].
bool IsGroupAtBaseOrReserve(int group, int minDelay, int maxDelay);

// A plane record of the type for the group (a free record of the type, else
// a new one): the group's, ready, without a pilot. The caller raises the
// counts and pays the pool. -1 when no record can be had.
int TakeNewGroupPlane(int aircraftType, int group);
// TakeNewGroupPlane, then total and ready + 1, one aircraft from the
// nation's pool and the best free pilot. -1 when no record can be had.
int AddReadyPlaneFromPool(int aircraftType, int group);
