# Runs the include check on FIXTURE_DIR and fails unless it fails, naming exactly
# the offences listed in FIXTURE_DIR/expected.txt.
# A script for cmake -P; the tests' CMakeLists.txt includes every .cmake file here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE_DIR} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE report OUTPUT_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with offences")
endif()
string(REGEX MATCHALL "src/[^\n]*" found "${report}")
file(STRINGS ${FIXTURE_DIR}/expected.txt expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "offences named:\n${found}\nexpected:\n${expected}\nreport:\n${report}")
endif()
