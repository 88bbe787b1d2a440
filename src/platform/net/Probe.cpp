#include "net/Probe.h"

#include <curl/curl.h>

#include <mutex>

namespace vx::Probe {

namespace {
// The first bytes of the answer are enough: stop there.
size_t OnFirstBytes(char*, size_t, size_t, void* user) {
    *static_cast<bool*>(user) = true;
    return 0;
}
}  // namespace

bool CanOpen(const std::string& url, const std::string& caBundle, long timeoutSeconds) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (url.rfind("https://", 0) != 0) return false;
    CURL* e = curl_easy_init();
    if (!e) return false;
    bool gotBytes = false;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnFirstBytes);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &gotBytes);
    const CURLcode result = curl_easy_perform(e);
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(e);
    if (result == CURLE_OK) return status > 0 && status < 400;
    return result == CURLE_WRITE_ERROR && gotBytes && status < 400;
}

}  // namespace vx::Probe
