# Frame times of the SDL renderer at 720x1280 offscreen; included from bench/CMakeLists.txt.
add_executable(bench_render RenderBench.cpp)
target_link_libraries(bench_render PRIVATE vx_backend_sdl)

# The game's own screens drawn through its frame loop at 720x1280, offscreen or in a window.
add_executable(bench_game_render GameRenderBench.cpp)
target_link_libraries(bench_game_render PRIVATE vx_app vx_alloc_counter)

# The floor: bare SDL2 + GL ES 3.0 with one lit cube and one line of text, nothing of the game's.
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
add_executable(bench_floor FloorBench.cpp)
target_link_libraries(bench_floor PRIVATE SDL2::SDL2 SDL2_ttf::SDL2_ttf)
target_compile_definitions(bench_floor
                           PRIVATE VEXLOR_FLOOR_FONT="${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans-Bold.ttf")
