# The program's folders must never see the window: only src/platform/sdl and app/
# may include SDL headers.
add_test(NAME program_folders_include_no_sdl
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_no_sdl.cmake)
set_tests_properties(program_folders_include_no_sdl PROPERTIES TIMEOUT ${KORVALINDE_TEST_TIMEOUT})
