# The window host: its key and sound pieces, the host on SDL's dummy driver, and the
# korvalinde program in a real X window under Xvfb.
if(KORVALINDE_WINDOW)
  korvalinde_test(window_host_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_input_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/square_wave_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sdl_host_test.cpp
    LIBS korvalinde_sdl SDL2::SDL2)

  find_package(X11 REQUIRED)
  korvalinde_test(real_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/real_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/x_window.cpp
    LIBS korvalinde_test_support korvalinde_pc X11::X11 PNG::PNG)
  add_dependencies(real_window_test korvalinde)
endif()
