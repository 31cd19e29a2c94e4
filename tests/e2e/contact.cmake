if(TARGET korvalinde_e2e_support)
  korvalinde_test(contact_e2e_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_test.cpp
    LIBS korvalinde_e2e_support korvalinde_platform)
  add_dependencies(contact_e2e_test korvalinde-replay)
endif()
