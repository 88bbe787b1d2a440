# Tests of platform/media's video player on clips made by the test server's encoder; included
# from tests/CMakeLists.txt.

file(GLOB VEXLOR_MEDIA_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/media/*.cpp)
vexlor_test(media_tests SOURCES ${VEXLOR_MEDIA_TESTS} LIBS vx_foundation vx_backend_headless vx_test_server)
