/*
 * Checks that a promoted game's clip, fetched from a loopback server, shows on the home menu,
 * stays away over the game-over screen and returns with each way home without being fetched again.
 * The fixture points the build settings at the server before the scene starts and restores the old
 * values afterwards. The test waits for the download, ends several runs and leaves each by Replay
 * or Home, then compares pixels of a final shot with the clip's colours and counts the server's
 * requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "ClipMaker.h"
#include "core/Engine.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "scene/PictureShots.h"
#include "scene/Thumbnail.h"
#include "screens/Buttons.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "services/CrossPromotion.h"
#include "support/LoopbackServer.h"
#include "sys/BuildSettings.h"
#include "ui/Text.h"

namespace {

using vx::test::ClipMaker;

// The real scene drawn offscreen, its web API the loopback server from the first frame on.
class ThumbnailPicture : public vx::test::PictureShots {
  protected:
    // SetUp saves the old values in this order and TearDown pairs them by index, so `saved` must
    // stay parallel to this list.
    static constexpr const char* kKeys[] = {"web_api_url", "ca_bundle", "cross_promotion_app_id",
                                            "cross_promotion_access_key"};
    void SetUp() override {
        ASSERT_TRUE(server->ok()) << server->error();
        for (const char* key : kKeys) saved.push_back(vx::BuildSettings::Get(key));
        vx::BuildSettings::Set("web_api_url", server->baseUrl());
        vx::BuildSettings::Set("ca_bundle", server->caBundle());
        vx::BuildSettings::Set("cross_promotion_app_id", "3f2b8c1e-6a4d-4e9b-9c57-0d1e2f3a4b5c");
        vx::BuildSettings::Set("cross_promotion_access_key", "Vx1+Ad1/eH5cR7gX0sF4aL==");
        PictureShots::SetUp();
    }
    void TearDown() override {
        PictureShots::TearDown();
        for (size_t i = 0; i < saved.size(); ++i) vx::BuildSettings::Set(kKeys[i], saved[i]);
    }
    // Tests the condition before each frame, so one that already holds costs no frame. The sleep
    // gives the download real time to advance, about 0.9 s at least over the default limit. The
    // closing call also catches what the last frame brought.
    bool FrameUntil(const std::function<bool()>& done, int limit = 900) {
        for (int f = 0; f < limit && !done(); ++f) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void PlayToGameOver() {
        ASSERT_TRUE(FrameUntil([] { return GameManager::Instance != nullptr; }));
        // After Replay a run may already be going; after Home it has to be started.
        if (!GlobalData::isInGamePlay) GameManager::Instance->DoPlay();
        ASSERT_TRUE(FrameUntil([] { return GlobalData::isInGamePlay; }));
        Frame(10);
        GameManager::Instance->DoGameOver();
        ASSERT_TRUE(FrameUntil([] { return UIGameOver::Instance != nullptr; }));
        Frame(30);
    }
    void Leave(void (Buttons::*how)()) {
        // Read before the button's handler runs, so a load made within the call counts too.
        const int loads = engine->sceneLoadCount();
        (Buttons::Instance.get()->*how)();
        ASSERT_TRUE(FrameUntil([&] { return engine->sceneLoadCount() > loads; }));
        Frame(30);
    }
    static bool Visible() {
        CrossPromotion* p = CrossPromotion::Instance.get();
        return p && p->thumbnailCanvasObj->activeInHierarchy() &&
               p->thumbnailBG->activeInHierarchy() && p->thumbnail->enabled();
    }
    // The screen's pixel at (x, y) from the top left, in reference canvas units.
    static const uint8_t* At(const vx::Texture& t, float x, float yTop) {
        // Rows are stored from the bottom up, hence the flip: in a 720 by 1280 shot, (10, 10) is
        // row 1269, byte (1269 * 720 + 10) * 4. Nothing is clamped, so the point must lie on the
        // canvas.
        const int px = static_cast<int>(x * t.width / 720),
                  py = static_cast<int>(yTop * t.height / 1280);
        return &t.rgba[(static_cast<size_t>(t.height - 1 - py) * t.width + px) * 4];
    }
    // Compares red, green and blue, not alpha. With the default tolerance, 200 matches 236 but not
    // 237.
    static bool Near(const uint8_t* p, const uint8_t c[3], int tolerance = 36) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - int(c[i])) > tolerance) return false;
        return true;
    }

    vx::test::LoopbackServer server;
    std::vector<std::string> saved;
};

TEST_F(ThumbnailPicture, TheHomeMenuPlaysTheClipWithTheNameThroughReplaysAndHomes) {
    ASSERT_TRUE(FrameUntil([] {
        return CrossPromotion::Instance && CrossPromotion::Instance->downloaded;
    })) << "the clip is fetched once the store is ready";
    EXPECT_TRUE(FrameUntil(Visible)) << "the home menu that was up as the clip came shows it";
    // Kept only to compare addresses: a scene load that made a new instance would change it.
    CrossPromotion* first = CrossPromotion::Instance.get();

    int homes = 0;
    for (auto how : {&Buttons::Replay, &Buttons::Replay, &Buttons::Replay, &Buttons::Home,
                     &Buttons::Home, &Buttons::Home}) {
        PlayToGameOver();
        EXPECT_FALSE(Visible()) << "no thumbnail over the game-over screen";
        Leave(how);
        EXPECT_EQ(CrossPromotion::Instance.get(), first) << "the same one, kept across loads";
        if (how == &Buttons::Home) {
            ++homes;
            EXPECT_TRUE(FrameUntil(Visible)) << "home " << homes;
        }
    }
    ASSERT_TRUE(Visible());
    Frame(20);
    Keep("thumbnail-home");
    const vx::Texture shot = Shot();
    // The clip's rectangle on the reference canvas, from the top.
    const float videoTop = 1280 - (Thumbnail::kCardCentreY + Thumbnail::kCardHeight / 2 - 12);
    const float centre = 360 + Thumbnail::kCardCentreX;
    const float left = centre - Thumbnail::kVideoWidth / 2;
    // Opposite corners, each 10 units inside the edge, so a clip that is misplaced or upside down
    // fails.
    EXPECT_TRUE(Near(At(shot, left + 10, videoTop + 10), ClipMaker::kGround)) << "the clip's sky";
    EXPECT_TRUE(
        Near(At(shot, left + Thumbnail::kVideoWidth - 10, videoTop + Thumbnail::kVideoHeight - 10),
             ClipMaker::kFloor))
        << "the clip's floor";
    EXPECT_EQ(CrossPromotion::Instance->thumbnailGameName->text, "Sky Hopper");
    int light = 0;  // the name's letters, on the dark card under the clip
    // Takes 100 samples along one line through the name and counts the bright ones.
    for (float x = centre - 100; x < centre + 100; x += 2)
        if (At(shot, x, videoTop + Thumbnail::kVideoHeight + 26)[0] > 200) ++light;
    EXPECT_GT(light, 10);
    // The clip has been shown four times by now, yet each request was made once.
    EXPECT_EQ(server->requestsTo("/v1/Crosspromotion/impression").size(), 1u);
    EXPECT_EQ(server->requestsTo("/v1/Crosspromotion/app/").size(), 1u);
    EXPECT_EQ(server->requestsTo("/video/").size(), 1u);
}

}  // namespace
