/*
 * Resolves the strikes of a mission's flights on one target: flak, bombing, strafing, recon photos
 * and the damage they do. StrikeTargetHex walks the flights and sends them to StrafeTarget or
 * BombTarget, or for escorts just through the flak. BombTarget leads through ResolveBombingRun,
 * which works out an accuracy per plane, to DropBombs, which turns hits into attacks on units,
 * trains, factories or air bases according to gAirMissionKind and the group's mission.
 * gStrikeGroup and gStrikePilot must be set before parked planes are hit, because HitParkedPlane
 * credits its kills through them. Factory hits are gathered in gFactorySlotHits and become damage
 * at the end of the target, in ApplyFactorySlotHits.
 */
#include "air/combat/strikes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "air/combat/flak.h"
#include "air/groups/group_rosters.h"
#include "air/combat/strike_state.h"
#include "air/detection.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "air/missions/mission_bases.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/units/truck_loss.h"
#include "ground/battle/battle_books.h"
#include "ground/attacks/air_attack.h"
#include "state/records/random_streams.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_basics.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kFaceForward = 0;
constexpr int kStrafeBelow = 200;        // a bomb flight or sweep lower than this strafes
constexpr int kDiveFrom = 5000;          // dive bombers start their dive at or above this
constexpr int kDiveFlakAltitude = 17000; // the dive passes the flak once at this height
constexpr int kAfterDive = 1000;
constexpr int kStrafeAltitude = 100;
// On the scale of kAccuracyTable. DropBombs divides it by 100, so strafing planes release with 800
// against rolls of 1000.
constexpr int kStrafeBombAccuracy = 80000;

constexpr int kAccuracyRows = 50;
// One row per 1000 of altitude. The values fall from 100000 at row 0 to 100 at row 39 and stay
// there.
constexpr int kAccuracyTable[kAccuracyRows] = {
    100000, 88000, 77000, 67000, 58000, 50000, 43000, 37000, 32000, 28000, 25000, 22000, 19000,
    16000,  14000, 12000, 10000, 8000,  6000,  5000,  4000,  3500,  3000,  2500,  2200,  2000,
    1800,   1600,  1400,  1200,  1000,  800,   600,   400,   200,   180,   160,   140,   120,
    100,    100,   100,   100,   100,   100,   100,   100,   100,   100,   100};

bool IsBombDevice(int device) {
    const int kind = DeviceAt(device).type;
    return kind == kDeviceKindIncendiaryBomb || kind == kDeviceKindGpBomb;
}

// Plane ground states by category for attacks on the ground: 1 damaged,
// 2 serviceable, 0 neither.
int GroundStateCategory(int state) {
    switch (state) {
    case 1:
    case 4:
    case 5:
        return 1;
    case 2:
    case 6:
    case 7:
    case 8:
        return 2;
    default:
        return 0;
    }
}

// A group whose delay is still running has not reached the base, so its planes are neither counted
// nor hit there.
bool GroupArrivedAtBase(int group, int base) {
    if (!IsAirGroupId(group)) return false;
    const AirGroup_s& g = gAirGroups[group];
    return g.player > 0 && g.base == base && g.delay <= 0;
}

int TargetDetection(int target) {
    if (target >= kUnitRefLocation) return CityAt(UnitRefLocation(target)).detect;
    return UnitAt(target).detect;
}

int TargetMaxDetection(int target) {
    if (target >= kUnitRefLocation) return CityAt(UnitRefLocation(target)).maxDetect;
    return UnitAt(target).maxDetect;
}

// A unit target answers the location in its own hex, and 0 when the unit has no hex.
int TargetLocation(int target) {
    if (target >= kUnitRefLocation) return UnitRefLocation(target);
    int x = 0, y = 0;
    if (!GetTargetHex(target, &x, &y)) return 0;
    return GetLocationAtHex(x, y);
}

// Brings 64-bit products into the range of an int before they go to a roll. Negative values become
// 0.
int64_t Saturated32(int64_t v) {
    return std::clamp<int64_t>(v, 0, INT32_MAX);
}

void AddSaturated16(int16_t& n, int add) {
    n = int16_t(std::clamp(int(n) + add, int(INT16_MIN), int(INT16_MAX)));
}

void AddSaturated32(int32_t& n, int64_t add) {
    n = int32_t(std::clamp<int64_t>(int64_t(n) + add, INT32_MIN, INT32_MAX));
}

// The stress and morale check that spoils an aim: the flight's stress
// against a roll, then the group's morale against another.
bool StressSpoilsAim(const MissionFlight_s& f, const AirGroup_s& g) {
    // The first roll of a pair goes into a local because C++ does not fix which side of a
    // comparison is evaluated first. Writing both calls in one expression could swap the draws.
    // The morale pair is drawn only when stress has won the first contest.
    const int stress = EngRandom(std::max<int>(f.stress, 0));
    if (stress <= EngRandom(20)) return false;
    const int morale = EngRandom(g.morale + 1);
    return morale < EngRandom(50);
}

// The flight's own hex target: the selection's for a target of 0.
bool FlightMatchesTarget(const MissionFlight_s& f, int target, int tx, int ty) {
    return f.acType > 0 && f.planes > 0 && f.target == target && f.targetX == tx && f.targetY == ty;
}

void GroundAttackUnit(int device, int shots, int target, int plane, int slot) {
    // Location references and 0 are dropped here, so callers may pass a target without sorting out
    // its kind first.
    if (target <= 0 || target >= kUnitRefLocation) return;
    gCombatPhase = kCombatPhaseAir;
    ResolveAirAttackOnUnit(device, shots, target, plane, slot);
}

// The factory slot a bomb aims at: the one chosen on the map, unless it is
// empty or the weather spoils the aim, else the most valuable one.
int PickFactorySlot(const City_s& city, int x, int y) {
    const int chosen = gChosenFactorySlot;
    if (chosen >= 0 && chosen < kFactorySlots && city.factory[chosen] != 0) {
        // The roll has to reach 1 plus the ground condition, so a higher condition makes it harder
        // to hold the chosen slot. On failure the search below picks, and it may still land on the
        // same slot.
        const int aim = 1 + EngRandom(6);
        if (aim >= 1 + GetHexGroundCondition(x, y)) return chosen;
    }
    // Starting from -1 lets a slot worth 0, such as one at 100 damage, still be picked. The answer
    // stays -1 only when the slots are all empty.
    int best = -1;
    int64_t bestValue = -1;
    for (int i = 0; i < kFactorySlots; ++i) {
        if (city.factory[i] == 0) continue;
        // Undamaged share times size: damage 40 and size 5 give 60 * 5 = 300. Ties keep the lower
        // slot because the comparison below is strict.
        int64_t value = int64_t(100 - city.damage[i]) * city.fNum[i];
        if (city.factory[i] > 0 && GroundElemAt(city.factory[i]).type == kElemCodeManpower)
            value += 1 + EngRandom(int(Saturated32(value)));
        if (value > bestValue) {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

// A positive slot code is a ground element, a negative one an aircraft type. Aircraft slots answer
// -1 and so fall into the default cases of FactoryHitDivisor and DestroyCityStores.
int SlotElementCode(const City_s& city, int slot) {
    const int f = city.factory[slot];
    return f > 0 ? GroundElemAt(f).type : -1;
}

int SlotBuildLimit(const City_s& city, int slot) {
    const int f = city.factory[slot];
    return f > 0 ? GroundElemAt(f).buildLimit : AircraftAt(-f).buildLimit;
}

// The divisor that turns a slot's gathered hits into damage.
int FactoryHitDivisor(const City_s& city, int slot) {
    // The size counts as at least 1 and is capped at 10 for the divisor, so larger plants soak up
    // more hits, up to a limit. An oil slot of size 4 divides by 10, size 7 by 14 and size 30 by
    // 20.
    const int s = std::max<int>(city.fNum[slot], 1);
    const int m = std::min(s, 10);
    switch (SlotElementCode(city, slot)) {
    case kElemCodeManpower:
        return 1 + EngRandom1(s > 4 ? m : 5);
    case kElemCodeHeavyIndustry:
        return 1 + EngRandom1(s < 3 ? 6 : 2 * m);
    case kElemCodeOil:
    case kElemCodeResource:
        return s < 5 ? 10 : 2 * m;
    case kElemCodeArtilleryFactory:
    case kElemCodeVehicle:
    case kElemCodeRailyard:
        return 1 + EngRandom1(s > 2 ? m : 3);
    case kElemCodePort:
        return 1 + EngRandom1(s > 1 ? m : 2);
    default:
        // Other elements and aircraft go by build limit: a limit of 60 rolls on 6, and anything
        // under 40 rolls on 3.
        return 1 + EngRandom1(std::clamp(SlotBuildLimit(city, slot) / 10, 3, 10));
    }
}

int TrainVehicleLoss(int64_t v) {
    const int n = int(Saturated32(v));
    int lost = 0;
    // Three separate contests against rising bars, so one attack costs between 0 and 3 vehicles. A
    // weak attack has a fair chance at the first bar and little at the last.
    for (int bar : {50, 500, 5000}) {
        const int r = EngRandom(n);
        if (r > EngRandom(bar)) ++lost;
    }
    return lost;
}

void BookTrainLoss(int unit, int lost, const char* label) {
    if (!IsUnitId(unit)) return;
    const Unit_s& u = gUnits[unit];
    // The loss cannot exceed the trucks the unit still has, and nothing is booked when that leaves
    // zero.
    lost = std::min(lost, std::max(u.truck, 0));
    if (lost <= 0) return;
    TruckLoss(u.player, u.nat, unit, kTruckLossCombat, kTruckLossCombat, lost, 0, label);
}

// One hit on a parked plane: it is damaged or destroyed, its pilot may be
// hurt; answers the strength left for the next.
int64_t HitParkedPlane(int planeId, int64_t strength) {
    Plane_s& p = gPlanes[planeId];
    const int group = p.group;
    AirGroup_s& g = gAirGroups[group];
    SetPlaneState(planeId, kPlaneStateDamaged);
    LowerGroupMorale(group, 1);
    // The pilot's id is taken before the unlink, since his fate is rolled further down when the
    // plane no longer leads to him.
    const int pilot = p.pilot;
    UnlinkPlanePilot(planeId, kPlaneNoPilot, -1);
    // Damage is stored in a byte, so the sum is capped at 255 instead of wrapping round to a small
    // number.
    p.damage = uint8_t(std::min<int64_t>(int64_t(p.damage) + EngRandom(int(Saturated32(strength + 1))), 255));
    p.state = kPlaneStateDamaged;
    const int side = g.player;
    const bool inSide = side >= 0 && side < 4;
    // Drawn before the pilot is checked, so a plane without a pilot uses up this roll as well.
    const int readyRoll = EngRandom(g.ready);
    if (IsPilotId(pilot) && readyRoll > EngRandom(25)) {
        Pilot_s& pl = gPilots[pilot];
        // A fate of 151 or more kills, 51 to 150 wounds, and less leaves the pilot unhurt. The
        // wound runs from 1 to 100, so a fate of 120 gives a wound of 70. Adding the plane's
        // damage raises the top of the roll and with it the risk of death.
        const int fate = EngRandom(p.damage + 200);
        if (fate >= 151) {
            pl.status = kPilotStatusKilled;
            NotePilotRecordFreed(pilot);
            if (inSide) {
                AddSaturated32(gGameState.pilotsKilled[side], 1);
                AddSaturated16(gGameState.pilotsKilledCount[side], 1);
            }
            LowerGroupMorale(group, 3);
        } else if (fate >= 51) {
            pl.status = kPilotStatusWounded;
            pl.wound = uint8_t(fate - 50);
            LowerGroupMorale(group, 1);
        }
    }
    // Copied now because the message for a destroyed plane is shown after acType has been set to
    // 0.
    const std::u16string name = EngWiden(AircraftAt(p.acType).name);
    if (p.damage < AircraftAt(p.acType).durab) {
        ShowCombatMessage(4, u"%.20s damaged on the ground", name);
        return strength * 90 / 100;
    }
    // Destroyed where it stood.
    if (inSide) AddSaturated32(gGameState.planesLost[side], 1);
    // Kept for AddAircraftLoss, which runs after the record is emptied.
    const int type = p.acType;
    // The plane was set to damaged above, so it leaves the damaged count as well as the total.
    if (g.damaged > 0) --g.damaged;
    if (g.total > 0) --g.total;
    p.state = kPlaneStateNone;
    p.group = -1;
    // An acType of 0 marks the record as empty; the plane walks here pass over such records.
    p.acType = 0;
    ShowCombatMessage(4, u"%.20s destroyed on the ground", name);
    AddAircraftLoss(type, side);
    // The kill goes to the attacking group, its base and its pilot, as set by DropBombs or
    // StrafeTarget. A group or pilot that is not set gets no credit.
    if (IsAirGroupId(gStrikeGroup)) {
        AirGroup_s& attacker = gAirGroups[gStrikeGroup];
        AddSaturated16(attacker.kills, 1);
        AddSaturated16(attacker.aKills, 1);
        if (IsUnitId(attacker.base)) AddSaturated32(gUnits[attacker.base].won, 1);
    }
    if (gStrikePilot > 0 && IsPilotId(gStrikePilot)) AddSaturated16(gPilots[gStrikePilot].kills, 1);
    return strength * 60 / 100;
}

} // namespace

int BombingAccuracyAt(int altitude) {
    altitude = std::max(altitude, 0);
    int row = std::min(altitude / 1000, kAccuracyRows - 1);
    // The part below a full thousand is the chance in 1000 to use the next row. At 4300 the row is
    // 4 (58000), and a roll below 300 moves it to row 5 (50000), so accuracy falls smoothly on
    // average.
    if (EngRandom(1000) < altitude % 1000) row = std::min(row + 1, kAccuracyRows - 1);
    return kAccuracyTable[row];
}

// The order of the tests matters. City and factory strikes keep the table value, tactical bombers
// from 10000 up get 720000, and anything below 5000 gets the table value again. Above that a
// tactical or torpedo bomber at 7000 gets 81000 on a roll of 6500 but 40500 on a roll of 8000,
// while other classes get 40500.
int DivePlaneAccuracy(int aircraftClass, int altitude, int table, bool cityOrFactoryStrike,
                      int altitudeRoll) {
    if (cityOrFactoryStrike) return table;
    if (aircraftClass == kAircraftTacticalBomber && altitude >= 10000) return 720000;
    if (altitude < kDiveFrom) return table;
    const bool heavy = aircraftClass == kAircraftTacticalBomber || aircraftClass == kAircraftTorpedoBomber;
    return heavy && altitudeRoll <= altitude ? 81000 : 40500;
}

int CountBasePlanesByGroundState(int base, int category) {
    if (base <= 0) return 0;
    const int end = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    int n = 0;
    ForPlanesOfGroupsWhere(
        end, [base](int g) { return GroupArrivedAtBase(g, base); },
        [&](int i) {
            // Record 0 is left out, as in the other walks, which start at plane 1.
            const Plane_s& p = gPlanes[i];
            if (i >= 1 && p.acType > 0 && GroundStateCategory(p.state) == category) ++n;
        });
    return n;
}

// Walks the plane table once from a random start, wrapping round, and tries the planes of one
// category at the base. The walk ends after three hits, when the force is used up, or when it
// falls below a small roll. The aimed argument is the number of such planes and also feeds the
// rolls, so callers pass the count they have just taken.
void AttackPlanesOnGround(int base, int strength, int aimed, int category) {
    const int end = std::clamp<int>(gPlaneHighWater, 0, kMaxPlanes);
    if (base <= 0 || end <= 0) return;
    const bool firstTurn = IsFirstTurnRule();
    const int start = GetUnitRandom(base, end);
    int64_t force = std::max(strength, 0);
    // The more damaged the base already is, the likelier the attack drops to a quarter of its
    // force. The first turn rule skips this.
    if (!firstTurn && EngRandom(100) < UnitAt(base).dam) force /= 4;
    int hits = 0;
    for (int step = 0; step < end; ++step) {
        const int id = (start + step) % end;
        Plane_s& p = gPlanes[id];
        if (p.acType <= 0 || GroundStateCategory(p.state) != category || !GroupArrivedAtBase(p.group, base))
            continue;
        const AirGroup_s& g = gAirGroups[p.group];
        // The pick is held against the group's own number of planes of this category, so planes of
        // large groups are hit more often than those of small ones.
        const int pick = EngRandom(aimed);
        if (pick > (category == 1 ? g.damaged : g.ready + g.reserve)) continue;
        AddPilotFatigue(p.pilot, 50);
        // The category multiplies the force, so serviceable planes (2) are struck with twice the
        // weight of damaged ones (1).
        const int blow = EngRandom(int(Saturated32(category * force + aimed)));
        if (blow > EngRandom(200)) {
            force = HitParkedPlane(id, force);
            ++hits;
            --aimed;
            // Outside the first turn rule a hit also cuts the rest to a tenth. A force of 1000
            // that destroys a plane falls to 600 and then to 60, so further hits quickly become
            // unlikely.
            if (!firstTurn) force /= 10;
        } else if (p.state > kPlaneStateReady) {
            SetPlaneState(id, kPlaneStateReady);
        }
        if (hits > 2 || force <= 0) break;
        if (force < 1 + GetUnitRandom(base, 5)) break;
    }
}

// Does nothing unless the target is an aviation unit. One hit can raise the base's damage, attack
// the base unit itself and reach the planes parked there, each by its own rolls.
void BombAirBaseFacilities(int device, int targetUnit, int shots, int plane, int slot) {
    if (ObTypeAt(UnitAt(targetUnit).type).type != kObTypeAviation) return;
    const UnitList_s& defenders = gGameState.defenders;
    // With defenders listed, the hit falls on one picked from the first 40 of them, which need not
    // be the unit aimed at. The base chosen here is used for everything that follows.
    int base = targetUnit;
    if (defenders.count > 0) {
        const int pick = EngRandom(std::min(defenders.count, 40));
        if (IsUnitId(defenders.ids[pick])) base = defenders.ids[pick];
    }
    const int n = RecountBasePlanes(base);
    const int damaged = CountBasePlanesByGroundState(base, 1);
    const int serviceable = CountBasePlanesByGroundState(base, 2);
    const Device_s& dev = DeviceAt(device);
    const int64_t v = int64_t(dev.antiSoft) * shots / 2;
    const int r = EngRandom(int(Saturated32(v)));
    // With antiSoft 400 and one shot v is 200, and a roll of 100 gives (100 + 200) / 100 = 3, plus
    // a small roll from the base's stream.
    int64_t h = (r + v) / 100 + GetUnitRandom(base, 6);
    const bool firstTurn = IsFirstTurnRule();
    if (firstTurn) h *= 2;
    h = Saturated32(h);
    Unit_s& b = UnitAt(base);
    const int raise = EngRandom(int(h + 40));
    // Existing damage protects against more: the higher it is, the likelier the hit adds nothing,
    // or just a quarter in the second contest. The total is capped at 100.
    if (raise >= EngRandom(b.dam + 1)) {
        const int soften = EngRandom(int(h + 20));
        const int64_t add = soften < EngRandom(b.dam + 1) ? h / 4 : h;
        b.dam = uint8_t(std::min<int64_t>(b.dam + add, 100));
    }
    const int blast = EngRandom(dev.blast);
    if (blast > EngRandom(100)) GroundAttackUnit(device, shots, base, plane, slot);
    for (int pass = firstTurn ? 2 : 1; pass > 0; --pass) {
        const int a = EngRandom(n);
        // Damaged planes are tried first, and the serviceable ones get their chance only when that
        // roll fails, so one pass attacks at most one category.
        if (a < EngRandom(2 * damaged)) {
            // AttackPlanesOnGround multiplies by the category, so the blow starts at 18 * h
            // against damaged planes and at 12 * h against serviceable ones, given as 6 * h below.
            AttackPlanesOnGround(base, int(Saturated32(18 * h)), damaged, 1);
            continue;
        }
        const int s = EngRandom(3 * serviceable);
        if (s > EngRandom(n)) AttackPlanesOnGround(base, int(Saturated32(6 * h)), serviceable, 2);
    }
}

void BombCityFactories(int device, int location) {
    if (!IsLiveLocation(location)) return;
    City_s& city = gCities.city[location];
    const int v = DeviceAt(device).blast / 2;
    const int spread = EngRandom(6);
    // A blast of 2000 gives v = 1000, and a roll of 500 makes (1000 + 500) / 100 = 15, plus the
    // spread.
    const int h = spread + (v + EngRandom(v)) / 100;
    const int slot = PickFactorySlot(city, city.x, city.y);
    if (slot < 0) return;
    // Hits already gathered on the slot in this strike work like damage: they can turn the bomb
    // away altogether or cut it to a quarter, so 18 becomes 4.
    const int held = std::min(gFactorySlotHits[slot], 100);
    const int strike = EngRandom(h + 40);
    if (strike < EngRandom(held + 1)) return;
    const int glance = EngRandom(h + 20);
    const int t = glance < EngRandom(held + 1) ? h / 4 : h;
    // The strength left is also the percent chance that the bomb burns stores. The slot's hits are
    // just added up here and do not touch city.damage yet.
    if (EngRandom(100) < t) DestroyCityStores(location, SlotElementCode(city, slot), DeviceAt(device).blast);
    AddSaturated32(gFactorySlotHits[slot], t);
}

void DestroyCityStores(int location, int elementType, int blast) {
    if (!IsLiveLocation(location)) return;
    City_s& city = gCities.city[location];
    const int d = 1 + GetUnitRandom(location, blast);
    // The supply store and a tenth of the roll are the starting point. The cases below change the
    // store, and the default case cuts the loss to a hundredth.
    int32_t* store = &city.supplyStore;
    int loss = d / 10;
    switch (elementType) {
    case kElemCodeManpower:
        return;
    case kElemCodeResource:
        store = &city.resourceStore;
        break;
    case kElemCodeOil:
        store = &city.oilStore;
        break;
    case kElemCodeFuel:
        store = EngRandom(100) <= 65 ? &city.oilStore : &city.fuelStore;
        break;
    case kElemCodeHeavyIndustry:
        store = EngRandom(100) < 66 ? &city.resourceStore : &city.supplyStore;
        break;
    case kElemCodeArtilleryFactory:
    case kElemCodeVehicle:
    case kElemCodeRailyard:
    case kElemCodePort:
        break;
    default:
        loss = d / 100;
        break;
    }
    // One bomb takes at most a quarter of a store. A loss of 300 from 1000 leaves 750, while from
    // 2000 it leaves 1700. This also keeps a store from going below zero.
    if (int64_t(loss) * 4 >= *store)
        *store = int32_t(int64_t(*store) * 75 / 100);
    else
        *store -= loss;
}

void StrafeTrain(int device, int unit, int shots) {
    const Device_s& d = DeviceAt(device);
    // The product is formed in 64 bits, since the three factors together could overflow an int.
    BookTrainLoss(unit, TrainVehicleLoss(int64_t(d.rof) * d.antiSoft * shots), "StrafeTrain");
}

void BombTrain(int device, int unit) {
    BookTrainLoss(unit, TrainVehicleLoss(DeviceAt(device).blast), "BombTrain");
}

void DropBombs(int planeId, int accuracy, int target) {
    if (!IsPlaneId(planeId)) return;
    Plane_s& p = gPlanes[planeId];
    if (p.acType <= 0) return;
    // An accuracy of 40500 becomes 405 against rolls of 1000. A plane with no endurance left keeps
    // a quarter of that.
    int c = accuracy / 100;
    if (p.endurance <= 0) c /= 4;
    // Rolled once per plane, not per bomb: the bonus to the blast is 1000 when the roll is good
    // and 100 otherwise, and it holds for the plane's whole load.
    const int b = EngRandom(1000) < c ? 1000 : 100;
    // Set before the first weapon is used, because HitParkedPlane reads both when a bomb destroys
    // a plane on the ground.
    gStrikeGroup = p.group;
    gStrikePilot = p.pilot > 0 ? p.pilot : 0;
    const AirGroup_s& g = AirGroupAt(p.group);
    const int altitude =
        p.flight > 0 && p.flight < kMaxMissionFlights ? gMissionFlights[p.flight].altitude : 0;
    for (int slot = 0; slot < kAirWeaponSlots; ++slot) {
        const int device = p.wpn[slot];
        const int n = p.ammo[slot];
        if (device <= 0 || n <= 0) continue;
        const Device_s& dev = DeviceAt(device);
        const bool bomb = IsBombDevice(device);
        const int face = p.face[slot];
        const bool aimsLow = (face == kFaceForward && altitude <= 2000) ||
                             ((face == kWeaponFaceInternal || face == kWeaponFaceExternal) && bomb);
        if (gAirMissionKind == kAirMissionKindGeneral && aimsLow && dev.type != kDeviceKindDropTank) {
            const int d = TargetDetection(target);
            // A better detected target gives a larger q and so a smaller roll to beat. With q = 1
            // the aim rolls on 1000, with q = 20 on 50.
            const int q = EngRandom(10) < d ? 20 : d <= 1 ? 1 : EngRandom1(d);
            for (int shot = 0; shot < n; ++shot) {
                const int aim = EngRandom(1000 / q);
                if (aim >= EngRandom(c)) continue;
                const int force = EngRandom(dev.blast + b);
                if (force > EngRandom(100)) GroundAttackUnit(device, n, target, planeId, slot);
            }
            continue;
        }
        if (!bomb) continue;
        // The threshold spreads out the hits of one weapon slot. A miss lowers it by 1 percent,
        // from 1000 to 990, so the next bomb has it slightly easier. A hit multiplies it by 8
        // while it is below 80000, so three hits in a row take it to 8000, 64000 and 512000.
        int threshold = 1000;
        for (int bombNo = 0; bombNo < n; ++bombNo) {
            bool hit = false;
            const int aim = EngRandom(threshold);
            if (aim < EngRandom(c)) {
                const int force = EngRandom(dev.blast + b);
                hit = force > EngRandom(200);
            }
            if (!hit) {
                threshold = threshold * 99 / 100;
                continue;
            }
            if (gAirMissionKind == kAirMissionKindTrain)
                BombTrain(device, target);
            else if (g.mission == kGroupMissionCityBombing || gAirMissionKind == kAirMissionKindFactory)
                BombCityFactories(device, TargetLocation(target));
            else if (g.mission == kGroupMissionAirfieldAttack || gAirMissionKind == kAirMissionKindAirfield)
                BombAirBaseFacilities(device, target, 1, planeId, slot);
            if (threshold < 80000) threshold *= 8;
        }
    }
}

void ResolveBombingRun(int flight) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    MissionFlight_s& f = gMissionFlights[flight];
    if (f.acType <= 0) return;
    const AirGroup_s& g = AirGroupAt(f.group);
    const Aircraft_s& type = AircraftAt(f.acType);
    // The approach altitude is kept because a dive overwrites f.altitude, while accuracy still
    // depends on the height the flight came in at.
    const int before = f.altitude;
    const int table = BombingAccuracyAt(before);
    // Dive bombers pass the flak once high up and release low.
    bool dives = false;
    if (before >= kDiveFrom) {
        if (type.type == kAircraftFighter || type.type == kAircraftFighterBomber) {
            dives = true;
        } else if (type.type == kAircraftTacticalBomber) {
            const int roll = EngRandom(100);
            // Tactical bombers dive only if the best pilot beats the roll and the group's nation
            // or the aircraft's name allows it. Fighters and fighter-bombers need no roll.
            dives = roll < f.bestPilot && (g.nat == 1 || strstr(type.name, "Pe-2") != nullptr ||
                                           strstr(type.name, "Tu-2") != nullptr);
        }
    }
    if (dives) {
        f.altitude = kDiveFlakAltitude;
        ResolveFlak(flight, f.target);
        // The flight stays at this height after the dive, so the flak that BombTarget calls after
        // the run meets it low.
        f.altitude = kAfterDive;
    }
    int64_t flightAcc = table;
    if (EngRandom(6) < TargetMaxDetection(f.target)) flightAcc *= 2;
    if (f.bestPilot < EngRandom(125)) flightAcc /= 8;
    if (StressSpoilsAim(f, g)) flightAcc /= 8;
    // However many penalties apply, the flight keeps at least its best pilot's value plus 100.
    flightAcc = std::max<int64_t>(flightAcc, f.bestPilot + 100);

    const bool cityStrike =
        g.mission == kGroupMissionCityBombing || gAirMissionKind == kAirMissionKindFactory;
    const bool aimsLow = type.type == kAircraftFighter || type.type == kAircraftFighterBomber ||
                         type.type == kAircraftTacticalBomber || type.type == kAircraftTorpedoBomber;
    // Static because 32000 entries are too much to put on the stack lightly. The list is shared
    // between calls, so this function must not be entered again while the loop runs.
    static int16_t planes[kMaxFlightPlanes];
    const int count = ListFlightPlanes(flight, planes);
    for (int i = 0; i < count; ++i) {
        Plane_s& p = gPlanes[planes[i]];
        if (p.acType <= 0 || p.flight != flight) continue;
        int64_t acc = flightAcc;
        if (aimsLow) {
            // The roll is drawn only where DivePlaneAccuracy will look at it. Otherwise INT32_MAX
            // stands in, which is above any altitude.
            int roll = INT32_MAX;
            const bool heavy = type.type == kAircraftTacticalBomber || type.type == kAircraftTorpedoBomber;
            if (!cityStrike && heavy && before >= kDiveFrom &&
                !(type.type == kAircraftTacticalBomber && before >= 10000))
                roll = EngRandom(10000);
            // Planes of these classes start again from the table or dive value, so the flight's
            // detection bonus and penalties above do not reach them. From 40500 a failed skill
            // check gives 5062, a group not trained as 2 has 2531, and night leaves 1265, which
            // DropBombs turns into 12.
            acc = DivePlaneAccuracy(type.type, before, table, cityStrike, roll);
            const int morale = EngRandom(g.morale + 1);
            if (morale < EngRandom(50)) acc /= 4;
            if (StressSpoilsAim(f, g)) acc /= 8;
            const int skill = EngRandom(100);
            if (skill > PilotScore(p.pilot)) acc /= 8;
            if (p.damage > 0) acc /= 8;
            if (g.trainedAs != 2) acc /= 2;
        }
        if (gGameState.nightMission) acc /= 2;
        DropBombs(planes[i], int(Saturated32(acc)), f.target);
        if (f.target > 0 && f.target < kUnitRefLocation && gUnits[f.target].dam > 100)
            gUnits[f.target].dam = 100;
        AddPilotExperience(p.pilot, 10);
    }
    // Bombs may have emptied plane records and unlinked or killed pilots, so the table's end and
    // the pilot counts are refreshed once the whole flight has bombed.
    UpdatePlaneHighWater();
    RecountGroupPilots();
}

void StrafeTarget(int flight, int target) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    MissionFlight_s& f = gMissionFlights[flight];
    if (f.acType <= 0) return;
    const AirGroup_s& g = AirGroupAt(f.group);
    ShowCombatMessage(6, u"%d x %.20s strafing", int(f.planes), EngWiden(AircraftAt(f.acType).name));
    // The flight meets flak twice, at 100 going in and at 1000 coming out. The planes are listed
    // after the first pass, so those lost to it do not strafe.
    f.altitude = kStrafeAltitude;
    ResolveFlak(flight, target);
    static int16_t planes[kMaxFlightPlanes];
    const int count = ListFlightPlanes(flight, planes);
    for (int i = 0; i < count; ++i) {
        const int id = planes[i];
        Plane_s& p = gPlanes[id];
        if (p.acType <= 0 || p.flight != flight) continue;
        gStrikeGroup = p.group;
        gStrikePilot = p.pilot > 0 ? p.pilot : 0;
        const int score = PilotScore(p.pilot) / 10;
        // The squared tenth of the score is used as a percent: a score of 70 gives 49, and so does
        // 75, because the division drops the rest. Stress can cut 49 to 12.
        int k = score * score;
        const int stress = EngRandom(std::max<int>(f.stress, 0));
        if (stress > EngRandom(25)) k /= 4;
        int64_t fire = 0;
        bool carriesBombs = false;
        for (int slot = 0; slot < kAirWeaponSlots; ++slot) {
            const int device = p.wpn[slot];
            const int ammo = p.ammo[slot];
            if (device <= 0 || ammo <= 0) continue;
            const Device_s& dev = DeviceAt(device);
            if (IsBombDevice(device)) carriesBombs = true;
            if (dev.type != kDeviceKindCannon || p.face[slot] != kFaceForward) continue;
            const int64_t v = int64_t(dev.rg) * dev.effect * ammo;
            // Added before the aim is rolled, so guns that miss the target still count towards the
            // fire on parked planes below.
            fire += v;
            const int aim = EngRandom(100);
            if (aim >= k) continue;
            const int punch = EngRandom(int(Saturated32(v)));
            if (punch <= EngRandom(50)) continue;
            if (gAirMissionKind == kAirMissionKindGeneral)
                GroundAttackUnit(device, 1, target, id, slot);
            else if (gAirMissionKind == kAirMissionKindTrain)
                StrafeTrain(device, target, 1);
            else if (g.mission == kGroupMissionAirfieldAttack || gAirMissionKind == kAirMissionKindAirfield)
                BombAirBaseFacilities(device, target, 1, id, slot);
        }
        if (k < EngRandom(100)) fire /= 10;
        // A location target becomes base 0, for which the counts below answer 0, so no parked
        // planes are attacked.
        const int groundBase = target > 0 && target < kUnitRefLocation ? target : 0;
        const int damaged = CountBasePlanesByGroundState(groundBase, 1);
        const int serviceable = CountBasePlanesByGroundState(groundBase, 2);
        if (damaged + serviceable > 0 && EngRandom(100) < k) {
            const int strength = int(Saturated32(fire));
            // Chooses the category roughly in proportion to the numbers present, so a base with
            // mostly serviceable planes mostly has those attacked.
            if (EngRandom(damaged + serviceable + 1) < damaged)
                AttackPlanesOnGround(groundBase, strength, damaged, 1);
            else
                AttackPlanesOnGround(groundBase, strength, serviceable, 2);
        }
        if (carriesBombs && p.acType > 0) DropBombs(id, kStrafeBombAccuracy, target);
    }
    f.altitude = kAfterDive;
    ResolveFlak(flight, target);
}

void TakeReconPhotos(int flight) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    const MissionFlight_s& f = gMissionFlights[flight];
    // Flights of other kinds return here at once, so BombTarget can call this after a bombing run
    // without checking the kind.
    if (f.kind != kFlightKindRecon || f.acType <= 0 || f.planes <= 0) return;
    int value = f.bestPilot;
    int radius = 4;
    if (AircraftAt(f.acType).type != kAircraftRecon) {
        radius = 2;
        value /= 2;
    }
    // Percent chance, by ground condition from 0 to 3, that the photos are spoiled. Spoiled photos
    // reach just the nearest hexes with a quarter of the value.
    static constexpr int kSpoiledByGround[4] = {10, 50, 50, 80};
    const int ground = std::clamp(GetHexGroundCondition(f.targetX, f.targetY), 0, 3);
    if (EngRandom(100) < kSpoiledByGround[ground]) {
        radius = 1;
        value /= 4;
    } else {
        // More planes and a better pilot make it likelier that the full radius is kept.
        const int cover = EngRandom(int(Saturated32(int64_t(value) * f.planes)));
        if (cover < EngRandom(50)) {
            radius = 1;
            value /= 2;
        }
    }
    const int side = f.side;
    const int64_t chance = Saturated32(int64_t(f.planes) * value);
    for (int u = 1; u < kMaxUnits; ++u) {
        Unit_s& unit = gUnits[u];
        if (unit.type <= 0 || unit.player <= 0 || unit.player == side) continue;
        const bool airBase = unit.hq == kHqAirBase;
        // Units at detection 4 or more have nothing left to gain here, except air bases, which are
        // photographed whatever their level.
        if (!(unit.detect < 4 || airBase) || IsPartisanUnit(u)) continue;
        // This draw comes before the distance test. Swapping the two would change which units draw
        // from their random stream.
        if (GetUnitRandomGap(u, chance, 100) <= 0) continue;
        if (UnitHexDistance(u, f.targetX, f.targetY) > radius + 1) continue;
        int e = 1 + GetAirGroupRandom(f.group, radius);
        if (airBase) {
            e *= 2;
        } else {
            const int x = GetUnitHexX(u), y = GetUnitHexY(u);
            // Outside clear terrain, and away from hexes held by the unit's enemy, the gain is
            // rolled again on half its size and may come to nothing.
            if (GetHexTerrain(x, y) != kTerrainClear && !IsNextToEnemyHeldHex(x, y, unit.player))
                e = GetUnitRandom(u, e / 2);
        }
        AdjustDetectionLevel(u, e);
        if (unit.detect > 0) unit.hidden = 0;
    }
    ShowCombatMessage(6, u"%.20s takes recon photos", EngWiden(AircraftAt(f.acType).name));
}

void BombTarget(int flight, int target) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    MissionFlight_s& f = gMissionFlights[flight];
    if (f.acType <= 0) return;
    if (f.kind == kFlightKindRecon) {
        // Recon flights pass the flak before and after taking photos, and drop nothing.
        ResolveFlak(flight, target);
        TakeReconPhotos(flight);
        ResolveFlak(flight, target);
        return;
    }
    f.engagements = 2;
    // The flak fires before and after the run. A diving flight meets a further pass inside
    // ResolveBombingRun.
    ResolveFlak(flight, target);
    const std::u16string type = EngWiden(AircraftAt(f.acType).name);
    if (target > 0 && target < kUnitRefLocation) {
        const Unit_s& u = gUnits[target];
        ShowCombatMessage(6, u"%d x %.20s bombing %.20s %.20s", int(f.planes), type, EngWiden(u.name),
                          EngWiden(ObTypeAt(u.type).suffix));
    } else {
        const int loc = TargetLocation(target);
        ShowCombatMessage(6, u"%d x %.20s bombing %.20s", int(f.planes), type,
                          EngWiden(loc > 0 ? gCities.city[loc].name : ""));
    }
    ResolveBombingRun(flight);
    ResolveFlak(flight, target);
    TakeReconPhotos(flight);
}

void ApplyFactorySlotHits(int location) {
    if (!IsLiveLocation(location)) return;
    City_s& city = gCities.city[location];
    for (int i = 0; i < kFactorySlots; ++i) {
        const int h = gFactorySlotHits[i];
        if (h <= 0) continue;
        // With 60 hits and a divisor of 14 the slot gains 60 / 14 = 4 damage, so 30 becomes 34,
        // with 100 as the limit. The divisor is kept at 1 or more to rule out a division by zero.
        const int l = std::max(FactoryHitDivisor(city, i), 1);
        city.damage[i] = uint8_t(std::min(city.damage[i] + h / l, 100));
        // Emptied once applied, so a second call cannot count the same hits again.
        gFactorySlotHits[i] = 0;
    }
}

void StrikeTargetHex(int target) {
    // Passes and factory hits start afresh for the target. gFlakFired is left alone, so units that
    // fired earlier in the mission stay marked.
    gFlakPasses = 0;
    memset(gFactorySlotHits, 0, sizeof gFactorySlotHits);
    int tx = gGameState.selection.targetX, ty = gGameState.selection.targetY;
    if (target != 0) GetTargetHex(target, &tx, &ty);
    for (int i = 1; i < kMaxMissionFlights; ++i) {
        MissionFlight_s& f = gMissionFlights[i];
        if (!FlightMatchesTarget(f, target, tx, ty)) continue;
        gStrikeGroup = f.group;
        const bool low = f.altitude < kStrafeBelow;
        bool struck = false;
        // Bomb flights and sweeps below 200 strafe. Higher bomb flights, and recon flights at
        // whatever height, go to BombTarget, while a sweep at 200 or above does nothing to the
        // target.
        if ((f.kind == kFlightKindBomb || f.kind == kFlightKindSweep) && low) {
            StrafeTarget(i, target);
            struck = true;
        } else if (f.kind == kFlightKindRecon || f.kind == kFlightKindBomb) {
            BombTarget(i, target);
            struck = true;
        } else if (f.kind == kFlightKindEscort) {
            ResolveFlak(i, target);
        }
        if (struck && target != 0) {
            // The spread grows with the target's detection, so a target that is already well known
            // gains a further level less often.
            const int spread = EngRandom1(2) * TargetDetection(target);
            if (GetTargetRandom(target, spread) == 0) AdjustDetectionLevel(target, 1);
        }
    }
    // Cleared after the last flight, so that later kills are not credited to a pilot of this
    // strike.
    ClearStrikePilot();
    // Comes after the loop so that the hits of all flights on the location are divided together.
    // Dividing per flight would lose more to rounding.
    if (target >= kUnitRefLocation) ApplyFactorySlotHits(UnitRefLocation(target));
}
