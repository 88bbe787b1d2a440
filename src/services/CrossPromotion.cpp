/*
 * Promotes another game with a looping clip on the home menu. Init fetches the list once; Get has
 * it read on a worker, picks the next record, downloads its clip and, if the menu is up, shows it.
 * ShowThumbnail needs a chosen promotion, a saved clip and no earlier click; PlayVideo then
 * prepares the player before the image appears. The settings store keeps the list's digest and the
 * last position, so the choice moves on from one start to the next. Impressions and clicks are
 * reported through the HTTP service.
 */
#include "services/CrossPromotion.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "core/OffMainThread.h"
#include "core/SceneObject.h"
#include "gameplay/GlobalData.h"
#include "media/VideoPlayer.h"
#include "net/HttpClient.h"
#include "screens/UIHome.h"
#include "sdk/AndroidBridge.h"
#include "sdk/DesktopPackageManager.h"
#include "services/PromotionList.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "sys/Application.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#include "sys/Random.h"
#include "ui/RawImage.h"
#include "ui/Text.h"

namespace {

// Gives "nembra.a01" to "nembra.a65" with 60 in twice, 66 entries in all. Indexes 59 and 60 both
// hold "nembra.a60"; up to index 59 the number is the index plus one, and from index 60 on it
// equals the index.
std::vector<std::string> MakeSchemes() {
    std::vector<std::string> s;
    auto scheme = [](int i) {
        return std::string("nembra.a") + (i < 10 ? "0" : "") + std::to_string(i);
    };
    for (int i = 1; i <= 60; ++i) s.push_back(scheme(i));
    s.push_back(scheme(60));
    for (int i = 61; i <= 65; ++i) s.push_back(scheme(i));
    return s;
}

// Looks at direct children only. A null parent gives null, so lookups can be chained through
// objects that are missing.
vx::SceneObject* Child(vx::SceneObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (vx::Transform* c : parent->transform().children())
        if (c->object().name() == name) return &c->object();
    return nullptr;
}

std::string AppId() {
    return vx::BuildSettings::Get("cross_promotion_app_id");
}

std::string AccessKey() {
    return vx::BuildSettings::Get("cross_promotion_access_key");
}

}  // namespace

const std::vector<std::string> CrossPromotion::appSchemes = MakeSchemes();

void CrossPromotion::OnWake() {
    // A second one (a scene that was built again) neither starts nor replaces the first.
    if (Instance) return;
    Initialize();
}

void CrossPromotion::Initialize() {
    crossPromotionService.emplace(this);
    thumbnailCanvasObj = Child(&object(), kCanvasName);
    vx::SceneObject* promo = Child(thumbnailCanvasObj.get(), kCrossPromoName);
    thumbnailBG = Child(promo, kBackgroundName);
    if (vx::SceneObject* label = Child(thumbnailBG.get(), "Text"))
        thumbnailGameName = label->GetComponent<vx::Text>();
    if (vx::SceneObject* raw = Child(promo, kRawImageName))
        thumbnail = raw->GetComponent<vx::RawImage>();
    // Registered before CloseThumbnail, which reaches this object through Instance.
    Instance = this;
    CloseThumbnail();
    // A list text kept whole by an older build becomes its digest, so the rotation goes on where
    // it was and no start reads the whole text again.
    vx::SettingsStore& store = vx::Context().Get<vx::SettingsStore>();
    if (store.HasKey(CROSS_PROMOTION_KEY_JSON_ARRAY)) {
        const std::string stored = store.GetString(CROSS_PROMOTION_KEY_JSON_ARRAY);
        if (!PromotionList::IsDigest(stored))
            store.SetString(CROSS_PROMOTION_KEY_JSON_ARRAY, PromotionList::Digest(stored));
    }
}

void CrossPromotion::Init() {
    CrossPromotion* self = Instance.get();
    if (!self) return;
    if (self->fetchStarted_) return;  // one list per start of the app
    // Set before the fetch and not cleared when it fails, so a later call does not repeat a failed
    // fetch.
    self->fetchStarted_ = true;
    self->Start(self->Get());
}

vx::Sequence CrossPromotion::Get() {
    if (CrossPromotionHttpService::BaseUrl().empty()) {
        vx::Log("promotion: no web API address is set (web_api_url); no promotion this start");
        co_return;
    }
    std::optional<std::string> answer;
    std::optional<std::string> failure;
    // The callbacks write to locals of this sequence, whose frame stays alive while it waits here.
    co_await Start(crossPromotionService->GetCrossPromotionList(
        AppId(), AccessKey(), [&](const std::string& text) { answer = text; },
        [&](const std::string& text) { failure = text; }));
    if (failure) {
        vx::Log("promotion: the list request failed: " + *failure);
        co_return;
    }
    if (!answer || answer->empty()) co_return;
    // Read on a worker: the main loop only hands the text over and takes the records back.
    struct Read {
        std::optional<PromotionList> list;
        std::string error;
    };
    // The text is moved into the lambda, so the worker does not share it with the main loop.
    vx::OffMainThread<Read> reading([text = std::move(*answer)] {
        Read r;
        r.list = PromotionList::Read(text, r.error);
        return r;
    });
    answer.reset();
    readingList_ = true;
    while (!reading.done()) co_await vx::NextFrame{};
    readingList_ = false;
    Read& read = reading.result();
    if (!read.list) {
        vx::Log("promotion: the list is refused: " + read.error);
        co_return;
    }
    // Set before the download, as ShowThumbnail needs both a promotion and a saved clip.
    promotion = GetNextPromotion(read.list->digest, read.list->records);
    if (!promotion) co_return;
    co_await Start(DownloadThumbnailVideo(promotion->videoUrl, kVideoFileName));
}

// Begins after the record chosen last for the same list, or at 0 for a new list, and passes over
// records that are unavailable or already installed. With 5 records and 3 stored, the search
// begins at 4 and wraps to 0, 1, 2 and 3.
std::optional<CrossPromotionViewModel> CrossPromotion::GetNextPromotion(
    const std::string& listDigest, const std::vector<CrossPromotionViewModel>& list) {
    vx::SettingsStore& store = vx::Context().Get<vx::SettingsStore>();
    int64_t start = 0;
    if (store.HasKey(CROSS_PROMOTION_KEY_JSON_ARRAY) &&
        store.GetString(CROSS_PROMOTION_KEY_JSON_ARRAY) == listDigest) {
        start = store.GetInt64(THUMBNAIL_INDEX_KEY) + 1;
    } else {
        store.SetString(CROSS_PROMOTION_KEY_JSON_ARRAY, listDigest);
    }
    const int64_t n = static_cast<int64_t>(list.size());
    // A stored position out of range (another list's, or tampered with) starts again at 0.
    if (start >= n || start < 0) start = 0;
    // An empty list must leave here, since the list access at the end would be out of range.
    if (n == 0) {
        store.SetInt(THUMBNAIL_INDEX_KEY, 0);
        return std::nullopt;
    }
    // Stays at the start position when a full round finds no fitting record, so a non-empty list
    // still gives a result.
    int64_t chosen = start;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t i = (start + k) % n;
        const CrossPromotionViewModel& m = list[static_cast<size_t>(i)];
        if (IsAvailable(m) && !IsAlreadyInstalled(m.buildId, m.urlScheme)) {
            chosen = i;
            break;
        }
    }
    // The chosen position is stored, not the one the search began at, so the next search begins
    // after it.
    store.SetInt(THUMBNAIL_INDEX_KEY, chosen);
    return list[static_cast<size_t>(chosen)];
}

// Installed means that the package manager returns a non-empty launch intent for buildId; the
// second argument is not used. An exception counts as not installed, so the record stays eligible.
bool CrossPromotion::IsAlreadyInstalled(const std::string& buildId, const std::string&) {
    vx::Log(" ********LaunchOtherApp ");
    vx::AndroidBridge& bridge = vx::Context().Get<vx::AndroidBridge>();
    if (!bridge.Has(vx::DesktopPackageManager::kClassName))
        bridge.Register(vx::DesktopPackageManager::kClassName,
                        std::make_unique<vx::DesktopPackageManager>());
    try {
        return !bridge
                    .CallStatic(vx::DesktopPackageManager::kClassName, "getLaunchIntentForPackage",
                                {buildId})
                    .empty();
    } catch (const std::exception& e) {
        vx::Log(std::string("exception") + e.what());
        return false;
    }
}

std::string CrossPromotion::URLAntiCacheRandomizer(const std::string& url) {
    return url + "?p=" + std::to_string(vx::Random::Range(0, 50)) +
           std::to_string(vx::Random::Range(0, 50));
}

vx::Sequence CrossPromotion::DownloadThumbnailVideo(std::string videoUrl,
                                                    std::string saveFileName) {
    std::string folder = vx::DataFolder();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    // Holds the whole file path, not only a folder.
    playbackDir = folder + saveFileName;
    std::optional<std::string> bytes;
    co_await Start(DownloadData(std::move(videoUrl), &bytes));
    if (!bytes) co_return;
    if (!SaveVideoFile(playbackDir,
                       {reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}))
        co_return;
    // A clip that lands while the home menu is up shows at once, not only the next time the
    // menu opens: the first start's menu is open long before the download ends.
    if (UIHome::Instance && !GlobalData::isInGamePlay && !GlobalData::isGameOver) ShowThumbnail();
}

// Writes to result only on success, so the caller reads an empty optional as a failed download.
// The pointer must stay valid until the sequence ends; the caller waits for it with the target in
// its own frame.
vx::Sequence CrossPromotion::DownloadData(std::string videoUrl,
                                          std::optional<std::string>* result) {
    vx::HttpCall call;
    call.url = std::move(videoUrl);
    vx::HttpRequest request = vx::Context().Get<vx::HttpClient>().Send(std::move(call));
    while (!request.done()) co_await vx::NextFrame{};
    const vx::HttpResponse& r = request.response();
    // An error status is a failed download too: the server's error page is no video.
    if (!r.error.empty()) {
        vx::Log("Error while downloading Video: " + r.error);
        co_return;
    }
    vx::Log("Video Downloaded");
    *result = r.body;
}

bool CrossPromotion::SaveVideoFile(const std::string& saveDir, std::span<const uint8_t> vidData) {
    if (!vx::WriteFile(saveDir, vidData)) {
        vx::Log("Error while saving Video File: cannot write the file");
        return false;
    }
    // Only the logged copy gets backslashes; the file keeps its path.
    std::string shown = saveDir;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    vx::Log("Video Downloaded to: " + shown);
    // Set only after the write has succeeded, since ShowThumbnail takes it as leave to play the
    // file.
    downloaded = true;
    return true;
}

void CrossPromotion::ShowThumbnail() {
    CrossPromotion* self = Instance.get();
    if (!self) return;
    if (isThumbnailClicked || !self->promotion || !self->downloaded) return;
    self->GetThumbnailAnShow();
}

void CrossPromotion::GetThumbnailAnShow() {
    const std::string& path = playbackDir;
    // Splits the path to search its folder: "data/clip.mp4" becomes "data" and "clip.mp4".
    // Playback starts only if the file is found there.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::string> files = vx::ListFiles(folder);
    if (std::find(files.begin(), files.end(), name) != files.end()) {
        // An earlier playback is stopped first, so that two sequences do not drive the same
        // player.
        playing_.Stop();
        playing_ = Start(PlayVideo(playbackDir));
    }
    // Relies on ShowThumbnail having checked that promotion is set.
    if (thumbnailGameName) thumbnailGameName->SetText(promotion->name);
}

vx::Sequence CrossPromotion::PlayVideo(std::string path) {
    vx::RawImage* raw = thumbnail.get();
    if (!raw || !thumbnailCanvasObj) co_return;
    vx::VideoPlayer* player = raw->object().GetComponent<vx::VideoPlayer>();
    if (!player) player = raw->object().AddComponent<vx::VideoPlayer>();
    videoPlayer = player;
    player->playOnAwake = false;
    player->source = vx::VideoPlayer::Source::Url;
    player->isLooping = true;
    player->SetEnabled(true);
    player->url = path;

    // The canvas must be active before the wait below, which ends as soon as it finds it inactive.
    thumbnailCanvasObj->SetActive(true);
    player->Prepare();
    while (!player->isPrepared()) {
        // A file that cannot be played ends the thumbnail for this start instead of a wait that
        // never ends.
        if (player->isFailed()) {
            vx::Log("Error while preparing Video: " + player->error());
            // Cleared so that ShowThumbnail does not try this file again.
            downloaded = false;
            CloseThumbnail();
            co_return;
        }
        co_await vx::NextFrame{};
        // Looked up again after each frame, as the player or the canvas may have gone meanwhile; a
        // closed canvas ends the wait.
        player = videoPlayer.get();
        if (!player || !thumbnailCanvasObj || !thumbnailCanvasObj->activeInHierarchy()) co_return;
    }
    vx::Log("Done Preparing Video");
    raw = thumbnail.get();
    if (!raw) co_return;
    raw->texture = player->texture();
    player->Play();
    // The image and its background, switched off by Close, come on only now that the clip is
    // prepared and playing.
    raw->SetEnabled(true);
    if (thumbnailBG) thumbnailBG->SetActive(true);
    // The impression is sent for the first showing only; opening the menu again does not add
    // another.
    if (!isThumbnailShown && promotion) {
        Start(crossPromotionService->UpdateImpression(AppId(), promotion->id, AccessKey()));
        isThumbnailShown = true;
    }
}

void CrossPromotion::CloseThumbnail() {
    if (CrossPromotion* self = Instance.get()) self->Close();
}

void CrossPromotion::Close() {
    // Stopped first, so a clip still being prepared cannot switch the parts back on.
    playing_.Stop();
    if (thumbnailBG) thumbnailBG->SetActive(false);
    if (thumbnail) thumbnail->SetEnabled(false);
    if (thumbnailCanvasObj) thumbnailCanvasObj->SetActive(false);
}

void CrossPromotion::OpenThumbnailLink() {
    // From here on ShowThumbnail returns early, so opening the menu does not bring the clicked
    // thumbnail back.
    isThumbnailClicked = true;
    CloseThumbnail();
    if (!promotion) return;
    Start(crossPromotionService->UpdateClick(AppId(), promotion->id, AccessKey()));
    vx::Application::OpenUrl(promotion->androidUrl);
}
