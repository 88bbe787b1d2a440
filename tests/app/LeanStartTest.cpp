// What a start leaves for later: the video library is loaded by the first video, on its decoder's
// thread, and not by the game's start, its scene or its first frames.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

extern "C" {
#include <libavformat/version_major.h>
}

#include "media/VideoPlayer.h"
#include "scene/Scene0.h"
#include "screens/UIHome.h"
#include "support/GameFixture.h"

namespace {

// Steps a frame at a time until `done`, resting a millisecond so the decoder's thread gets its
// turn; the cap only keeps a broken test from hanging.
void StepUntil(vx::Engine& engine, const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Whether the library is in the process already; asking does not load it.
bool Loaded(const std::string& file) {
    void* lib = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

const std::string kAvformat = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);

class LeanStart : public vx::test::GameFixture {};

TEST_F(LeanStart, TheVideoLibraryWaitsForTheFirstVideo) {
    ASSERT_FALSE(Loaded(kAvformat)) << "the program itself must not link it";
    Scene0::Install(*engine);
    engine->LoadSceneNow(0);
    StepUntil(*engine, [] { return static_cast<bool>(UIHome::Instance); });
    ASSERT_TRUE(UIHome::Instance);
    Step(60);
    EXPECT_FALSE(Loaded(kAvformat)) << "the home menu is up without it";

    vx::SceneObject* o = engine->Create("Video");
    o->SetActive(false);
    vx::VideoPlayer* player = o->AddComponent<vx::VideoPlayer>();
    player->playOnAwake = false;
    o->SetActive(true);
    player->url = (folder / "missing.mp4").string();
    player->Prepare();
    StepUntil(*engine, [&] { return player->isPrepared() || player->isFailed(); });
    EXPECT_TRUE(player->isFailed());
    EXPECT_TRUE(Loaded(kAvformat)) << "the first video loads it";
}

}  // namespace
