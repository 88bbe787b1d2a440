/*
 * Connects the game to the push SDK and sends notifications by two routes. OnWake records the
 * game's thread and the live instance, and OnFirstFrame then registers the two static handlers
 * through Init. Both handlers pass their payload to DeliverOnMainLoop, which brings it to the
 * game's thread before Deliver calls the listener. Of the two sends, one reports through the SDK's
 * callbacks and the other is a sequence that waits for the web API's answer frame by frame.
 */
#include "services/PushNotification.h"

#include <thread>

#include "core/Engine.h"
#include "net/HttpClient.h"
#include "sdk/PushSdk.h"
#include "services/CrossPromotionHttpService.h"
#include "services/PostNVM.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace {

// The game's thread, where every handler runs; an SDK that calls from elsewhere is forwarded.
std::thread::id g_mainThread = std::this_thread::get_id();

// The listener is looked up at delivery, so a posted payload goes to the one set when the task
// runs. A notification without additional data is dropped, even if it has text.
void Deliver(const vx::PushPayload& payload) {
    const NotificationRecieved& listener = PushNotification::OnNotificationRecieved;
    if (payload.additionalData && listener) listener(*payload.additionalData, payload.body);
}

// Takes the payload by value because the posted task runs after the SDK's handler has returned.
// Without a current engine there is no loop to post to, so the calling thread delivers.
void DeliverOnMainLoop(vx::PushPayload payload) {
    if (std::this_thread::get_id() == g_mainThread || !vx::Engine::HasCurrent()) {
        Deliver(payload);
        return;
    }
    vx::Engine::Current().Post([payload = std::move(payload)] { Deliver(payload); });
}

}  // namespace

void PushNotification::OnWake() {
    g_mainThread = std::this_thread::get_id();
    vx::RegisterInstance(Instance, this);
    // An id that was set before waking is kept; the build setting only fills an empty one.
    if (appId.empty()) appId = vx::BuildSettings::Get("push_app_id");
}

void PushNotification::OnFirstFrame() {
    Init();
}

void PushNotification::Init() {
    // Init is static and may be called while no component is awake; there is then no application
    // id to register with.
    if (!Instance) return;
    vx::PushSdk& sdk = vx::Context().Get<vx::PushSdk>();
    sdk.StartInit(Instance->appId, "")
        .HandleNotificationReceived(&PushNotification::HandleNotificationReceived)
        .HandleNotificationOpened(&PushNotification::HandleNotificationOpened)
        .EndInit();
    sdk.SetInFocusDisplaying(vx::PushInFocusDisplay::None);
    Instance->registered_ = true;
}

void PushNotification::SetUserId(const std::string& userId) {
    vx::Context().Get<vx::PushSdk>().SetExternalUserId(userId);
}

void PushNotification::SendNotification(const std::string& userId,
                                        const std::map<std::string, std::string>& content,
                                        std::function<void(bool)> success) {
    nlohmann::json description;
    description["contents"] = content;
    description["include_external_user_ids"] = nlohmann::json::array({userId});
    vx::Context().Get<vx::PushSdk>().PostNotification(
        std::move(description),
        [success](const nlohmann::json&) {
            if (success) success(true);
        },
        [success](const nlohmann::json&) {
            if (success) success(false);
        });
}

// The strings are taken by value because the sequence is suspended while the request runs, and
// references could outlive the caller's arguments.
vx::Sequence PushNotification::SendNotification(std::string userId, std::string key,
                                                std::string value, std::string message,
                                                std::function<void(bool)> response) {
    // The values fill PostNVM in the order of its fields, so reordering the struct would silently
    // send them under the wrong keys.
    PostNVM body{vx::BuildSettings::Get("package_id"), std::move(userId), std::move(key),
                 std::move(value), std::move(message)};
    vx::HttpCall call;
    call.method = vx::HttpMethod::Post;
    call.url = CrossPromotionHttpService::BaseUrl() + "/PushNotification/send";
    call.headers = {{"Content-Type", "application/json"}};
    call.body = body.ToJson();
    call.limits = CrossPromotionHttpService::AnswerIgnoredLimits();
    vx::HttpRequest request = vx::Context().Get<vx::HttpClient>().Send(std::move(call));
    while (!request.done()) co_await vx::NextFrame{};
    const bool ok = request.response().ok();
    if (!ok) vx::Log("push: send failed: " + request.response().error);
    if (response) response(ok);
}

void PushNotification::HandleNotificationReceived(const vx::PushReceived& notification) {
    DeliverOnMainLoop(notification.payload);
}

void PushNotification::HandleNotificationOpened(const vx::PushOpenedResult& result) {
    DeliverOnMainLoop(result.notification.payload);
}
