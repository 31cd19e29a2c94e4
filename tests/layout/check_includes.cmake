# Fails, naming each offending include, when a source under SOURCE_DIR/src reaches
# past the walls between its rooms: the emulated PC (pc/), the hosts it runs on
# (hosts/sdl, hosts/headless, hosts/web), what the command-line tools share (cli/),
# and the program's own rooms, which reach the machine only through the PC.
# A script for cmake -P; the tests' CMakeLists.txt includes every .cmake file here.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

# The kinds of include a room may be denied.
set(kind_sdl "^SDL")
set(kind_emscripten "^emscripten")
set(kind_libpng "^(png|pngconf|zlib)\\.h$")
set(kind_os
  "^(unistd|fcntl|dirent|spawn|poll|pthread|termios|dlfcn|pwd|grp|glob|fnmatch|netdb|signal|syslog|strings)\\.h$"
  "^(windows|io|direct)\\.h$"
  "^(sys|linux|netinet|arpa|X11|alsa)/"
  "^(filesystem|iostream|fstream|csignal)$")
set(kind_hosts "^hosts/")
set(kind_cli "^cli/")
set(kind_program "^(common|control|station|map|locator|geometry|panel|log)/")
set(kind_program_but_station "^(control|map|locator|geometry|panel|log)/")

# One rule per room: the first pattern that matches a source's path gives the kinds
# it may not include, separated by commas. The order matters where one room lies inside another.
set(rooms
  "^src/pc/disk\\.cpp$"            "sdl,emscripten,libpng,hosts,cli,program"
  "^src/pc/"                       "sdl,emscripten,libpng,os,hosts,cli,program"
  "^src/hosts/sdl/"                "emscripten,libpng,cli,program"
  "^src/hosts/headless/"           "sdl,emscripten,libpng,program"
  "^src/hosts/web/"                "sdl,libpng,os,cli,program"
  "^src/cli/png_writer\\.cpp$"     "sdl,emscripten,hosts,program_but_station"
  "^src/cli/"                      "sdl,emscripten,libpng,hosts,program_but_station"
  "^src/(common|control|station|map|locator|geometry|panel|log)/"
                                   "sdl,emscripten,libpng,os,hosts,cli")

function(denied_kinds name result)
  set(pairs ${rooms})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR kinds_index "${index} + 1")
    list(GET pairs ${index} pattern)
    list(GET pairs ${kinds_index} kinds)
    if(name MATCHES "${pattern}")
      set(${result} "${kinds}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} "unknown" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
list(SORT sources)
set(offences "")
foreach(file ${sources})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  denied_kinds(${name} kinds)
  if(kinds STREQUAL "unknown")
    string(APPEND offences "\n  ${name}: in no room (give its folder a rule)")
    continue()
  endif()
  string(REPLACE "," ";" kinds "${kinds}")
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    foreach(kind ${kinds})
      set(matched OFF)
      foreach(pattern ${kind_${kind}})
        if(header MATCHES "${pattern}")
          set(matched ON)
          break()
        endif()
      endforeach()
      if(matched)
        string(APPEND offences "\n  ${name}: ${header}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "includes through a wall between the rooms:${offences}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources checked: every room includes only what its walls let through")
