#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"

namespace vx {
struct PushReceived;
struct PushOpenedResult;
}  // namespace vx

// Receives the additional data (an object of any values) and the text of a notification.
using NotificationRecieved = std::function<void(const nlohmann::json&, const std::string&)>;

// Registers the device with the push SDK so the publisher can send notifications to the game,
// hands the data of incoming notifications to OnNotificationRecieved, and sends a notification
// to another player through the push SDK or through the publisher's web API.
class PushNotification : public vx::ComponentOf<PushNotification> {
  public:
    static inline GameStatic<vx::Handle<PushNotification>> Instance;
    static inline GameStatic<NotificationRecieved> OnNotificationRecieved;

    std::string appId;  // the push SDK's application id; the "push_app_id" build setting

    void OnWake() override;
    void OnFirstFrame() override;

    // Registers with the push SDK: the same application id and handlers every time, so a second
    // run (the store-ready chain's, a reloaded scene's) leaves one registration.
    static void Init();
    // Whether Init has registered the live instance with the push SDK.
    static bool IsRegistered() { return Instance && Instance->registered_; }
    static void SetUserId(const std::string& userId);
    // Through the push SDK: `content` (language -> text) to `userId`; success(true) on the SDK's
    // success, success(false) on its failure.
    static void SendNotification(const std::string& userId,
                                 const std::map<std::string, std::string>& content,
                                 std::function<void(bool)> success);
    // Through the publisher's web API ("/PushNotification/send"): response(true) when it
    // answered with a success status; otherwise one log line and response(false).
    static vx::Sequence SendNotification(std::string userId, std::string key, std::string value,
                                         std::string message, std::function<void(bool)> response);

    static void HandleNotificationReceived(const vx::PushReceived& notification);
    static void HandleNotificationOpened(const vx::PushOpenedResult& result);

  private:
    bool registered_ = false;
};
