# Run by CTest at its start (see test_suites.cmake): lists the executable's
# suites and cases when the executable is newer than the last list, and adds
# one test per suite, or per case for the suites run one by one.
if(NOT EXISTS "${ORVANE_SUITES_EXE}")
  # The executable was not built: one test that fails and says so.
  get_filename_component(missing "${ORVANE_SUITES_EXE}" NAME)
  add_test("${missing}.NOT_BUILT" "${ORVANE_SUITES_EXE}")
  return()
endif()

if(NOT EXISTS "${ORVANE_SUITES_TESTS_FILE}" OR "${ORVANE_SUITES_EXE}" IS_NEWER_THAN "${ORVANE_SUITES_TESTS_FILE}"
   OR "${ORVANE_SUITES_INCLUDE}" IS_NEWER_THAN "${ORVANE_SUITES_TESTS_FILE}")
  # A sanitizer build on a loaded machine takes seconds to list.
  set(ENV{SDL_VIDEODRIVER} dummy)
  execute_process(COMMAND "${ORVANE_SUITES_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ORVANE_SUITES_DIR}"
                  OUTPUT_VARIABLE listing
                  ERROR_VARIABLE listing_error
                  RESULT_VARIABLE listing_status
                  TIMEOUT 120)
  if(NOT listing_status EQUAL 0)
    get_filename_component(name "${ORVANE_SUITES_EXE}" NAME)
    message(WARNING "${name} --gtest_list_tests failed (${listing_status}): ${listing_error}")
    add_test("${name}.NOT_LISTED" "${ORVANE_SUITES_EXE}" --gtest_list_tests)
    return()
  endif()

  set(out "")
  # The properties every test of the executable shares.
  set(shared "WORKING_DIRECTORY [==[${ORVANE_SUITES_DIR}]==] ENVIRONMENT [==[${ORVANE_SUITES_ENVIRONMENT}]==]")
  if(NOT ORVANE_SUITES_MODIFICATION STREQUAL "")
    string(APPEND shared " ENVIRONMENT_MODIFICATION [==[${ORVANE_SUITES_MODIFICATION}]==]")
  endif()
  # The cost of a test named in the table of long tests, as a property to
  # add (nothing for the others).
  function(cost_of name out)
    list(FIND ORVANE_SUITES_COSTS "${name}" at)
    set(cost "")
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET ORVANE_SUITES_COSTS ${at} seconds)
      set(cost " COST ${seconds}")
    endif()
    set(${out} "${cost}" PARENT_SCOPE)
  endfunction()

  set(suite "")
  set(suite_added FALSE)
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(suite_added FALSE)
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite "")
      endif()
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)( .*)?$" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      # The suite's own name without a parameterised prefix decides.
      string(REGEX REPLACE "/[0-9]+$" "" bare "${suite}")
      string(REGEX REPLACE "^.*/" "" bare "${bare}")
      list(FIND ORVANE_SUITES_ONE_BY_ONE "${bare}" alone)
      if(alone GREATER -1)
        cost_of("${suite}.${case}" cost)
        if(cost STREQUAL "")
          cost_of("${bare}" cost)
        endif()
        string(APPEND out "add_test([==[${suite}.${case}]==] [==[${ORVANE_SUITES_EXE}]==] [==[--gtest_filter=${suite}.${case}]==])\n")
        string(APPEND out "set_tests_properties([==[${suite}.${case}]==] PROPERTIES ${shared} TIMEOUT ${ORVANE_SUITES_CASE_TIMEOUT}${cost} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
      elseif(NOT suite_added)
        set(suite_added TRUE)
        cost_of("${suite}" cost)
        if(cost STREQUAL "")
          cost_of("${bare}" cost)
        endif()
        # A skipped case leaves its suite passed: the skip is in its output.
        string(APPEND out "add_test([==[${suite}]==] [==[${ORVANE_SUITES_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
        string(APPEND out "set_tests_properties([==[${suite}]==] PROPERTIES ${shared} TIMEOUT ${ORVANE_SUITES_SUITE_TIMEOUT}${cost})\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${ORVANE_SUITES_TESTS_FILE}" "${out}")
endif()

include("${ORVANE_SUITES_TESTS_FILE}")
