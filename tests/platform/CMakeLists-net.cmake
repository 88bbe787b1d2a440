# Tests of platform/net against the loopback HTTPS server; included from tests/CMakeLists.txt.

file(GLOB VEXLOR_NET_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/net/*.cpp)
vexlor_test(net_tests SOURCES ${VEXLOR_NET_TESTS} LIBS vx_platform vx_backend_headless vx_test_server)
