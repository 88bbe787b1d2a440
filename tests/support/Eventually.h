#pragma once

#include <chrono>
#include <thread>

namespace vx::test {

// Waits, with a generous cap, for what another thread does; the cap is no measure of anything.
template <class Done>
bool Eventually(Done done) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > cap) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vx::test
