// The media players against a scripted backend: entry reuse, replays,
// completion events through the message queue, videos and volumes.
#include <gtest/gtest.h>

#include "engine/gui/input.h"
#include "engine/media/media_players.h"
#include "engine/gui/message_queue.h"
#include "engine/media/window_device.h"
#include "tests/support/fake_media.h"

namespace {

// The players are globals shared by all tests, so each test gets a new FakeMedia_c and TearDown
// has to undo what a test changed in them. Members a test may alter but TearDown does not reset,
// such as defaultVolume, are put back by that test.
class MediaPlayersTest : public ::testing::Test {
  protected:
    FakeMedia_c media;
    // PlayVideo and PlayAudio look below this folder, in dat/video and dat/sound. Play and
    // PlayInFreeEntry take their path as given, which is why those calls use names such as
    // "/a.wav".
    WideDataBaseScope_c base{u"/base"};
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override {
        EngSetMediaBackend(&media);
        EngClearMediaNotices();
        savedWidth = gScreenWidth;
        savedHeight = gScreenHeight;
        // The placement test depends on this size: a 640 x 480 video is centred at (1024 - 640) /
        // 2 = 192 and (768 - 480) / 2 = 144.
        gScreenWidth = 1024;
        gScreenHeight = 768;
    }
    void TearDown() override {
        // The entries are closed while media is still the backend, because the graph numbers they
        // hold are numbers of that backend.
        gEffectsPlayer.CloseAll();
        gMusicPlayer.CloseAll();
        // With a limit of 8 the usable entries are 0 to 7, and playing in entry 8 is refused.
        gEffectsPlayer.maxEntries = gMusicPlayer.maxEntries = 8;
        EngSetMediaBackend(nullptr);
        EngClearMediaNotices();
        EngSetMessageSource(nullptr);
        gEngDx9Hooks = EngDx9Hooks_s{};
        gScreenWidth = savedWidth;
        gScreenHeight = savedHeight;
    }
    // Reads the graph number afresh. It changes when an entry is closed and built again, and 0
    // means the entry is free.
    uint32_t GraphOf(EngMediaPlayer_c& p, int entry) { return p.entries[entry].graph; }
};

TEST_F(MediaPlayersTest, PlayersAreNumberedInOrderOfConstruction) {
    // The number forms the upper half of an event code, player * 65536 + entry. Effects events are
    // therefore plain entry numbers, while entry 1 of the music player gives 65537.
    EXPECT_EQ(gEffectsPlayer.playerId, 0);
    EXPECT_EQ(gMusicPlayer.playerId, 1);
    EngMediaPlayer_c extra;
    EXPECT_EQ(gMediaPlayers, &extra) << "newest first";
    // Destroy unlinks the player while the object itself still exists, so its address can still be
    // compared on the next line.
    extra.Destroy();
    EXPECT_NE(gMediaPlayers, &extra);
}

// The array grows to the asked count and 5 spare entries, never further, and
// a grown array keeps its entries and starts the new ones free.
TEST_F(MediaPlayersTest, ReserveTakesTheAskedCountAndFiveSpare) {
    EngMediaPlayer_c player;
    const struct {
        int ask, capacity;
    } steps[] = {{1, 6}, {6, 6}, {7, 12}, {20, 25}, {21, 25}, {26, 31}, {40, 45}, {100, 105}};
    // All steps work on one player, so each depends on the capacity left by the one before. Asking
    // for 7 with 6 entries gives 7 + 5 = 12, while asking for 21 with 25 entries changes nothing.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ask);
        ASSERT_TRUE(player.Reserve(s.ask));
        EXPECT_EQ(player.capacity, s.capacity);
    }
    // A mark in an old entry, to show that the next growth carries its contents over.
    player.entries[3].soundId = 77;
    ASSERT_TRUE(player.Reserve(200));
    EXPECT_EQ(player.entries[3].soundId, 77);
    EXPECT_EQ(player.entries[150].graph, 0u);
    // Entry 204 is the last one of 200 + 5, so the new entries are cleared up to the very end.
    EXPECT_EQ(player.entries[204].soundId, 0);
    // The entry index travels in 16 bits of the event message.
    EXPECT_FALSE(player.Reserve(65531));
    // The refused request would have come to 65531 + 5 = 65536 entries. The array stays as it was,
    // at 200 + 5.
    EXPECT_EQ(player.capacity, 205);
    player.Destroy();
}

// A full player's video takes one more entry; the array grows by the one
// asked for and its spares, and the video plays at the old capacity.
TEST_F(MediaPlayersTest, AVideoInAFullPlayerTakesTheEntryAtTheOldCapacity) {
    EngMediaPlayer_c player;
    ASSERT_TRUE(player.Reserve(1));
    // Reserve(1) left 1 + 5 = 6 entries, so the loop fills 0 to 5 and the next video finds none
    // free.
    for (int e = 0; e < player.capacity; ++e)
        ASSERT_EQ(player.PlayVideo(u"v.avi", -1, -1, nullptr), e);
    EXPECT_EQ(player.PlayVideo(u"v.avi", -1, -1, nullptr), 6);
    // The video needed 6 + 1 = 7 entries, and 5 spare ones make 12.
    EXPECT_EQ(player.capacity, 12);
    player.Destroy();
}

TEST_F(MediaPlayersTest, VideoPlacement) {
    struct Case_s {
        int x, y;
        // Null lets the video keep its own 640 x 480 at x, y, where -1 centres that axis and 0 is
        // a real position. With a rectangle, x and y have no effect on the result.
        const EngRect_s* rect;
        EngRect_s want;
    };
    const EngRect_s given{10, 20, 30, 40};
    const Case_s cases[] = {
        {-1, -1, nullptr, {192, 144, 832, 624}}, // centred both ways
        {0, 50, nullptr, {0, 50, 640, 530}},     // left 0, top 50
        {100, 0, nullptr, {100, 0, 740, 480}},
        {-1, -1, &given, given}, // a rectangle replaces the destination
    };
    for (const Case_s& c : cases) {
        const int e = gEffectsPlayer.PlayVideo(u"intro.avi", c.x, c.y, c.rect);
        ASSERT_GE(e, 0);
        // The graph is looked up anew for each case, since Close at the end of the pass releases
        // it.
        const FakeMedia_c::Graph_s* g = media.Find(GraphOf(gEffectsPlayer, e));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->destination, c.want) << c.x << "," << c.y;
        EXPECT_EQ(g->source, (EngRect_s{0, 0, 640, 480}));
        EXPECT_EQ(g->path, "/base/dat/video/intro.avi");
        // current follows the entry whose video is playing and goes back to -1 once that entry is
        // closed.
        EXPECT_EQ(gEffectsPlayer.current, e);
        gEffectsPlayer.Close(e);
        EXPECT_EQ(gEffectsPlayer.current, -1);
    }
}

TEST_F(MediaPlayersTest, VideoFailuresCloseTheEntry) {
    // Each switch breaks one step and is mended before the next, so every code can be tied to its
    // step: -2 no graph, -3 no renderer, -4 no control, and -1 for both a result other than 0 from
    // rendering and a failed run.
    media.createOk = false;
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr), -2);
    media.createOk = true;
    media.rendererOk = false;
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr), -3);
    media.rendererOk = true;
    media.renderResult = 1; // only partly rendered: not played
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr), -1);
    media.renderResult = 0;
    media.controlOk = false;
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr), -4);
    media.controlOk = true;
    media.runOk = false;
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr), -1);
    EXPECT_TRUE(media.graphs.empty()) << "every failure released its graph";
    EXPECT_EQ(gEffectsPlayer.current, -1);
    // Polling answers false at once, so a caller waiting for the video to finish does not hang on
    // one that failed to start.
    EXPECT_FALSE(EngPollMedia()) << "an unplayable video is skipped at once";
}

TEST_F(MediaPlayersTest, PollAndStopVideos) {
    const int e = gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr);
    ASSERT_GE(e, 0);
    EXPECT_TRUE(EngPollMedia());
    // Only the state of the graph is changed and no event is sent, so it is the poll itself that
    // notices the end and closes the entry.
    media.Find(GraphOf(gEffectsPlayer, e))->ended = true;
    EXPECT_FALSE(EngPollMedia()) << "an ended video is closed";
    EXPECT_FALSE(gEffectsPlayer.HasGraph(e));

    const int again = gEffectsPlayer.PlayVideo(u"v.avi", -1, -1, nullptr);
    ASSERT_GE(again, 0);
    // Stopping closes the entry and gives up its graph; the video is not merely paused.
    EngStopAllMedia();
    EXPECT_FALSE(gEffectsPlayer.HasGraph(again));
    EXPECT_FALSE(EngPollMedia());
}

TEST_F(MediaPlayersTest, AudioPlayBuildsRunsAndRefuses) {
    const int e = gEffectsPlayer.PlayAudio(2, u"boom.wav", 0, 5, true, 0, 1.0f);
    EXPECT_EQ(e, 2);
    const FakeMedia_c::Graph_s* g = media.Find(GraphOf(gEffectsPlayer, 2));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->path, "/base/dat/sound/boom.wav");
    EXPECT_TRUE(g->running);
    // The graph is given the event code of its entry, 0 * 65536 + 2, and sends it back when it
    // ends.
    EXPECT_EQ(g->notify, 2) << "player 0, entry 2";
    EXPECT_EQ(gEffectsPlayer.entries[2].soundId, 5);

    // Beyond maxEntries, or with a path of 512 characters: nothing is built.
    const int before = media.created;
    // Entry 8 is the first one past the limit of 8.
    EXPECT_EQ(gEffectsPlayer.Play(8, u"/x.wav", 0, 1, false, 0, 1.0f), -1);
    const std::u16string longPath(512, u'a');
    EXPECT_EQ(gEffectsPlayer.Play(3, longPath.c_str(), 0, 1, false, 0, 1.0f), -1);
    EXPECT_EQ(media.created, before);

    // Failures answer their code and leave the entry free.
    media.missing.insert("/x.wav");
    // These codes differ from those of PlayVideo: here -4 is a file that cannot be opened and -3 a
    // graph that does not run.
    EXPECT_EQ(gEffectsPlayer.Play(4, u"/x.wav", 0, 1, false, 0, 1.0f), -4);
    EXPECT_FALSE(gEffectsPlayer.HasGraph(4));
    media.runOk = false;
    EXPECT_EQ(gEffectsPlayer.Play(4, u"/y.wav", 0, 1, false, 0, 1.0f), -3);
    EXPECT_FALSE(gEffectsPlayer.HasGraph(4));
    media.runOk = true;
    // No graph can be created at all, which gives -2 as it does for videos.
    media.createOk = false;
    EXPECT_EQ(gEffectsPlayer.Play(4, u"/y.wav", 0, 1, false, 0, 1.0f), -2);
}

TEST_F(MediaPlayersTest, NegativeCodeReusesTheEntryHoldingThatSound) {
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/a.wav", 0, 7, true, 0, 1.0f), 0);
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/b.wav", 0, 9, true, 0, 1.0f), 1);
    const uint32_t graph = GraphOf(gEffectsPlayer, 1);
    const int created = media.created;
    // Puts the sound at its end, so that playing it again needs a rewind.
    media.Find(graph)->ended = true;
    // The minus sign asks for reuse: -9 looks for the entry that holds sound 9, here entry 1,
    // although entry 2 is free.
    EXPECT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/b.wav", 0, -9, true, 0, 1.0f), 1)
        << "the entry already holding sound 9 comes before any free entry";
    EXPECT_EQ(media.created, created) << "rewound, not rebuilt";
    EXPECT_EQ(media.Find(graph)->rewinds, 1);
    // A positive code takes a new entry.
    EXPECT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/b.wav", 0, 9, true, 0, 1.0f), 2);
}

TEST_F(MediaPlayersTest, FullPlayerPlaysNothing) {
    // maxEntries bounds what may be filled, whatever the capacity of the array is.
    gEffectsPlayer.maxEntries = 3;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/a.wav", 0, 10 + i, false, 0, 1.0f), i);
    const int created = media.created;
    // The answer is -1 before a graph is made, and no playing sound is pushed out to make room.
    EXPECT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/a.wav", 0, 99, false, 0, 1.0f), -1);
    EXPECT_EQ(media.created, created);
}

TEST_F(MediaPlayersTest, CompletionThroughTheMessageQueue) {
    // Links the graphs' events to the message loop for this test. Tests that do not need the queue
    // call EngOnMediaEvent themselves.
    EngInstallMediaHooks();
    // Music: not looping, closed as soon as its completion is handled.
    ASSERT_EQ(gMusicPlayer.PlayAudio(1, u"song.mp3", 0, 100000401, false, 0, 1.0f), 1);
    EXPECT_EQ(gMusicPlayer.entries[1].graph != 0, true);
    media.End(GraphOf(gMusicPlayer, 1));
    // End only puts a message in the queue; the entry changes when EngHandleMessages delivers it.
    EXPECT_TRUE(gMusicPlayer.HasGraph(1)) << "nothing happens before the message is handled";
    EngHandleMessages();
    EXPECT_FALSE(gMusicPlayer.HasGraph(1));

    // An effect that ends with 0 loops stays allocated at its end; replaying
    // it rewinds the same graph.
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/fx.wav", 0, 3, true, 0, 1.0f), 0);
    const uint32_t graph = GraphOf(gEffectsPlayer, 0);
    media.End(graph);
    EngHandleMessages();
    ASSERT_TRUE(gEffectsPlayer.HasGraph(0));
    // IsPlaying has three answers: 0 for an empty entry, 1 for a playing one and 2 for one that is
    // kept at its end.
    EXPECT_EQ(gEffectsPlayer.IsPlaying(0, 0, 0), 2);
    const int created = media.created;
    // Play names the entry itself, so a positive code rewinds the graph there. With
    // PlayInFreeEntry a positive code takes another entry.
    EXPECT_EQ(gEffectsPlayer.Play(0, u"/fx.wav", 0, 3, true, 0, 1.0f), 0);
    EXPECT_EQ(media.created, created);
    EXPECT_EQ(GraphOf(gEffectsPlayer, 0), graph);
    EXPECT_EQ(gEffectsPlayer.IsPlaying(0, 0, 0), 1);

    // An abort closes even a looping entry.
    media.End(graph, kEngMediaErrorAbort);
    EngHandleMessages();
    EXPECT_FALSE(gEffectsPlayer.HasGraph(0));
}

TEST_F(MediaPlayersTest, LoopingEntriesRestartThemselves) {
    gEffectsPlayer.defaultVolume = -300;
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/l.wav", -700, 3, true, 2, 0.5f), 0);
    const uint32_t graph = GraphOf(gEffectsPlayer, 0);
    // The volume is read back after the start instead of being worked out here, so the loop checks
    // that a replay restores it, not how it was made.
    const int volume = media.Find(graph)->volume;
    // Two loops mean three plays in all: the first end leaves 1, the second leaves 0 and still
    // restarts, and the third finds none left.
    for (int loopsLeft = 1; loopsLeft >= 0; --loopsLeft) {
        media.End(graph);
        // Code 0 is player 0, entry 0. The handler is called directly, without the queue.
        EngOnMediaEvent(0);
        EXPECT_EQ(gEffectsPlayer.entries[0].loops, loopsLeft);
        EXPECT_TRUE(media.Find(graph)->running);
        EXPECT_EQ(media.Find(graph)->volume, volume) << "the volume is put back after the replay";
    }
    media.End(graph);
    EngOnMediaEvent(0);
    EXPECT_FALSE(media.Find(graph)->running) << "no loops left: it stays at its end";
    EXPECT_TRUE(gEffectsPlayer.HasGraph(0));

    // Endless loops never count down.
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/e.wav", 0, 4, true, kEngEndlessLoops, 1.0f), 1);
    media.End(GraphOf(gEffectsPlayer, 1));
    EngOnMediaEvent(1);
    EXPECT_EQ(gEffectsPlayer.entries[1].loops, kEngEndlessLoops);
    // TearDown leaves defaultVolume alone, so it is put back here for the tests that follow.
    gEffectsPlayer.defaultVolume = 0;
}

TEST_F(MediaPlayersTest, EventsForUnknownPlayersOrEntriesAreIgnored) {
    // Splits into player 7 and entry 1, and there is no player 7. The next code, 65535, is player
    // 0 with an entry far beyond its array, and the last one is negative.
    EngOnMediaEvent(7 * 65536 + 1);
    EngOnMediaEvent(65535);
    EngOnMediaEvent(-5);
    // Getting here without a crash is the whole check.
    SUCCEED();
}

// The results fit -4000 + factor * (volume + 4000), held between -10000 and 0. For 0.75 and -400
// this is -4000 + 0.75 * 3600 = -1300; for -4 and 0 it is -20000, cut to -10000.
TEST_F(MediaPlayersTest, ScaledVolume) {
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/v.wav", 0, 1, false, 0, 1.0f), 0);
    struct Case_s {
        float factor;
        int volume, want;
    };
    const Case_s cases[] = {
        {1.0f, -1200, -1200}, {0.0f, 0, -4000}, {0.0f, -2000, -4000},  {0.5f, 0, -2000},
        {0.75f, -400, -1300}, {2.0f, 0, 0},     {-2.0f, -2000, -8000}, {-4.0f, 0, -10000},
    };
    for (const Case_s& c : cases) {
        gEffectsPlayer.entries[0].factor = c.factor;
        EXPECT_EQ(gEffectsPlayer.ScaledVolume(0, c.volume), c.want) << c.factor << " " << c.volume;
    }
    EXPECT_EQ(gEffectsPlayer.ScaledVolume(50, -1234), -1234) << "beyond the capacity: unchanged";
}

TEST_F(MediaPlayersTest, IsPlayingSearchesBySoundCode) {
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/a.wav", 0, 21000320, true, 0, 1.0f), 0);
    ASSERT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/b.wav", 0, 21000330, true, 0, 1.0f), 1);
    EXPECT_EQ(gEffectsPlayer.IsPlaying(-1, 21000330, 0), 1);
    EXPECT_EQ(gEffectsPlayer.lastFound, 1);
    // With an upper bound the two codes form a range. 21000320 lies below it, so entry 0 is passed
    // over and entry 1 is found. An upper bound of 0 asks for one exact code.
    EXPECT_EQ(gEffectsPlayer.IsPlaying(-1, 21000325, 21000399), 1);
    EXPECT_EQ(gEffectsPlayer.lastFound, 1);
    EXPECT_EQ(gEffectsPlayer.IsPlaying(-1, 5, 0), 0);
    EXPECT_EQ(gEffectsPlayer.lastFound, -1);
    // An entry number of 0 or more asks about that entry, and the codes are then left at 0.
    EXPECT_EQ(gEffectsPlayer.IsPlaying(5, 0, 0), 0) << "an empty entry";
    media.seekable = false;
    // The same state gave 2 in the completion test. Without seeking the end cannot be told from
    // the position, so the answer is 1.
    media.Find(GraphOf(gEffectsPlayer, 0))->ended = true;
    EXPECT_EQ(gEffectsPlayer.IsPlaying(0, 0, 0), 1) << "without seeking it counts as playing";
}

TEST_F(MediaPlayersTest, NoBackendPlaysNothing) {
    // Having no backend gives the same code, -2, as a backend that fails to create a graph.
    EngSetMediaBackend(nullptr);
    EXPECT_EQ(gEffectsPlayer.PlayInFreeEntry(u"/a.wav", 0, 1, false, 0, 1.0f), -2);
    EXPECT_EQ(gEffectsPlayer.PlayVideo(u"a.avi", -1, -1, nullptr), -2);
    EXPECT_EQ(gEffectsPlayer.GetVolume(0), 0);
}

} // namespace
