# Each layer sees only its own headers and those of the layers below it. The include roots are
# folders of links made at configure time: a layer's root holds one link to its own source folder,
# so `#include "gameplay/Player.h"` from the platform layer finds nothing and fails to build.
function(vexlor_layer target)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "${root}/${folder}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
