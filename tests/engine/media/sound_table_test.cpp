// The sound table: reading our own text command file, the choice of a
// sound by priority and limit, the repeat guard and the instance limit, the
// music step with its fades, and the media code's own random numbers.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/heap.h"
#include "engine/gui/input.h"
#include "engine/media/media_hooks.h"
#include "engine/media/media_players.h"
#include "engine/gui/message_queue.h"
#include "engine/core/random.h"
#include "engine/media/sound_table.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "platform/sys/clock.h"
#include "tests/support/fake_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"
#include "engine/media/draw.h"

namespace {

// Runs the real sound table, players and music step against a fake media backend, a temporary data
// directory and a virtual clock. Nearly everything under test is global state, so SetUp and
// TearDown both put it back to its defaults and no test sees rows, music, hooks or settings left
// by another.
class SoundTableTest : public ::testing::Test {
  protected:
    FakeMedia_c media;
    TempDir_c dir;
    // Must stay below dir: members are initialised in declaration order, and the base directory is
    // built from dir's path.
    WideDataBaseScope_c base{EngUtf8ToUtf16(dir.Path())};

    void SetUp() override {
        EngSetMediaBackend(&media);
        gSoundTable.Clear();
        gSoundSettings = EngSoundSettings_s{};
        gEngMusicHooks = EngMusicHooks_s{};
        gMusicDebug = false;
        EngResetMusicState();
        EngSeedMediaRandom(1);
        EngResetInput();
        // Time moves only when a test advances it, which makes the repeat guard and the background
        // delay exact to the millisecond.
        SysUseVirtualClock(true, 5000000);
        ASSERT_TRUE(EngInitHeap(4 * 1024 * 1024));
        ASSERT_TRUE(EngInitWindows(40));
    }
    void TearDown() override {
        EngShutdownWindows();
        EngFreeHeap();
        SysUseVirtualClock(false);
        // Both players are closed while the fake is still the backend, because their entries hold
        // handles to graphs that live in it.
        gEffectsPlayer.CloseAll();
        gMusicPlayer.CloseAll();
        gEffectsPlayer.maxEntries = gMusicPlayer.maxEntries = 8;
        EngSetMediaBackend(nullptr);
        EngClearMediaNotices();
        gSoundTable.Clear();
        EngResetMusicState();
        gSoundSettings = EngSoundSettings_s{};
        gEngMusicHooks = EngMusicHooks_s{};
        gMusicFadeHook = nullptr;
        gMusicDebug = false;
    }
    // Gives the file name without its directories, or an empty string for an entry that holds no
    // graph. In a path without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the
    // whole path is kept.
    std::string FileOf(EngMediaPlayer_c& p, int entry) {
        if (!p.HasGraph(entry)) return {};
        const std::string& path = media.Find(p.entries[entry].graph)->path;
        return path.substr(path.find_last_of('/') + 1);
    }
    // Returns null for an entry without a graph; the tests that dereference the result first make
    // sure that something is playing there.
    FakeMedia_c::Graph_s* GraphAt(EngMediaPlayer_c& p, int entry) {
        return p.HasGraph(entry) ? media.Find(p.entries[entry].graph) : nullptr;
    }
    // Reads rows straight from memory, with no file involved. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void Table(const std::string& text) {
        ASSERT_GT(EngReadSoundTable(gSoundTable, reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  0);
    }
    void Show(int key) {
        EngCreateWindow(key, nullptr, nullptr, nullptr, nullptr, 10);
        EngShowWindow(key, 10);
    }
};

TEST_F(SoundTableTest, LoadsOurOwnCommandFile) {
    const std::string longName(256, 'n');
    dir.Write("dat/tevgamedata.txt",
              "// our sound table\n"
              "Label(MENU, 4)\n"
              "Music(100, $MENU, 8, \"menu one.mp3\", 90, 10, 2)\n"
              "SoundFx(21, 3, 20, x.wav, 80, y.wav, 60)\n"
              "SoundFx(20, 5, 0, click.wav, 150)\n"
              "SoundFx(22, 1, 1, lonely.wav)\n"            // 5 fields: nothing
              "Music(100, 4, $NOPE, bad.mp3, 100, 1, 0)\n" // an unknown label: skipped
              "Music(100, 4, 1, " +
                  longName +
                  ", 100, 1, 0)\n" // too long a name
                  "Video(1, 2, intro.avi)\n"
                  "SfxGroupVolume(3, 50)\n"
                  "Whatever(1, 2)\n"
                  "Music(100, 18,\n 5, \"victory.mp3\", 100, 0, 0)\n");
    ASSERT_GT(EngLoadSoundTable(), 0);
    // One row for the menu piece, two for the x/y pair, one for the click and one for the victory
    // piece. The other commands add none.
    ASSERT_EQ(gSoundTable.count, 5);
    const EngSoundRow_s* r = gSoundTable.rows;
    // The first three arguments are key, type and sub; after the file name come volume, priority
    // and limit. $MENU has become 4, the value its Label gave it.
    EXPECT_EQ((std::vector<int>{r[0].key, r[0].type, r[0].sub, r[0].volume, r[0].priority, r[0].limit}),
              (std::vector<int>{100, 4, 8, 90, 10, 2}));
    EXPECT_EQ(std::u16string(r[0].file), u"menu one.mp3");
    EXPECT_EQ(std::u16string(r[1].file), u"x.wav");
    EXPECT_EQ(std::u16string(r[2].file), u"y.wav");
    EXPECT_EQ(r[1].volume, 80);
    EXPECT_EQ(r[2].volume, 60);
    EXPECT_EQ(EngSoundCode(r[2].key, r[2].type, r[2].sub), 21000320);
    // SoundFx has no fields for priority and limit, so its rows hold 0 for both.
    EXPECT_EQ(r[2].priority, 0);
    EXPECT_EQ(r[2].limit, 0);
    EXPECT_EQ(r[3].volume, 100) << "a volume above 100 is clamped";
    EXPECT_EQ(std::u16string(r[4].file), u"victory.mp3") << "a command spread over lines";

    // A missing file changes nothing already held.
    dir.Write("dat/tevgamedata.txt", "");
    std::remove(dir.File("dat/tevgamedata.txt").c_str());
    EXPECT_EQ(EngLoadSoundTable(), 0);
    EXPECT_EQ(gSoundTable.count, 5);
}

TEST_F(SoundTableTest, SplitAndAddLimits) {
    int k, t, s;
    // The code is key x 1,000,000 + type x 100 + sub: 21,000,000 + 300 + 20 = 21000320. Splitting
    // it must give the same three numbers back.
    EngSplitSoundKey(21000320, &k, &t, &s);
    EXPECT_EQ((std::vector<int>{k, t, s}), (std::vector<int>{21, 3, 20}));
    const std::u16string name255(255, u'a'), name256(256, u'a');
    // Add returns the index of the new row, or -1 when it refuses. 255 characters is the longest
    // name that fits.
    EXPECT_EQ(gSoundTable.Add(1, 1, 1, 100, name255.c_str(), 0, 0), 0);
    EXPECT_EQ(gSoundTable.Add(1, 1, 1, 100, name256.c_str(), 0, 0), -1);
    // The indexes go on at 1, so the refused name used up no row. With row 0 that makes 251 rows.
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(gSoundTable.Add(2, 1, 1, -5, u"f.wav", 0, 0), i + 1);
    EXPECT_GE(gSoundTable.capacity, 251);
    EXPECT_EQ(gSoundTable.rows[1].volume, 0) << "negative volumes are clamped to silence";
}

// A table read row by row from a long (or self-including) file grows by
// doubling: a fixed step copies every row again at each step, which made a
// 100,000-row table take minutes.
TEST_F(SoundTableTest, TheTableGrowsGeometrically) {
    std::vector<int> capacities;
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(gSoundTable.Add(3, 1, 1, 50, u"g.wav", 0, 0), i);
        if (capacities.empty() || capacities.back() != gSoundTable.capacity)
            capacities.push_back(gSoundTable.capacity);
    }
    // Doubling from a capacity of 1 passes through 18 values up to 131,072, so 20 is enough for
    // growth by doubling, while a fixed step of 100 rows would show 1,000.
    EXPECT_LE(capacities.size(), 20u);
    EXPECT_EQ(gSoundTable.count, 100000);
    EXPECT_EQ(std::u16string(gSoundTable.rows[99999].file), u"g.wav");
}

TEST_F(SoundTableTest, PriorityAndLimitChooseTheMusic) {
    Table("Music(100,4,1,a.mp3,100,10,1)\nMusic(100,4,1,b.mp3,100,5,0)\nMusic(100,4,2,c.mp3,100,0,0)\n");
    auto play = [&](int sub) {
        gMusicPlayer.CloseAll(); // as the music step does before it asks
        // Music is always expected in entry 1. The positive fourth argument leaves the volume to
        // the settings; 0 or less would be taken as the volume itself.
        EXPECT_EQ(EngPlaySound(100, 4, sub, 1, 0), 1);
        return FileOf(gMusicPlayer, 1);
    };
    // The higher priority wins first, so a (10) beats b (5). Once a has been played as often as
    // its limit allows, b takes over, and b's limit of 0 never runs out. The request for sub 2
    // breaks the series, so a's count starts afresh.
    EXPECT_EQ(play(1), "a.mp3");
    EXPECT_EQ(play(1), "b.mp3") << "a's limit of 1 is reached";
    EXPECT_EQ(play(1), "b.mp3");
    EXPECT_EQ(play(2), "c.mp3");
    EXPECT_EQ(play(1), "a.mp3") << "another code in between opens a again";

    // A music request while entry 1 still holds music changes nothing.
    const uint32_t graph = gMusicPlayer.entries[1].graph;
    EXPECT_EQ(EngPlaySound(100, 4, 2, 1, 0), -1);
    EXPECT_EQ(gMusicPlayer.entries[1].graph, graph);
}

TEST_F(SoundTableTest, TypeAndSubZeroMatchEveryRowOfTheKey) {
    Table("Music(100,4,1,a.mp3,100,0,0)\nMusic(100,7,3,b.mp3,100,0,0)\nMusic(101,4,1,c.mp3,100,0,0)\n");
    std::set<std::string> seen;
    // The key's two rows differ in type and sub, and both must turn up. SetUp seeds the media
    // generator, so the 40 choices are the same in every run.
    for (int i = 0; i < 40; ++i) {
        gMusicPlayer.CloseAll();
        ASSERT_EQ(EngPlaySound(100, 0, 0, 1, 0), 1);
        seen.insert(FileOf(gMusicPlayer, 1));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(EngPlaySound(100, 9, 0, 1, 0), -1) << "no row of that type";
}

TEST_F(SoundTableTest, PairsOfOneCommandAreChosenAtRandomWithTheirVolumes) {
    Table("SoundFx(21,3,20,x.wav,80,y.wav,60)\n");
    std::map<std::string, int> volumes;
    for (int i = 0; i < 40; ++i) {
        const int e = EngPlaySound(21, 3, 20, 1, 0);
        ASSERT_GE(e, 0);
        volumes[FileOf(gEffectsPlayer, e)] = GraphAt(gEffectsPlayer, e)->volume;
        // 200 ms takes the next request past the repeat guard, and marking the graphs as ended
        // keeps the instance limit from refusing it.
        SysAdvanceVirtualClock(200);
        for (auto& [h, g] : media.graphs)
            g.ended = true;
    }
    ASSERT_EQ(volumes.size(), 2u);
    // Setting 10 gives 0; the row's volume is the factor.
    EXPECT_NEAR(volumes["x.wav"], -800, 1);
    // The scale runs from -4000 to 0, and the row's volume is a percentage of that span: 4000 x
    // 0.8 - 4000 = -800, and 4000 x 0.6 - 4000 = -1600.
    EXPECT_NEAR(volumes["y.wav"], -1600, 1);
}

TEST_F(SoundTableTest, RepeatGuardAndInstanceLimit) {
    Table("SoundFx(30,2,1,gun.wav,100)\n");
    const int first = EngPlaySound(30, 2, 1, 1, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(EngPlaySound(30, 2, 1, 1, 0), -1) << "within 100 ms: played once";
    EXPECT_EQ(media.created, 1);
    // Exactly 100 ms is already enough: the guard refuses only requests that come sooner.
    SysAdvanceVirtualClock(100);
    EXPECT_GE(EngPlaySound(30, 2, 1, 1, 0), 0) << "all playing: a second instance";
    SysAdvanceVirtualClock(100);
    EXPECT_GE(EngPlaySound(30, 2, 1, 1, 0), 0);
    EXPECT_EQ(media.created, 3);
    EXPECT_EQ(media.Running(), 3);
    SysAdvanceVirtualClock(100);
    // The clock has moved on by 100 ms, so it is the limit of three instances that refuses here
    // and not the repeat guard.
    EXPECT_EQ(EngPlaySound(30, 2, 1, 1, 0), -1) << "a fourth of three playing instances plays nothing";
    EXPECT_EQ(media.created, 3);

    // An instance that has ended is rewound, one per request.
    for (auto& [h, g] : media.graphs) {
        g.ended = true;
        g.running = false;
    }
    SysAdvanceVirtualClock(100);
    const int again = EngPlaySound(30, 2, 1, 1, 0);
    EXPECT_EQ(again, first);
    // All three graphs had ended, yet one request restarts only the first of them and creates no
    // new one.
    EXPECT_EQ(media.Running(), 1);
    EXPECT_EQ(media.created, 3);
    EXPECT_EQ(GraphAt(gEffectsPlayer, first)->rewinds, 1);
}

TEST_F(SoundTableTest, ASingleRowTypeOneSoundDoesNotOverlapItself) {
    Table("SoundFx(40,1,2,alarm.wav,100)\n");
    // Unlike the type 2 sound of the test before, which may overlap itself up to three times, a
    // type 1 sound with a single row has to end before it plays again.
    const int e = EngPlaySound(40, 1, 2, 1, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(gEffectsPlayer.entries[e].soundId, 40000102);
    const int repeatBefore = gSoundTable.repeatCount;
    // Well past the 100 ms guard, so the refusal below can only come from the sound still playing.
    SysAdvanceVirtualClock(500);
    EXPECT_EQ(EngPlaySound(40, 1, 2, 1, 0), -1) << "still playing";
    EXPECT_EQ(gSoundTable.repeatCount, repeatBefore) << "the refusal is not counted";
    GraphAt(gEffectsPlayer, e)->ended = true;
    EXPECT_EQ(EngPlaySound(40, 1, 2, 1, 0), e) << "replayed in the same entry";
    EXPECT_EQ(media.created, 1);
    EXPECT_EQ(gSoundTable.lastCode, -40000102);
}

TEST_F(SoundTableTest, SettingsSilenceAndVolumes) {
    Table("SoundFx(20,5,0,click.wav,100)\nMusic(100,4,1,m.mp3,100,0,0)\n");
    gSoundSettings.click = 5;
    EngPlayClickSound();
    ASSERT_EQ(media.graphs.size(), 1u);
    EXPECT_EQ(media.graphs.begin()->second.volume, 5 * 400 - 4000);
    gEffectsPlayer.CloseAll();
    // The clock stands still in this test, so the record of the first click is dropped here; the
    // click at setting 12 further down must start a new graph.
    gSoundTable.instances.clear();

    gSoundSettings.effects = 0;
    EngPlayClickSound();
    EXPECT_TRUE(media.graphs.empty()) << "effects off silences the click too";
    gSoundSettings.effects = 10;
    gSoundSettings.click = 0;
    EngPlayClickSound();
    EXPECT_TRUE(media.graphs.empty());
    // Without the clamp to 10 the formula would give 12 x 400 - 4000 = 800, which is above full
    // volume.
    gSoundSettings.click = 12;
    EngPlayClickSound();
    ASSERT_EQ(media.graphs.size(), 1u);
    EXPECT_EQ(media.graphs.begin()->second.volume, 0) << "a setting above 10 is full volume";

    gSoundSettings.music = 3;
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    EXPECT_EQ(GraphAt(gMusicPlayer, 1)->volume, 3 * 400 - 4000);
    gMusicPlayer.CloseAll();
    EXPECT_EQ(EngPlaySound(100, 4, 1, -2500, 0), 1) << "a volume of 0 or less is used as it is";
    EXPECT_EQ(GraphAt(gMusicPlayer, 1)->volume, -2500);
    // Entry 1 has to be empty before the next request, or that would be refused for the music
    // still loaded and not for the setting.
    gMusicPlayer.CloseAll();
    gSoundSettings.music = 0;
    EXPECT_EQ(EngPlaySound(100, 4, 1, 1, 0), -1);
}

TEST_F(SoundTableTest, ChoicesUseTheMediaGeneratorOnly) {
    Table("SoundFx(21,3,20,a.wav,100,b.wav,100,c.wav,100,d.wav,100)\n");
    // Puts players, instances, graphs and seed back before drawing, so that two calls with one
    // seed start from the same state. The first letter of the file name stands for the row that
    // was picked.
    auto sequence = [&](uint32_t seed) {
        gEffectsPlayer.CloseAll();
        gSoundTable.instances.clear();
        media.graphs.clear();
        EngSeedMediaRandom(seed);
        std::string picks;
        for (int i = 0; i < 12; ++i) {
            const int e = EngPlaySound(21, 3, 20, 1, 0);
            picks += FileOf(gEffectsPlayer, e)[0];
            // Emptied after every pick, so each draw is made among all four rows and not swayed by
            // sounds still playing.
            gEffectsPlayer.CloseAll();
            gSoundTable.instances.clear();
        }
        return picks;
    };
    EngSeedRandom(77);
    const std::string one = sequence(9);
    EXPECT_EQ(EngRandomState(), 77u) << "the engine's plain generator is not drawn from";
    EXPECT_EQ(sequence(9), one) << "the seam makes the choice repeatable";
    EXPECT_NE(one.find_first_not_of(one[0]), std::string::npos) << "more than one file is chosen";
}

TEST_F(SoundTableTest, MusicStepsMenuMapAndVictory) {
    Table("Music(100,4,8,menu.mp3,100,0,0)\nMusic(100,4,2,soviet.mp3,100,0,0)\n"
          "Music(100,18,5,victory.mp3,100,0,0)\n");
    // Needed for the completion below: it is through the installed hooks that the media code is
    // reached from the message queue and other modules.
    EngInstallSoundHooks();
    Show('%');
    EngUpdateMusic(0, 0, 0);
    EXPECT_FALSE(gMusicPlayer.HasGraph(1)) << "the menu music is made pending first";
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(FileOf(gMusicPlayer, 1), "menu.mp3");

    // The piece ends: its completion closes it, and the map plays the side's music.
    EngShowWindow('%', 0);
    Show(' ');
    gEngMusicHooks.turnState = [] { return 0; };
    // The side becomes the sub number of the map music: side 2 asks for 100, 4, 2, which is
    // soviet.mp3. Unlike the menu music, it starts in a single step.
    gEngMusicHooks.sideToMove = [] { return 2; };
    media.End(gMusicPlayer.entries[1].graph);
    // The end of a piece arrives as a message. Until it is handled, entry 1 keeps its graph and
    // the music step can start nothing new.
    EngHandleMessages();
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(FileOf(gMusicPlayer, 1), "soviet.mp3");

    // Not while the turn is being processed.
    gMusicPlayer.CloseAll();
    gEngMusicHooks.turnState = [] { return 2; };
    EngUpdateMusic(0, 0, 0);
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));

    // The victory points screen.
    Show('S');
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(FileOf(gMusicPlayer, 1), "victory.mp3");

    // A stored request is played once no music is loaded.
    EngShowWindow('S', 0);
    EngUpdateMusic(100, 4, 8);
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(FileOf(gMusicPlayer, 1), "victory.mp3") << "still held while music is loaded";
    gMusicPlayer.CloseAll();
    // One step is enough, since the request is already pending.
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(FileOf(gMusicPlayer, 1), "menu.mp3");

    // Music volume 0: nothing is chosen.
    gMusicPlayer.CloseAll();
    gSoundSettings.music = 0;
    Show('%');
    EngUpdateMusic(0, 0, 0);
    // The menu music takes two steps, one to become pending and one to play, so both are run
    // before entry 1 is found empty.
    EngUpdateMusic(0, 0, 0);
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));
}

TEST_F(SoundTableTest, FadesStepDownAndCloseTheMusic) {
    Table("Music(100,4,1,m.mp3,100,0,0)\nMusic(100,4,8,menu.mp3,100,0,0)\n");
    EngInstallSoundHooks();
    // A fade takes one step for every 50 ms asked for, and 40 / 50 gives no step at all.
    EXPECT_EQ(EngMusicFade(40), 0) << "under 50 ms: nothing";
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    EngUpdateMusic(100, 4, 8); // a pending request is dropped by the fade
    EngStartMusicFade(2000);   // through the hook the block store calls
    // 2000 / 50 = 40 steps over a range of 5000 makes 125 a step. Asking again changes nothing, as
    // no music step has run since the fade began.
    EXPECT_EQ(EngMusicFade(2000), 125) << "(0 + 5000) / 40";
    std::vector<int> volumes;
    // The bound of 100 passes makes a fade that never ends fail the test instead of hanging it.
    for (int pass = 0; pass < 100 && gMusicPlayer.HasGraph(1); ++pass) {
        EngUpdateMusic(0, 0, 0);
        if (gMusicPlayer.HasGraph(1)) volumes.push_back(GraphAt(gMusicPlayer, 1)->volume);
        // The fade counts calls and not time: 40 passes of 20 ms end it after 800 ms, although
        // 2000 were asked for.
        SysAdvanceVirtualClock(20);
    }
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));
    // Passes 1 to 39 leave -125 to -39 x 125 = -4875. The 40th reaches -5000 and closes the music,
    // so it records no volume.
    ASSERT_EQ(volumes.size(), 39u);
    EXPECT_EQ(volumes.front(), -125);
    EXPECT_EQ(volumes.back(), -4875);
    // The dropped request is not played afterwards.
    EngUpdateMusic(0, 0, 0);
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));
}

TEST_F(SoundTableTest, AFadeDoesNotOutliveTheMusic) {
    Table("Music(100,4,1,m.mp3,100,0,0)\n");
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    EngMusicFade(2000);
    gMusicPlayer.CloseAll(); // the piece ended meanwhile
    // This step finds no music loaded, and the fade must be gone after it.
    EngUpdateMusic(0, 0, 0);
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(GraphAt(gMusicPlayer, 1)->volume, 0) << "the next piece is not faded";
}

TEST_F(SoundTableTest, BackgroundMusicFadesAfterFifteenSeconds) {
    Table("Music(100,4,1,m.mp3,100,0,0)\n");
    ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
    gInput.inFront = 0;
    EngUpdateMusic(0, 0, 0);
    SysAdvanceVirtualClock(14000);
    EngUpdateMusic(0, 0, 0);
    EXPECT_EQ(GraphAt(gMusicPlayer, 1)->volume, 0) << "not yet";
    // 14,000 + 1,000 reaches the 15 seconds exactly. The same step that starts the fade also takes
    // its first volume step.
    SysAdvanceVirtualClock(1000);
    EngUpdateMusic(0, 0, 0);
    EXPECT_LT(GraphAt(gMusicPlayer, 1)->volume, 0);
}

TEST_F(SoundTableTest, SongListKeepsItsLimits) {
    Table("Music(100,4,1,a.mp3,100,0,0)\n");
    gMusicDebug = true;
    for (int i = 0; i < 12; ++i) {
        // While entry 1 holds music a new request is refused, so each round has to empty it first.
        gMusicPlayer.CloseAll();
        ASSERT_EQ(EngPlaySound(100, 4, 1, 1, 0), 1);
        SysAdvanceVirtualClock(10);
    }
    // Key 1 holds the current song and keeps one record, key 2 holds the history and keeps ten, so
    // twelve plays leave 1 and 10.
    EXPECT_EQ(gSongList.CountKey(1), 1);
    EXPECT_EQ(gSongList.CountKey(2), 10);
    for (const EngPlayingSound_s& song : gSongList.songs)
        EXPECT_EQ(song.name, song.key == 1 ? u"Cur Song:a.mp3" : u"Song List:a.mp3");
    EXPECT_NE(gSongList.registry, nullptr) << "drawn on every redraw from the first record on";
    // The clock was advanced after the last play, so even the newest record is older than now and
    // all ten go.
    gSongList.RemoveKeyBefore(2, SysNowMs());
    EXPECT_EQ(gSongList.CountKey(2), 0);
}

// The debug song list is drawn over the whole screen, whatever viewport the
// drawing before it left.
class SongListDrawTest : public WindowFixture {};

TEST_F(SongListDrawTest, LinesAreDrawnInsideTheViewport) {
    gSongList.songs.clear();
    gSongList.Add(1, u"Cur Song:a.mp3", SysNowMs(), 1);
    gSongList.Add(2, u"Song List:a.mp3", SysNowMs(), 10);
    // The fill leaves a small viewport of 600 to 700 behind, and lines drawn without setting a new
    // one would be cut away.
    EngRect_s fill{600, 600, 700, 700};
    EngFillRect(&fill, 0xFF000000u, nullptr);
    fake.calls.clear();
    gSongList.Draw();
    // Starts as the viewport the fill left, so a quad drawn before any viewport call is judged
    // against that one.
    EngRect_s viewport{600, 600, 700, 700};
    int glyphs = 0;
    for (const FakeCall_s& c : fake.calls) {
        if (c.kind == FakeCall_s::Viewport) viewport = c.rect;
        if (c.kind != FakeCall_s::Quad) continue;
        ++glyphs;
        // Some of the glyph lies in the viewport.
        const float x0 = c.corners[0].x, y0 = c.corners[0].y, x1 = c.corners[2].x, y1 = c.corners[2].y;
        EXPECT_TRUE(x1 > viewport.left && x0 < viewport.right && y1 > viewport.top && y0 < viewport.bottom)
            << x0 << "," << y0;
    }
    // With no quads at all the loop would check nothing and pass, so at least one glyph is
    // required.
    EXPECT_GT(glyphs, 0);
    gSongList.songs.clear();
}

} // namespace
