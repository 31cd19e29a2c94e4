# The EDI (REG1TEST) reader on in-memory input, on its own and behind the reader
# that tells the forms apart, with the contacts and tables made of what it reads.
korvalinde_fuzzer(edi_fuzz ${CMAKE_CURRENT_LIST_DIR}/edi_fuzz.cpp korvalinde_log)
