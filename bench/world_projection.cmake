# The azimuthal projection beside PROJ's proj_trans, built where PROJ is installed
# (scripts/install-deps.sh installs it); nothing else needs it. The world map beside
# OpenCV is in map_opencv.cmake.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PROJ QUIET IMPORTED_TARGET proj)
endif()
if(PROJ_FOUND)
  korvalinde_bench(world_projection_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_projection_bench.cpp
    LIBS korvalinde_map PkgConfig::PROJ)
else()
  message(STATUS "PROJ not found: world_projection_bench is not built")
endif()
