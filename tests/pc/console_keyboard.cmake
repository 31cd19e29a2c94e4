# The emulated PC's console, keyboard, speaker and Machine.
korvalinde_test(pc_console_keyboard_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_test.cpp ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/machine_test.cpp
  LIBS korvalinde_pc)
