/*
 * Looks up the tracker among the current engine's components, null without an engine, and passes
 * screen names on to analytics.
 */
#include "sdk/ScreenTracker.h"

#include "core/Engine.h"
#include "sdk/Analytics.h"

namespace vx {

ScreenTracker* ScreenTracker::Instance() {
    Engine* engine = Context().engine();
    return engine ? engine->FindComponent<ScreenTracker>() : nullptr;
}

void ScreenTracker::LogScreen(std::string_view screenName) {
    Context().Get<Analytics>().LogScreen(screenName);
}

}  // namespace vx
