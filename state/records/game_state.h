#pragma once
// The game-state record: everything about the game in progress that is not a
// row of a record table. It is saved whole as one block, so every offset and
// width below is part of the file format. Regions that only the computer
// opponent, the air war, the panels, the shell or the editor use are named by
// their role and offset; their bytes are carried through load and save as
// they stand.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "game files hold the records' little-endian bytes");

// Game options: four blocks of 50 words; word i of block b is words[b][i].
constexpr int kOptionBlocks = 4;
constexpr int kOptionWordsPerBlock = 50;
constexpr int kOptionBlockGlobal = 0;
constexpr int kOptionBlockAxis = 1;
constexpr int kOptionBlockSoviet = 2;

// GameState_s::turnState, the turn-flow state machine.
constexpr int16_t kTurnStateOrders = 0;        // the player gives orders
constexpr int16_t kTurnStateEndRequested = 1;  // end of turn confirmed
constexpr int16_t kTurnStateEndProcessing = 2; // end-of-turn processing
constexpr int16_t kTurnStateAwaitPbemSave = 3; // play by e-mail: the save screen is open
constexpr int16_t kTurnStateTurnStart = 4;     // start of the next side's turn
constexpr int16_t kTurnStateLeaveToMenu = 5;   // back to the main menu

// GameState_s::mapMode, the map action mode (the ones the rules name).
constexpr int16_t kMapModeNormal = 0;
constexpr int16_t kMapModeAirfieldAttack = 1;
constexpr int16_t kMapModeBombCity = 2;
constexpr int16_t kMapModeGroundAttack = 3;
constexpr int16_t kMapModeRailMove = 4;
constexpr int16_t kMapModeReconnaissance = 5;
constexpr int16_t kMapModeAirTransfer = 6;
constexpr int16_t kMapModeAirTransport = 7;
constexpr int16_t kMapModeBattleSites = 8;
constexpr int16_t kMapModeAmphibiousMove = 9;
constexpr int16_t kMapModeNavalTransport = 10;
constexpr int16_t kMapModeScriptTarget = 11;
constexpr int16_t kMapModeScriptEditing = 12;
constexpr int16_t kMapModeTurnProcessing = 14;

// GameState_s::unitStatus, the order status of a unit (the computer opponent
// also keeps order states 1 to 4 here; they read as ready).
constexpr uint8_t kUnitStatusReady = 0;
constexpr uint8_t kUnitStatusRailWork = 1; // drawn onto a damaged rail hex to repair it
constexpr uint8_t kUnitStatusRefit = 5;
constexpr uint8_t kUnitStatusReserve = 6;
constexpr uint8_t kUnitStatusStatic = 7; // never moves by rail or sea

// GameState_s::lossContext; any other value books losses as miscellaneous.
constexpr int32_t kLossContextCombat = 1;
constexpr int32_t kLossContextRetreat = 2;
constexpr int32_t kLossContextAttrition = 3;
constexpr int32_t kLossContextSurrender = 4;
constexpr int kLossContexts = 5;

// First index of aircraftLost and destroyedElems.
constexpr int kLossSetBattle = 0;
constexpr int kLossSetTurn = 1;
constexpr int kLossSetGame = 2;
constexpr int kLossSets = 3;

// Weather zones and their ground conditions.
constexpr int kWeatherZones = 4;
constexpr int kWeatherZoneEurope = 0;
constexpr int kWeatherZoneSouthSoviet = 1;
constexpr int kWeatherZoneCentralSoviet = 2;
constexpr int kWeatherZoneNorthSoviet = 3;
constexpr uint8_t kWeatherClear = 0;
constexpr uint8_t kWeatherMud = 1;
constexpr uint8_t kWeatherSnow = 2;
constexpr uint8_t kWeatherBlizzard = 3;
constexpr uint8_t kIceLevelMax = 10;

// GameState_s::airVisibility.
constexpr int16_t kMissionVisibilityDay = 100;
constexpr int16_t kMissionVisibilityNightMax = 30;
constexpr int16_t kMissionVisibilityLoadedNight = 25;

// Play-area box and last turn as a load repairs them when unset.
constexpr uint8_t kWholeMapPlayMaxX = 184;
constexpr uint8_t kWholeMapPlayMaxY = 140;
constexpr uint8_t kDefaultLastTurn = 210;

constexpr int kUnitListMax = 40;
constexpr int kMovePathMax = 300;
constexpr int kAdminPointsMax = 500;
constexpr int kCommandNumbers = 30; // command numbers 1 to 29
constexpr int kPasswordChars = 16;
constexpr int kSeaZones = 5;
constexpr int kMobilisationPlaces = 100;
constexpr int kLossNations = 13; // menKilledByNation, menReturnedByNation: codes 0 to 12

// Victory-point locations: entries 0-9 score for side 1, 10-19 for side 2.
constexpr int kVpLocations = 20;
constexpr int kVpLocationsPerSide = 10;

// Rows of moraleByYear are these nations; columns the years 1941 to 1946.
constexpr int kMoraleByYearNations[7] = {1, 2, 3, 4, 5, 6, 12};
constexpr int kMoraleByYearFirstYear = 1941;
constexpr int kMoraleByYearYears = 6;

// productionUsage entries by nation group.
constexpr int kProductionUsageGerman = 0;
constexpr int kProductionUsageSoviet = 1;
constexpr int kProductionUsageAxisAllies = 2;

// productionLevels[side - 1][entry]: entries 0 to 3 are the production levels,
// then the two construction levels. Each byte holds percent + 1 so that a
// record that never set them reads as 100 percent.
constexpr int kProductionLevelEntries = 6;
constexpr int kUnitConstructionLevel = 4; // "Forts (by Units)"
constexpr int kCityConstructionLevel = 5; // "Forts (by Cities)"
constexpr int DecodeProductionLevel(uint8_t stored) {
    return stored == 0 ? 100 : stored - 1;
}
constexpr uint8_t EncodeProductionLevel(int percent) {
    return static_cast<uint8_t>((percent < 0 ? 0 : percent > 100 ? 100 : percent) + 1);
}

// vehicleStats[side][pair + 0] is this turn, [pair + 1] the whole game.
constexpr int kVehicleStatLostInCombat = 0;
constexpr int kVehicleStatCaptured = 2;
constexpr int kVehicleStatLostMovingSupply = 4;
constexpr int kVehicleStatLostMovingUnits = 6;
constexpr int kVehicleStatFifth = 8;
// vehicleFlowStats[side][pair + 0] is this turn, [pair + 1] the whole game.
constexpr int kVehicleFlowSpent = 0; // vehicles used up out of the pool
constexpr int kVehicleFlowArrived = 2;
constexpr int kVehicleFlowWithdrawn = 4;

#pragma pack(push, 1)

struct GameOptions_s {
    int32_t words[4][50];
};
static_assert(sizeof(GameOptions_s) == 800);
static_assert(offsetof(GameOptions_s, words) == 0);

// A list of units or air groups with a hex and a target hex: the selected
// stack, the two sides of a battle, the groups of an air mission.
struct UnitList_s {
    int32_t count; // 0 to 40
    int32_t x;
    int32_t y;
    int32_t targetX;
    int32_t targetY;
    int32_t ids[40];
    int32_t flags[40]; // in the battle lists 0 = the entry takes no part
};
static_assert(sizeof(UnitList_s) == 340);
static_assert(offsetof(UnitList_s, count) == 0);
static_assert(offsetof(UnitList_s, x) == 4);
static_assert(offsetof(UnitList_s, y) == 8);
static_assert(offsetof(UnitList_s, targetX) == 12);
static_assert(offsetof(UnitList_s, targetY) == 16);
static_assert(offsetof(UnitList_s, ids) == 20);
static_assert(offsetof(UnitList_s, flags) == 180);

// A hex as two words (the planned move path, the extra supply sources).
struct HexXY_s {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(HexXY_s) == 8);
static_assert(offsetof(HexXY_s, x) == 0);
static_assert(offsetof(HexXY_s, y) == 4);

// A place where Soviet forces mobilise on a given turn.
struct MobilisationPlace_s {
    uint8_t turn;
    uint8_t x;
    uint8_t y;
};
static_assert(sizeof(MobilisationPlace_s) == 3);
static_assert(offsetof(MobilisationPlace_s, turn) == 0);
static_assert(offsetof(MobilisationPlace_s, x) == 1);
static_assert(offsetof(MobilisationPlace_s, y) == 2);

// Arrays "by side" are indexed by side number (1 Axis, 2 Soviet); entry 0 and
// a fourth entry, where there is one, hold nothing.
struct GameState_s {
    GameOptions_s options;
    uint8_t reserved_800[16];
    int32_t shell_816; // read by the shell
    int32_t shell_820; // read by the developer start menu
    uint8_t reserved_824[4];
    char scenarioName[40];
    int16_t playerSide; // side to move
    int16_t turnState;  // kTurnState*
    uint8_t reserved_872[4];
    UnitList_s selection;        // the selected stack, its hex and the move target
    UnitList_s attackers;        // of the battle being set up or fought
    UnitList_s defenders;        // and the battle hex
    UnitList_s combatResultList; // shown by the map's "Combat results:" pop-up
    UnitList_s airSelection;     // air groups chosen for an air mission
    int16_t attackerSide;        // 0 when no battle is set up
    int16_t defenderSide;
    int16_t attackType;
    int16_t mapMode;       // kMapMode*
    int32_t shell_2584[2]; // selection state of the shell's unit and element menus
    HexXY_s movePath[300]; // planned move, first step first
    int32_t movePathLen;
    int32_t adminPoints[3]; // by side, 0 to 500
    // Air losses by side and cause, and what became of the pilots.
    int32_t airLossAirCombat[4];
    int32_t airLossFlak[4];
    int32_t airLossOther[4];
    int32_t pilotsKilled[4];
    int32_t pilotsCaptured[4];
    int32_t pilotsRescued[4];
    int16_t pilotsKilledCount[4];
    int16_t pilotsCapturedCount[4];
    int16_t pilotsRescuedCount[4];
    int16_t pilotsCreated[30]; // by nation, this turn
    uint8_t airWar_5188[8];
    int32_t airWar_5196; // cleared at the start of every land attack
    int32_t airWar_5200; // cleared at the start of every land attack
    uint8_t airWar_5204[4];
    int32_t airWar_5208[8]; // cleared when a game is set up
    int32_t supplyCoverPct[4];
    int32_t planesLost[4]; // by side: aircraft lost on the ground
    uint8_t reserved_5272[8];
    int32_t supplyWantTotal;
    int32_t cityRailPct;
    int32_t airWar_5288[4];
    int32_t savedZoom;
    int32_t railUsed;
    int32_t usableRail;
    int32_t railForVehicles;
    int32_t aircraftLost[3][4][1024];   // [kLossSet*][side][aircraft type]
    int32_t destroyedElems[3][4][4096]; // [kLossSet*][side][element type]
    // Also known as airMissionPct: the computer's turns set 100, and 28
    // around their night missions.
    int16_t airVisibility;
    int16_t turn; // 1 = first turn; 0 only in a scenario never started
    uint8_t reserved_251084[2];
    int16_t day;
    int16_t month;
    int16_t year;
    int32_t railCapacity;
    int32_t poolVehicles;
    int32_t vehicleNeed[4];
    int32_t vehicleFuel[4];
    int32_t vehicleFuelNeed[4];
    uint8_t reserved_251148[4];
    // The factory moves marked on the city panel (or by the computer
    // opponent's evacuation): the size per slot of the source location, the
    // source, and the rail capacity the marks will use. Cleared together at
    // game set-up, on cancel and after a relocation.
    int32_t factoryMoves[20];
    int32_t factoryMoveCity;
    int32_t factoryMoveRail;
    int32_t airDoctrine[3]
                       [15]; // by side: percentages of the air doctrine; [side][1] "Percent Required to Fly"
    uint8_t panelAirWar_251420[89];
    // The air doctrine's switches by side (1 on, 0 off): ground support flown
    // over land battles ("GS-on" on the command bar, key x) and escorts for
    // reconnaissance; the bytes close the panel and air-war region, so a
    // save written before they had names reads them as they were.
    uint8_t groundSupportOn[3];
    uint8_t reconEscortOn[3];
    // Set once a mission of map mode 1, 2 or 3 has flown this turn (the
    // attack items of the doctrine stay as they are); the confirmed end of
    // the turn clears it.
    uint8_t doctrineLocked;
    int32_t storeShortfall;
    uint8_t isPbem;
    uint8_t computerSide[3]; // by side; kept equal to the side's "Computer Controlled" option
    uint8_t reserved_251524[1];
    uint8_t aiMoving;
    uint8_t strictStacking;
    uint8_t reserved_251527[1];
    // The computer opponent's turn counters and its HQ slots: per side (row)
    // and slot number 1 .. 29 (a unit's Unit_s::front names its slot; 0 is
    // never a slot). Axis slots hold armies, Soviet slots fronts.
    // The computer turn's gAiProgress and gAiPass: the step last shown and the
    // pass; both set to 1 at every end of turn.
    int32_t aiProgressStep;
    int32_t aiPassCount;
    int32_t aiSlotPosture[4][30]; // 6 for the Axis and 1 for the Soviet slots in a new 1941 game
    int32_t aiHqSlots[4][30];     // HQ unit id of the slot, 0 empty
    int32_t aiSlotTarget[4][30];  // target location of the slot
    int32_t aiSlotBaseX[4][30];   // hex of the slot's own base location
    int32_t aiSlotBaseY[4][30];
    int32_t aiSlotFrontX[4][30]; // hex of the slot's front position (sector anchor)
    int32_t aiSlotFrontY[4][30];
    uint8_t continuousPlay;
    uint8_t reserved_254897[4];
    uint8_t unitStatus[8192]; // by unit id: kUnitStatus*
    uint8_t showAction;
    uint8_t aiSlotOrder[4][30]; // by side: the order in which the slots are taken
    // By side - 1 (AiSlotObjectives): ten objective locations per slot, entry
    // 0 the current one.
    int16_t aiObjectives[2][30][10];
    uint8_t ai_264414[329];
    uint8_t editor_264743;
    uint8_t ai_264744[870];
    char16_t passwords[3][16]; // by side
    uint8_t reserved_265710[32];
    uint8_t lossResetPending;
    uint8_t weather[4]; // by weather zone: kWeather*
    uint8_t summerMudStreak[4];
    uint8_t winterMudStreak[4];
    uint8_t reserved_265755[1];
    int32_t damagedElems[4][4096]; // [side][element type], current battle
    int32_t gameMenLost[4][3];     // [side][cause], whole game
    uint8_t nightMission;          // also known as airMissionNight
    uint8_t playMinX;
    uint8_t playMinY;
    uint8_t playMaxX; // exclusive; 0 = whole map
    uint8_t playMaxY; // exclusive
    uint8_t lastTurn;
    // Victory-point data; the 80 bytes from 331586 are cleared at game set-up.
    uint8_t victory_331346[20];
    int16_t vpLocations[20];
    int16_t lossValuePct[3]; // by side: percent with which that side's losses score for the other
    uint8_t victory_331412[34];
    int16_t vpPerTurn[20];
    uint8_t victory_331486[20];
    int16_t vpAtEnd[20]; // points of each victory-point location held by its side at the last turn
    uint8_t victory_331546[40];
    uint8_t victory_331586[20];
    int16_t vpScore[20];
    uint8_t victory_331646[20];
    uint8_t reserved_331666[2];
    int16_t scoreMod[2]; // Axis, Soviet: the scenario's score modifiers
    uint8_t reserved_331672[4];
    int32_t amphibCapacity[5][4]; // [sea zone][side]
    int32_t seaCapacity[5][4];    // [sea zone][side]
    MobilisationPlace_s mobilisationPlaces[100];
    uint8_t unitWithdrawal[8192]; // by unit id: turn the unit leaves play; 0 none
    uint8_t iceLevel[4];
    // By side: the focal front point the computer chose last for the side
    // (x 0: none) and the front HQ of that point.
    uint8_t focalX[4];
    uint8_t focalY[4];
    int16_t focalUnit[4];
    uint8_t snowStreak[4];
    int16_t adminIncome[3];
    uint8_t reserved_340358[2];
    int16_t airWar_340360[3];
    uint8_t reserved_340366[2];
    uint8_t openingHold;
    uint8_t supplyPhase;
    uint8_t nationStatus[30]; // by nation: nonzero once surrendered or out of the war
    int32_t armamentsCharged;
    int32_t ammoChargeRemainder;
    uint8_t reserved_340408[4];
    int32_t aiAttackStance[2]; // sides 1 and 2
    uint8_t reserved_340420[8];
    int32_t aiUsage[2]; // sides 1 and 2
    uint8_t reserved_340436[4];
    // Scenario option "No Unit Rebuild:": units leaving play never come back.
    uint8_t noUnitRebuild;
    uint8_t productionUsage[3]; // kProductionUsage*
    // Disabled men of each nation waiting to recover (codes 0 to 12).
    int32_t disabledManpower[13];
    // The scenario's disabled men of each side, set in the editor.
    int32_t disabledMenAxis;
    int32_t disabledMenSoviet;
    uint8_t reserved_340504[964];
    uint8_t forcesEditor_341468;
    uint8_t turnProcessing;
    uint8_t reserved_341470[2];
    int32_t mapDisplay_341472; // 0 at every end of turn; changed by map hot keys
    uint8_t campaignVictory;
    uint8_t reserved_341477[1];
    uint8_t pbemStarted;
    uint8_t victoryVideoSeen[3]; // sides 0..2: that side's player has seen the victory video
    uint8_t reserved_341482[14];
    int16_t vpDecisive;
    int16_t vpMajor;
    int16_t vpMinor;
    int16_t pilotPool[30]; // by nation
    int16_t manpowerEvacuated[3];
    uint8_t reserved_341568[2];
    int16_t manpowerLostToDamage[3];
    uint8_t reserved_341576[4];
    int32_t vehicleStats[3][10]; // [side][kVehicleStat* + 0 turn / 1 game]
    uint8_t reserved_341700[40];
    HexXY_s supplyHex[3]; // by side; used when x is above 0
    uint8_t reserved_341764[8];
    int32_t lossContext;          // kLossContext*
    int32_t contextMenLost[4][5]; // [side][loss context]
    uint8_t panel_341856;
    uint8_t reserved_341857[3];
    uint8_t isServerGame;
    uint8_t reserved_341861[3];
    int32_t pilotQuality[3]; // by side: the pilots' starting quality, 40 to 90
    uint8_t reserved_341876[4];
    // Also known as aiScriptState: 0 run the turn's script entries, 1 replay
    // the recorded opening on turn 1, 9 the scripts ended the turn.
    uint8_t useRecordedScript;
    uint8_t airWarPanel_341881[9];
    uint8_t openingSide;
    uint8_t reserved_341891[1];
    int32_t hiwiRecruited;    // Hiwis recruited over the campaign
    int32_t hiwiTransferPool; // Hiwi men sent back by units, pooled by the next recruiting
    int32_t sovietMenCaptured;
    uint8_t reserved_341904[4];
    int32_t hiwiDisabled;
    int32_t airWar_341912;
    uint8_t reserved_341916[12];
    uint8_t lockGenericData;
    uint8_t airWar_341929;
    uint8_t upgradePathsAsked;
    uint8_t reserved_341931[1];
    int32_t hiwiReturned;
    int8_t moraleByYear[7][6]; // [kMoraleByYearNations row][year - 1941]
    uint8_t reserved_341978[1];
    uint8_t typeDatesNormalised;
    int32_t vehicleFlowStats[3][6]; // [side][kVehicleFlow* + 0 turn / 1 game]
    uint8_t reserved_342052[24];
    uint8_t cityProductionSet;
    uint8_t reserved_342077[1];
    uint8_t cvMode;
    uint8_t reserved_342079[1];
    int32_t menKilledByNation[13];
    int32_t menReturnedByNation[13];
    int32_t hiwiKilled;
    int32_t hiwiRecovered;
    int32_t hiwiCaptured;
    int32_t vehiclesDamaged[4][2]; // [side][0 turn / 1 game]
    int32_t battleMenLost[4][3];   // [side][cause]
    int32_t turnMenLost[4][3];     // [side][cause]
    int32_t ammoDelivered;
    int32_t ammoCharged;
    uint8_t productionLevels[2][6]; // [side - 1][entry], percent + 1
    uint8_t lendLeaseOff;
    uint8_t sovietAirBasesBuilt;
    uint8_t sovietAirGroupsFormed;
    uint8_t startYear2;
    uint8_t reserved_342348[32772];
};
static_assert(sizeof(GameState_s) == 375120);
static_assert(offsetof(GameState_s, options) == 0);
static_assert(offsetof(GameState_s, reserved_800) == 800);
static_assert(offsetof(GameState_s, shell_816) == 816);
static_assert(offsetof(GameState_s, shell_820) == 820);
static_assert(offsetof(GameState_s, reserved_824) == 824);
static_assert(offsetof(GameState_s, scenarioName) == 828);
static_assert(offsetof(GameState_s, playerSide) == 868);
static_assert(offsetof(GameState_s, turnState) == 870);
static_assert(offsetof(GameState_s, reserved_872) == 872);
static_assert(offsetof(GameState_s, selection) == 876);
static_assert(offsetof(GameState_s, attackers) == 1216);
static_assert(offsetof(GameState_s, defenders) == 1556);
static_assert(offsetof(GameState_s, combatResultList) == 1896);
static_assert(offsetof(GameState_s, airSelection) == 2236);
static_assert(offsetof(GameState_s, attackerSide) == 2576);
static_assert(offsetof(GameState_s, defenderSide) == 2578);
static_assert(offsetof(GameState_s, attackType) == 2580);
static_assert(offsetof(GameState_s, mapMode) == 2582);
static_assert(offsetof(GameState_s, shell_2584) == 2584);
static_assert(offsetof(GameState_s, movePath) == 2592);
static_assert(offsetof(GameState_s, movePathLen) == 4992);
static_assert(offsetof(GameState_s, adminPoints) == 4996);
static_assert(offsetof(GameState_s, airLossAirCombat) == 5008);
static_assert(offsetof(GameState_s, airLossFlak) == 5024);
static_assert(offsetof(GameState_s, airLossOther) == 5040);
static_assert(offsetof(GameState_s, pilotsKilled) == 5056);
static_assert(offsetof(GameState_s, pilotsCaptured) == 5072);
static_assert(offsetof(GameState_s, pilotsRescued) == 5088);
static_assert(offsetof(GameState_s, pilotsKilledCount) == 5104);
static_assert(offsetof(GameState_s, pilotsCapturedCount) == 5112);
static_assert(offsetof(GameState_s, pilotsRescuedCount) == 5120);
static_assert(offsetof(GameState_s, pilotsCreated) == 5128);
static_assert(offsetof(GameState_s, airWar_5188) == 5188);
static_assert(offsetof(GameState_s, airWar_5196) == 5196);
static_assert(offsetof(GameState_s, airWar_5200) == 5200);
static_assert(offsetof(GameState_s, airWar_5204) == 5204);
static_assert(offsetof(GameState_s, airWar_5208) == 5208);
static_assert(offsetof(GameState_s, supplyCoverPct) == 5240);
static_assert(offsetof(GameState_s, planesLost) == 5256);
static_assert(offsetof(GameState_s, reserved_5272) == 5272);
static_assert(offsetof(GameState_s, supplyWantTotal) == 5280);
static_assert(offsetof(GameState_s, cityRailPct) == 5284);
static_assert(offsetof(GameState_s, airWar_5288) == 5288);
static_assert(offsetof(GameState_s, savedZoom) == 5304);
static_assert(offsetof(GameState_s, railUsed) == 5308);
static_assert(offsetof(GameState_s, usableRail) == 5312);
static_assert(offsetof(GameState_s, railForVehicles) == 5316);
static_assert(offsetof(GameState_s, aircraftLost) == 5320);
static_assert(offsetof(GameState_s, destroyedElems) == 54472);
static_assert(offsetof(GameState_s, airVisibility) == 251080);
static_assert(offsetof(GameState_s, turn) == 251082);
static_assert(offsetof(GameState_s, reserved_251084) == 251084);
static_assert(offsetof(GameState_s, day) == 251086);
static_assert(offsetof(GameState_s, month) == 251088);
static_assert(offsetof(GameState_s, year) == 251090);
static_assert(offsetof(GameState_s, railCapacity) == 251092);
static_assert(offsetof(GameState_s, poolVehicles) == 251096);
static_assert(offsetof(GameState_s, vehicleNeed) == 251100);
static_assert(offsetof(GameState_s, vehicleFuel) == 251116);
static_assert(offsetof(GameState_s, vehicleFuelNeed) == 251132);
static_assert(offsetof(GameState_s, reserved_251148) == 251148);
static_assert(offsetof(GameState_s, factoryMoves) == 251152);
static_assert(offsetof(GameState_s, factoryMoveCity) == 251232);
static_assert(offsetof(GameState_s, factoryMoveRail) == 251236);
static_assert(offsetof(GameState_s, airDoctrine) == 251240);
static_assert(offsetof(GameState_s, panelAirWar_251420) == 251420);
static_assert(offsetof(GameState_s, groundSupportOn) == 251509);
static_assert(offsetof(GameState_s, reconEscortOn) == 251512);
static_assert(offsetof(GameState_s, doctrineLocked) == 251515);
static_assert(offsetof(GameState_s, storeShortfall) == 251516);
static_assert(offsetof(GameState_s, isPbem) == 251520);
static_assert(offsetof(GameState_s, computerSide) == 251521);
static_assert(offsetof(GameState_s, reserved_251524) == 251524);
static_assert(offsetof(GameState_s, aiMoving) == 251525);
static_assert(offsetof(GameState_s, strictStacking) == 251526);
static_assert(offsetof(GameState_s, reserved_251527) == 251527);
static_assert(offsetof(GameState_s, aiProgressStep) == 251528);
static_assert(offsetof(GameState_s, aiPassCount) == 251532);
static_assert(offsetof(GameState_s, aiSlotPosture) == 251536);
static_assert(offsetof(GameState_s, aiHqSlots) == 252016);
static_assert(offsetof(GameState_s, aiHqSlots[1]) == 252136);
static_assert(offsetof(GameState_s, aiHqSlots[2]) == 252256);
static_assert(offsetof(GameState_s, aiSlotTarget) == 252496);
static_assert(offsetof(GameState_s, aiSlotBaseX) == 252976);
static_assert(offsetof(GameState_s, aiSlotBaseY) == 253456);
static_assert(offsetof(GameState_s, aiSlotFrontX) == 253936);
static_assert(offsetof(GameState_s, aiSlotFrontY) == 254416);
static_assert(offsetof(GameState_s, continuousPlay) == 254896);
static_assert(offsetof(GameState_s, reserved_254897) == 254897);
static_assert(offsetof(GameState_s, unitStatus) == 254901);
static_assert(offsetof(GameState_s, showAction) == 263093);
static_assert(offsetof(GameState_s, aiSlotOrder) == 263094);
static_assert(offsetof(GameState_s, aiSlotOrder[1]) == 263124);
static_assert(offsetof(GameState_s, aiSlotOrder[2]) == 263154);
static_assert(offsetof(GameState_s, aiObjectives) == 263214);
static_assert(offsetof(GameState_s, ai_264414) == 264414);
static_assert(offsetof(GameState_s, editor_264743) == 264743);
static_assert(offsetof(GameState_s, ai_264744) == 264744);
static_assert(offsetof(GameState_s, passwords) == 265614);
static_assert(offsetof(GameState_s, reserved_265710) == 265710);
static_assert(offsetof(GameState_s, lossResetPending) == 265742);
static_assert(offsetof(GameState_s, weather) == 265743);
static_assert(offsetof(GameState_s, summerMudStreak) == 265747);
static_assert(offsetof(GameState_s, winterMudStreak) == 265751);
static_assert(offsetof(GameState_s, reserved_265755) == 265755);
static_assert(offsetof(GameState_s, damagedElems) == 265756);
static_assert(offsetof(GameState_s, gameMenLost) == 331292);
static_assert(offsetof(GameState_s, nightMission) == 331340);
static_assert(offsetof(GameState_s, playMinX) == 331341);
static_assert(offsetof(GameState_s, playMinY) == 331342);
static_assert(offsetof(GameState_s, playMaxX) == 331343);
static_assert(offsetof(GameState_s, playMaxY) == 331344);
static_assert(offsetof(GameState_s, lastTurn) == 331345);
static_assert(offsetof(GameState_s, victory_331346) == 331346);
static_assert(offsetof(GameState_s, vpLocations) == 331366);
static_assert(offsetof(GameState_s, lossValuePct) == 331406);
static_assert(offsetof(GameState_s, victory_331412) == 331412);
static_assert(offsetof(GameState_s, vpPerTurn) == 331446);
static_assert(offsetof(GameState_s, victory_331486) == 331486);
static_assert(offsetof(GameState_s, vpAtEnd) == 331506);
static_assert(offsetof(GameState_s, victory_331546) == 331546);
static_assert(offsetof(GameState_s, victory_331586) == 331586);
static_assert(offsetof(GameState_s, vpScore) == 331606);
static_assert(offsetof(GameState_s, victory_331646) == 331646);
static_assert(offsetof(GameState_s, reserved_331666) == 331666);
static_assert(offsetof(GameState_s, scoreMod) == 331668);
static_assert(offsetof(GameState_s, reserved_331672) == 331672);
static_assert(offsetof(GameState_s, amphibCapacity) == 331676);
static_assert(offsetof(GameState_s, seaCapacity) == 331756);
static_assert(offsetof(GameState_s, mobilisationPlaces) == 331836);
static_assert(offsetof(GameState_s, unitWithdrawal) == 332136);
static_assert(offsetof(GameState_s, iceLevel) == 340328);
static_assert(offsetof(GameState_s, focalX) == 340332);
static_assert(offsetof(GameState_s, focalY) == 340336);
static_assert(offsetof(GameState_s, focalUnit) == 340340);
static_assert(offsetof(GameState_s, snowStreak) == 340348);
static_assert(offsetof(GameState_s, adminIncome) == 340352);
static_assert(offsetof(GameState_s, reserved_340358) == 340358);
static_assert(offsetof(GameState_s, airWar_340360) == 340360);
static_assert(offsetof(GameState_s, reserved_340366) == 340366);
static_assert(offsetof(GameState_s, openingHold) == 340368);
static_assert(offsetof(GameState_s, supplyPhase) == 340369);
static_assert(offsetof(GameState_s, nationStatus) == 340370);
static_assert(offsetof(GameState_s, armamentsCharged) == 340400);
static_assert(offsetof(GameState_s, ammoChargeRemainder) == 340404);
static_assert(offsetof(GameState_s, reserved_340408) == 340408);
static_assert(offsetof(GameState_s, aiAttackStance) == 340412);
static_assert(offsetof(GameState_s, reserved_340420) == 340420);
static_assert(offsetof(GameState_s, aiUsage) == 340428);
static_assert(offsetof(GameState_s, reserved_340436) == 340436);
static_assert(offsetof(GameState_s, noUnitRebuild) == 340440);
static_assert(offsetof(GameState_s, productionUsage) == 340441);
static_assert(offsetof(GameState_s, disabledManpower) == 340444);
static_assert(offsetof(GameState_s, disabledMenAxis) == 340496);
static_assert(offsetof(GameState_s, disabledMenSoviet) == 340500);
static_assert(offsetof(GameState_s, reserved_340504) == 340504);
static_assert(offsetof(GameState_s, forcesEditor_341468) == 341468);
static_assert(offsetof(GameState_s, turnProcessing) == 341469);
static_assert(offsetof(GameState_s, reserved_341470) == 341470);
static_assert(offsetof(GameState_s, mapDisplay_341472) == 341472);
static_assert(offsetof(GameState_s, campaignVictory) == 341476);
static_assert(offsetof(GameState_s, reserved_341477) == 341477);
static_assert(offsetof(GameState_s, pbemStarted) == 341478);
static_assert(offsetof(GameState_s, victoryVideoSeen) == 341479);
static_assert(offsetof(GameState_s, reserved_341482) == 341482);
static_assert(offsetof(GameState_s, vpDecisive) == 341496);
static_assert(offsetof(GameState_s, vpMajor) == 341498);
static_assert(offsetof(GameState_s, vpMinor) == 341500);
static_assert(offsetof(GameState_s, pilotPool) == 341502);
static_assert(offsetof(GameState_s, manpowerEvacuated) == 341562);
static_assert(offsetof(GameState_s, reserved_341568) == 341568);
static_assert(offsetof(GameState_s, manpowerLostToDamage) == 341570);
static_assert(offsetof(GameState_s, reserved_341576) == 341576);
static_assert(offsetof(GameState_s, vehicleStats) == 341580);
static_assert(offsetof(GameState_s, reserved_341700) == 341700);
static_assert(offsetof(GameState_s, supplyHex) == 341740);
static_assert(offsetof(GameState_s, reserved_341764) == 341764);
static_assert(offsetof(GameState_s, lossContext) == 341772);
static_assert(offsetof(GameState_s, contextMenLost) == 341776);
static_assert(offsetof(GameState_s, panel_341856) == 341856);
static_assert(offsetof(GameState_s, reserved_341857) == 341857);
static_assert(offsetof(GameState_s, isServerGame) == 341860);
static_assert(offsetof(GameState_s, reserved_341861) == 341861);
static_assert(offsetof(GameState_s, pilotQuality) == 341864);
static_assert(offsetof(GameState_s, reserved_341876) == 341876);
static_assert(offsetof(GameState_s, useRecordedScript) == 341880);
static_assert(offsetof(GameState_s, airWarPanel_341881) == 341881);
static_assert(offsetof(GameState_s, openingSide) == 341890);
static_assert(offsetof(GameState_s, reserved_341891) == 341891);
static_assert(offsetof(GameState_s, hiwiRecruited) == 341892);
static_assert(offsetof(GameState_s, hiwiTransferPool) == 341896);
static_assert(offsetof(GameState_s, sovietMenCaptured) == 341900);
static_assert(offsetof(GameState_s, reserved_341904) == 341904);
static_assert(offsetof(GameState_s, hiwiDisabled) == 341908);
static_assert(offsetof(GameState_s, airWar_341912) == 341912);
static_assert(offsetof(GameState_s, reserved_341916) == 341916);
static_assert(offsetof(GameState_s, lockGenericData) == 341928);
static_assert(offsetof(GameState_s, airWar_341929) == 341929);
static_assert(offsetof(GameState_s, upgradePathsAsked) == 341930);
static_assert(offsetof(GameState_s, reserved_341931) == 341931);
static_assert(offsetof(GameState_s, hiwiReturned) == 341932);
static_assert(offsetof(GameState_s, moraleByYear) == 341936);
static_assert(offsetof(GameState_s, reserved_341978) == 341978);
static_assert(offsetof(GameState_s, typeDatesNormalised) == 341979);
static_assert(offsetof(GameState_s, vehicleFlowStats) == 341980);
static_assert(offsetof(GameState_s, reserved_342052) == 342052);
static_assert(offsetof(GameState_s, cityProductionSet) == 342076);
static_assert(offsetof(GameState_s, reserved_342077) == 342077);
static_assert(offsetof(GameState_s, cvMode) == 342078);
static_assert(offsetof(GameState_s, reserved_342079) == 342079);
static_assert(offsetof(GameState_s, menKilledByNation) == 342080);
static_assert(offsetof(GameState_s, menReturnedByNation) == 342132);
static_assert(offsetof(GameState_s, hiwiKilled) == 342184);
static_assert(offsetof(GameState_s, hiwiRecovered) == 342188);
static_assert(offsetof(GameState_s, hiwiCaptured) == 342192);
static_assert(offsetof(GameState_s, vehiclesDamaged) == 342196);
static_assert(offsetof(GameState_s, battleMenLost) == 342228);
static_assert(offsetof(GameState_s, turnMenLost) == 342276);
static_assert(offsetof(GameState_s, ammoDelivered) == 342324);
static_assert(offsetof(GameState_s, ammoCharged) == 342328);
static_assert(offsetof(GameState_s, productionLevels) == 342332);
static_assert(offsetof(GameState_s, lendLeaseOff) == 342344);
static_assert(offsetof(GameState_s, sovietAirBasesBuilt) == 342345);
static_assert(offsetof(GameState_s, sovietAirGroupsFormed) == 342346);
static_assert(offsetof(GameState_s, startYear2) == 342347);
static_assert(offsetof(GameState_s, reserved_342348) == 342348);

#pragma pack(pop)
