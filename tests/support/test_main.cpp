#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests run headless and find their data files below the source tree,
    // unless the caller says otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ORVANE_SOURCE_DIR", ORVANE_SOURCE_DIR_PATH, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
