korvalinde_bench(log_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_bench.cpp
  LIBS korvalinde_log)
