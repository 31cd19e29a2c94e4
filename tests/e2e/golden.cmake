if(TARGET korvalinde_e2e_support)
  korvalinde_test(golden_picture_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/golden_test.cpp
    LIBS korvalinde_e2e_support)
  add_dependencies(golden_picture_test korvalinde-replay)
endif()
