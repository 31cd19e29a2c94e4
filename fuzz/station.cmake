# The station file reader on in-memory input, with the texts and the path that
# the panel makes of the station it reads. The sources are compiled in here so
# that the fuzzer sees their coverage.
add_executable(station_fuzz
  ${CMAKE_CURRENT_LIST_DIR}/station_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/src/station/station_reader.cpp
  ${PROJECT_SOURCE_DIR}/src/common/number_text.cpp
  ${PROJECT_SOURCE_DIR}/src/geometry/path.cpp)
target_include_directories(station_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(station_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
target_link_options(station_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
