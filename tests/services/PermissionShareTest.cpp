/*
 * Drives a share from SocialService through the storage permission request to the scripted share
 * plugin, and checks how many shares and requests each answer produces. With the permission held,
 * a press leads directly to the screenshot; without it, a request goes out and its answer comes
 * back as a scene message to NativeActivity. Both take effect on a later frame, so the tests step
 * the engine before they look. Shares() and permission->requests are running totals within a test,
 * so each expectation builds on the presses before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SocialScene.h"
#include "screens/PopUp.h"
#include "sdk/Base64.h"
#include "services/NativeActivity.h"
#include "sys/Log.h"
#include "ui/Text.h"

namespace vx {
namespace {

using S = GameServicesDouble::SignIn;

// The scene with the plugin's two classes scripted; answers come as the plugin's do, by scene
// messages from a thread of their own.
class PermissionShare : public test::SocialScene {
  protected:
    void SetUp() override {
        SocialScene::SetUp();
        Start(S::Succeed);
    }
    // Joining before returning means the message has been sent by the time the caller steps, so
    // the result does not depend on thread timing.
    void AnswerFromAnotherThread(const char* receiver) {
        std::thread plugin(
            [&] { engine->SendSceneMessage("NativeActivity", receiver, test::kStorage); });
        plugin.join();
    }
    void PressShare() { SocialService::Instance->Share(true); }
    // The pop-up may not exist yet, so the pointer is tested before its fields; the text tells
    // this dialog from another shown in the same pop-up.
    bool PermissionDialogShown() const {
        PopUp* p = PopUp::Instance.get();
        return p && p->isOpen &&
               p->details->text == "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!";
    }
    // Lets the dialog finish opening, presses one of its buttons and lets it close.
    void PressDialog(bool submit) {
        Step(40);
        // A failed ASSERT leaves only this helper, not the calling test. It also keeps the lines
        // below from using a pop-up that is not there.
        ASSERT_TRUE(PermissionDialogShown());
        EXPECT_EQ(PopUp::Instance->submitTextValue->text, "ACCEPT");
        EXPECT_EQ(PopUp::Instance->cancelTextValue->text, "SHARE ANYWAY");
        submit ? PopUp::Instance->Submit() : PopUp::Instance->Cancel();
        Step(40);
    }
    size_t Shares() const { return share->shared.size(); }
};

TEST_F(PermissionShare, WithThePermissionHeldTheScreenshotGoesStraightToThePlugin) {
    permission->granted = true;
    PressShare();
    EXPECT_EQ(Shares(), 0u) << "the frame is read once it has been drawn";
    Step();
    ASSERT_EQ(Shares(), 1u);
    EXPECT_TRUE(permission->requests.empty());
    EXPECT_EQ(share->shared[0].title, "");
    EXPECT_EQ(share->shared[0].message, "");
    const auto png = Base64Decode(share->shared[0].picture);
    ASSERT_TRUE(png);
    // More than eight bytes, so the signature range below stays inside the buffer.
    ASSERT_GT(png->size(), 8u);
    EXPECT_EQ((std::vector<uint8_t>(png->begin(), png->begin() + 8)),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
}

TEST_F(PermissionShare, EachAnswerOfThePluginLeadsWhereItShould) {
    PressShare();
    Step(3);
    EXPECT_EQ(permission->requests, std::vector<std::string>{test::kStorage});
    EXPECT_EQ(Shares(), 0u) << "nothing before the answer";

    AnswerFromAnotherThread("_OnPermissionGranted");
    Step(2);
    EXPECT_EQ(Shares(), 1u) << "granted: shared";

    PressShare();
    AnswerFromAnotherThread("_OnPermissionDeniedForever");
    Step(2);
    EXPECT_EQ(Shares(), 2u) << "denied for good: shared without it";
    // One request for each of the two presses; a denial for good adds none.
    EXPECT_EQ(permission->requests.size(), 2u);

    PressShare();
    AnswerFromAnotherThread("_OnPermissionDeniedOnce");
    Step();
    EXPECT_EQ(Shares(), 2u) << "denied once: the dialog asks first";
    PressDialog(true);  // ACCEPT asks again
    // Three presses made three requests and ACCEPT made the fourth. The shares stay at 2 because
    // that request is still unanswered.
    EXPECT_EQ(permission->requests.size(), 4u);
    EXPECT_EQ(Shares(), 2u);
    AnswerFromAnotherThread("_OnPermissionDeniedOnce");
    Step();
    PressDialog(false);  // SHARE ANYWAY
    Step(2);
    EXPECT_EQ(Shares(), 3u);
    // SHARE ANYWAY takes the shares from 2 to 3 without another request.
    EXPECT_EQ(permission->requests.size(), 4u);
}

TEST_F(PermissionShare, ASecondNativeActivityGoesAndTheFirstKeepsReceivingAcrossReloads) {
    NativeActivity* first = NativeActivity::Instance.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object().name(), "NativeActivity");
    for (int reload = 0; reload < 3; ++reload) {
        engine->LoadScene(0);
        Step(3);
    }
    EXPECT_EQ(NativeActivity::Instance.get(), first) << "the first instance lives on";
    int named = 0;
    for (SceneObject* o : engine->objects())
        named += o->name() == "NativeActivity" && !o->isTemplate();
    EXPECT_EQ(named, 1) << "each reloaded scene's own went";
    // A reloaded duplicate that left its own subscription behind would raise these counts, and one
    // answer would then share more than once.
    EXPECT_EQ(NativeActivity::OnPermissionGranted.subscriberCount(), 1u);
    EXPECT_EQ(NativeActivity::OnPermissionDeniedOnce.subscriberCount(), 1u);
    EXPECT_EQ(NativeActivity::OnPermissionDeniedForever.subscriberCount(), 1u);

    PressShare();
    AnswerFromAnotherThread("_OnPermissionGranted");
    Step(3);
    EXPECT_EQ(Shares(), 1u) << "one answer after three reloads: one share";
}

TEST_F(PermissionShare, WithoutADrawnScreenTheShareIsLoggedAndDropped) {
    engine->context().Install<ScreenReader>(nullptr);  // headless: nothing is drawn
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    // The permission is held so that a pending request cannot be what stops the share.
    permission->granted = true;
    PressShare();
    Step(2);
    // The sink refers to the local vector, so it is detached before that vector goes out of scope.
    SetLogSink(nullptr);
    EXPECT_EQ(Shares(), 0u);
    bool logged = false;
    for (const std::string& l : lines)
        logged |= l.find("social: no drawn screen to share") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PermissionShare, ThePermissionTextsAreTheAndroidNames) {
    EXPECT_EQ(NativeActivity::GetPermissionString(AndroidPermission::WRITE_EXTERNAL_STORAGE),
              "android.permission.WRITE_EXTERNAL_STORAGE");
    EXPECT_EQ(NativeActivity::GetPermissionString(AndroidPermission::ACCESS_COARSE_LOCATION),
              "android.permission.ACCESS_COARSE_LOCATION");
    EXPECT_EQ(NativeActivity::GetPermissionString(AndroidPermission::READ_EXTERNAL_STORAGE),
              "android.permission.READ_EXTERNAL_STORAGE");
    EXPECT_EQ(NativeActivity::GetPermissionString(AndroidPermission::RECEIVE_WAP_PUSH),
              "android.permission.RECEIVE_WAP_PUSH");
    // The numeric values are pinned too, so reordering the enumerators fails here even if the
    // texts still match.
    EXPECT_EQ(static_cast<int>(AndroidPermission::WRITE_EXTERNAL_STORAGE), 23);
    EXPECT_EQ(static_cast<int>(AndroidPermission::USE_SIP), 19);
}

}  // namespace
}  // namespace vx
