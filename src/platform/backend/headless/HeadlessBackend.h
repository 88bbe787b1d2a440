#pragma once

#include <cstdint>

#include "core/Engine.h"

namespace vx {

// Steps the engine with a fixed frame time and no window, sound or GPU: the backend of tests and
// of the command line's --headless runs.
class HeadlessBackend {
public:
    explicit HeadlessBackend(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

    // Runs `frames` frames, or until the engine is asked to quit when `frames` is 0. Returns the
    // number of frames run.
    uint64_t Run(Engine& engine, uint64_t frames) const;
    float frameTime() const { return frameTime_; }

private:
    float frameTime_;
};

}  // namespace vx
