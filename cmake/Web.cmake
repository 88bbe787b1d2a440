# The browser build (emcmake, WebAssembly on WebGL 2): the libraries scripts/web-deps built from
# Debian's sources into VEXLOR_WEB_DEPS, as the imported targets the desktop build finds on the
# system, and emscripten's own system libraries.
if(NOT VEXLOR_WEB_DEPS OR NOT EXISTS "${VEXLOR_WEB_DEPS}/.complete")
  message(FATAL_ERROR "VEXLOR_WEB_DEPS must name the prefix scripts/web-deps built")
endif()

function(vexlor_web_library name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${VEXLOR_WEB_DEPS}/lib/${lib}"
                        INTERFACE_INCLUDE_DIRECTORIES "${VEXLOR_WEB_DEPS}/include;${ARGN}")
endfunction()

vexlor_web_library(ZLIB::ZLIB libz.a)
vexlor_web_library(SQLite::SQLite3 libsqlite3.a)
vexlor_web_library(vx_web_freetype libfreetype.a "${VEXLOR_WEB_DEPS}/include/freetype2")
vexlor_web_library(SDL2::SDL2 libSDL2.a "${VEXLOR_WEB_DEPS}/include/SDL2")
vexlor_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${VEXLOR_WEB_DEPS}/include/SDL2")
vexlor_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${VEXLOR_WEB_DEPS}/include/SDL2")
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES
                      "vx_web_freetype;ZLIB::ZLIB;SDL2::SDL2")
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
foreach(header_only glm::glm nlohmann_json::nlohmann_json Threads::Threads)
  add_library(${header_only} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${header_only} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                        "${VEXLOR_WEB_DEPS}/include")
endforeach()

# emscripten's libc++ has coroutines only under <experimental/coroutine>.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/backend/web/compat")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# Its libc++ has no constexpr std::vector either: the engine's constexpr tables are made at start.
add_compile_options(-Wno-invalid-constexpr)
add_link_options(-fexceptions)

# The page: the game on a full-page canvas, its assets packaged beside it, the manifest and
# the icon copied in. Output: index.html, index.js, index.wasm, index.data.
function(vexlor_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFETCH=1
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0 -sENVIRONMENT=web,node -sEXIT_RUNTIME=0
    -sTOTAL_STACK=2097152 "@${web}/link-flags.rsp")
  # SDL's Web Audio calls back through dynCall; a response file, so no shell reads the "$".
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/shell.html" "${web}/pre.js"
               "${web}/link-flags.rsp")
  foreach(file manifest.webmanifest icon.svg)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different
                       "${web}/${file}" "${CMAKE_BINARY_DIR}/page/${file}")
  endforeach()
endfunction()
