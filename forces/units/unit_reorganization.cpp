// Soviet divisions lost early in the war reorganised off the map, and new
// partisan battalions at a hideout.
#include <algorithm>
#include <cstring>
#include <string>

#include "forces/ceil_div.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/free_elements.h"
#include "forces/units/toe_upkeep.h"
#include "forces/command/unit_orders.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_experience.h"
#include "forces/units/unit_numbers.h"
#include "forces/units/unit_services.h"
#include "ground/attacks/displacement.h"
#include "ground/zoc/zone_control.h"
#include "state/records/random_streams.h"
#include "state/game/date_advance.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

// The formation type the successor takes, looked up at the date it will
// arrive: weeks turns on, the calendar stopping at the last turn. The game
// date is only lent to the lookup and put back.
int FindTypeAtArrival(int weeks, bool tank) {
    GameState_s& gs = gGameState;
    const int16_t year = gs.year, month = gs.month, day = gs.day;
    GameDate_s date{gs.year, gs.month, gs.day};
    // With 12 weeks asked on turn 10 of a game ending on turn 15, the date moves on only 5 turns.
    for (int i = 0, turn = gs.turn; i < weeks && turn < gs.lastTurn; ++i, ++turn)
        date = NextTurnDate(date);
    // The lookup by name tests each type's first and last month against the date in gGameState, so
    // the arrival date has to stand there during the call.
    gs.year = int16_t(date.year);
    gs.month = int16_t(date.month);
    gs.day = int16_t(date.day);
    const int type = tank ? FindFormationTypeByName(kNationSoviet, "Tank Brigade", false)
                          : FindObTypeByExactName(kNationSoviet, "Rifle Division");
    // Nothing may return between the lending and this point, or the whole game would be left at
    // the future date.
    gs.year = year;
    gs.month = month;
    gs.day = day;
    return type;
}

} // namespace

// Builds the successor in a free slot while the old division is still in play, because its name,
// strength, morale and experience feed the new one. The refusals all come before the new slot is
// written, so a result of 0 leaves the old unit in place, though the roll for the weeks may
// already have been drawn.
int ReorganizeUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return 0;
    const bool tank = UnitFullNameContains(unit, "Tank Division");
    if (!tank && !UnitFullNameContains(unit, "Rifle Division") &&
        !UnitFullNameContains(unit, "Motorized Division"))
        return 0;
    Unit_s& old = gUnits[unit];
    const std::u16string oldName = UnitNameWide(unit), oldType = UnitTypeNameWide(unit);
    if (old.delay > 0) {
        LogLogistics(u"[%d] %s %s attempted reorganization (%d delay, %d,%d, %d hhq)", unit, oldName.c_str(),
                     oldType.c_str(), int(old.delay), int(old.x), int(old.y), int(old.hhq));
        return 0;
    }
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;
    GameState_s& gs = gGameState;
    const bool endOfTurn = gs.turnProcessing != 0;
    int weeks = 0;
    if (tank) {
        // Rolls 6 to 11 weeks, then stretches them so that a tank unit does not return too early
        // in the game: on turn 3 with a roll of 6, weeks grows to 10 and arrival falls on turn 13,
        // or to 9 and turn 12 while the turn is being processed.
        weeks = 6 + GetUnitRandom(unit, 6);
        while (gs.turn + weeks <= (endOfTurn ? 11 : 12) && weeks < 16)
            ++weeks;
    } else {
        weeks = 8 + GetUnitRandom(unit, 8);
    }
    const int type = FindTypeAtArrival(weeks, tank);
    if (type <= 0) return 0;

    Unit_s& n = gUnits[id];
    // The slot and its side record are both cleared first, so nothing of an earlier occupant
    // carries over.
    n = Unit_s{};
    gUnitAux[id] = UnitAux_s{};
    std::memcpy(n.name, old.name, sizeof n.name);
    n.player = kSideSoviet;
    n.nat = kNationSoviet;
    n.type = int16_t(type);
    n.delay = int16_t(weeks);
    NoteUnitPositionChange();
    n.maxTOE = 100;
    n.inSupply = 1;
    if (tank) n.motorized = 1;
    n.hhq = int16_t(FindHighCommandHq(kNationSoviet));
    gs.unitStatus[id] = kUnitStatusReady;
    gs.unitWithdrawal[id] = 0;
    // Keeps the count one past the highest slot used; scans that end at gUnitCount would otherwise
    // pass over the new unit.
    if (id >= gUnitCount) gUnitCount = id + 1;

    const int toe = GetUnitStrength(unit, false);
    const int baseMorale = GetUnitBaseMorale(kNationSoviet, id, true);
    int morale = baseMorale, experience = 0, strength = 1, spread = 0;
    // A division with no strength left hands nothing on: its successor starts from base morale and
    // a fresh roll, at strength 1 with no spread.
    if (toe < 1) {
        n.morale = int16_t(morale);
        experience = RollNewElementExperience(id, morale, true, 0);
    } else {
        // The old unit weighs twice as much as the base: base 40 and old morale 49 give (40 + 98)
        // / 3 = 46.
        morale = CeilDiv(std::max(baseMorale + 2 * int(old.morale), 20), 3);
        // Must be stored before the roll below, which reads the new unit's morale. As the same
        // value is also passed as base, the roll's upper end is that morale: for 46, (46 + 92) / 3
        // = 46.
        n.morale = int16_t(morale);
        const int rolled = RollNewElementExperience(id, morale, true, 0);
        // Again two parts old to one part new: a roll of 30 and an old average of 45 give (30 +
        // 90) / 3 = 40.
        experience = CeilDiv(rolled + 2 * GetUnitAverageExperience(unit), 3);
        // Tank units keep their strength and the others return at half: 70 becomes 35, while 12
        // becomes 6 and is raised to 10.
        strength = std::clamp(tank ? toe : CeilDiv(toe, 2), 10, 100);
        spread = 10;
    }
    FillUnitWithLevels(id, true, experience, morale, strength, strength, spread);
    // Written again so that the unit ends with the morale worked out above, whatever the fill
    // leaves there.
    n.morale = int16_t(morale);
    // The tank successor is a brigade and takes a new number among brigades; the others keep the
    // number in the copied name. This comes before the names are read for the messages.
    if (tank) AssignUnitNumber(id, 1);

    const std::u16string newName = UnitNameWide(id), newType = UnitTypeNameWide(id);
    const int shownWeeks = endOfTurn ? weeks : weeks - 1;
    const int category =
        gs.playerSide != kSideSoviet ? kEventCatUnitUpgrades + kEventHeldBack : kEventCatUnitUpgrades;
    if (newName == oldName && newType == oldType)
        AddEventMessage(category, u"%s %s is reorganizing (will return in %d weeks)", oldName.c_str(),
                        oldType.c_str(), shownWeeks);
    else
        AddEventMessage(category, u"%s %s is reorganizing as %s %s (will return in %d weeks)",
                        oldName.c_str(), oldType.c_str(), newName.c_str(), newType.c_str(), shownWeeks);
    // The old average is peeked at, since the other function could roll and so move a random
    // stream for the sake of a log line.
    LogLogistics(
        u"[%d] %s %s reorganized into [%d] %s %s (%d delay, morale %d -> %d, exp %d -> %d, TOE %d%%->%d%%)",
        unit, oldName.c_str(), oldType.c_str(), id, newName.c_str(), newType.c_str(), weeks, int(old.morale),
        morale, PeekUnitAverageExperience(unit), experience, toe, strength);
    // Comes last, after the final reads of the old unit's fields.
    RemoveUnitFromPlay(unit);
    return id;
}

// A hideout that already holds partisans yields that unit's id, so a nonzero result does not mean
// that a new battalion was raised.
int RaisePartisanBattalion(int x, int y) {
    if (IsDateBefore(1941, 6, 23)) return 0;
    const HexXY_s hideout = FindPartisanHideout(x, y);
    if (hideout.x == 0 && hideout.y == 0) return 0;
    if (const int present = FindPartisanInHex(hideout.x, hideout.y, false)) return present;
    const int type = FindObTypeByName(kNationSoviet, "Partisan Battalion");
    if (type <= 0) return 0;
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;
    Unit_s& p = gUnits[id];
    p = Unit_s{};
    gUnitAux[id] = UnitAux_s{};
    p.player = kSideSoviet;
    p.nat = kNationSoviet;
    p.type = int16_t(type);
    // A placeholder until AssignUnitNumber writes the ordinal at the end.
    p.name[0] = ' ';
    p.maxTOE = 100;
    p.hidden = 1;
    p.morale = 20;
    p.hhq = int16_t(FindHighCommandHq(kNationSoviet));
    gGameState.unitStatus[id] = kUnitStatusReady;
    gGameState.unitWithdrawal[id] = 0;
    if (id >= gUnitCount) gUnitCount = id + 1;
    // Linked alone: a rebuild of the whole index here would put back a unit
    // that the caller has just taken out of its hex's chain.
    p.x = hideout.x;
    p.y = hideout.y;
    NoteUnitPositionChange();
    // Takes only the id, so the unit's x and y must already be set.
    LinkUnitIntoHex(id);
    UpdateHexZoc(hideout.x, hideout.y);
    const int elem = ObTypeAt(type).sqd[0];
    if (elem > 0) {
        Squad_s& s = p.sqd[0];
        s.u = int16_t(elem);
        s.num = int16_t(BuildElementsForFree(kNationSoviet, elem, nullptr, nullptr, true, 1));
        s.exp = 20;
        s.fat = 5;
    }
    // Needs type and nation filled in: a unit without a type is refused, and the nation decides
    // which names count as rivals.
    AssignUnitNumber(id, 1);
    return id;
}
