korvalinde_test(pc_cp437_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cp437_test.cpp
  LIBS korvalinde_pc)
