#include "turn/supply/scratch_unit.h"

#include <cstring>

#include "state/queries/crossings.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

void SetScratchUnitProfile(const ScratchProfile_s& p) {
    Unit_s& u = gUnits[kScratchUnit];
    // The profile leaves no unit in the slot (type 0, no delay, no link): a
    // rebuild passes it by wherever it stands. Only a unit or link wiped out
    // here is a change of what the rebuild finds.
    if (u.type > 0 || u.delay > 0 || u.next != 0 || u.sym != 0) NoteUnitPositionChange();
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
