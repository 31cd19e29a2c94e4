# The station file reader on in-memory input, with the texts and the path that
# the panel makes of the station it reads.
korvalinde_fuzzer(station_fuzz ${CMAKE_CURRENT_LIST_DIR}/station_fuzz.cpp
  korvalinde_station korvalinde_common korvalinde_geometry)
