#pragma once
// The code numbers kept in the game's records: sides, nations, formation
// classes and types, ground element and aircraft classes, HQ levels and save
// block ids. This is their one home; a file that needs a code names it from
// here instead of repeating the number under a name of its own. (The screen
// keys live with the engine's screens: engine/gui/screen_keys.h.)
#include <cstdint>

// Sides (Unit_s::player, City_s::player, HexControl_s): 0 none and 3 neutral
// occur for locations and hexes only.
inline constexpr int kSideNone = 0;
inline constexpr int kSideAxis = 1;
inline constexpr int kSideSoviet = 2;
inline constexpr int kSideNeutral = 3;

// Nations (Unit_s::nat and the first index of the per-nation pools).
inline constexpr int kNationNone = 0;
inline constexpr int kNationGermany = 1;
inline constexpr int kNationFinland = 2;
inline constexpr int kNationItaly = 3;
inline constexpr int kNationRumania = 4;
inline constexpr int kNationHungary = 5;
inline constexpr int kNationSlovakia = 6;
inline constexpr int kNationBulgaria = 7;
inline constexpr int kNationCzech = 8;
inline constexpr int kNationBelgium = 9;
inline constexpr int kNationNetherlands = 10;
inline constexpr int kNationPoland = 11;
inline constexpr int kNationSoviet = 12;
inline constexpr int kNationUsArmy = 13;

// The nation whose pools a side's own stocks and vehicles use.
constexpr int MainNation(int side) {
    return side == kSideSoviet ? kNationSoviet : kNationGermany;
}
inline constexpr int kNationUsmc = 14;
inline constexpr int kNationBritain = 15;
inline constexpr int kNationGreece = 16;
inline constexpr int kNationNorway = 17;
inline constexpr int kNationYugoslavia = 18;
inline constexpr int kNationCanada = 19;
inline constexpr int kNationIndia = 20;
inline constexpr int kNationAustralia = 21;
inline constexpr int kNationFreeFrench = 22;
inline constexpr int kNationSouthAfrica = 23;
inline constexpr int kNationWaItaly = 24;
inline constexpr int kNationBrazil = 25;
inline constexpr int kNationCommonwealth = 26;
inline constexpr int kNationFrance = 27;
inline constexpr int kNationNewZealand = 28;
inline constexpr int kNationMorocco = 29;
inline constexpr int kNationPortugal = 30;
inline constexpr int kNationSweden = 31;
inline constexpr int kNationDenmark = 32;
inline constexpr int kNationTurkey = 33;
inline constexpr int kNationSwitzerland = 34;
inline constexpr int kNationSpain = 35;
inline constexpr int kNationIraq = 36;
inline constexpr int kNationVichyFrance = 37;
inline constexpr int kNationAmerica = 38;
// The Axis minor allies run up to this code (the leader groups use it).
inline constexpr int kLastAxisAllyNation = kNationSlovakia;

// Leader_s::delay of a leader killed in action, of one dismissed for good,
// and of one not yet available (listed only while the editor runs). The
// first two are final: no date or turn gives such a leader back.
inline constexpr uint8_t kLeaderKilled = 255, kLeaderDismissed = 254, kLeaderUnavailable = 250;

// Formation classes (ObType_s::obClass).
inline constexpr int kObClassNone = 0;
inline constexpr int kObClassCombat = 1;
inline constexpr int kObClassHq = 2;
inline constexpr int kObClassSupport = 3;
inline constexpr int kObClassPartisan = 4;

// Formation types (ObType_s::type).
inline constexpr int kObTypeNone = 0;
inline constexpr int kObTypeArmor = 1;
inline constexpr int kObTypeMechanized = 2;
inline constexpr int kObTypeMotorizedInfantry = 3;
inline constexpr int kObTypeInfantry = 4;
inline constexpr int kObTypeParachute = 5;
inline constexpr int kObTypeCavalry = 6;
inline constexpr int kObTypeArtillery = 7;
inline constexpr int kObTypeAntiTank = 8;
inline constexpr int kObTypeCorpsHq = 9;
inline constexpr int kObTypeArmyHq = 10;
inline constexpr int kObTypeArmyGroupHq = 11;
inline constexpr int kObTypeAntiAircraft = 12;
inline constexpr int kObTypeMountainInfantry = 13;
inline constexpr int kObTypeSpArtillery = 14;
inline constexpr int kObTypeEngineer = 15;
inline constexpr int kObTypeConstruction = 16;
inline constexpr int kObTypeMortar = 17;
inline constexpr int kObTypeRocket = 18;
inline constexpr int kObTypeSecurity = 19;
inline constexpr int kObTypeFort = 20;
inline constexpr int kObTypeMachinegun = 21;
inline constexpr int kObTypeAviation = 22;
inline constexpr int kObTypePartisan = 23;
inline constexpr int kObTypeAirLanding = 24;
inline constexpr int kObTypeLast = kObTypeAirLanding;

// HQ levels (Unit_s::hq). A unit with a level above 0 is an HQ.
inline constexpr int kHqNone = 0;
inline constexpr int kHqHighCommand = 1;
inline constexpr int kHqArmyGroup = 2; // Army Group or Front
inline constexpr int kHqArmy = 3;
inline constexpr int kHqCorps = 4;
inline constexpr int kHqAirBase = 5;
inline constexpr int kHqConstruction = 6;

// A command HQ: levels 1..4 (not air bases or construction units).
constexpr bool IsCommandHqLevel(int level) {
    return level >= kHqHighCommand && level <= kHqCorps;
}

// Element slots of a command HQ that hold its dumps: num is the stock in
// tons, dam the stock captured from the enemy and not yet taken in.
inline constexpr int kHqSupplyDumpSlot = 1;
inline constexpr int kHqFuelDumpSlot = 2;

// Kinds of battle (GameState_s::attackType, Battle_s::attackType).
inline constexpr int kAttackHasty = 1;
inline constexpr int kAttackDeliberate = 2;
inline constexpr int kAttackRecon = 6;

// Ground element type codes (GroundElem_s::type) the rules name.
inline constexpr int kElemCodeMediumFlak = 8;
inline constexpr int kElemCodeMechEngineer = 19;
inline constexpr int kElemCodeEngineer = 20;
inline constexpr int kElemCodeSpArtillery = 21;
inline constexpr int kElemCodeSpFlak = 22;
inline constexpr int kElemCodeAirborneEngineer = 28;
inline constexpr int kElemCodeSpAamg = 29;
inline constexpr int kElemCodeAamg = 30;
inline constexpr int kElemCodeLightFlak = 33;
inline constexpr int kElemCodeHeavyFlak = 34;
inline constexpr int kElemCodeEngineerTank = 37;
inline constexpr int kElemCodeLaborSquad = 54;
inline constexpr int kElemCodeAirSupport = 71;
// 96..110: the kinds of factory slots and support pseudo-elements.
inline constexpr int kElemCodeVehicleRepair = 96;
inline constexpr int kElemCodeSupplyDump = 97;
inline constexpr int kElemCodeFuelDump = 98;
inline constexpr int kElemCodeSupport = 99;
inline constexpr int kElemCodeManpower = 101;
inline constexpr int kElemCodeHeavyIndustry = 102;
inline constexpr int kElemCodeOil = 103;
inline constexpr int kElemCodeFuel = 104;
inline constexpr int kElemCodeSyntheticFuel = 105;
inline constexpr int kElemCodeResource = 106;
inline constexpr int kElemCodeArtilleryFactory = 107;
inline constexpr int kElemCodeVehicle = 108;
inline constexpr int kElemCodeRailyard = 109;
inline constexpr int kElemCodePort = 110;

// Device kinds (Device_s::type) the air war tells apart.
inline constexpr int kDeviceKindCannon = 0; // every air-to-air gun
inline constexpr int kDeviceKindAaWeapon = 4;
inline constexpr int kDeviceKindAaRocket = 9;
inline constexpr int kDeviceKindIncendiaryBomb = 12;
inline constexpr int kDeviceKindGpBomb = 13; // bombs and rockets
inline constexpr int kDeviceKindDropTank = 15;
inline constexpr int kDeviceKindAirRadar = 19;
inline constexpr int kDeviceKindFlak = 23;

// Weapon facings of the bomb slots (Aircraft_s::wpnFace): carried inside the
// fuselage or on racks outside it; either aims at a unit in a ground attack.
inline constexpr int kWeaponFaceInternal = 11;
inline constexpr int kWeaponFaceExternal = 12;

// Aircraft classes (Aircraft_s::type).
inline constexpr int kAircraftFighter = 0;
inline constexpr int kAircraftFighterBomber = 1;
inline constexpr int kAircraftNightFighter = 2;
inline constexpr int kAircraftTacticalBomber = 3;
inline constexpr int kAircraftLevelBomber = 4;
inline constexpr int kAircraftRecon = 5;
inline constexpr int kAircraftJetFighter = 6;
inline constexpr int kAircraftEw = 7;
inline constexpr int kAircraftTransport = 8;
inline constexpr int kAircraftPatrol = 9;
inline constexpr int kAircraftFloatPlane = 10;
inline constexpr int kAircraftFloatFighter = 11;
inline constexpr int kAircraftTorpedoBomber = 12;

// AirGroup_s::delay of a group not in service at a base.
inline constexpr int kAirGroupInReserve = 1; // in the National Reserve, waiting to be based
inline constexpr int kAirGroupDrawn = 2;     // planes and pilots drawn, arriving next phase
inline constexpr int kAirGroupGone = 999;    // withdrawn or its nation out of the war, for good

// MissionFlight_s::kind, the task of a flight.
inline constexpr int kFlightKindBomb = 1;
inline constexpr int kFlightKindIntercept = 3; // by a group on interception (mission 14)
inline constexpr int kFlightKindRecon = 4;
inline constexpr int kFlightKindEscort = 7;
inline constexpr int kFlightKindSweep = 8;
inline constexpr int kFlightKindCombatAirPatrol = 11;
inline constexpr int kFlightKindReturning = 13; // turned back

// Save versions (block 0) written by the data sets of their own.
inline constexpr uint32_t kSaveVersionGenericData = 3;
inline constexpr uint32_t kSaveVersionOpeningMoves = 8;

// Save block ids (rows of gBlockTable).
inline constexpr int kBlockSaveVersion = 0;
inline constexpr int kBlockSaveVersionCopy = 1; // the same 4 bytes as block 0; never in a block set
inline constexpr int kBlockHexes = 2;
inline constexpr int kBlockCities = 3;
inline constexpr int kBlockMapGeometry = 4;
inline constexpr int kBlockDevices = 5;
inline constexpr int kBlockAircraft = 6;
inline constexpr int kBlockGroundElems = 7;
inline constexpr int kBlockUnits = 8;
inline constexpr int kBlockObTypes = 9;
inline constexpr int kBlockAirGroups = 10;
inline constexpr int kBlockPlanes = 11;
inline constexpr int kBlockPilots = 12;
inline constexpr int kBlockLeaders = 13;
inline constexpr int kBlockMissionFlights = 14;
inline constexpr int kBlockElemPool = 15;
inline constexpr int kBlockAircraftPool = 16;
inline constexpr int kBlockElemBuilt = 17;
inline constexpr int kBlockAircraftBuilt = 18;
inline constexpr int kBlockGameState = 19;
inline constexpr int kBlockHexControl = 20;
inline constexpr int kBlockBattles = 21;
inline constexpr int kBlockEventMsgs = 22;
inline constexpr int kBlockAiScripts = 23;
inline constexpr int kBlockWithdrawals = 24;
inline constexpr int kBlockDestroyedUnits = 25;
inline constexpr int kBlockUnitAux = 26;
inline constexpr int kBlockScriptRecs = 27;
inline constexpr int kBlockElemTransitPool = 28;
inline constexpr int kBlockAircraftTransitPool = 29;
inline constexpr int kBlockBattleStats = 30;
inline constexpr int kBlockCount = 31;
