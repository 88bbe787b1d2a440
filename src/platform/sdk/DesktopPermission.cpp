/*
 * Answers permission queries from two sets held in memory and lets a request change them.
 * CallStatic picks the method by name; the two queries return "true" or "false" directly, while a
 * request returns an empty string and sends its outcome as a scene message. Until a permission has
 * been requested, both queries say "false", whatever the build setting holds.
 */
#include "sdk/DesktopPermission.h"

#include "core/Engine.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx {

DesktopPermission::Answer DesktopPermission::AnswerOf(std::string_view setting) {
    if (setting == "denied") return Answer::DenyOnce;
    if (setting == "denied_forever") return Answer::DenyForever;
    return Answer::Grant;
}

std::string DesktopPermission::CallStatic(std::string_view method,
                                          const std::vector<std::string>& args) {
    if (args.size() != 1) {
        Log("android: Permission." + std::string(method) + " takes one permission name");
        return {};
    }
    const std::string& permission = args[0];
    if (method == "hasPermission") return granted_.contains(permission) ? "true" : "false";
    if (method == "isPermissionDeniedForever")
        return deniedForever_.contains(permission) ? "true" : "false";
    if (method == "requestPermission") {
        Request(permission);
        return {};
    }
    Log("android: Permission has no method " + std::string(method));
    return {};
}

void DesktopPermission::Request(const std::string& permission) {
    ++requests_;
    Answer answer = fixed_ ? *fixed_ : AnswerOf(BuildSettings::Get(kSettingKey));
    // An earlier lasting answer overrides the fixed or configured one. This also keeps the sets
    // apart: a granted name can't reach the deny branch, nor a denied one the grant branch.
    if (granted_.contains(permission)) answer = Answer::Grant;
    if (deniedForever_.contains(permission)) answer = Answer::DenyForever;
    const char* receiver = "_OnPermissionGranted";
    switch (answer) {
        case Answer::Grant:
            granted_.insert(permission);
            break;
        // Nothing is remembered here, so the next request for the same name is decided afresh.
        case Answer::DenyOnce:
            receiver = "_OnPermissionDeniedOnce";
            break;
        case Answer::DenyForever:
            deniedForever_.insert(permission);
            receiver = "_OnPermissionDeniedForever";
            break;
    }
    Log("android: permission " + permission + " answered " + receiver);
    // The scene message arrives at the next delivery, as a phone's dialog answers later.
    if (Engine::HasCurrent())
        Engine::Current().SendSceneMessage("NativeActivity", receiver, permission);
}

}  // namespace vx
