korvalinde_test(number_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp
  LIBS korvalinde_common)
