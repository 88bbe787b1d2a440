#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Sequence.h"
#include "net/HttpRequest.h"

// The request layer of the cross-promotion service: JSON over HTTPS, one frame-stepped
// sequence per request that ends when the answer is in. The transfer runs in the engine's HTTPS
// client; the sequence only looks each frame whether it has finished, and stopping the sequence
// (its host going) ends the transfer with no callback.
class CrossPromotionHttpRequest {
  public:
    using Callback = std::function<void(const std::string&)>;

    // GET with "Content-Type: application/json". `error` gets the error text (a transport
    // failure or an error status), `success` the response text. Failures are not logged here.
    // `limits`: the request's own, else the client's.
    static vx::Sequence Get(std::string url, Callback success, Callback error,
                            std::optional<vx::HttpLimits> limits = std::nullopt);
    // POST of `body`'s bytes as they are, with the same header. A failure is logged (the address
    // without its query) before `error` gets its text.
    static vx::Sequence Post(std::string url, std::string body, Callback success, Callback error,
                             std::optional<vx::HttpLimits> limits = std::nullopt);
};
