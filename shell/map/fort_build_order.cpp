#include "shell/map/fort_build_order.h"

#include "forces/builds/unit_builds.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/panel_flags.h"
#include "state/queries/regions.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kNationSouthWest = 5;

bool NationInWar(int nation) {
    return gGameState.nationStatus[nation] == 0;
}

// The nation whose fort the side to move builds at the hex: Finland in the
// far north, Rumania on its own ground, the south-western ally in its box,
// else Germany; always the Soviet Union for side 2.
int FortNation(int x, int y) {
    if (gGameState.playerSide == kSideSoviet) return kNationSoviet;
    if (y < 15 && x < 111 && NationInWar(kNationFinland)) return kNationFinland;
    if (IsHexInRumania(x, y) && NationInWar(kNationRumania)) return kNationRumania;
    if (IsHexInSouthWestBox(x, y) && NationInWar(kNationSouthWest)) return kNationSouthWest;
    return kNationGermany;
}

void AppendToSelection(int unit) {
    UnitList_s& sel = gGameState.selection;
    if (sel.count < 0 || sel.count >= kUnitListMax) return;
    if (sel.count == 0) {
        sel.x = gUnits[unit].x;
        sel.y = gUnits[unit].y;
    }
    sel.ids[sel.count] = unit;
    sel.flags[sel.count] = 1;
    ++sel.count;
}

} // namespace

void BuildFortifiedUnitHere() {
    const int x = gUiSelHexX, y = gUiSelHexY;
    const int side = gGameState.playerSide == kSideSoviet ? kSideSoviet : kSideAxis;
    const int unit = BuildFortifiedUnit(x, y, side, FortNation(x, y));
    if (unit > 0) {
        gUiSelectedUnit = unit;
        AppendToSelection(unit);
    }
    RefreshMapAndBar();
}
