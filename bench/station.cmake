# What reading STATION.DAT costs: the sample, and a gigabyte file with no line end.
korvalinde_bench(station_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/station_bench.cpp
  LIBS korvalinde_station korvalinde_test_support)
