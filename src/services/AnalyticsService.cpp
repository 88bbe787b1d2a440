#include "services/AnalyticsService.h"

#include "core/EngineContext.h"
#include "sdk/Analytics.h"
#include "sdk/ScreenTracker.h"

// Screen views go through the scene's screen tracker, and nowhere without one.
void AnalyticsService::Report(const std::string& sceneName) {
    vx::ScreenTracker* tracker = vx::ScreenTracker::Instance();
    if (!tracker) return;
    tracker->LogScreen(sceneName);
}

void AnalyticsService::ReprotToUA(const std::string& eventName) {
    vx::Context().Get<vx::Analytics>().SendCustomEvent(eventName);
}
