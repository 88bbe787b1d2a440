/*
 * Turns a share call into a PNG on disk and a card on screen. CallStatic checks the method name,
 * the argument count, the Base64 and the PNG signature in that order, and the first failure ends
 * the call. A wrong method name is only logged; the later failures also raise a card. The result
 * is an empty string on every path, so the outcome shows only in the log, the card and lastSaved_,
 * which keeps the earlier path when a share fails.
 */
#include "sdk/DesktopShare.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "sdk/Base64.h"
#include "sdk/PushToast.h"
#include "storage/DataFolder.h"
#include "sys/Clock.h"
#include "sys/Log.h"

namespace vx {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// share-20261224-153012-345.png (UTC, to the millisecond), with -2, -3... if that one is taken.
std::string NewSharePath() {
    const auto now = SystemNow();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The part of the time below a whole second, 0 to 999: 1345 ms since the epoch leaves 345. It
    // is padded to three digits below, so 7 becomes "-007" and names sort in time order.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(ms));
    const std::string base = DataFolder() + "/share-" + stamp + millis;
    std::string path = base + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace

std::string DesktopShare::CallStatic(std::string_view method,
                                     const std::vector<std::string>& args) {
    if (method != "shareImage") {
        Log("android: NativeShare has no method " + std::string(method));
        return {};
    }
    if (args.size() != 3) {
        Log("android: NativeShare.shareImage takes a title, a message and a picture");
        PushToast::Show("", kNotSaved);
        return {};
    }
    const std::optional<std::vector<uint8_t>> png = Base64Decode(args[2]);
    if (!png) {
        Log("android: share dropped: the picture is not Base64");
        PushToast::Show("", kNotSaved);
        return {};
    }
    // The size is compared first, so memcmp never reads past a picture shorter than eight bytes.
    // Nothing after the signature is looked at.
    if (png->size() < sizeof kPngSignature ||
        std::memcmp(png->data(), kPngSignature, sizeof kPngSignature) != 0) {
        Log("android: share dropped: the picture is not a PNG");
        PushToast::Show("", kNotSaved);
        return {};
    }
    const std::string path = NewSharePath();
    if (!WriteFile(path, *png)) {
        Log("android: share dropped: " + path + " could not be written");
        PushToast::Show("", kNotSaved);
        return {};
    }
    lastSaved_ = path;
    Log("android: shared picture saved as " + path);
    PushToast::Show(kSavedTo, std::filesystem::path(path).filename().string());
    return {};
}

}  // namespace vx
