korvalinde_bench(graphics_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp
  LIBS korvalinde_pc)
