# Our locator conversion and path computation beside Hamlib's, on the same inputs.
if(NOT TARGET PkgConfig::HAMLIB)
  pkg_check_modules(HAMLIB REQUIRED IMPORTED_TARGET GLOBAL hamlib)
endif()
korvalinde_bench(geometry_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geometry_bench.cpp
  LIBS korvalinde_geometry korvalinde_locator PkgConfig::HAMLIB)
