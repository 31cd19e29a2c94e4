# The key-script parser on any bytes.
korvalinde_fuzzer(key_script_fuzz ${CMAKE_CURRENT_LIST_DIR}/key_script_fuzz.cpp korvalinde_cli)
