# The desktop menu's launcher, and the pictures made by scripts/screenshots.sh checked
# against a fresh run.
add_test(NAME MenuLauncher.RunsInThePerUserFolder
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/launcher_test.sh ${PROJECT_SOURCE_DIR}/packaging/korvalinde-menu.in)
set_tests_properties(MenuLauncher.RunsInThePerUserFolder PROPERTIES TIMEOUT ${KORVALINDE_TEST_TIMEOUT})

korvalinde_test(pictures_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
add_dependencies(pictures_test korvalinde-replay korvalinde-log crop_png)
