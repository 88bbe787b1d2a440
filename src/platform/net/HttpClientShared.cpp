// What the desktop's client (libcurl, HttpClient.cpp) and the browser's (fetch,
// backend/web/WebHttpClient.cpp) share: the offline client, a call's transfer with its limits,
// the calls refused before anything is sent, and what a client still runs when it goes.
#include <algorithm>
#include <cctype>
#include <chrono>

#include "net/HttpClient.h"
#include "net/HttpTransfer.h"

namespace vx {

namespace {

bool IsHttps(const std::string& url) {
    if (url.size() < 8) return false;
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "https://";
}

}  // namespace

HttpClient::HttpClient(OfflineTag) : offline_(true) {}

HttpClient& HttpClient::Offline() {
    static HttpClient offline{OfflineTag{}};
    return offline;
}

void HttpClient::CancelAll() {
    while (!active_.empty()) {
        std::shared_ptr<HttpTransfer> t = active_.back();
        Remove(*t);
        t->response.finished = true;
        t->response.error = "cancelled";
    }
}

std::shared_ptr<HttpTransfer> HttpClient::NewTransfer(HttpCall& call,
                                                      const HttpLimits& limits) const {
    auto t = std::make_shared<HttpTransfer>();
    t->url = std::move(call.url);
    t->upload = std::move(call.body);
    t->maxBytes = limits.maxResponseBytes;
    t->deadlineMilliseconds = limits.deadlineMilliseconds;
    t->started = std::chrono::steady_clock::now();
    return t;
}

const char* HttpClient::Refusal(const HttpTransfer& transfer) const {
    if (offline_) return "no network client is installed";
    if (!IsHttps(transfer.url)) return "only https addresses are fetched";
    return nullptr;
}

HttpRequest HttpClient::Failed(const std::shared_ptr<HttpTransfer>& transfer, const char* why) {
    transfer->response.finished = true;
    transfer->response.error = why;
    return HttpRequest(transfer);
}

}  // namespace vx
