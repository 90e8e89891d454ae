// Starting, resuming, saving and loading whole games: orvane-tool newgame
// and resume on the sample data, the file names of the Part, refused names,
// a failed load, and the play-by-e-mail password hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "state/files/block_store.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/settings/game_options.h"
#include "state/records/game_tables.h"
#include "state/stacks/hex_chains.h"
#include "state/game/pbem.h"
#include "state/settings/preferences.h"
#include "state/hooks/query_hooks.h"
#include "state/records/random_streams.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "tests/support/block_payload.h"
#include "tests/support/temp_dir.h"
#include "tests/support/sample_cache.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"

int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdResume(const std::vector<std::string>& args);
int ToolCmdRoundtrip(const std::vector<std::string>& args);

namespace {

std::string U8(const std::u16string& s) {
    return EngUtf16ToUtf8(s);
}

struct GameFiles : ::testing::Test {
    TempDir_c dir;
    std::string error;

    void SetUp() override {
        gDebugMode = false;
        gEditorMode = false;
        gStartScreenHooks = StartScreenHooks_s{};
        gPromptTextHook = nullptr;
        // A refusal's timed message holds for the preferences' delay: on the
        // virtual clock that passes at once.
        SysUseVirtualClock(true);
        ASSERT_TRUE(WriteCachedSampleDataSet(dir.Path(), kDefaultSampleSeed, error)) << error;
        const uint32_t seed = 11;
        ASSERT_TRUE(ToolPrepareGameSession(dir.Path(), &seed, error)) << error;
    }
    void TearDown() override {
        gPromptTextHook = nullptr;
        SysUseVirtualClock(false);
    }
    std::string Scen(const std::string& name) const { return dir.Path() + "/dat/scen/" + name + ".scn"; }

    // The sample scenario with leftovers that a new game must clear.
    void WriteDirtyScenario(const std::string& name) {
        FixtureWorld_c w;
        BuildSampleScenario(w, kDefaultSampleSeed);
        gEventMsgs[3].category = 5;
        gEventMsgs[3].text[0] = u'x';
        gBattles[2].result = 1;
        gElemTransitPool[1][3] = 40;
        gElemBuilt[1][3] = 7;
        gGameState.destroyedElems[kLossSetGame][1][3] = 12;
        gGameState.vpScore[0] = 99;
        gGameState.mobilisationPlaces[4] = {3, 80, 40};
        gDestroyedUnits[0].obType = 4;
        gScriptRecs[0].x = 10;
        gScriptRecs[0].units[0] = 1;
        for (int side : {1, 2}) {
            for (int32_t& v : gGameState.airDoctrine[side])
                v = 3;
            gGameState.groundSupportOn[side] = gGameState.reconEscortOn[side] = 0;
        }
        gGameState.doctrineLocked = 1;
        gGameState.sovietAirBasesBuilt = 1;
        gGameState.sovietAirGroupsFormed = 5;
        ASSERT_TRUE(w.SaveScenario(Scen(name)));
    }
};

TEST_F(GameFiles, NewGameFromTheToolHoldsTheNewGameFacts) {
    // The default options file makes the Soviet side computer-controlled.
    LoadPreferences(false);
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 1;
    gDefaultOptions.words[kOptionBlockAxis][kOptComputerControlled] = 0;
    ASSERT_TRUE(SavePreferences());
    SetDefaultGameOptions();
    gDefaultOptions.words[kOptionBlockSoviet][kOptComputerControlled] = 0;
    WriteDirtyScenario("dirty");

    const std::string out = dir.File("new.sav");
    ASSERT_EQ(ToolCmdNewGame({"--data", dir.Path(), "dirty", out, "--seed", "500"}), 0);

    const GameState_s& gs = gGameState;
    EXPECT_EQ(gs.turn, 1);
    EXPECT_EQ(gs.openingSide, gs.playerSide);
    EXPECT_EQ(gs.startYear2, 41);
    EXPECT_EQ(gs.computerSide[2], 1);
    EXPECT_EQ(gs.computerSide[1], 0);
    EXPECT_EQ(gs.options.words[kOptionBlockSoviet][kOptComputerControlled], 1);
    EXPECT_EQ(gs.upgradePathsAsked, 1);
    EXPECT_EQ(gs.typeDatesNormalised, 1);
    EXPECT_EQ(gs.openingHold, 1); // the campaign start set up the HQ lists
    EXPECT_EQ(gs.airVisibility, kMissionVisibilityDay);
    EXPECT_EQ(gs.savedZoom, gPrefs.words[kPrefStartZoom] * 2000);
    EXPECT_EQ(gActiveScreenId, kScreenMap);
    EXPECT_EQ(gReturnScreenId, kNoReturnScreen);
    // Logs and statistics of the scenario file are gone.
    EXPECT_EQ(gEventMsgs[3].category, 0);
    EXPECT_EQ(gBattles[2].result, 0);
    EXPECT_EQ(gElemTransitPool[1][3], 0);
    EXPECT_EQ(gElemBuilt[1][3], 0);
    EXPECT_EQ(gs.destroyedElems[kLossSetGame][1][3], 0);
    EXPECT_EQ(gs.vpScore[0], 0);
    EXPECT_EQ(gs.mobilisationPlaces[4].turn, 0);
    EXPECT_EQ(gs.mobilisationPlaces[4].x, 0);
    EXPECT_EQ(gDestroyedUnits[0].obType, 0);
    // Both sides fly by the default air doctrine.
    const int32_t doctrine[15] = {3, 50, 60, 100, 75, 100, 80, 150, 50, 60, 90, 150, 75, 75, 25};
    for (int side : {1, 2}) {
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(gs.airDoctrine[side][i], doctrine[i]) << "side " << side << " entry " << i;
        EXPECT_EQ(gs.groundSupportOn[side], 1) << side;
        EXPECT_EQ(gs.reconEscortOn[side], 1) << side;
    }
    EXPECT_EQ(gs.doctrineLocked, 0);
    // The Soviet player's air builds of a turn start from none.
    EXPECT_EQ(gs.sovietAirBasesBuilt, 0);
    EXPECT_EQ(gs.sovietAirGroupsFormed, 0);
    // Side 1 moves and is played by a person: the recorded opening goes.
    EXPECT_EQ(gScriptRecs[0].x, 0);
    // The streams were reseeded (seed 500 + stream key), not taken from the file.
    TevUnitRandoms_c fresh;
    fresh.Reset(501, 100);
    ASSERT_NE(FindRandomStream(kUnitRandomStream), nullptr);
    EXPECT_EQ(std::memcmp(FindRandomStream(kUnitRandomStream)->RowPool(5), fresh.RowPool(5), kRandomRowBytes),
              0);
    EXPECT_GT(gUnitCount, 1);
    EXPECT_EQ(gMapGeometry.width, 184);

    GameState_s saved{};
    uint32_t version = 0;
    ReadSaveHeader(EngUtf8ToUtf16(out).c_str(), kGameFileList, &saved, &version);
    EXPECT_EQ(saved.turn, 1);
    EXPECT_EQ(saved.computerSide[2], 1);
    EXPECT_EQ(version, gSaveVersion);
}

TEST_F(GameFiles, ResumeAppliesTheRepairs) {
    FixtureWorld_c w;
    BuildSampleScenario(w, kDefaultSampleSeed);
    gGameState.turn = 3;
    gGameState.playMaxX = 0;
    gGameState.lastTurn = 0;
    gGameState.selection.count = 2;
    gGameState.selection.ids[0] = 1;
    gGameState.turnState = kTurnStateEndProcessing;
    gGameState.turnProcessing = 1;
    gGameState.mapMode = 3; // an air mission mode
    gGameState.nightMission = 1;
    gScriptRecs[0].x = 10;
    gScriptRecs[0].units[0] = 1;
    const std::string in = dir.File("old.sav");
    ASSERT_TRUE(w.SaveGame(in));

    const std::string out = dir.File("resumed.sav");
    ASSERT_EQ(ToolCmdResume({"--data", dir.Path(), in, out}), 0);
    const GameState_s& gs = gGameState;
    EXPECT_EQ(gs.turn, 3);
    EXPECT_EQ(gs.playMinX, 1);
    EXPECT_EQ(gs.playMinY, 0);
    EXPECT_EQ(gs.playMaxX, 184);
    EXPECT_EQ(gs.playMaxY, 140);
    EXPECT_EQ(gs.lastTurn, 210);
    EXPECT_EQ(gs.selection.count, 0);
    EXPECT_EQ(gs.turnState, kTurnStateOrders);
    EXPECT_EQ(gs.turnProcessing, 0);
    EXPECT_EQ(gs.airVisibility, kMissionVisibilityLoadedNight);
    EXPECT_EQ(gScriptRecs[0].x, 0); // past turn 1 the recorded opening goes
    GameState_s saved{};
    uint32_t version = 0;
    ReadSaveHeader(EngUtf8ToUtf16(out).c_str(), kGameFileList, &saved, &version);
    EXPECT_EQ(saved.playMaxX, 184);
    EXPECT_EQ(saved.lastTurn, 210);
}

TEST_F(GameFiles, FileNamesFollowTheirPatterns) {
    gGameState.turn = 27;
    gGameState.year = 1941;
    gGameState.month = 12;
    gGameState.day = 28;
    gGameState.playerSide = 1;
    const std::string base = dir.Path() + "/dat/";
    EXPECT_EQ(U8(TurnAutoSavePath()), base + "save/Save turn 027 1941-12-28 Ax.sav");
    gGameState.isPbem = 0;
    EXPECT_EQ(U8(QuickSavePath()), base + "save/QuickSave.sav");
    gGameState.isPbem = 1;
    EXPECT_EQ(U8(QuickSavePath()), base + "save/QuickSave.psv");
    EXPECT_EQ(U8(GameFilePath(GameFileKind_e::Scenario, "border41")), base + "scen/border41.scn");
    EXPECT_EQ(U8(GameFilePath(GameFileKind_e::SavedGame, "my game")), base + "save/my game.sav");
    EXPECT_EQ(U8(GameFilePath(GameFileKind_e::PbemFile, "duel")), base + "save/duel.psv");
    for (const char* bad : {"../x", "a/b", "a\\b", "..", ".hidden", "", "tab\tname"})
        EXPECT_TRUE(GameFilePath(GameFileKind_e::SavedGame, bad).empty()) << bad;
}

TEST_F(GameFiles, SavesRefuseBadNamesAndEmptyGamesAndWriteTheAutosave) {
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    ASSERT_TRUE(LoadGame(nullptr, true, false));
    gGameState.isPbem = 0;
    gReturnScreenId = kNoReturnScreen;
    gSaveFileName = "../../escape";
    EXPECT_FALSE(SaveGame(nullptr));
    EXPECT_FALSE(SysFileExists(dir.Path() + "/escape.sav"));
    gSaveFileName = "good";
    EXPECT_TRUE(SaveGame(nullptr));
    EXPECT_TRUE(SysFileExists(dir.Path() + "/dat/save/good.sav"));
    AutoSaveGame(false, nullptr);
    EXPECT_TRUE(SysFileExists(U8(TurnAutoSavePath())));
    AutoSaveGame(true, nullptr);
    EXPECT_TRUE(SysFileExists(dir.Path() + "/dat/save/QuickSave.sav"));

    gLoadFileName = "../scen/border41";
    gActiveScreenId = kScreenLoad;
    EXPECT_FALSE(LoadGame(nullptr, true, false));

    const int32_t units = gUnitCount;
    gUnitCount = 0;
    const std::u16string emptyPath = EngUtf8ToUtf16(dir.File("empty.sav"));
    EXPECT_FALSE(SaveGame(emptyPath.c_str()));
    EXPECT_FALSE(SysFileExists(dir.File("empty.sav")));
    gUnitCount = units;
}

TEST_F(GameFiles, AFailedLoadKeepsTheRunningGame) {
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    ASSERT_TRUE(LoadGame(nullptr, true, false));
    const std::string good = dir.File("good.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(good).c_str()));

    // A truncated copy of the save.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(good, bytes));
    bytes.resize(bytes.size() / 2);
    const std::string bad = dir.File("bad.sav");
    ASSERT_TRUE(SysWriteFileAtomic(bad, bytes.data(), bytes.size()));

    gUnits[1].men = 4321;
    gGameState.turn = 6;
    const Unit_s unitBefore = gUnits[1];
    const EngGridCell_s* cellsBefore = gMapGeometry.cells;
    const uint32_t versionBefore = gSaveVersion;
    const int32_t countBefore = gUnitCount;
    gActiveScreenId = kScreenLoad;
    EXPECT_FALSE(LoadGame(EngUtf8ToUtf16(bad).c_str(), true, false));
    EXPECT_EQ(std::memcmp(&gUnits[1], &unitBefore, sizeof unitBefore), 0);
    EXPECT_EQ(gGameState.turn, 6);
    EXPECT_EQ(gMapGeometry.cells, cellsBefore);
    EXPECT_EQ(gMapGeometry.width, 184);
    EXPECT_EQ(gSaveVersion, versionBefore);
    EXPECT_EQ(gUnitCount, countBefore);
    EXPECT_FALSE(LoadGame(EngUtf8ToUtf16(dir.File("missing.sav")).c_str(), true, false));
    EXPECT_EQ(gMapGeometry.cells, cellsBefore);
}

// ---- Play by e-mail -----------------------------------------------------------

std::deque<std::u16string> gAnswers;
std::vector<std::u16string> gPrompts;

bool ScriptedPrompt(const char16_t* prompt, char16_t* buffer, int maxLen) {
    gPrompts.push_back(prompt);
    EXPECT_TRUE(gPromptMasked) << "a password is typed into a masked box";
    if (gAnswers.empty()) return false;
    EXPECT_EQ(buffer[0], 0) << "the password prompt starts empty";
    const std::u16string answer = gAnswers.front();
    gAnswers.pop_front();
    const size_t n = std::min(answer.size(), size_t(maxLen));
    std::copy_n(answer.begin(), n, buffer);
    buffer[n] = 0;
    return true;
}

bool Contains(const std::vector<uint8_t>& hay, const std::u16string& text) {
    std::vector<uint8_t> needle;
    for (char16_t c : text) {
        needle.push_back(uint8_t(c & 0xFF));
        needle.push_back(uint8_t(c >> 8));
    }
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

struct OpenedScreens_s {
    static inline std::string opened;
};

TEST_F(GameFiles, PlayByEmailPasswordFlow) {
    gPromptTextHook = ScriptedPrompt;
    gAnswers.clear();
    gPrompts.clear();
    OpenedScreens_s::opened.clear();
    gStartScreenHooks.openScreen = [](char id) { OpenedScreens_s::opened.push_back(id); };

    // A new play-by-e-mail game saved by the first player (Axis to move).
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    gPbemFiles = true;
    ASSERT_TRUE(LoadGame(nullptr, true, false));
    gPbemFiles = false;
    ASSERT_EQ(gGameState.isPbem, 1);
    ASSERT_EQ(gGameState.pbemStarted, 0);
    const std::string first = dir.File("first.psv");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(first).c_str()));

    // First load: the side that does not move sets its password, then the save screen opens.
    gAnswers = {u"hunter2"};
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadAndStartGame(EngUtf8ToUtf16(first).c_str(), true, false));
    ASSERT_EQ(gPrompts.size(), 1u);
    EXPECT_EQ(gPrompts[0], u"Enter new password for Soviet player:");
    EXPECT_EQ(gGameState.turnState, kTurnStateAwaitPbemSave);
    EXPECT_EQ(gGameState.pbemStarted, 1);
    EXPECT_NE(OpenedScreens_s::opened.find(kScreenSave), std::string::npos);
    EXPECT_EQ(gGameState.passwords[2][0], kPasswordMarker);

    // The Soviet player's turn comes in the file; the typed text is nowhere in it.
    gGameState.playerSide = 2;
    const std::string second = dir.File("second.psv");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(second).c_str()));
    BlockPayload_s payload;
    ASSERT_TRUE(ReadBlockFilePayload(EngUtf8ToUtf16(second).c_str(), payload, nullptr));
    const std::vector<uint8_t> content(payload.data.get(), payload.data.get() + payload.size);
    EXPECT_FALSE(Contains(content, u"hunter2"));

    // A wrong password clears the game and returns to the main menu.
    gAnswers = {u"guess"};
    gPrompts.clear();
    EXPECT_FALSE(LoadAndStartGame(EngUtf8ToUtf16(second).c_str(), true, false));
    ASSERT_EQ(gPrompts.size(), 1u);
    EXPECT_EQ(gPrompts[0], u"Password for Soviet player:");
    EXPECT_EQ(gGameState.turnState, kTurnStateLeaveToMenu);
    EXPECT_EQ(gUnitCount, 0);

    // The right one opens the map.
    gAnswers = {u"hunter2"};
    gPrompts.clear();
    gActiveScreenId = kScreenLoad;
    ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(second).c_str(), false, false)) << gBlockFileError;
    OpenedScreens_s::opened.clear();
    EXPECT_TRUE(LoadAndStartGame(EngUtf8ToUtf16(second).c_str(), true, false));
    EXPECT_NE(OpenedScreens_s::opened.find(kScreenMap), std::string::npos);
    EXPECT_EQ(gGameState.turnState, kTurnStateOrders);

    // Back to the Axis, who has no password yet: he is asked to set one.
    gGameState.playerSide = 1;
    const std::string third = dir.File("third.psv");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(third).c_str()));
    gAnswers = {u""};
    gPrompts.clear();
    EXPECT_TRUE(LoadAndStartGame(EngUtf8ToUtf16(third).c_str(), true, false));
    ASSERT_EQ(gPrompts.size(), 1u);
    EXPECT_EQ(gPrompts[0], u"Enter new password for Axis player:");
    EXPECT_EQ(std::u16string(gGameState.passwords[1]), kNoPassword);
    EXPECT_TRUE(MatchSidePassword(1, u""));
}

// Without an answer to the password prompt (no prompt installed, or the
// player cancelled) a play-by-e-mail game does not start unprotected: the
// player is told and the game is left as after a wrong password.
TEST_F(GameFiles, APasswordThatCannotBeSetStopsThePlayByEmailStart) {
    gPromptTextHook = nullptr;
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    gPbemFiles = true;
    ASSERT_TRUE(LoadGame(nullptr, true, false));
    gPbemFiles = false;
    const std::string first = dir.File("first.psv");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(first).c_str()));
    gMessagePopupText[0] = 0;
    gActiveScreenId = kScreenLoad;
    EXPECT_FALSE(LoadAndStartGame(EngUtf8ToUtf16(first).c_str(), true, false));
    EXPECT_EQ(std::u16string(gMessagePopupText), u"The password for the Soviet player was not set.");
    EXPECT_EQ(gGameState.turnState, kTurnStateLeaveToMenu);
    EXPECT_EQ(gUnitCount, 0);
}

// The tool's answers for files it cannot use honestly: a copy that would
// drop blocks, a save whose units cannot be read, a scenario with a name
// beyond ASCII.
TEST_F(GameFiles, ToolsRefuseWithTheRealReasonAndTakeUtf8Names) {
    gActiveScreenId = kScreenScenarioList;
    gLoadFileName = "border41";
    ASSERT_TRUE(LoadGame(nullptr, true, false));
    const std::string good = dir.File("good.sav");
    ASSERT_TRUE(SaveGame(EngUtf8ToUtf16(good).c_str()));
    BlockPayload_s payload;
    ASSERT_TRUE(ReadBlockFilePayload(EngUtf8ToUtf16(good).c_str(), payload, nullptr));
    std::vector<uint8_t> content(payload.data.get(), payload.data.get() + payload.size);
    std::vector<BlockChunk_s> chunks;
    ASSERT_TRUE(ScanBlockPayload(content, chunks, nullptr));
    auto rewrite = [&](const std::string& name, auto change) {
        std::vector<uint8_t> c = content;
        change(c);
        EXPECT_TRUE(GzipToFile(dir.File(name), c));
        return dir.File(name);
    };
    // Block 0 says version 77: every later id maps outside the registry.
    const std::string unknownVersion = rewrite("v77.sav", [&](std::vector<uint8_t>& c) {
        const uint32_t v = 77;
        std::memcpy(c.data() + chunks[0].dataOffset, &v, 4);
    });
    // The unit chunk is cut to a size its table cannot take.
    const std::string badUnits = rewrite("units.sav", [&](std::vector<uint8_t>& c) {
        for (const BlockChunk_s& ch : chunks)
            if (MappedBlockId(ch.header.id, ch.header.size, gSaveVersion) == 8) {
                BlockChunkHeader_s h = ch.header;
                h.stride = 0;
                std::memcpy(c.data() + ch.dataOffset - sizeof h, &h, sizeof h);
            }
    });
    // Sanity: the unit chunk was found and is now of another layout.
    ASSERT_NE(ReadRawFile(badUnits), ReadRawFile(good));

    const std::string out = dir.File("out.sav");
    EXPECT_NE(ToolCmdRoundtrip({unknownVersion, out}), 0);
    EXPECT_FALSE(SysFileExists(out));
    EXPECT_NE(ToolCmdResume({"--data", dir.Path(), unknownVersion, out}), 0);
    EXPECT_EQ(ToolCmdRoundtrip({good, out}), 0);
    std::remove(out.c_str());

    // Units with a stride of 0 and a size of their table are still whole;
    // a size the table cannot take is refused on its own reason.
    const std::string cutUnits = rewrite("cut.sav", [&](std::vector<uint8_t>& c) {
        for (const BlockChunk_s& ch : chunks)
            if (MappedBlockId(ch.header.id, ch.header.size, gSaveVersion) == 8) {
                // Move the chunks after the units down over its last record.
                BlockChunkHeader_s h = ch.header;
                const uint32_t cut = h.stride;
                h.size -= cut;
                h.stride = 0;
                std::memcpy(c.data() + ch.dataOffset - sizeof h, &h, sizeof h);
                c.erase(c.begin() + long(ch.dataOffset + h.size),
                        c.begin() + long(ch.dataOffset + h.size + cut));
                const uint32_t total = uint32_t(c.size());
                std::memcpy(c.data(), &total, 4);
            }
    });
    gBlockFileError.clear();
    EXPECT_NE(ToolCmdResume({"--data", dir.Path(), cutUnits, out}), 0);
    EXPECT_NE(gBlockFileError.find("block 8 holds"), std::string::npos) << gBlockFileError;
    EXPECT_FALSE(SysFileExists(out));

    // A scenario named in UTF-8.
    std::vector<uint8_t> scenario;
    ASSERT_TRUE(SysReadWholeFile(Scen("border41"), scenario));
    ASSERT_TRUE(SysWriteFileAtomic(Scen("Ölfeld"), scenario.data(), scenario.size()));
    EXPECT_EQ(ToolCmdNewGame({"--data", dir.Path(), "Ölfeld", out, "--seed", "5"}), 0);
    EXPECT_TRUE(SysFileExists(out));
}

TEST(SidePasswords, LegacyPlainTextIsAcceptedOnceAndProtected) {
    std::memset(gGameState.passwords, 0, sizeof gGameState.passwords);
    std::u16string plain = u"secret";
    std::copy(plain.begin(), plain.end(), gGameState.passwords[1]);
    EXPECT_FALSE(MatchSidePassword(1, u"Secret"));
    EXPECT_EQ(std::u16string(gGameState.passwords[1]), u"secret"); // a wrong try changes nothing
    EXPECT_TRUE(MatchSidePassword(1, u"secret"));
    EXPECT_EQ(gGameState.passwords[1][0], kPasswordMarker);
    EXPECT_EQ(std::u16string(gGameState.passwords[1], 16).find(u"secret"), std::u16string::npos);
    EXPECT_TRUE(MatchSidePassword(1, u"secret"));
    EXPECT_FALSE(MatchSidePassword(1, u"secreT"));
    EXPECT_FALSE(MatchSidePassword(1, u""));

    // Two stores of one password differ by their salt.
    ASSERT_TRUE(StoreSidePassword(2, u"secret"));
    EXPECT_NE(std::memcmp(gGameState.passwords[1], gGameState.passwords[2], sizeof gGameState.passwords[1]),
              0);
    // A text that begins with the marker or is too long is not stored.
    const char16_t markerText[] = {kPasswordMarker, u'a', 0};
    EXPECT_FALSE(StoreSidePassword(2, markerText));
    EXPECT_FALSE(StoreSidePassword(2, u"0123456789abcdef"));
    EXPECT_TRUE(MatchSidePassword(2, u"secret"));
}

} // namespace
