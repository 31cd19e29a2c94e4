# What showing one screen in the window costs: the blink repaints the text screen
# about four times a second while the program waits.
if(KORVALINDE_WINDOW)
  korvalinde_bench(window_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp
    LIBS korvalinde_sdl)
endif()
