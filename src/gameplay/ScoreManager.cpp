/*
 * Holds the run's score in static state and passes it to the text, the settings store,
 * SocialService and the game-over screen. SetBestScore has to run before SetScoreToGameOverUI,
 * which reads back the stored best and shows the new-best line from isNewBest. ResetScore clears
 * both the score and that flag.
 */
#include "gameplay/ScoreManager.h"
#include "core/EngineContext.h"

#include <charconv>
#include <string_view>

#include "foundation/Actions.h"
#include "gameplay/CONSTANT.h"
#include "screens/SoundManager.h"
#include "screens/UIGameOver.h"
#include "services/SocialService.h"
#include "storage/SettingsStore.h"

void ScoreManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void ScoreManager::SetNumber(vx::Text& text, int value) {
    // Twelve characters are enough for the longest int, "-2147483648", which takes 11. to_chars
    // writes no terminator, so the length comes from the end pointer.
    char buffer[12];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

vx::Sequence ScoreManager::IncreasingScore() {
    score += 1;
    if (UIGamePlayScore) SetNumber(*UIGamePlayScore, score);
    // Overlapping pops each start from the scale they find; the last to end leaves (1, 1, 0).
    const Actions::Obj textObj = UIGamePlayScore ? &UIGamePlayScore->object() : nullptr;
    // Awaited one after the other, so the text starts shrinking only when the 0.1 s growth has
    // ended.
    co_await Start(Actions::ZoomTo(textObj, {1.1f, 1.1f, 0}, 0.1f));
    co_await Start(Actions::ZoomTo(textObj, {1, 1, 0}, 0.1f));
}

void ScoreManager::IncreaseScore() {
    Start(IncreasingScore());
}

void ScoreManager::ResetScore() {
    score = 0;
    isNewBest = false;
    if (UIGamePlayScore) UIGamePlayScore->SetText("0");
}

void ScoreManager::SetBestScore(std::function<void(bool)> isToCelebrate) {
    // Compare-and-set: no other write, here or in another instance, can lower the best.
    isNewBest = vx::Context().Get<vx::SettingsStore>().RaiseInt(CONSTANT::BEST_SCORE_KEY, score);
    // With a stored best of 12, a run of 12 stops here, while 13 goes on to be submitted.
    if (!isNewBest) return;
    SocialService::SetScore(score);
    // A new best of 5 or less is saved and submitted but not celebrated. The callback may be
    // empty, and calling an empty std::function would throw.
    if (score > 5 && isToCelebrate) isToCelebrate(true);
}

int ScoreManager::GetBestScore() {
    return vx::Context().Get<vx::SettingsStore>().GetInt(CONSTANT::BEST_SCORE_KEY);
}

void ScoreManager::SetLastScore() {
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::LAST_SCORE_KEY, score);
}

int ScoreManager::GetLastScore() {
    return vx::Context().Get<vx::SettingsStore>().GetInt(CONSTANT::LAST_SCORE_KEY);
}

void ScoreManager::ShowBestScoreCelebration() {
    SoundManager::PlaySound(SoundManager::Instance ? SoundManager::Instance->celebrate
                                                   : vx::Handle<vx::AudioSource>());
    if (!bestScoreParticle) return;
    // Switched on before Play, since the object may be inactive until a celebration.
    bestScoreParticle->object().SetActive(true);
    bestScoreParticle->Play();
}

void ScoreManager::HideBestScoreCelebration() {}

void ScoreManager::SetScoreToGameOverUI() {
    if (!UIGameOver::Instance || !UIBestScore) return;
    UIBestScore->object().SetActive(true);
    // The prefix takes five characters and the number at most 11, so 20 leaves room. The digits
    // start at index 5, over the terminator: a best of 42 gives "BEST 42" with length 7.
    char buffer[20] = "BEST ";
    const auto end = std::to_chars(buffer + 5, buffer + sizeof buffer, GetBestScore()).ptr;
    UIBestScore->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    if (!UINewBest) return;
    // Set both ways, so a line left visible is hidden when the run did not beat the best.
    UINewBest->SetActive(isNewBest);
    if (!isNewBest) return;
    // Starts small so that the zoom to full size has something to grow from.
    UINewBest->transform().SetLocalScale({0.4f, 0.4f, 0});
    Start(Actions::ZoomTo(UINewBest, {1, 1, 0}, 0.25f));
}

vx::Sequence ScoreManager::HideCelebration() {
    // Waits for the 0.4 s fade, so the object is not switched off while still visible.
    co_await Start(Actions::FadeTo(bestScoreParticle, 0, 0.4f));
    if (bestScoreParticle) bestScoreParticle->object().SetActive(false);
}
