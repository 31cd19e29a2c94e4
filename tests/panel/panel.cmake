korvalinde_test(panel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/info_panel_test.cpp ${CMAKE_CURRENT_LIST_DIR}/path_display_test.cpp
  LIBS korvalinde_panel)
