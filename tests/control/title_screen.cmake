korvalinde_test(title_screen_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/title_screen_test.cpp
  LIBS korvalinde_control)
