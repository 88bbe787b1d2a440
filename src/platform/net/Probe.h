#pragma once

#include <string>

namespace vx::Probe {

// Opens `url` through the HTTPS client's own transfer and checks (https only, in any case;
// certificate and host checked against `caBundle`, empty: the system's; nothing logged) and ends
// it as soon as the answer's body begins. True when the server answered with a status below 400
// within `timeoutSeconds`. It blocks its caller for up to that long: never call it from the frame
// loop.
bool CanOpen(const std::string& url, const std::string& caBundle, long timeoutSeconds);

}  // namespace vx::Probe
