#include "core/EngineContext.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "sys/ThreadReaper.h"

namespace vx {

namespace {

ThreadReaper& JoinAtOnce() {
    static ThreadReaper reaper{false};
    return reaper;
}

}  // namespace

// Here, where every member type is complete: making the context may destroy its members.
constexpr EngineContext::EngineContext() : registry_(false) {}

// The browser build's libc++ (LLVM 14) has no constexpr std::vector: there the null context is
// made during static initialisation, and is all zeros before it, which is its empty table too.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
EngineContext EngineContext::none_;
#else
constinit EngineContext EngineContext::none_;
#endif
constinit EngineContext* EngineContext::current_ = &none_;

EngineContext::EngineContext(Engine& engine)
    : engine_(&engine), registry_(true), screenWidth_(720), screenHeight_(1280) {
    assert(!current_->engine_ && "only one engine runs at a time");
    current_ = this;
}

EngineContext::~EngineContext() {
    if (current_ == this) current_ = &none_;
}

void EngineContext::SetScreenSize(int width, int height, const Insets& bars) {
    if (!engine_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    bars_ = bars;
}

namespace {

float Pixels(float v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

void EngineContext::SetScreenInsets(const Insets& insets) {
    if (!engine_) return;
    screenInsets_ = {Pixels(insets.top), Pixels(insets.right), Pixels(insets.bottom),
                     Pixels(insets.left)};
}

Insets EngineContext::safeAreaInsets() const {
    const auto within = [](float inset, float bar) { return std::max(0.0f, inset - Pixels(bar)); };
    return {within(screenInsets_.top, bars_.top), within(screenInsets_.right, bars_.right),
            within(screenInsets_.bottom, bars_.bottom), within(screenInsets_.left, bars_.left)};
}

void* EngineContext::Lookup(const void* key) const {
    for (int i = 0; i < serviceCount_; ++i)
        if (services_[i].key == key) return services_[i].service;
    return nullptr;
}

void EngineContext::Put(const void* key, void* service, void (*eachFrame)(void*), int step) {
    if (!engine_) return;
    int at = 0;
    while (at < serviceCount_ && services_[at].key != key) ++at;
    if (at < serviceCount_) {  // out with the one installed
        for (int i = at; i + 1 < serviceCount_; ++i) services_[i] = services_[i + 1];
        --serviceCount_;
    }
    if (!service) return;
    assert(serviceCount_ < kMaxServices && "more services than the context keeps");
    const auto before = [&](const Slot& s) {
        if (!eachFrame) return false;
        return !s.eachFrame || s.step > step;
    };
    at = 0;
    while (at < serviceCount_ && !before(services_[at])) ++at;
    for (int i = serviceCount_; i > at; --i) services_[i] = services_[i - 1];
    services_[at] = {key, service, eachFrame, step};
    ++serviceCount_;
}

void EngineContext::RunFrameSteps() {
    // A step may install or remove a service: each slot is read afresh.
    for (int i = 0; i < serviceCount_ && services_[i].eachFrame; ++i)
        services_[i].eachFrame(services_[i].service);
}

ThreadReaper& EngineContext::reaper() const {
    if (!engine_) return JoinAtOnce();
    if (!reaper_) reaper_ = std::make_unique<ThreadReaper>();
    return *reaper_;
}

}  // namespace vx
