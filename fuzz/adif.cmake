# The ADIF readers in both forms on in-memory input, with the contacts, the own
# station and the tables made of what they read.
korvalinde_fuzzer(adif_fuzz ${CMAKE_CURRENT_LIST_DIR}/adif_fuzz.cpp korvalinde_log)
