# The replay's screens and log, the console's scrolling, and whole replays run
# through the built korvalinde-replay.
korvalinde_bench(headless_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/headless_bench.cpp
  LIBS korvalinde_headless korvalinde_map korvalinde_control PNG::PNG)
target_compile_definitions(headless_bench PRIVATE KORVALINDE_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(headless_bench korvalinde-replay)
