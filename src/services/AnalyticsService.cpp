#include "services/AnalyticsService.h"

void AnalyticsService::Report(const std::string& sceneName) {
    // The screen tracker of the analytics layer takes these once it is connected.
    if (reports.size() >= kMaxKept) reports.erase(reports.begin());
    reports.push_back(sceneName);
}
