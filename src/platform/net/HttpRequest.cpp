#include "net/HttpRequest.h"

#include "net/HttpClient.h"
#include "net/HttpTransfer.h"

namespace vx {

namespace {
const HttpResponse kNoResponse{true, 0, {}, "no request"};
}

HttpRequest::~HttpRequest() {
    Cancel();
}

HttpRequest::HttpRequest(HttpRequest&& o) noexcept : transfer_(std::move(o.transfer_)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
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
    if (transfer_->client) transfer_->client->Remove(*transfer_);
    if (!transfer_->response.finished) {
        transfer_->response.finished = true;
        transfer_->response.error = "cancelled";
    }
    transfer_.reset();
}

}  // namespace vx
