/*
 * Drives a VideoPlayer through generated clips: preparing, timed playback, looping, refusals and
 * letting go of a clip. A worker thread decodes ahead while engine steps advance the clock and
 * bring frames to the texture, so the tests either step until a state is reached or wait for the
 * worker before each step. What was shown is read back from the texture's pixels, where a moving
 * mark tells the frame number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "ClipMaker.h"
#include "core/Engine.h"
#include "core/EngineContext.h"
#include "core/SceneObject.h"
#include "media/VideoPlayer.h"
#include "support/AllocationCounter.h"
#include "support/GameFixture.h"
#include "support/HeldClip.h"
#include "support/LoopbackServer.h"
#include "sys/ThreadReaper.h"
#include "ui/RawImage.h"

namespace {

using vx::test::ClipMaker;

using vx::test::Eventually;
using vx::test::FirstSampleEnd;
using vx::test::HeldClip;

class VideoPlayerTest : public vx::test::GameFixture {
  protected:
    // A failed ASSERT here makes gtest skip the test body, so tests can rely on clipPath and
    // player. The base SetUp comes first because folder and engine are used below.
    void SetUp() override {
        GameFixture::SetUp();
        clip = ClipMaker::Default();
        ASSERT_FALSE(clip.empty()) << "no H.264 encoder to make the clip with";
        clipPath = Write("clip.mp4", clip);
        player = NewPlayer();
    }
    vx::VideoPlayer* NewPlayer() {
        vx::SceneObject* o = engine->Create("Video");
        // The object is switched off before the component is added, so that playOnAwake, which is
        // on unless cleared, is already false when activation acts on it.
        o->SetActive(false);
        vx::VideoPlayer* p = o->AddComponent<vx::VideoPlayer>();
        p->playOnAwake = false;
        o->SetActive(true);
        return p;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of the statement, so the file is written out
        // before the path is returned. Binary mode keeps the bytes unaltered, and a repeated name
        // replaces the earlier file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Steps until the player is prepared or has failed; returns the frames stepped.
    int Prepare(const std::string& url) {
        player->url = url;
        player->Prepare();
        // A failure ends the wait too, so callers must check isPrepared themselves.
        return vx::test::StepUntil(*engine,
                                   [&] { return player->isPrepared() || player->isFailed(); });
    }
    // One frame of 60 per second, once the worker has decoded as far ahead as it goes, so the
    // frames shown depend on the clock alone.
    void StepPlaying(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Waits for three frames in hand, or for the end of decoding, after which no more will
            // come. The 5 s cap applies to each step and keeps a stuck worker from hanging the
            // test.
            while (player->framesAhead() < 3 && !player->decodedAll() &&
                   std::chrono::steady_clock::now() < cap)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            engine->Step(dt);
        }
    }
    // The texture's pixel at (x, y) from the top left, as the clip was drawn.
    const uint8_t* Pixel(int x, int y) const {
        // Texture rows run from the bottom up, so y is flipped: with 360 rows, y = 2 reads row
        // 357. Each pixel takes 4 bytes.
        const vx::Texture& t = *player->texture();
        return &t.rgba[(static_cast<size_t>(t.height - 1 - y) * t.width + x) * 4];
    }
    static bool Near(const uint8_t* p, const uint8_t c[3], int tolerance = 28) {
        // Video coding is lossy, so each colour channel may be off by the tolerance, but alpha
        // must be exactly 255.
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - int(c[i])) > tolerance) return false;
        return p[3] == 255;
    }
    // The frame of the clip the texture shows, told by where the middle of the mark's core is
    // along the row through its centre; -1 when no core is seen.
    int FrameShown() const {
        // Works only for a clip made with the default Options, since the mark's path is computed
        // from them. The row found for frame 0 is used whatever frame is on show, so the mark's
        // core must stay on that row.
        const ClipMaker::Options o;
        int x = 0, y = 0;
        ClipMaker::MarkCentre(o, 0, x, y);
        int first = -1, last = -1;
        for (int px = 0; px < o.width; ++px)
            if (Near(Pixel(px, y), ClipMaker::kCore)) {
                if (first < 0) first = px;
                last = px;
            }
        if (first < 0) return -1;
        const double middle = (first + last) / 2.0;
        int best = -1;
        double bestDistance = 1e9;
        for (int i = 0; i < o.frames; ++i) {
            ClipMaker::MarkCentre(o, i, x, y);
            if (std::abs(x - middle) < bestDistance) {
                bestDistance = std::abs(x - middle);
                best = i;
            }
        }
        // Beyond 1.5 pixels the mark matches no frame. Core pixels from 40 to 47 have their middle
        // at 43.5: a nearest centre of 43 is accepted, one of 46 gives -1.
        return bestDistance <= 1.5 ? best : -1;
    }

    std::string clip, clipPath;
    vx::VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PreparedItHoldsTheFirstFrameInTheClipsColours) {
    Prepare(clipPath);
    ASSERT_TRUE(player->isPrepared()) << player->error();
    const ClipMaker::Options o;
    const vx::Texture& t = *player->texture();
    EXPECT_EQ(t.width, o.width);
    EXPECT_EQ(t.height, o.height);
    ASSERT_EQ(t.rgba.size(), size_t(o.width) * o.height * 4);
    EXPECT_EQ(player->framesShown(), 1u);
    EXPECT_NEAR(player->frameRate(), o.fps, 1e-6);

    EXPECT_TRUE(Near(Pixel(2, 2), ClipMaker::kGround)) << "the sky, top left";
    EXPECT_TRUE(Near(Pixel(o.width - 3, o.height - 3), ClipMaker::kFloor)) << "the floor";
    int x = 0, y = 0;
    ClipMaker::MarkCentre(o, 0, x, y);
    EXPECT_TRUE(Near(Pixel(x, y), ClipMaker::kCore));
    // A sixth of the height above the centre lies outside the core but still on the mark's face.
    EXPECT_TRUE(Near(Pixel(x, y - o.height / 6), ClipMaker::kFace));
    EXPECT_EQ(FrameShown(), 0);
}

TEST_F(VideoPlayerTest, FramesComeAtTheClipsOwnRateWhateverTheFrameRate) {
    struct Case {
        float dt;
        int steps;
        bool loop;
        uint64_t shown;  // 12 frames a second from 0, the first at prepare
        int frame;       // the frame on show at the end
    };
    // The clip has 24 frames, 2 s. After t seconds floor(12t) + 1 frames have been shown: 63 steps
    // of 1/60 make 1.05 s, and 12.6 gives 13 shown with frame 12 on view. At 2.13 s 26 were shown,
    // and 25 mod 24 leaves frame 1. The looping cases end between two frame changes, so rounding
    // in the clock cannot tip a result.
    const Case cases[] = {
        {1.0f / 60, 63, true, 13, 12},    // 1.05 s
        {1.0f / 30, 32, true, 13, 12},    // 1.07 s
        {1.0f / 24, 21, true, 11, 10},    // 0.88 s
        {1.0f / 60, 128, true, 26, 1},    // 2.13 s: round again, from the first frame
        {1.0f / 60, 200, false, 24, 23},  // 3.33 s: the last frame stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " steps " << c.steps);
        player->isLooping = c.loop;
        // Preparing again goes back to the first frame and restarts framesShown, so each case can
        // compare absolute counts with one shared player.
        Prepare(clipPath);
        ASSERT_TRUE(player->isPrepared()) << player->error();
        player->Play();
        StepPlaying(c.steps, c.dt);
        EXPECT_EQ(player->framesShown(), c.shown);
        EXPECT_EQ(FrameShown(), c.frame);
    }
}

TEST_F(VideoPlayerTest, SteadyPlaybackAllocatesNothing) {
    player->isLooping = true;
    Prepare(clipPath);
    ASSERT_TRUE(player->isPrepared());
    player->Play();
    StepPlaying(30);  // past the engine's own first frames
    const uint64_t before = player->framesShown();
    const uint64_t version = player->texture()->version;
    const uint8_t* pixels = player->texture()->rgba.data();
    {
        vx::test::AllocationCounter counter;
        StepPlaying(180);  // through the loop's turn
        EXPECT_EQ(counter.count(), 0u);
    }
    // 180 steps are 3 s, which is 36 frames at 12 a second, and version rises once for each.
    EXPECT_EQ(player->framesShown() - before, 36u);
    EXPECT_EQ(player->texture()->version - version, 36u);
    EXPECT_EQ(player->texture()->rgba.data(), pixels) << "the same pixels, written over";
}

TEST_F(VideoPlayerTest, OnlyALocalMp4IsOpened) {
    vx::test::LoopbackServer server;
    ASSERT_TRUE(server->ok()) << server->error();
    const std::string remote = server->baseUrl() + "/video/promo.mp4";
    // Both scripts sit in files named .mp4 and carry the server's address inside. A player that
    // followed their content would fetch the remote clip, and the request count would show it.
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + remote + "\n#EXT-X-ENDLIST\n";
    const std::string concat = "ffconcat version 1.0\nfile '" + remote + "'\n";
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"an https address", remote},
        {"an address of another protocol", "concat:" + clipPath + "|" + clipPath},
        {"no address", ""},
        {"a playlist naming the server", Write("list.mp4", playlist)},
        {"a concat script naming the server", Write("concat.mp4", concat)},
        {"the first half of a clip", Write("half.mp4", clip.substr(0, clip.size() / 2))},
        {"bytes that are no clip", Write("noise.mp4", std::string(4096, '\x42'))},
        {"an empty file", Write("empty.mp4", "")},
        {"a missing file", (folder / "missing.mp4").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int frames = Prepare(c.url);
        EXPECT_TRUE(player->isFailed());
        EXPECT_FALSE(player->isPrepared());
        EXPECT_FALSE(player->error().empty());
        EXPECT_LT(frames, 600) << "the failure comes, not an endless prepare";
        EXPECT_EQ(player->texture()->width, 0);
    }
    EXPECT_EQ(server->requestCount(), 0u) << "nothing was fetched";

    // A "file:" address is a local file.
    Prepare("file://" + clipPath);
    // The same player succeeds after nine refusals, so a failed Prepare does not stick.
    EXPECT_TRUE(player->isPrepared()) << player->error();
}

TEST_F(VideoPlayerTest, AClipLargerThanAClipMayBeIsRefusedEvenWhenItsStreamClaimsLess) {
    struct Case {
        int width, height;
        int claimedWidth = 0, claimedHeight = 0;  // what the sample entry says; 0: the truth
        const char* error = nullptr;              // the start of the refusal; null: it plays
    };
    // Side and area are separate limits: 1280x721 keeps to the side but has 922,880 pixels against
    // 921,600, while 2000x200 has only 400,000 but too long a side.
    const Case cases[] = {
        {1280, 720},
        {720, 1280},
        {1281, 720, 0, 0, "the clip is 1281x720, over the 1280 a side and 1280x720 pixels"},
        {1280, 721, 0, 0, "the clip is 1280x721, over"},
        {2000, 200, 0, 0, "the clip is 2000x200, over"},
        {200, 1282, 0, 0, "the clip is 200x1282, over"},
        // Small by its stream's size, big by its pictures: the first picture is refused.
        {2000, 200, 192, 108, "the clip's pictures are 2000x200, over"},
        {1281, 720, 192, 108, "the clip's pictures are 1281x720, over"},
        // Too big for the decoder to make a picture of at all.
        {1920, 1080, 192, 108, "the clip's pictures are 1920x1080, over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " claiming "
                                        << c.claimedWidth << "x" << c.claimedHeight);
        std::string error;
        const std::string bytes =
            ClipMaker::Sized(c.width, c.height, c.claimedWidth, c.claimedHeight, error);
        ASSERT_FALSE(bytes.empty()) << error;
        Prepare(Write("sized.mp4", bytes));
        if (!c.error) {
            ASSERT_TRUE(player->isPrepared()) << player->error();
            // An accepted clip is shown with its longer side at 640: 1280x720 becomes 640x360, and
            // 720x1280 becomes 360x640.
            const double fit = 640.0 / std::max(c.width, c.height);
            EXPECT_EQ(player->width(), std::lround(c.width * fit));
            EXPECT_EQ(player->height(), std::lround(c.height * fit));
            EXPECT_EQ(player->framesShown(), 1u);
            continue;
        }
        EXPECT_TRUE(player->isFailed());
        EXPECT_FALSE(player->isPrepared());
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(player->error().rfind(c.error, 0), 0u) << player->error();
        EXPECT_EQ(player->width(), 0);
        EXPECT_EQ(player->framesShown(), 0u) << "no picture of it reached the texture";
    }
}

TEST_F(VideoPlayerTest, LettingGoOfAClipNeverWaitsForItsWorker) {
    ClipMaker::Options o;
    o.moovFirst = true;  // readable as it streams in
    std::string error;
    const std::string streamed = ClipMaker::Make(o, error);
    ASSERT_FALSE(streamed.empty()) << error;
    // Giving only the bytes up to here lets the worker produce the first frame and then block for
    // more. The asserts make sure there is something to give and something left to wait for.
    const size_t firstFrame = FirstSampleEnd(streamed);
    ASSERT_GT(firstFrame, 0u);
    ASSERT_LT(firstFrame, streamed.size());

    struct Case {
        const char* what;
        bool playing;  // the first frame is on show and the worker waits in its next read
        std::function<void()> letGo;
    };
    // The lambdas capture player by reference, so they act on whichever player is current when
    // called. The last one sets it to null once the object is destroyed, and the loop makes a new
    // player when it finds null.
    const Case cases[] = {
        {"stopped while it opens", false, [&] { player->Stop(); }},
        {"stopped while it plays", true, [&] { player->Stop(); }},
        {"prepared again", true,
         [&] {
             player->url = clipPath;
             player->Prepare();
         }},
        {"deactivated", true, [&] { player->object().SetActive(false); }},
        {"destroyed", true,
         [&] {
             engine->Destroy(&player->object());
             engine->Step(kFrame);
             player = nullptr;
         }},
    };
    vx::ThreadReaper& reaper = engine->context().reaper();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!player) player = NewPlayer();
        HeldClip held((folder / ("held-" + std::to_string(++n) + ".mp4")).string());
        ASSERT_TRUE(held.ok());
        player->url = held.path();
        player->Prepare();
        if (c.playing) {
            ASSERT_TRUE(Eventually([&] { return held.Give(streamed.substr(0, firstFrame)); }));
            vx::test::StepUntil(*engine,
                                [&] { return player->isPrepared() || player->isFailed(); });
            ASSERT_TRUE(player->isPrepared()) << player->error();
            player->Play();
        }
        engine->Step(kFrame);
        ASSERT_FALSE(player->isFailed());
        // The reaper's totals run on across the cases, so each case measures from a snapshot taken
        // just before letting go.
        const uint64_t adopted = reaper.adopted(), joined = reaper.joined();

        c.letGo();
        EXPECT_FALSE(held.ended()) << "letting go did not wait for the worker";
        EXPECT_EQ(reaper.adopted(), adopted + 1) << "the worker was handed over";
        EXPECT_EQ(reaper.joined(), joined) << "and it still waits in its read";
        // Stepping must not join the blocked worker, as that would stall the main thread.
        for (int i = 0; i < 5; ++i) engine->Step(kFrame);
        EXPECT_EQ(reaper.joined(), joined);

        held.End();
        EXPECT_TRUE(Eventually([&] { return reaper.joined() == joined + 1; }))
            << "once its read returns, the worker ends and is joined off the main thread";
        // Had the watchdog ended the clip, the worker's release would not be due to End and the
        // checks above would prove little.
        EXPECT_FALSE(held.endedByWatchdog());
    }
}

TEST_F(VideoPlayerTest, DeactivatedItStopsAndPreparesAgainFromTheStart) {
    player->isLooping = true;
    Prepare(clipPath);
    player->Play();
    StepPlaying(40);
    // 40 steps are 2/3 s, and 2/3 of 12 frames is 8.
    EXPECT_EQ(FrameShown(), 8);
    player->object().SetActive(false);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->framesAhead(), 0);

    // playOnAwake is false on this player, so it has to be prepared again by hand after
    // activation.
    player->object().SetActive(true);
    Prepare(clipPath);
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(player->framesShown(), 1u);
    EXPECT_EQ(FrameShown(), 0);
}

TEST_F(VideoPlayerTest, PlayOnAwakePreparesAndPlaysWhenEnabled) {
    vx::SceneObject* o = engine->Create("Auto");
    o->SetActive(false);
    auto* autoPlayer = o->AddComponent<vx::VideoPlayer>();
    // The url goes in before activation, because activation starts the preparing; playOnAwake
    // keeps its default.
    autoPlayer->url = clipPath;
    o->SetActive(true);
    // Already true before any step: playing is the requested state, and the frames follow once the
    // clip is prepared.
    EXPECT_TRUE(autoPlayer->isPlaying());
    vx::test::StepUntil(*engine, [&] { return autoPlayer->framesShown() >= 3; });
    EXPECT_GE(autoPlayer->framesShown(), 3u);
}

}  // namespace
