# Registers the tests of a GoogleTest executable with CTest. Every process
# pays for its start (under the sanitizers about half a CPU-second: the
# loading of the libraries, and the leak checker's scan of the game tables at
# exit), so the cheap suites of an executable run together in batches, a
# process each, of a bounded cost; the dear suites of the cost table below run
# in a process each, so that they spread over the cores. The suites named in
# ONE_BY_ONE run each case in a process of its own (their cases start the
# whole game, so a run of the suite would be one long test). Suites and cases
# that share a process share nothing else: each case sets up and tears down
# its own fixture, and one that changes a global puts it back.
#
# The list is read from the executable when CTest starts (as the test
# framework's own discovery does), so a case added to a source file needs no
# new configure run.
#
# The suites named in ALONE run in a process of their own whatever their
# cost: they still fail after some other suites in the same process (as found
# by runs of whole executables in shuffled order), and are to be mended.
#
# The suite named in SETUP makes what the suites named in AFTER_SETUP share
# (kept in the executable's cache, see tests/support/sample_cache.h): it runs
# as a test of its own, and CTest starts the tests that hold one of those
# suites only once it has passed. Without it the first of them made the
# shared files while the others, started beside it, waited on its lock and
# held their cores idle. An executable without the SETUP suite ignores both.
#
#   orvane_add_test_suites(TARGET ONE_BY_ONE suite... ALONE suite...
#                          SETUP suite AFTER_SETUP suite...
#                          ENVIRONMENT var=value... ENVIRONMENT_MODIFICATION op...
#                          WORKING_DIRECTORY dir SUITE_TIMEOUT s CASE_TIMEOUT s)
set(ORVANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test_suites_list.cmake)

# The tests that run longest, each with its rough seconds in a full run of
# the normal build and of the sanitizer build (0 where that build does not
# run it), from runs on a loaded machine: only their order counts. CTest
# starts the tests of the highest cost first. On a fresh tree it has no
# times of its own yet and starts the tests in the order they are declared,
# where many of these come last and leave the other cores idle while they
# finish; once a tree has run its tests, CTest's own times take over. A name
# is a whole test's, a case's of a suite run one by one, or such a suite's
# (each of its cases then costs the figure given).
set(ORVANE_TEST_COSTS
    # name                                                           normal sanitizer
    LogisticsPhaseReference                                             70 460
    LandBattleReference                                                 61 330
    AviationSupportReference                                            37 245
    SupplyFloodLogs                                                     18 230
    PlayedSample                                                        20 200
    MissionMapKept                                                      38 198
    tools.PlayCheckedAutoAir                                            53 195
    SampleGame.TwentyScriptedTurnsLeaveEachBuiltRuleAreaInTheLogs       47 177
    FullSizeMissionMap                                                  36 168
    tools.PlayChecked                                                   50 163
    SamplePools                                                         42 146
    SampleUpkeep.TwentyTurnsShowTheUpkeepOfMenAndEquipmentInTheLogs     53 139
    MissionSearchReference                                              18 131
    SupplyFloodRepair                                                   6 129
    CsvExchange                                                         10 101
    server.TwoPlayersHeadless                                           55 100
    server.NetFlow                                                      59 100
    shell.ServerScreensHeadless                                         55 100
    shell.EditorUnitsHeadless                                           55 100
    tools.CheckGenerated                                                47 100
    server.ServerFlow                                                   43 80
    RenamesInPlay                                                       44 80
    ReplacementsInPlay                                                  43 80
    shell.EditorLocationsHeadless                                       41 80
    shell.EditorMainHeadless                                            39 80
    shell.EditorAirHeadless                                             35 80
    TextReaderFiles                                                     2 70
    EnemyDistanceScope                                                  18 68
    xvfb.ServerScreens                                                  61 0
    xvfb.EditorUnits                                                    53 0
    xvfb.EditorAir                                                      48 0
    xvfb.CityPanel                                                      47 0
    xvfb.AirPanels                                                      43 0
    xvfb.EditorLocations                                                42 0
    xvfb.AirSupplyDrop                                                  41 0
    xvfb.EditorMain                                                     40 0
    # Suites that ran in batches uncounted: the normal figures are CPU
    # seconds of the suite run alone, the sanitizer figures its seconds in a
    # run of five at a time. A normal figure of 0 here is not yet measured
    # (the suite then counts as cheap in the normal build's batches).
    ScratchStepPrices                                                   0 69
    BlockStoreTest                                                      0 48
    AirMissionsView                                                     10 43
    NationSurrender                                                     0 26
    MapHotKeysTest                                                      8 22
    ArrivalDistances                                                    0 20
    CommandBarViewTest                                                  5 18
    BattlesLeadersView                                                  7 18
    SampleShapes                                                        4 13
    PlayStats                                                           4 13
    PathCommand                                                         2 11)
# A suite of the table whose figure is below ALONE runs in a batch, where it
# counts its figure and a suite the table does not name counts CHEAP; a batch
# is filled up to BATCH. In seconds of the build's column.
if(ORVANE_SANITIZE)
  set(ORVANE_TEST_COST_COLUMN 2)
  set(ORVANE_TEST_ALONE_COST 30)
  set(ORVANE_TEST_BATCH_COST 40)
  set(ORVANE_TEST_CHEAP_COST 1)
else()
  set(ORVANE_TEST_COST_COLUMN 1)
  set(ORVANE_TEST_ALONE_COST 10)
  set(ORVANE_TEST_BATCH_COST 15)
  set(ORVANE_TEST_CHEAP_COST 1)
endif()
# The table as name;seconds pairs for this build, without the tests it does
# not run.
set(ORVANE_TEST_COST_PAIRS "")
list(LENGTH ORVANE_TEST_COSTS cost_words)
math(EXPR cost_last "${cost_words} - 1")
foreach(at RANGE 0 ${cost_last} 3)
  list(GET ORVANE_TEST_COSTS ${at} cost_name)
  math(EXPR cost_at "${at} + ${ORVANE_TEST_COST_COLUMN}")
  list(GET ORVANE_TEST_COSTS ${cost_at} cost_seconds)
  if(cost_seconds GREATER 0)
    list(APPEND ORVANE_TEST_COST_PAIRS ${cost_name} ${cost_seconds})
  endif()
endforeach()

function(orvane_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;SUITE_TIMEOUT;CASE_TIMEOUT;SETUP"
                        "ONE_BY_ONE;ALONE;AFTER_SETUP;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_tests.cmake)
  # Everything the script needs at CTest time, written as plain settings.
  set(environment "${ARG_ENVIRONMENT}")
  set(modification "${ARG_ENVIRONMENT_MODIFICATION}")
  file(GENERATE OUTPUT ${include_file}
       CONTENT "set(ORVANE_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
set(ORVANE_SUITES_TESTS_FILE [==[${tests_file}]==])
set(ORVANE_SUITES_INCLUDE [==[${include_file}]==])
set(ORVANE_SUITES_ONE_BY_ONE [==[${ARG_ONE_BY_ONE}]==])
set(ORVANE_SUITES_ALONE [==[${ARG_ALONE}]==])
set(ORVANE_SUITES_SETUP [==[${ARG_SETUP}]==])
set(ORVANE_SUITES_AFTER_SETUP [==[${ARG_AFTER_SETUP}]==])
set(ORVANE_SUITES_ENVIRONMENT [==[${environment}]==])
set(ORVANE_SUITES_MODIFICATION [==[${modification}]==])
set(ORVANE_SUITES_DIR [==[${ARG_WORKING_DIRECTORY}]==])
set(ORVANE_SUITES_SUITE_TIMEOUT ${ARG_SUITE_TIMEOUT})
set(ORVANE_SUITES_CASE_TIMEOUT ${ARG_CASE_TIMEOUT})
set(ORVANE_SUITES_COSTS [==[${ORVANE_TEST_COST_PAIRS}]==])
set(ORVANE_SUITES_ALONE_COST ${ORVANE_TEST_ALONE_COST})
set(ORVANE_SUITES_BATCH_COST ${ORVANE_TEST_BATCH_COST})
set(ORVANE_SUITES_CHEAP_COST ${ORVANE_TEST_CHEAP_COST})
include([==[${ORVANE_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The tests that the including folder adds itself (scripts and programs, not
# suites) get their costs once it has added them all.
function(orvane_cost_added_tests)
  list(LENGTH ORVANE_TEST_COST_PAIRS words)
  if(words EQUAL 0)
    return()
  endif()
  math(EXPR last "${words} - 1")
  foreach(at RANGE 0 ${last} 2)
    list(GET ORVANE_TEST_COST_PAIRS ${at} name)
    math(EXPR next "${at} + 1")
    list(GET ORVANE_TEST_COST_PAIRS ${next} seconds)
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${seconds})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL orvane_cost_added_tests)
