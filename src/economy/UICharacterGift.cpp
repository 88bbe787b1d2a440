#include "economy/UICharacterGift.h"

#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"

void UICharacterGift::OnEnable() {
    Instance = this;
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(false);
}

void UICharacterGift::OnDisable() {
    if (Instance.get() == this) Instance = nullptr;
}

void UICharacterGift::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

// The ruby counter comes back here, not when the panel goes.
void UICharacterGift::Back() {
    if (!isToClose) return;
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(true);
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->gameOverPrefab);
}
