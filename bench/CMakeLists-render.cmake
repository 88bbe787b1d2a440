# Frame times of the SDL renderer at 720x1280 offscreen; included from bench/CMakeLists.txt.
add_executable(bench_render RenderBench.cpp)
target_link_libraries(bench_render PRIVATE vx_backend_sdl)

# The game's own screens drawn through its frame loop at 720x1280, offscreen or in a window.
add_executable(bench_game_render GameRenderBench.cpp)
target_link_libraries(bench_game_render PRIVATE vx_app vx_alloc_counter)
