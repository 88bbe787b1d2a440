// What the renderer keeps between starts in its cache folder, the pictures made by code and the
// linked programs: a later start reads what an earlier one made, draws the same frame, and makes
// again only what it could not read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SdlTestSupport.h"
#include "render/PictureStore.h"
#include "render/Pictures.h"
#include "sdl/GlProgram.h"
#include "sdl/ProgramStore.h"
#include "storage/KeptFile.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own that outlives the renderers using it. Start replaces
// the engine and the backend but leaves the folder, so a second call in one test plays a later
// launch of the program. The counters read through cache() belong to the newest backend and begin
// at zero, so they tell what the last Start alone made or read.
class KeptAcrossStarts : public OffscreenTest {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time in separate
        // processes out of each other's files.
        folder = fs::temp_directory_path() /
                 ("vexlor-kept-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, and files left under it would turn pictures that
        // should be made into pictures read.
        fs::remove_all(folder);
    }
    void TearDown() override {
        OffscreenTest::TearDown();
        fs::remove_all(folder);
    }

    // A fresh renderer keeping its pictures in `folder`, showing a ruby and a settings icon;
    // a hand waits, hidden. Returns the first frame.
    Texture Start() {
        // The backend was attached to the engine, so it is destroyed first, while that engine
        // still exists. Both are gone before the new pair is built, and only the files can carry
        // anything over.
        backend.reset();
        engine.reset();
        engine = std::make_unique<Engine>();
        backend = std::make_unique<SdlBackend>();
        SdlOptions options = HiddenSurface(360, 640);
        options.cacheFolder = folder.string();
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
        return Frame();
    }
    Image* Add(SceneObject* canvas, PictureId picture, glm::vec2 at) {
        SceneObject* o = engine->Create("element", canvas);
        RectTransform* r = o->AddComponent<RectTransform>();
        // With both anchors at one point the offsets alone give place and size: at {300, 0} the
        // element spans {300, 0} to {500, 200}.
        r->anchorMin = r->anchorMax = {0, 0};
        r->offsetMin = at;
        r->offsetMax = at + glm::vec2(200, 200);
        Image* image = o->AddComponent<Image>();
        image->sprite = picture;
        image->color = {1, 1, 1, 1};
        return image;
    }
    GpuCache& cache() { return backend->renderer().cache(); }
    // The path is asked of a store set up on the same subfolder and version, so the tests need not
    // know how files are named.
    std::string FileOf(PictureId id) {
        return PictureStore((folder / "pictures").string(), Pictures::Version()).PathFor(id);
    }

    fs::path folder;
};

// Two of the three pictures are visible, hence 2 made and 0 read, then 0 made and 2 read. The
// frames are compared byte for byte, so a picture must come back from its file without any loss.
TEST_F(KeptAcrossStarts, ALaterStartReadsWhatTheFirstMadeAndDrawsTheSame) {
    const Texture first = Start();
    EXPECT_EQ(cache().picturesMade(), 2);
    EXPECT_EQ(cache().picturesRead(), 0);
    EXPECT_TRUE(fs::exists(FileOf(PictureId::Ruby)));
    EXPECT_TRUE(fs::exists(FileOf(PictureId::Settings)));
    EXPECT_FALSE(fs::exists(FileOf(PictureId::Hand))) << "a hidden picture is never made";

    const Texture second = Start();
    EXPECT_EQ(cache().picturesMade(), 0);
    EXPECT_EQ(cache().picturesRead(), 2);
    EXPECT_EQ(second.rgba, first.rgba);
}

// Two kinds of damage, one for each visible picture: a changed byte in a file of the right length,
// and a file of the wrong length. The second start shows that both are noticed, the third that
// good files took their place.
TEST_F(KeptAcrossStarts, ASpoiltFileIsMadeAgainAndReplaced) {
    const Texture first = Start();
    {
        std::fstream f(FileOf(PictureId::Ruby), std::ios::in | std::ios::out | std::ios::binary);
        // Opened for reading and writing, the file is not emptied, and one byte is overwritten 100
        // before the end. The length stays the same, so only a check of the contents can notice.
        // The block closes the stream, which puts the byte on disk before the next start.
        f.seekp(-100, std::ios::end);
        f.put('\x5a');
    }
    fs::resize_file(FileOf(PictureId::Settings), 1000);

    // Start has to run before the counters are read, since it replaces the backend they come from.
    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesMade(), 2) << "neither spoilt file was drawn";
    EXPECT_EQ(cache().picturesRead(), 0);

    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesRead(), 2) << "both were written whole again";
    EXPECT_EQ(cache().picturesMade(), 0);
}

// The ruby's file is overwritten with a circle saved under another version, while the settings
// icon's file is left alone: 1 made, 1 read. Were the version not checked, the circle would be
// drawn in the ruby's place and the frames would differ.
TEST_F(KeptAcrossStarts, AnotherBuildsPicturesAreMadeAgain) {
    const Texture first = Start();
    Texture gem;
    ASSERT_TRUE(Pictures::Make(PictureId::Circle, gem));
    // What an older build left under this build's names: other pixels, another key.
    PictureStore((folder / "pictures").string(), "an older build").Save(PictureId::Ruby, gem);
    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(cache().picturesMade(), 1);
    EXPECT_EQ(cache().picturesRead(), 1);
}

// The first start fills the folder, so its files are there to be found, yet the second start makes
// both pictures because its options name no folder. Start sets the folder each time, so its steps
// are repeated here without it. The hidden hand is left out, as it adds nothing to the frame.
TEST_F(KeptAcrossStarts, WithoutAFolderEveryStartMakesItsPictures) {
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

// For programs, kept() counts those written to disk and read() those taken from it, so the pair
// goes from 4 and 0 to 0 and 4.
TEST_F(KeptAcrossStarts, ALaterStartReadsTheProgramsTheFirstLinked) {
    const Texture first = Start();
    const ProgramStore* programs = backend->renderer().programStore();
    ASSERT_NE(programs, nullptr);
    if (!programs->keeps()) GTEST_SKIP() << "this driver has no program binary format";
    EXPECT_EQ(programs->read(), 0);
    EXPECT_EQ(programs->kept(), 4) << "the lit program and the three quad programs";
    EXPECT_TRUE(fs::exists(folder / "programs" / "lit.bin"));
    EXPECT_TRUE(fs::exists(folder / "programs" / "rounded-quad.bin"));

    EXPECT_EQ(Start().rgba, first.rgba);
    // The store is fetched again because Start destroyed the backend that the earlier pointer came
    // from.
    programs = backend->renderer().programStore();
    EXPECT_EQ(programs->read(), 4);
    EXPECT_EQ(programs->kept(), 0);
}

// One of the four files is damaged, so the next start reads 3 and writes 1. The start after that
// reads all 4, which shows that the new file is good.
TEST_F(KeptAcrossStarts, ADamagedProgramFileIsCompiledAgainAndReplaced) {
    const Texture first = Start();
    if (!backend->renderer().programStore()->keeps())
        GTEST_SKIP() << "this driver has no program binary format";
    {
        std::fstream f(folder / "programs" / "quad.bin",
                       std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-7, std::ios::end);
        f.put('\x33');
    }
    EXPECT_EQ(Start().rgba, first.rgba);
    EXPECT_EQ(backend->renderer().programStore()->read(), 3);
    EXPECT_EQ(backend->renderer().programStore()->kept(), 1);
    Start();
    EXPECT_EQ(backend->renderer().programStore()->read(), 4);
}

// The store itself, on programs of its own: the driver's verdict on a kept binary decides.
class KeptProgram : public KeptAcrossStarts {
  protected:
    // The order matters: the base sets the folder, Open makes a context current, and only then can
    // the GL functions be loaded and the driver asked about binaries. A skip here keeps the test's
    // body from running.
    void SetUp() override {
        KeptAcrossStarts::SetUp();
        Open(64, 64);  // a context, current, with nothing kept
        ASSERT_TRUE(gl.Load(&SDL_GL_GetProcAddress));
        if (!ProgramStore(gl, folder.string()).keeps())
            GTEST_SKIP() << "this driver has no program binary format";
    }
    // The program `store` gives for the probe sources, checked to be linked and usable.
    GLuint Build(ProgramStore& store, const char* fragment = kFragment) {
        // The name "probe" also picks the file, the one PathFor("probe") gives in the tests below.
        // The caller owns the program returned and deletes it.
        const GLuint p = BuildGlProgram(gl, kVertex, fragment, "probe", &store);
        GLint ok = 0;
        if (p) gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
        EXPECT_TRUE(ok);
        // The fragment shader uses uTint, so a linked probe has a location for it. A program
        // without that uniform would give -1.
        EXPECT_GE(gl.GetUniformLocation(p, "uTint"), 0) << "the probe's own program";
        return p;
    }

    static constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
void main() { gl_Position = vec4(aPosition, 1.0); })";
    static constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uTint;
out vec4 oColor;
void main() { oColor = uTint; })";
    // It has the same uniform and output as kFragment, so Build's checks pass for either and only
    // the source text tells the two apart.
    static constexpr const char* kOtherFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uTint;
out vec4 oColor;
void main() { oColor = uTint * 0.5; })";
    GlApi gl;
};

// Each store opened on the folder stands for a later start with counts of its own. All three use
// the one name, so the third finds a file there and must turn it down because the fragment source
// differs.
TEST_F(KeptProgram, IsReadBackOnlyForTheSameSources) {
    ProgramStore first(gl, (folder / "programs").string());
    // Deleting the GL program at once leaves the file as the only thing the next store can use.
    gl.DeleteProgram(Build(first));
    EXPECT_EQ(first.kept(), 1);

    ProgramStore second(gl, (folder / "programs").string());
    gl.DeleteProgram(Build(second));
    EXPECT_EQ(second.read(), 1);

    ProgramStore changed(gl, (folder / "programs").string());
    gl.DeleteProgram(Build(changed, kOtherFragment));
    EXPECT_EQ(changed.read(), 0) << "a shader changed since: its old binary is not used";
    EXPECT_EQ(changed.kept(), 1);
}

TEST_F(KeptProgram, ABinaryTheDriverRefusesIsCompiledAgainAndReplaced) {
    ProgramStore store(gl, (folder / "programs").string());
    const std::vector<uint8_t> junk = {1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // The junk is saved under the correct key, so it gets past the key check and reaches the
    // driver, whose refusal is what this test needs.
    ASSERT_TRUE(KeepFile(store.PathFor("probe"), store.KeyFor(kVertex, kFragment), junk, "junk"));
    gl.DeleteProgram(Build(store));
    EXPECT_EQ(store.read(), 0);
    EXPECT_EQ(store.kept(), 1);

    // A new store reading the program proves that the compiled binary replaced the junk on disk.
    ProgramStore next(gl, (folder / "programs").string());
    gl.DeleteProgram(Build(next));
    EXPECT_EQ(next.read(), 1);
}

// The reverse of the junk test: the bytes are good and the driver would take them, but they lie
// under a key naming another GPU. The key alone must keep them from being read, so the program is
// compiled and kept again.
TEST_F(KeptProgram, AnotherDriversFileIsNotUsed) {
    ProgramStore store(gl, (folder / "programs").string());
    gl.DeleteProgram(Build(store));
    const std::optional<std::vector<uint8_t>> kept =
        ReadKeptFile(store.PathFor("probe"), store.KeyFor(kVertex, kFragment));
    ASSERT_TRUE(kept);
    // The same bytes as another driver would have kept them.
    ASSERT_TRUE(KeepFile(store.PathFor("probe"), "another GPU|" + std::to_string(kept->size()),
                         *kept, "probe"));
    ProgramStore next(gl, (folder / "programs").string());
    gl.DeleteProgram(Build(next));
    EXPECT_EQ(next.read(), 0);
    EXPECT_EQ(next.kept(), 1);
}

}  // namespace
}  // namespace vx::test
