#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "services/AndroidPermission.h"

// The game's side of the publisher's Android permission plugin. One instance lives for the
// whole program on an object named "NativeActivity", the name the plugin's answers are sent to
// as scene messages; a second one, made by a reloaded scene, destroys its own object.
class NativeActivity : public vx::ComponentOf<NativeActivity> {
  public:
    static constexpr const char* kPermissionClass = "nembra.nativeactivity.Permission";
    static constexpr const char* kObjectName = "NativeActivity";

    // Takes the permission's text ("android.permission.WRITE_EXTERNAL_STORAGE").
    using Permission = std::function<void(const std::string&)>;
    using PermissionEvent = vx::Event<const std::string&>;

    static inline GameStatic<vx::Handle<NativeActivity>> Instance;
    // Raised by the receivers below. Subscribers keep the vx::Subscription for as long as they
    // listen, so a destroyed subscriber leaves no handler behind.
    static inline GameStatic<PermissionEvent> OnPermissionGranted;
    static inline GameStatic<PermissionEvent> OnPermissionDeniedOnce;
    static inline GameStatic<PermissionEvent> OnPermissionDeniedForever;

    void OnWake() override;
    bool OnMessage(std::string_view method, std::string_view argument) override;

    static bool IsPermitted(AndroidPermission permission);
    static bool IsPermissionDeniedForever(AndroidPermission permission);
    // The answer comes later, as one of the three events.
    static void RequestPremission(AndroidPermission permission);
    static std::string GetPermissionString(AndroidPermission permittion);

    // The plugin's answers.
    void _OnPermissionGranted(const std::string& permission);
    void _OnPermissionDeniedOnce(const std::string& permission);
    void _OnPermissionDeniedForever(const std::string& permission);
};
