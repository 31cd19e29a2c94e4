korvalinde_test(path_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_test.cpp
  LIBS korvalinde_geometry)

# Hamlib is the independent peer for the cross-check, never a dependency of the program.
korvalinde_test(path_hamlib_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/path_hamlib_test.cpp
  LIBS korvalinde_geometry korvalinde_locator PkgConfig::HAMLIB)

korvalinde_test(long_path_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/long_path_test.cpp
  LIBS korvalinde_geometry korvalinde_locator)

# GeodSolve is the independent peer for the sphere's figures, run as a program.
korvalinde_test(long_path_geodsolve_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/long_path_geodsolve_test.cpp
  LIBS korvalinde_geometry)
