# Each room includes only what its walls let through: the program's rooms reach the
# machine only through the emulated PC, the PC knows nothing of its hosts, SDL stays
# in the SDL host, Emscripten in the web host, libpng with the PNG writer.
add_test(NAME rooms_include_only_what_their_walls_let_through
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
# The check itself, on a small tree with offences of every kind and allowed includes.
add_test(NAME include_check_names_every_offence
  COMMAND ${CMAKE_COMMAND} -DFIXTURE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture
          -DCHECK=${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes_on_fixture.cmake)
set_tests_properties(rooms_include_only_what_their_walls_let_through include_check_names_every_offence
  PROPERTIES TIMEOUT ${KORVALINDE_TEST_TIMEOUT})
