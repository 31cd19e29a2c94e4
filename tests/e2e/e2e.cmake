# End-to-end tests drive the built korvalinde-replay; the support library runs it.
add_library(korvalinde_e2e_support STATIC ${CMAKE_CURRENT_LIST_DIR}/replay_run.cpp)
target_include_directories(korvalinde_e2e_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(korvalinde_e2e_support PUBLIC
  KORVALINDE_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(korvalinde_e2e_support PUBLIC korvalinde_test_support nlohmann_json::nlohmann_json)
# Runs are described with designated initializers that leave the other options at
# their defaults, which GCC would otherwise warn about.
target_compile_options(korvalinde_e2e_support PUBLIC -Wno-missing-field-initializers)
# Every test that runs the replay links this, so the replay is built first.
add_dependencies(korvalinde_e2e_support korvalinde-replay)

korvalinde_test(driver_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp
  LIBS korvalinde_e2e_support)
korvalinde_test(contact_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_test.cpp
  LIBS korvalinde_e2e_support korvalinde_pc)
korvalinde_test(title_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/title_test.cpp
  LIBS korvalinde_e2e_support korvalinde_control)
korvalinde_test(golden_picture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/golden_test.cpp
  LIBS korvalinde_e2e_support)
korvalinde_test(log_command_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_command_test.cpp
  LIBS korvalinde_e2e_support)
add_dependencies(log_command_e2e_test korvalinde-log)
korvalinde_test(interruption_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interruption_test.cpp
  LIBS korvalinde_e2e_support)

# The replay tool's command line and the files it writes.
korvalinde_test(replay_cli_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_cli_test.cpp
  LIBS korvalinde_test_support nlohmann_json::nlohmann_json)
add_dependencies(replay_cli_test korvalinde-replay)

korvalinde_test(replay_output_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_output_test.cpp
  LIBS korvalinde_test_support PNG::PNG)
add_dependencies(replay_output_test korvalinde-replay)

# korvalinde-station's check and files, and its files read back by the program.
korvalinde_test(station_command_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/station_command_test.cpp
  LIBS korvalinde_e2e_support korvalinde_headless korvalinde_control korvalinde_station)
add_dependencies(station_command_e2e_test korvalinde-station)

korvalinde_test(log_world_map_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_world_map_test.cpp
  LIBS korvalinde_test_support nlohmann_json::nlohmann_json PNG::PNG)
add_dependencies(log_world_map_e2e_test korvalinde-log)

# No output on an input, whole outputs when stopped or written by many at once:
# both tools.
korvalinde_test(outputs_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/outputs_test.cpp
  LIBS korvalinde_test_support PNG::PNG)
add_dependencies(outputs_e2e_test korvalinde-replay korvalinde-log korvalinde-station)

# --help, --version and an unknown argument, for every tool.
korvalinde_test(tool_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tool_options_test.cpp
  LIBS korvalinde_test_support)
target_compile_definitions(tool_options_test PRIVATE KORVALINDE_VERSION="${PROJECT_VERSION}")
add_dependencies(tool_options_test korvalinde-replay korvalinde-log korvalinde-station)
if(KORVALINDE_WINDOW)
  target_compile_definitions(tool_options_test PRIVATE KORVALINDE_TEST_WINDOW)
  add_dependencies(tool_options_test korvalinde)
endif()
