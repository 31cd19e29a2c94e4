korvalinde_test(rounding_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rounding_test.cpp
  LIBS korvalinde_common)
