#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sdk/PushSdk.h"

namespace vx {

// For tests: keeps every initialisation and post, and answers posts as scripted on the next
// delivery. Notifications are scripted with Receive and Open, which raise the handlers at once
// on the calling thread — from another thread too, as a real SDK may.
class PushSdkDouble final : public PushSdk {
  public:
    enum class PostAnswer { Succeed, Fail, Hang };

    struct Init {
        std::string appId, senderProjectNumber;
        // The handlers' targets when they are plain functions (null otherwise).
        void (*received)(const PushReceived&);
        void (*opened)(const PushOpenedResult&);
    };

    PostAnswer postAnswer = PostAnswer::Succeed;
    std::vector<Init> inits;
    std::vector<nlohmann::json> posts;
    std::vector<PushInFocusDisplay> inFocusCalls;
    std::vector<std::string> externalUserIds;

    bool registered() const { return !inits.empty(); }
    void SetInFocusDisplaying(PushInFocusDisplay display) override {
        inFocusCalls.push_back(display);
    }
    void SetExternalUserId(std::string userId) override {
        externalUserIds.push_back(std::move(userId));
    }
    void PostNotification(nlohmann::json description, Answer onSuccess, Answer onFailure) override;
    void DeliverNotifications() override;

    // Raise the current handlers (nothing without an initialisation).
    void Receive(PushPayload payload);
    void Open(PushPayload payload, std::string actionId = {});

  protected:
    void FinishInit(Registration registration) override;

  private:
    std::mutex mutex_;
    Registration registration_;
    struct Waiting {
        Answer onSuccess, onFailure;
    };
    std::vector<Waiting> waiting_, hanging_;
};

}  // namespace vx
