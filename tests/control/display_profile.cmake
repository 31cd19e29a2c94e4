korvalinde_test(display_profile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_profile_test.cpp
  LIBS korvalinde_control)
