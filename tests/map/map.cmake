korvalinde_test(map_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/projection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/coastline_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_drawing_test.cpp
  LIBS korvalinde_map korvalinde_control korvalinde_cli)

# The world map: its table, its projection (against PROJ, run as a program) and its
# drawing.
korvalinde_test(world_map_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/world_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/azimuthal_projection_proj_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/azimuthal_map_test.cpp
  LIBS korvalinde_map)
