korvalinde_test(pc_disk_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/disk_test.cpp
  LIBS korvalinde_pc)
