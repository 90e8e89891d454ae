#pragma once
// Air and leader records. All are written to game files as raw bytes, so
// every offset and width below is part of the file format. The air war owns
// the meaning of the fields marked "air war"; they are named by offset here
// and only their width is fixed.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "game files hold the records' little-endian bytes");

constexpr int kFirstNewAirGroup = 1500; // groups formed in play are taken from here up
constexpr int kLeaderPromoSlots = 4;
constexpr int kAirWeaponSlots = 10;

constexpr int32_t kPlaneNoPilot = -1; // a plane without a pilot holds -1, not 0

// Pilot experience at creation is held within these bounds.
constexpr int kPilotExpCreateMin = 25;
constexpr int kPilotExpCreateMax = 98;
constexpr uint8_t ClampNewPilotExp(int exp) {
    return static_cast<uint8_t>(exp < kPilotExpCreateMin   ? kPilotExpCreateMin
                                : exp > kPilotExpCreateMax ? kPilotExpCreateMax
                                                           : exp);
}

// Pilot_s::status. A wounded pilot keeps his record but never flies again;
// captured and killed records are kept only for pilots worth remembering.
constexpr uint8_t kPilotStatusFree = 0;
constexpr uint8_t kPilotStatusActive = 1;
constexpr uint8_t kPilotStatusWounded = 2;
constexpr uint8_t kPilotStatusCaptured = 3;
constexpr uint8_t kPilotStatusKilled = 4;

// Plane_s::state.
constexpr uint8_t kPlaneStateNone = 0;
constexpr uint8_t kPlaneStateDamaged = 1;
constexpr uint8_t kPlaneStateReserve = 2;
constexpr uint8_t kPlaneStateHit = 4; // damaged on a mission
constexpr uint8_t kPlaneStateReady = 6;
constexpr uint8_t kPlaneStateFlying = 9;
constexpr int16_t kPlaneFlightLost = -1; // Plane_s::flight of a plane already lost

#pragma pack(push, 1)

// An air group (gAirGroups), ids 1 to 4095.
struct AirGroup_s {
    char name[40];
    int16_t player; // side; 0 = free slot
    uint8_t type;   // group size class
    uint8_t reserved_43[1];
    int16_t airType; // aircraft type
    uint8_t reserved_46[2];
    int32_t leader;
    int16_t prim;
    int16_t subNum;
    int16_t base; // air-base unit or HQ the group is based at; 0 none
    int16_t startBase;
    int16_t mission;
    int16_t secMission;
    int16_t target;
    int16_t passenger;
    int16_t transferTo;
    uint8_t reserved_70[2];
    int16_t subTo;
    int16_t subId;
    int16_t maxRg;
    uint8_t trainedAs;
    uint8_t reserved_79[1];
    int16_t wpn[10]; // devices carried
    int16_t wpnNum[10];
    int16_t wpnFace[10];
    uint8_t morale;
    uint8_t exp;
    uint8_t tactic;
    uint8_t reserved_143[1];
    int16_t moved;
    uint8_t reserved_146[2];
    int32_t patX;
    int32_t patY;
    // Plane counts by state.
    uint8_t landing;
    uint8_t flying;
    uint8_t takeoff;
    uint8_t assigned;
    uint8_t ready;
    uint8_t fueling;
    uint8_t maint;
    uint8_t reserve;
    uint8_t moving;
    uint8_t damaged;
    uint8_t total;
    uint8_t reserved_167[1];
    uint16_t altTarget;
    int16_t depart[2];
    int16_t nat;
    int16_t delay; // turns until arrival; above 0 = not yet arrived
    int16_t replaceDelay;
    int16_t detachment;
    int16_t detachedFrom;
    uint8_t navDev;
    uint8_t radarDev;
    int16_t kills;
    int8_t changed;
    uint8_t reserved_189[1];
    int16_t pilotNum;
    uint16_t nowReady;
    uint16_t nowDamaged;
    uint16_t nowReserve;
    int8_t nightFly;
    int8_t guards;
    int16_t withdraw; // turn of withdrawal; 0 none
    int16_t aKills;
    uint8_t upgradeAllow;
    int8_t upgradeDone;
    uint8_t reserved_206[2];
    int32_t traveled;
    uint8_t fatigue;
    int8_t noReplace;
    uint8_t reserved_214[94];
};
static_assert(sizeof(AirGroup_s) == 308);
static_assert(offsetof(AirGroup_s, name) == 0);
static_assert(offsetof(AirGroup_s, player) == 40);
static_assert(offsetof(AirGroup_s, type) == 42);
static_assert(offsetof(AirGroup_s, reserved_43) == 43);
static_assert(offsetof(AirGroup_s, airType) == 44);
static_assert(offsetof(AirGroup_s, reserved_46) == 46);
static_assert(offsetof(AirGroup_s, leader) == 48);
static_assert(offsetof(AirGroup_s, prim) == 52);
static_assert(offsetof(AirGroup_s, subNum) == 54);
static_assert(offsetof(AirGroup_s, base) == 56);
static_assert(offsetof(AirGroup_s, startBase) == 58);
static_assert(offsetof(AirGroup_s, mission) == 60);
static_assert(offsetof(AirGroup_s, secMission) == 62);
static_assert(offsetof(AirGroup_s, target) == 64);
static_assert(offsetof(AirGroup_s, passenger) == 66);
static_assert(offsetof(AirGroup_s, transferTo) == 68);
static_assert(offsetof(AirGroup_s, reserved_70) == 70);
static_assert(offsetof(AirGroup_s, subTo) == 72);
static_assert(offsetof(AirGroup_s, subId) == 74);
static_assert(offsetof(AirGroup_s, maxRg) == 76);
static_assert(offsetof(AirGroup_s, trainedAs) == 78);
static_assert(offsetof(AirGroup_s, reserved_79) == 79);
static_assert(offsetof(AirGroup_s, wpn) == 80);
static_assert(offsetof(AirGroup_s, wpnNum) == 100);
static_assert(offsetof(AirGroup_s, wpnFace) == 120);
static_assert(offsetof(AirGroup_s, morale) == 140);
static_assert(offsetof(AirGroup_s, exp) == 141);
static_assert(offsetof(AirGroup_s, tactic) == 142);
static_assert(offsetof(AirGroup_s, reserved_143) == 143);
static_assert(offsetof(AirGroup_s, moved) == 144);
static_assert(offsetof(AirGroup_s, reserved_146) == 146);
static_assert(offsetof(AirGroup_s, patX) == 148);
static_assert(offsetof(AirGroup_s, patY) == 152);
static_assert(offsetof(AirGroup_s, landing) == 156);
static_assert(offsetof(AirGroup_s, flying) == 157);
static_assert(offsetof(AirGroup_s, takeoff) == 158);
static_assert(offsetof(AirGroup_s, assigned) == 159);
static_assert(offsetof(AirGroup_s, ready) == 160);
static_assert(offsetof(AirGroup_s, fueling) == 161);
static_assert(offsetof(AirGroup_s, maint) == 162);
static_assert(offsetof(AirGroup_s, reserve) == 163);
static_assert(offsetof(AirGroup_s, moving) == 164);
static_assert(offsetof(AirGroup_s, damaged) == 165);
static_assert(offsetof(AirGroup_s, total) == 166);
static_assert(offsetof(AirGroup_s, reserved_167) == 167);
static_assert(offsetof(AirGroup_s, altTarget) == 168);
static_assert(offsetof(AirGroup_s, depart) == 170);
static_assert(offsetof(AirGroup_s, nat) == 174);
static_assert(offsetof(AirGroup_s, delay) == 176);
static_assert(offsetof(AirGroup_s, replaceDelay) == 178);
static_assert(offsetof(AirGroup_s, detachment) == 180);
static_assert(offsetof(AirGroup_s, detachedFrom) == 182);
static_assert(offsetof(AirGroup_s, navDev) == 184);
static_assert(offsetof(AirGroup_s, radarDev) == 185);
static_assert(offsetof(AirGroup_s, kills) == 186);
static_assert(offsetof(AirGroup_s, changed) == 188);
static_assert(offsetof(AirGroup_s, reserved_189) == 189);
static_assert(offsetof(AirGroup_s, pilotNum) == 190);
static_assert(offsetof(AirGroup_s, nowReady) == 192);
static_assert(offsetof(AirGroup_s, nowDamaged) == 194);
static_assert(offsetof(AirGroup_s, nowReserve) == 196);
static_assert(offsetof(AirGroup_s, nightFly) == 198);
static_assert(offsetof(AirGroup_s, guards) == 199);
static_assert(offsetof(AirGroup_s, withdraw) == 200);
static_assert(offsetof(AirGroup_s, aKills) == 202);
static_assert(offsetof(AirGroup_s, upgradeAllow) == 204);
static_assert(offsetof(AirGroup_s, upgradeDone) == 205);
static_assert(offsetof(AirGroup_s, reserved_206) == 206);
static_assert(offsetof(AirGroup_s, traveled) == 208);
static_assert(offsetof(AirGroup_s, fatigue) == 212);
static_assert(offsetof(AirGroup_s, noReplace) == 213);
static_assert(offsetof(AirGroup_s, reserved_214) == 214);

// One aircraft of an air group (gPlanes); acType 0 = free slot.
struct Plane_s {
    int16_t acType;
    uint8_t reserved_2[2];
    int32_t pilot;  // -1 none
    int16_t flight; // flight of the current mission
    int16_t group;
    uint8_t wpn[10];      // weapon load per device slot of the group
    uint8_t ammo[10];     // ammunition per device slot
    uint8_t face[10];     // facing per device slot
    uint8_t airWar_42[2]; // mission values
    int32_t endurance;    // from the aircraft type
    int32_t bombLoad;     // sum of device value x number carried, set on loading
    uint8_t state;        // kPlaneState*
    uint8_t damage;
    int16_t airWar_54; // 900 plus a random part at creation
    int32_t attacker;  // plane attacking this one in the current combat
    uint8_t airWar_60[2];
    uint8_t airWar_62; // flag of the current combat
    uint8_t reserved_63[1];
    int16_t airWar_64; // value of the current mission
    uint8_t reserved_66[10];
};
static_assert(sizeof(Plane_s) == 76);
static_assert(offsetof(Plane_s, acType) == 0);
static_assert(offsetof(Plane_s, reserved_2) == 2);
static_assert(offsetof(Plane_s, pilot) == 4);
static_assert(offsetof(Plane_s, flight) == 8);
static_assert(offsetof(Plane_s, group) == 10);
static_assert(offsetof(Plane_s, wpn) == 12);
static_assert(offsetof(Plane_s, ammo) == 22);
static_assert(offsetof(Plane_s, face) == 32);
static_assert(offsetof(Plane_s, airWar_42) == 42);
static_assert(offsetof(Plane_s, endurance) == 44);
static_assert(offsetof(Plane_s, bombLoad) == 48);
static_assert(offsetof(Plane_s, state) == 52);
static_assert(offsetof(Plane_s, damage) == 53);
static_assert(offsetof(Plane_s, airWar_54) == 54);
static_assert(offsetof(Plane_s, attacker) == 56);
static_assert(offsetof(Plane_s, airWar_60) == 60);
static_assert(offsetof(Plane_s, airWar_62) == 62);
static_assert(offsetof(Plane_s, reserved_63) == 63);
static_assert(offsetof(Plane_s, airWar_64) == 64);
static_assert(offsetof(Plane_s, reserved_66) == 66);

// A named pilot (gPilots), used up to gPilotCount.
struct Pilot_s {
    char name[20]; // initial, full stop, surname
    uint8_t reserved_20[20];
    int32_t plane;
    int16_t group;
    int16_t expAcc;  // experience accumulator
    int16_t sorties; // missions flown
    int16_t kills;
    int16_t fatigueAcc; // fatigue accumulator
    uint8_t side;
    uint8_t rank;
    uint8_t exp;     // 25 to 98 at creation
    uint8_t fatigue; // 10 to 19 at creation
    uint8_t status;  // kPilotStatus*
    uint8_t wound;
    uint8_t reserved_60[4];
    int32_t keepValue; // keeps a killed or captured pilot's record
    uint8_t nat;
    uint8_t reserved_69[1]; // a pilot is picked for a plane only while this is 0
    int16_t killTally;
    uint8_t reserved_72[8];
};
static_assert(sizeof(Pilot_s) == 80);
static_assert(offsetof(Pilot_s, name) == 0);
static_assert(offsetof(Pilot_s, reserved_20) == 20);
static_assert(offsetof(Pilot_s, plane) == 40);
static_assert(offsetof(Pilot_s, group) == 44);
static_assert(offsetof(Pilot_s, expAcc) == 46);
static_assert(offsetof(Pilot_s, sorties) == 48);
static_assert(offsetof(Pilot_s, kills) == 50);
static_assert(offsetof(Pilot_s, fatigueAcc) == 52);
static_assert(offsetof(Pilot_s, side) == 54);
static_assert(offsetof(Pilot_s, rank) == 55);
static_assert(offsetof(Pilot_s, exp) == 56);
static_assert(offsetof(Pilot_s, fatigue) == 57);
static_assert(offsetof(Pilot_s, status) == 58);
static_assert(offsetof(Pilot_s, wound) == 59);
static_assert(offsetof(Pilot_s, reserved_60) == 60);
static_assert(offsetof(Pilot_s, keepValue) == 64);
static_assert(offsetof(Pilot_s, nat) == 68);
static_assert(offsetof(Pilot_s, reserved_69) == 69);
static_assert(offsetof(Pilot_s, killTally) == 70);
static_assert(offsetof(Pilot_s, reserved_72) == 72);

// One flight of the air mission being resolved (gMissionFlights; record 0
// stays empty, a record whose acType is 0 or less is free). The records hold
// meaning only while a mission is resolved. The type's symbol is kept in 16
// bits: the record has no fourth 32-bit word for it, and symbols fit.
struct MissionFlight_s {
    int16_t group;
    uint8_t reserved_2[2];
    int16_t target;
    uint8_t reserved_6[2];
    int16_t acType;
    int16_t planes;
    int16_t kind; // kFlightKind*
    uint8_t reserved_14[8];
    int16_t distance;
    int16_t leadFlight; // first flight of the mission at the same distance
    uint8_t engagements;
    uint8_t reserved_27[3];
    int16_t radar; // air radar device carried; 0 none
    uint8_t reserved_32[2];
    uint16_t altitude;
    int16_t stress;
    uint8_t reserved_38[34];
    int16_t cruiseSpeed;
    uint8_t airWar_74;
    uint8_t airWar_75;
    uint8_t reserved_76[2];
    int16_t firstPlane; // planes chain through their next-in-flight field
    int16_t side;
    uint8_t reserved_82[10];
    int16_t symbol;
    int16_t airWar_94;
    uint8_t reserved_96[15];
    uint8_t airWar_111;
    uint8_t reserved_112[2];
    uint8_t airWar_114;
    uint8_t reserved_115[13];
    int16_t airWar_128;
    uint8_t reserved_130[2];
    int16_t airWar_132;
    uint8_t reserved_134[2];
    int16_t airWar_136;
    uint8_t airWar_138;
    uint8_t airWar_139;
    uint8_t reserved_140[4];
    int32_t targetX;
    int32_t targetY;
    int16_t airWar_152;
    uint8_t reserved_154[2];
    int32_t bestPilot; // best exp x (100 - fatigue / 4) / 100 of the flying pilots
    uint8_t airWar_160;
    uint8_t reserved_161[91];
};
static_assert(sizeof(MissionFlight_s) == 252);
static_assert(offsetof(MissionFlight_s, group) == 0);
static_assert(offsetof(MissionFlight_s, reserved_2) == 2);
static_assert(offsetof(MissionFlight_s, target) == 4);
static_assert(offsetof(MissionFlight_s, reserved_6) == 6);
static_assert(offsetof(MissionFlight_s, acType) == 8);
static_assert(offsetof(MissionFlight_s, planes) == 10);
static_assert(offsetof(MissionFlight_s, kind) == 12);
static_assert(offsetof(MissionFlight_s, reserved_14) == 14);
static_assert(offsetof(MissionFlight_s, distance) == 22);
static_assert(offsetof(MissionFlight_s, leadFlight) == 24);
static_assert(offsetof(MissionFlight_s, engagements) == 26);
static_assert(offsetof(MissionFlight_s, reserved_27) == 27);
static_assert(offsetof(MissionFlight_s, radar) == 30);
static_assert(offsetof(MissionFlight_s, reserved_32) == 32);
static_assert(offsetof(MissionFlight_s, altitude) == 34);
static_assert(offsetof(MissionFlight_s, stress) == 36);
static_assert(offsetof(MissionFlight_s, reserved_38) == 38);
static_assert(offsetof(MissionFlight_s, cruiseSpeed) == 72);
static_assert(offsetof(MissionFlight_s, airWar_74) == 74);
static_assert(offsetof(MissionFlight_s, airWar_75) == 75);
static_assert(offsetof(MissionFlight_s, reserved_76) == 76);
static_assert(offsetof(MissionFlight_s, firstPlane) == 78);
static_assert(offsetof(MissionFlight_s, side) == 80);
static_assert(offsetof(MissionFlight_s, reserved_82) == 82);
static_assert(offsetof(MissionFlight_s, symbol) == 92);
static_assert(offsetof(MissionFlight_s, airWar_94) == 94);
static_assert(offsetof(MissionFlight_s, reserved_96) == 96);
static_assert(offsetof(MissionFlight_s, airWar_111) == 111);
static_assert(offsetof(MissionFlight_s, reserved_112) == 112);
static_assert(offsetof(MissionFlight_s, airWar_114) == 114);
static_assert(offsetof(MissionFlight_s, reserved_115) == 115);
static_assert(offsetof(MissionFlight_s, airWar_128) == 128);
static_assert(offsetof(MissionFlight_s, reserved_130) == 130);
static_assert(offsetof(MissionFlight_s, airWar_132) == 132);
static_assert(offsetof(MissionFlight_s, reserved_134) == 134);
static_assert(offsetof(MissionFlight_s, airWar_136) == 136);
static_assert(offsetof(MissionFlight_s, airWar_138) == 138);
static_assert(offsetof(MissionFlight_s, airWar_139) == 139);
static_assert(offsetof(MissionFlight_s, reserved_140) == 140);
static_assert(offsetof(MissionFlight_s, targetX) == 144);
static_assert(offsetof(MissionFlight_s, targetY) == 148);
static_assert(offsetof(MissionFlight_s, airWar_152) == 152);
static_assert(offsetof(MissionFlight_s, reserved_154) == 154);
static_assert(offsetof(MissionFlight_s, bestPilot) == 156);
static_assert(offsetof(MissionFlight_s, airWar_160) == 160);
static_assert(offsetof(MissionFlight_s, reserved_161) == 161);

// A scheduled promotion of a leader; year 0 = empty entry.
struct LeaderPromo_s {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t rank; // rank reached
    uint8_t reserved_5[1];
};
static_assert(sizeof(LeaderPromo_s) == 6);
static_assert(offsetof(LeaderPromo_s, year) == 0);
static_assert(offsetof(LeaderPromo_s, month) == 2);
static_assert(offsetof(LeaderPromo_s, day) == 3);
static_assert(offsetof(LeaderPromo_s, rank) == 4);
static_assert(offsetof(LeaderPromo_s, reserved_5) == 5);

// A leader (gLeaders), ids 1 to 1999.
struct Leader_s {
    char name[36]; // surname
    uint8_t delay; // turns until available
    uint8_t reserved_37[3];
    int32_t won;
    int32_t lost;
    uint8_t pol;
    uint8_t rank;
    uint8_t armor; // mechanized rating
    uint8_t morale;
    uint8_t naval;
    uint8_t air;
    uint8_t land; // infantry rating
    uint8_t admin;
    uint8_t initiative;
    char fname[13]; // first name or initial
    int16_t unit;   // unit commanded; 0 none
    uint8_t nat;
    uint8_t special; // command restriction
    uint8_t maxCmd;
    uint8_t reserved_75[1];
    uint16_t availYear;
    uint16_t availMonth;
    uint16_t lastYear;
    uint16_t lastMonth;
    LeaderPromo_s promo[4];
    int32_t photo;
    int32_t aWon;
    int32_t aLost;
    uint8_t dismissDelay;
    uint8_t reserved_121[59];
};
static_assert(sizeof(Leader_s) == 180);
static_assert(offsetof(Leader_s, name) == 0);
static_assert(offsetof(Leader_s, delay) == 36);
static_assert(offsetof(Leader_s, reserved_37) == 37);
static_assert(offsetof(Leader_s, won) == 40);
static_assert(offsetof(Leader_s, lost) == 44);
static_assert(offsetof(Leader_s, pol) == 48);
static_assert(offsetof(Leader_s, rank) == 49);
static_assert(offsetof(Leader_s, armor) == 50);
static_assert(offsetof(Leader_s, morale) == 51);
static_assert(offsetof(Leader_s, naval) == 52);
static_assert(offsetof(Leader_s, air) == 53);
static_assert(offsetof(Leader_s, land) == 54);
static_assert(offsetof(Leader_s, admin) == 55);
static_assert(offsetof(Leader_s, initiative) == 56);
static_assert(offsetof(Leader_s, fname) == 57);
static_assert(offsetof(Leader_s, unit) == 70);
static_assert(offsetof(Leader_s, nat) == 72);
static_assert(offsetof(Leader_s, special) == 73);
static_assert(offsetof(Leader_s, maxCmd) == 74);
static_assert(offsetof(Leader_s, reserved_75) == 75);
static_assert(offsetof(Leader_s, availYear) == 76);
static_assert(offsetof(Leader_s, availMonth) == 78);
static_assert(offsetof(Leader_s, lastYear) == 80);
static_assert(offsetof(Leader_s, lastMonth) == 82);
static_assert(offsetof(Leader_s, promo) == 84);
static_assert(offsetof(Leader_s, photo) == 108);
static_assert(offsetof(Leader_s, aWon) == 112);
static_assert(offsetof(Leader_s, aLost) == 116);
static_assert(offsetof(Leader_s, dismissDelay) == 120);
static_assert(offsetof(Leader_s, reserved_121) == 121);

#pragma pack(pop)
