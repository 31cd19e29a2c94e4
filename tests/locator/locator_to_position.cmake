korvalinde_test(locator_to_position_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locator_to_position_test.cpp
  LIBS korvalinde_locator)
