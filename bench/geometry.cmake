# Our locator conversion and path computation beside Hamlib's, on the same inputs.
korvalinde_bench(geometry_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geometry_bench.cpp
  LIBS korvalinde_geometry korvalinde_locator PkgConfig::HAMLIB)
