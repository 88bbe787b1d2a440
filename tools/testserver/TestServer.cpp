#include "TestServer.h"

#include <httplib.h>

#include "ClipMaker.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace vx::test {

// The lookup is by exact case, as the map is a plain multimap: "host" does not find "Host". Of a
// repeated header it gives one value.
std::string TestServer::Request::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// Each failure returns early with port_ still 0, which is what ok() tests, and the reason in
// error_.
TestServer::TestServer(std::string folder, TestCertificates::Kind kind, int port) {
    if (!TestCertificates::Make(folder, certificates_, error_)) return;
    auto server = std::make_unique<httplib::SSLServer>(certificates_.certificateFile(kind).c_str(),
                                                       certificates_.keyFile(kind).c_str());
    if (!server->is_valid()) {
        error_ = "the TLS set-up failed";
        return;
    }
    server_ = std::move(server);
    video_ = ClipMaker::Default();
    Install();
    const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        error_ = "cannot listen on 127.0.0.1";
        server_.reset();
        return;
    }
    port_ = bound;
    // Has to follow port_, which baseUrl() puts into the video URLs. No lock is needed while the
    // serving thread has not started.
    list_ = DefaultPromotionList();
    // Bound already: connections made before the loop starts wait in the backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be missed and the loop would never end.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stopping_ is set under the mutex so that no handler about to wait misses it. The waiters are
// woken before the join, which would otherwise hang on a handler stalled in Apply.
TestServer::~TestServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestServer::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

std::string TestServer::DefaultPromotionList() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const char* names[] = {"Sky Hopper", "Tile Drift"};
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        list.push_back(
            {{"index", i},
             {"id", "promo-" + n},
             {"name", names[i]},
             {"buildId", "com.example.game" + n},
             {"urlScheme", "game" + n + "://"},
             {"iosUrl", "https://apps.apple.com/app/id00000000" + n},
             {"androidUrl", "https://play.google.com/store/apps/details?id=com.example.game" + n},
             {"ios", true},
             {"android", true},
             {"videoUrl", baseUrl() + "/video/promo.mp4"}});
    }
    return list.dump(2);
}

void TestServer::SetPromotionList(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    list_ = std::move(body);
}

void TestServer::SetVideo(std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    video_ = std::move(bytes);
}

// A switch is stored under its exact prefix and replaced whole: a stall set on "/ping" drops an
// earlier status there, while clearing "/v1" leaves one on "/v1/Crosspromotion/click".
void TestServer::SetSwitch(const std::string& pathPrefix, Switch s) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (s.status == 0 && !s.stall && !s.truncate && !s.trickle)
        switches_.erase(pathPrefix);
    else
        switches_[pathPrefix] = s;
}

// A counter instead of a flag: handlers already waiting see it change and go on, while a request
// that meets the stall later waits for the next call.
void TestServer::ReleaseStalls() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++releaseGeneration_;
    }
    released_.notify_all();
}

std::vector<TestServer::Request> TestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t TestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::vector<TestServer::Request> TestServer::requestsTo(const std::string& pathPrefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.path.rfind(pathPrefix, 0) == 0) out.push_back(r);
    return out;
}

// After this join the thread is no longer joinable, so the destructor does not join it twice.
void TestServer::Wait() {
    if (thread_.joinable()) thread_.join();
}

// The pointers must be an httplib::Request and an httplib::Response, as the casts check nothing. A
// stall comes first; once released, status, truncate and trickle are tried in that order.
bool TestServer::Apply(const void* request, void* response, const std::string& body,
                       const char* contentType) {
    const auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);
    Switch s;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        Request r;
        r.method = req.method;
        r.path = req.path;
        const size_t q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
        requests_.push_back(std::move(r));
        // The last match wins. The map is sorted and a longer prefix of the same path sorts later,
        // so for a click "/v1/Crosspromotion/click" beats "/v1".
        for (const auto& [prefix, sw] : switches_)
            if (req.path.rfind(prefix, 0) == 0) s = sw;
        if (s.stall) {
            const unsigned generation = releaseGeneration_;
            // Waiting lets go of the mutex, so other requests and ReleaseStalls can proceed. `s`
            // is a copy: changing the switch meanwhile does not alter this answer.
            released_.wait(lock, [&] { return stopping_ || releaseGeneration_ != generation; });
            if (stopping_) {
                res.status = 503;
                return true;
            }
        }
    }
    if (s.status != 0) {
        res.status = s.status;
        res.set_content("{\"error\":\"switched\"}", "application/json");
        return true;
    }
    if (s.truncate) {
        // The whole length is announced; half is sent, then the connection closes.
        auto shared = std::make_shared<std::string>(body);
        // The provider runs after Apply has returned, so it shares ownership of a copy of the
        // body. For "{}" the first call sends 1 of 2 bytes; the next sees offset 1 and returns
        // false, which ends the connection.
        res.set_content_provider(shared->size(), contentType,
                                 [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;
                                     sink.write(shared->data(), shared->size() / 2);
                                     return true;
                                 });
        return true;
    }
    if (s.trickle) {
        auto shared = std::make_shared<std::string>(body);
        res.set_content_provider(shared->size(), contentType,
                                 [this, shared](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= shared->size()) return true;
                                     // The first byte goes at once, so n bytes take about n - 1
                                     // seconds. ReleaseStalls wakes this wait too, but the
                                     // predicate looks only at stopping_, so the pace holds.
                                     if (offset > 0) {
                                         // A second between bytes, cut short when the server stops.
                                         std::unique_lock<std::mutex> lock(mutex_);
                                         if (released_.wait_for(lock, std::chrono::seconds(1),
                                                                [&] { return stopping_; }))
                                             return false;
                                     }
                                     return sink.write(shared->data() + offset, 1);
                                 });
        return true;
    }
    return false;
}

void TestServer::Install() {
    httplib::Server& s = *server_;
    s.set_keep_alive_max_count(1);
    // A page on another origin (the browser build's) may read every answer; its preflights
    // are answered.
    s.set_default_headers({{"Access-Control-Allow-Origin", "*"},
                           {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                           {"Access-Control-Allow-Headers", "*"},
                           {"Access-Control-Max-Age", "600"}});
    // Preflights do not pass through Apply, so they are neither recorded nor switched.
    s.Options(R"(.*)", [](const auto&, auto& res) { res.status = 204; });
    auto serve = [this](const httplib::Request& req, httplib::Response& res, std::string body,
                        const char* type) {
        if (Apply(&req, &res, body, type)) return;
        res.status = 200;
        res.set_content(body, type);
    };
    s.Get(R"(/v1/Crosspromotion/app/.*)", [this, serve](const auto& req, auto& res) {
        std::string list;
        {
            // The lock must end before `serve`, as Apply takes the same non-recursive mutex. The
            // body is therefore fixed before a stall: a list set during the wait reaches only
            // later requests.
            std::lock_guard<std::mutex> lock(mutex_);
            list = list_;
        }
        serve(req, res, list, "application/json");
    });
    for (const char* path :
         {"/v1/Crosspromotion/impression", "/v1/Crosspromotion/click", "/PushNotification/send"})
        s.Post(path,
               [serve](const auto& req, auto& res) { serve(req, res, "{}", "application/json"); });
    s.Get("/video/promo.mp4", [this, serve](const auto& req, auto& res) {
        std::string video;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            video = video_;
        }
        serve(req, res, video, "video/mp4");
    });
    s.Get("/ping", [serve](const auto& req, auto& res) { serve(req, res, "ok", "text/plain"); });
}

}  // namespace vx::test
