#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "net/HttpRequest.h"

namespace vx {

// One transfer's state, shared by its request and, while it runs, the client. The client
// pointer goes null when the transfer leaves the client (finished, cancelled, or client gone).
struct HttpTransfer {
    HttpClient* client = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string upload;  // POST body; libcurl reads it in place
    size_t maxBytes = 0;
    long deadlineMilliseconds = 0;
    std::chrono::steady_clock::time_point started;
    bool overCap = false;
    std::string statusLine;  // of the last response (after redirects)
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace vx
