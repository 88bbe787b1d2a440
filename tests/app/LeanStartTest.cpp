// What a start leaves for later: the video library is loaded by the first video, on its decoder's
// thread, the network library by the first request, and neither by the game's start, its scene or
// its first frames.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/version_major.h>
}

#include "media/AudioSource.h"
#include "media/VideoPlayer.h"
#include "net/HttpClient.h"
#include "scene/Scene0.h"
#include "scene/SoundBank.h"
#include "screens/UIHome.h"
#include "support/FreshProcess.h"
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

// Run in a program of its own: another test's video (or an earlier repeat of this one) would
// have loaded the library already.
TEST_F(LeanStart, TheVideoLibraryWaitsForTheFirstVideo) {
    vx::test::ExpectInAFreshProcess([this]() -> std::string {
        if (Loaded(kAvformat)) return "the program itself must not link it";
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        StepUntil(*engine, [] { return static_cast<bool>(UIHome::Instance); });
        if (!UIHome::Instance) return "no home menu";
        Step(60);
        if (Loaded(kAvformat)) return "the home menu is up with it";

        vx::SceneObject* o = engine->Create("Video");
        o->SetActive(false);
        vx::VideoPlayer* player = o->AddComponent<vx::VideoPlayer>();
        player->playOnAwake = false;
        o->SetActive(true);
        player->url = (folder / "missing.mp4").string();
        player->Prepare();
        StepUntil(*engine, [&] { return player->isPrepared() || player->isFailed(); });
        if (!player->isFailed()) return "a missing clip did not fail";
        if (!Loaded(kAvformat)) return "the first video did not load it";
        return "";
    });
}

// Run in a program of its own: another test's request would have loaded the library already.
TEST_F(LeanStart, TheNetworkLibraryWaitsForTheFirstRequest) {
    vx::test::ExpectInAFreshProcess([this]() -> std::string {
        const std::string curl = "libcurl.so.4";
        if (vx::test::LibraryLoaded(curl)) return "the program itself links it";
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        StepUntil(*engine, [] { return static_cast<bool>(UIHome::Instance); });
        if (!UIHome::Instance) return "no home menu";
        Step(60);
        if (vx::test::LibraryLoaded(curl)) return "loaded before any request was sent";

        vx::HttpClient client("");
        // Nothing listens on the discard port; only the loading is wanted.
        vx::HttpCall call;
        call.url = "https://127.0.0.1:9/";
        vx::HttpRequest request = client.Send(call);
        if (!vx::test::LibraryLoaded(curl)) return "the first request did not load it";
        if (request.done()) return "the transfer did not start: " + request.response().error;
        return "";
    });
}

// The sounds are synthesised as they are first played, not with the scene: the home menu is up
// with none made that it has not played. Run in a program of its own, as the clips are kept for
// the whole program.
TEST_F(LeanStart, ASoundIsSynthesisedWhenItIsFirstPlayed) {
    vx::test::ExpectInAFreshProcess([this]() -> std::string {
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        StepUntil(*engine, [] { return static_cast<bool>(UIHome::Instance); });
        if (!UIHome::Instance) return "no home menu";
        Step(60);
        for (const char* name :
             {"button", "star", "switchSound", "gameOver", "celebrate", "notEnoughVC", "boxComeIn",
              "readyToOpen", "popUp", "changeEnvi"}) {
            const std::shared_ptr<vx::AudioClip> clip = SoundBank::Clip(name);
            if (sounds.count(clip) == 0 && !clip->samples.empty())
                return std::string(name) + " was made before it was played";
        }
        const std::shared_ptr<vx::AudioClip> clip = SoundBank::Clip("gameOver");
        auto* source = engine->Create("Sound")->AddComponent<vx::AudioSource>();
        source->clip = clip;
        source->Play();
        if (sounds.count(clip) != 1) return "not played";
        const std::vector<int16_t> first = clip->samples;
        // Longer than half a second at its rate, and not silence.
        if (first.size() < static_cast<size_t>(clip->sampleRate / 2)) return "no sound made";
        if (std::all_of(first.begin(), first.end(), [](int16_t v) { return v == 0; }))
            return "silence made";
        source->Play();
        if (clip->samples != first) return "made again on the second play";
        return "";
    });
}

// Nothing the program loads before main is one of the libraries a start leaves for later.
TEST(LeanStartProgram, LoadsNoneOfTheLaterLibrariesBeforeMain) {
    // The dynamic loader lists what it would load, as ldd does, and runs nothing.
    const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" VEXLOR_BINARY "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) listed.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_NE(listed.find("libSDL2-2.0.so.0"), std::string::npos) << listed;
    for (const char* later : {"libcurl.so", "libssl.so", "libSDL2_mixer", "libfluidsynth.so",
                              "libavformat.so", "libavcodec.so"})
        EXPECT_EQ(listed.find(later), std::string::npos) << later << " is loaded before main";
}

}  // namespace
