/*
 * The owner's side of a transfer that the handle shares with the client running it. Destroying,
 * reassigning or cancelling the handle takes the transfer out of that client.
 */
#include "net/HttpRequest.h"

#include <algorithm>

#include "net/HttpClient.h"
#include "net/HttpTransfer.h"

namespace vx {

namespace {
const HttpResponse kNoResponse{true, 0, {}, "no request"};
}

HttpLimits HttpLimits::AtMost(const HttpLimits& tighter) const {
    HttpLimits l = *this;
    l.connectTimeoutSeconds = std::min(l.connectTimeoutSeconds, tighter.connectTimeoutSeconds);
    // The speed floor takes the larger value, since a higher floor gives up sooner: 1 against 100
    // gives 100.
    l.lowSpeedBytesPerSecond = std::max(l.lowSpeedBytesPerSecond, tighter.lowSpeedBytesPerSecond);
    l.lowSpeedSeconds = std::min(l.lowSpeedSeconds, tighter.lowSpeedSeconds);
    l.maxResponseBytes = std::min(l.maxResponseBytes, tighter.maxResponseBytes);
    l.deadlineMilliseconds = std::min(l.deadlineMilliseconds, tighter.deadlineMilliseconds);
    return l;
}

HttpRequest::~HttpRequest() {
    Cancel();
}

HttpRequest::HttpRequest(HttpRequest&& o) noexcept : transfer_(std::move(o.transfer_)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        // Without this the client's own reference would keep the old transfer running.
        Cancel();
        transfer_ = std::move(o.transfer_);
    }
    return *this;
}

bool HttpRequest::done() const {
    return !transfer_ || transfer_->response.finished;
}

const HttpResponse& HttpRequest::response() const {
    return transfer_ ? transfer_->response : kNoResponse;
}

void HttpRequest::Cancel() {
    if (!transfer_) return;
    // Remove drops the client's reference; transfer_ still holds the response written below. A
    // finished transfer has no client left and keeps its result.
    if (transfer_->client) transfer_->client->Remove(*transfer_);
    if (!transfer_->response.finished) {
        transfer_->response.finished = true;
        transfer_->response.error = "cancelled";
    }
    transfer_.reset();
}

}  // namespace vx
