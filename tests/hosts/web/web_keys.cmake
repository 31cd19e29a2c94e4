korvalinde_test(web_keys_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_keys_test.cpp
  LIBS korvalinde_web_keys)
