#include "net/Probe.h"

#include "net/HttpClient.h"

namespace vx::Probe {

bool CanOpen(const std::string& url, const std::string& caBundle, long timeoutSeconds) {
    // A client of its own: the engine's is the frame's, and this call blocks its caller.
    HttpClient client(caBundle);
    HttpLimits limits;
    limits.connectTimeoutSeconds = timeoutSeconds;
    limits.lowSpeedSeconds = timeoutSeconds;
    limits.deadlineMilliseconds = timeoutSeconds * 1000;
    limits.maxResponseBytes = 0;  // the first byte of the body is enough: the transfer ends there
    HttpCall call;
    call.url = url;
    call.limits = client.limits().AtMost(limits);
    const HttpResponse answer = client.Fetch(std::move(call));
    return answer.status > 0 && answer.status < 400 && (answer.ok() || answer.tooLarge);
}

}  // namespace vx::Probe
