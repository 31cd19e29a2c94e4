# The headless host, its key scripts, PNG screens and event log; and the replay
# tool's command line.
korvalinde_test(headless_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_script_test.cpp ${CMAKE_CURRENT_LIST_DIR}/event_log_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/headless_host_test.cpp ${CMAKE_CURRENT_LIST_DIR}/key_file_test.cpp
  LIBS korvalinde_headless korvalinde_control nlohmann_json::nlohmann_json)

korvalinde_test(replay_cli_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_cli_test.cpp
  LIBS korvalinde_test_support nlohmann_json::nlohmann_json)
add_dependencies(replay_cli_test korvalinde-replay)

korvalinde_test(replay_output_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_output_test.cpp
  LIBS korvalinde_test_support PNG::PNG)
add_dependencies(replay_output_test korvalinde-replay)
