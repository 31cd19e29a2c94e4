# WSJT-X datagrams through the decoder and into a live session.
korvalinde_fuzzer(wsjtx_fuzz ${CMAKE_CURRENT_LIST_DIR}/wsjtx_fuzz.cpp korvalinde_log)
