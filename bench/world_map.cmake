# The azimuthal world map beside OpenCV drawing the same lines and fills, and its
# projection beside PROJ's proj_trans: each built where its peer is installed
# (scripts/install-deps.sh installs both); nothing else needs them.
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND)
  korvalinde_bench(world_map_opencv_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_map_opencv_bench.cpp
    LIBS korvalinde_map korvalinde_control opencv_core opencv_imgproc)
else()
  message(STATUS "OpenCV not found: world_map_opencv_bench is not built")
endif()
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
