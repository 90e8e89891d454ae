/*
 * Pins the game-state record and the small records inside it to fixed byte offsets, types and
 * total sizes, then checks how two kinds of stored value are read. Each layout is a table of rows
 * passed to record_layout::CheckLayout with the compiled and the wanted size; the game-state table
 * also needs kRecords, because some of its rows hold whole records. Type traits then confirm that
 * the records can be saved as raw bytes. The last tests cover the position of an option word and
 * the coding of production percentages.
 */
#include "state/records/game_state.h"

#include "tests/support/record_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

// The game-state record as the file format lays it out. Regions that only
// other subsystems give meaning to are rows of their own (named by role and
// offset), split where the rules of this lot touch single words inside them.

namespace {

// Shortens the rows of GameState_s. The type is given as text with its array bounds, so the row
// states the element type and the shape as well as the place.
#define GS(field, offset, type) LAYOUT_ROW(GameState_s, field, offset, type)
// For the fields that are a whole UnitList_s. The type is passed twice, once as a C++ type and
// once as the text that kRecords lists.
#define GS_LIST(field, offset) LAYOUT_RECORD_ROW(GameState_s, field, offset, UnitList_s, "UnitList_s")

// Byte sizes of the records that rows below refer to by name. They repeat the totals checked in
// PartRecordsMatchTheFileFormat, so a change to one of these records has to be made in both
// places.
const std::vector<std::pair<std::string, size_t>> kRecords = {
    {"GameOptions_s", 800}, {"UnitList_s", 340}, {"HexXY_s", 8}, {"MobilisationPlace_s", 3}};

// Each row starts where the one before it ends, from 0 up to 342348 + 32772 = 375120. For example,
// movePath starts at 2592 and holds 300 records of 8 bytes, so movePathLen lies at 2592 + 2400 =
// 4992. When part of a reserved region gets a name, split its row so that the pieces add up to the
// old width and no later offset moves. Some reserved bytes also keep alignment: reserved_265755
// brings the int32 table damagedElems to 265756, a multiple of four.
const record_layout::Row kGameStateRows[] = {
    LAYOUT_RECORD_ROW(GameState_s, options, 0, GameOptions_s, "GameOptions_s"),
    GS(reserved_800, 800, "uint8[16]"),
    GS(shell_816, 816, "int32"),
    GS(shell_820, 820, "int32"),
    GS(reserved_824, 824, "uint8[4]"),
    GS(scenarioName, 828, "char[40]"),
    GS(playerSide, 868, "int16"),
    GS(turnState, 870, "int16"),
    GS(reserved_872, 872, "uint8[4]"),
    GS_LIST(selection, 876),
    GS_LIST(attackers, 1216),
    GS_LIST(defenders, 1556),
    GS_LIST(combatResultList, 1896),
    GS_LIST(airSelection, 2236),
    GS(attackerSide, 2576, "int16"),
    GS(defenderSide, 2578, "int16"),
    GS(attackType, 2580, "int16"),
    GS(mapMode, 2582, "int16"),
    GS(shell_2584, 2584, "int32[2]"),
    LAYOUT_RECORD_ROW(GameState_s, movePath, 2592, HexXY_s, "HexXY_s[300]"),
    GS(movePathLen, 4992, "int32"),
    GS(adminPoints, 4996, "int32[3]"),
    // 200 bytes of air-war counters; the words at 5196 and 5200 are cleared
    // by every land attack.
    GS(airLossAirCombat, 5008, "int32[4]"),
    GS(airLossFlak, 5024, "int32[4]"),
    GS(airLossOther, 5040, "int32[4]"),
    GS(pilotsKilled, 5056, "int32[4]"),
    GS(pilotsCaptured, 5072, "int32[4]"),
    GS(pilotsRescued, 5088, "int32[4]"),
    GS(pilotsKilledCount, 5104, "int16[4]"),
    GS(pilotsCapturedCount, 5112, "int16[4]"),
    GS(pilotsRescuedCount, 5120, "int16[4]"),
    GS(pilotsCreated, 5128, "int16[30]"),
    GS(airWar_5188, 5188, "uint8[8]"),
    GS(airWar_5196, 5196, "int32"),
    GS(airWar_5200, 5200, "int32"),
    GS(airWar_5204, 5204, "uint8[4]"),
    GS(airWar_5208, 5208, "int32[8]"),
    GS(supplyCoverPct, 5240, "int32[4]"),
    GS(planesLost, 5256, "int32[4]"),
    GS(reserved_5272, 5272, "uint8[8]"),
    GS(supplyWantTotal, 5280, "int32"),
    GS(cityRailPct, 5284, "int32"),
    GS(airWar_5288, 5288, "int32[4]"),
    GS(savedZoom, 5304, "int32"),
    GS(railUsed, 5308, "int32"),
    GS(usableRail, 5312, "int32"),
    GS(railForVehicles, 5316, "int32"),
    GS(aircraftLost, 5320, "int32[3][4][1024]"),
    GS(destroyedElems, 54472, "int32[3][4][4096]"),
    GS(airVisibility, 251080, "int16"),
    GS(turn, 251082, "int16"),
    GS(reserved_251084, 251084, "uint8[2]"),
    GS(day, 251086, "int16"),
    GS(month, 251088, "int16"),
    GS(year, 251090, "int16"),
    GS(railCapacity, 251092, "int32"),
    GS(poolVehicles, 251096, "int32"),
    GS(vehicleNeed, 251100, "int32[4]"),
    GS(vehicleFuel, 251116, "int32[4]"),
    GS(vehicleFuelNeed, 251132, "int32[4]"),
    GS(reserved_251148, 251148, "uint8[4]"),
    GS(factoryMoves, 251152, "int32[20]"),
    GS(factoryMoveCity, 251232, "int32"),
    GS(factoryMoveRail, 251236, "int32"),
    // 276 bytes of panel and air-war words closed by the doctrine switches.
    GS(airDoctrine, 251240, "int32[3][15]"),
    GS(panelAirWar_251420, 251420, "uint8[89]"),
    GS(groundSupportOn, 251509, "uint8[3]"),
    GS(reconEscortOn, 251512, "uint8[3]"),
    GS(doctrineLocked, 251515, "uint8"),
    GS(storeShortfall, 251516, "int32"),
    GS(isPbem, 251520, "uint8"),
    GS(computerSide, 251521, "uint8[3]"),
    GS(reserved_251524, 251524, "uint8[1]"),
    GS(aiMoving, 251525, "uint8"),
    GS(strictStacking, 251526, "uint8"),
    GS(reserved_251527, 251527, "uint8[1]"),
    // 608 bytes of the computer opponent: two state words, per-command tables.
    GS(aiProgressStep, 251528, "int32"),
    GS(aiPassCount, 251532, "int32"),
    GS(aiSlotPosture, 251536, "int32[4][30]"),
    GS(aiHqSlots, 252016, "int32[4][30]"),
    GS(aiSlotTarget, 252496, "int32[4][30]"),
    GS(aiSlotBaseX, 252976, "int32[4][30]"),
    GS(aiSlotBaseY, 253456, "int32[4][30]"),
    GS(aiSlotFrontX, 253936, "int32[4][30]"),
    GS(aiSlotFrontY, 254416, "int32[4][30]"),
    GS(continuousPlay, 254896, "uint8"),
    GS(reserved_254897, 254897, "uint8[4]"),
    GS(unitStatus, 254901, "uint8[8192]"),
    GS(showAction, 263093, "uint8"),
    // 2,520 bytes of the computer opponent with the editor's byte at 264743.
    GS(aiSlotOrder, 263094, "uint8[4][30]"),
    GS(aiObjectives, 263214, "int16[2][30][10]"),
    GS(ai_264414, 264414, "uint8[329]"),
    GS(editor_264743, 264743, "uint8"),
    GS(ai_264744, 264744, "uint8[870]"),
    GS(passwords, 265614, "wchar[3][16]"),
    GS(reserved_265710, 265710, "uint8[32]"),
    GS(lossResetPending, 265742, "uint8"),
    GS(weather, 265743, "uint8[4]"),
    GS(summerMudStreak, 265747, "uint8[4]"),
    GS(winterMudStreak, 265751, "uint8[4]"),
    GS(reserved_265755, 265755, "uint8[1]"),
    GS(damagedElems, 265756, "int32[4][4096]"),
    GS(gameMenLost, 331292, "int32[4][3]"),
    GS(nightMission, 331340, "uint8"),
    GS(playMinX, 331341, "uint8"),
    GS(playMinY, 331342, "uint8"),
    GS(playMaxX, 331343, "uint8"),
    GS(playMaxY, 331344, "uint8"),
    GS(lastTurn, 331345, "uint8"),
    // 320 bytes of victory data around the three named arrays; the part from
    // 331586 to 331665 is cleared at game set-up.
    GS(victory_331346, 331346, "uint8[20]"),
    GS(vpLocations, 331366, "int16[20]"),
    GS(lossValuePct, 331406, "int16[3]"),
    GS(victory_331412, 331412, "uint8[34]"),
    GS(vpPerTurn, 331446, "int16[20]"),
    GS(victory_331486, 331486, "uint8[20]"),
    GS(vpAtEnd, 331506, "int16[20]"),
    GS(victory_331546, 331546, "uint8[40]"),
    GS(victory_331586, 331586, "uint8[20]"),
    GS(vpScore, 331606, "int16[20]"),
    GS(victory_331646, 331646, "uint8[20]"),
    GS(reserved_331666, 331666, "uint8[2]"),
    GS(scoreMod, 331668, "int16[2]"),
    GS(reserved_331672, 331672, "uint8[4]"),
    GS(amphibCapacity, 331676, "int32[5][4]"),
    GS(seaCapacity, 331756, "int32[5][4]"),
    LAYOUT_RECORD_ROW(GameState_s, mobilisationPlaces, 331836, MobilisationPlace_s,
                      "MobilisationPlace_s[100]"),
    GS(unitWithdrawal, 332136, "uint8[8192]"),
    GS(iceLevel, 340328, "uint8[4]"),
    GS(focalX, 340332, "uint8[4]"),
    GS(focalY, 340336, "uint8[4]"),
    GS(focalUnit, 340340, "int16[4]"),
    GS(snowStreak, 340348, "uint8[4]"),
    GS(adminIncome, 340352, "int16[3]"),
    GS(reserved_340358, 340358, "uint8[2]"),
    GS(airWar_340360, 340360, "int16[3]"),
    GS(reserved_340366, 340366, "uint8[2]"),
    GS(openingHold, 340368, "uint8"),
    GS(supplyPhase, 340369, "uint8"),
    GS(nationStatus, 340370, "uint8[30]"),
    GS(armamentsCharged, 340400, "int32"),
    GS(ammoChargeRemainder, 340404, "int32"),
    GS(reserved_340408, 340408, "uint8[4]"),
    GS(aiAttackStance, 340412, "int32[2]"),
    GS(reserved_340420, 340420, "uint8[8]"),
    GS(aiUsage, 340428, "int32[2]"),
    GS(reserved_340436, 340436, "uint8[4]"),
    GS(noUnitRebuild, 340440, "uint8"),
    GS(productionUsage, 340441, "uint8[3]"),
    GS(disabledManpower, 340444, "int32[13]"),
    GS(disabledMenAxis, 340496, "int32"),
    GS(disabledMenSoviet, 340500, "int32"),
    GS(reserved_340504, 340504, "uint8[964]"),
    GS(forcesEditor_341468, 341468, "uint8"),
    GS(turnProcessing, 341469, "uint8"),
    GS(reserved_341470, 341470, "uint8[2]"),
    GS(mapDisplay_341472, 341472, "int32"),
    GS(campaignVictory, 341476, "uint8"),
    GS(reserved_341477, 341477, "uint8[1]"),
    GS(pbemStarted, 341478, "uint8"),
    GS(victoryVideoSeen, 341479, "uint8[3]"),
    GS(reserved_341482, 341482, "uint8[14]"),
    GS(vpDecisive, 341496, "int16"),
    GS(vpMajor, 341498, "int16"),
    GS(vpMinor, 341500, "int16"),
    GS(pilotPool, 341502, "int16[30]"),
    GS(manpowerEvacuated, 341562, "int16[3]"),
    GS(reserved_341568, 341568, "uint8[2]"),
    GS(manpowerLostToDamage, 341570, "int16[3]"),
    GS(reserved_341576, 341576, "uint8[4]"),
    GS(vehicleStats, 341580, "int32[3][10]"),
    GS(reserved_341700, 341700, "uint8[40]"),
    LAYOUT_RECORD_ROW(GameState_s, supplyHex, 341740, HexXY_s, "HexXY_s[3]"),
    GS(reserved_341764, 341764, "uint8[8]"),
    GS(lossContext, 341772, "int32"),
    GS(contextMenLost, 341776, "int32[4][5]"),
    GS(panel_341856, 341856, "uint8"),
    GS(reserved_341857, 341857, "uint8[3]"),
    GS(isServerGame, 341860, "uint8"),
    GS(reserved_341861, 341861, "uint8[3]"),
    GS(pilotQuality, 341864, "int32[3]"),
    GS(reserved_341876, 341876, "uint8[4]"),
    GS(useRecordedScript, 341880, "uint8"),
    GS(airWarPanel_341881, 341881, "uint8[9]"),
    GS(openingSide, 341890, "uint8"),
    GS(reserved_341891, 341891, "uint8[1]"),
    GS(hiwiRecruited, 341892, "int32"),
    GS(hiwiTransferPool, 341896, "int32"),
    GS(sovietMenCaptured, 341900, "int32"),
    GS(reserved_341904, 341904, "uint8[4]"),
    GS(hiwiDisabled, 341908, "int32"),
    GS(airWar_341912, 341912, "int32"),
    GS(reserved_341916, 341916, "uint8[12]"),
    GS(lockGenericData, 341928, "uint8"),
    GS(airWar_341929, 341929, "uint8"),
    GS(upgradePathsAsked, 341930, "uint8"),
    GS(reserved_341931, 341931, "uint8[1]"),
    GS(hiwiReturned, 341932, "int32"),
    GS(moraleByYear, 341936, "int8[7][6]"),
    GS(reserved_341978, 341978, "uint8[1]"),
    GS(typeDatesNormalised, 341979, "uint8"),
    GS(vehicleFlowStats, 341980, "int32[3][6]"),
    GS(reserved_342052, 342052, "uint8[24]"),
    GS(cityProductionSet, 342076, "uint8"),
    GS(reserved_342077, 342077, "uint8[1]"),
    GS(cvMode, 342078, "uint8"),
    GS(reserved_342079, 342079, "uint8[1]"),
    GS(menKilledByNation, 342080, "int32[13]"),
    GS(menReturnedByNation, 342132, "int32[13]"),
    GS(hiwiKilled, 342184, "int32"),
    GS(hiwiRecovered, 342188, "int32"),
    GS(hiwiCaptured, 342192, "int32"),
    GS(vehiclesDamaged, 342196, "int32[4][2]"),
    GS(battleMenLost, 342228, "int32[4][3]"),
    GS(turnMenLost, 342276, "int32[4][3]"),
    GS(ammoDelivered, 342324, "int32"),
    GS(ammoCharged, 342328, "int32"),
    GS(productionLevels, 342332, "uint8[2][6]"),
    GS(lendLeaseOff, 342344, "uint8"),
    GS(sovietAirBasesBuilt, 342345, "uint8"),
    GS(sovietAirGroupsFormed, 342346, "uint8"),
    GS(startYear2, 342347, "uint8"),
    GS(reserved_342348, 342348, "uint8[32772]"),
};

// Two arrays of 40 words follow five single words: ids ends at 20 + 160 = 180, where flags starts,
// and flags ends at 340. More slots would enlarge all five lists in the game state and move
// everything behind them.
const record_layout::Row kUnitListRows[] = {
    LAYOUT_ROW(UnitList_s, count, 0, "int32"),       LAYOUT_ROW(UnitList_s, x, 4, "int32"),
    LAYOUT_ROW(UnitList_s, y, 8, "int32"),           LAYOUT_ROW(UnitList_s, targetX, 12, "int32"),
    LAYOUT_ROW(UnitList_s, targetY, 16, "int32"),    LAYOUT_ROW(UnitList_s, ids, 20, "int32[40]"),
    LAYOUT_ROW(UnitList_s, flags, 180, "int32[40]"),
};

// Four blocks of 50 words make 4 * 50 * 4 = 800 bytes, which is why the next game-state row starts
// at 800.
const record_layout::Row kGameOptionsRows[] = {
    LAYOUT_ROW(GameOptions_s, words, 0, "int32[4][50]"),
};

// Two four-byte words without padding. The 300 path entries and the three supplyHex entries of the
// game state rely on this size of 8.
const record_layout::Row kHexXYRows[] = {
    LAYOUT_ROW(HexXY_s, x, 0, "int32"),
    LAYOUT_ROW(HexXY_s, y, 4, "int32"),
};

// Three single bytes need no alignment, so an array of them is packed: the 100 places take 300
// bytes, from 331836 to 332136. A wider field here would change that step and move all the
// game-state rows behind it.
const record_layout::Row kMobilisationPlaceRows[] = {
    LAYOUT_ROW(MobilisationPlace_s, turn, 0, "uint8"),
    LAYOUT_ROW(MobilisationPlace_s, x, 1, "uint8"),
    LAYOUT_ROW(MobilisationPlace_s, y, 2, "uint8"),
};

TEST(GameStateLayout, GameStateMatchesTheFileFormat) {
    // kRecords is passed here because this table has rows that are records themselves.
    record_layout::CheckLayout("GameState_s", sizeof(GameState_s), 375120, kGameStateRows, kRecords);
}

TEST(GameStateLayout, PartRecordsMatchTheFileFormat) {
    // The four part records consist of plain integers and arrays of them, so these calls need no
    // list of record sizes.
    record_layout::CheckLayout("UnitList_s", sizeof(UnitList_s), 340, kUnitListRows);
    record_layout::CheckLayout("GameOptions_s", sizeof(GameOptions_s), 800, kGameOptionsRows);
    record_layout::CheckLayout("HexXY_s", sizeof(HexXY_s), 8, kHexXYRows);
    record_layout::CheckLayout("MobilisationPlace_s", sizeof(MobilisationPlace_s), 3, kMobilisationPlaceRows);
}

// The record is saved as its raw bytes: no hidden padding anywhere, so every
// byte of a file lands in a field or a reserved region and is written back.
TEST(GameStateLayout, RecordIsRawBytes) {
    // This trait is false for a type with padding bytes, so a hidden gap between fields fails here
    // even if every listed offset is right. The cure for such a gap is an explicit reserved field.
    EXPECT_TRUE(std::has_unique_object_representations_v<GameState_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<UnitList_s>);
    EXPECT_TRUE(std::has_unique_object_representations_v<GameOptions_s>);
    // Trivial copyability is what allows the record to be copied to and from a byte buffer. A
    // member with its own copy constructor or destructor, such as std::string, would break it.
    EXPECT_TRUE(std::is_trivially_copyable_v<GameState_s>);
    // Standard layout is the condition under which offsetof is guaranteed to work, and it rules
    // out virtual functions.
    EXPECT_TRUE(std::is_standard_layout_v<GameState_s>);
}

// Option word i of block b lies at word 50 * b + i of the record, the same
// in the default option file and in the game state.
TEST(GameStateLayout, OptionWordOfABlockLiesAtFiftyTimesBlockPlusIndex) {
    // Value-initialised, so every word other than the one set below is zero.
    GameOptions_s options{};
    options.words[kOptionBlockSoviet][1] = 0x11223344;
    // 200 words of four bytes are exactly the 800 bytes of the record, so the copy fills the array
    // completely.
    int32_t flat[200];
    // Copies the bytes instead of casting the pointer, which avoids reading the record through an
    // unrelated type.
    std::memcpy(flat, &options, sizeof flat);
    // The Soviet block is number 2, so its word 1 is flat word 50 * 2 + 1 = 101. Swapping the two
    // array bounds would move it while the total size stayed the same.
    EXPECT_EQ(flat[50 * 2 + 1], 0x11223344);
    // Word 1 of block 0 is untouched, which shows that the write did not land in the first block.
    EXPECT_EQ(flat[1], 0);
}

// A stored 0 reads as 100 percent; any other byte b as b - 1.
TEST(GameState, ProductionLevelBytesHoldPercentPlusOne) {
    // The special value 0 lets a zero-filled record mean full production. The last case, 255,
    // shows that decoding does not limit its result to 100: it gives 254.
    struct Case {
        uint8_t stored;
        int percent;
    } const cases[] = {{0, 100}, {1, 0}, {26, 25}, {51, 50}, {101, 100}, {255, 254}};
    for (const Case& c : cases)
        EXPECT_EQ(DecodeProductionLevel(c.stored), c.percent) << int(c.stored);
    // Percentages inside the range must come back unchanged after encoding and decoding.
    for (int percent : {0, 25, 50, 75, 100}) {
        // No percentage may encode to 0, because that byte reads as 100. Zero percent is the case
        // at risk: it has to be stored as 1.
        EXPECT_NE(EncodeProductionLevel(percent), 0) << percent;
        EXPECT_EQ(DecodeProductionLevel(EncodeProductionLevel(percent)), percent);
    }
    // Out-of-range percents are held to 0..100 rather than wrapping the byte.
    EXPECT_EQ(DecodeProductionLevel(EncodeProductionLevel(-20)), 0);
    // Held to 100 and stored as 101. Without the limit, 401 would wrap to 145 and read back as 144
    // percent.
    EXPECT_EQ(DecodeProductionLevel(EncodeProductionLevel(400)), 100);
}

} // namespace
