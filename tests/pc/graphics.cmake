korvalinde_test(pc_video_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_test.cpp ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
  LIBS korvalinde_pc)

korvalinde_test(pc_graphics_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_test.cpp
  LIBS korvalinde_pc)

korvalinde_test(pc_raster_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/raster_test.cpp
  LIBS korvalinde_pc)
