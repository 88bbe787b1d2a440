// The pictures made by code, kept between starts: a later start of the renderer reads what an
// earlier one made, draws the same frame, and makes again only what it could not read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SdlTestSupport.h"
#include "render/PictureStore.h"
#include "render/Pictures.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Start stands for one launch of the program: calling it again in a test drops the renderer and
// opens a new one on the same folder, so the files on disk are what the two share.
class KeptPictures : public OffscreenTest {
  protected:
    // The base SetUp is not called, so there is no engine or backend until a test calls Start.
    // Process id and test name keep tests that run side by side out of each other's folder.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vexlor-kept-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        fs::remove_all(folder);
    }

    // A fresh renderer keeping its pictures in `folder`, showing a ruby and a settings icon;
    // a hand waits, hidden. Returns the first frame.
    Texture Start() {
        // The backend goes first because it is attached to the engine. On the first call both are
        // empty and the resets do nothing.
        backend.reset();
        engine.reset();
        engine = std::make_unique<Engine>();
        backend = std::make_unique<SdlBackend>();
        SdlOptions options = HiddenSurface(360, 640);
        options.pictureFolder = folder.string();
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // a Texture.
        EXPECT_TRUE(backend->Init(options));
        backend->Attach(*engine);
        AddCamera({0, 0, -10}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
        SceneObject* canvas = engine->Create("Canvas");
        canvas->AddComponent<Canvas>();
        Add(canvas, PictureId::Ruby, {0, 0})->object().SetActive(true);
        Add(canvas, PictureId::Settings, {300, 0});
        Add(canvas, PictureId::Hand, {0, 300})->object().SetActive(false);
        EXPECT_EQ(cache().picturesMade() + cache().picturesRead(), 0)
            << "no picture is made before it is first drawn";
        // Returned by value, so a test can compare this picture after a later Start has destroyed
        // the renderer that drew it.
        return Frame();
    }
    Image* Add(SceneObject* canvas, PictureId picture, glm::vec2 at) {
        SceneObject* o = engine->Create("element", canvas);
        RectTransform* r = o->AddComponent<RectTransform>();
        // With both anchors at the same corner the element's size comes from the offsets alone:
        // 200 by 200 with its lower left at the given point.
        r->anchorMin = r->anchorMax = {0, 0};
        r->offsetMin = at;
        r->offsetMax = at + glm::vec2(200, 200);
        Image* image = o->AddComponent<Image>();
        image->sprite = picture;
        image->color = {1, 1, 1, 1};
        return image;
    }
    // Belongs to the current backend, so its counters start at zero with each Start; do not hold
    // the reference across one.
    GpuCache& cache() { return backend->renderer().cache(); }
    // Uses the real version as key, as a path made with other inputs might not be the one the
    // renderer writes.
    std::string FileOf(PictureId id) {
        return PictureStore(folder.string(), Pictures::Version()).PathFor(id);
    }

    fs::path folder;
};

TEST_F(KeptPictures, ALaterStartReadsWhatTheFirstMadeAndDrawsTheSame) {
    const Texture first = Start();
    EXPECT_EQ(cache().picturesMade(), 2);
    EXPECT_EQ(cache().picturesRead(), 0);
    EXPECT_TRUE(fs::exists(FileOf(PictureId::Ruby)));
    EXPECT_TRUE(fs::exists(FileOf(PictureId::Settings)));
    EXPECT_FALSE(fs::exists(FileOf(PictureId::Hand))) << "a hidden picture is never made";

    const Texture second = Start();
    EXPECT_EQ(cache().picturesMade(), 0);
    EXPECT_EQ(cache().picturesRead(), 2);
    // Compares whole frames byte for byte, so a stored picture must come back without loss.
    EXPECT_EQ(second.rgba, first.rgba);
}

TEST_F(KeptPictures, ASpoiltFileIsMadeAgainAndReplaced) {
    const Texture first = Start();
    {
        // Opening for both input and output keeps the contents. One byte near the end is
        // overwritten and the length stays the same, so size alone cannot reveal the damage; the
        // block closes the file before the next start.
        std::fstream f(FileOf(PictureId::Ruby), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-100, std::ios::end);
        f.put('\x5a');
    }
    // The other kind of damage: a file of the wrong length.
    fs::resize_file(FileOf(PictureId::Settings), 1000);

    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesMade(), 2) << "neither spoilt file was drawn";
    EXPECT_EQ(cache().picturesRead(), 0);

    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesRead(), 2) << "both were written whole again";
    EXPECT_EQ(cache().picturesMade(), 0);
}

TEST_F(KeptPictures, AnotherBuildsPicturesAreMadeAgain) {
    const Texture first = Start();
    Texture gem;
    // A circle stored as the ruby makes the frame differ if the renderer accepts the file by its
    // name. The settings file is untouched, hence one made and one read.
    ASSERT_TRUE(Pictures::Make(PictureId::Circle, gem));
    // What an older build left under this build's names: other pixels, another key.
    PictureStore(folder.string(), "an older build").Save(PictureId::Ruby, gem);
    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesMade(), 1);
    EXPECT_EQ(cache().picturesRead(), 1);
}

// The first start fills the folder, yet the second, given no folder, must read nothing from it.
// The hand is left out of the second scene; it was hidden, so the frames still match.
TEST_F(KeptPictures, WithoutAFolderEveryStartMakesItsPictures) {
    const Texture first = Start();
    backend.reset();
    engine.reset();
    engine = std::make_unique<Engine>();
    backend = std::make_unique<SdlBackend>();
    ASSERT_TRUE(backend->Init(HiddenSurface(360, 640)));
    backend->Attach(*engine);
    AddCamera({0, 0, -10}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
    SceneObject* canvas = engine->Create("Canvas");
    canvas->AddComponent<Canvas>();
    Add(canvas, PictureId::Ruby, {0, 0});
    Add(canvas, PictureId::Settings, {300, 0});
    EXPECT_EQ(Frame().rgba, first.rgba);
    EXPECT_EQ(cache().picturesMade(), 2);
    EXPECT_EQ(cache().picturesRead(), 0);
}

}  // namespace
}  // namespace vx::test
