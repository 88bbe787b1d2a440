/*
 * Passes permission questions to the Android plugin through the bridge and turns its later answers
 * into events. RequestPremission returns nothing; the answer arrives in OnMessage, which picks a
 * receiver by method name, and that receiver raises the matching event. The two yes-or-no queries
 * return their answer directly.
 */
#include "services/NativeActivity.h"

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "sdk/AndroidBridge.h"

void NativeActivity::OnWake() {
    // A duplicate returns before it takes the name or is kept across loads, so the first instance
    // stays the one the plugin's messages are addressed to.
    if (Instance) {
        vx::Engine::Current().Destroy(&object());
        return;
    }
    Instance = this;
    object().SetName(kObjectName);
    vx::Engine::Current().KeepAcrossLoads(&object());
}

bool NativeActivity::OnMessage(std::string_view method, std::string_view argument) {
    // A component that is not the kept instance raises nothing and returns false, as for an
    // unknown method name.
    if (Instance.get() != this) return false;
    const std::string permission(argument);
    if (method == "_OnPermissionGranted")
        _OnPermissionGranted(permission);
    else if (method == "_OnPermissionDeniedOnce")
        _OnPermissionDeniedOnce(permission);
    else if (method == "_OnPermissionDeniedForever")
        _OnPermissionDeniedForever(permission);
    else
        return false;
    return true;
}

bool NativeActivity::IsPermitted(AndroidPermission permission) {
    return vx::Context().Get<vx::AndroidBridge>().CallStaticBool(kPermissionClass, "hasPermission",
                                                                 {GetPermissionString(permission)});
}

bool NativeActivity::IsPermissionDeniedForever(AndroidPermission permission) {
    return vx::Context().Get<vx::AndroidBridge>().CallStaticBool(
        kPermissionClass, "isPermissionDeniedForever", {GetPermissionString(permission)});
}

void NativeActivity::RequestPremission(AndroidPermission permission) {
    vx::Context().Get<vx::AndroidBridge>().CallStatic(kPermissionClass, "requestPermission",
                                                      {GetPermissionString(permission)});
}

std::string NativeActivity::GetPermissionString(AndroidPermission permittion) {
    return "android.permission." + std::string(AndroidPermissionName(permittion));
}

// One event serves all permissions, so a subscriber has to compare the text with the permission it
// asked for, as GetPermissionString spells it.
void NativeActivity::_OnPermissionGranted(const std::string& permission) {
    OnPermissionGranted.Raise(permission);
}

void NativeActivity::_OnPermissionDeniedOnce(const std::string& permission) {
    OnPermissionDeniedOnce.Raise(permission);
}

void NativeActivity::_OnPermissionDeniedForever(const std::string& permission) {
    OnPermissionDeniedForever.Raise(permission);
}
