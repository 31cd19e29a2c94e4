korvalinde_test(locator_entry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/locator_entry_test.cpp
  LIBS korvalinde_locator)
