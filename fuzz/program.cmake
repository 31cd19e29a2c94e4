# The whole program on the headless host, keys and machine from the fuzzer.
korvalinde_fuzzer(program_fuzz ${CMAKE_CURRENT_LIST_DIR}/program_fuzz.cpp korvalinde_headless korvalinde_control)
