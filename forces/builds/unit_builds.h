#pragma once
#include "forces/units/unit_services.h"
// Units built new: a support unit for an HQ (from the high command's reserve
// or, Soviet, formed new), a fortified region or zone on a hex, a Soviet
// brigade, division or army HQ of the build table, and a unit of a named
// formation type at a hex for the computer's free builds. Each checks its
// conditions before a unit slot is written; a refused build answers 0 and
// leaves the tables as they were.
#include <cstdint>

// The Soviet build table: kinds 1 to 30 by formation type name and HQ level.
inline constexpr int kSovietBuildKinds = 30;
inline constexpr int kSovietBuildCombinedArmsArmy = 29;
inline constexpr int kSovietBuildTankArmy = 30;
struct SovietBuildKind_s {
    const char* name;
    int hqLevel;
};
// The row of a kind, null outside 1 to 30.
const SovietBuildKind_s* SovietBuildKind(int kind);

// Rules that create units take their record from FindFreeUnitSlot
// (forces/units/unit_services.h).

// The number of fortified units a side may field: 150 scaled by the side's
// production usage (its byte written back as 100 when it was 0), rounded up.
int GetFortUnitLimit(int side);
// The admin-point price of one more fort for the side to move with count
// fortified units existing and the given limit.
int GetFortPrice(int count, int limit);

// A support unit of the formation type for the HQ: a reserve unit (paying its
// HQ change with pay) unless the Soviet side builds new (gBuildNewSupport),
// else a new Soviet unit without elements (1, 2 or 3 admin points with pay).
// typeRecord is not used. The unit or 0.
int BuildSupportUnit(int hq, int typeRecord, int obType, bool pay);
// A fortified unit on the hex, asked with a yes/no box and paid by the side
// to move; the computer side and the scenario editor build without asking
// costs and fill the unit from its table. The new unit or 0.
int BuildFortifiedUnit(int x, int y, int side, int nation);
// A Soviet unit of the build table for the HQ (or, when hq is not a unit id,
// for STAVKA at the hex of the map selection); the caller charges the price.
// The new unit or 0.
int BuildSovietBrigade(int kind, int hq);
// A unit of the formation type named name at the hex, German for side 1 and
// Soviet otherwise, under its nation's high command. The new unit or 0.
// A Soviet build while the computer plays that side passes the ground-build
// gate (AllowSovietAiBuild) unless gated is false.
int CreateUnitAtHex(int x, int y, int side, const char* name, bool gated = true);
