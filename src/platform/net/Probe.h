#pragma once

#include <string>

namespace vx::Probe {

// Opens `url` (https only, certificate and host checked against `caBundle`, empty: the
// system's) with a plain blocking transfer and ends it as soon as the answer begins. True when
// the server answered with a status below 400 within `timeoutSeconds`. It blocks its caller for
// up to that long: never call it from the frame loop.
bool CanOpen(const std::string& url, const std::string& caBundle, long timeoutSeconds);

}  // namespace vx::Probe
