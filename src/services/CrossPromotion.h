#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "services/CrossPromotionHttpService.h"
#include "services/CrossPromotionViewModel.h"

namespace vx {
class RawImage;
class SceneObject;
class Text;
class VideoPlayer;
}  // namespace vx

// The cross-promotion thumbnail of the home menu: once per start of the app it fetches the
// publisher's list, picks the next promoted game in turn that is meant for Android and not
// installed, downloads its clip to the data folder and plays it, with the game's name, while the
// home menu is shown. One impression per start; a tap reports the click, opens the store page
// and ends the thumbnail until the next start. The object outlives scene loads, and so does its
// state.
class CrossPromotion : public vx::ComponentOf<CrossPromotion> {
  public:
    static inline GameStatic<vx::Handle<CrossPromotion>> Instance;
    // The publisher's apps' URL schemes (iOS; not read on Android).
    static const std::vector<std::string> appSchemes;
    static inline GameStatic<bool> isThumbnailClicked = false;
    static inline GameStatic<bool> isThumbnailShown = false;
    static inline GameStatic<std::string> playbackDir;

    static constexpr const char* THUMBNAIL_INDEX_KEY = "THUMBNAIL_INDEX_KEY";
    static constexpr const char* CROSS_PROMOTION_KEY_JSON_ARRAY = "CROSS_PROMOTION_KEY_JSON_ARRAY";
    static constexpr const char* urlScheme = "nembra.a03";
    static constexpr const char* kVideoFileName = "nembraVideo.mp4";
    // Where the scene keeps the parts, below this component's object.
    static constexpr const char* kCanvasName = "ThumbnailCanvas";
    static constexpr const char* kCrossPromoName = "ThumbnailCrossPromo";
    static constexpr const char* kBackgroundName = "ThumbnailBG";
    static constexpr const char* kRawImageName = "ThumbnailRawImage";

    vx::Handle<vx::RawImage> thumbnail;
    vx::Handle<vx::Text> thumbnailGameName;
    vx::Handle<vx::VideoPlayer> videoPlayer;
    vx::Handle<vx::SceneObject> thumbnailCanvasObj;
    vx::Handle<vx::SceneObject> thumbnailBG;
    std::optional<CrossPromotionHttpService> crossPromotionService;
    std::optional<CrossPromotionViewModel> promotion;
    bool downloaded = false;

    void OnWake() override;

    // The list is being fetched or read (not the clip's download).
    bool readingList() const { return readingList_; }

    // Starts the list fetch, once per start of the app, when an instance exists.
    static void Init();
    // Plays the thumbnail when a promotion and its clip are ready and it was never tapped.
    static void ShowThumbnail();
    static void CloseThumbnail();
    // The thumbnail's tap.
    void OpenThumbnailLink();

    // The next promotion in turn; nullopt for an empty list. The settings keep the digest of the
    // list's text (PromotionList::Digest), not the text: the place moves on by one while the
    // digest is the one stored, and a changed list starts again at 0.
    std::optional<CrossPromotionViewModel> GetNextPromotion(
        const std::string& listDigest, const std::vector<CrossPromotionViewModel>& list);
    bool IsAvailable(const CrossPromotionViewModel& model) const { return model.android; }
    // Through the Android bridge: whether an app with package name `buildId` can be launched.
    bool IsAlreadyInstalled(const std::string& buildId, const std::string& urlScheme);
    // `url` + "?p=" + two random numbers from 0 to 49.
    static std::string URLAntiCacheRandomizer(const std::string& url);

    vx::Sequence Get();
    vx::Sequence DownloadThumbnailVideo(std::string videoUrl, std::string saveFileName);
    // Ends with `result` set to the response's bytes when the download succeeded.
    vx::Sequence DownloadData(std::string videoUrl, std::optional<std::string>* result);
    vx::Sequence PlayVideo(std::string path);
    bool SaveVideoFile(const std::string& saveDir, std::span<const uint8_t> vidData);
    void GetThumbnailAnShow();

  private:
    void Initialize();
    void Close();

    bool fetchStarted_ = false;
    bool readingList_ = false;
    vx::SequenceHandle playing_;
};
