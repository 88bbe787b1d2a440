#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestCertificates.h"

namespace httplib {
class Server;
}

namespace vx::test {

// The publisher's web API on 127.0.0.1 over HTTPS, for tests and for watching the game by hand:
//   GET  /v1/Crosspromotion/app/<app id>?accessKey=...   the promotion list
//   POST /v1/Crosspromotion/impression?accessKey=...     an impression report
//   POST /v1/Crosspromotion/click?accessKey=...          a click report
//   POST /PushNotification/send                          a push send
//   GET  /video/promo.mp4                                the promotion's video (ClipMaker's)
//   GET  /ping                                           for the connectivity probe
// The posts answer "{}". Every request is recorded as it arrives, raw query and body bytes
// included. Switches, per path prefix, answer with an error status, stall (answer nothing until
// released or stopped), send half of a body whose length was announced whole, then close, or
// trickle the body out at one byte a second.
class TestServer {
  public:
    struct Request {
        std::string method, path, query, body;  // query: raw, as sent, without the "?"
        std::multimap<std::string, std::string> headers;
        std::string header(const std::string& name) const;  // "" when absent
    };
    struct Switch {
        int status = 0;  // 0: the normal answer
        bool stall = false;
        bool truncate = false;
        bool trickle = false;  // the whole length announced, then one byte a second
    };

    // Makes the certificates in `folder` and listens on `port` (0: any free one) with the
    // certificate of `kind`. ok() tells whether it runs.
    explicit TestServer(std::string folder,
                        TestCertificates::Kind kind = TestCertificates::Kind::Good, int port = 0);
    ~TestServer();  // releases stalls and stops
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool ok() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string baseUrl() const;  // "https://127.0.0.1:<port>"
    const std::string& caBundle() const { return certificates_.caFile; }

    // The list's body; by default two promotions whose video is this server's.
    void SetPromotionList(std::string body);
    std::string DefaultPromotionList() const;
    void SetVideo(std::string bytes);
    // Applies to every path that starts with `pathPrefix`; an empty Switch clears it.
    void SetSwitch(const std::string& pathPrefix, Switch s);
    void ReleaseStalls();

    std::vector<Request> requests() const;
    size_t requestCount() const;
    // Recorded requests whose path starts with `pathPrefix`.
    std::vector<Request> requestsTo(const std::string& pathPrefix) const;
    // Blocks until the server stops (the program's main).
    void Wait();

  private:
    void Install();
    // True when a switch took over the answer.
    bool Apply(const void* request, void* response, const std::string& body,
               const char* contentType);

    TestCertificates certificates_;
    std::string error_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    unsigned releaseGeneration_ = 0;
    std::string list_, video_;
    std::map<std::string, Switch> switches_;
    std::vector<Request> requests_;
};

}  // namespace vx::test
