# What a replay run with --screens and --log costs per key read, and the console's
# scrolling.
korvalinde_bench(headless_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/headless_bench.cpp
  LIBS korvalinde_headless)
