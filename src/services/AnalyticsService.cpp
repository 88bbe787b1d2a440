#include "services/AnalyticsService.h"

#include "core/EngineContext.h"
#include "sdk/Analytics.h"
#include "sdk/ScreenTracker.h"

namespace {

void Keep(std::vector<std::string>& list, const std::string& name) {
    if (list.size() >= AnalyticsService::kMaxKept) list.erase(list.begin());
    list.push_back(name);
}

}  // namespace

// Screen views go through the scene's screen tracker, and nowhere without one.
void AnalyticsService::Report(const std::string& sceneName) {
    vx::ScreenTracker* tracker = vx::ScreenTracker::Instance();
    if (!tracker) return;
    Keep(reports, sceneName);
    tracker->LogScreen(sceneName);
}

void AnalyticsService::ReprotToUA(const std::string& eventName) {
    Keep(events, eventName);
    vx::Context().Get<vx::Analytics>().SendCustomEvent(eventName);
}
