# The datagrams of another implementation of the WSJT-X protocol: Debian's
# wsjtx-go package encodes them through a small Go program, built offline in
# GOPATH mode with a file of ours laid into the package's folder by -overlay.
find_program(KORVALINDE_GO go REQUIRED)
set(wsjtx_go_dir /usr/share/gocode/src/github.com/k0swe/wsjtx-go)
if(NOT EXISTS ${wsjtx_go_dir}/encoder.go)
  message(FATAL_ERROR "The live tests need golang-github-k0swe-wsjtx-go-dev (scripts/install-deps.sh)")
endif()
set(sender_dir ${CMAKE_CURRENT_LIST_DIR}/wsjtx_sender)
set(sender_overlay ${CMAKE_CURRENT_BINARY_DIR}/wsjtx_sender_overlay.json)
file(WRITE ${sender_overlay}
  "{\"Replace\":{\"${wsjtx_go_dir}/korvalinde_messages_out.go\":\"${sender_dir}/overlay/messages_out.go\"}}\n")
add_custom_command(
  OUTPUT ${KORVALINDE_WSJTX_SENDER}
  COMMAND ${CMAKE_COMMAND} -E env GO111MODULE=off GOPATH=/usr/share/gocode GOFLAGS= GOPROXY=off
          GOCACHE=${CMAKE_CURRENT_BINARY_DIR}/live/go-cache
          ${KORVALINDE_GO} build -overlay ${sender_overlay} -o ${KORVALINDE_WSJTX_SENDER} .
  WORKING_DIRECTORY ${sender_dir}
  DEPENDS ${sender_dir}/main.go ${sender_dir}/overlay/messages_out.go
  COMMENT "Building the wsjtx-go datagram sender")
add_custom_target(wsjtx_sender ALL DEPENDS ${KORVALINDE_WSJTX_SENDER})

korvalinde_test(live_wsjtx_go_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wsjtx_go_test.cpp
  LIBS korvalinde_log)
target_compile_definitions(live_wsjtx_go_test PRIVATE KORVALINDE_WSJTX_SENDER="${KORVALINDE_WSJTX_SENDER}")
add_dependencies(live_wsjtx_go_test wsjtx_sender)

korvalinde_test(live_mode_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/live_mode_test.cpp
  LIBS korvalinde_log korvalinde_headless)
target_compile_definitions(live_mode_test PRIVATE KORVALINDE_WSJTX_SENDER="${KORVALINDE_WSJTX_SENDER}")
add_dependencies(live_mode_test wsjtx_sender korvalinde-log korvalinde-replay)
