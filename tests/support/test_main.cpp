#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/test_exit_codes.h"

int main(int argc, char** argv) {
    // Tests run headless and find their data files below the source tree,
    // unless the caller says otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ORVANE_SOURCE_DIR", ORVANE_SOURCE_DIR_PATH, 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A run whose every test skipped itself, with nothing failed, says so by
    // its own exit code, which CTest reads as "skipped". The test framework's
    // output is no sign: it prints the same SKIPPED line for the tests of a
    // suite whose set-up failed, and that run has failed.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) {
        return kAllSkippedExitCode;
    }
    return result;
}
