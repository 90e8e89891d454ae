/*
 * Carries out the number edits of the production screen. An element id is turned into a level
 * index or a type id, PromptNumber asks for the new value, and the result goes into the side's
 * levels, a nation's pool or the Hiwi count. Outside the editor a level change must also be
 * covered by admin points, confirmed and paid before it is stored. Once the prompt has been shown,
 * the screen is refreshed whether or not a value was written.
 */
#include "panels/production/production_levels.h"

#include <cstdlib>
#include <cstring>

#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "engine/text/text_conv.h"
#include "forces/command/admin_points.h"
#include "panels/production/production_counts.h"
#include "panels/production/production_screen.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kLowestProductionLevel = 25;
// Level index by id - 99994.
constexpr int kIndexOfId[6] = {1, 0, 2, 3, kCityConstructionLevel, kUnitConstructionLevel};

bool IsConstruction(int index) {
    return index == kUnitConstructionLevel || index == kCityConstructionLevel;
}

// The nation a pool edit writes to; -1 for the captured areas (no edit).
int PoolEditNation(int typeNation) {
    // Under filter 19 the edit goes to the type's own nation. Under a single nation it goes to
    // that nation, so a German type edited with the Finnish filter changes Finland's pool, not
    // Germany's.
    const int filter = NormaliseProductionNation();
    if (filter == kProdCaptured) return -1;
    return filter == kProdAllAreas ? typeNation : filter;
}

} // namespace

int ProductionLevelId(int index) {
    for (int i = 0; i < 6; ++i)
        if (kIndexOfId[i] == index) return kProdIdLevelFirst + i;
    return -1;
}

int ProductionLevelIndex(int id) {
    if (id < kProdIdLevelFirst || id > kProdIdLevelLast) return -1;
    return kIndexOfId[id - kProdIdLevelFirst];
}

int ProductionLevelCost(int index, int from, int to) {
    // The direction does not matter: 100 to 80 or 80 to 100 costs 40 points for a production level
    // and 20 for a construction level.
    return (IsConstruction(index) ? 1 : 2) * std::abs(from - to);
}

void OnEditProductionLevel(int id) {
    GameState_s& gs = gGameState;
    const int index = ProductionLevelIndex(id), side = gs.playerSide;
    if (index < 0 || (side != kSideAxis && side != kSideSoviet)) return;
    const bool construction = IsConstruction(index);
    const int to = PromptNumber(construction ? u"Enter new construction level (0-100)"
                                             : u"Enter new production level (25-100)");
    uint8_t& stored = gs.productionLevels[side - 1][index];
    const int from = DecodeProductionLevel(stored);
    const int cost = ProductionLevelCost(index, from, to);
    const bool valid =
        !gInputCancelled && to >= 0 && to <= 100 && (construction || to >= kLowestProductionLevel);
    // A cost of 0 means the level was re-entered unchanged, so nothing is asked or paid.
    if (!valid || cost == 0) return RefreshProductionScreen();
    if (!gEditorMode) {
        if (!HasAdminPoints(side, cost)) return RefreshProductionScreen();
        const int yes = AskYesNo(construction ? u"Change construction level from %d%% to %d%% ? ~ ~ -%d AP"
                                              : u"Change production level from %d%% to %d%% ? ~ ~ -%d AP",
                                 from, to, cost);
        // Payment comes before the store below, so a refusal or a failed payment leaves the old
        // level in place.
        if (yes != 1 || !ChangeAdminPoints(side, -cost, false)) return RefreshProductionScreen();
    }
    stored = EncodeProductionLevel(to);
    RefreshProductionScreen();
}

void OnEditPoolNumber(int id) {
    // Id 70012 gives type 12; id 70000 itself gives 0, which is no type and is turned away.
    const int a = id - kProdIdAircraftPool;
    if (!gEditorMode || a <= 0 || !IsAircraftId(a)) return;
    const Aircraft_s& t = gAircraft[a];
    const int nation = PoolEditNation(t.nat);
    if (nation < 0) return;
    const int n = PromptNumber(u"Enter number of %s in %s pool", EngWidenField(t.name, sizeof t.name),
                               EngWiden(NationCode(nation)));
    if (!gInputCancelled && n >= 0) AircraftPoolAt(gAircraftPool, nation, a) = n;
    RefreshProductionScreen();
}

void OnEditPoolNumber2(int id) {
    if (!gEditorMode) return;
    // Tested before the subtraction below, which would read 84097 as ground element type 4097.
    // Only hiwiReturned is set; hiwiTransferPool keeps its value.
    if (id == kProdIdHiwiPool) {
        const int n = PromptNumber(u"Enter number of Hiwis in GE pool");
        if (!gInputCancelled && n >= 0) gGameState.hiwiReturned = n;
        return RefreshProductionScreen();
    }
    const int e = id - kProdIdElemPool;
    if (e <= 0 || !IsGroundElemId(e)) return;
    const GroundElem_s& t = gGroundElems[e];
    const int nation = PoolEditNation(t.nat);
    if (nation < 0) return;
    const int n = PromptNumber(u"Enter number of %s in %s pool", EngWidenField(t.name, sizeof t.name),
                               EngWiden(NationCode(nation)));
    if (!gInputCancelled && n >= 0) ElemPoolAt(gElemPool, nation, e) = n;
    RefreshProductionScreen();
}
