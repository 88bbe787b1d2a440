/*
 * Exercises the bridge that reaches Android classes by name, and the desktop classes that answer
 * permission and share calls in their place. Calls go in as a method name with text arguments;
 * what comes out is a returned text, a message to a scene object, a PNG in the data folder or a
 * card in the scene. The fixture gives each test its own folder, engine and receiver, while the
 * folder override and the permission setting are static state it has to put back. Permission
 * answers and the card's end come with engine frames, so tests call Step before looking for them.
 */
#include "sdk/AndroidBridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Engine.h"
#include "render/Png.h"
#include "sdk/Base64.h"
#include "sdk/DesktopPermission.h"
#include "sdk/DesktopShare.h"
#include "sdk/PushToast.h"
#include "storage/DataFolder.h"
#include "sys/BuildSettings.h"
#include "ui/RawImage.h"
#include "ui/Text.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

const std::string kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

// What the plugin's answers reach: the object named "NativeActivity".
class Receiver : public ComponentOf<Receiver> {
  public:
    // Method and argument of each message in order of arrival; tests compare the whole list, so an
    // extra or repeated message fails too.
    std::vector<std::pair<std::string, std::string>> got;
    bool OnMessage(std::string_view method, std::string_view argument) override {
        got.emplace_back(method, argument);
        return true;
    }
};

// Joins the method and its arguments with '|', so one returned text proves both their order and
// where each ends: "b c" stays a single argument.
class Echo final : public AndroidClass {
  public:
    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override {
        std::string out(method);
        for (const auto& a : args) out += "|" + a;
        return out;
    }
};

TEST(AndroidBridgeTest, CallsTheNamedClassWithItsTextsAndAnswersNothingForAMissingOne) {
    AndroidBridge bridge;
    bridge.Register("com.example.Echo", std::make_unique<Echo>());
    EXPECT_EQ(bridge.CallStatic("com.example.Echo", "say", {"a", "b c"}), "say|a|b c");
    EXPECT_EQ(bridge.CallStatic("com.example.Missing", "say", {"a"}), "");
    // The empty answer of a missing class has to read as false here, not as a granted permission.
    EXPECT_FALSE(bridge.CallStaticBool("com.example.Missing", "hasPermission", {kStorage}));
    EXPECT_TRUE(bridge.Has("com.example.Echo"));
    EXPECT_FALSE(bridge.Has("com.example.Missing"));
}

class PluginStandIns : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id keep tests running side by side out of each other's folder; the
        // removal below clears what an earlier run with the same id left behind.
        folder = fs::temp_directory_path() /
                 ("vexlor-plugins-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SetDataFolderOverride(folder.string());
        engine = std::make_unique<Engine>();
        receiver = engine->Create("NativeActivity")->AddComponent<Receiver>();
    }
    void TearDown() override {
        // The setting is static and outlives the fixture, so a "denied" left here would reach the
        // next test.
        BuildSettings::Set(DesktopPermission::kSettingKey, "");
        // The engine goes first, while the folder and its override still stand, so nothing in the
        // scene is torn down after its data folder is gone.
        engine.reset();
        SetDataFolderOverride("");
        fs::remove_all(folder);
    }
    std::string Call(AndroidClass& c, const char* method) {
        return c.CallStatic(method, {kStorage});
    }
    void Step() { engine->Step(1.0f / 60); }

    fs::path folder;
    std::unique_ptr<Engine> engine;
    // Borrowed from the scene that engine holds; not to be used once TearDown has reset the
    // engine.
    Receiver* receiver = nullptr;
};

TEST_F(PluginStandIns, APermissionRequestIsAnsweredLaterByASceneMessageAsTheSettingSays) {
    using Got = std::vector<std::pair<std::string, std::string>>;
    // One row: the setting, the message expected for it, then what the two queries answer once
    // that message has arrived.
    struct Case {
        const char* setting;
        const char* receiver;
        const char* permitted;
        const char* deniedForever;
    };
    for (const Case& c : {Case{"granted", "_OnPermissionGranted", "true", "false"},
                          Case{"", "_OnPermissionGranted", "true", "false"},
                          Case{"denied", "_OnPermissionDeniedOnce", "false", "false"},
                          Case{"denied_forever", "_OnPermissionDeniedForever", "false", "true"}}) {
        SCOPED_TRACE(c.setting);
        BuildSettings::Set(DesktopPermission::kSettingKey, c.setting);
        // A fresh object for each row, since an answer is remembered and would otherwise carry
        // over from the row before.
        DesktopPermission permission;
        receiver->got.clear();
        EXPECT_EQ(Call(permission, "hasPermission"), "false");
        EXPECT_EQ(Call(permission, "requestPermission"), "");
        EXPECT_TRUE(receiver->got.empty()) << "the answer comes later";
        Step();
        EXPECT_EQ(receiver->got, (Got{{c.receiver, kStorage}}));
        EXPECT_EQ(Call(permission, "hasPermission"), c.permitted);
        EXPECT_EQ(Call(permission, "isPermissionDeniedForever"), c.deniedForever);
    }
}

TEST_F(PluginStandIns, AGrantOrADenialForGoodStandsWhateverTheSettingSaysLater) {
    DesktopPermission granted(DesktopPermission::Answer::Grant);
    Call(granted, "requestPermission");
    DesktopPermission refused(DesktopPermission::Answer::DenyForever);
    Call(refused, "requestPermission");
    BuildSettings::Set(DesktopPermission::kSettingKey, "denied");
    // Both objects were already answered under their own Answer, so asking again under "denied"
    // must repeat the first answer. All four requests wait for the single Step below and arrive in
    // the order they were made, across both objects.
    Call(granted, "requestPermission");
    Call(refused, "requestPermission");
    Step();
    using Got = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(receiver->got, (Got{{"_OnPermissionGranted", kStorage},
                                  {"_OnPermissionDeniedForever", kStorage},
                                  {"_OnPermissionGranted", kStorage},
                                  {"_OnPermissionDeniedForever", kStorage}}));
}

TEST_F(PluginStandIns, AShareSavesThePngInTheDataFolderAndDropsWhatIsNoPng) {
    Texture t;
    t.width = 3;
    t.height = 2;
    // Six opaque RGBA pixels, 3 * 2 * 4 = 24 bytes; unequal sides would show up a swap of width
    // and height.
    t.rgba = {255, 0, 0, 255, 0,   255, 0,  255, 0, 0, 255, 255,
              9,   9, 9, 255, 200, 100, 50, 255, 1, 2, 3,   255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(t, png));
    DesktopShare share;
    share.CallStatic("shareImage", {"", "", Base64Encode(png)});
    ASSERT_FALSE(share.lastSaved().empty());
    // Kept as a copy, because the next share changes lastSaved().
    const fs::path saved = share.lastSaved();
    EXPECT_EQ(saved.parent_path(), folder);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(saved.filename().string().rfind("share-", 0), 0u) << saved;
    EXPECT_EQ(saved.extension(), ".png");
    EXPECT_EQ(ReadFile(saved.string()), std::optional(png)) << "the very bytes handed over";

    share.CallStatic("shareImage", {"", "", Base64Encode(png)});
    EXPECT_NE(share.lastSaved(), saved.string()) << "a second share is a file of its own";
    // Valid Base64 once encoded, but no PNG inside; the other bad text already fails at decoding.
    // Neither may add to the two files of the good shares.
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
    for (const std::string& bad : {Base64Encode(text), std::string("not base64!")}) {
        share.CallStatic("shareImage", {"", "", bad});
    }
    EXPECT_EQ(ListFiles(folder.string()).size(), 2u);
}

// The lines of the card on screen, top to bottom, joined by a space; empty without one.
std::string CardText() {
    PushToast* card = PushToast::Current();
    if (!card) return {};
    std::string out;
    // The card's first child is its face, and the lines are the face's children; those without a
    // Text are skipped.
    SceneObject* face = &card->object().transform().children().at(0)->object();
    for (Transform* line : face->transform().children())
        if (Text* t = line->object().GetComponent<Text>())
            out += (out.empty() ? "" : " ") + t->text;
    return out;
}

std::string SomePng() {
    Texture t;
    t.width = t.height = 1;
    t.rgba = {10, 20, 30, 255};
    std::vector<uint8_t> png;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(EncodePng(t, png));
    return Base64Encode(png);
}

TEST_F(PluginStandIns, AShareShowsACardWithTheSavedFilesNameForAFewSeconds) {
    DesktopShare share;
    share.CallStatic("shareImage", {"", "", SomePng()});
    ASSERT_FALSE(share.lastSaved().empty());
    EXPECT_EQ(CardText(), "Saved to " + fs::path(share.lastSaved()).filename().string());
    // Stops 0.1 s, about 6 frames, before the card's time; the 12 frames further down end about 6
    // past it. The margin on both sides absorbs rounding in the summed 1/60 steps.
    for (int f = 0; f < static_cast<int>((PushToast::kSeconds - 0.1f) * 60); ++f) Step();
    EXPECT_NE(PushToast::Current(), nullptr) << "still up just before its time";
    for (int f = 0; f < 12; ++f) Step();
    EXPECT_EQ(PushToast::Current(), nullptr) << "gone after a few seconds";
}

TEST_F(PluginStandIns, AShareThatCannotBeSavedShowsACardThatSaysSo) {
    // A data folder that cannot be made: its parent is a file.
    const fs::path blocked = folder / "blocked";
    ASSERT_TRUE(WriteFile(blocked.string(), std::vector<uint8_t>{'x'}));
    // Each row fails at a different stage: decoding, recognising the PNG, writing the file.
    struct Case {
        const char* name;
        std::string picture;
        fs::path dataFolder;
    };
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
    for (const Case& c :
         {Case{"no Base64", "not base64!", folder}, Case{"no PNG", Base64Encode(text), folder},
          Case{"no folder to write to", SomePng(), blocked / "data"}}) {
        SCOPED_TRACE(c.name);
        SetDataFolderOverride(c.dataFolder.string());
        DesktopShare share;
        share.CallStatic("shareImage", {"", "", c.picture});
        EXPECT_TRUE(share.lastSaved().empty());
        EXPECT_EQ(CardText(), "The picture could not be saved");
        // Back to the real folder, so the override does not stay on the blocked path after the
        // last row.
        SetDataFolderOverride(folder.string());
    }
    EXPECT_EQ(ListFiles(folder.string()).size(), 1u) << "nothing but the blocking file";
}

}  // namespace
}  // namespace vx
