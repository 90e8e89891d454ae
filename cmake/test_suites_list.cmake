# Run by CTest at its start (see test_suites.cmake): lists the executable's
# suites and cases when the executable (or this script) is newer than the last
# list, and adds one test per case for the suites run one by one, one test per
# suite for the dear suites of the cost table and those kept alone, and one
# test per batch of the other suites.
if(NOT EXISTS "${ORVANE_SUITES_EXE}")
  # The executable was not built: one test that fails and says so.
  get_filename_component(missing "${ORVANE_SUITES_EXE}" NAME)
  add_test("${missing}.NOT_BUILT" "${ORVANE_SUITES_EXE}")
  return()
endif()

if(NOT EXISTS "${ORVANE_SUITES_TESTS_FILE}" OR "${ORVANE_SUITES_EXE}" IS_NEWER_THAN "${ORVANE_SUITES_TESTS_FILE}"
   OR "${ORVANE_SUITES_INCLUDE}" IS_NEWER_THAN "${ORVANE_SUITES_TESTS_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${ORVANE_SUITES_TESTS_FILE}")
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
  get_filename_component(exe_name "${ORVANE_SUITES_EXE}" NAME_WE)
  # The set-up suite, when the executable has it: the fixture its test sets
  # up and the tests of the suites after it require.
  set(setup_fixture "")
  if(NOT ORVANE_SUITES_SETUP STREQUAL "" AND listing MATCHES "(^|\n)${ORVANE_SUITES_SETUP}\\.")
    set(setup_fixture "${exe_name}.${ORVANE_SUITES_SETUP}")
  endif()
  # " FIXTURES_REQUIRED ..." in required when a test holding the suite name
  # must wait for the set-up, empty otherwise.
  function(setup_required name required)
    set(r "")
    if(NOT setup_fixture STREQUAL "")
      list(FIND ORVANE_SUITES_AFTER_SETUP "${name}" after)
      if(after GREATER -1)
        set(r " FIXTURES_REQUIRED [==[${setup_fixture}]==]")
      endif()
    endif()
    set(${required} "${r}" PARENT_SCOPE)
  endfunction()
  # The properties every test of the executable shares.
  set(shared "WORKING_DIRECTORY [==[${ORVANE_SUITES_DIR}]==] ENVIRONMENT [==[${ORVANE_SUITES_ENVIRONMENT}]==]")
  if(NOT ORVANE_SUITES_MODIFICATION STREQUAL "")
    string(APPEND shared " ENVIRONMENT_MODIFICATION [==[${ORVANE_SUITES_MODIFICATION}]==]")
  endif()
  # The figure of a test in the cost table, in seconds (empty for a test the
  # table does not name).
  function(figure_of name out)
    list(FIND ORVANE_SUITES_COSTS "${name}" at)
    set(seconds "")
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET ORVANE_SUITES_COSTS ${at} seconds)
    endif()
    set(${out} "${seconds}" PARENT_SCOPE)
  endfunction()

  # The batches: the suites that cost less than ORVANE_SUITES_ALONE_COST (by
  # the table's figure, or the cheap default for a suite it does not name), in
  # the order of the listing, each batch closed before the next suite would
  # take its cost past ORVANE_SUITES_BATCH_COST. A batch is named after its
  # executable and its number: that names the program to run by hand, where
  # the suites of a batch move as suites are added. Its output names each
  # case it runs and each that fails; "ctest -N -V" shows its suites in its
  # filter. (Suites as labels would let "ctest -L" pick a batch, but CTest
  # then ends every run with a time summary of each of the hundreds of labels.)
  set(batch_number 0)
  set(batch_suites "")
  set(batch_cost 0)
  set(batch_required "")
  macro(close_batch)
    if(NOT batch_suites STREQUAL "")
      math(EXPR batch_number "${batch_number} + 1")
      set(batch_name "${exe_name}.batch${batch_number}")
      list(TRANSFORM batch_suites APPEND ".*" OUTPUT_VARIABLE batch_filter)
      string(REPLACE ";" ":" batch_filter "${batch_filter}")
      string(APPEND out "add_test([==[${batch_name}]==] [==[${ORVANE_SUITES_EXE}]==] [==[--gtest_filter=${batch_filter}]==])\n")
      # A skipped case leaves its batch passed: the skip is in its output.
      string(APPEND out "set_tests_properties([==[${batch_name}]==] PROPERTIES ${shared} TIMEOUT ${ORVANE_SUITES_SUITE_TIMEOUT} COST ${batch_cost}${batch_required})\n")
      set(batch_suites "")
      set(batch_cost 0)
      set(batch_required "")
    endif()
  endmacro()
  macro(add_to_batch name seconds)
    math(EXPR after "${batch_cost} + ${seconds}")
    if(after GREATER ORVANE_SUITES_BATCH_COST)
      close_batch()
      set(after ${seconds})
    endif()
    list(APPEND batch_suites "${name}")
    set(batch_cost ${after})
    setup_required("${name}" required)
    if(NOT required STREQUAL "")
      set(batch_required "${required}")
    endif()
  endmacro()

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
        figure_of("${suite}.${case}" seconds)
        if(seconds STREQUAL "")
          figure_of("${bare}" seconds)
        endif()
        set(cost "")
        if(NOT seconds STREQUAL "")
          set(cost " COST ${seconds}")
        endif()
        string(APPEND out "add_test([==[${suite}.${case}]==] [==[${ORVANE_SUITES_EXE}]==] [==[--gtest_filter=${suite}.${case}]==])\n")
        setup_required("${bare}" required)
        string(APPEND out "set_tests_properties([==[${suite}.${case}]==] PROPERTIES ${shared} TIMEOUT ${ORVANE_SUITES_CASE_TIMEOUT}${cost} SKIP_RETURN_CODE 77${required})\n")
      elseif(NOT suite_added)
        set(suite_added TRUE)
        figure_of("${suite}" seconds)
        if(seconds STREQUAL "")
          figure_of("${bare}" seconds)
        endif()
        list(FIND ORVANE_SUITES_ALONE "${bare}" kept_alone)
        set(required "")
        if(NOT setup_fixture STREQUAL "" AND suite STREQUAL ORVANE_SUITES_SETUP)
          set(kept_alone 0)
          set(required " FIXTURES_SETUP [==[${setup_fixture}]==]")
        else()
          setup_required("${bare}" required)
        endif()
        if(kept_alone GREATER -1 OR (NOT seconds STREQUAL "" AND NOT seconds LESS ORVANE_SUITES_ALONE_COST))
          set(cost "")
          if(NOT seconds STREQUAL "")
            set(cost " COST ${seconds}")
          endif()
          # A skipped case leaves its suite passed: the skip is in its output.
          string(APPEND out "add_test([==[${suite}]==] [==[${ORVANE_SUITES_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
          string(APPEND out "set_tests_properties([==[${suite}]==] PROPERTIES ${shared} TIMEOUT ${ORVANE_SUITES_SUITE_TIMEOUT}${cost}${required})\n")
        elseif(seconds STREQUAL "")
          add_to_batch("${suite}" ${ORVANE_SUITES_CHEAP_COST})
        else()
          add_to_batch("${suite}" ${seconds})
        endif()
      endif()
    endif()
  endforeach()
  close_batch()
  file(WRITE "${ORVANE_SUITES_TESTS_FILE}" "${out}")
endif()

include("${ORVANE_SUITES_TESTS_FILE}")
