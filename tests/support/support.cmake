# What the tests share (tests/support): test doubles of the emulated PC's host and
# event sink, readers of what the program writes, scratch directories and child
# processes. Every test links it.
add_library(korvalinde_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scratch_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_peers.cpp)
target_include_directories(korvalinde_test_support PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(korvalinde_test_support PUBLIC GTest::gtest PRIVATE PNG::PNG)
