# The program's folders reach the machine they run on only through the emulated PC:
# no operating-system, libpng or SDL header, nothing of the two hosts, outside
# src/platform (and SDL only in src/platform/sdl).
add_test(NAME program_folders_include_no_os_headers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
# The check itself, on a small tree with offences of every kind and allowed includes.
add_test(NAME include_check_names_every_offence
  COMMAND ${CMAKE_COMMAND} -DFIXTURE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture
          -DCHECK=${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes_on_fixture.cmake)
set_tests_properties(program_folders_include_no_os_headers include_check_names_every_offence
  PROPERTIES TIMEOUT ${KORVALINDE_TEST_TIMEOUT})
