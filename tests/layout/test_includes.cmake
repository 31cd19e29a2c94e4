# What tests share lives in tests/support; a test folder never includes another's headers.
add_test(NAME tests_include_only_their_own_and_support_headers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_test_includes.cmake)
set_tests_properties(tests_include_only_their_own_and_support_headers PROPERTIES TIMEOUT ${KORVALINDE_TEST_TIMEOUT})
