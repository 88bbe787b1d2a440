# Tests of platform/sys and platform/storage; included from tests/CMakeLists.txt.

file(GLOB VEXLOR_SYS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sys/*.cpp)
add_executable(sys_tests ${VEXLOR_SYS_TESTS})
target_link_libraries(sys_tests PRIVATE vx_platform vx_test_support GTest::gtest_main)
gtest_discover_tests(sys_tests DISCOVERY_TIMEOUT 60)

file(GLOB VEXLOR_STORAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/storage/*.cpp)
add_executable(storage_tests ${VEXLOR_STORAGE_TESTS})
target_link_libraries(storage_tests PRIVATE vx_platform vx_test_support GTest::gtest_main)
gtest_discover_tests(storage_tests DISCOVERY_TIMEOUT 60)
