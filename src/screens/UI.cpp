/*
 * Switches between the home menu, the counters of a run and the panels copied from prefabs. Panels
 * go through ActivePanel, which keeps one at a time and tells Navigation which one gets the back
 * key. The timed changes run as sequences started on this object.
 */
#include "screens/UI.h"

#include <utility>

#include "core/Engine.h"
#include "gameplay/PV.h"
#include "gameplay/ScoreManager.h"
#include "screens/Navigation.h"
#include "screens/SoundManager.h"
#include "screens/UIHome.h"
#include "services/AdService.h"
#include "ui/RectTransform.h"

void UI::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void UI::OnFirstFrame() {
    // Done in the first frame rather than on waking, since SoundManager registers itself in its
    // own OnWake.
    if (SoundManager::Instance) SoundManager::Instance->CheckSound();
}

void UI::HideHomeMenu(std::function<void(bool)> isHidden) {
    UIHome* home = UIHome::Instance.get();
    // With no menu in view the callback still runs, at once, so the caller can continue the same
    // way in both cases.
    if (!home || !home->object().activeInHierarchy()) {
        if (isHidden) isHidden(true);
        return;
    }
    // The slide-out calls back in its first step, inside this call, before anything moves.
    Start(home->HidingHomeMenu([isHidden = std::move(isHidden)](bool) {
        if (isHidden) isHidden(true);
    }));
}

void UI::ShowGameOverMenu() {
    Start(ShowingGameOverMenu());
}

vx::Sequence UI::ShowingGameOverMenu() {
    co_await PV::wait_p25s;
    ActivePanel(gameOverPrefab);
    if (AdService::Instance) AdService::Instance->CheckToShowFullScreenAd();
}

void UI::ShowGamePlayMenu() {
    if (!UIGamePlay) return;
    UIGamePlay->SetActive(true);
    if (UIHome::IsLogoShown()) Start(ShowingCounters());
}

vx::Sequence UI::ShowingCounters() {
    ScoreManager* score = ScoreManager::Instance.get();
    if (!score) co_return;
    // Handles are copied before the wait and tested again after it, since the counters may be gone
    // by then; the raw score pointer is not used past this line.
    const vx::Handle<vx::SceneObject> counters[] = {score->scoreParent, score->rubyParent};
    for (const auto& c : counters)
        if (c) c->SetActive(false);
    while (UIHome::IsLogoShown()) co_await vx::NextFrame{};
    for (const auto& c : counters)
        if (c) c->SetActive(true);
}

vx::SceneObject* UI::ActivePanel(const vx::Handle<vx::SceneObject>& prefab) {
    vx::Engine& engine = vx::Engine::Current();
    // Comes before the prefab test, so an empty prefab simply closes the current panel.
    if (currentActivePanel) engine.Destroy(currentActivePanel.get());
    if (!prefab) return nullptr;
    vx::SceneObject* panel = engine.Copy(*prefab, canvas ? &canvas->object() : nullptr);
    vx::Transform& t = panel->transform();
    t.SetLocalPosition(PV::v_0_0_0);
    if (auto* rect = panel->GetComponent<vx::RectTransform>()) {
        // Zero offsets make the panel fill the area between its anchors, whatever offsets the
        // prefab had.
        rect->offsetMin = {0, 0};
        rect->offsetMax = {0, 0};
    }
    t.SetLocalScale(PV::v_1_1_1);
    t.SetLocalRotation(prefab->transform().localRotation());
    panel->SetName(prefab->name());
    currentActivePanel = panel;
    // Without this the back key would not reach the new panel and would fall through to pausing or
    // the exit confirmation.
    if (Navigation::Instance) Navigation::Instance->currentActivePanel = panel;
    return panel;
}
