korvalinde_test(line_editor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_editor_test.cpp
  LIBS korvalinde_locator)
