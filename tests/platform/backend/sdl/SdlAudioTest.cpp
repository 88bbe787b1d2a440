#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "SdlTestSupport.h"
#include "media/AudioSource.h"
#include "sdl/SdlAudio.h"
#include "support/FreshProcess.h"
#include "sys/Log.h"

namespace vx::test {
namespace {

AudioClip Tone(float hz, float seconds = 1, int rate = 22050) {
    AudioClip c;
    c.name = "tone";
    c.sampleRate = rate;
    c.samples.resize(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = static_cast<int16_t>(8000 * std::sin(6.2831853f * hz * i / rate));
    return c;
}

// A small hidden window whose backend opens the sound device as the game's does.
SdlOptions WithSound() {
    SdlOptions o = HiddenSurface(90, 160);
    o.audio = true;
    return o;
}

// The dummy driver (SDL_AUDIODRIVER=dummy) consumes sound in real time, so a one-second clip
// is still playing right after it starts.
TEST(SdlAudio, PlaysSeveralSoundsAtOnceConvertingEachClipOnce) {
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    const AudioClip a = Tone(440), b = Tone(660, 1, 44100);
    const AudioClip sameAsA = a;  // another clip object with the same sound
    audio.Play(a, 1);
    audio.Play(a, 0.5f);
    audio.Play(b, 1);
    audio.Play(sameAsA, 1);
    EXPECT_EQ(audio.cachedClips(), 2u);
    EXPECT_EQ(audio.playing(), 4);
}

TEST(SdlAudio, SoundsBeyondTheChannelsAreDropped) {
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    const AudioClip a = Tone(300);
    for (int i = 0; i < SdlAudio::kChannels + 5; ++i) audio.Play(a, 1);
    EXPECT_EQ(audio.playing(), SdlAudio::kChannels);
    AudioClip empty;
    audio.Play(empty, 1);
    EXPECT_EQ(audio.cachedClips(), 1u);
}

TEST(SdlAudio, TheDeviceOpensOffTheFirstFramesPathAndJoinsAtAPump) {
    AudioOutput& silent = Context().Get<AudioOutput>();  // no engine: the sink that plays nothing
    {
        SdlBackend sdl;
        const SdlOptions o = WithSound();
        Engine engine;
        ASSERT_TRUE(sdl.Init(o));
        // The device opens on a thread of its own once a frame is out; the game gets it at the
        // pump after that.
        sdl.Present();
        for (int i = 0; i < 5000 && &Context().Get<AudioOutput>() != &sdl.audio(); ++i) {
            sdl.PumpEvents(engine);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(&Context().Get<AudioOutput>(), &sdl.audio());
        AudioSource* source = engine.Create("sound")->AddComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>(Tone(500));
        source->PlayOneShot(clip);
        EXPECT_EQ(sdl.audio().playing(), 1);
    }
    Engine next;
    EXPECT_EQ(&Context().Get<AudioOutput>(), &silent)
        << "a new engine starts without the old device";
}

TEST(SdlAudio, AGameWithoutADeviceIsSilentButRuns) {
    AudioOutput& silent = Context().Get<AudioOutput>();  // no engine: the sink that plays nothing
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogLines log;
        SdlBackend sdl;
        const SdlOptions o = WithSound();
        Engine engine;
        EXPECT_TRUE(sdl.Init(o));
        sdl.WaitForAudio();
        sdl.Attach(engine);
        EXPECT_EQ(&Context().Get<AudioOutput>(), &silent) << "sounds go where nothing plays them";
        EXPECT_FALSE(sdl.audio().isOpen());
        EXPECT_TRUE(log.Contains("audio: "));
        AudioSource* source = engine.Create("sound")->AddComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>(Tone(500));
        source->PlayOneShot(clip);
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(engine.time().frameCount, 1u) << "and the game goes on";
    }
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// The first frame needs no sound: the device is opened once it has been presented, and the
// opener is not started at all by a backend that never presented anything.
TEST(SdlAudio, TheSoundDeviceOpensAfterTheFirstFrameIsPresented) {
    SdlBackend sdl;
    const SdlOptions o = WithSound();
    Engine engine;
    ASSERT_TRUE(sdl.Init(o));
    sdl.Attach(engine);
    // Long enough for an opener started by Init to have finished with the dummy driver.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) sdl.PumpEvents(engine);
    EXPECT_FALSE(sdl.audio().isOpen()) << "opened before any frame was presented";
    EXPECT_NE(&Context().Get<AudioOutput>(), &sdl.audio());

    engine.Step(1.0f / 60.0f);
    sdl.Present();
    sdl.WaitForAudio();
    sdl.PumpEvents(engine);
    EXPECT_TRUE(sdl.audio().isOpen());
    EXPECT_EQ(&Context().Get<AudioOutput>(), &sdl.audio());
    sdl.Shutdown();
}

// The mixer and the decoders under it are loaded by the sound device's opener: not by the program,
// nor by a window, its renderer or its frames before the first is presented.
TEST(SdlAudio, TheMixerLibraryLoadsWithTheSoundDevice) {
    ExpectInAFreshProcess([]() -> std::string {
        const std::string mixer = "libSDL2_mixer-2.0.so.0";
        if (LibraryLoaded(mixer)) return "the program links the mixer";
        SdlBackend sdl;
        const SdlOptions o = WithSound();
        Engine engine;
        if (!sdl.Init(o)) return "no window";
        sdl.Attach(engine);
        for (int i = 0; i < 3; ++i) {
            engine.Step(1.0f / 60.0f);
            sdl.PumpEvents(engine);
        }
        if (LibraryLoaded(mixer)) return "loaded before the first frame was presented";
        sdl.Present();
        sdl.WaitForAudio();
        sdl.PumpEvents(engine);
        if (!sdl.audio().isOpen()) return "the dummy device did not open";
        if (!LibraryLoaded(mixer)) return "the device opened without the mixer";
        sdl.Shutdown();
        return "";
    });
}

// The end of a game: the window is off the screen before the sound device is let go (which may
// wait for its opener and its last buffer), and the renderer it drew with has gone with it.
TEST(SdlAudio, AtShutdownTheWindowGoesFirstAndTheSoundAfter) {
    struct Moment {
        std::string line;
        bool windowThere, soundOpen;
    };
    std::vector<Moment> moments;
    {
        SdlBackend sdl;
        const SdlOptions o = WithSound();
        Engine engine;
        ASSERT_TRUE(sdl.Init(o));
        sdl.WaitForAudio();
        sdl.Attach(engine);
        ASSERT_TRUE(sdl.audio().isOpen());
        const Uint32 window = SDL_GetWindowID(sdl.window());
        // Each line of the log with what was still there when it came.
        SetLogSink([&](std::string_view line) {
            moments.push_back(
                {std::string(line), SDL_GetWindowFromID(window) != nullptr, sdl.audio().isOpen()});
        });
        sdl.Shutdown();
        SetLogSink({});
        EXPECT_EQ(sdl.window(), nullptr);
        EXPECT_FALSE(sdl.audio().isOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL itself is stopped last";
    }
    std::vector<std::string> lines;
    for (const Moment& m : moments) lines.push_back(m.line);
    ASSERT_EQ(lines, (std::vector<std::string>{"sdl: window closed", "audio: closed"}));
    EXPECT_FALSE(moments[0].windowThere);
    EXPECT_TRUE(moments[0].soundOpen) << "the window went while the sound still played";
    EXPECT_FALSE(moments[1].windowThere);
}

}  // namespace
}  // namespace vx::test
