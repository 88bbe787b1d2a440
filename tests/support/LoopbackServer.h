#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TestServer.h"
#include "core/Engine.h"

namespace vx::test {

// A folder of the test's own holding the loopback server's certificates, and the server.
class LoopbackServer {
  public:
    explicit LoopbackServer(TestCertificates::Kind kind = TestCertificates::Kind::Good) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("vexlor-web-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::filesystem::remove_all(folder_);
        server_ = std::make_unique<TestServer>(folder_.string(), kind);
    }
    ~LoopbackServer() {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    TestServer* operator->() { return server_.get(); }
    TestServer& operator*() { return *server_; }

  private:
    static inline int count_ = 0;
    std::filesystem::path folder_;
    std::unique_ptr<TestServer> server_;
};

// Steps `engine` a frame at a time until `done` holds, resting a millisecond between frames so
// the loopback server gets its turn. The wall-clock cap only keeps a broken test from hanging;
// tests assert outcomes and frame counts, never how long it took. Returns the frames stepped.
inline int StepUntil(Engine& engine, const std::function<bool()>& done,
                     std::chrono::seconds cap = std::chrono::seconds(20)) {
    const auto give_up = std::chrono::steady_clock::now() + cap;
    int frames = 0;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
        engine.Step(1.0f / 60.0f);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

}  // namespace vx::test
