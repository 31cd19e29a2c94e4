# The live mode: a datagram's way to the picture, and korvalinde-log's CPU on a
# busy band and while it waits.
if(KORVALINDE_WINDOW)
  korvalinde_bench(live_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_bench.cpp
    LIBS korvalinde_log korvalinde_headless korvalinde_cli korvalinde_sdl korvalinde_test_support)
  target_compile_definitions(live_bench PRIVATE
    KORVALINDE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KORVALINDE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(live_bench korvalinde-log)
endif()
