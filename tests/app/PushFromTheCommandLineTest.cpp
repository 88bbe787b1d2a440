// On the desktop a developer sets this device's push id with a build setting and sends it a
// notification with --push; it comes back as the card at the top of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"
#include "app/Game.h"
#include "core/FrameLoop.h"
#include "core/SceneObject.h"
#include "platform/sys/SysTestSupport.h"
#include "scene/Scene0.h"
#include "sdk/PushToast.h"
#include "support/GameFixture.h"
#include "sys/BuildSettings.h"
#include "ui/Text.h"

namespace vx {
namespace {

constexpr const char* kIdSetting = "push_external_user_id";

class PushFromTheCommandLine : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        kept_ = BuildSettings::Get(kIdSetting);
        BuildSettings::Set(kIdSetting, "dev-7f3a");
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
    }
    void TearDown() override {
        GameFixture::TearDown();
        BuildSettings::Set(kIdSetting, kept_);
    }
    // The texts on the card that is up.
    std::vector<std::string> CardTexts() const {
        std::vector<std::string> texts;
        for (SceneObject* o : engine->objects())
            if (auto* t = o->GetComponent<Text>();
                t && !t->text.empty() && o->parent() && o->parent()->name() == "Card")
                texts.push_back(t->text);
        return texts;
    }

    std::string kept_;
};

TEST_F(PushFromTheCommandLine, ANotificationToOurOwnIdComesBackAFrameLaterAsACard) {
    Options o;
    o.push = "Your gift is ready";
    GameSession session(o);
    const LoopOptions loop = session.LoopFor({});
    ASSERT_TRUE(loop.beforeFrame) << "a push to send needs the loop's hook";
    test::LogCapture log;
    int sentAt = -1, cardAt = -1;
    for (int frame = 0; frame < 600 && cardAt < 0; ++frame) {
        loop.beforeFrame(*engine, kFrame);
        if (sentAt < 0 && log.Contains("push: a notification is sent")) {
            sentAt = frame;
            EXPECT_EQ(PushToast::Current(), nullptr) << "not inside the send";
        }
        Step();
        if (loop.afterFrame) loop.afterFrame(*engine);
        if (PushToast::Current()) cardAt = frame;
    }
    ASSERT_GE(sentAt, 0) << log.All();
    EXPECT_EQ(cardAt, sentAt) << "the card is up once the next frame has run";
    EXPECT_EQ(CardTexts(), std::vector<std::string>{"Your gift is ready"});
    EXPECT_TRUE(log.Contains("push: the notification to this device's own id arrived"))
        << log.All();
    // Sent once, though the device registers again when the store is ready.
    for (int frame = 0; frame < 120; ++frame) {
        loop.beforeFrame(*engine, kFrame);
        Step();
    }
    int sends = 0;
    for (const std::string& line : log.lines())
        sends += line.find("push: a notification is sent") != std::string::npos;
    EXPECT_EQ(sends, 1);
    EXPECT_FALSE(log.Contains("dev-7f3a")) << "the id names a player: not in the log";
}

// The whole program: without an id to send to it says so and plays nothing; with one, the
// notification arrives.
TEST(PushFromTheCommandLineRun, NeedsTheIdSettingAndThenArrives) {
    test::TempFolder folder;
    const std::string common = "--data-dir " + folder.path() + " --headless --frames 30 ";
    const test::GameRun refused = test::RunGame(common + "--push hello", "", "2>&1");
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.out.find("vexlor: --push sends to this device's own id, and none is set: "
                               "add --setting push_external_user_id=ID"),
              std::string::npos)
        << refused.out;

    const test::GameRun sent =
        test::RunGame(common + "--push hello --setting push_external_user_id=dev-7f3a", "", "2>&1");
    EXPECT_EQ(sent.code, 0);
    EXPECT_NE(sent.out.find("push: the notification to this device's own id arrived"),
              std::string::npos)
        << sent.out;
    EXPECT_EQ(sent.out.find("dev-7f3a"), std::string::npos) << sent.out;
}

}  // namespace
}  // namespace vx
