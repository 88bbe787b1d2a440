/*
 * Exercises the promotion thumbnail from end to end: the list is fetched, one game is chosen, its
 * clip is downloaded, and the card is shown, tapped or closed. A loopback server supplies list and
 * clip, and doubles stand in for the package manager and the URL launcher. Most tests go through
 * Fetch(), Show() and Restart(), in that order; what carries over from one start to the next is
 * the settings store, with the list's digest and the last place. The rest feed in broken,
 * oversized or slow answers and check that the card stays away, the log says why and the frames go
 * on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClipMaker.h"
#include "core/Engine.h"
#include "core/EngineContext.h"
#include "core/SceneObject.h"
#include "foundation/GameStatics.h"
#include "media/VideoPlayer.h"
#include "net/HttpClient.h"
#include "scene/Thumbnail.h"
#include "sdk/AndroidBridge.h"
#include "sdk/DesktopPackageManager.h"
#include "services/CrossPromotion.h"
#include "services/CrossPromotionHttpService.h"
#include "services/JsonService.h"
#include "services/PromotionList.h"
#include "services/WebApiScene.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "support/HeldClip.h"
#include "sys/Application.h"
#include "sys/ThreadReaper.h"
#include "ui/RawImage.h"
#include "ui/Text.h"

namespace {

using Switch = vx::test::TestServer::Switch;

// The package manager as the test says: these packages are installed.
class Installed final : public vx::AndroidClass {
  public:
    // Keeps a pointer to the test's own set, so a package added in the middle of a test counts
    // from the next question on.
    explicit Installed(std::set<std::string>* packages) : packages_(packages) {}
    // The method's name is ignored. A non-empty answer means the package can be launched, an empty
    // one that it is not there, and the package name "throw" makes the call fail with an
    // exception.
    std::string CallStatic(std::string_view, const std::vector<std::string>& args) override {
        if (args.size() == 1 && args[0] == "throw") throw std::runtime_error(" no activity");
        return args.size() == 1 && packages_->count(args[0]) ? "intent" : "";
    }

  private:
    std::set<std::string>* packages_;
};

// The thumbnail's object over the loopback web API, on a bridge whose installed apps the test
// sets, with the store pages it opens caught.
class CrossPromotionTest : public vx::test::WebApiScene {
  protected:
    void SetUp() override {
        WebApiScene::SetUp();
        // These go behind whatever the base class keeps in the same vector: the app id second to
        // last, the key last. TearDown relies on that order.
        saved.push_back(vx::BuildSettings::Get("cross_promotion_app_id"));
        saved.push_back(vx::BuildSettings::Get("cross_promotion_access_key"));
        vx::BuildSettings::Set("cross_promotion_app_id", kAppId);
        vx::BuildSettings::Set("cross_promotion_access_key", kAccessKey);
        // The bridge takes over the double, while the set it looks into stays with the fixture.
        bridge.Register(vx::DesktopPackageManager::kClassName,
                        std::make_unique<Installed>(&installed));
        engine->context().Install<vx::AndroidBridge>(&bridge);
        vx::Application::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // Made last, when the settings, the bridge and the launcher are in place.
        promotion = Thumbnail::Make(*engine);
    }
    void TearDown() override {
        for (const std::string& line : logged)
            EXPECT_EQ(line.find(kAccessKey), std::string::npos) << "the key in: " << line;
        // The launcher captured this fixture, so it has to be taken out before the fixture goes.
        vx::Application::SetUrlLauncher({});
        vx::BuildSettings::Set("cross_promotion_app_id", saved[saved.size() - 2]);
        vx::BuildSettings::Set("cross_promotion_access_key", saved.back());
        // Takes off the two entries added in SetUp, so the base class finds the vector as it left
        // it.
        saved.resize(saved.size() - 2);
        WebApiScene::TearDown();
    }
    // Steps until nothing has been asked of the network for a few frames in a row.
    void Quiet() {
        // Frames in a row without work. Between the list's answer and the clip's request no
        // transfer is open while the list is being read, so readingList() is asked as well, and
        // one busy frame sets the count back to 0.
        int calm = 0;
        StepUntil([&] {
            calm = engine->context().Get<vx::HttpClient>().activeCount() == 0 &&
                           !promotion->readingList()
                       ? calm + 1
                       : 0;
            return calm >= 5;
        });
    }
    // The store-ready chain's call, and the list and the clip fetched.
    void Fetch() {
        CrossPromotion::Init();
        Quiet();
    }
    // The next start of the app: the statics as at start, the object made again.
    void Restart() {
        // The old object is gone before the statics are reset, and the new one is made after that.
        // The settings store is left alone, so the rotation carries on as it would over a real
        // start. Pointers taken from the old object must not be used after this call.
        engine->Destroy(&promotion->object());
        Step();
        GameStatics::Reset();
        promotion = Thumbnail::Make(*engine);
    }
    // Shows the thumbnail and steps until it plays or has given up.
    void Show() {
        CrossPromotion::ShowThumbnail();
        // Ends in both cases: the clip is on screen, or the canvas was switched off because there
        // was nothing to show.
        StepUntil([&] { return Visible() || !promotion->thumbnailCanvasObj->activeSelf(); });
        Step(2);
    }
    // An active canvas is not enough, since it can be on while the clip is still being prepared;
    // the background and the picture have to be on too.
    bool Visible() const {
        return promotion->thumbnailCanvasObj->activeInHierarchy() &&
               promotion->thumbnailBG->activeInHierarchy() && promotion->thumbnail->enabled();
    }
    std::string VideoPath() const { return (folder / CrossPromotion::kVideoFileName).string(); }
    bool VideoSaved() const { return std::filesystem::exists(VideoPath()); }
    // Joins the records with bare commas, so the text, and with it the digest, depends on the
    // records alone.
    static std::string List(const std::vector<std::string>& entries) {
        std::string s = "[";
        for (size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
        return s + "]";
    }

    vx::AndroidBridge bridge;
    std::set<std::string> installed;
    std::vector<std::string> opened;
    CrossPromotion* promotion = nullptr;
};

TEST_F(CrossPromotionTest, TheServersListRotatesOnePlacePerStartPastAnInstalledGame) {
    // Only the first record names a clip, so the number of clip requests tells how often it was
    // chosen.
    server->SetPromotionList(List({R"({"id":"a","buildId":"com.a","android":true,"videoUrl":")" +
                                       server->baseUrl() + R"(/video/promo.mp4"})",
                                   R"({"id":"b","buildId":"com.b","android":true})",
                                   R"({"id":"c","buildId":"com.c","android":true})"}));
    std::vector<std::string> chosen;
    for (int start = 0; start < 5; ++start) {
        // The fourth start wraps from c to a, so the change is first felt on the fifth: it would
        // be b's turn, b is passed over and c is taken.
        if (start == 3) installed.insert("com.b");  // installed before the fourth start
        Fetch();
        ASSERT_TRUE(promotion->promotion) << "start " << start;
        chosen.push_back(promotion->promotion->id);
        Restart();
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
    // The stored place is that of c, the game last chosen, not of the one due next.
    EXPECT_EQ(vx::Context().Get<vx::SettingsStore>().GetInt(CrossPromotion::THUMBNAIL_INDEX_KEY),
              2);
    EXPECT_EQ(server->requestsTo("/v1/Crosspromotion/app/").size(), 5u) << "one list per start";
    EXPECT_EQ(server->requestsTo("/video/").size(), 2u) << "the entries with a clip";
    // One line per record asked about: a, b, c and a on the first four starts, then b and c on the
    // fifth, 6 in all.
    EXPECT_EQ(LinesWith(" ********LaunchOtherApp ").size(), 6u);
}

TEST_F(CrossPromotionTest, TheRotationKeepsItsPlaceOnlyForTheSameText) {
    const std::string a = R"({"id":"a","buildId":"com.a","android":true})";
    const std::string b = R"({"id":"b","buildId":"com.b","android":true})";
    const std::string c = R"({"id":"c","buildId":"com.c","android":true})";
    const std::string iosOnly = R"({"id":"i","buildId":"com.i","ios":true})";
    const std::string inst = R"({"id":"x","buildId":"com.installed","android":true})";
    installed.insert("com.installed");
    struct Case {
        const char* what;
        std::string storedText;  // "" : nothing stored
        // The place last chosen; with an unchanged list the search begins one after it.
        int storedIndex;
        std::string list;
        const char* chosen;  // "" : none
        int index;
    };
    const std::string abc = List({a, b, c});
    // With the same digest the search starts at the stored index plus 1, wraps at the end and
    // passes over records that are installed or not for Android: stored 0 in the list a,
    // installed, c tries 1 and takes 2. If none qualifies, the starting place is taken all the
    // same. Another digest starts at 0. So does an index outside the list, which is not wrapped: 7
    // + 1 modulo 3 would be 2 and choose c.
    const Case cases[] = {
        {"a first start", "", 0, abc, "a", 0},
        {"the same list", abc, 0, abc, "b", 1},
        {"the same list, at its end", abc, 2, abc, "a", 0},
        {"one character changed", abc, 1, List({a, b, c}) + " ", "a", 0},
        {"the start installed", List({a, inst, c}), 0, List({a, inst, c}), "c", 2},
        {"the start for iOS only", List({a, iosOnly}), 0, List({a, iosOnly}), "a", 0},
        {"none eligible: the start", List({inst, iosOnly}), 0, List({inst, iosOnly}), "i", 1},
        {"a tampered index", abc, 7, abc, "a", 0},
        {"a negative index", abc, -9, abc, "a", 0},
        {"an empty list", abc, 1, "[]", "", 0},
    };
    vx::SettingsStore& store = vx::Context().Get<vx::SettingsStore>();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both keys are cleared, so no row inherits the digest or the place of the one before.
        store.DeleteKey(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY);
        store.DeleteKey(CrossPromotion::THUMBNAIL_INDEX_KEY);
        if (!k.storedText.empty()) {
            store.SetString(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY,
                            PromotionList::Digest(k.storedText));
            store.SetInt(CrossPromotion::THUMBNAIL_INDEX_KEY, k.storedIndex);
        }
        const auto list = JsonService::GetJsonArray<CrossPromotionViewModel>(k.list);
        ASSERT_TRUE(list);
        const auto got = promotion->GetNextPromotion(PromotionList::Digest(k.list), *list);
        EXPECT_EQ(got ? got->id : "", k.chosen);
        // The place and the digest are written for an empty list as well; its place is 0.
        EXPECT_EQ(store.GetInt(CrossPromotion::THUMBNAIL_INDEX_KEY), k.index);
        EXPECT_EQ(store.GetString(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY),
                  PromotionList::Digest(k.list))
            << "the digest of the text as received";
    }
}

TEST_F(CrossPromotionTest, TheClipIsSavedPlayedWithTheNameAndReportedOncePerStart) {
    Fetch();
    ASSERT_TRUE(promotion->downloaded);
    EXPECT_EQ(CrossPromotion::playbackDir, VideoPath());
    const auto saved = vx::ReadFile(VideoPath());
    ASSERT_TRUE(saved);
    // The saved file equals the served clip byte for byte.
    EXPECT_EQ(std::string(saved->begin(), saved->end()), vx::test::ClipMaker::Default());
    std::string shown = VideoPath();
    // The log writes the path with backslashes, so the expected line has to do the same.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_EQ(LinesWith("Video Downloaded to: " + shown).size(), 1u);

    // Each of the three showings prepares the clip again, hence three "Done Preparing Video" lines
    // below, but only one impression is sent for all of them.
    for (int showing = 0; showing < 3; ++showing) {
        Show();
        ASSERT_TRUE(Visible()) << "showing " << showing;
        EXPECT_EQ(promotion->thumbnailGameName->text, "Sky Hopper");
        const auto& texture = promotion->thumbnail->texture;
        ASSERT_TRUE(texture);
        // The picture shows the player's own texture, not a copy of it.
        EXPECT_EQ(texture, promotion->videoPlayer->texture());
        EXPECT_EQ(texture->width, vx::test::ClipMaker::Options{}.width);
        // The version rises as new pictures reach the same texture. Waiting until it is more than
        // 2 higher tells a running clip from a single still frame.
        const uint64_t version = texture->version;
        StepUntil([&] { return texture->version > version + 2; });
        EXPECT_GT(texture->version, version + 2) << "the clip plays";
        CrossPromotion::CloseThumbnail();
        EXPECT_FALSE(promotion->thumbnailCanvasObj->activeInHierarchy());
        EXPECT_FALSE(promotion->videoPlayer->isPlaying());
    }
    // The impression travels while the frames go on, so it has to arrive before it is counted.
    Quiet();
    const auto impressions = server->requestsTo("/v1/Crosspromotion/impression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_NE(impressions[0].body.find("\"crossPromotionId\": \"promo-1\""), std::string::npos);
    EXPECT_EQ(LinesWith("Done Preparing Video").size(), 3u);
}

TEST_F(CrossPromotionTest, ATapSendsTheClickOpensTheStorePageAndEndsTheThumbnail) {
    Fetch();
    Show();
    ASSERT_TRUE(Visible());
    // The card closes within this call while the click is still on its way, hence the wait before
    // the server's requests are read.
    promotion->OpenThumbnailLink();
    EXPECT_FALSE(promotion->thumbnailCanvasObj->activeInHierarchy());
    Quiet();
    const auto clicks = server->requestsTo("/v1/Crosspromotion/click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].query, std::string("accessKey=") + kAccessKey);
    EXPECT_NE(clicks[0].body.find("\"crossPromotionId\": \"promo-1\""), std::string::npos);
    EXPECT_EQ(opened, std::vector<std::string>{
                          "https://play.google.com/store/apps/details?id=com.example.game1"});
    // A tap ends the thumbnail for this start, whereas after CloseThumbnail it can be shown again.
    Show();
    EXPECT_FALSE(Visible()) << "not again until the next start";
}

TEST_F(CrossPromotionTest, AFailedDownloadSavesNothingAndShowsNothing) {
    struct Case {
        const char* what;
        Switch s;
        const char* logged;
    };
    const Case cases[] = {
        {"not found", Switch{404, false, false}, "Error while downloading Video: HTTP/1.1 404"},
        {"server error", Switch{500, false, false}, "Error while downloading Video: HTTP/1.1 500"},
        {"cut short", Switch{0, false, true}, "Error while downloading Video: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the clip's path is disturbed. The list still arrives and a promotion is chosen, so
        // the download is the one step that fails.
        server->SetSwitch("/video/", c.s);
        logged.clear();
        Fetch();
        EXPECT_TRUE(promotion->promotion);
        EXPECT_FALSE(promotion->downloaded);
        EXPECT_FALSE(VideoSaved()) << "no error page saved as the clip";
        EXPECT_EQ(LinesWith(c.logged).size(), 1u);
        EXPECT_TRUE(LinesWith("Video Downloaded").empty());
        Show();
        EXPECT_FALSE(Visible());
        // Each row gets a start of its own, with a fresh choice and a fresh download.
        Restart();
    }
    EXPECT_TRUE(server->requestsTo("/v1/Crosspromotion/impression").empty());
}

TEST_F(CrossPromotionTest, AClipThatCannotBePlayedClosesTheThumbnail) {
    Fetch();
    ASSERT_TRUE(promotion->downloaded);
    const std::string clip = vx::test::ClipMaker::Default();
    // A text playlist in place of a clip. A player that followed it would fetch the address
    // inside, and since that address is on the test server, the fetch would be counted.
    const std::string playlist =
        "#EXTM3U\n#EXTINF:2,\n" + server->baseUrl() + "/video/promo.mp4\n#EXT-X-ENDLIST\n";
    for (const std::string& bytes : {clip.substr(0, clip.size() / 3), playlist}) {
        // Replaces the saved file after the download. The flag below is set by hand because the
        // failure in the first pass clears it.
        std::ofstream(VideoPath(), std::ios::binary | std::ios::trunc) << bytes;
        promotion->downloaded = true;
        // Taken before the showing, so a request caused by the file's content would make the
        // number differ.
        const size_t videos = server->requestsTo("/video/").size();
        CrossPromotion::ShowThumbnail();
        StepUntil([&] { return !promotion->thumbnailCanvasObj->activeSelf(); });
        EXPECT_FALSE(promotion->thumbnailCanvasObj->activeSelf()) << "the card closed";
        EXPECT_FALSE(Visible());
        EXPECT_FALSE(promotion->downloaded) << "no more tries this start";
        EXPECT_EQ(server->requestsTo("/video/").size(), videos) << "nothing fetched by the file";
    }
    EXPECT_EQ(LinesWith("Error while preparing Video: ").size(), 2u);
    EXPECT_TRUE(server->requestsTo("/v1/Crosspromotion/impression").empty());
}

TEST_F(CrossPromotionTest, AClipLargerThanTheGamePlaysClosesTheCard) {
    using vx::test::ClipMaker;
    struct Case {
        int width, height;
        int claimedWidth = 0, claimedHeight = 0;  // what its sample entry says; 0: the truth
        const char* logged = nullptr;             // null: it plays
    };
    // 1280x720 is accepted, and one pixel more on either side is refused. 2000x200 has fewer
    // pixels in all, 400,000 against 921,600, and is refused too, so each side is limited for
    // itself. The last row declares 192x108 over pictures of 2000x200: the declared size passes,
    // and the pictures themselves are then found too large.
    const Case cases[] = {
        {1280, 720},
        {1281, 720, 0, 0, "the clip is 1281x720, over"},
        {1280, 721, 0, 0, "the clip is 1280x721, over"},
        {2000, 200, 0, 0, "the clip is 2000x200, over"},
        {2000, 200, 192, 108, "the clip's pictures are 2000x200, over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::string error;
        const std::string bytes =
            ClipMaker::Sized(c.width, c.height, c.claimedWidth, c.claimedHeight, error);
        // An empty result means that the clip could not be made; the reason is then in error.
        ASSERT_FALSE(bytes.empty()) << error;
        server->SetVideo(bytes);
        logged.clear();
        Fetch();
        ASSERT_TRUE(promotion->downloaded);
        Show();
        if (!c.logged) {
            ASSERT_TRUE(Visible());
            // 1280x720 is halved on both sides, which keeps its shape.
            EXPECT_EQ(promotion->thumbnail->texture->width, 640) << "scaled to fit the card";
            EXPECT_EQ(promotion->thumbnail->texture->height, 360);
        } else {
            EXPECT_FALSE(promotion->thumbnailCanvasObj->activeSelf()) << "the card closed";
            EXPECT_FALSE(Visible());
            EXPECT_FALSE(promotion->downloaded) << "no more tries this start";
            EXPECT_EQ(LinesWith(std::string("Error while preparing Video: ") + c.logged).size(),
                      1u);
            EXPECT_TRUE(LinesWith("Done Preparing Video").empty());
        }
        // Lets the impression reach the server before Restart() destroys the object that sent it.
        Quiet();
        Restart();
    }
    Quiet();
    EXPECT_EQ(server->requestsTo("/v1/Crosspromotion/impression").size(), 1u)
        << "only the clip that played was shown";
}

// The player's own tests hold a worker in its read and show that letting go never waits for
// it; here, that closing the card lets go that way.
TEST_F(CrossPromotionTest, ClosingTheCardHandsTheClipsWorkerToTheReaper) {
    Fetch();
    const vx::ThreadReaper& reaper = engine->context().reaper();
    for (int showing = 0; showing < 2; ++showing) {
        Show();
        ASSERT_TRUE(Visible());
        // Read just before the close, so the increase by one belongs to the worker of this
        // showing.
        const uint64_t adopted = reaper.adopted(), joined = reaper.joined();
        CrossPromotion::CloseThumbnail();
        EXPECT_FALSE(promotion->thumbnailCanvasObj->activeInHierarchy());
        // The hand-over happens inside CloseThumbnail and is checked at once. The join comes only
        // when the worker has ended, so it is waited for.
        EXPECT_EQ(reaper.adopted(), adopted + 1);
        EXPECT_TRUE(vx::test::Eventually([&] { return reaper.joined() == joined + 1; }));
    }
}

TEST_F(CrossPromotionTest, TheListsFailuresAreLoggedAndNothingFollows) {
    struct Case {
        const char* what;
        std::string body;
        Switch s;
        const char* logged;
    };
    const Case cases[] = {
        {"an error status", "", Switch{503, false, false}, "HTTP/1.1 503"},
        {"an empty body", "", Switch{}, ""},
        {"an empty list", "[]", Switch{}, ""},
        {"not JSON", "<html>", Switch{}, "promotion: the list is refused: not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->SetPromotionList(c.body);
        // A switch with its fields left at their defaults makes the server answer normally again,
        // so the later rows depend on their bodies alone.
        server->SetSwitch("/v1/", c.s);
        logged.clear();
        Fetch();
        EXPECT_FALSE(promotion->promotion);
        // An empty string makes no claim about the log; such a row checks only that no promotion
        // was chosen.
        if (*c.logged) {
            EXPECT_EQ(LinesWith(c.logged).size(), 1u);
        }
        Restart();
    }
    EXPECT_TRUE(server->requestsTo("/video/").empty());
}

TEST_F(CrossPromotionTest, TheInstalledTestAsksTheBridgeAndSurvivesItsThrow) {
    installed.insert("com.there");
    EXPECT_TRUE(promotion->IsAlreadyInstalled("com.there", ""));
    EXPECT_FALSE(promotion->IsAlreadyInstalled("com.elsewhere", ""));
    // An exception from the bridge counts as not installed. Its text is logged right after the
    // word "exception", and the space it starts with keeps the two apart.
    EXPECT_FALSE(promotion->IsAlreadyInstalled("throw", ""));
    EXPECT_EQ(LinesWith("exception no activity").size(), 1u);
    // One line per question, the one that threw included.
    EXPECT_EQ(LinesWith(" ********LaunchOtherApp ").size(), 3u);

    // The desktop's own: nothing installed unless the build setting lists it.
    vx::DesktopPackageManager desktop;
    const std::string before = vx::BuildSettings::Get("installed_packages");
    // The space after the comma is not part of the name. Names are compared whole, so "com.on"
    // does not match "com.one".
    vx::BuildSettings::Set("installed_packages", "com.one, com.two");
    EXPECT_NE(desktop.CallStatic("getLaunchIntentForPackage", {"com.two"}), "");
    EXPECT_EQ(desktop.CallStatic("getLaunchIntentForPackage", {"com.three"}), "");
    EXPECT_EQ(desktop.CallStatic("getLaunchIntentForPackage", {"com.on"}), "");
    vx::BuildSettings::Set("installed_packages", before);
}

TEST_F(CrossPromotionTest, AWholeListTextKeptByAnOlderBuildBecomesItsDigestAndKeepsItsPlace) {
    const std::string list = server->DefaultPromotionList();
    vx::SettingsStore& store = vx::Context().Get<vx::SettingsStore>();
    // Puts the full text where the digest is expected, with the first game as the place last
    // chosen.
    store.SetString(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY, list);
    store.SetInt(CrossPromotion::THUMBNAIL_INDEX_KEY, 0);
    Restart();
    // Making the object has already replaced the text, before any list is fetched.
    EXPECT_EQ(store.GetString(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY),
              PromotionList::Digest(list));
    Fetch();
    ASSERT_TRUE(promotion->promotion);
    // The server sends the same text, so its digest matches and the search begins at 0 + 1.
    // Without a match it would begin at 0 and choose promo-1.
    EXPECT_EQ(promotion->promotion->id, "promo-2") << "the place after the stored one";
}

// What a publisher's endpoint that is buggy or taken over may send. Each is handled while the
// frames go on (the request and the read never hold one), nothing held grows with the body, and
// the card shows a cut name or nothing.
TEST_F(CrossPromotionTest, HostileListsAreBoundedAndTheFramesGoOn) {
    const std::string clip = server->baseUrl() + "/video/promo.mp4";
    auto record = [&](const std::string& name) {
        return R"({"id":"p","name":")" + name + R"(","android":true,"videoUrl":")" + clip + "\"}";
    };
    std::vector<std::string> many;
    // The loop includes kMaxRecords itself, so the list is one record too long.
    for (size_t i = 0; i <= JsonService::kMaxRecords; ++i) many.push_back(record("G"));
    std::string tenMegabytes = "[";
    // The size is checked after each record, so the text ends just beyond 10 MB. The closing
    // record after the loop avoids a trailing comma and keeps the JSON valid, which leaves the
    // size as the only reason to refuse it.
    while (tenMegabytes.size() < (size_t{10} << 20))
        tenMegabytes += record("Filler " + std::string(200, 'x')) + ",";
    tenMegabytes += record("Last") + "]";
    // "é" is two bytes: a cut by bytes would split one.
    std::string accented;
    // 100,000 of them take 200,000 bytes, which is under the cap of 262,144, so this list is read
    // and only its name is cut.
    for (int i = 0; i < 100'000; ++i) accented += "\xC3\xA9";
    // The limit counts characters, so twice as many bytes are expected to remain.
    const std::string cutAccented =
        accented.substr(0, 2 * CrossPromotionViewModel::kNameCharacters);

    struct Case {
        const char* what;
        std::string body;
        Switch s;
        std::string shownName;  // "" : no card
        const char* logged;
    };
    // The size cap stops a body during the transfer, while the limits on depth and on records act
    // when it is read. 1,000 brackets opened and closed are just 2,000 bytes, so that row passes
    // the first and fails on depth. The "extra" row shows that a value the record has no use for
    // counts towards the depth as well.
    const Case cases[] = {
        {"a name of 100,000 characters", List({record(accented)}), Switch{}, cutAccented, ""},
        {"a name of 1,000,000 characters", List({record(std::string(1'000'000, 'N'))}), Switch{},
         "", "promotion: the list request failed: response larger than 262144 bytes"},
        {"a list of 10 MB", tenMegabytes, Switch{}, "",
         "promotion: the list request failed: response larger than 262144 bytes"},
        {"30 MB of [", std::string(30u << 20, '['), Switch{}, "",
         "promotion: the list request failed: response larger than 262144 bytes"},
        {"nesting 1,000 deep", std::string(1000, '[') + std::string(1000, ']'), Switch{}, "",
         "promotion: the list is refused: nested deeper than 9"},
        {"a record nesting too deep",
         List({R"({"id":"p","android":true,"extra":[[[[[[[[[[1]]]]]]]]]]})"}), Switch{}, "",
         "promotion: the list is refused: nested deeper than 9"},
        {"too many records", List(many), Switch{}, "",
         "promotion: the list is refused: more than 64 records"},
    };
    vx::SettingsStore& store = vx::Context().Get<vx::SettingsStore>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->SetPromotionList(c.body);
        server->SetSwitch("/v1/", c.s);
        logged.clear();
        CrossPromotion::Init();
        int framesReading = 0;
        // Stops at the first outcome, either a promotion chosen or a line in the log, and gives
        // the number of frames it took.
        const int frames = StepUntil([&] {
            if (promotion->readingList()) ++framesReading;
            return promotion->promotion || !LinesWith("promotion: ").empty();
        });
        EXPECT_GT(frames, 1) << "handled over frames, never inside one";
        // What came whole is read by the worker while the frames go on; what is larger than the
        // list's cap is never held whole.
        EXPECT_EQ(framesReading > 0, c.body.size() <= JsonService::kMaxBytes);
        Quiet();
        EXPECT_LE(store.GetString(CrossPromotion::CROSS_PROMOTION_KEY_JSON_ARRAY).size(), 64u)
            << "the settings keep a digest, never the text";
        if (c.shownName.empty()) {
            EXPECT_FALSE(promotion->promotion);
            EXPECT_EQ(LinesWith(c.logged).size(), 1u);
            EXPECT_EQ(LinesWith("promotion: ").size(), 1u) << "one line";
        } else {
            ASSERT_TRUE(promotion->promotion);
            EXPECT_EQ(promotion->promotion->name, c.shownName);
            Show();
            EXPECT_TRUE(Visible());
            EXPECT_EQ(promotion->thumbnailGameName->text, c.shownName);
        }
        Restart();
    }
}

TEST_F(CrossPromotionTest, AListThatTricklesEndsAtItsDeadlineWhileTheFramesGoOn) {
    vx::HttpLimits limits;
    limits.deadlineMilliseconds = 1500;
    // Tighter than the list's own deadline, so ListLimits() has to take over the client's value.
    // Once the shipped limits are back, further down, the list's own deadline holds again.
    engine->context().Get<vx::HttpClient>().SetLimits(limits);
    EXPECT_EQ(CrossPromotionHttpService::ListLimits().deadlineMilliseconds, 1500)
        << "no looser than the client's";
    // The fourth field makes the server send its answer in a trickle. Bytes keep arriving, so it
    // takes a deadline on the whole answer to end the request.
    server->SetSwitch("/v1/", Switch{0, false, false, true});
    CrossPromotion::Init();
    const int frames = StepUntil([&] { return !LinesWith("promotion: ").empty(); });
    EXPECT_GT(frames, 10) << "the frames went on while it trickled";
    const auto lines = LinesWith("promotion: the list request failed: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no whole answer within the deadline of 1500 ms"), std::string::npos)
        << lines[0];
    EXPECT_FALSE(promotion->promotion);
    vx::HttpLimits shipped;
    engine->context().Get<vx::HttpClient>().SetLimits(shipped);
    EXPECT_EQ(CrossPromotionHttpService::ListLimits().deadlineMilliseconds,
              CrossPromotionHttpService::kListDeadlineMilliseconds);
    EXPECT_EQ(CrossPromotionHttpService::ListLimits().maxResponseBytes, JsonService::kMaxBytes);
}

TEST(CrossPromotionNames, TheSchemesAndTheAntiCacheSuffix) {
    const auto& s = CrossPromotion::appSchemes;
    // Names 01 to 60 sit at places 0 to 59, 60 comes a second time at place 60, and 61 to 65 stand
    // at the places of their own numbers: 60 + 1 + 5 = 66.
    ASSERT_EQ(s.size(), 66u);
    EXPECT_EQ(s[0], "nembra.a01");
    EXPECT_EQ(s[8], "nembra.a09");
    EXPECT_EQ(s[9], "nembra.a10");
    EXPECT_EQ(s[59], "nembra.a60");
    EXPECT_EQ(s[60], "nembra.a60");
    EXPECT_EQ(s[61], "nembra.a61");
    EXPECT_EQ(s[65], "nembra.a65");
    EXPECT_NE(std::find(s.begin(), s.end(), CrossPromotion::urlScheme), s.end());

    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        const std::string u = CrossPromotion::URLAntiCacheRandomizer("https://x/v.mp4");
        ASSERT_EQ(u.rfind("https://x/v.mp4?p=", 0), 0u);
        // The address takes 15 characters and "?p=" another 3, so the digits begin at 18.
        const std::string digits = u.substr(18);
        // Two numbers from 0 to 49 are written side by side without padding: 7 and 3 give "73", 12
        // and 5 give "125", 49 and 49 give "4949".
        ASSERT_GE(digits.size(), 2u);
        ASSERT_LE(digits.size(), 4u);
        ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
        seen.insert(digits);
    }
    // A single number below 50 could give no more than 50 different strings, so over 100 among the
    // 400 show that two are drawn.
    EXPECT_GT(seen.size(), 100u) << "two numbers drawn each time";
    // Four digits mean two numbers of two digits each, so this string could come only from 50 and
    // 50.
    EXPECT_FALSE(seen.count("5050")) << "each below 50";
}

}  // namespace
