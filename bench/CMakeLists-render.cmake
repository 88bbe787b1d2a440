# Frame times of the SDL renderer at 720x1280 offscreen; included from bench/CMakeLists.txt.
add_executable(bench_render RenderBench.cpp)
target_link_libraries(bench_render PRIVATE vx_backend_sdl)
