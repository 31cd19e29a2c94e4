korvalinde_test(station_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/station_reader_test.cpp
  LIBS korvalinde_station)
korvalinde_test(station_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/station_file_test.cpp
  LIBS korvalinde_station)
