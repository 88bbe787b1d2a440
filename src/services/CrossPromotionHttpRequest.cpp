/*
 * Sends one HTTP request and turns its outcome into a callback. Get and Post both hand their
 * arguments to Send, which starts the call on the engine's client, then look at the request once a
 * frame and read the response when it is done. An empty error text is what counts as success, and
 * either callback may be empty.
 */
#include "services/CrossPromotionHttpRequest.h"

#include "core/EngineContext.h"
#include "net/HttpClient.h"
#include "sys/Application.h"
#include "sys/Log.h"

namespace {

vx::HttpRequest Send(vx::HttpMethod method, std::string url, std::string body,
                     std::optional<vx::HttpLimits> limits = std::nullopt) {
    vx::HttpCall call;
    call.limits = limits;
    call.method = method;
    call.url = std::move(url);
    call.headers = {{"Content-Type", "application/json"}};
    call.body = std::move(body);
    return vx::Context().Get<vx::HttpClient>().Send(std::move(call));
}

}  // namespace

vx::Sequence CrossPromotionHttpRequest::Get(std::string url, Callback success, Callback error,
                                            std::optional<vx::HttpLimits> limits) {
    vx::HttpRequest request = Send(vx::HttpMethod::Get, url, {}, limits);
    while (!request.done()) co_await vx::NextFrame{};
    const vx::HttpResponse& r = request.response();
    if (!r.error.empty()) {
        if (error) error(r.error);
    } else if (success) {
        success(r.body);
    }
}

vx::Sequence CrossPromotionHttpRequest::Post(std::string url, std::string body, Callback success,
                                             Callback error, std::optional<vx::HttpLimits> limits) {
    // The address is copied and the body moved: a failure still needs `url` for its log line,
    // while `body` is not read again.
    vx::HttpRequest request = Send(vx::HttpMethod::Post, url, std::move(body), limits);
    while (!request.done()) co_await vx::NextFrame{};
    const vx::HttpResponse& r = request.response();
    if (!r.error.empty()) {
        vx::Log("net: POST " + vx::Application::AddressForLog(url) + " failed: " + r.error);
        if (error) error(r.error);
    } else if (success) {
        success(r.body);
    }
}
