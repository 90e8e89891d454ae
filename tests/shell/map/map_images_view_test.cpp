// The map's own pictures over two start-ups of the program in one run: the
// second start makes a new image table, and the map may draw only from
// slots of that table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/media/image_table.h"
#include "engine/media/window_device.h"
#include "shell/map/map_screen.h"
#include "shell/map/paint/map_paint_state.h"
#include "tests/support/sample_game_view.h"

namespace {

class MapImagesView : public SampleGameView_c {};

// A slot the map draws a picture of its own from: none, or one that holds
// that picture in the image table of this start.
bool HoldsOwnPicture(int slot, int id) {
    return slot <= 0 ||
           (slot < gEngDx9.imageTable.count && gImage[slot].texture != nullptr && gImage[slot].id == id);
}

// The first start shows the map on the art; the second has no art to load.
// Its map finds no jump map picture then, instead of drawing whatever the
// new table holds at the first start's slot.
TEST_F(MapImagesView, AStartWithoutTheArtKeepsNoPictureSlotOfAnEarlierStart) {
    ASSERT_NO_FATAL_FAILURE(StartSampleGame());
    ASSERT_GT(gUiJumpMapImage, 0) << "the map opened on its jump map";
    EXPECT_TRUE(HoldsOwnPicture(gUiJumpMapImage, kJumpMapImageId));
    ShutDownSampleGame();

    const std::string art = Data().File("dat/art"), away = Data().File("art_away");
    ASSERT_EQ(std::rename(art.c_str(), away.c_str()), 0);
    struct PutBack_s {
        std::string from, to;
        ~PutBack_s() { std::rename(from.c_str(), to.c_str()); }
    } putBack{away, art};
    ::testing::internal::CaptureStderr();
    StartSampleGame();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(HoldsOwnPicture(gUiJumpMapImage, kJumpMapImageId)) << "slot " << gUiJumpMapImage;
    EXPECT_TRUE(HoldsOwnPicture(gUiRedLineVImage, kRedLineVImageId)) << "slot " << gUiRedLineVImage;
    EXPECT_TRUE(HoldsOwnPicture(gUiRedLineHImage, kRedLineHImageId)) << "slot " << gUiRedLineHImage;
    ShutDownSampleGame();
}

} // namespace
