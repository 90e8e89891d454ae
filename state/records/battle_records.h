#pragma once
// Battle, battle statistics, event message and script records. These tables
// are written raw into scenario and save files, so every layout below is a
// file format: packed, fixed-width, reserved bytes kept (zero in new records).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One participant of a battle's side list. The two further words belong to
// the combat screen's list.
struct BattleUnit_s {
    int16_t obType; // formation type of the participant
    int16_t screenWord[2];
};
static_assert(sizeof(BattleUnit_s) == 6);
static_assert(offsetof(BattleUnit_s, obType) == 0);
static_assert(offsetof(BattleUnit_s, screenWord) == 2);

// One entry of the combat screen's participant list.
struct BattleListEntry_s {
    int16_t word[3];
};
static_assert(sizeof(BattleListEntry_s) == 6);

// A land battle or an air mission (block 21). Arrays "by side" have four
// entries indexed by side number; entries 0 and 3 stay 0. Arrays of [2] are
// side 1 then side 2.
struct Battle_s {
    int32_t x; // 0 or less: free slot
    int32_t y;
    int16_t attackerSide;
    int16_t result; // -1 while open, else the outcome (BattleOutcome)
    int32_t menStart[4];
    int32_t gunsStart[4];
    int32_t airMissionCounts[4][3]; // air war
    int32_t afvStart[4];
    int32_t airMenHit[4];  // air war: screen "men"
    int32_t airGunsHit[4]; // air war: screen "art"
    int32_t airAfvHit[4];  // air war: screen "afv"
    int32_t menLost[4];
    int32_t gunsLost[4];
    uint8_t reserved188[80];
    int32_t afvLost[4];
    int32_t fightersLost[4];
    int32_t bombersLost[4];
    int32_t utilityLost[4];
    int32_t defenderFate[3][2]; // {1-based list position or 0, fate code}
    int32_t menEscaped[4];
    int32_t gunsEscaped[4];
    int32_t afvEscaped[4];
    int32_t airMissionValue;     // air war
    uint8_t airMissionValues[4]; // air war
    uint8_t reserved412[16];
    BattleUnit_s axisUnits[40];
    BattleUnit_s sovietUnits[40];
    int32_t attValueStart;
    int32_t attValue; // shown in tenths
    int32_t defValueStart;
    int32_t defValue;
    int32_t fortLevelsLost;
    int32_t fortLevelBefore;
    int32_t attackType; // 1 hasty, 2 deliberate, 6 reconnaissance
    int32_t sidePercent[3];
    uint8_t groundCondition;
    uint8_t terrain;
    uint8_t reserved950[2];
    int32_t fortReduction;
    char axisUnitNames[40][40];
    char sovietUnitNames[40][40];
    uint8_t airMissionFlag; // air war
    char hqName[2][40];
    char airHqName[2][40];
    uint8_t listState[2][40]; // combat screen
    uint8_t reserved4397[3];
    int32_t listSortValue[2][40]; // combat screen
    int16_t turn;
    int16_t year;
    uint8_t month;
    uint8_t day;
    BattleListEntry_s listEntries[2][40]; // combat screen
    uint8_t listFlags[2][40];             // combat screen
    uint8_t reserved5286[2];
    int32_t supportMissionValues[8]; // air war: ground support mission
    char commanderName[2][58];
    uint8_t reserved5436[2824];
};
static_assert(sizeof(Battle_s) == 8260);
static_assert(offsetof(Battle_s, x) == 0);
static_assert(offsetof(Battle_s, y) == 4);
static_assert(offsetof(Battle_s, attackerSide) == 8);
static_assert(offsetof(Battle_s, result) == 10);
static_assert(offsetof(Battle_s, menStart) == 12);
static_assert(offsetof(Battle_s, gunsStart) == 28);
static_assert(offsetof(Battle_s, airMissionCounts) == 44);
static_assert(offsetof(Battle_s, afvStart) == 92);
static_assert(offsetof(Battle_s, airMenHit) == 108);
static_assert(offsetof(Battle_s, airGunsHit) == 124);
static_assert(offsetof(Battle_s, airAfvHit) == 140);
static_assert(offsetof(Battle_s, menLost) == 156);
static_assert(offsetof(Battle_s, gunsLost) == 172);
static_assert(offsetof(Battle_s, reserved188) == 188);
static_assert(offsetof(Battle_s, afvLost) == 268);
static_assert(offsetof(Battle_s, fightersLost) == 284);
static_assert(offsetof(Battle_s, bombersLost) == 300);
static_assert(offsetof(Battle_s, utilityLost) == 316);
static_assert(offsetof(Battle_s, defenderFate) == 332);
static_assert(offsetof(Battle_s, menEscaped) == 356);
static_assert(offsetof(Battle_s, gunsEscaped) == 372);
static_assert(offsetof(Battle_s, afvEscaped) == 388);
static_assert(offsetof(Battle_s, airMissionValue) == 404);
static_assert(offsetof(Battle_s, airMissionValues) == 408);
static_assert(offsetof(Battle_s, reserved412) == 412);
static_assert(offsetof(Battle_s, axisUnits) == 428);
static_assert(offsetof(Battle_s, sovietUnits) == 668);
static_assert(offsetof(Battle_s, attValueStart) == 908);
static_assert(offsetof(Battle_s, attValue) == 912);
static_assert(offsetof(Battle_s, defValueStart) == 916);
static_assert(offsetof(Battle_s, defValue) == 920);
static_assert(offsetof(Battle_s, fortLevelsLost) == 924);
static_assert(offsetof(Battle_s, fortLevelBefore) == 928);
static_assert(offsetof(Battle_s, attackType) == 932);
static_assert(offsetof(Battle_s, sidePercent) == 936);
static_assert(offsetof(Battle_s, groundCondition) == 948);
static_assert(offsetof(Battle_s, terrain) == 949);
static_assert(offsetof(Battle_s, reserved950) == 950);
static_assert(offsetof(Battle_s, fortReduction) == 952);
static_assert(offsetof(Battle_s, axisUnitNames) == 956);
static_assert(offsetof(Battle_s, sovietUnitNames) == 2556);
static_assert(offsetof(Battle_s, airMissionFlag) == 4156);
static_assert(offsetof(Battle_s, hqName) == 4157);
static_assert(offsetof(Battle_s, airHqName) == 4237);
static_assert(offsetof(Battle_s, listState) == 4317);
static_assert(offsetof(Battle_s, reserved4397) == 4397);
static_assert(offsetof(Battle_s, listSortValue) == 4400);
static_assert(offsetof(Battle_s, turn) == 4720);
static_assert(offsetof(Battle_s, year) == 4722);
static_assert(offsetof(Battle_s, month) == 4724);
static_assert(offsetof(Battle_s, day) == 4725);
static_assert(offsetof(Battle_s, listEntries) == 4726);
static_assert(offsetof(Battle_s, listFlags) == 5206);
static_assert(offsetof(Battle_s, reserved5286) == 5286);
static_assert(offsetof(Battle_s, supportMissionValues) == 5288);
static_assert(offsetof(Battle_s, commanderName) == 5320);
static_assert(offsetof(Battle_s, reserved5436) == 5436);

// Battle_s::result once the battle is closed (air missions use 5 and up).
enum BattleOutcome : int16_t {
    kBattleOpen = -1,
    kBattleHeld = 0,
    kBattleRetreated = 1,
    kBattleShattered = 2,
    kBattleSurrender = 3,
    kBattleRouted = 4,
    kBattleScouted = 5,
};
constexpr int kBattleOutcomeCount = 14; // outcome words 0..13

// One ground element type of one side in a battle. Event rows: destroyed,
// damaged then destroyed, damaged, disrupted; columns by combat phase.
struct ElemStat_s {
    int32_t elemId; // 0: free entry
    uint8_t side;
    uint8_t reserved5;
    int16_t events[4][7];
    uint8_t reserved62[2];
    int32_t readyStart;
    int32_t damagedStart;
};
static_assert(sizeof(ElemStat_s) == 72);
static_assert(offsetof(ElemStat_s, elemId) == 0);
static_assert(offsetof(ElemStat_s, side) == 4);
static_assert(offsetof(ElemStat_s, reserved5) == 5);
static_assert(offsetof(ElemStat_s, events) == 6);
static_assert(offsetof(ElemStat_s, reserved62) == 62);
static_assert(offsetof(ElemStat_s, readyStart) == 64);
static_assert(offsetof(ElemStat_s, damagedStart) == 68);

// One firing element type of one side. Effect rows as in ElemStat_s, columns
// by fire kind (0 direct AP, 1 HE, 2 unused by land combat).
struct WeaponStat_s {
    int32_t elemId; // 0: free entry
    uint8_t side;
    uint8_t reserved5;
    int16_t effects[4][3];
    int16_t hits[3][10]; // by fire kind and weapon slot
    uint8_t reserved90[2];
    int32_t rangeSums[3]; // sum of hit ranges / 10, by fire kind
    int32_t readyStart;
    int32_t damagedStart;
    int32_t shots[3]; // by fire kind
};
static_assert(sizeof(WeaponStat_s) == 124);
static_assert(offsetof(WeaponStat_s, elemId) == 0);
static_assert(offsetof(WeaponStat_s, side) == 4);
static_assert(offsetof(WeaponStat_s, reserved5) == 5);
static_assert(offsetof(WeaponStat_s, effects) == 6);
static_assert(offsetof(WeaponStat_s, hits) == 30);
static_assert(offsetof(WeaponStat_s, reserved90) == 90);
static_assert(offsetof(WeaponStat_s, rangeSums) == 92);
static_assert(offsetof(WeaponStat_s, readyStart) == 104);
static_assert(offsetof(WeaponStat_s, damagedStart) == 108);
static_assert(offsetof(WeaponStat_s, shots) == 112);

// A byte average with its padding byte.
struct StatByte_s {
    uint8_t value;
    uint8_t reserved;
};
static_assert(sizeof(StatByte_s) == 2);

constexpr int kBattleStatEntries = 128; // per side

// The element statistics of battle n (block 30, entry n). Arrays of [2] are
// side 1 then side 2.
struct BattleElemStats_s {
    ElemStat_s elems[2][kBattleStatEntries];
    WeaponStat_s weapons[2][kBattleStatEntries];
    int16_t unitsInBattle[2];
    int16_t unitsOnMap[2];
    uint8_t groundHqs[2];
    uint8_t reserved50186[2];
    int32_t readyElems[2];
    int32_t damagedElems[2];
    int32_t disruptedElems[2];
    StatByte_s avgMorale[2];
    uint8_t avgExperience[2];
    StatByte_s avgFatigue[2];
    uint8_t reserved50222[2];
};
static_assert(sizeof(BattleElemStats_s) == 50224);
static_assert(offsetof(BattleElemStats_s, elems) == 0);
static_assert(offsetof(BattleElemStats_s, weapons) == 18432);
static_assert(offsetof(BattleElemStats_s, unitsInBattle) == 50176);
static_assert(offsetof(BattleElemStats_s, unitsOnMap) == 50180);
static_assert(offsetof(BattleElemStats_s, groundHqs) == 50184);
static_assert(offsetof(BattleElemStats_s, reserved50186) == 50186);
static_assert(offsetof(BattleElemStats_s, readyElems) == 50188);
static_assert(offsetof(BattleElemStats_s, damagedElems) == 50196);
static_assert(offsetof(BattleElemStats_s, disruptedElems) == 50204);
static_assert(offsetof(BattleElemStats_s, avgMorale) == 50212);
static_assert(offsetof(BattleElemStats_s, avgExperience) == 50216);
static_assert(offsetof(BattleElemStats_s, avgFatigue) == 50218);
static_assert(offsetof(BattleElemStats_s, reserved50222) == 50222);

constexpr int kEventMsgTextLen = 1536;
constexpr uint8_t kEventKeepBit = 0x80; // keep over the next partial clear

// One entry of the event list (block 22). The list ends at the first entry
// whose category is 0.
struct EventMsg_s {
    uint8_t category; // topic 1..45, bit 7: keep over the next partial clear
    uint8_t reserved1;
    char16_t text[kEventMsgTextLen]; // NUL-terminated
};
static_assert(sizeof(EventMsg_s) == 3074);
static_assert(offsetof(EventMsg_s, category) == 0);
static_assert(offsetof(EventMsg_s, reserved1) == 1);
static_assert(offsetof(EventMsg_s, text) == 2);

// AiScript_s::toX values that do not name a hex.
constexpr int32_t kAiScriptTowardUnit = -1; // toY names the unit moved toward
constexpr int32_t kAiScriptTransfer = -2;   // toY names the HQ transferred to

// One scripted order of the computer opponent (block 23).
struct AiScript_s {
    int32_t side;
    int32_t turn;
    int32_t x;
    int32_t y;
    int32_t toX; // target hex x, or kAiScriptTowardUnit / kAiScriptTransfer
    int32_t toY; // target hex y, or the unit / HQ id
    int32_t unit;
    int32_t type; // 0,1 move; 2..5 attack variants; 7 move toward a unit; 8 transfer
    uint8_t reserved32[20];
};
static_assert(sizeof(AiScript_s) == 52);
static_assert(offsetof(AiScript_s, side) == 0);
static_assert(offsetof(AiScript_s, turn) == 4);
static_assert(offsetof(AiScript_s, x) == 8);
static_assert(offsetof(AiScript_s, y) == 12);
static_assert(offsetof(AiScript_s, toX) == 16);
static_assert(offsetof(AiScript_s, toY) == 20);
static_assert(offsetof(AiScript_s, unit) == 24);
static_assert(offsetof(AiScript_s, type) == 28);
static_assert(offsetof(AiScript_s, reserved32) == 32);

constexpr int kScriptRecUnits = 23;

// One recorded opening order (block 27, also "scriptRec.dat" alone).
struct ScriptRec_s {
    int16_t action; // the map mode of a move, or the attack type + 50
    int16_t x;
    int16_t y;
    int16_t units[kScriptRecUnits]; // 0 ends the list
};
static_assert(sizeof(ScriptRec_s) == 52);
static_assert(offsetof(ScriptRec_s, action) == 0);
static_assert(offsetof(ScriptRec_s, x) == 2);
static_assert(offsetof(ScriptRec_s, y) == 4);
static_assert(offsetof(ScriptRec_s, units) == 6);

#pragma pack(pop)
