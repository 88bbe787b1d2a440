#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "economy/CollectionScene.h"
#include "economy/IncentiveService.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "platform/ui/UiDriver.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "sdk/AdNetworkDouble.h"
#include "services/AnalyticsService.h"
#include "sys/Clock.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

namespace vx::test {

// Scene 0 on a scripted store, after a run: the game-over screen with its offers, and the two
// gift panels reached by tapping them. The game's clock stands still at a fixed moment unless a
// test moves it.
class GiftScene : public CollectionScene {
  protected:
    using Clock = std::chrono::system_clock;

    void SetUp() override {
        CollectionScene::SetUp();
        UsePhoneScreen();
        SetClockOverride(kStart);
        // No rewarded video loads unless a test lets it.
        ads.rewarded = AdNetworkDouble::Answer::Never;
        engine->context().Install<AdNetwork>(&ads);
    }
    void TearDown() override {
        CollectionScene::TearDown();  // the scene goes first, then its ad network
        SetClockOverride(std::nullopt);
    }

    // A moment by the device's local date and time.
    static Clock::time_point Local(int year, int month, int day, int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        return Clock::from_time_t(std::mktime(&tm));
    }
    static inline const Clock::time_point kStart = Local(2026, 3, 7, 9, 5, 2);

    // As the screen manager shows it after a fall; steps until its offers take presses.
    UIGameOver& GameOver() {
        UI::Instance->ActivePanel(UI::Instance->gameOverPrefab);
        Step(40);
        EXPECT_TRUE(UIGameOver::Instance) << "no game-over screen";
        return *UIGameOver::Instance;
    }
    static bool Shown(const Handle<SceneObject>& o) { return o && o->activeInHierarchy(); }
    // Which of the video, gift, character and like boxes the screen shows now.
    static std::vector<bool> Offers() {
        const UIGameOver& s = *UIGameOver::Instance;
        return {Shown(s.UIGetCoinWithVideo), Shown(s.UICoinBox), Shown(s.UICharacterGiftBox),
                Shown(s.UIFBLike)};
    }
    // The events sent since the scene started, or since ForgetReported.
    std::vector<std::string> Reported() const { return Events(); }
    void ForgetReported() { analytics.sent.clear(); }

    // A player's tap on the centre of `o`, which must be the button on top there.
    void Tap(const SceneObject& o) {
        const glm::vec2 at = ScreenCentreOf(o);
        EXPECT_EQ(EventSystem::ButtonAt(*engine, at), o.GetComponent<Button>())
            << o.name() << " does not take the tap";
        TapAt(*engine, at);
    }
    void Tap(const Handle<SceneObject>& o) {
        ASSERT_TRUE(o);
        Tap(*o);
    }
    void PressBack() {
        engine->input().Push({InputEvent::Kind::Back});
        Step();
    }

    // The free-gift panel, opened from the game-over screen's gift box, its box landed.
    UIFreeGift& OpenFreeGift() {
        Tap(GameOver().UICoinBox);
        Step(30);
        EXPECT_TRUE(UIFreeGift::Instance) << "the gift box opens no panel";
        return *UIFreeGift::Instance;
    }
    // The character-gift panel, opened from the game-over screen's character box, the carrier
    // arrived.
    UICharacterGift& OpenCharacterGift() {
        Tap(GameOver().UICharacterGiftBox);
        Step(30);
        EXPECT_TRUE(UICharacterGift::Instance) << "the character box opens no panel";
        return *UICharacterGift::Instance;
    }
    static std::string Stored(const char* key) {
        return Context().Get<SettingsStore>().GetString(key);
    }
    static void GiftTakenAt(Clock::time_point when) {
        Context().Get<SettingsStore>().SetString(IncentiveService::DAILY_OFFER_TIME,
                                                 IncentiveService::FormatTime(ToLocal(when)));
        Context().Get<SettingsStore>().SetInt(IncentiveService::FIRST_TIME_OFFER, 1);
    }
    // Every character owned but `except` ("" for none).
    void OwnAllBut(const std::string& except) {
        for (int i = 1; i <= 22; ++i) {
            const std::string id = "char" + std::to_string(i);
            if (id != except) Seed(id, 1);
        }
    }
    static constexpr int kSecond = 60;  // frames

    AdNetworkDouble ads;
};

}  // namespace vx::test
