/*
 * Plays both the push service and the device for notifications that a player sends to himself.
 * FinishInit has to run first, since a post before it is queued as a failure. PostNotification
 * checks the description, builds the answer and puts one entry in the pending queue, whether it
 * succeeded or not. DeliverNotifications, called on a later frame, empties that queue and runs the
 * callbacks, the toast and the received handler. The device id and the external user id live in
 * the settings store and outlast the run.
 */
#include "sdk/DesktopPushSdk.h"

#include <cstdio>
#include <random>

#include "core/Engine.h"
#include "sdk/PushPayloadReader.h"
#include "sdk/PushToast.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"

namespace vx {

namespace {

// Without an engine the frame is 0, and since delivery needs an earlier frame than the current
// one, nothing is delivered until an engine counts frames.
uint64_t FrameNow() {
    return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
}

std::string NewDeviceId() {
    std::random_device device;
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    // Two 64-bit numbers as 16 hex digits each, plus the terminator, take 33 of the 40 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                  static_cast<unsigned long long>(bits()));
    return text;
}

// The English text of a language map, else its first text.
std::string Localised(const nlohmann::json& texts) {
    if (!texts.is_object()) return {};
    if (auto en = texts.find("en"); en != texts.end() && en->is_string()) return *en;
    for (const auto& v : texts)
        if (v.is_string()) return v;
    return {};
}

}  // namespace

DesktopPushSdk::DesktopPushSdk(SettingsStore& settings) : settings_(settings) {}

void DesktopPushSdk::FinishInit(Registration registration) {
    registration_ = std::move(registration);
    // The id is made once and then reused, so the device keeps its identity between runs.
    if (settings_.GetString(kDeviceIdKey).empty()) settings_.SetString(kDeviceIdKey, NewDeviceId());
    // A non-empty build setting wins over the stored user id; an empty one leaves the stored id
    // alone.
    if (const std::string id = BuildSettings::Get(kExternalUserIdSetting);
        !id.empty() && id != externalUserId())
        SetExternalUserId(id);
    registered_ = true;
}

std::string DesktopPushSdk::deviceId() const {
    return settings_.GetString(kDeviceIdKey);
}

std::string DesktopPushSdk::externalUserId() const {
    return settings_.GetString(kExternalUserIdKey);
}

void DesktopPushSdk::SetExternalUserId(std::string userId) {
    settings_.SetString(kExternalUserIdKey, userId);
}

void DesktopPushSdk::PostNotification(nlohmann::json description, Answer onSuccess,
                                      Answer onFailure) {
    Pending p{FrameNow(), false, {}, {}, std::move(onSuccess), std::move(onFailure)};
    // Moves the entry into the queue, so p is spent afterwards and each caller must return at
    // once.
    auto fail = [&](const char* why) {
        p.answer = {{"errors", nlohmann::json::array({why})}};
        pending_.push_back(std::move(p));
    };
    if (!registered_) return fail("this device is not registered");
    const std::string contents = description.is_object() && description.contains("contents")
                                     ? Localised(description["contents"])
                                     : std::string();
    if (contents.empty()) return fail("Notification contents must not be empty");
    // A post reaches this device only if its own external id is in the list. With no id set, no
    // entry can match and the post fails.
    const std::string self = externalUserId();
    bool toSelf = false;
    if (auto ids = description.find("include_external_user_ids");
        ids != description.end() && ids->is_array())
        for (const auto& id : *ids)
            if (id.is_string() && !self.empty() && id.get<std::string>() == self) toSelf = true;
    if (!toSelf) return fail("All included players are not subscribed");

    // What the service would deliver, read back the way a message from it is read.
    nlohmann::json message = {{"contents", description["contents"]}};
    // Only these fields travel on with the contents; anything else in the description has no
    // effect on what is shown.
    for (const char* key : {"headings", "data"})
        if (auto it = description.find(key); it != description.end()) message[key] = *it;
    std::string error;
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw from dump.
    std::optional<PushPayload> payload = PushPayloadReader::Read(
        message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), error);
    if (!payload) {
        const std::string why = "Notification refused: " + error;
        return fail(why.c_str());
    }
    p.delivered = true;
    p.payload = std::move(*payload);
    // The counter moves only for accepted posts, so the first one is "desktop-1" however many
    // failed before it.
    p.answer = {{"id", "desktop-" + std::to_string(++posts_)}, {"recipients", 1}};
    pending_.push_back(std::move(p));
}

void DesktopPushSdk::DeliverNotifications() {
    if (pending_.empty()) return;
    const uint64_t now = FrameNow();
    // Only what was posted on an earlier frame; handlers may post again, for a later one.
    due_.clear();
    // Due entries are moved out in posting order before any callback runs. A handler that posts
    // again then grows pending_ and not the list being walked. An entry posted on frame 7 stays
    // through frame 7 and goes out on frame 8.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->postedFrame < now) {
            due_.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due_) {
        if (!p.delivered) {
            if (p.onFailure) p.onFailure(p.answer);
            continue;
        }
        // The sender hears of success before the toast appears and before the received handler
        // runs.
        if (p.onSuccess) p.onSuccess(p.answer);
        PushToast::Show(p.payload.title, p.payload.body);
        if (registration_.received) registration_.received(PushReceived{p.payload});
    }
    // Releases the callbacks and payloads now, instead of holding them until the next delivery.
    due_.clear();
}

}  // namespace vx
