#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace vx::test {

// Whether the shared library `file` ("libcurl.so.4") is in this process already; asking does
// not load it.
inline bool LibraryLoaded(const std::string& file) {
    void* lib = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

// Runs `body` in a new run of this test program that starts this test alone, so nothing another
// test loaded or made is in it. `body` returns what went wrong, empty when nothing did; the test
// fails with that text.
inline void ExpectInAFreshProcess(const std::function<std::string()>& body) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program, never forks it
    EXPECT_EXIT(
        {
            const std::string wrong = body();
            if (!wrong.empty()) std::fprintf(stderr, "\n%s\n", wrong.c_str());
            std::fflush(nullptr);
            _exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style.c_str());
}

}  // namespace vx::test
