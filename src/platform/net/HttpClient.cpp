// libcurl's functions are called through pointers found at run time, where its type-checking
// macros cannot follow.
#define CURL_DISABLE_TYPECHECK
#include "net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>

#include "net/HttpTransfer.h"

namespace vx {

namespace {

// libcurl is loaded by the first request, not with the program: it and the TLS, Kerberos, LDAP
// and SSH libraries under it are a quarter of what the game would otherwise load before main.
#define VX_CURL_FUNCTIONS(X)    \
    X(curl_global_init)         \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_cleanup)        \
    X(curl_easy_strerror)       \
    X(curl_slist_append)        \
    X(curl_slist_free_all)      \
    X(curl_multi_init)          \
    X(curl_multi_cleanup)       \
    X(curl_multi_add_handle)    \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform)       \
    X(curl_multi_info_read)     \
    X(curl_multi_wait)

struct CurlApi {
#define VX_CURL_FIELD(name) decltype(&::name) name = nullptr;
    VX_CURL_FUNCTIONS(VX_CURL_FIELD)
#undef VX_CURL_FIELD
    bool ready = false;  // every function found and the library set up
};

// The library's one-time setup runs once, on whichever thread sends first.
const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return a;
#define VX_CURL_FIND(name) a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name));
        VX_CURL_FUNCTIONS(VX_CURL_FIND)
#undef VX_CURL_FIND
#define VX_CURL_FOUND(name) &&a.name
        a.ready = true VX_CURL_FUNCTIONS(VX_CURL_FOUND);
#undef VX_CURL_FOUND
        if (a.ready) a.ready = a.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t.response.body.size() + n > t.maxBytes) {
        t.overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t.response.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t.statusLine.assign(line);
        t.response.body.clear();  // a redirect's body is not the answer
    }
    return n;
}

// libcurl's texts name hosts, never queries; this keeps it so should one ever quote the address.
std::string WithoutQuery(std::string error, const std::string& url) {
    const size_t q = url.find('?');
    if (q == std::string::npos || q + 1 >= url.size()) return error;
    const std::string query = url.substr(q + 1);
    for (size_t at; (at = error.find(query)) != std::string::npos;) error.erase(at, query.size());
    return error;
}

}  // namespace

// libcurl (and OpenSSL under it) is loaded and set up by the first request, not with the client:
// a start that sends nothing before its first frame pays nothing for it.
HttpClient::HttpClient(std::string caBundle) : caBundle_(std::move(caBundle)) {}

HttpClient::~HttpClient() {
    CancelAll();
    if (multi_) Curl().curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequest HttpClient::Send(HttpCall call) {
    const HttpLimits& limits = call.limits ? *call.limits : limits_;
    const std::shared_ptr<HttpTransfer> t = NewTransfer(call, limits);
    auto fail = [&](const char* why) { return Failed(t, why); };
    if (const char* why = Refusal(*t)) return fail(why);
    if (!multi_ && Curl().ready) multi_ = Curl().curl_multi_init();
    if (!multi_) return fail("the network library could not start");
    t->easy = Curl().curl_easy_init();
    if (!t->easy) return fail("cannot make a transfer");

    CURL* e = t->easy;
    Curl().curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    Curl().curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    Curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    Curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    Curl().curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    Curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    Curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) Curl().curl_easy_setopt(e, CURLOPT_CAINFO, caBundle_.c_str());
    Curl().curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    Curl().curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    Curl().curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    Curl().curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.deadlineMilliseconds);
    Curl().curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                            static_cast<curl_off_t>(limits.maxResponseBytes));
    Curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    Curl().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    for (const auto& [name, value] : call.headers)
        t->headers = Curl().curl_slist_append(t->headers, (name + ": " + value).c_str());
    if (call.method == HttpMethod::Post) {
        // A POST without "Expect: 100-continue": the body follows the headers at once.
        t->headers = Curl().curl_slist_append(t->headers, "Expect:");
        Curl().curl_easy_setopt(e, CURLOPT_POST, 1L);
        Curl().curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->upload.data());
        Curl().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(t->upload.size()));
    }
    Curl().curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (Curl().curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        Curl().curl_slist_free_all(t->headers);
        t->headers = nullptr;
        Curl().curl_easy_cleanup(e);
        t->easy = nullptr;
        return fail("cannot start a transfer");
    }
    t->client = this;
    active_.push_back(t);
    return HttpRequest(t);
}

void HttpClient::Poll() {
    if (active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    Curl().curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = Curl().curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        HttpTransfer* t = nullptr;
        Curl().curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) Complete(*t, m->data.result);
    }
}

HttpResponse HttpClient::Fetch(HttpCall call) {
    HttpRequest request = Send(std::move(call));
    for (;;) {
        Poll();
        if (request.done()) break;
        // Until one of the transfers has something to do, a tenth of a second at most.
        Curl().curl_multi_wait(static_cast<CURLM*>(multi_), nullptr, 0, 100, nullptr);
    }
    return request.response();
}

void HttpClient::Complete(HttpTransfer& t, int code) {
    HttpResponse& r = t.response;
    Curl().curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const auto result = static_cast<CURLcode>(code);
    if (t.overCap || result == CURLE_FILESIZE_EXCEEDED) {
        r.tooLarge = true;
        r.error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT && t.deadlineMilliseconds > 0 &&
               // libcurl's clock and ours differ by a tick; any time-out this late is the deadline.
               std::chrono::steady_clock::now() - t.started >=
                   std::chrono::milliseconds(t.deadlineMilliseconds) * 0.95) {
        r.error = "no whole answer within the deadline of " +
                  std::to_string(t.deadlineMilliseconds) + " ms";
    } else if (result != CURLE_OK) {
        r.error = t.errorBuffer[0] ? t.errorBuffer : Curl().curl_easy_strerror(result);
        r.error = WithoutQuery(std::move(r.error), t.url);
    } else if (r.status >= 400) {
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.status) : t.statusLine;
    }
    if (!r.error.empty() && r.status < 400) r.body.clear();
    r.finished = true;
    Remove(t);
}

void HttpClient::Remove(HttpTransfer& t) {
    if (t.easy) {
        Curl().curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        Curl().curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) {
        Curl().curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }
    t.client = nullptr;
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const std::shared_ptr<HttpTransfer>& p) { return p.get() == &t; });
    if (it != active_.end()) active_.erase(it);
}

}  // namespace vx
