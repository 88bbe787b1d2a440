#pragma once

#if defined(__EMSCRIPTEN__)
struct emscripten_fetch_t;
#else
#include <curl/curl.h>
#endif

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "net/HttpRequest.h"

namespace vx {

// One transfer's state, shared by its request and, while it runs, the client. The client
// pointer goes null when the transfer leaves the client (finished, cancelled, or client gone).
struct HttpTransfer {
    HttpClient* client = nullptr;
#if defined(__EMSCRIPTEN__)
    emscripten_fetch_t* fetch = nullptr;  // the browser's transfer while it runs
    std::vector<std::string> headerText;  // name, value, ... as the fetch reads them
    std::vector<const char*> headerPointers;
    bool settled = false;  // the browser has answered or given up; Poll completes it
#else
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
#endif
    std::string url;
    std::string upload;  // POST body; libcurl reads it in place
    size_t maxBytes = 0;
    long deadlineMilliseconds = 0;
    std::chrono::steady_clock::time_point started;
    bool overCap = false;
    std::string statusLine;  // of the last response (after redirects)
    HttpResponse response;
#if !defined(__EMSCRIPTEN__)
    char errorBuffer[CURL_ERROR_SIZE] = {};
#endif
};

}  // namespace vx
