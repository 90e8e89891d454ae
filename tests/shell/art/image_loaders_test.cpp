// The photo and counter picture loaders in the started program: pictures by
// the record's own number or its id, the nation's stand-in photo of a
// leader, one load per picture, missing pictures remembered, numbers past a
// cache refused, and leader and aircraft photos under ids of their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/image_table.h"
#include "platform/art_canvas.h"
#include "platform/sys/files.h"
#include "shell/art/image_loaders.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tests/support/game_session.h"

namespace {

class ImageLoaders : public GameSession_c {
  protected:
    void SetUp() override {
        GameSession_c::SetUp();
        ResetImageLoaders();
    }
    void TearDown() override {
        ResetImageLoaders();
        gLeaders[3] = Leader_s{};
        gLeaders[4] = Leader_s{};
        gAircraft[37] = Aircraft_s{};
        gAircraft[38] = Aircraft_s{};
        gGroundElems[12] = GroundElem_s{};
        GameSession_c::TearDown();
    }
    // A small picture at the art folder's name.
    void Picture(const std::string& folder, const std::string& name, bool tga) {
        SysMakeDirs(dir.Path() + "/dat/art/" + folder);
        ArtCanvas_c c(8, 8, 0xFF336699);
        std::string error;
        const std::string path = dir.Path() + "/dat/art/" + folder + "/" + name;
        ASSERT_TRUE(tga ? c.SaveTga(path, false, error) : c.SaveBmp(path, error)) << error;
    }
    void Remove(const std::string& folder, const std::string& name) {
        SysRemoveFile(dir.Path() + "/dat/art/" + folder + "/" + name);
    }
};

TEST_F(ImageLoaders, ALeaderShowsHisOwnPhotoOrHisNationsAndEachIsLoadedOnce) {
    Picture("Photo", "ld0003.bmp", false);
    Picture("Photo", "ld0500.bmp", false);
    gLeaders[3].photo = 0; // by the id
    gLeaders[3].nat = kNationGermany;
    gLeaders[4].photo = 0; // no file: the Finnish stand-in
    gLeaders[4].nat = kNationFinland;
    const int own = LoadLeaderPhoto(3);
    ASSERT_GT(own, 0);
    EXPECT_EQ(EngImageSlot(kLeaderPhotoIdBase + 3), own);
    const int stand = LoadLeaderPhoto(4);
    ASSERT_GT(stand, 0);
    EXPECT_EQ(EngImageSlot(kLeaderPhotoIdBase + 500), stand);
    // Loaded once: gone files change nothing.
    Remove("Photo", "ld0003.bmp");
    Remove("Photo", "ld0500.bmp");
    EXPECT_EQ(LoadLeaderPhoto(3), own);
    EXPECT_EQ(LoadLeaderPhoto(4), stand);
    // A nation without a stand-in has no photo.
    gLeaders[4].nat = kNationBulgaria;
    EXPECT_EQ(LoadLeaderPhoto(4), 0);
    EXPECT_EQ(LoadLeaderPhoto(0), 0);
}

TEST_F(ImageLoaders, CountersAnswerTheirNumberAndAMissingPictureIsNotLookedForAgain) {
    Picture("Units", "A0037.tga", true);
    gAircraft[37].sym = 0;
    EXPECT_EQ(LoadAircraftCounterImage(37), 37);
    EXPECT_GT(EngImageSlot(kAircraftCounterIdBase + 37), 0);
    Remove("Units", "A0037.tga");
    EXPECT_EQ(LoadAircraftCounterImage(37), 37) << "a second call touches no file";
    // An element counter under its own number.
    gGroundElems[12].sym = 44;
    EXPECT_EQ(LoadElementCounterImage(12), 0) << "missing";
    Picture("Units", "G0044.tga", true);
    EXPECT_EQ(LoadElementCounterImage(12), 0) << "a failure is remembered";
    ResetImageLoaders();
    EXPECT_EQ(LoadElementCounterImage(12), 44);
    EXPECT_GT(EngImageSlot(kElementCounterIdBase + 44), 0);
}

TEST_F(ImageLoaders, PictureNumbersPastTheirCacheLoadNothing) {
    // Element photo 5000 would take image id 55000, a leader photo's.
    gGroundElems[12].photo = 5000;
    Picture("Photo", "GP5000.bmp", false);
    EXPECT_EQ(LoadElementPhoto(12), 0);
    EXPECT_EQ(EngImageSlot(kElementPhotoIdBase + 5000), 0);
    gAircraft[38].photo = 500;
    Picture("Photo", "A0500.bmp", false);
    EXPECT_EQ(LoadAircraftPhoto(38), 0);
    gAircraft[38].photo = 499;
    Picture("Photo", "A0499.bmp", false);
    EXPECT_GT(LoadAircraftPhoto(38), 0);
    gLeaders[3].photo = -4;
    gLeaders[3].nat = kNationSoviet;
    Picture("Photo", "ld0800.bmp", false);
    const int stand = LoadLeaderPhoto(3);
    EXPECT_GT(stand, 0);
    EXPECT_EQ(stand, EngImageSlot(kLeaderPhotoIdBase + 800)) << "a bad number falls back";
}

TEST_F(ImageLoaders, LeaderAndAircraftPhotosOfTheSameNumberAreTwoPictures) {
    Picture("Photo", "ld0037.bmp", false);
    Picture("Photo", "A0037.bmp", false);
    gLeaders[3].photo = 37;
    gLeaders[3].nat = kNationGermany;
    gAircraft[37].photo = 0;
    const int leader = LoadLeaderPhoto(3), aircraft = LoadAircraftPhoto(37);
    ASSERT_GT(leader, 0);
    ASSERT_GT(aircraft, 0);
    EXPECT_NE(leader, aircraft);
    EXPECT_EQ(EngImageSlot(kAircraftPhotoIdBase + 37), aircraft);
    EXPECT_EQ(EngImageSlot(kLeaderPhotoIdBase + 37), leader);
}

} // namespace
