// Destroying a unit in combat: its log entry, a partisan remnant, the fate of
// its elements and men, captured weapons, an air base's planes, and its
// return as a reinforcement or its end.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ai/values/enemy_distance.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/element_types.h"
#include "forces/units/truck_loss.h"
#include "forces/units/unit_services.h"
#include "ground/attacks/forced_moves.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/cut_off.h"
#include "ground/attacks/displacement.h"
#include "ground/zoc/zone_control.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/base_morale.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"
#include "forces/leaders/rank_titles.h"

namespace {

// Written to delay at the very end of DestroyUnit, on the path where the unit does not come back
// as a reinforcement.
constexpr int kOutOfPlay = 1300;
// Percent, tested once per destroyed unit and only after the other remnant conditions hold, so
// units that cannot leave one take no draw.
constexpr int kRemnantChance = 20;
constexpr int kElemCodeRifleSquad = 1;
constexpr int kElemCodeCavalrySquad = 3;

int DestructionRand(int unit, int n) {
    return GetUnitRandom(unit, n);
}

// Capture chance in tenths by element class.
int CaptureChance(int elemClass) {
    switch (elemClass) {
    case 2:
        return 7;
    case 3:
        return 5;
    case 7:
        return 4;
    case 8:
        return 3;
    case 9:
        return 5;
    // Any class not listed scores 0, so the roll in CheckWeaponCapture fails whatever it draws. A
    // class with chance 7 passes on draws 0 to 6.
    default:
        return 0;
    }
}

// The sum is made in 64 bits and then clamped, so a counter at the int32 limit stays there instead
// of wrapping to a negative stock.
void AddSaturated(int32_t& c, int64_t by) {
    c = int32_t(std::clamp<int64_t>(int64_t(c) + by, INT32_MIN, INT32_MAX));
}

// An element (and its men) goes back to its nation's pools.
void ReturnToPools(int nation, int type, int men) {
    // A nation without pools gets nothing back: neither the element nor its men are booked
    // anywhere by this call.
    if (!IsPoolNation(nation)) return;
    AddSaturated(ElemPoolAt(gElemPool, nation, type), 1);
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    if (manpower > 0 && men > 0) AddSaturated(ElemPoolAt(gElemPool, nation, manpower), men);
}

// Books men without an element, for the surplus left when a squad joins a smaller remnant squad.
// Zero or negative counts are ignored.
void AddManpower(int nation, int men) {
    const int manpower = FindElementTypeByCode(kElemCodeManpower);
    if (manpower > 0 && men > 0 && IsPoolNation(nation))
        AddSaturated(ElemPoolAt(gElemPool, nation, manpower), men);
}

// Walks the groups stationed at the unit and, for each, the whole plane table. Every plane found
// is booked as lost and its slot emptied, then the group is left with no base and zero strength.
// The group record keeps its player, so it stays in use.
void WipePlanesOfBase(int unit) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& group = gAirGroups[g];
        if (group.player == 0 || group.base != unit) continue;
        for (int p = 1; p < kMaxPlanes; ++p) {
            Plane_s& plane = gPlanes[p];
            if (plane.group != g || plane.acType == 0) continue;
            // The loss is booked by aircraft type, so this has to come before acType is zeroed
            // below.
            AddAircraftLoss(plane.acType, group.player);
            if (group.player >= 0 && group.player < 4) ++gGameState.planesLost[group.player];
            plane.flight = -1;
            plane.state = 0;
            // The pilot's record is kept and just loses its link to the plane. This needs
            // plane.pilot, so it must precede the reset to -1.
            if (IsPilotId(plane.pilot)) PilotAt(plane.pilot).plane = 0;
            plane.pilot = -1;
            plane.acType = 0;
        }
        group.withdraw = 0;
        group.base = 0;
        group.delay = 999;
        group.ready = 0;
        group.reserve = 0;
        group.damaged = 0;
        group.total = 0;
    }
}

} // namespace

// One element that was lost may fall to the captor. A first roll stops most attempts, then
// vehicles go straight to the captor's trucks while other elements must also pass the roll for
// their class. Returns true when something was taken; no men are booked with it.
bool CheckWeaponCapture(int, int y, int type, int captor) {
    if (EngRandom1(100) <= 70) return false;
    if (!IsGroundElemId(type) || type == 0) return false;
    // Vehicles skip the class roll and the pools: TruckGain books them, which is how
    // DestroyUnitSquads gets its count of captured trucks.
    if (GroundElemAt(type).type == kElemCodeVehicle) {
        TruckGain(captor, 0, 1, 0, "CheckWeaponCapture", true);
        return true;
    }
    if (EngRandom(10) >= CaptureChance(GetElementClass(type))) return false;
    int nation = kNationSoviet;
    // Axis captures are shared out by map row, for allies whose status is 0. Rows below 15 go to
    // Finland, rows 15 to 29 with a 25 percent roll; rows 86 to 94 go to Hungary half the time and
    // rows above 94 to Rumania half the time. At y = 90 a failed Hungarian roll leaves Germany, as
    // the Rumanian band starts at 95.
    if (captor == kSideAxis) {
        const uint8_t* status = gGameState.nationStatus;
        nation = kNationGermany;
        if (status[kNationFinland] == 0 && (y < 15 || (y < 30 && EngRandom(100) < 25)))
            nation = kNationFinland;
        else if (status[kNationHungary] == 0 && y >= 86 && y <= 94 && EngRandom(100) < 50)
            nation = kNationHungary;
        else if (status[kNationRumania] == 0 && y > 94 && EngRandom(100) < 50)
            nation = kNationRumania;
    }
    AddSaturated(ElemPoolAt(gElemPool, nation, type), 1);
    // A captured weapon raises the built total as well as the pool, so the two counters move
    // together.
    AddSaturated(ElemPoolAt(gElemBuilt, nation, type), 1);
    return true;
}

// Books one element that got away, not one that was lost: its men, and a gun or armoured vehicle
// according to its class. Outside a valid current battle nothing is counted.
void AddBattleLossCounts(int unit, int type) {
    if (!IsUnitId(unit) || gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return;
    const int side = gUnits[unit].player;
    if (side < 0 || side > 3) return;
    Battle_s& b = gBattles[gCurrentBattle];
    AddSaturated(b.menEscaped[side], GroundElemAt(type).men);
    const int c = GetElementClass(type);
    if (c == 2) AddSaturated(b.gunsEscaped[side], 1);
    if (c == 3 || c == 4 || c == 7 || c == 8 || c == 9) AddSaturated(b.afvEscaped[side], 1);
}

// Adds the unit to the list of destroyed units. It copies name, place and side from the live
// record, so it must run before the position is cleared. Partisans are not listed.
void RecordLostUnit(int unit, int cause) {
    if (!IsUnitId(unit) || GetUnitObClass(unit) == kObClassPartisan) return;
    const Unit_s& u = gUnits[unit];
    int free = -1;
    for (int i = 0; i < kMaxDestroyedUnits; ++i) {
        const DestroyedUnit_s& e = gDestroyedUnits[i];
        // Entries are filled from the front, so the first empty one ends the search and no
        // duplicate can lie behind it.
        if (e.obType == 0) {
            free = i;
            break;
        }
        // The same type and name in the same turn counts as the same loss, which keeps a second
        // call from listing the unit twice.
        if (e.turn == gGameState.turn && e.obType == u.type &&
            std::strncmp(e.name, u.name, std::min(sizeof e.name, sizeof u.name)) == 0)
            return;
    }
    // With the list full, all old entries are dropped and this unit becomes the first of a new
    // list.
    if (free < 0) {
        std::memset(gDestroyedUnits, 0, sizeof gDestroyedUnits);
        free = 0;
    }
    DestroyedUnit_s& e = gDestroyedUnits[free];
    e = DestroyedUnit_s{};
    std::memcpy(e.name, u.name, sizeof e.name);
    e.turn = gGameState.turn;
    e.obType = u.type;
    e.x = u.x;
    e.y = u.y;
    e.cause = uint8_t(cause);
    e.nat = u.nat;
    e.unitId = unit;
    e.side = u.player;
    // Forts get a category by side, 8 for the Axis and 9 otherwise, in place of an echelon.
    if (GetUnitObType(unit) == kObTypeFort)
        e.category = u.player == kSideAxis ? 8 : 9;
    else
        e.category = uint8_t(GetUnitEchelon(unit));
}

// Empties one unit. Each truck is captured or lost, supplies go to zero, damaged elements are
// destroyed, and each ready element rolls to get away. Those that do either join the partisan
// remnant or return to the nation's pools. DestroyUnit calls it for the unit and again for its
// attached units with the same supply, distance and morale values.
void DestroyUnitSquads(int unit, bool inSupply, bool cutOff, bool secondTest, int distanceTerm, int survival,
                       int remnant, int morale, int owner, int captor) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int x = u.x, y = u.y;
    u.morale = int16_t(morale);
    const int vehicle = FindElementTypeByCode(kElemCodeVehicle);
    int lost = 0, captured = 0;
    // Each truck rolls on its own, and the two totals are booked afterwards in one TruckLoss call
    // per cause.
    for (int i = 0; i < std::max(0, u.truck); ++i) {
        if (CheckWeaponCapture(x, y, vehicle, captor))
            ++captured;
        else
            ++lost;
    }
    TruckLoss(owner, u.nat, unit, kTruckLossCombat, 0, lost, 0, "DestroyUnitSquads: 1");
    TruckLoss(owner, u.nat, unit, kTruckLossCaptured, 1, captured, 0, "DestroyUnitSquads: 2");
    u.sup = 0;
    u.ammo = 0;
    u.fuel = 0;
    for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
        Squad_s& s = u.sqd[slot];
        const int type = s.u;
        if (type == 0 || s.num + s.dam <= 0) continue;
        // Damaged elements have no chance to escape. Cause 1 is kMenLostCaptured, so their men
        // count as prisoners rather than as killed or disabled.
        for (int e = s.dam; e > 0; --e) {
            CountDestroyedElement(unit, slot, type, owner, 1, true);
            // A damaged weapon needs this extra 20 percent roll before the capture check; ready
            // elements lost below go to the check directly.
            if (EngRandom(100) < 20) CheckWeaponCapture(x, y, type, captor);
        }
        const int men = GroundElemAt(type).men;
        const int code = GroundElemAt(type).type;
        for (int e = s.num; e > 0; --e) {
            // Draws are taken in this order and stop at the first that destroys. In the first
            // three, high experience helps: with the enemy at distance 4 the term is 20, so in
            // supply the first draw has range 80 and an element with experience 50 is lost when it
            // exceeds 50. The last test, for units out of supply and cut off, ignores experience
            // and destroys from 26 up. DestroyUnit passes leaveRemnant as secondTest.
            const bool destroyed =
                (inSupply && GetUnitRandomGap(unit, distanceTerm + 60, survival) > s.exp) ||
                (inSupply && secondTest && GetUnitRandomGap(unit, distanceTerm + 90, survival) > s.exp) ||
                (!inSupply && DestructionRand(unit, distanceTerm + 120) > s.exp) ||
                (!inSupply && cutOff && DestructionRand(unit, distanceTerm + 100) >= 26);
            if (destroyed) {
                CountDestroyedElement(unit, slot, type, owner, 1, true);
                CheckWeaponCapture(x, y, type, captor);
                continue;
            }
            AddBattleLossCounts(unit, type);
            // Only rifle and cavalry squads can join the remnant, and they must also draw below
            // their own experience.
            if (IsUnitId(remnant) && gUnits[remnant].type != 0 &&
                (code == kElemCodeRifleSquad || code == kElemCodeCavalrySquad) &&
                DestructionRand(unit, 100) < s.exp) {
                Unit_s& rem = gUnits[remnant];
                const int remMen = GroundElemAt(rem.sqd[0].u).men;
                // Free places in the remnant's first slot: the number its type allows, less the
                // ready and damaged elements already there.
                const int room = ObTypeAt(rem.type).sqdNum[0] - rem.sqd[0].dam - rem.sqd[0].num;
                // A squad with fewer men than a remnant squad cannot fill one, so it goes back to
                // the pools whole.
                if (remMen > men) {
                    ReturnToPools(u.nat, type, men);
                } else if (room > 0) {
                    // The remnant squad takes the men it needs and the rest return as manpower: a
                    // squad of 10 joining one of 8 sends back 2.
                    ++rem.sqd[0].num;
                    AddManpower(u.nat, men - remMen);
                } else {
                    ReturnToPools(u.nat, type, men);
                }
                // Without this the element would also reach the pools below and be counted twice.
                continue;
            }
            ReturnToPools(u.nat, type, men);
        }
        // The counts are cleared only now because CountDestroyedElement reads them during both
        // loops. The slot keeps its element type in s.u.
        s.num = 0;
        s.dis = 0;
        s.dam = 0;
        s.fat = 0;
        s.fired = 0;
        s.exp = 0;
        s.expAccum = 0;
    }
}

// Takes a unit out of play: it is logged and unlinked from its hex, its elements and those of its
// attached units are settled, and then it either arrives again as a reinforcement or stays as an
// empty record. The order matters, since supply, neighbours and position are read before later
// steps overwrite them.
void DestroyUnit(int unit, bool returnAsReinforcement, bool leaveRemnant) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    NoteForcedMove(unit);
    NoteUnitLeavesPlay(unit);
    Unit_s& u = gUnits[unit];
    const int owner = u.player;
    const int captor = GetOtherSide(owner);
    if (u.corps > 0) ClearCorpsMembership(u.corps, u.corpsGds);
    RecordLostUnit(unit, 0);
    // Asked while the unit still stands in its hex, before it is unlinked below.
    bool cut = HasNoFriendlyNeighbour(unit);
    int supply = u.inSupply;
    // Supply values above 101 are treated as no supply at all and also as being cut off.
    if (supply > 101) {
        supply = 0;
        cut = true;
    }
    const bool inSupply = supply >= 1 && supply <= 101;
    // In supply, a routed unit that is not cut off gets 200 and a cut-off one gets 100; all other
    // cases get 1. It is passed on to GetUnitRandomGap for the in-supply tests.
    const int survival = inSupply && u.routed && !cut ? 200 : inSupply && cut ? 100 : 1;
    u.inSupply = 0;
    const int x = u.x, y = u.y;
    // A unit with x of 0 or less stands in no hex, so there is nothing to unlink. This comes
    // before the zones around the hex are refreshed.
    if (x > 0) UnlinkUnitFromHex(unit);
    const int nearest = NearestEnemyDistanceToHex(x, y, captor);
    const int distanceTerm = 5 * nearest;
    // A destroyed unit keeps no order status or withdrawal: it comes back,
    // if at all, as a fresh arrival.
    gGameState.unitStatus[unit] = kUnitStatusReady;
    gGameState.unitWithdrawal[unit] = 0;
    u.withdraw = 0;
    u.withdrawTurn = 0;
    // Holds only until DestroyUnitSquads writes the morale worked out below.
    u.morale = 20;
    u.hidden = 1;
    int remnant = 0;
    if (owner == kSideSoviet && u.hq == 0 && leaveRemnant && DestructionRand(unit, 100) < kRemnantChance) {
        remnant = RaisePartisanBattalion(x, y);
        if (IsUnitId(remnant) && remnant > 0) {
            const Unit_s& p = gUnits[remnant];
            const std::u16string pn = UnitNameWide(remnant), pt = UnitTypeNameWide(remnant);
            const std::u16string un = UnitNameWide(unit), ut = UnitTypeNameWide(unit);
            if (gGameState.playerSide == kSideSoviet)
                ShowTimedMessage(u"%s %s formed at %d,%d from the remnants of %s %s", pn.c_str(), pt.c_str(),
                                 p.x, p.y, un.c_str(), ut.c_str());
            else
                AddEventMessage(kEventCatPartisans + kEventHeldBack,
                                u"%s %s formed at %d,%d from the remnants of %s %s", pn.c_str(), pt.c_str(),
                                p.x, p.y, un.c_str(), ut.c_str());
        } else {
            // A failed raise is turned into 0, so that DestroyUnitSquads sends every survivor to
            // the pools.
            remnant = 0;
        }
    }
    int morale = GetUnitBaseMorale(u.nat, unit, true);
    const int level = gGameState.options.words[std::clamp(owner, 0, 3)][kOptMoraleLevel];
    // The option is a percentage: base morale 50 at level 110 becomes 55. The clamp after it keeps
    // the result between 20 and 60, so 60 at level 130 gives 78 and ends as 60.
    if (level != 100) morale = morale * level / 100;
    morale = std::clamp(morale, 20, 60);
    DestroyUnitSquads(unit, inSupply, cut, leaveRemnant, distanceTerm, survival, remnant, morale, owner,
                      captor);
    if (GetUnitStackWeight(unit, true, true) > 0) {
        const int last = std::min<int>(gUnitCount, kMaxUnits);
        for (int id = 1; id < last; ++id) {
            Unit_s& a = gUnits[id];
            // Picks units attached to this one that have no hex of their own. They share its fate,
            // since nothing else would settle their elements here.
            if (id == unit || a.type == 0 || a.hhq != unit || a.x >= 1 || !IsUnitOnMap(id)) continue;
            DestroyUnitSquads(id, inSupply, cut, leaveRemnant, distanceTerm, survival, remnant, morale, owner,
                              captor);
            // A Soviet attached unit is erased together with its aux record, which frees the slot;
            // units of other sides keep their record with emptied squads.
            if (a.player == kSideSoviet) {
                a = Unit_s{};
                gUnitAux[id] = UnitAux_s{};
                NoteUnitPositionChange();
            }
        }
    }
    if (u.hq == kHqAirBase) WipePlanesOfBase(unit);
    if (IsHexOnRulesMap(x, y)) RefreshZocAround(x, y);
    // Only German and Soviet units other than forts can come back; for the rest the request is
    // ignored and they end below.
    if (returnAsReinforcement && (u.nat == kNationGermany || u.nat == kNationSoviet) &&
        GetUnitObType(unit) != kObTypeFort) {
        u.x = 0;
        u.y = 0;
        NoteUnitPositionChange();
        ArriveUnit(unit, 1, true);
        // ArriveUnit may give the unit a new place, so the hex index is built again before
        // returning.
        RebuildUnitHexIndex();
        return;
    }
    // The record keeps its type and name; it is cut from its headquarters, hex and chain, and the
    // delay marks it as not coming back.
    u.hhq = 0;
    u.x = 0;
    u.y = 0;
    u.next = 0;
    u.delay = kOutOfPlay;
    NoteUnitPositionChange();
}
