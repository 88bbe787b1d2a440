#include "services/AnalyticsService.h"

namespace {

void Keep(std::vector<std::string>& list, const std::string& name) {
    if (list.size() >= AnalyticsService::kMaxKept) list.erase(list.begin());
    list.push_back(name);
}

}  // namespace

// The screen tracker and the engine's analytics service take these once they are connected.
void AnalyticsService::Report(const std::string& sceneName) {
    Keep(reports, sceneName);
}

void AnalyticsService::ReprotToUA(const std::string& eventName) {
    Keep(events, eventName);
}
