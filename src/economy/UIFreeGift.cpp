#include "economy/UIFreeGift.h"

#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"

namespace {

void ShowRubyCounter(bool shown) {
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(shown);
}

}  // namespace

void UIFreeGift::OnEnable() {
    Instance = this;
    ShowRubyCounter(false);
}

void UIFreeGift::OnDisable() {
    if (Instance.get() == this) Instance = nullptr;
    ShowRubyCounter(true);
}

void UIFreeGift::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void UIFreeGift::Back() {
    if (!isToClose) return;
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->gameOverPrefab);
}
