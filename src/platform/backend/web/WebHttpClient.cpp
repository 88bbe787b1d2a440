// HttpClient in the browser: the browser's fetch (emscripten_fetch) does the transfer and TLS,
// on the same contract as the desktop's libcurl client. Send() only starts a transfer; the
// browser's answer is recorded by its callbacks between frames, and Poll(), once a frame,
// completes what has settled and gives up on what has passed its deadline. Nothing here logs.
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "net/HttpClient.h"
#include "net/HttpTransfer.h"

namespace vx {

namespace {

void OnSettled(emscripten_fetch_t* fetch) {
    if (auto* t = static_cast<HttpTransfer*>(fetch->userData)) t->settled = true;
}

void OnProgress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<HttpTransfer*>(fetch->userData);
    if (!t) return;
    const uint64_t seen =
        std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > t->maxBytes) {
        t->overCap = true;
        t->settled = true;
    }
}

}  // namespace

HttpClient::HttpClient(std::string caBundle) : caBundle_(std::move(caBundle)) {
    multi_ = this;  // the browser is the engine; there is nothing to make
}

HttpClient::~HttpClient() {
    CancelAll();
}

HttpRequest HttpClient::Send(HttpCall call) {
    const HttpLimits& limits = call.limits ? *call.limits : limits_;
    const std::shared_ptr<HttpTransfer> t = NewTransfer(call, limits);
    auto fail = [&](const char* why) { return Failed(t, why); };
    if (const char* why = Refusal(*t)) return fail(why);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, call.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = t.get();
    attr.onsuccess = OnSettled;
    attr.onerror = OnSettled;
    attr.onprogress = OnProgress;
    // The deadline is Poll's, on our clock; the browser's own time-out backs it up.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, limits.deadlineMilliseconds));
    for (const auto& [name, value] : call.headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    for (const std::string& text : t->headerText) t->headerPointers.push_back(text.c_str());
    t->headerPointers.push_back(nullptr);
    attr.requestHeaders = t->headerPointers.data();
    if (call.method == HttpMethod::Post) {
        attr.requestData = t->upload.data();
        attr.requestDataSize = t->upload.size();
    }
    t->fetch = emscripten_fetch(&attr, t->url.c_str());
    if (!t->fetch) return fail("cannot start a transfer");
    t->client = this;
    active_.push_back(t);
    return HttpRequest(t);
}

void HttpClient::Poll() {
    if (active_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // Complete() takes a transfer out of active_, so walk a copy.
    std::vector<std::shared_ptr<HttpTransfer>> running = active_;
    for (const std::shared_ptr<HttpTransfer>& t : running) {
        const bool late = t->deadlineMilliseconds > 0 &&
                          now - t->started >= std::chrono::milliseconds(t->deadlineMilliseconds);
        if (t->settled) {
            Complete(*t, 0);
        } else if (late) {
            Complete(*t, 1);
        }
    }
}

// `code` 1: the deadline passed before the browser settled.
void HttpClient::Complete(HttpTransfer& t, int code) {
    HttpResponse& r = t.response;
    emscripten_fetch_t* f = t.fetch;
    r.status = code == 0 && f ? f->status : 0;
    if (t.overCap) {
        r.status = 0;
        r.error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (code == 1) {
        r.error = "no whole answer within the deadline of " +
                  std::to_string(t.deadlineMilliseconds) + " ms";
    } else if (r.status == 0) {
        // The browser says no more than this (a network error, a refused certificate, CORS).
        r.error = "the browser could not fetch the address";
    } else {
        if (f->numBytes > t.maxBytes) {
            t.overCap = true;
            r.error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
        } else {
            r.body.assign(f->data, static_cast<size_t>(f->numBytes));
        }
        if (r.error.empty() && r.status >= 400) {
            r.error = "HTTP " + std::to_string(r.status);
            if (f->statusText[0]) r.error += std::string(" ") + f->statusText;
        }
    }
    if (!r.error.empty() && r.status < 400) r.body.clear();
    r.finished = true;
    Remove(t);
}

void HttpClient::Remove(HttpTransfer& t) {
    if (t.fetch) {
        t.fetch->userData = nullptr;
        emscripten_fetch_close(t.fetch);  // ends one still running
        t.fetch = nullptr;
    }
    t.client = nullptr;
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const std::shared_ptr<HttpTransfer>& p) { return p.get() == &t; });
    if (it != active_.end()) active_.erase(it);
}

}  // namespace vx
