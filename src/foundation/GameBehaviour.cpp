/*
 * Offers helpers for distinct random draws, tagged children, facing a point, transparent materials
 * and UI hit tests. They share no state except the installed hit test, which SetUIRaycast stores
 * and IsPointerOverUIObject calls. GameStatics::Reset() puts it back to empty, so it has to be
 * installed again afterwards.
 */
#include "foundation/GameBehaviour.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "core/SceneObject.h"
#include "foundation/GameStatic.h"
#include "render/Material.h"
#include "sys/Random.h"

namespace {

GameBehaviour::UIRaycast& InstalledRaycast() {
    static GameStatic<GameBehaviour::UIRaycast> raycast;
    return raycast;
}

bool Contains(const std::vector<int>& list, int k) {
    return std::find(list.begin(), list.end(), k) != list.end();
}

// Each candidate is drawn as step * k; drawing stops at the first one the list does not hold.
int DrawUnused(int maxNum, int step, std::vector<int>& list) {
    assert(maxNum > 0 && "a draw without repetition needs a non-empty range");
    assert([&] {
        for (int k = 0; k < maxNum; ++k)
            if (!Contains(list, step * k)) return true;
        return false;
    }() && "the list already holds every number of the range; start over with a fresh list");
    int k;
    // Redraws until a number is free, so a fuller list takes longer: with one of ten left, about
    // ten tries on average. With none left the loop would not end, and the assert above checks
    // that only in builds that keep asserts.
    do k = step * vx::Random::Range(0, maxNum);
    while (Contains(list, k));
    list.push_back(k);
    return k;
}

}  // namespace

int GameBehaviour::UniqueRandomNumber(int maxNum, std::vector<int>& list) {
    return DrawUnused(maxNum, 1, list);
}

int GameBehaviour::UniqueRandomNumber(int maxNum, int /*offset*/, std::vector<int>& list) {
    // Step 2 makes the candidates even: maxNum 3 draws from 0, 2 and 4.
    return DrawUnused(maxNum, 2, list);
}

std::vector<vx::SceneObject*> GameBehaviour::FindTaggedChildren(vx::SceneObject& parent,
                                                                std::string_view tag) {
    // These are plain pointers, so they must not be used once a child is destroyed.
    std::vector<vx::SceneObject*> found;
    for (vx::Transform* child : parent.transform().children())
        if (child->object().tag() == tag) found.push_back(&child->object());
    return found;
}

glm::quat GameBehaviour::LookAt(glm::vec3 current, glm::vec3 target) {
    const glm::vec3 d = target - current;
    // With x as the first argument the angle runs clockwise from +y: d = (1, 0) gives 90 degrees,
    // and a zero d gives 0, no turn.
    const float degrees = std::atan2(d.x, d.y) * 57.29578f;
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, -1));
}

void GameBehaviour::SetAlphaRendererMode(vx::Material& material) {
    material.SetFloat("_Mode", 2.0f);
    material.SetInt("_SrcBlend", 5);   // source alpha
    material.SetInt("_DstBlend", 10);  // one minus source alpha
    // Without depth writes, the surface does not block things behind it that are drawn later.
    material.SetInt("_ZWrite", 0);
    material.DisableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_ALPHABLEND_ON");
    material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    material.renderQueue = vx::kQueueTransparent;
}

bool GameBehaviour::IsPointerOverUIObject(vx::Handle<vx::Canvas> canvas, glm::vec2 screenPosition) {
    const UIRaycast& raycast = InstalledRaycast();
    if (!raycast || !canvas) return false;
    return raycast(*canvas, screenPosition);
}

void GameBehaviour::SetUIRaycast(UIRaycast raycast) {
    InstalledRaycast() = std::move(raycast);
}
