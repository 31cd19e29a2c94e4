# What the tests share (tests/support): test doubles of the emulated PC's host and
# event sink, and readers of what the program writes. Every test links it.
add_library(korvalinde_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp)
target_include_directories(korvalinde_test_support PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(korvalinde_test_support PRIVATE PNG::PNG)
