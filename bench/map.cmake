korvalinde_bench(map_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/map_bench.cpp
  LIBS korvalinde_map korvalinde_control)
