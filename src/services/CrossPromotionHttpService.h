#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "net/HttpRequest.h"

// The cross-promotion service's three calls over the publisher's web API (the "web_api_url"
// build setting). Each returns a sequence for the caller to start; it starts its request on
// `_runner` and ends once the request has been answered, so the requests stop when the runner's
// object is deactivated or destroyed. The access key goes into the address as it is, never
// escaped and never logged.
class CrossPromotionHttpService {
  public:
    using Callback = std::function<void(const std::string&)>;

    static inline GameStatic<vx::Handle<vx::Component>> _runner;

    explicit CrossPromotionHttpService(vx::Component* runner);

    // onSuccess gets the response text (a bare JSON array), onError the error text; either may be
    // empty.
    vx::Sequence GetCrossPromotionList(std::string appId, std::string accessKey, Callback onSuccess,
                                       Callback onError) const;
    // The outcome of a report is dropped (a failure is logged by the request layer).
    vx::Sequence UpdateImpression(std::string sourceAppId, std::string crosspromotionId,
                                  std::string accessKey) const;
    vx::Sequence UpdateClick(std::string sourceAppId, std::string crosspromotionId,
                             std::string accessKey) const;

    // The list's limits: the client's, with a body no bigger than a list can be and an overall
    // deadline of its own.
    static constexpr long kListDeadlineMilliseconds = 30'000;
    static vx::HttpLimits ListLimits();
    // A request whose answer is not read (the reports, the push send): the same deadline, and no
    // more of the answer than an error page.
    static constexpr size_t kIgnoredAnswerBytes = size_t{64} << 10;
    static vx::HttpLimits AnswerIgnoredLimits();

    // The base address, "" when the setting is missing.
    static std::string BaseUrl();
};
