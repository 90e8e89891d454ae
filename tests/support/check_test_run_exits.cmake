# Checks how a test executable's run ends (cmake -DEXE=<platform_tests> -P):
# every test skipped -> the skip code CTest reads as "skipped"; a skip beside
# a pass -> success; a suite whose set-up fails -> failure, although the
# framework prints SKIPPED for its tests.
function(expect filter want)
  execute_process(COMMAND "${EXE}" --gtest_also_run_disabled_tests "--gtest_filter=${filter}"
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(want STREQUAL "failure")
    if(got EQUAL 0 OR got EQUAL 77)
      message(FATAL_ERROR "${filter}: exit ${got}, wanted a failure\n${out}")
    endif()
  elseif(NOT got EQUAL want)
    message(FATAL_ERROR "${filter}: exit ${got}, wanted ${want}\n${out}")
  endif()
endfunction()

expect("DISABLED_TestRunSkips.*" 77)
expect("DISABLED_TestRunSkips.*:DISABLED_TestRunPasses.*" 0)
expect("DISABLED_TestRunPasses.*" 0)
expect("DISABLED_TestRunSetUpFails.*" failure)
