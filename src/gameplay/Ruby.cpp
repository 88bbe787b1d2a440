#include "gameplay/Ruby.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/Time.h"
#include "foundation/Actions.h"
#include "gameplay/PV.h"
#include "gameplay/PlatformManager.h"

void Ruby::FindShadow() {
    shadowSR = shadowObj ? shadowObj->GetComponent<vx::SpriteRenderer>() : nullptr;
}

void Ruby::OnFirstFrame() {
    FindShadow();
}

void Ruby::OnEnable() {
    FindShadow();
    if (!rubyMeshRenderer) return;
    if (PlatformManager::Instance && PlatformManager::Instance->rubyMaterial)
        rubyMeshRenderer->SetSharedMaterial(PlatformManager::Instance->rubyMaterial);
    if (shadowSR) shadowSR->color.a = 1;
    rubyMeshRenderer->transform().SetLocalPosition(PV::v_0_0_0);
    // From here on the gem draws with its own copy, so its fade leaves the other rubies alone.
    rubyMeshRenderer->material()->color.a = 1;
}

void Ruby::Hide() {
    Start(Actions::FadeTo(shadowObj, 0, 0.3f));
    if (rubyMeshRenderer)
        Start(Actions::Move(&rubyMeshRenderer->object(), glm::vec3(0, 1, 0), duration));
    Start(Hiding());
}

vx::Sequence Ruby::Hiding() {
    const vx::Color c = rubyMeshRenderer ? rubyMeshRenderer->material()->color : vx::Color(1);
    float t = 0;
    do {
        t += vx::Time::deltaTime() / duration;
        if (rubyMeshRenderer)
            rubyMeshRenderer->material()->color =
                vx::Color(c.r, c.g, c.b, glm::mix(1.0f, 0.0f, std::clamp(t, 0.0f, 1.0f)));
        co_await vx::NextFrame{};
    } while (t < 1);
    if (shadowObj) shadowObj->SetActive(false);
    object().SetActive(false);
}
