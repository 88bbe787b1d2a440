#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/PushSdk.h"

namespace vx {

class SettingsStore;

// The desktop's push SDK. The device's registration (a device id made once) and its external
// user id live in the settings store, so they last across runs. A notification posted to this
// device's own external id comes back on a later frame, raises the received handler and is
// shown as a toast (sdk/PushToast.h) — the desktop has no notification shade, so the toast stands
// for it whatever the in-focus option says. A post to any other id answers failure: no other
// device is reachable from here. The build setting "push_external_user_id", when set, is the
// device's external user id from its registration on, as a phone's app would set it.
class DesktopPushSdk final : public PushSdk {
  public:
    static constexpr const char* kDeviceIdKey = "push_device_id";
    static constexpr const char* kExternalUserIdKey = "push_external_user_id";
    static constexpr const char* kExternalUserIdSetting = "push_external_user_id";

    explicit DesktopPushSdk(SettingsStore& settings);

    void SetInFocusDisplaying(PushInFocusDisplay display) override { inFocus_ = display; }
    void SetExternalUserId(std::string userId) override;
    void PostNotification(nlohmann::json description, Answer onSuccess, Answer onFailure) override;
    void DeliverNotifications() override;

    bool registered() const { return registered_; }
    std::string deviceId() const;
    std::string externalUserId() const;
    const std::string& appId() const { return registration_.appId; }
    PushInFocusDisplay inFocusDisplaying() const { return inFocus_; }

  protected:
    void FinishInit(Registration registration) override;

  private:
    struct Pending {
        uint64_t postedFrame;
        bool delivered;  // to this device; else answered with failure
        PushPayload payload;
        nlohmann::json answer;
        Answer onSuccess, onFailure;
    };
    SettingsStore& settings_;
    Registration registration_;
    bool registered_ = false;
    PushInFocusDisplay inFocus_ = PushInFocusDisplay::Notification;
    std::vector<Pending> pending_, due_;
    uint64_t posts_ = 0;
};

}  // namespace vx
