korvalinde_test(log_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_reader_test.cpp
  LIBS korvalinde_log)
korvalinde_test(log_contact_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_test.cpp
  LIBS korvalinde_log nlohmann_json::nlohmann_json)
korvalinde_test(edi_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edi_reader_test.cpp
  LIBS korvalinde_log)
korvalinde_test(log_wsjtx_datagram_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wsjtx_datagram_test.cpp
  LIBS korvalinde_log)
korvalinde_test(log_live_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_log_test.cpp
  LIBS korvalinde_log korvalinde_headless)
# The selections name only the parts they set.
target_compile_options(log_live_test PRIVATE -Wno-missing-field-initializers)
korvalinde_test(log_stats_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_stats_test.cpp
  LIBS korvalinde_log nlohmann_json::nlohmann_json)
korvalinde_test(log_contact_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_list_test.cpp
  LIBS korvalinde_log)
korvalinde_test(contact_selection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/contact_selection_test.cpp
  LIBS korvalinde_log)
# The cases name only the parts of a selection they set.
target_compile_options(contact_selection_test PRIVATE -Wno-missing-field-initializers)
korvalinde_test(adif_write_back_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/adif_write_back_test.cpp
  LIBS korvalinde_log)
