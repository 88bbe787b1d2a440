#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vx {

class HttpClient;
struct HttpTransfer;

enum class HttpMethod { Get, Post };

// libcurl has no total time-out by default, so every transfer is bounded by these instead: the
// connection (and TLS handshake) must be made within the connect time-out, a transfer that
// moves fewer than `lowSpeedBytesPerSecond` for `lowSpeedSeconds` on end is given up, and one
// that has not ended `deadlineMilliseconds` after it started is given up too, however it trickles.
// A response larger than `maxResponseBytes` is refused.
struct HttpLimits {
    long connectTimeoutSeconds = 10;
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 20;
    size_t maxResponseBytes = size_t{32} << 20;
    long deadlineMilliseconds = 60'000;

    // These limits, none looser than `tighter`'s.
    HttpLimits AtMost(const HttpLimits& tighter) const;
};

// What to send. Only https:// addresses are fetched; the certificate and the host name are
// always checked.
struct HttpCall {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                  // POST: sent as it is
    std::optional<HttpLimits> limits;  // else the client's
};

// The answer. `error` is empty when the transfer finished with a status below 400; otherwise it
// holds the transport's error text, or the status line ("HTTP/1.1 404 Not Found") when the
// server answered with an error status — the body then holds the server's error page.
struct HttpResponse {
    bool finished = false;
    long status = 0;  // 0 when no answer came
    std::string body;
    std::string error;
    // The answer ran past maxResponseBytes and was ended there; `error` says so.
    bool tooLarge = false;

    bool ok() const { return finished && error.empty(); }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
};

// A request in flight, owned by whoever asked for it. Destroying it (or Cancel) ends the
// transfer at once; nothing is called back, ever: the owner polls done() once a frame.
class HttpRequest {
  public:
    HttpRequest() = default;
    ~HttpRequest();
    HttpRequest(HttpRequest&& o) noexcept;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True once the response is complete (or failed, or was cancelled); an empty request is done.
    bool done() const;
    const HttpResponse& response() const;
    void Cancel();

  private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}
    std::shared_ptr<HttpTransfer> transfer_;
};

}  // namespace vx
