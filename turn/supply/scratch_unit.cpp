#include "turn/supply/scratch_unit.h"

#include <cstring>

#include "state/queries/crossings.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

void SetScratchUnitProfile(const ScratchProfile_s& p) {
    Unit_s& u = gUnits[kScratchUnit];
    std::memset(&u, 0, sizeof u);
    u.player = int16_t(p.side);
    u.nat = int16_t(p.nat != 0 ? p.nat : MainNation(p.side));
    u.hq = int16_t(p.hq);
    u.morale = int16_t(p.morale);
    u.motorized = int16_t(p.motorized);
    u.x = p.x;
    u.y = p.y;
    u.move = 50;
    u.cur = 50;
}
