# Fails, naming each offending include, when a source under SOURCE_DIR/src reaches
# past the emulated PC: only src/platform may include operating-system headers,
# libpng or the host folders, and only src/platform/sdl may include SDL.
# A script for cmake -P; the tests' CMakeLists.txt includes every .cmake file here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

set(os_headers
  "^SDL"
  "^(png|pngconf|zlib)\\.h$"
  "^(unistd|fcntl|dirent|spawn|poll|pthread|termios|dlfcn|pwd|grp|glob|fnmatch|netdb|signal|syslog)\\.h$"
  "^(windows|io|direct)\\.h$"
  "^(sys|linux|netinet|arpa|X11)/"
  "^(filesystem|iostream|fstream|csignal)$"
  "^platform/(sdl|headless)/")

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(offences "")
foreach(file ${sources})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  if(name MATCHES "^src/platform/sdl/")
    continue()
  elseif(name MATCHES "^src/platform/")
    set(forbidden "^SDL")
  else()
    set(forbidden ${os_headers})
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    foreach(pattern ${forbidden})
      if(header MATCHES "${pattern}")
        string(APPEND offences "\n  ${name}: ${header}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "operating-system, libpng, SDL or host headers outside their folders:${offences}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources checked: the program's folders include no operating-system headers")
