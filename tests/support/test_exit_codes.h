#pragma once

// The exit code of a test run in which every test skipped itself and none
// failed; CTest is told to read it as "skipped" (cmake/test_suites_list.cmake
// writes the same number).
inline constexpr int kAllSkippedExitCode = 77;
