/*
 * Keeps a stream of pooled platform sets running ahead of the player, adding at most one set per
 * frame and retiring at most those the player has left far behind. Picking a template also settles
 * isToShowColorSwitcher, which each Platform reads as it is enabled, so the pick must come before
 * the copy is activated. The platforms call back into IsToShowRuby, which keeps one count across
 * all sets. Player clears isShowingColorSwitcher, which lets the next switcher be scheduled.
 */
#include "gameplay/PlatformManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "foundation/Actions.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/PV.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "sys/Random.h"

namespace {
constexpr int kCopiesPerTemplate = 3;
}

void PlatformManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void PlatformManager::OnFirstFrame() {
    // With at most three sets active, a template never has more than three copies in use, so
    // the pool does not grow during a run.
    for (const auto& prefab : prefabs)
        if (prefab)
            ObjectPool::PreloadObjects(kCopiesPerTemplate, *prefab, transform(), platformListObj);
    // The clamp matters because a negative maximum cast to size_t would become a huge reservation.
    platformSetList.reserve(static_cast<size_t>(std::max(maximumActiveSets, 0)) + 1);
}

void PlatformManager::OnFrame() {
    // Activation runs before retirement, so a place freed below is filled in the next frame at the
    // earliest.
    if (GlobalData::isInGamePlay && currentActiveSets < maximumActiveSets) Active();
    if (!GlobalData::isGameOver) CheckToDeactivePlatform();
}

void PlatformManager::SetPlatforms() {
    Start(SettingPlatforms());
}

vx::Sequence PlatformManager::SettingPlatforms() {
    co_await Start(Actions::Move(&object(), PV::v_0_0_0, 0.3f));
    // Set only after the 0.3 s move has finished: until then Player::CheckFalling must not take
    // missing ground for a fall.
    isSet = true;
}

void PlatformManager::Active() {
    // This call comes first because it updates isToShowColorSwitcher, which the platforms read
    // when the copy is enabled below.
    vx::SceneObject* prefab = GetRandomPlatformSetObj();
    if (!prefab || !ObjectPool::Get) return;
    vx::SceneObject* copy = ObjectPool::Get->Object(*prefab, transform(), platformListObj);
    // Placed while the copy is not yet switched on by this method, so it starts at its new spot.
    copy->transform().SetLocalPosition({0, 0, lastZPosition});
    copy->SetActive(true);
    PlatformSet* set = copy->GetComponent<PlatformSet>();
    platformSetList.emplace_back(set);
    // Sets are laid end to end: from 0, sizes 20 and 30 go to z 0 and 20, and the next set goes to
    // 50.
    lastZPosition += set ? set->size : 0.0f;
    currentActiveSets += 1;
}

vx::SceneObject* PlatformManager::GetRandomPlatformSetObj() {
    if (prefabs.empty()) return nullptr;
    if (IsToShowColorSwitcher()) return prefabs[0].get();
    const int all = static_cast<int>(prefabs.size());
    // The upper bound is exclusive: with eight templates, a score of 5 draws from 0 to 2 and a
    // score of 6 from 0 to 7. The minimum keeps a shorter list in range. Entry 0 can come up here
    // too, but then the flag is false and its switcher stays hidden.
    const int n = ScoreManager::score < 6 ? std::min(3, all) : all;
    return prefabs[vx::Random::Range(0, n)].get();
}

// Counts picks made in play while no switcher is pending. With a threshold of 5, the sixth such
// pick returns true and restarts the count. isShowingColorSwitcher then stops the counting until
// the player touches the switcher, while isToShowColorSwitcher holds for this one pick and is
// cleared by the next.
bool PlatformManager::IsToShowColorSwitcher() {
    if (GlobalData::isInGamePlay && !isShowingColorSwitcher) {
        currentcolorSwitcherShowThreesold += 1;
        if (currentcolorSwitcherShowThreesold > colorSwitcherShowThreesold) {
            currentcolorSwitcherShowThreesold = 0;
            isShowingColorSwitcher = true;
            isToShowColorSwitcher = true;
            return true;
        }
    }
    isToShowColorSwitcher = false;
    return false;
}

// With a threshold of 5, five calls return false and the sixth tosses a coin. The count restarts
// whichever way the toss falls, so on average one platform in twelve gets a ruby.
bool PlatformManager::IsToShowRuby() {
    currentRubyShowThreesold += 1;
    if (currentRubyShowThreesold <= rubyShowThreesold) return false;
    currentRubyShowThreesold = 0;
    return vx::Random::Range(0, 2) == 0;
}

void PlatformManager::CheckToDeactivePlatform() {
    if (!Player::Instance) return;
    const glm::vec3 player = Player::Instance->transform().position();
    // After a removal the index still advances: the set that moved into the removed one's place
    // is looked at in the next frame.
    size_t count = platformSetList.size();
    for (size_t i = 0; i < count; ++i) {
        PlatformSet* set = platformSetList[i].get();
        if (!set || set->platforms.empty() || !set->platforms.back()) continue;
        const glm::vec3 last = set->platforms.back()->transform().position();
        // The z test is needed because distance alone would also match sets far ahead. On a
        // straight line with the limit at 100 and the player at z 250, a last platform at 140 is
        // retired and one at 160 stays.
        if (last.z < player.z && glm::distance(last, player) > minDistanceToDeactivate) {
            set->object().SetActive(false);
            platformSetList.erase(platformSetList.begin() + static_cast<std::ptrdiff_t>(i));
            currentActiveSets -= 1;
            // Refreshed so that the index cannot run past the end of the shortened list.
            count = platformSetList.size();
        }
    }
}
