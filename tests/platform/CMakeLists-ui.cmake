# Tests of platform/ui: layout, hit test, buttons and the event system, drag-scroll, animator.
# Included from tests/CMakeLists.txt.

file(GLOB VEXLOR_UI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ui/*.cpp)
add_executable(platform_ui_tests ${VEXLOR_UI_TESTS})
target_link_libraries(platform_ui_tests PRIVATE vx_platform vx_backend_headless vx_test_support
                      GTest::gtest_main)
gtest_discover_tests(platform_ui_tests DISCOVERY_TIMEOUT 60)
