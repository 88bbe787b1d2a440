# Each layer sees only its own headers and those of the layers below it. The include roots are
# folders of links made at configure time: a layer's root holds one link to each of its own
# source folders, so `#include "gameplay/Player.h"` from the platform layer finds nothing and
# fails to build. Every library target goes through here, backends included. An entry is a
# folder under src/ (`scene`), or `name=folder` to reach it under another name
# (`sdl=platform/backend/sdl` for `#include "sdl/SdlBackend.h"`).
function(vexlor_layer target)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^([^=]+)=(.+)$")
      set(name "${CMAKE_MATCH_1}")
      set(folder "${CMAKE_MATCH_2}")
    else()
      set(name "${entry}")
      set(folder "${entry}")
    endif()
    if(NOT EXISTS "${root}/${name}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${name}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
