/*
 * Records calls and plays back scripted outcomes. Posts wait for DeliverNotifications, while
 * Receive and Open raise their handlers straight away. The mutex guards registration_ alone, so
 * the other members are not protected against use from several threads.
 */
#include "sdk/PushSdkDouble.h"

namespace vx {

void PushSdkDouble::FinishInit(Registration registration) {
    Init init{registration.appId, registration.senderProjectNumber, nullptr, nullptr};
    // target matches only a function pointer of exactly this type; a lambda stored in the handler
    // leaves null here.
    if (auto* f = registration.received.target<void (*)(const PushReceived&)>()) init.received = *f;
    if (auto* f = registration.opened.target<void (*)(const PushOpenedResult&)>()) init.opened = *f;
    inits.push_back(init);
    std::lock_guard<std::mutex> lock(mutex_);
    registration_ = std::move(registration);
}

void PushSdkDouble::PostNotification(nlohmann::json description, Answer onSuccess,
                                     Answer onFailure) {
    posts.push_back(std::move(description));
    Waiting w{std::move(onSuccess), std::move(onFailure)};
    // Hang is decided when the post is made, success or failure when it is delivered: a post made
    // under Succeed fails if postAnswer is Fail by then.
    if (postAnswer == PostAnswer::Hang)
        hanging_.push_back(std::move(w));
    else
        waiting_.push_back(std::move(w));
}

void PushSdkDouble::DeliverNotifications() {
    if (waiting_.empty()) return;
    // Taken out of the member first, so a callback that posts again adds to an empty list and is
    // answered on the next delivery, without disturbing this loop.
    std::vector<Waiting> now = std::move(waiting_);
    waiting_.clear();
    for (Waiting& w : now) {
        if (postAnswer == PostAnswer::Fail) {
            if (w.onFailure) w.onFailure({{"errors", nlohmann::json::array({"scripted failure"})}});
        } else if (w.onSuccess) {
            w.onSuccess({{"id", "double"}, {"recipients", 1}});
        }
    }
}

void PushSdkDouble::Receive(PushPayload payload) {
    ReceivedHandler handler;
    {
        // Copied under the lock but called outside it, so a handler can initialise again without
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        handler = registration_.received;
    }
    if (handler) handler(PushReceived{std::move(payload)});
}

void PushSdkDouble::Open(PushPayload payload, std::string actionId) {
    OpenedHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handler = registration_.opened;
    }
    if (handler) handler(PushOpenedResult{PushReceived{std::move(payload)}, std::move(actionId)});
}

}  // namespace vx
