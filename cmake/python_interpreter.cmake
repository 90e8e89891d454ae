# The Python interpreter that runs the test and benchmark scripts. Where the
# `python3` on the path is a version manager's launcher script (a shim that
# starts a dozen shell processes before the interpreter), every test through
# Python would pay for it, so the interpreter is asked for its own file once
# here and that file is what the tests run. A Python3_EXECUTABLE given on the
# command line is kept as it is.
if(NOT DEFINED CACHE{Python3_EXECUTABLE})
  find_program(ORVANE_PYTHON_ON_PATH NAMES python3)
  if(ORVANE_PYTHON_ON_PATH)
    execute_process(COMMAND ${ORVANE_PYTHON_ON_PATH} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE orvane_python_real OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE orvane_python_result ERROR_QUIET)
    if(orvane_python_result EQUAL 0 AND IS_ABSOLUTE "${orvane_python_real}" AND EXISTS "${orvane_python_real}")
      set(Python3_EXECUTABLE "${orvane_python_real}" CACHE FILEPATH "The Python interpreter of the test scripts")
    endif()
  endif()
endif()
find_package(Python3 COMPONENTS Interpreter REQUIRED)
