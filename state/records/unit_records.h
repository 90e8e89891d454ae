#pragma once
#include <cstddef>
#include <cstdint>

// Ground unit records. These tables are written to game files as raw bytes,
// so every field sits at a fixed offset, little-endian, and the reserved
// bytes are kept (zero in a new record) so that a file reads back unchanged.

inline constexpr int kUnitSquadSlots = 32; // element slots of a unit and of its formation type

#pragma pack(push, 1)

// One element slot of a unit.
struct Squad_s {
    int16_t u;        // ground element type id; 0 = empty slot
    int16_t num;      // number of elements
    int16_t dis;      // of these, disabled (never above num)
    int16_t dam;      // damaged elements
    uint8_t fat;      // fatigue of the slot
    uint8_t fired;    // fire counter of the current battle
    uint8_t exp;      // experience
    uint8_t expAccum; // experience accumulator
};
static_assert(sizeof(Squad_s) == 12);
static_assert(offsetof(Squad_s, u) == 0);
static_assert(offsetof(Squad_s, num) == 2);
static_assert(offsetof(Squad_s, dis) == 4);
static_assert(offsetof(Squad_s, dam) == 6);
static_assert(offsetof(Squad_s, fat) == 8);
static_assert(offsetof(Squad_s, fired) == 9);
static_assert(offsetof(Squad_s, exp) == 10);
static_assert(offsetof(Squad_s, expAccum) == 11);

// A ground unit or HQ; record n is unit id n (1 to 8191), record 0 stays zero.
// A free slot has type 0.
struct Unit_s {
    Squad_s sqd[kUnitSquadSlots]; // slot i pairs with slot i of the formation type
    int16_t player;               // side: 1 Axis, 2 Soviet, 0 neutral nation
    int16_t nat;                  // nation code
    int16_t type;                 // formation type id; 0 = free slot
    int16_t combatSupport;        // air-base unit: air groups based here; AI planning marks -1, -2
    int32_t x;                    // hex x; 0 or less = off the map (stands at its hhq)
    int32_t y;
    int32_t men;
    int32_t sup;   // supplies held
    int32_t sNeed; // supplies needed
    int16_t leader;
    int16_t fortBuild;
    int16_t morale;
    int16_t move;      // movement points at turn start
    int16_t cur;       // movement points left
    int16_t motorized; // <= 0 foot, 1 motorized, 2 temporarily motorized
    int16_t subTo;     // parent of a sub-unit; 0 none
    uint8_t reserved_426[2];
    int16_t next;  // next unit in the hex chain; 0 ends it
    int16_t front; // command number
    char name[40];
    int32_t aNeed; // ammunition needed
    int32_t ammo;
    uint8_t curStrat; // strategic movement level
    uint8_t loaded;   // 0 none, 1 on rail, 2 at sea
    uint8_t role;
    uint8_t frozen; // turns left frozen
    uint8_t afRange;
    uint8_t withdraw;
    uint8_t inSupply; // 0 out of supply, 1..101 in supply, 151 special source, 255 destroyed
    uint8_t reserved_487[1];
    int32_t won;
    int32_t lost;
    uint8_t guards; // special status, gUnitSpecialNames
    uint8_t reserved_497[3];
    int32_t hqSupport;
    int32_t hqSupply;
    int32_t vNeed; // vehicles needed
    int32_t truck; // vehicles held
    int16_t delay; // turns to arrival; 1201..1297 erase, 1300 out of play
    uint8_t reserved_518[2];
    int32_t tx; // destination of the current move
    int32_t ty;
    int16_t hq;  // HQ level: 0 none, 1 High Command .. 4 Corps, 5 Air Base, 6 Construction
    int16_t hhq; // superior HQ or carrier; >= 8192 names location hhq - 8192
    int16_t fat;
    uint8_t reserved_534[2];
    int32_t sym; // cached counter image; 0 = not chosen yet
    uint8_t dam;
    uint8_t detect; // 0..10
    uint8_t maxDetect;
    int8_t hidden;
    int32_t fuel;
    int32_t fNeed;
    int16_t support;
    int16_t sptNeed;
    uint8_t routed;
    uint8_t reserved_557[1];
    int16_t aircraft; // ready planes at an air-base unit
    int8_t fighting;
    uint8_t reserved_561[3];
    int32_t ax; // arrival hex
    int32_t ay;
    uint8_t maxTOE; // percent, 50..100
    int8_t wasStatic;
    uint8_t buildUp;
    int8_t reserve;
    int32_t corps;
    uint8_t corpsGds;
    uint8_t reserved_581[1];
    int16_t divn[3];
    uint8_t divGds[3];
    uint8_t reserved_591[1];
    int32_t divWon[3];
    int32_t divLost[3];
    int32_t combatValue[2];
    int32_t reconValue[2];
    uint8_t map; // carried through the CSV only
    int8_t airHq;
    uint8_t reserved_634[2];
    int32_t airSupplyTons;
    uint8_t airSupplyRg;
    uint8_t hiwi_Sup;
    uint8_t hiwi_SupId;
    uint8_t hiwi_Lab;
    uint8_t hiwi_LabId;
    uint8_t reserved_645[1];
    int16_t withdrawTurn;
    int32_t supplyDumpCity;
    int16_t cpLimit;
    uint8_t reserved_654[2];
    int32_t unitColor;
    int32_t hqFuel;
    int16_t supCar;
    int16_t supHorse;
    uint8_t reserved_668[8];
};
static_assert(sizeof(Unit_s) == 676);
static_assert(offsetof(Unit_s, sqd) == 0);
static_assert(offsetof(Unit_s, player) == 384);
static_assert(offsetof(Unit_s, nat) == 386);
static_assert(offsetof(Unit_s, type) == 388);
static_assert(offsetof(Unit_s, combatSupport) == 390);
static_assert(offsetof(Unit_s, x) == 392);
static_assert(offsetof(Unit_s, y) == 396);
static_assert(offsetof(Unit_s, men) == 400);
static_assert(offsetof(Unit_s, sup) == 404);
static_assert(offsetof(Unit_s, sNeed) == 408);
static_assert(offsetof(Unit_s, leader) == 412);
static_assert(offsetof(Unit_s, fortBuild) == 414);
static_assert(offsetof(Unit_s, morale) == 416);
static_assert(offsetof(Unit_s, move) == 418);
static_assert(offsetof(Unit_s, cur) == 420);
static_assert(offsetof(Unit_s, motorized) == 422);
static_assert(offsetof(Unit_s, subTo) == 424);
static_assert(offsetof(Unit_s, reserved_426) == 426);
static_assert(offsetof(Unit_s, next) == 428);
static_assert(offsetof(Unit_s, front) == 430);
static_assert(offsetof(Unit_s, name) == 432);
static_assert(offsetof(Unit_s, aNeed) == 472);
static_assert(offsetof(Unit_s, ammo) == 476);
static_assert(offsetof(Unit_s, curStrat) == 480);
static_assert(offsetof(Unit_s, loaded) == 481);
static_assert(offsetof(Unit_s, role) == 482);
static_assert(offsetof(Unit_s, frozen) == 483);
static_assert(offsetof(Unit_s, afRange) == 484);
static_assert(offsetof(Unit_s, withdraw) == 485);
static_assert(offsetof(Unit_s, inSupply) == 486);
static_assert(offsetof(Unit_s, reserved_487) == 487);
static_assert(offsetof(Unit_s, won) == 488);
static_assert(offsetof(Unit_s, lost) == 492);
static_assert(offsetof(Unit_s, guards) == 496);
static_assert(offsetof(Unit_s, reserved_497) == 497);
static_assert(offsetof(Unit_s, hqSupport) == 500);
static_assert(offsetof(Unit_s, hqSupply) == 504);
static_assert(offsetof(Unit_s, vNeed) == 508);
static_assert(offsetof(Unit_s, truck) == 512);
static_assert(offsetof(Unit_s, delay) == 516);
static_assert(offsetof(Unit_s, reserved_518) == 518);
static_assert(offsetof(Unit_s, tx) == 520);
static_assert(offsetof(Unit_s, ty) == 524);
static_assert(offsetof(Unit_s, hq) == 528);
static_assert(offsetof(Unit_s, hhq) == 530);
static_assert(offsetof(Unit_s, fat) == 532);
static_assert(offsetof(Unit_s, reserved_534) == 534);
static_assert(offsetof(Unit_s, sym) == 536);
static_assert(offsetof(Unit_s, dam) == 540);
static_assert(offsetof(Unit_s, detect) == 541);
static_assert(offsetof(Unit_s, maxDetect) == 542);
static_assert(offsetof(Unit_s, hidden) == 543);
static_assert(offsetof(Unit_s, fuel) == 544);
static_assert(offsetof(Unit_s, fNeed) == 548);
static_assert(offsetof(Unit_s, support) == 552);
static_assert(offsetof(Unit_s, sptNeed) == 554);
static_assert(offsetof(Unit_s, routed) == 556);
static_assert(offsetof(Unit_s, reserved_557) == 557);
static_assert(offsetof(Unit_s, aircraft) == 558);
static_assert(offsetof(Unit_s, fighting) == 560);
static_assert(offsetof(Unit_s, reserved_561) == 561);
static_assert(offsetof(Unit_s, ax) == 564);
static_assert(offsetof(Unit_s, ay) == 568);
static_assert(offsetof(Unit_s, maxTOE) == 572);
static_assert(offsetof(Unit_s, wasStatic) == 573);
static_assert(offsetof(Unit_s, buildUp) == 574);
static_assert(offsetof(Unit_s, reserve) == 575);
static_assert(offsetof(Unit_s, corps) == 576);
static_assert(offsetof(Unit_s, corpsGds) == 580);
static_assert(offsetof(Unit_s, reserved_581) == 581);
static_assert(offsetof(Unit_s, divn) == 582);
static_assert(offsetof(Unit_s, divGds) == 588);
static_assert(offsetof(Unit_s, reserved_591) == 591);
static_assert(offsetof(Unit_s, divWon) == 592);
static_assert(offsetof(Unit_s, divLost) == 604);
static_assert(offsetof(Unit_s, combatValue) == 616);
static_assert(offsetof(Unit_s, reconValue) == 624);
static_assert(offsetof(Unit_s, map) == 632);
static_assert(offsetof(Unit_s, airHq) == 633);
static_assert(offsetof(Unit_s, reserved_634) == 634);
static_assert(offsetof(Unit_s, airSupplyTons) == 636);
static_assert(offsetof(Unit_s, airSupplyRg) == 640);
static_assert(offsetof(Unit_s, hiwi_Sup) == 641);
static_assert(offsetof(Unit_s, hiwi_SupId) == 642);
static_assert(offsetof(Unit_s, hiwi_Lab) == 643);
static_assert(offsetof(Unit_s, hiwi_LabId) == 644);
static_assert(offsetof(Unit_s, reserved_645) == 645);
static_assert(offsetof(Unit_s, withdrawTurn) == 646);
static_assert(offsetof(Unit_s, supplyDumpCity) == 648);
static_assert(offsetof(Unit_s, cpLimit) == 652);
static_assert(offsetof(Unit_s, reserved_654) == 654);
static_assert(offsetof(Unit_s, unitColor) == 656);
static_assert(offsetof(Unit_s, hqFuel) == 660);
static_assert(offsetof(Unit_s, supCar) == 664);
static_assert(offsetof(Unit_s, supHorse) == 666);
static_assert(offsetof(Unit_s, reserved_668) == 668);

// The supply-phase report of a unit; record n belongs to unit n, record 0
// carries side totals where noted. [phase] is the first or second delivery
// pass, [phase][kind] has kind 0 supplies, 1 fuel.
struct UnitAux_s {
    int32_t pathMp[2];
    int32_t pathRange[2];
    int32_t mpToHq[2];
    int32_t rangeToHq[2];
    int32_t hqStore[2][2]; // HQ: percent of its dependents' want it can fill
    int32_t received[2][2];
    int32_t source[2][2]; // location or HQ of each amount
    int32_t ammoGot[2];
    int32_t supplyGot[2];
    int32_t fuelGot[2];
    int32_t vehiclesGot;
    int32_t hqSupplyPct[2]; // HQ: tons of supplies handed out in the phase
    int32_t hqFuelPct[2];   // HQ: tons of fuel handed out in the phase
    int32_t unitSource[2][2];
    int32_t pathMpPct[2];
    int32_t pathRangePct[2];
    int32_t railPct[2];
    int32_t vehiclesPct;
    int32_t poolPct[2];
    uint8_t reserved_176[4];
    int32_t consumed;
    int32_t supplyWanted[2];
    int32_t fuelWanted[2];
    int32_t hqDrawn; // record 0: the side's total
    uint8_t reserved_204[4];
    int32_t sovietAmmoPct[2];
    int32_t winterPct;
    uint8_t reserved_220[16];
    int32_t merged;        // nonzero when merged or divided this turn
    int32_t sideTotals[2]; // used in record 0 only
    int32_t supplyGotPct;
    int32_t ammoGotPct;
    int32_t fuelGotPct;
    uint8_t hqBuildUpUsed;
    uint8_t consumedPct;
    uint8_t reserved_262[502];
};
static_assert(sizeof(UnitAux_s) == 764);
static_assert(offsetof(UnitAux_s, pathMp) == 0);
static_assert(offsetof(UnitAux_s, pathRange) == 8);
static_assert(offsetof(UnitAux_s, mpToHq) == 16);
static_assert(offsetof(UnitAux_s, rangeToHq) == 24);
static_assert(offsetof(UnitAux_s, hqStore) == 32);
static_assert(offsetof(UnitAux_s, received) == 48);
static_assert(offsetof(UnitAux_s, source) == 64);
static_assert(offsetof(UnitAux_s, ammoGot) == 80);
static_assert(offsetof(UnitAux_s, supplyGot) == 88);
static_assert(offsetof(UnitAux_s, fuelGot) == 96);
static_assert(offsetof(UnitAux_s, vehiclesGot) == 104);
static_assert(offsetof(UnitAux_s, hqSupplyPct) == 108);
static_assert(offsetof(UnitAux_s, hqFuelPct) == 116);
static_assert(offsetof(UnitAux_s, unitSource) == 124);
static_assert(offsetof(UnitAux_s, pathMpPct) == 140);
static_assert(offsetof(UnitAux_s, pathRangePct) == 148);
static_assert(offsetof(UnitAux_s, railPct) == 156);
static_assert(offsetof(UnitAux_s, vehiclesPct) == 164);
static_assert(offsetof(UnitAux_s, poolPct) == 168);
static_assert(offsetof(UnitAux_s, reserved_176) == 176);
static_assert(offsetof(UnitAux_s, consumed) == 180);
static_assert(offsetof(UnitAux_s, supplyWanted) == 184);
static_assert(offsetof(UnitAux_s, fuelWanted) == 192);
static_assert(offsetof(UnitAux_s, hqDrawn) == 200);
static_assert(offsetof(UnitAux_s, reserved_204) == 204);
static_assert(offsetof(UnitAux_s, sovietAmmoPct) == 208);
static_assert(offsetof(UnitAux_s, winterPct) == 216);
static_assert(offsetof(UnitAux_s, reserved_220) == 220);
static_assert(offsetof(UnitAux_s, merged) == 236);
static_assert(offsetof(UnitAux_s, sideTotals) == 240);
static_assert(offsetof(UnitAux_s, supplyGotPct) == 248);
static_assert(offsetof(UnitAux_s, ammoGotPct) == 252);
static_assert(offsetof(UnitAux_s, fuelGotPct) == 256);
static_assert(offsetof(UnitAux_s, hqBuildUpUsed) == 260);
static_assert(offsetof(UnitAux_s, consumedPct) == 261);
static_assert(offsetof(UnitAux_s, reserved_262) == 262);

// One entry of the log of destroyed units, filled from entry 0; an entry
// with obType 0 ends the log.
struct DestroyedUnit_s {
    char name[40];
    int16_t obType;
    int16_t nat;
    int16_t side;
    int16_t turn;
    int32_t x;
    int32_t y;
    uint8_t cause;
    uint8_t reserved_57[3];
    int32_t unitId;
    uint8_t category; // 8 and 9: fort units of side 1 and 2
    uint8_t reserved_65[103];
};
static_assert(sizeof(DestroyedUnit_s) == 168);
static_assert(offsetof(DestroyedUnit_s, name) == 0);
static_assert(offsetof(DestroyedUnit_s, obType) == 40);
static_assert(offsetof(DestroyedUnit_s, nat) == 42);
static_assert(offsetof(DestroyedUnit_s, side) == 44);
static_assert(offsetof(DestroyedUnit_s, turn) == 46);
static_assert(offsetof(DestroyedUnit_s, x) == 48);
static_assert(offsetof(DestroyedUnit_s, y) == 52);
static_assert(offsetof(DestroyedUnit_s, cause) == 56);
static_assert(offsetof(DestroyedUnit_s, reserved_57) == 57);
static_assert(offsetof(DestroyedUnit_s, unitId) == 60);
static_assert(offsetof(DestroyedUnit_s, category) == 64);
static_assert(offsetof(DestroyedUnit_s, reserved_65) == 65);

// An entry of the withdrawal list. No rule reads or writes it (the live
// schedule is kept in the unit and the game state); its bytes travel with
// every game unchanged.
struct Withdrawal_s {
    uint8_t reserved_0[108];
};
static_assert(sizeof(Withdrawal_s) == 108);
static_assert(offsetof(Withdrawal_s, reserved_0) == 0);

#pragma pack(pop)
