# The engine's layers hold: a source of a layer compiles against that layer's include roots (and
# those of the layers below it, as its target builds it), so a header of a layer above it is not
# found. Each case compiles one line, `#include "<header>"`, as a source of `<layer>` would be
# compiled; a case that must not compile passes only when the compiler says that very header is
# missing, so a probe broken some other way does not pass. Included from tests/CMakeLists.txt.

# layer|header|builds (yes or no)
set(VEXLOR_LAYER_CASES
    "vx_core|sdk/StorePackage.h|no"
    "vx_core|storage/SettingsStore.h|no"
    "vx_core|core/Engine.h|yes"
    "vx_sys|core/Engine.h|no"
    "vx_sys|sys/Log.h|yes"
    "vx_storage|render/Screen.h|no"
    "vx_render|ui/Text.h|no"
    "vx_render|render/DrawList.h|yes"
    "vx_ui|media/AudioSource.h|no"
    "vx_ui|ui/DrawListBuilder.h|yes"
    "vx_net|sdk/PushSdk.h|no"
    "vx_sdk|headless/HeadlessBackend.h|no"
    "vx_sdk|ui/Text.h|yes"
    "vx_sdk|gameplay/Player.h|no")

foreach(case IN LISTS VEXLOR_LAYER_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 builds)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" probe)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/layer-probes/${probe}.cpp")
  file(WRITE "${source}" "#include \"${header}\"\n")
  set(roots "$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>")
  set(name "Layers.${layer}_includes_${header}")
  add_test(NAME "${name}"
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only "-I$<JOIN:${roots},;-I>"
                   "${source}"
           COMMAND_EXPAND_LISTS)
  if(builds STREQUAL "no")
    set_tests_properties("${name}" PROPERTIES PASS_REGULAR_EXPRESSION
                                              "${header}: No such file or directory")
  endif()
endforeach()
