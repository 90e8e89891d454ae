// Cases run only by the test-run check below the tests folder
// (tests/support/check_test_run_exits.cmake): they show how a test run ends
// when its tests skip themselves, pass, or stand in a suite whose set-up
// fails. Disabled, so no ordinary run meets them.
#include <gtest/gtest.h>

TEST(DISABLED_TestRunSkips, ItSkipsItself) {
    GTEST_SKIP() << "skipped on purpose";
}

TEST(DISABLED_TestRunPasses, ItPasses) {
    SUCCEED();
}

class DISABLED_TestRunSetUpFails : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { FAIL() << "the suite's set-up fails on purpose"; }
};

TEST_F(DISABLED_TestRunSetUpFails, ItNeverRuns) {
    SUCCEED();
}
