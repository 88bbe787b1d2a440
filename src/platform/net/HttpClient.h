#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/HttpRequest.h"

namespace vx {

// HTTPS on libcurl's multi interface. Send() only queues a transfer; Poll(), called once a frame
// by the engine, moves every transfer on without waiting, so no frame ever waits on the network.
// Responses are kept in memory. Peer and host checks are always on, against the CA bundle
// (empty: the system's). Nothing here writes to the log: callers log failures, with addresses
// through Application::AddressForLog.
class HttpClient {
  public:
    // `caBundle`: a PEM file of trusted certificates; empty: the system's.
    explicit HttpClient(std::string caBundle = {});
    ~HttpClient();  // cancels every transfer still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequest Send(HttpCall call);
    // Moves the transfers on and completes those that have finished. Cheap with none running.
    void Poll();
    // Send, then waits on the caller's thread until the answer is complete, moving this client's
    // transfers on meanwhile: it blocks up to the call's deadline. Only for a client of the
    // caller's own, off the frame loop (the engine's client is polled by the frame).
    HttpResponse Fetch(HttpCall call);

    size_t activeCount() const { return active_.size(); }
    const HttpLimits& limits() const { return limits_; }
    void SetLimits(const HttpLimits& limits) { limits_ = limits; }
    const std::string& caBundle() const { return caBundle_; }
    void SetCaBundle(std::string path) { caBundle_ = std::move(path); }

    // A client that refuses every request at once ("no network client is installed"): what a
    // context with none installed gives, the null context's included.
    static HttpClient& Offline();
    // Reached as Context().Get<HttpClient>(); with none installed, the offline one. Polled once
    // a frame, after the store's notifications.
    static HttpClient& Absent() { return Offline(); }
    static constexpr int kFrameStep = 1;
    void EachFrame() { Poll(); }

  private:
    friend class HttpRequest;
    struct OfflineTag {};
    explicit HttpClient(OfflineTag);
    void Remove(HttpTransfer& transfer);
    void Complete(HttpTransfer& transfer, int code);
    // Shared by both targets' clients (HttpClientShared.cpp).
    void CancelAll();
    std::shared_ptr<HttpTransfer> NewTransfer(HttpCall& call, const HttpLimits& limits) const;
    // Why the transfer is not sent (offline, not https), or null.
    const char* Refusal(const HttpTransfer& transfer) const;
    static HttpRequest Failed(const std::shared_ptr<HttpTransfer>& transfer, const char* why);

    void* multi_ = nullptr;  // CURLM
    bool offline_ = false;
    HttpLimits limits_;
    std::string caBundle_;
    std::vector<std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace vx
