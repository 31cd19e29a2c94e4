# DrawMap and the azimuthal world map beside the same maps drawn with OpenCV. The
# benchmarks that need OpenCV, built where it is installed (scripts/bench.sh
# installs it); nothing else, the tests least of all, needs it.
find_package(OpenCV QUIET COMPONENTS core imgproc)
if(OpenCV_FOUND)
  korvalinde_bench(map_opencv_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/map_opencv_bench.cpp
    LIBS korvalinde_map korvalinde_control opencv_core opencv_imgproc)
  korvalinde_bench(world_map_opencv_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_map_opencv_bench.cpp
    LIBS korvalinde_map korvalinde_control opencv_core opencv_imgproc)
else()
  message(STATUS "OpenCV not found: map_opencv_bench and world_map_opencv_bench are not built (scripts/bench.sh installs it)")
endif()
