# What the tools share: key scripts and key files, the event log.
korvalinde_test(cli_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_script_test.cpp ${CMAKE_CURRENT_LIST_DIR}/event_log_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/key_file_test.cpp ${CMAKE_CURRENT_LIST_DIR}/output_rule_test.cpp
  LIBS korvalinde_cli nlohmann_json::nlohmann_json)
korvalinde_test(cli_host_port_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_port_test.cpp
  LIBS korvalinde_cli)
# The live mode's peers: the rotator's worker and the followed file.
korvalinde_test(cli_live_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rotator_test.cpp ${CMAKE_CURRENT_LIST_DIR}/followed_file_test.cpp
  LIBS korvalinde_cli)
