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
            ${CMAKE_CURRENT_LIST_DIR}/x_server.cpp
    LIBS korvalinde_test_support korvalinde_pc X11::X11 PNG::PNG)
  add_dependencies(real_window_test korvalinde)
endif()

# korvalinde-log's live window, fed by the wsjtx-go sender of tests/live.
if(KORVALINDE_WINDOW)
  korvalinde_test(live_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_window_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/x_window.cpp
            ${CMAKE_CURRENT_LIST_DIR}/x_server.cpp
    LIBS korvalinde_test_support korvalinde_log X11::X11 PNG::PNG)
  target_compile_definitions(live_window_test PRIVATE KORVALINDE_WSJTX_SENDER="${KORVALINDE_WSJTX_SENDER}")
  add_dependencies(live_window_test korvalinde-log wsjtx_sender)
endif()
