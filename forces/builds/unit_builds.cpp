/*
 * Creates units and places them on the map or under an HQ: forts, support units, Soviet brigades,
 * divisions and army HQs, and units by name. The builders that place a unit share one path: test
 * the hex, find the type and a free slot, run SetUpNewUnit, place the unit, then fill its first
 * slot and number it. Nothing is written to the slot until the tests have passed, and PlaceNewUnit
 * undoes the set-up if the hex refuses the unit. BuildSupportUnit prefers a reserve unit and
 * leaves the creation of a new one to FormNewSovietSupportUnit.
 */
#include "forces/builds/unit_builds.h"

#include <algorithm>
#include <string>

#include "ai/values/enemy_distance.h"
#include "engine/text/text_conv.h"
#include "forces/builds/build_internals.h"
#include "forces/builds/soviet_force_management.h"
#include "forces/ceil_div.h"
#include "forces/command/admin_points.h"
#include "forces/command/hq_changes.h"
#include "forces/leaders/leader_careers.h"
#include "forces/units/free_elements.h"
#include "forces/units/toe_upkeep.h"
#include "forces/command/unit_orders.h"
#include "forces/units/unit_counts.h"
#include "forces/units/unit_experience.h"
#include "forces/units/unit_numbers.h"
#include "ground/move/entry_cost.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/queries/base_morale.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/hq_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "state/settings/game_options.h"

namespace {

// A kind is its row number counted from 1, so a row inserted in the middle renumbers those after
// it, including the two army kinds that BuildSovietBrigade compares with constants. A second value
// of 0 means a combat unit, otherwise it is the HQ level.
constexpr SovietBuildKind_s kBuildTable[kSovietBuildKinds] = {
    {"Rifle Brigade", 0},
    {"Ski Brigade", 0},
    {"Mountain Brigade", 0},
    {"Assault Engineer-Sapper Brigade", 0},
    {"Tank Brigade", 0},
    {"Heavy Tank Brigade", 0},
    {"Mechanized Brigade", 0},
    {"Motorized Brigade", 0},
    {"PVO AA Brigade", 0},
    {"AT Artillery Brigade", 0},
    {"Light Gun Brigade", 0},
    {"Light Howitzer Brigade", 0},
    {"Heavy Howitzer Brigade", 0},
    {"42 Gun Brigade", 0},
    {"Gun Artillery Brigade", 0},
    {"Mortar Brigade", 0},
    {"Heavy Mortar Brigade", 0},
    {"Heavy Rocket Brigade", 0},
    {"Light SU Brigade", 0},
    {"Medium SU Brigade", 0},
    {"Heavy SU Brigade", 0},
    {"Rifle Division", 0},
    {"Cavalry Division", 0},
    {"Breakthrough Artillery Division", 0},
    {"43 Gun Artillery Division", 0},
    {"42 Artillery Division", 0},
    {"Heavy Gun Artillery Division", 0},
    {"Rocket Launcher Division", 0},
    {"HQ Combined Arms Army", kHqArmy},
    {"HQ Tank Army", kHqArmy},
};

constexpr int kFortLimitBase = 150;
constexpr int kMaxUnitsInBuildHex = 3;
// The experience and size levels a fort built without costs is filled at.
constexpr int kFreeFortExperience = 40, kFreeFortSize = 75;
constexpr int kFirstSlotFatigue = 5;

int SideToMove() {
    return gGameState.playerSide;
}

bool ComputerSideMoving() {
    return IsSideComputerControlled(SideToMove());
}

bool EditorMode() {
    return gEditorMode;
}

bool CanPay(int side, int price) {
    // The side is tested before it indexes the points, so a side other than 1 or 2 cannot pay,
    // even a price of 0.
    return side >= 1 && side <= 2 && gGameState.adminPoints[side] >= price;
}

// Units standing on a hex of the map, 0 off it.
int UnitsOnHex(int x, int y) {
    return ListUnitsInHex(x, y, UnitListFilter::kAll);
}

// Puts the new unit on its hex. Movement rules may still close the hex to
// it (the map's closed corner, a neutral hex); the unit then gives up its
// slot instead of staying in play off the map, and the build fails.
bool PlaceNewUnit(int id, int x, int y) {
    PlaceUnitInHex(id, x, y, false);
    // Success is read back from the unit's own position, as the placement call's result is not
    // used.
    if (gUnits[id].x == x && gUnits[id].y == y) return true;
    // Resets the records that SetUpNewUnit wrote, so the slot does not keep half a unit.
    gUnits[id] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[id] = UnitAux_s{};
    gGameState.unitStatus[id] = 0;
    gGameState.unitWithdrawal[id] = 0;
    if (gUnitCount == id + 1) gUnitCount = id; // it had raised the count
    return false;
}

} // namespace

const SovietBuildKind_s* SovietBuildKind(int kind) {
    return kind >= 1 && kind <= kSovietBuildKinds ? &kBuildTable[kind - 1] : nullptr;
}

void SetUpNewUnit(int id, int side, int nation, int obType, int refX, int refY, int status) {
    gUnits[id] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[id] = UnitAux_s{};
    gGameState.unitWithdrawal[id] = 0;
    gGameState.unitStatus[id] = uint8_t(status);
    if (id >= gUnitCount) gUnitCount = id + 1; // the scans up to the count see it
    Unit_s& u = gUnits[id];
    u.name[0] = ' '; // until the unit is numbered
    u.player = int16_t(side);
    u.nat = int16_t(nation);
    u.type = int16_t(obType);
    u.maxTOE = 100;
    u.morale = ClampI16(GetUnitBaseMorale(nation, id, true));
    // This call and the name tests below take just the id, so the side, nation and type must
    // already be in the record.
    u.motorized = IsMotorizedUnit(id) ? 1 : 0;
    // A hex far off the net would give more than the byte holds, and 255
    // marks a destroyed unit: the value stops below it.
    u.inSupply = uint8_t(std::min<int64_t>(1 + int64_t(SupplyGridAt(refX, refY)) / 1000, 254));
    const ObType_s& ob = ObTypeAt(obType);
    for (int i = 0; i < kUnitSquadSlots; ++i)
        u.sqd[i].u = ob.sqd[i];
    if (side == kSideSoviet && (UnitFullNameContains(id, "Rocket") || UnitFullNameContains(id, "Heavy Tank")))
        u.guards = 1;
}

void FillFirstSlot(int id) {
    Unit_s& u = gUnits[id];
    Squad_s& q = u.sqd[0];
    // A type whose table has no element in slot 0 leaves the unit empty, with no element taken
    // from a pool.
    if (q.u <= 0) return;
    const int got = BuildElementsForFree(u.nat, q.u, nullptr, nullptr, false, 1);
    q.num = ClampI16(int64_t(q.num) + got);
    q.exp = ClampU8(RollNewElementExperience(id, u.morale, true, 0));
    q.fat = kFirstSlotFatigue;
}

void AttachToHq(int id, int hq) {
    gUnits[id].hhq = int16_t(hq);
    gUnits[id].move = -1;
}

int GetFortUnitLimit(int side) {
    uint8_t& usage =
        gGameState.productionUsage[side == kSideSoviet ? kProductionUsageSoviet : kProductionUsageGerman];
    // usage is a reference, so a stored 0 is changed to 100 in the game state too, not just for
    // this result.
    if (usage == 0) usage = 100;
    // A usage of 80 gives 150 * 80 / 100 = 120 forts.
    return CeilDiv(kFortLimitBase * usage, 100);
}

int GetFortPrice(int count, int limit) {
    int price = 4;
    if (SideToMove() == kSideSoviet) {
        if (IsDateBefore(1941, 7, 1))
            price = 16;
        else if (IsDateBefore(1941, 11, 1))
            price = 8;
    }
    const int third = CeilDiv(limit, 3);
    // Each fort beyond a third of the limit adds a point: with a limit of 150 the third is 50, so
    // a count of 60 raises a price of 4 to 14.
    if (count > third) price += count - third;
    return price;
}

int BuildSupportUnit(int hq, int /*typeRecord*/, int obType, bool pay) {
    // The target is an HQ or unit, or a location (8192 + its id).
    const bool location = hq >= kUnitRefLocation;
    if (location ? UnitRefLocation(hq) == 0 : (!IsUnitId(hq) || hq == 0)) return 0;
    if (!IsObTypeId(obType)) return 0;
    const int side = SideToMove();
    if (!(side == kSideSoviet && gBuildNewSupport != 0)) {
        // gSupportTarget, not hq, chooses between the two searches, so the caller has to keep both
        // on the same target.
        const int reserve = gSupportTarget >= kUnitRefLocation ? FindReserveSupportUnitAtLocation(obType)
                                                               : FindReserveSupportUnitForHq(obType);
        if (reserve > 0) {
            if (pay) {
                const int cost = GetHqChangeAdminCost(reserve, hq);
                // Too few points for the reserve unit ends the call; it does not fall through to
                // forming a new one.
                if (!CanPay(side, cost)) {
                    ShowTimedMessage(u"Not enough Admin Points");
                    return 0;
                }
                ChangeAdminPoints(side, -cost, true);
            }
            AttachToHq(reserve, hq);
            return reserve;
        }
    }
    // The Axis side gets support from the reserve alone; what follows forms Soviet units.
    if (side == kSideAxis) return 0;
    const ObType_s& ob = ObTypeAt(obType);
    const std::string typeName = std::string(FieldText(ob.name)) + " " + std::string(FieldText(ob.suffix));
    int price = 1;
    // Brigade is tested first and wins over the other words. Group and Legion are sought in the
    // joined name and suffix, Regiment in the suffix alone; anything else costs 1.
    if (TextContains(FieldText(ob.suffix), "Brigade"))
        price = 3;
    else if (TextContains(FieldText(ob.suffix), "Regiment") || TextContains(typeName, "Group") ||
             TextContains(typeName, "Legion"))
        price = 2;
    if (pay && !CanPay(side, price)) {
        ShowTimedMessage(u"Not enough Admin Points");
        return 0;
    }
    // The slot is found before anything is charged: a full table costs nothing.
    const int id = FormNewSovietSupportUnit(hq, obType);
    if (id == 0) return 0;
    if (pay) ChangeAdminPoints(side, -price, true);
    if (gGameState.aiMoving == 0) ShowTimedMessage(u"%s has been formed", EngWiden(UnitFullName(id)));
    return id;
}

int BuildFortifiedUnit(int x, int y, int side, int nation) {
    const int mover = SideToMove();
    // In the editor or for a computer side the existing forts are not counted, so count stays 0
    // for both the limit and the price.
    const bool costFree = EditorMode() || ComputerSideMoving();
    int count = 0;
    if (!costFree) {
        if (mover == kSideSoviet) {
            count = CountNationUnitsByTypeName(kNationSoviet, "Fortified");
        } else {
            for (int n = 1; n <= 6; ++n)
                count += CountNationUnitsByTypeName(n, "Fortified");
        }
    }
    const int limit = GetFortUnitLimit(mover);
    if (count >= limit) {
        ShowTimedMessage(u"Too many fort units exist");
        return 0;
    }
    const int price = GetFortPrice(count, limit);
    // The question comes before the hex tests, so a yes can still end in 0; nothing has been
    // charged by then.
    const int yes = mover == kSideSoviet ? AskYesNo(u"Build Fortified Region?~Cost - %d Admin Points", price)
                                         : AskYesNo(u"Build Fortified Zone?~Cost - %d Admin Points", price);
    if (yes == 0) return 0;
    if (!IsHexInPlayArea(x, y) || HexHasFortUnit(x, y) || IsWaterHex(x, y)) return 0;
    if (!costFree && !CanPay(mover, price)) return 0;
    if (HexControlAt(x, y).startOwner != mover) return 0;
    // Outside the editor the hex needs a combat unit of the mover on it, or else the nearest enemy
    // must be more than 1 away.
    if (!EditorMode() && ListCombatUnitsInHex(x, y, mover) == 0 &&
        NearestEnemyDistanceToHex(x, y, mover) <= 1)
        return 0;
    if (UnitsOnHex(x, y) >= kMaxUnitsInBuildHex) return 0;
    const int obType = FindObTypeByName(nation, "Fortified");
    if (obType <= 0) return 0;
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;

    SetUpNewUnit(id, side, nation, obType, x, y, kUnitStatusRefit);
    gUnits[id].hidden = 1;
    gUnits[id].hhq = int16_t(FindHighCommandHq(nation));
    // Placed before elements are built and a number is given, so a refused hex uses up neither.
    if (!PlaceNewUnit(id, x, y)) return 0;
    FillFirstSlot(id);
    AssignUnitNumber(id, 1);
    if (!EditorMode() && gGameState.aiMoving == 0) {
        // Charged last, once the fort stands, so none of the failures above costs points.
        ChangeAdminPoints(mover, -price, true);
        RebuildUnitHexIndex();
    } else {
        FillUnitWithLevels(id, false, kFreeFortExperience, 0, kFreeFortSize, gNewBuildReady,
                           gNewBuildVariation);
    }
    return id;
}

int BuildSovietBrigade(int kind, int hq) {
    const SovietBuildKind_s* row = SovietBuildKind(kind);
    if (row == nullptr) return 0;
    int x, y;
    // A valid unit id supplies both the hex and the superior. Otherwise the unit goes to the
    // selected hex and is put under STAVKA.
    if (IsUnitId(hq)) {
        x = gUnits[hq].x;
        y = gUnits[hq].y;
    } else {
        x = gGameState.selection.x;
        y = gGameState.selection.y;
        hq = FindUnitByName("STAVKA");
    }
    if (IsWaterHex(x, y) || UnitsOnHex(x, y) >= kMaxUnitsInBuildHex) return 0;
    const int obType = FindObTypeByBestName(kNationSoviet, row->name, false);
    if (obType <= 0) return 0;
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;

    SetUpNewUnit(id, kSideSoviet, kNationSoviet, obType, x, y,
                 row->hqLevel == 0 ? kUnitStatusRefit : kUnitStatusReady);
    Unit_s& u = gUnits[id];
    u.hq = int16_t(row->hqLevel);
    u.hidden = 1;
    u.hhq = int16_t(hq);
    if (!PlaceNewUnit(id, x, y)) return 0;
    if (row->hqLevel == kHqArmy) {
        const int leader = AssignBestLeader(id, false);
        if (leader > 0) {
            // The link is kept on both sides, unit to leader and leader to unit, and the two must
            // be changed together.
            u.leader = int16_t(leader);
            gLeaders[leader].unit = int16_t(id);
            gLeaders[leader].dismissDelay = 0;
        }
    }
    FillFirstSlot(id);
    u.frozen = 2;
    AssignUnitNumber(id, kind == kSovietBuildCombinedArmsArmy ? 8 : 1);
    // Formed after the HQ is on its hex, because new support units read their supply state at the
    // HQ's position. If a person plays the Soviet side, this just locks the HQ's support.
    if (kind == kSovietBuildCombinedArmsArmy) FormSovietSupportUnits(id, kSupportSetCombinedArms);
    if (kind == kSovietBuildTankArmy) FormSovietSupportUnits(id, kSupportSetTankArmy);
    return id;
}

int CreateUnitAtHex(int x, int y, int side, const char* name, bool gated) {
    if (name == nullptr || IsWaterHex(x, y)) return 0;
    // The stack limit is applied inside the play area; a hex outside it skips this test and
    // depends on PlaceNewUnit.
    if (IsHexInPlayArea(x, y) && UnitsOnHex(x, y) >= kMaxUnitsInBuildHex) return 0;
    // Any side other than the Axis is treated as Soviet, both here and when the unit's side is set
    // below.
    const int nation = side == kSideAxis ? kNationGermany : kNationSoviet;
    int obType = FindObTypeByExactName(nation, name);
    if (obType <= 0) obType = FindObTypeByBestName(nation, name, false);
    if (obType <= 0) return 0;
    // The gate is asked only for a computer-played Soviet side, and before a slot is sought, so a
    // refusal leaves no trace in the unit table.
    if (gated && nation == kNationSoviet && IsSideComputerControlled(kSideSoviet) &&
        !AllowSovietAiBuild(name, false))
        return 0;
    const int id = FindFreeUnitSlot();
    if (id == 0) return 0;

    SetUpNewUnit(id, nation == kNationGermany ? kSideAxis : kSideSoviet, nation, obType, x, y,
                 kUnitStatusRefit);
    gUnits[id].hidden = 1;
    gUnits[id].hhq = int16_t(FindHighCommandHq(nation));
    if (!PlaceNewUnit(id, x, y)) return 0;
    FillFirstSlot(id);
    gUnits[id].frozen = 2;
    AssignUnitNumber(id, TextContains(name, "Combined Arms Army") ? 8 : 1);
    return id;
}
