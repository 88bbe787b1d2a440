# Tests of platform/sdk and of the event type its notifications use; included from
# tests/CMakeLists.txt.

file(GLOB VEXLOR_SDK_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sdk/*.cpp)
vexlor_test(sdk_tests SOURCES ${VEXLOR_SDK_TESTS} LIBS vx_platform vx_backend_headless)
