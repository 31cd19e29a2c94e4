if(TARGET korvalinde_e2e_support)
  korvalinde_test(driver_e2e_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp
    LIBS korvalinde_e2e_support)
  add_dependencies(driver_e2e_test korvalinde-replay)
endif()
