/*
 * Finds an Android class by its registered name and forwards static calls to it, answering an
 * empty text when the lookup fails.
 */
#include "sdk/AndroidBridge.h"

#include "sys/Log.h"

namespace vx {

void AndroidBridge::Register(std::string className, std::unique_ptr<AndroidClass> impl) {
    classes_[std::move(className)] = std::move(impl);
}

bool AndroidBridge::Has(std::string_view className) const {
    return classes_.find(className) != classes_.end();
}

std::string AndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                      const std::vector<std::string>& args) {
    const auto it = classes_.find(className);
    // A name registered with a null pointer is treated as missing, so the call below has an
    // object.
    if (it == classes_.end() || !it->second) {
        Log("android: no class " + std::string(className) + " for " + std::string(method));
        return {};
    }
    return it->second->CallStatic(method, args);
}

}  // namespace vx
