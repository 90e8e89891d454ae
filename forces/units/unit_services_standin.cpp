// STAND-INs until partisans and reorganisations are built (see the
// header).
#include "forces/units/unit_services.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ground/zoc/zone_control.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/stacks/unit_hex_index.h"

int RaisePartisanBattalion(int x, int y) {
    if (IsDateBefore(1941, 6, 22) || !IsHexOnRulesMap(x, y) || ListUnitsInHex(x, y, 0) >= 3) return 0;
    const int type = FindFormationTypeByName(kNationSoviet, "Partisan Battalion", false);
    if (type <= 0) return 0;
    int id = 0;
    for (int i = 1; i < kFirstScratchUnit; ++i)
        if (gUnits[i].type == 0) {
            id = i;
            break;
        }
    if (id == 0) return 0;
    Unit_s& u = gUnits[id];
    u = Unit_s{};
    gUnitAux[id] = UnitAux_s{};
    u.type = int16_t(type);
    u.nat = kNationSoviet;
    u.player = kSideSoviet;
    u.x = x;
    u.y = y;
    u.morale = 40;
    u.hidden = 1;
    for (int i = 0; i < kUnitSquadSlots; ++i)
        u.sqd[i].u = ObTypeAt(type).sqd[i];
    int number = 1;
    for (int i = 1; i < kFirstScratchUnit; ++i)
        if (i != id && gUnits[i].type == type) ++number;
    std::snprintf(u.name, sizeof u.name, "%d", number);
    if (id >= gUnitCount) gUnitCount = id + 1;
    // Linked alone: a rebuild of the whole index here would put back a unit
    // that its caller has just taken out of its hex's chain.
    LinkUnitIntoHex(id);
    return id;
}

int ReorganizeUnit(int) {
    return 0;
}
