/*
 * Builds the addresses of the three web API calls and runs their requests on the shared runner.
 * The list fetch passes the answer's text to its callbacks, while both reports go through Report
 * and differ only in the path they give it. The runner is static, so constructing a service
 * replaces it for all of them, and a call that finds no runner ends without sending anything.
 */
#include "services/CrossPromotionHttpService.h"

#include "core/EngineContext.h"
#include "net/HttpClient.h"
#include "services/CrossPromotionHttpRequest.h"
#include "services/JsonService.h"
#include "services/UpdateAnalyticsViewModel.h"
#include "sys/BuildSettings.h"

namespace {

vx::Sequence Report(std::string path, std::string sourceAppId, std::string crosspromotionId,
                    std::string accessKey) {
    UpdateAnalyticsViewModel model;
    model.sourceAppId = std::move(sourceAppId);
    model.crossPromotionId = std::move(crosspromotionId);
    model.device = "android";
    const std::string url = CrossPromotionHttpService::BaseUrl() + path + "?accessKey=" + accessKey;
    vx::Component* runner = CrossPromotionHttpService::_runner.get();
    if (!runner) co_return;
    co_await runner->Start(CrossPromotionHttpRequest::Post(
        url, model.ToJson(), [](const std::string&) {}, [](const std::string&) {},
        CrossPromotionHttpService::AnswerIgnoredLimits()));
}

}  // namespace

CrossPromotionHttpService::CrossPromotionHttpService(vx::Component* runner) {
    _runner = runner;
}

// The paths appended to this start with "/", so a setting that ends in "/api//" is cut back to
// "/api" and the joined address gets a single slash there.
std::string CrossPromotionHttpService::BaseUrl() {
    std::string base = vx::BuildSettings::Get("web_api_url");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

vx::Sequence CrossPromotionHttpService::GetCrossPromotionList(std::string appId,
                                                              std::string accessKey,
                                                              Callback onSuccess,
                                                              Callback onError) const {
    const std::string url =
        BaseUrl() + "/v1/Crosspromotion/app/" + appId + "?accessKey=" + accessKey;
    vx::Component* runner = _runner.get();
    // With no runner neither callback is called, so a caller has to take the end of the sequence,
    // not a callback, as the sign that the fetch is over.
    if (!runner) co_return;
    co_await runner->Start(CrossPromotionHttpRequest::Get(
        url,
        [onSuccess](const std::string& text) {
            // The wrapping lambda is never empty, so the request layer's own test for an empty
            // callback passes and the caller's callback has to be tested here.
            if (onSuccess) onSuccess(text);
        },
        [onError](const std::string& text) {
            if (onError) onError(text);
        },
        ListLimits()));
}

vx::HttpLimits CrossPromotionHttpService::AnswerIgnoredLimits() {
    vx::HttpLimits ignored;
    ignored.maxResponseBytes = kIgnoredAnswerBytes;
    ignored.deadlineMilliseconds = kListDeadlineMilliseconds;
    return vx::Context().Get<vx::HttpClient>().limits().AtMost(ignored);
}

vx::HttpLimits CrossPromotionHttpService::ListLimits() {
    vx::HttpLimits list;
    // The same bound above which JsonService::GetJsonArray refuses a text: 256 << 10, or 262,144
    // bytes.
    list.maxResponseBytes = JsonService::kMaxBytes;
    list.deadlineMilliseconds = kListDeadlineMilliseconds;
    return vx::Context().Get<vx::HttpClient>().limits().AtMost(list);
}

vx::Sequence CrossPromotionHttpService::UpdateImpression(std::string sourceAppId,
                                                         std::string crosspromotionId,
                                                         std::string accessKey) const {
    return Report("/v1/Crosspromotion/impression", std::move(sourceAppId),
                  std::move(crosspromotionId), std::move(accessKey));
}

vx::Sequence CrossPromotionHttpService::UpdateClick(std::string sourceAppId,
                                                    std::string crosspromotionId,
                                                    std::string accessKey) const {
    return Report("/v1/Crosspromotion/click", std::move(sourceAppId), std::move(crosspromotionId),
                  std::move(accessKey));
}
