# The headless host: scripted keys, the virtual clock, the screens it writes.
korvalinde_test(headless_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/headless_host_test.cpp
  LIBS korvalinde_headless korvalinde_control nlohmann_json::nlohmann_json)
