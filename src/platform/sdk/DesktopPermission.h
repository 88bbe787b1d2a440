#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/AndroidBridge.h"

namespace vx {

// The desktop's stand-in for the plugin's permission class ("nembra.nativeactivity.Permission"):
// hasPermission, isPermissionDeniedForever and requestPermission with the permission's name. A
// request is answered as a phone's dialog would be — later, by a scene message to the object
// "NativeActivity" (_OnPermissionGranted, _OnPermissionDeniedOnce or _OnPermissionDeniedForever
// with the name) — and the answer is the build setting "share_permission" ("granted", "denied",
// "denied_forever"; anything else grants) unless one is fixed. A granted permission stays granted
// and one denied for good stays denied, for the program's life, and both are answered at once.
class DesktopPermission final : public AndroidClass {
  public:
    static constexpr const char* kClassName = "nembra.nativeactivity.Permission";
    static constexpr const char* kSettingKey = "share_permission";

    enum class Answer { Grant, DenyOnce, DenyForever };
    static Answer AnswerOf(std::string_view setting);

    explicit DesktopPermission(std::optional<Answer> fixed = std::nullopt) : fixed_(fixed) {}

    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override;

    int requests() const { return requests_; }

  private:
    void Request(const std::string& permission);

    std::optional<Answer> fixed_;
    std::set<std::string, std::less<>> granted_, deniedForever_;
    int requests_ = 0;
};

}  // namespace vx
