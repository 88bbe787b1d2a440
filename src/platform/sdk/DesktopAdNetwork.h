#pragma once

#include <memory>
#include <string>

#include "sdk/AdNetwork.h"

namespace vx {

class Engine;

// The ad network on the desktop: ads the player sees, drawn by the game's own renderer on a
// canvas above every other, kept across scene loads. The banner is a strip at the bottom (a house
// ad for the game), the interstitial a full-screen page with a close button, the rewarded video a
// full-screen clip with a countdown that earns the network's reward at its end and a close button
// that may be pressed before (no reward from the network then). Its page says what the player
// gets as the game pays it (RewardedAd::SetPayout): a game that pays for an early close too is
// not made to look as if it did not. While a full-screen ad is up its page takes every press and
// the time scale is 0; closing it restores the time scale it found.
//
// Starting and loading answer after a short delay of real (unscaled) time, through Engine::Post
// as a network's answers would. With `fill` every load fills; without it every load fails.
class DesktopAdNetwork final : public AdNetwork {
  public:
    // Names of the stage's objects, for tests and the autopilot.
    static constexpr const char* kStageName = "AdStage";
    static constexpr const char* kBannerName = "AdBanner";
    static constexpr const char* kInterstitialName = "AdInterstitial";
    static constexpr const char* kRewardedName = "AdRewarded";
    // The close button of the full-screen ad that is up (one object serves both pages).
    static constexpr const char* kCloseButton = "AdCloseButton";
    // The rewarded page's countdown and the line under it that says what closing it brings.
    static constexpr const char* kRewardedCounter = "AdRewardedCounter";
    static constexpr const char* kRewardedHint = "AdRewardedHint";

    static constexpr float kStartSeconds = 0.25f;
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kRewardSeconds = 5;  // of unscaled time, to the reward

    // The call to action of the house ads (the banner, the interstitial's PLAY FREE).
    static constexpr const char* kInterstitialPlay = "AdInterstitialPlay";

    // `engine` must outlive the network. `storePage` is the address the house ads advertise
    // (the game's own store page); a click on an ad opens it in the browser.
    DesktopAdNetwork(Engine& engine, bool fill, std::string storePage = "");
    ~DesktopAdNetwork() override;
    DesktopAdNetwork(const DesktopAdNetwork&) = delete;
    DesktopAdNetwork& operator=(const DesktopAdNetwork&) = delete;

    void Initialize(std::function<void(const AdInitStatus&)> done) override;
    std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    bool fill() const;
    bool bannerVisible() const;
    bool fullScreenShowing() const;
    // Clicks on the ads so far: the banner, or the interstitial's call to action.
    int clicks() const;

    class Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace vx
