#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vx {

// What a push notification carries: its text, an optional title, and the sender's additional
// data (an object of any values), absent when the sender gave none.
struct PushPayload {
    std::string title;
    std::string body;
    std::optional<nlohmann::json> additionalData;
};

// A notification that arrived.
struct PushReceived {
    PushPayload payload;
};

// A notification the player opened (tapped).
struct PushOpenedResult {
    PushReceived notification;
    std::string actionId;
};

// How a notification that arrives while the game is in front is shown by the SDK.
enum class PushInFocusDisplay { None, InAppAlert, Notification };

// The push SDK: registers the device, takes this device's external user id, posts notifications
// to other devices by their external ids, and hands incoming notifications to the game.
//
// Contract for every implementation:
// - StartInit(appId) returns a builder; the handlers set on it take effect with EndInit, which
//   registers the device. Initialising again replaces the handlers (never adds a second set) and
//   leaves the device registered under the same id.
// - Handlers and the answers of PostNotification run on the main loop, from
//   DeliverNotifications, never inside the call that caused them.
// - PostNotification takes a description: "contents" (an object of language -> text),
//   "include_external_user_ids" (a list of ids), optionally "headings" and "data". Exactly one
//   of its two answers follows, with the service's answer as an object.
class PushSdk {
  public:
    using ReceivedHandler = std::function<void(const PushReceived&)>;
    using OpenedHandler = std::function<void(const PushOpenedResult&)>;
    using Answer = std::function<void(const nlohmann::json&)>;

    struct Registration {
        std::string appId;
        std::string senderProjectNumber;
        ReceivedHandler received;
        OpenedHandler opened;
    };

    class Builder {
      public:
        Builder& HandleNotificationReceived(ReceivedHandler handler) {
            registration_.received = std::move(handler);
            return *this;
        }
        Builder& HandleNotificationOpened(OpenedHandler handler) {
            registration_.opened = std::move(handler);
            return *this;
        }
        void EndInit() { sdk_->FinishInit(std::move(registration_)); }

      private:
        friend class PushSdk;
        Builder(PushSdk& sdk, Registration r) : sdk_(&sdk), registration_(std::move(r)) {}
        PushSdk* sdk_;
        Registration registration_;
    };

    virtual ~PushSdk() = default;

    // Reached as Context().Get<PushSdk>(); with none installed, one where nothing registers,
    // nothing arrives and every post fails on the next delivery.
    static PushSdk& Absent();
    // Its notifications are delivered once a frame, after the network's poll.
    static constexpr int kFrameStep = 2;
    void EachFrame() { DeliverNotifications(); }

    Builder StartInit(std::string appId, std::string senderProjectNumber = {}) {
        return Builder(*this, {std::move(appId), std::move(senderProjectNumber), {}, {}});
    }
    virtual void SetInFocusDisplaying(PushInFocusDisplay display) = 0;
    virtual void SetExternalUserId(std::string userId) = 0;
    virtual void PostNotification(nlohmann::json description, Answer onSuccess,
                                  Answer onFailure) = 0;
    // Raises what has arrived since the last call; the engine calls it once a frame.
    virtual void DeliverNotifications() = 0;

  protected:
    virtual void FinishInit(Registration registration) = 0;
};

}  // namespace vx
