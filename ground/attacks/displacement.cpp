/*
 * Clears units out of hexes they can no longer hold and settles the cost: stocks left behind,
 * commanders killed, factories wrecked. When a hex is taken, DisplaceUnitsFromHex goes round its
 * neighbours and sorts the other side's units into those destroyed, pushed out or merely revealed.
 * DisplaceUnit then hands over stocks, tries one refuge after another by the unit's kind and
 * condition, and loses the unit when none serves. Most searches answer (0, 0) or 0 for no refuge.
 * Draws come from two sources, the shared EngRandom and each unit's own stream through rr, so the
 * order and number of draws are part of the behaviour and must survive any change.
 */
#include "ground/attacks/displacement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/values/enemy_distance.h"
#include "air/groups/plane_records.h"
#include "air/detection.h"
#include "ground/attacks/forced_moves.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/query_hooks.h"
#include "engine/core/random.h"
#include "forces/units/element_combat_class.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_services.h"
#include "ground/battle/battle_result.h"
#include "ground/attacks/cut_off.h"
#include "ground/attacks/partisan_combat.h"
#include "ground/attacks/retreat.h"
#include "ground/move/entry_limits.h"
#include "ground/routes/enemy_pressure.h"
#include "ground/routes/hex_searches.h"
#include "state/records/random_streams.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"
#include "turn/forts/fort_values.h"
#include "turn/supply/factory_evacuation.h"
#include "turn/supply/location_upkeep.h"
#include "turn/unit_events/disband_unit.h"
#include "ground/move/move_execution.h"
#include "state/queries/hex_access.h"
#include "state/queries/shared_grids.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/queries/crossings.h"

namespace {

// Factory types below this number are lost at capture whatever their code. An empty slot, type 0,
// falls below it too.
constexpr int kFirstKeptFactoryType = 1480;
constexpr int kRevealedDetection = 4;
constexpr int kAttachedUnitArrivalDelay = 5;

bool IsLostOnCapture(int typeId, int code) {
    return typeId < kFirstKeptFactoryType || code == kElemCodeVehicleRepair ||
           code == kElemCodeHeavyIndustry || code == kElemCodeSyntheticFuel ||
           code == kElemCodeArtilleryFactory || code == kElemCodeVehicle;
}

// The loops that displace units work from a list made beforehand, and displacing one unit may move
// or remove another. Each id is therefore checked against the hex again before it is acted on.
bool StandsAt(int id, int x, int y) {
    return gUnits[id].x == x && gUnits[id].y == y;
}

} // namespace

int FindPartisanInHex(int x, int y, bool readyOnly) {
    UnitList_s list;
    const int n = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (GetUnitObClass(id) != kObClassPartisan) continue;
        if (readyOnly && !IsUnitReady(id)) continue;
        return id;
    }
    return 0;
}

// Each neighbour takes one of three courses. If side is the Axis and a partisan is there, only
// partisans are pushed out; if the other side has no combat unit there, its units are judged one
// by one; otherwise nobody moves and all its listed units are revealed.
void DisplaceUnitsFromHex(int x, int y, int side) {
    const int enemy = GetOtherSide(side);
    const int zone = GetWeatherZone(x, y);
    // A hex outside the weather zones counts as having no ice, which leaves its rivers as
    // barriers.
    const int ice = zone >= 0 && zone < kWeatherZones ? gGameState.iceLevel[zone] : 0;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny)) continue;
        // A crossing value of 3 or more shields the neighbour until the ice level passes 4: with
        // ice 4 a crossing of 3 is skipped, with ice 5 it is not.
        if (ice <= 4 && GetRiverCrossing(d, x, y, nx, ny) >= 3) continue;
        UnitList_s units;
        const int n = ListSideUnitsInHex(nx, ny, enemy, &units);
        if (side == kSideAxis && FindPartisanInHex(nx, ny, false)) {
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                if (GetUnitObClass(id) != kObClassPartisan || !StandsAt(id, nx, ny)) continue;
                // Undo is withdrawn when a unit the player could see is affected. The flag has to
                // be read before DisplaceUnit, which hides a surviving partisan.
                if (gUnits[id].hidden == 0) gMoveUndoAllowed = 0;
                DisplaceUnit(id);
            }
            // Other units sharing the hex with the partisan are left alone.
            continue;
        }
        if (ListCombatUnitsInHex(nx, ny, enemy) == 0) {
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                if (!StandsAt(id, nx, ny)) continue;
                Unit_s& u = gUnits[id];
                // An empty formation that is no HQ has nothing to move, so it is destroyed, with
                // its return as a reinforcement asked for.
                if (IsUnitEmpty(id) && u.hq < 1) {
                    if (u.hidden == 0) gMoveUndoAllowed = 0;
                    DestroyUnit(id, true, false);
                } else if (IsEngineerOrConstructionUnit(id) || u.hq >= 1) {
                    if (u.hidden == 0) gMoveUndoAllowed = 0;
                    DisplaceUnit(id);
                } else if (u.routed != 0 || IsUnitWeak(id)) {
                    // Marking a weak unit as routed matters to DisplaceUnit: a routed unit whose
                    // inSupply is 0 is lost at once there, while one merely weak would still look
                    // for a refuge.
                    if (u.routed == 0) {
                        u.routed = 1;
                        u.curStrat = 0;
                    }
                    gMoveUndoAllowed = 0;
                    DisplaceUnit(id);
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const int id = units.ids[i];
                Unit_s& u = gUnits[id];
                if (u.hidden == 0) gMoveUndoAllowed = 0;
                u.hidden = 0;
                // The detection is raised by one first, and the second call adds only the gap
                // still left to 4. A unit that reads 2 after the first call gets 2 more.
                ChangeDetectionLevel(id, 1);
                if (u.detect < kRevealedDetection) ChangeDetectionLevel(id, kRevealedDetection - u.detect);
            }
        }
    }
}

void DestroyUnitsInCity(int location) {
    if (!IsLiveLocation(location)) return;
    // The hhq field holds unit ids and locations alike: a value of kMaxUnits plus a location
    // number means the unit is attached to that location.
    const int ref = location + kMaxUnits;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.hhq != ref || u.x > 0) continue;
        // The attachment is cut first, so that DestroyUnit meets a unit no longer tied to the
        // location.
        u.hhq = 0;
        DestroyUnit(id, true, false);
    }
}

void DamageCityFactories(int location, int percent) {
    if (!IsLiveLocation(location)) return;
    City_s& c = gCities.city[location];
    const bool capture = percent == kCaptureDamage;
    if (capture) {
        // At capture each store is replaced by a draw on half of it, so 1000 tons become the
        // result of a draw on 500. The requests are set afterwards because they copy the reduced
        // stores.
        c.supplyStore = EngRandom(c.supplyStore / 2);
        c.fuelStore = EngRandom(c.fuelStore / 2);
        c.oilStore = EngRandom(c.oilStore / 2);
        c.resourceStore = EngRandom(c.resourceStore / 2);
        c.supplyReq = c.supplyStore;
        c.fuelReq = c.fuelStore;
        c.oilReq = c.oilStore;
        c.resourceReq = c.resourceStore;
        c.supplyPct = 0;
        c.fuelPct = 0;
    }
    for (int slot = 0; slot < 20; ++slot) {
        // An empty slot is no exception: capture clears it again without a
        // draw, other damage draws for it like any other slot.
        const int type = c.factory[slot];
        const int code = type > 0 ? GroundElemAt(type).type : 0;
        // Slots lost here take no draw. Changing which types are lost therefore also shifts the
        // random numbers for the slots that follow.
        if (capture && IsLostOnCapture(type, code)) {
            c.factory[slot] = 0;
            c.fNum[slot] = 0;
            continue;
        }
        // Ordinary damage leaves ports untouched, and a port that outlasts the capture test goes
        // straight to 100. Neither case draws.
        if (code == kElemCodePort) {
            if (capture) c.damage[slot] = 100;
            continue;
        }
        // Capture adds 25 plus a draw and may reach 100, while other damage stops at 99. A factory
        // at 90 hit for 15 ends at 99 rather than 105.
        if (capture)
            c.damage[slot] = uint8_t(std::min(100, c.damage[slot] + 25 + EngRandom1(75)));
        else
            c.damage[slot] = uint8_t(std::min(99, c.damage[slot] + EngRandom1(percent)));
        if (code != kElemCodeManpower) continue;
        // Only manpower gets this far. The first draw favours large counts, and the second is made
        // only if the first succeeds, so the number of draws varies from slot to slot.
        if (EngRandom1(6) < c.fNum[slot] && EngRandom(100) < percent) {
            --c.fNum[slot];
            const int side = c.player;
            // The side must lie within the three counters, and a counter that has reached the
            // 16-bit limit stays there instead of wrapping.
            if (side >= 0 && side < 3 && gGameState.manpowerLostToDamage[side] < INT16_MAX)
                ++gGameState.manpowerLostToDamage[side];
        }
        // This reads the count after the possible loss above, so a slot that has just lost a
        // centre is less likely to be evacuated.
        if (EngRandom1(4) < c.fNum[slot]) {
            // The first draw is stored in its own statement because the order in which two draws
            // inside one comparison are made is not fixed by the language.
            const int a = EngRandom(4);
            if (a < EngRandom(percent)) EvacuateFactory(location, slot);
        }
    }
    // Units of another side attached to the location are lost with it; they
    // come back as arrivals a few turns on.
    const int ref = location + kMaxUnits;
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        // The owner is read as it stands at the call. For a captured location, who counts as
        // another side depends on whether c.player has already been changed.
        if (u.type == 0 || u.hhq != ref || u.player == c.player) continue;
        DestroyUnit(id, true, false);
        // Position and delay are written after DestroyUnit so that they hold whatever it left in
        // the record.
        u.x = 0;
        u.y = 0;
        u.delay = kAttachedUnitArrivalDelay;
        NoteUnitPositionChange();
    }
}

namespace {

// Draws on the unit's own random stream, not the shared one behind EngRandom. Swapping one for the
// other changes the results of later draws on both.
int rr(int unit, int n) {
    return GetUnitRandom(unit, n);
}

constexpr int kMaxSupplyState = 101;
constexpr int kNoDistance = 999;

// Values from 1 to 101 count as supplied; 0 and anything above 101 do not.
bool InSupplyState(int unit) {
    const int s = gUnits[unit].inSupply;
    return s >= 1 && s <= kMaxSupplyState;
}

// Puts the unit on the hex with its movement spent and the losses of the
// way there, twice when `twice` holds.
void FallBackTo(int unit, int x, int y, bool twice) {
    PlaceUnitInHex(unit, x, y, false);
    gUnits[unit].cur = 0;
    ApplyRetreatAttrition(unit);
    if (twice) ApplyRetreatAttrition(unit);
}

void LoseUnit(int unit) {
    // The loss is recorded before DestroyUnit takes the unit out of play.
    RecordBattleLost(unit, true);
    DestroyUnit(unit, true, true);
}

// A hex that unit may fall back into: on the map, at most two units, and
// open to it.
bool CanTakeRefuge(int unit, int x, int y) {
    // Column 0 is refused, so the (0, 0) of a search that found nothing counts as no refuge.
    return x > 0 && IsHexOnRulesMap(x, y) && ListUnitsInHex(x, y, UnitListFilter::kAll) <= 2 &&
           CanUnitEnterHex(unit, x, y);
}

// The friendly unit a displaced unit falls back to: its own nearest fit
// subordinate, else the nearest unit of its nation well behind the front.
int FindFallbackUnit(int unit) {
    const Unit_s& u = gUnits[unit];
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    int best = 0, bestDist = kNoDistance;
    for (int id = 1; id < last; ++id) {
        const Unit_s& f = gUnits[id];
        if (id == unit || f.type == 0 || f.hhq != unit || f.x < 1 || f.hq != 0 || f.delay > 0) continue;
        if (f.routed || IsUnitWeak(id) || !IsCombatUnit(id)) continue;
        if (ListUnitsInHex(f.x, f.y, UnitListFilter::kAll) >= 3 || !CanUnitEnterHex(unit, f.x, f.y)) continue;
        if (IsEnemyAdjacent(f.x, f.y, f.player)) continue;
        const int d = UnitDistance(unit, id);
        // A subordinate in the unit's own hex, at distance 0, offers no way out and is passed
        // over. On equal distances the lower id wins.
        if (d > 0 && d < bestDist) {
            bestDist = d;
            best = id;
        }
    }
    if (best) return best;
    bestDist = kNoDistance;
    // Nothing moves during the search: the enemy's distances from the
    // candidates' hexes come from one flood, made when the first candidate
    // needs one, instead of a walk of the unit table for each.
    static std::vector<int16_t> enemyGrid(kWorkGridCells);
    bool filled = false;
    const auto enemyWithinFive = [&](int id) {
        // A unit whose hex has no cell in the work grid is measured by the direct walk, as are all
        // candidates when the plain grids setting is on.
        const int i = PlainEnemyDistanceGrids() ? -1 : WorkGridIndex(gUnits[id].x, gUnits[id].y);
        if (i < 0) return NearestEnemyCombatUnitDistance(id) <= 5;
        // The buffer is static and keeps the distances of an earlier search, possibly for the
        // other side. It must be refilled once in each call before it is read.
        if (!filled) {
            FillEnemyCombatDistanceGrid(u.player, enemyGrid.data());
            filled = true;
        }
        return enemyGrid[size_t(i)] <= 5;
    };
    for (int id = 1; id < last; ++id) {
        const Unit_s& f = gUnits[id];
        if (id == unit || f.type == 0 || f.player != u.player || f.x < 1 || f.hq != 0) continue;
        // Slovak units may fall back to German ones, but not the other way round.
        const bool nation = f.nat == u.nat || (u.nat == kNationSlovakia && f.nat == kNationGermany);
        // The nation is tested first, so the flood behind enemyWithinFive is not run until a
        // candidate of the right nation turns up.
        if (!nation || enemyWithinFive(id) || IsEnemyAdjacent(f.x, f.y, f.player)) continue;
        if (!IsCombatUnit(id) || ListSideUnitsInHex(f.x, f.y, f.player) >= 3) continue;
        if (!CanUnitEnterHex(unit, f.x, f.y)) continue;
        const int d = UnitDistance(unit, id);
        if (d < bestDist) {
            bestDist = d;
            best = id;
        }
    }
    return best;
}

} // namespace

// With morale 60 and a stock of 1000, a draw of 45 costs 100 and a draw of 75 costs 500. Divisions
// round down, so a stock of 9 that passes the morale test loses nothing, and a negative stock is
// set to 0.
int LoseUnitStock(int unit, int32_t& stock) {
    const int32_t before = std::max<int32_t>(0, stock);
    const int32_t loss = rr(unit, 100) < gUnits[unit].morale ? before / 10 : before / 2;
    stock = before - loss;
    return loss;
}

int SeizeUnitStores(int unit, int kind) {
    if (!IsUnitId(unit)) return 0;
    Unit_s& u = gUnits[unit];
    // The conditional yields the field itself, not a copy, which is how LoseUnitStock reduces the
    // right stock. All three fields must stay int32_t for that, and any kind other than 1 or 2
    // means fuel.
    const int32_t loss = LoseUnitStock(unit, kind == 1 ? u.sup : kind == 2 ? u.ammo : u.fuel);
    // A second morale draw, separate from the one that set the loss, decides how much the enemy
    // gets. Of 6000 supplies lost, a steady unit yields 6000 / 150 = 40 and a shaken one 6000 / 30
    // = 200.
    const bool steady = rr(unit, 100) < u.morale;
    const int divisor = kind == 1   ? (steady ? 150 : 30)
                        : kind == 2 ? (steady ? 200 : 50)
                                    : (steady ? 100 : 20);
    return loss / divisor;
}

void CheckLeaderKilledInRetreat(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    if (!IsCommandHqLevel(u.hq)) return;
    // Both draws must succeed, which comes to about 5 in 100 with inSupply at 0 and under 1 in 100
    // otherwise. The second draw is made only after the first succeeds.
    const bool dies = u.inSupply == 0 ? rr(unit, 1000) < 500 && rr(unit, 100) < 10
                                      : rr(unit, 1000) < 150 && rr(unit, 100) < 5;
    if (!dies) return;
    ReplaceKilledCommander(unit, u"%s %s commander, %s %s %s, was KILLED during retreat");
}

void HandCommandFromDeadLeader(int unit, int fresh) {
    if (!IsUnitId(unit) || !IsLeaderId(fresh)) return;
    Unit_s& u = gUnits[unit];
    // The old leader's id is kept before u.leader is overwritten, since his own record is closed
    // below.
    const int dead = u.leader;
    LeaderAt(fresh).unit = int16_t(unit);
    LeaderAt(fresh).dismissDelay = 0;
    u.leader = int16_t(fresh);
    // The unit may have had no commander, in which case there is no record to close.
    if (IsLeaderId(dead)) {
        Leader_s& d = LeaderAt(dead);
        d.unit = 0;
        d.dismissDelay = 0;
        d.pol = 0;
        d.delay = kLeaderKilled;
    }
}

void ReplaceKilledCommander(int unit, const char16_t* killedText) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const bool otherSide = u.player != gGameState.playerSide;
    // Without a successor the function ends here: the old commander stays in place and nothing is
    // announced, even though the roll went against him.
    const int fresh = AssignBestLeader(unit, otherSide);
    if (fresh <= 0 || !IsLeaderId(fresh)) return;
    // The id is taken before the handover replaces u.leader, because the messages below still name
    // the dead leader.
    const int dead = u.leader;
    HandCommandFromDeadLeader(unit, fresh);
    const std::u16string name = UnitNameWide(unit), type = UnitTypeNameWide(unit);
    const std::u16string title = LeaderTitleText(dead), first = LeaderFirstNameText(dead),
                         last = LeaderSurnameText(dead);
    const std::u16string newTitle = LeaderTitleText(fresh), newFirst = LeaderFirstNameText(fresh),
                         newLast = LeaderSurnameText(fresh);
    if (!otherSide) {
        // killedText has to take exactly five strings in this order, here and in the event message
        // below.
        ShowTimedMessage(killedText, name.c_str(), type.c_str(), title.c_str(), first.c_str(), last.c_str());
        ShowTimedMessage(u"%s %s %s takes command of %s %s", newTitle.c_str(), newFirst.c_str(),
                         newLast.c_str(), name.c_str(), type.c_str());
    } else {
        AddEventMessage(kEventCatLeaders + kEventHeldBack, killedText, name.c_str(), type.c_str(),
                        title.c_str(), first.c_str(), last.c_str());
        AddEventMessage(kEventCatLeaders + kEventHeldBack, u"%s %s %s took command of %s %s",
                        newTitle.c_str(), newFirst.c_str(), newLast.c_str(), name.c_str(), type.c_str());
    }
}

HexXY_s FindRetreatHex(int unit) {
    if (!IsUnitId(unit)) return {0, 0};
    const Unit_s& f = gUnits[unit];
    // With fewer than three units in the friendly unit's own hex, that hex is the answer, and no
    // enemy test is made for it.
    if (ListUnitsInHex(f.x, f.y, UnitListFilter::kAll) < 3) return {f.x, f.y};
    HexXY_s best{0, 0};
    // Starting at 1 means a neighbour needs an enemy distance of at least 2. The farthest from the
    // enemy wins and the first direction wins ties: distances 3, 5 and 5 give the second hex.
    int bestDist = 1;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(f.x, f.y, d, &nx, &ny)) continue;
        if (HexControlAt(nx, ny).owner != f.player || ListUnitsInHex(nx, ny, UnitListFilter::kAll) >= 3)
            continue;
        if (IsEnemyAdjacent(nx, ny, f.player)) continue;
        const int dist = NearestEnemyDistanceToHex(nx, ny, f.player);
        if (dist > bestDist) {
            bestDist = dist;
            best = {nx, ny};
        }
    }
    return best;
}

namespace {

bool gPlainFallbackSearch = false;

// Whether the unit may fall back to the location: its side's, linked to the
// main network, enterable, quiet and not crowded. These tests draw nothing;
// the filter of a unit list among them rewrites units' sides from their
// nations (nothing, once every unit's side agrees with its nation).
// Cells of the work grid within a box of two hexes each way of a unit (the
// box covers every hex two steps away). A location outside every box has no
// unit standing in or around it: whatever the hexes' chains list, the enemy
// is not adjacent, it is under no pressure, and the tests that say so count
// no unit and rewrite none (they pass over units that stand elsewhere).
class UnitsWithinTwo_c {
  public:
    UnitsWithinTwo_c() : marks_(Marks()) {
        std::fill(marks_.begin(), marks_.end(), uint8_t(0));
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            // A unit off the map (column 0) lies beyond the box of every
            // hex answered from the marks.
            if (u.type == 0 || u.x < 1 || !IsHexOnWorkGrid(u.x, u.y)) continue;
            // The box is clipped at the grid's edges. A unit at (10, 20) marks columns 8 to 12 and
            // rows 18 to 22. Cells run column by column, and MayHaveUnits must compute the index
            // the same way.
            for (int bx = std::max(u.x - 2, 0); bx <= std::min(u.x + 2, kWorkGridColumns - 1); ++bx)
                for (int by = std::max(u.y - 2, 0); by <= std::min(u.y + 2, kWorkGridRows - 1); ++by)
                    marks_[size_t(bx * kWorkGridRows + by)] = 1;
        }
    }
    // False only for a hex whose box lies on the work grid, clear of column
    // 0, and holds no unit.
    bool MayHaveUnits(int x, int y) const {
        // Near the edges the marks cannot vouch for the whole box, so the answer is true and the
        // full tests run. Column 3 is the first whose box, columns 1 to 5, stays clear of column
        // 0.
        if (x < 3 || y < 2 || x > kWorkGridColumns - 3 || y > kWorkGridRows - 3) return true;
        return marks_[size_t(x * kWorkGridRows + y)] != 0;
    }

  private:
    // One grid for every search: a search makes its marks afresh, and no
    // search runs inside another.
    static std::vector<uint8_t>& Marks() {
        static std::vector<uint8_t> marks(size_t(kWorkGridColumns) * kWorkGridRows, 0);
        return marks;
    }
    std::vector<uint8_t>& marks_;
};

// pure: every unit's side follows its nation, so that the tests rewrite no
// side and the pressure test may stop at the first hex holding units.
bool IsFallbackLocation(int unit, int loc, const UnitsWithinTwo_c* near = nullptr, bool pure = false) {
    if (!IsLiveLocation(loc)) return false;
    const Unit_s& u = gUnits[unit];
    const bool finnish = u.nat == kNationFinland;
    const City_s& c = gCities.city[loc];
    if (c.player != u.player || !c.linkedToMain || !IsHexInPlayArea(c.x, c.y)) return false;
    if (!CanUnitEnterHex(unit, c.x, c.y)) return false;
    // Hungarian locations give no refuge before July 1941.
    if (c.nat == kNationHungary && IsDateBefore(1941, 7, 1)) return false;
    // Rows 13 and 14 form a border that works one way for each group: other Axis units south of it
    // may not fall back north, and Finnish units north of it may not fall back south. A Finnish
    // unit at row 20 may still go to row 10.
    if (u.player == kSideAxis && !finnish && c.y < 14 && u.y > 13) return false;
    if (u.player == kSideAxis && finnish && c.y > 13 && u.y < 14) return false;
    // Without marks the enemy tests always run. With them, a location that has no unit near skips
    // both, which changes the cost but not the answer.
    if ((!near || near->MayHaveUnits(c.x, c.y)) &&
        (IsEnemyAdjacent(c.x, c.y, u.player) ||
         (pure ? IsUnderEnemyPressure(c.x, c.y, u.player) : RateEnemyPressure(c.x, c.y, u.player) > 0)))
        return false;
    return ListSideUnitsInHex(c.x, c.y, u.player) <= 2;
}

// The distance to a location that the search weighs: westward for the
// Axis and eastward for the Soviets counts twice.
int FallbackDistance(int unit, const City_s& c) {
    const Unit_s& u = gUnits[unit];
    int d = (c.x == u.x && c.y == u.y) ? 0 : HexDistance(u.x, u.y, c.x, c.y);
    // The column difference is added on top of the distance. For a Soviet unit at column 100, a
    // town 10 hexes away at column 90 weighs 20, while one 10 hexes away at column 110 weighs 10.
    if (u.player == kSideSoviet && u.x - c.x > 0) d += u.x - c.x;
    if (u.player == kSideAxis && c.x - u.x > 0) d += c.x - u.x;
    return d;
}

// The straightforward form of the search. FindFallbackCity must make the same draws in the same
// order, so a change to the choice or the widening here has to be made there as well.
HexXY_s FindFallbackCityPlain(int unit) {
    const bool hq = gUnits[unit].hq > 0;
    int reach = hq ? 25 : 8 + EngRandom1(4);
    for (;;) {
        int chosen = 0;
        const int count = LocationCount();
        for (int loc = 1; loc < count; ++loc) {
            if (!IsFallbackLocation(unit, loc)) continue;
            const int d = FallbackDistance(unit, gCities.city[loc]);
            // A town must lie beyond the draw plus one: after a draw of 3, distance 4 is refused
            // and 5 passes if it is under the reach. Very near towns are thus often skipped. The
            // draw comes first, so it is made even for towns out of reach.
            if (EngRandom1(5) + 1 < d && d < reach) {
                chosen = loc;
                // The reach shrinks to the chosen distance, so a later town replaces this one only
                // if it is strictly nearer.
                reach = d;
            }
        }
        if (chosen) return {gCities.city[chosen].x, gCities.city[chosen].y};
        // Tested before the widening, so one last pass runs beyond the limit. A unit starting at
        // 10 searches with 10, 14, 18 and 22 and then gives up; an HQ starting at 25 ends with
        // 101.
        const bool more = reach < (hq ? 100 : 20);
        reach += 4;
        if (!more) return {0, 0};
    }
}

struct FallbackEntry_s {
    int loc;
    int d;
};

// Whether every unit's side is the side of its nation: the unit lists'
// rewrite of a side from its nation then writes what is already there.
bool EveryUnitSideFollowsNation() {
    for (int id = 0; id < kMaxUnits; ++id)
        if (gUnits[id].player != NationToSide(gUnits[id].nat)) return false;
    return true;
}

// Every unit's side, to tell whether a pass of the tests rewrote one.
std::vector<int16_t> UnitSides() {
    std::vector<int16_t> sides(kMaxUnits);
    for (int id = 0; id < kMaxUnits; ++id)
        sides[size_t(id)] = gUnits[id].player;
    return sides;
}

} // namespace

HexXY_s FindFallbackCity(int unit) {
    if (!IsUnitId(unit)) return {0, 0};
    if (gPlainFallbackSearch) return FindFallbackCityPlain(unit);
    // Each pass widens the reach and asks every location again. The tests
    // read tables that only they may write (a unit's side set from its
    // nation), so once a pass leaves every side as it was, the next passes
    // find the same locations at the same distances: those are kept, and
    // each pass draws for them in the same order as before.
    const bool hq = gUnits[unit].hq > 0;
    int reach = hq ? 25 : 8 + EngRandom1(4);
    // Static only to keep its memory between calls. It is cleared below so that no location from
    // an earlier unit's search survives.
    static std::vector<FallbackEntry_s> found;
    found.clear();
    bool settled = false;
    // When no side can be rewritten the first pass settles at once.
    const bool pure = EveryUnitSideFollowsNation();
    for (;;) {
        if (!settled) {
            // The copy of the sides serves only to detect a rewrite, so it is left out when none
            // can occur.
            const std::vector<int16_t> before = pure ? std::vector<int16_t>() : UnitSides();
            found.clear();
            const int count = LocationCount();
            // The tests move no unit: the marks hold for the whole pass.
            const UnitsWithinTwo_c near;
            for (int loc = 1; loc < count; ++loc)
                if (IsFallbackLocation(unit, loc, &near, pure))
                    found.push_back({loc, FallbackDistance(unit, gCities.city[loc])});
            settled = pure || UnitSides() == before;
        }
        int chosen = 0;
        // The entries stand in location order and each takes one draw before its distance is
        // compared. Sorting them or testing the reach first would break the match with
        // FindFallbackCityPlain.
        for (const FallbackEntry_s& e : found)
            if (EngRandom1(5) + 1 < e.d && e.d < reach) {
                chosen = e.loc;
                reach = e.d;
            }
        if (chosen) return {gCities.city[chosen].x, gCities.city[chosen].y};
        const bool more = reach < (hq ? 100 : 20);
        reach += 4;
        if (!more) return {0, 0};
    }
}

void SetPlainFallbackSearch(bool plain) {
    gPlainFallbackSearch = plain;
}

// The branches are tried in order and the first that fits ends the matter, so their sequence is a
// rule: stocks are given up before the unit's fate is decided, and a unit that is then lost has
// still handed over its share.
void DisplaceUnit(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0 || gEditorMode) return;
    NoteForcedMove(unit);
    Unit_s& u = gUnits[unit];
    u.loaded = 0;
    // A fort cannot move, so it is destroyed without asking for its return as a reinforcement.
    if (GetUnitObType(unit) == kObTypeFort) {
        DestroyUnit(unit, false, true);
        return;
    }
    // Stocks left behind.
    int supplies = 0, fuel = 0;
    const bool partisan = GetUnitObClass(unit) == kObClassPartisan;
    if (IsCommandHqLevel(u.hq)) {
        // This gate comes on top of the draws inside the call. With inSupply at 0 it passes about
        // 20 times in 100, which leaves the commander roughly 1 chance in 100 of dying.
        if (rr(unit, 1000) < (u.inSupply == 0 ? 200 : 10)) CheckLeaderKilledInRetreat(unit);
        supplies = SeizeHqStores(unit, 1);
        fuel = SeizeHqStores(unit, 2);
    } else if (!(partisan && u.hq == 0)) {
        // Supplies draw before ammunition: two statements fix the order.
        const int seizedSupplies = SeizeUnitStores(unit, 1);
        const int seizedAmmunition = SeizeUnitStores(unit, 2);
        // Ammunition is counted as supply. Shares of 2500 and 1700 make 4200 / 2000 = 2 tons, and
        // a sum below 2000 yields none.
        supplies = (seizedSupplies + seizedAmmunition) / 2000;
        fuel = SeizeUnitStores(unit, 3) / 2000;
    }
    const int captor = gLastMovedUnit;
    // The last moved unit counts as captor only if it belongs to the enemy. Without one, or
    // without an HQ above it, the stocks are gone all the same.
    if (IsUnitId(captor) && supplies + fuel > 0 && gUnits[captor].player == GetOtherSide(u.player)) {
        const int hq = SuperiorHqUnit(captor);
        if (hq > 0) {
            Unit_s& h = gUnits[hq];
            // The dump slots of the HQ keep their tons in the dam field, which is 16 bits wide, so
            // the sum is capped before it is stored.
            h.sqd[kHqSupplyDumpSlot].dam =
                int16_t(std::min(INT16_MAX, h.sqd[kHqSupplyDumpSlot].dam + supplies));
            h.sqd[kHqFuelDumpSlot].dam = int16_t(std::min(INT16_MAX, h.sqd[kHqFuelDumpSlot].dam + fuel));
            ShowTimedMessage(u"%s %s units capture %d tons of supply and %d tons of fuel",
                             UnitNameWide(hq).c_str(), UnitTypeNameWide(hq).c_str(), supplies, fuel);
        }
    }
    if (u.routed && u.inSupply == 0) {
        LoseUnit(unit);
        return;
    }
    if (partisan) {
        // A visible, ready partisan fights a captor that is a combat unit, and any other visible
        // one takes retreat losses. A hidden partisan slips away without either.
        if (IsCombatUnit(captor) && IsUnitReady(unit) && u.hidden == 0)
            ResolvePartisanCombat(captor, unit);
        else if (u.hidden == 0)
            ApplyRetreatAttrition(unit);
        const HexXY_s hide = FindPartisanHideout(u.x + 1, u.y);
        if (hide.x == 0 && hide.y == 0) {
            DestroyUnit(unit, true, false);
        } else {
            // The unit must leave the hex's chain while its coordinates still name that hex.
            if (u.x > 0) UnlinkUnitFromHex(unit);
            u.x = hide.x;
            u.y = hide.y;
            NoteUnitPositionChange();
            // A partisan already in or next to the hideout is merged with this one. The unit
            // itself may turn up in the search and is excluded.
            const int other = FindPartisanNearHex(hide.x, hide.y);
            if (other > 0 && other != unit) AbsorbUnit(other, unit);
        }
        // The unit may have been destroyed or merged away by now, so its record is marked hidden
        // only if it still holds a unit.
        if (gUnits[unit].type != 0) {
            gUnits[unit].hidden = 1;
            gUnits[unit].detect = 0;
        }
        RebuildUnitHexIndex();
        return;
    }
    // Support units look for no refuge: they take the losses and leave the map, with (0, 0) as
    // their position.
    if (GetUnitObClass(unit) == kObClassSupport) {
        ApplyRetreatAttrition(unit);
        // The old hex is remembered because the zones of control around it are refreshed after the
        // coordinates have been cleared.
        const int ox = u.x, oy = u.y;
        if (u.x > 0) UnlinkUnitFromHex(unit);
        u.x = 0;
        u.y = 0;
        NoteUnitPositionChange();
        if (IsHexOnRulesMap(ox, oy)) RefreshZocAround(ox, oy);
        return;
    }
    // The match is made on the unit's full name, so renaming such an HQ changes whether it
    // disbands here from October 1941 on.
    if (u.hq > 0 &&
        (UnitFullNameContains(unit, "Military District") || UnitFullNameContains(unit, "Defense Zone")) &&
        !IsDateBefore(1941, 10, 1)) {
        DisbandUnit(unit);
        return;
    }
    if (u.routed || IsUnitWeak(unit) || u.hq > 0) {
        HexXY_s c{0, 0};
        const int h = SuperiorHqUnit(unit);
        // Falling back beside the superior HQ is open only to units that are not HQs themselves,
        // and only from turn 2 on.
        if (u.hq == 0 && h > 0 && h != unit && gGameState.turn >= 2) {
            const int hs = gUnits[h].inSupply;
            // Either both unit and HQ are supplied, or the unit is within one hex of its HQ.
            if ((InSupplyState(unit) && hs >= 1 && hs <= kMaxSupplyState) || UnitDistance(unit, h) < 2) {
                const uint64_t found =
                    FindNearestFreeFriendlyHex({gUnits[h].x, gUnits[h].y, gUnits[h].player, 3});
                c = {PackedHexX(found), PackedHexY(found)};
            }
        }
        // A supplied unit or an HQ exchanges a missing, crowded or threatened hex for a town. An
        // unsupplied unit that is no HQ has only the hex near its superior, and is lost below if
        // there is none.
        if (InSupplyState(unit) || u.hq > 0) {
            if ((c.x == 0 && c.y == 0) || !IsHexOnRulesMap(c.x, c.y) ||
                ListUnitsInHex(c.x, c.y, UnitListFilter::kAll) > 2 || (h > 0 && UnitDistance(unit, h) > 10) ||
                IsEnemyControlAdjacent(c.x, c.y, u.player))
                c = FindFallbackCity(unit);
        }
        // A refuge equal to the present hex is no retreat, so the unit is lost then too.
        // Unsupplied units pay the losses of the way twice.
        if (CanTakeRefuge(unit, c.x, c.y) && !(c.x == u.x && c.y == u.y))
            FallBackTo(unit, c.x, c.y, !InSupplyState(unit));
        else
            LoseUnit(unit);
        return;
    }
    // Only fit units that are no HQs reach this point; they fall back on another unit instead of a
    // town.
    const int f = FindFallbackUnit(unit);
    if (f == 0) {
        LoseUnit(unit);
        return;
    }
    const HexXY_s c = FindRetreatHex(f);
    if (c.x == 0 && c.y == 0) {
        LoseUnit(unit);
        return;
    }
    FallBackTo(unit, c.x, c.y, gUnits[unit].inSupply == 0);
    RebuildUnitHexIndex();
}

bool IsHexAreaEmpty(int x, int y) {
    auto empty = [](int hx, int hy) {
        // Hexes outside columns 1 to 183 and rows 0 to 139 count as empty, and the range test must
        // come first because it guards the table access.
        return !(hx >= 1 && hx <= 183 && hy >= 0 && hy <= 139) || HexAt(hx, hy).firstUnit == 0;
    };
    if (!empty(x, y)) return false;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (GetHexNeighbour(x, y, d, &nx, &ny) && !empty(nx, ny)) return false;
    }
    return true;
}

int FindPartisanNearHex(int x, int y) {
    if (const int p = FindPartisanInHex(x, y, false)) return p;
    for (int d = 0; d < 6; ++d) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, d, &nx, &ny) || HexControlAt(nx, ny).owner != kSideAxis) continue;
        if (const int p = FindPartisanInHex(nx, ny, false)) return p;
    }
    return 0;
}

HexXY_s FindPartisanHideout(int x, int y) {
    // Each pass covers a full square, not just its rim: i = 2 tries 25 hexes and i = 3 tries 49,
    // those 25 among them. Hexes near the centre therefore get a new chance on every pass.
    for (int i = 2; i <= 9; ++i) {
        for (int hx = x - i; hx <= x + i; ++hx) {
            for (int hy = y - i; hy <= y + i; ++hy) {
                // Only part of the map qualifies: (60, 50) passes, while (70, 100) is too far west
                // for its row and (90, 10) too far west for the top rows.
                if (!(hx > 54 && (hy < 95 || hx > 75) && (hy > 14 || hx > 99))) continue;
                // In this corner about one hex in ten goes on to the other tests. The draw
                // precedes the map and ownership tests, so moving it would alter the random
                // sequence.
                if (hx < 70 && hy < 45 && EngRandom(100) > 9) continue;
                if (!IsHexOnRulesMap(hx, hy) || HexControlAt(hx, hy).owner != kSideAxis) continue;
                if (!(hy > 14 || hx > 100)) continue;
                int nearest = 0, nearestDist = INT32_MAX;
                const int count = LocationCount();
                for (int loc = 1; loc < count; ++loc) {
                    if (!IsLiveLocation(loc)) continue;
                    const int d = HexDistance(hx, hy, gCities.city[loc].x, gCities.city[loc].y);
                    if (d < nearestDist) {
                        nearestDist = d;
                        nearest = loc;
                    }
                }
                // The nearest location must be Soviet by nation, whoever holds it now. On equal
                // distances the lower number decides.
                if (nearest == 0 || gCities.city[nearest].nat != kNationSoviet) continue;
                const int terrain = GetHexTerrain(hx, hy);
                // Terrain 3 to 7 gives a chance of 30 in 100 and other land 5. The -1 for water is
                // a chance no draw can meet.
                const int w = terrain >= 3 && terrain <= 7 ? 30 : terrain == kTerrainWater ? -1 : 5;
                // The hex and its neighbours must normally be empty. From the sixth pass on, a hex
                // that already holds a partisan will do as well, and DisplaceUnit then merges the
                // two.
                if (EngRandom(100) < w &&
                    ((i > 5 && FindPartisanInHex(hx, hy, false)) || IsHexAreaEmpty(hx, hy)))
                    return {hx, hy};
            }
        }
    }
    return {0, 0};
}
