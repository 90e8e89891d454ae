#include "turn/logistics/plain_logistics.h"

#include "ai/values/enemy_distance.h"
#include "air/groups/aviation_support.h"
#include "air/groups/pilot_lists.h"
#include "forces/replacements/element_upgrades.h"
#include "ground/zoc/zone_control.h"
#include "state/queries/unit_names.h"
#include "turn/steps/small_steps.h"
#include "turn/forts/fort_distances.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_network.h"

void SetPlainLogistics(bool plain) {
    SetPlainEnemyDistanceGrids(plain);
    SetPlainFortEnemyDistances(plain);
    SetPlainSupplyFloods(plain);
    SetPlainSupplySearches(plain);
    SetPlainUpgradeSearch(plain);
    SetPlainPilotScans(plain);
    // The aviation support opens none of its lists and record searches; the
    // reclaim keeps its single walk (its own tests hold it to the walk per
    // age), which a full table would otherwise repeat sixteen times a plane.
    gPlainAviationSupport = plain;
    SetPlainZocRefresh(plain);
    SetPlainLandRecon(plain);
    SetPlainNameSearches(plain);
}
