/*
 * Applies a colour theme to the floor material and, through a sequence run frame by frame, to the
 * camera background. OnFirstFrame and SetColor record the theme as current before they start
 * SettingColor. GetRandomColor compares against that record, by pointer, to avoid handing out the
 * theme in use.
 */
#include "gameplay/ColorBank.h"

#include <utility>

#include "core/Time.h"
#include "foundation/GameBehaviour.h"
#include "gameplay/CameraService.h"
#include "gameplay/PlatformManager.h"
#include "render/Camera.h"
#include "render/Material.h"

void ColorBank::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void ColorBank::OnFirstFrame() {
    if (combinations.empty()) return;
    currentCombination = combinations[0];
    Start(SettingColor(combinations[0]));
}

void ColorBank::SetColor(Combination combination) {
    currentCombination = combination;
    // The move empties combination, so the copy into currentCombination has to come first.
    Start(SettingColor(std::move(combination)));
}

ColorBank::Combination ColorBank::GetRandomColor() {
    const int n = static_cast<int>(combinations.size());
    if (n == 0) return nullptr;
    used_.clear();
    for (int i = 0; i < n; ++i) {
        const int index = GameBehaviour::UniqueRandomNumber(n, used_);
        if (combinations[index] != currentCombination) return combinations[index];
    }
    return combinations[0];
}

vx::Sequence ColorBank::SettingColor(Combination combination) {
    if (!combination) co_return;
    if (PlatformManager::Instance && PlatformManager::Instance->floorMaterial)
        PlatformManager::Instance->floorMaterial->color = combination->floorColor;

    float t = 0;
    const vx::Color c0 = CameraService::mainCamera ? CameraService::mainCamera->backgroundColor
                                                   : combination->backgroundColor;
    while (t < 1) {
        // A 0.03 s frame adds 0.1; at time scale 0, t stands still and the sequence waits. The
        // camera is tested again each frame because it may go while the sequence is suspended.
        t += vx::Time::deltaTime() / 0.3f;
        if (CameraService::mainCamera)
            CameraService::mainCamera->backgroundColor =
                vx::LerpColor(c0, combination->backgroundColor, t);
        co_await vx::NextFrame{};
    }
}
