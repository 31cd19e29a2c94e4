# Fails when a test file includes a header of another test folder.
# A script for cmake -P; the tests' CMakeLists.txt includes every .cmake file here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

file(GLOB_RECURSE sources ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp)
set(offenders "")
foreach(file ${sources})
  file(RELATIVE_PATH relative ${SOURCE_DIR}/tests ${file})
  string(REGEX MATCH "^[^/]+" own_folder "${relative}")
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" folder "${header}")
    # Program headers (src/) share folder names with the tests; only a header that
    # lies under tests/ counts.
    if(EXISTS ${SOURCE_DIR}/tests/${header} AND NOT folder STREQUAL own_folder AND NOT folder STREQUAL "support")
      list(APPEND offenders "${relative} includes ${header}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "Test headers shared across folders belong in tests/support:\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "${count} test sources checked, none includes another test folder's header")
