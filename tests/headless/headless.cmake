# The emulated PC's console, keyboard, speaker and Machine; the headless host, its key
# scripts, PNG screens and event log; and the replay tool's command line.
korvalinde_test(platform_console_keyboard_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_test.cpp ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
  LIBS korvalinde_platform)

korvalinde_test(headless_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_script_test.cpp ${CMAKE_CURRENT_LIST_DIR}/event_log_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/headless_host_test.cpp
  LIBS korvalinde_headless PNG::PNG nlohmann_json::nlohmann_json)

korvalinde_test(replay_cli_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_cli_test.cpp
  LIBS nlohmann_json::nlohmann_json)
add_dependencies(replay_cli_test korvalinde-replay)
