#include <gtest/gtest.h>

#include "platform/sys/SysTestSupport.h"
#include "scene/Scene0.h"
#include "screens/SaveNotice.h"
#include "screens/UIHome.h"
#include "storage/FolderLock.h"
#include "support/GameFixture.h"

namespace {

// The real home menu while the settings cannot reach their file: here another instance holds
// the data folder.
class SaveNoticeOnHome : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Step();
        ASSERT_TRUE(UIHome::Instance);
        vx::SceneObject* o = engine->FindByName("SaveNotice");
        ASSERT_TRUE(o);
        notice = o->GetComponent<SaveNotice>();
        ASSERT_TRUE(notice && notice->label);
    }
    bool Shown() const { return notice->label->object().activeInHierarchy(); }

    SaveNotice* notice = nullptr;
    vx::test::LogCapture log;
    vx::test::QuietStderr quiet;
};

TEST_F(SaveNoticeOnHome, ShowsOnlyWhileTheSettingsAreHeldInMemoryAndTheRetriesClearIt) {
    const std::string path = (folder / "settings.db").string();
    Step(3);
    EXPECT_FALSE(Shown()) << "the file is in use";

    auto& store = vx::SettingsStore::Get();
    store.Close();
    vx::FolderLock other;
    std::string why;
    ASSERT_EQ(other.Acquire((folder / "settings.lock").string(), {}, why),
              vx::FolderLock::Result::Held);
    store.Open(path);
    store.SetRetryInterval(std::chrono::milliseconds(0));
    store.SetInt("best_score_key", 12);
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(notice->label->text, SaveNotice::kText);
    Step(5);
    EXPECT_TRUE(Shown()) << "still held: every frame's retry fails at once";

    other.Release();
    Step();  // the notice's frame lets the store try again
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(store.inMemoryOnly());
    vx::SettingsStore reader;
    store.Close();
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("best_score_key"), 12);
}

}  // namespace
