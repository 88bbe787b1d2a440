/*
 * Decides which offer boxes the game-over screen shows and keeps the settings behind that choice.
 * CheckOffer hides every box, then tests the video, the coin gift and the character in turn, and
 * falls back to the like button when none of them is up. It runs again on each coin balance
 * change, so it works from current state and reports the offers anew each time. The time helpers
 * turn the gift's clock into text and back.
 */
#include "economy/IncentiveService.h"
#include "core/EngineContext.h"

#include <charconv>

#include "economy/PurchaseManager.h"
#include "screens/UIGameOver.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "storage/SettingsStore.h"
#include "ui/UIParticleSystem.h"

namespace {

void Show(const vx::Handle<vx::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// A missing box counts as not shown; only the object's own flag is asked, not its parents'.
bool Shown(const vx::Handle<vx::SceneObject>& o) {
    return o && o->activeSelf();
}

}  // namespace

void IncentiveService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void IncentiveService::CheckOffer() {
    UIGameOver* screen = UIGameOver::Instance.get();
    if (!screen) return;
    // Everything is hidden first, because the like button's test below reads the boxes' shown
    // state and would be misled by one left from an earlier check.
    DisableOfferBoxes();
    if (AdService::IsVideoAvailable()) {
        AnalyticsService::ReprotToUA(AnalyticsService::UA_COIN_VIDEO_OFFERED);
        Show(screen->UIGetCoinWithVideo, true);
    }
    // The daily test stands first because it also starts the clock when none is stored; with the
    // order reversed, a due first-time gift would skip that.
    if (IsToShowDailyOffer() || IsToShowFirstTimeOffer()) {
        AnalyticsService::ReprotToUA(AnalyticsService::UA_FREE_GIFT_OFFERED);
        Show(screen->UICoinBox, true);
    }
    if (PurchaseManager::Instance && PurchaseManager::Instance->IsCharacterAvailable()) {
        AnalyticsService::ReprotToUA(AnalyticsService::UA_CHARACTER_UNLOCK_OFFERED);
        Show(screen->UICharacterGiftBox, true);
    }
    if (!Shown(screen->UICoinBox) && !Shown(screen->UIGetCoinWithVideo) &&
        !Shown(screen->UICharacterGiftBox) && !IsFBLiked()) {
        AnalyticsService::ReprotToUA(AnalyticsService::UA_FB_BUTTON_OFFERED);
        Show(screen->UIFBLike, true);
    }
}

void IncentiveService::DisableOfferBoxes() {
    UIGameOver* screen = UIGameOver::Instance.get();
    if (!screen) return;
    Show(screen->UICoinBox, false);
    Show(screen->UIGetCoinWithVideo, false);
    Show(screen->UICharacterGiftBox, false);
    Show(screen->UIFBLike, false);
}

// No padding, so month 3, day 7, hour 9 come out as "3_7_9" within the text.
std::string IncentiveService::FormatTime(const vx::DateTime& t) {
    return std::to_string(t.year) + "_" + std::to_string(t.month) + "_" + std::to_string(t.day) +
           "_" + std::to_string(t.hour) + "_" + std::to_string(t.minute) + "_" +
           std::to_string(t.second);
}

// Reads six integers with one underscore between them. Five numbers, a doubled underscore or
// trailing characters fail, and six numbers must still pass IsValid. On failure out is left
// untouched.
bool IncentiveService::GetTime(const std::string& text, vx::DateTime& out) {
    int parts[6];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 6; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc() || next == p) return false;
        p = next;
        // The sixth number has no separator after it; the end of the text is checked below
        // instead.
        if (i < 5) {
            if (p == end || *p != '_') return false;
            ++p;
        }
    }
    if (p != end) return false;
    const vx::DateTime t{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    if (!vx::IsValid(t)) return false;
    out = t;
    return true;
}

void IncentiveService::SaveCurrentTime(const std::string& key) {
    vx::Context().Get<vx::SettingsStore>().SetString(key, FormatTime(vx::Now()));
}

bool IncentiveService::IsToShowDailyOffer() {
    const std::string stored = vx::Context().Get<vx::SettingsStore>().GetString(DAILY_OFFER_TIME);
    vx::DateTime then;
    // A text this game did not write counts as a clock that never ran.
    if (stored.empty() || !GetTime(stored, then)) {
        // The first check only starts the clock, so the daily gift is due a full 24 hours later,
        // not at once.
        SaveCurrentTime(DAILY_OFFER_TIME);
        return false;
    }
    // 23 hours is too soon, 24 is enough. The stored time is not renewed here, so the gift stays
    // due until SaveCurrentTime is called for this key.
    return vx::HoursBetween(then, vx::Now()) >= MAX_HOURS_TO_SHOW_DAILY_OFFER;
}

bool IncentiveService::IsToShowFirstTimeOffer() {
    // Due while the flag is 0; SetFlagToFirstTimeOffer ends it, and from then on the coin box
    // depends on the daily clock alone.
    return vx::Context().Get<vx::SettingsStore>().GetInt(FIRST_TIME_OFFER) == 0;
}

void IncentiveService::SetFlagToFirstTimeOffer() {
    vx::Context().Get<vx::SettingsStore>().SetInt(FIRST_TIME_OFFER, 1);
}

bool IncentiveService::IsFBLiked() {
    return vx::Context().Get<vx::SettingsStore>().GetInt(IS_LIKED) == 1;
}

void IncentiveService::SetFlagToFBLiked() {
    vx::Context().Get<vx::SettingsStore>().SetInt(IS_LIKED, 1);
}

void IncentiveService::ShowCoinGetEffect() {
    // Does nothing when the screen or its particle system is absent.
    if (UIGameOver* screen = UIGameOver::Instance.get())
        if (screen->coinParticle) screen->coinParticle->Play();
}
