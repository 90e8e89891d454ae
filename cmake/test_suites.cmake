# Registers the tests of a GoogleTest executable with CTest one suite per
# process: a new process pays for its start and for the fresh memory of its
# fixtures (dear in a virtual machine), which cost many times the cases
# themselves when each case ran alone. The suites named in ONE_BY_ONE still
# run each case in a process of its own (their cases start the whole game, so
# a run of the suite would be one long test). A suite's cases share their
# process, not their fixtures: each case still sets up and tears down its own.
#
# The list is read from the executable when CTest starts (as the test
# framework's own discovery does), so a case added to a source file needs no
# new configure run.
#
#   orvane_add_test_suites(TARGET ONE_BY_ONE suite... ENVIRONMENT var=value...
#                          ENVIRONMENT_MODIFICATION op... WORKING_DIRECTORY dir
#                          SUITE_TIMEOUT s CASE_TIMEOUT s)
set(ORVANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test_suites_list.cmake)

function(orvane_add_test_suites target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;SUITE_TIMEOUT;CASE_TIMEOUT"
                        "ONE_BY_ONE;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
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
set(ORVANE_SUITES_ENVIRONMENT [==[${environment}]==])
set(ORVANE_SUITES_MODIFICATION [==[${modification}]==])
set(ORVANE_SUITES_DIR [==[${ARG_WORKING_DIRECTORY}]==])
set(ORVANE_SUITES_SUITE_TIMEOUT ${ARG_SUITE_TIMEOUT})
set(ORVANE_SUITES_CASE_TIMEOUT ${ARG_CASE_TIMEOUT})
include([==[${ORVANE_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
