/*
 * Checks push notifications in both directions: how PushNotification registers with the PushSdk
 * held by the engine context and passes notifications to its listener, and how it sends them
 * through that SDK or by a web request. Tests that install a PushSdkDouble inspect the exact calls
 * made to it, while the desktop tests use the SDK already in the context, which shows a post to
 * its own user id as a toast. The fixture's listener records what arrives in heard. Answers from
 * those SDKs, and notifications raised on another thread, come on a later frame, so the tests step
 * the engine before expecting them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "core/SceneObject.h"
#include "sdk/DesktopPushSdk.h"
#include "sdk/PushPayloadReader.h"
#include "sdk/PushSdkDouble.h"
#include "sdk/PushToast.h"
#include "services/PushNotification.h"
#include "services/WebApiScene.h"
#include "ui/Text.h"

namespace {

using Switch = vx::test::TestServer::Switch;

// A scene of one PushNotification (its first frame runs Init), with the listener recording.
class PushNotificationTest : public vx::test::WebApiScene {
  protected:
    // One call of the listener, copied so it can be examined later, with the thread it ran on so a
    // test can tell where delivery happened.
    struct Heard {
        nlohmann::json data;
        std::string message;
        std::thread::id thread;
    };
    void SetUp() override {
        WebApiScene::SetUp();
        // The listener is static while the fixture is new for each test, so every set-up points it
        // at its own heard list.
        PushNotification::OnNotificationRecieved = [this](const nlohmann::json& data,
                                                          const std::string& message) {
            heard.push_back({data, message, std::this_thread::get_id()});
        };
    }
    // A test that wants a double installs it before calling this, because Init runs during the
    // step below and registers with whatever SDK the context holds then.
    PushNotification* MakePush() {
        auto* push = engine->Create("PushNotification")->AddComponent<PushNotification>();
        Step();  // its first frame
        return push;
    }
    // Runs the web send to its end and returns its answer. The callback writes to locals of this
    // function, so the stepping goes on until the routine has finished. Counting the answers
    // matters because a send that never called back would otherwise look like an honest false.
    bool SendByWeb(const std::string& message) {
        int answers = 0;
        bool ok = false;
        auto running = host->Start(
            PushNotification::SendNotification("player-2", "gift", "char7", message, [&](bool r) {
                ++answers;
                ok = r;
            }));
        StepUntil([&] { return !running.running(); });
        EXPECT_EQ(answers, 1);
        return ok;
    }
    std::vector<Heard> heard;
};

TEST_F(PushNotificationTest, InitOnTheFirstFrameAndAgainRegistersTheSameWayWithNoDisplayInFocus) {
    vx::PushSdkDouble sdk;
    engine->context().Install<vx::PushSdk>(&sdk);
    PushNotification* push = MakePush();
    EXPECT_EQ(push->appId, kPushAppId);  // the build setting
    ASSERT_EQ(sdk.inits.size(), 1u);
    EXPECT_TRUE(PushNotification::IsRegistered());
    PushNotification::Init();  // the store-ready chain's run
    ASSERT_EQ(sdk.inits.size(), 2u);
    for (const auto& init : sdk.inits) {
        EXPECT_EQ(init.appId, push->appId);
        EXPECT_EQ(init.senderProjectNumber, "");
        // Comparing addresses shows that both runs hand over the same static handlers.
        EXPECT_EQ(init.received, &PushNotification::HandleNotificationReceived);
        EXPECT_EQ(init.opened, &PushNotification::HandleNotificationOpened);
    }
    // One entry for each Init, since every run sets the option again.
    EXPECT_EQ(sdk.inFocusCalls,
              (std::vector{vx::PushInFocusDisplay::None, vx::PushInFocusDisplay::None}));
    // One call per notification, however often Init ran.
    sdk.Receive({"", "hello", nlohmann::json{{"k", 1}}});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, "hello");
    EXPECT_EQ(heard[0].data, (nlohmann::json{{"k", 1}}));
    // The double lives on this test's stack and the context holds its address, so it is taken out
    // before the test ends.
    engine->context().Install<vx::PushSdk>(nullptr);
}

TEST_F(PushNotificationTest, OnlyANotificationWithAdditionalDataReachesTheListener) {
    vx::PushSdkDouble sdk;
    engine->context().Install<vx::PushSdk>(&sdk);
    MakePush();
    sdk.Receive({"t", "no data", std::nullopt});
    sdk.Open({"t", "no data either", std::nullopt});
    EXPECT_TRUE(heard.empty());
    // An empty object still counts as additional data: what decides is whether data is present,
    // not what it contains. Opening reaches the same listener as receiving.
    sdk.Open({"t", "opened", nlohmann::json::object()}, "button-1");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, "opened");
    // No listener: handled silently.
    PushNotification::OnNotificationRecieved = NotificationRecieved{};
    sdk.Receive({"", "unheard", nlohmann::json{{"a", "b"}}});
    EXPECT_EQ(heard.size(), 1u);
    engine->context().Install<vx::PushSdk>(nullptr);
}

TEST_F(PushNotificationTest, AHandlerRaisedOnAnotherThreadRunsOnTheMainLoop) {
    vx::PushSdkDouble sdk;
    engine->context().Install<vx::PushSdk>(&sdk);
    MakePush();
    std::thread sdkThread([&] { sdk.Receive({"", "from afar", nlohmann::json{{"n", 2}}}); });
    // After the join Receive has returned, so an empty list below means the call was queued and
    // not merely late.
    sdkThread.join();
    EXPECT_TRUE(heard.empty());  // not yet: it waits for the main loop
    Step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
    EXPECT_EQ(heard[0].message, "from afar");
    engine->context().Install<vx::PushSdk>(nullptr);
}

TEST_F(PushNotificationTest, TheSdkSendDescribesOneRecipientAndAnswersAsTheSdkDid) {
    vx::PushSdkDouble sdk;
    engine->context().Install<vx::PushSdk>(&sdk);
    MakePush();
    std::vector<bool> answers;
    for (auto answer :
         {vx::PushSdkDouble::PostAnswer::Succeed, vx::PushSdkDouble::PostAnswer::Fail}) {
        sdk.postAnswer = answer;
        PushNotification::SendNotification("player-9", {{"en", "Hi"}, {"fr", "Salut"}},
                                           [&](bool ok) { answers.push_back(ok); });
        // In the first round there is one post and no answer, in the second two posts and one
        // answer. The step that follows brings the missing one.
        EXPECT_EQ(answers.size(), sdk.posts.size() - 1);  // answered later, not inside the call
        Step();
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    ASSERT_EQ(sdk.posts.size(), 2u);
    // In nlohmann/json a braced list made up of pairs that each start with a string becomes an
    // object, and other lists become arrays. So contents is an object from language to text, and
    // the single id is an array of one.
    EXPECT_EQ(sdk.posts[0], (nlohmann::json{{"contents", {{"en", "Hi"}, {"fr", "Salut"}}},
                                            {"include_external_user_ids", {"player-9"}}}));
    PushNotification::SetUserId("me-1");
    EXPECT_EQ(sdk.externalUserIds, std::vector<std::string>{"me-1"});
    engine->context().Install<vx::PushSdk>(nullptr);
}

TEST_F(PushNotificationTest, TheWebSendPostsItsBodyCompactWithTheKeysInOrder) {
    EXPECT_TRUE(SendByWeb("A gift for you"));
    const auto got = server->requestsTo("/PushNotification/send");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].query, "");
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    // Compared as raw text, since comparing parsed objects would overlook the order of the keys
    // and the spacing.
    EXPECT_EQ(got[0].body,
              "{\"buildId\":\"com.vexlor.game\",\"userId\":\"player-2\",\"key\":\"gift\","
              "\"value\":\"char7\",\"message\":\"A gift for you\"}");
    // A send that succeeds leaves no push line in the log.
    EXPECT_TRUE(LinesWith("push:").empty());
}

TEST_F(PushNotificationTest, AWebSendThatFailsAnswersFalseWithOneLogLine) {
    server->SetSwitch("/PushNotification/send", Switch{500});
    EXPECT_FALSE(SendByWeb("m"));
    EXPECT_EQ(LinesWith("push:"),
              std::vector<std::string>{"push: send failed: HTTP/1.1 500 Internal Server Error"});
    // Cleared so that the count below covers the second failure alone.
    logged.clear();
    server->SetSwitch("/PushNotification/send", Switch{0, false, true});
    EXPECT_FALSE(SendByWeb("m"));
    EXPECT_EQ(LinesWith("push:").size(), 1u);
    // The failure line must not carry the access key into the log.
    EXPECT_EQ(LinesWith(kAccessKey).size(), 0u);
}

// The desktop's own SDK, over the test's settings store.
TEST_F(PushNotificationTest, OnTheDesktopInitTwiceAndAReloadLeaveOneRegistration) {
    PushNotification* push = MakePush();
    // The cast is unchecked and relies on the fixture's context holding the desktop SDK; with a
    // double installed it would be undefined behaviour.
    auto& desktop = static_cast<vx::DesktopPushSdk&>(engine->context().Get<vx::PushSdk>());
    ASSERT_TRUE(desktop.registered());
    const std::string device = desktop.deviceId();
    EXPECT_EQ(device.size(), 32u);
    // Moved away from None first, so the None expected below can only come from the second Init.
    desktop.SetInFocusDisplaying(vx::PushInFocusDisplay::Notification);
    PushNotification::Init();  // a second registration, seen in the option it sets again
    EXPECT_TRUE(desktop.registered());
    EXPECT_EQ(desktop.deviceId(), device);
    EXPECT_EQ(desktop.appId(), push->appId);
    EXPECT_EQ(desktop.inFocusDisplaying(), vx::PushInFocusDisplay::None);

    // The registration lasts: a new SDK over the same store finds the same device.
    vx::DesktopPushSdk again(vx::Context().Get<vx::SettingsStore>());
    EXPECT_EQ(again.deviceId(), device);
    EXPECT_FALSE(again.registered());  // until it is initialised
}

TEST_F(PushNotificationTest, OnTheDesktopANotificationToOurOwnIdArrivesOnALaterFrameAsAToast) {
    MakePush();
    PushNotification::Init();  // twice, as with the store-ready chain
    // The desktop SDK delivers a post only when it is addressed to the id set here, so this comes
    // before posting.
    PushNotification::SetUserId("player-1");
    auto& desktop = static_cast<vx::DesktopPushSdk&>(engine->context().Get<vx::PushSdk>());
    EXPECT_EQ(desktop.externalUserId(), "player-1");

    std::vector<bool> answers;
    nlohmann::json description = {{"contents", {{"en", "Your gift is ready"}}},
                                  {"headings", {{"en", "Vexlor"}}},
                                  {"data", {{"gift", "char7"}}},
                                  {"include_external_user_ids", {"player-1"}}};
    // Posted to the SDK directly because the SendNotification overload used in the other tests
    // takes just an id and texts, while this one also needs a heading for the card and data for
    // the listener.
    engine->context().Get<vx::PushSdk>().PostNotification(
        description, [&](const nlohmann::json&) { answers.push_back(true); },
        [&](const nlohmann::json&) { answers.push_back(false); });
    // Nothing may happen inside the call itself: the answer, the listener call and the toast all
    // wait for the next step.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(vx::PushToast::Current(), nullptr);
    Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_EQ(heard.size(), 1u);  // once, though Init ran twice
    EXPECT_EQ(heard[0].message, "Your gift is ready");
    EXPECT_EQ(heard[0].data, (nlohmann::json{{"gift", "char7"}}));

    vx::PushToast* toast = vx::PushToast::Current();
    ASSERT_NE(toast, nullptr);
    std::vector<std::string> texts;
    // Picks the texts whose direct parent is named Card, in the order the engine lists its
    // objects, which puts the heading before the body.
    for (vx::SceneObject* o : engine->objects())
        if (auto* t = o->GetComponent<vx::Text>();
            t && o->parent() && o->parent()->name() == "Card")
            texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Vexlor", "Your gift is ready"}));
    // Kept across a reload, then gone after its few seconds, with no other card after it.
    engine->LoadSceneNow(0);
    EXPECT_EQ(vx::PushToast::Current(), toast);
    // Counts 60 steps to a second plus two spare ones, so a kSeconds of 4, for example, would give
    // 242 steps. Whenever a toast is up it must be the first one; a second card, such as a double
    // registration could cause, fails at the frame printed.
    for (int f = 0; f < static_cast<int>(vx::PushToast::kSeconds * 60) + 2; ++f) {
        Step();
        if (vx::PushToast* now = vx::PushToast::Current()) {
            ASSERT_EQ(now, toast) << f;
        }
    }
    EXPECT_EQ(vx::PushToast::Current(), nullptr);
}

// Uses a bare engine instead of the fixture, so no SDK has been installed. Get still returns
// something that can be called, and the failure arrives inside the call, which is why there is no
// step here.
TEST(PushAbsent, WithNoPushServiceInstalledAPostFailsAndSaysWhy) {
    vx::Engine engine;
    std::vector<nlohmann::json> failures;
    engine.context().Get<vx::PushSdk>().PostNotification(
        {{"include_external_user_ids", {"player-1"}}},
        [](const nlohmann::json&) { ADD_FAILURE() << "answered as sent"; },
        [&](const nlohmann::json& e) { failures.push_back(e); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], (nlohmann::json{{"errors", {"no push service is installed"}}}));
}

TEST_F(PushNotificationTest, OnTheDesktopAPostToAnotherIdFailsAndShowsNothing) {
    MakePush();
    PushNotification::SetUserId("player-1");
    std::vector<bool> answers;
    PushNotification::SendNotification("someone-else", {{"en", "hi"}},
                                       [&](bool ok) { answers.push_back(ok); });
    Step();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(vx::PushToast::Current(), nullptr);
    // Our own id, but without additional data: a toast, and no listener call.
    PushNotification::SendNotification("player-1", {{"en", "hi"}},
                                       [&](bool ok) { answers.push_back(ok); });
    Step();
    // The list keeps the earlier false, so the answer to the second post is the true at its end.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(heard.empty());
    EXPECT_NE(vx::PushToast::Current(), nullptr);
}

TEST_F(PushNotificationTest, OnTheDesktopANotificationOverTheBoundsIsRefusedAndShowsNothing) {
    MakePush();
    PushNotification::SetUserId("player-1");
    std::vector<bool> answers;
    PushNotification::SendNotification("player-1", {{"en", std::string(1'000'000, 'x')}},
                                       [&](bool ok) { answers.push_back(ok); });
    Step();
    // A post that is too large is answered as failed on the next step, like one to another id, and
    // is not cut to fit.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(vx::PushToast::Current(), nullptr);
    // A long one within the size arrives cut to what the card shows.
    PushNotification::SendNotification("player-1", {{"en", std::string(1000, 'y')}},
                                       [&](bool ok) { answers.push_back(ok); });
    Step();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    ASSERT_NE(vx::PushToast::Current(), nullptr);
    std::vector<std::string> texts;
    for (vx::SceneObject* o : engine->objects())
        if (auto* t = o->GetComponent<vx::Text>();
            t && o->parent() && o->parent()->name() == "Card")
            texts.push_back(t->text);
    // No heading was sent, so the card holds a single text. The 1000 characters have to stay above
    // kBodyCharacters, or there would be no cut to see.
    EXPECT_EQ(texts,
              std::vector<std::string>{std::string(vx::PushPayloadReader::kBodyCharacters, 'y')});
}

}  // namespace
