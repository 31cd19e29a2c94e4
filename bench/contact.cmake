# One whole run of the program with one contact, on every adapter.
korvalinde_bench(contact_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_bench.cpp
  LIBS korvalinde_control korvalinde_headless)
