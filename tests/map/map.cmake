korvalinde_test(map_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/projection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/coastline_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_drawing_test.cpp
  LIBS korvalinde_map korvalinde_control korvalinde_cli)
