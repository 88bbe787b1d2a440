# Tests of platform/backend/sdl: offscreen GL (Mesa llvmpipe through SDL's EGL offscreen driver),
# the dummy audio driver, and a real X window under Xvfb driven by xdotool. Included from
# tests/CMakeLists.txt. gtest_discover_tests keeps only the first entry of an ENVIRONMENT list,
# so the test programs also default the drivers themselves (backend/sdl/TestDrivers.cpp).
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)

file(GLOB VEXLOR_SDL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/backend/sdl/*.cpp)
list(FILTER VEXLOR_SDL_TESTS EXCLUDE REGEX "SdlWindowTest\\.cpp$")
add_executable(sdl_backend_tests ${VEXLOR_SDL_TESTS})
target_link_libraries(sdl_backend_tests PRIVATE vx_backend_sdl vx_test_support SDL2_image::SDL2_image
                      GTest::gtest_main)
gtest_discover_tests(sdl_backend_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")

add_executable(sdl_window_tests ${CMAKE_CURRENT_LIST_DIR}/backend/sdl/SdlWindowTest.cpp)
target_link_libraries(sdl_window_tests PRIVATE vx_backend_sdl vx_test_support GTest::gtest_main)
gtest_discover_tests(sdl_window_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 120
                                ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")

# The render tests read the pictures the game writes with an independent decoder (SDL_image).
target_link_libraries(render_tests PRIVATE SDL2_image::SDL2_image SDL2::SDL2)
