/*
 * Restores the gem on every enabling and, when it is collected, runs three sequences side by side:
 * the shadow's fade, the gem's rise, and the gem's fade, which finally switches the objects off.
 */
#include "gameplay/Ruby.h"

#include "gameplay/PickupHiding.h"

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
    // Must precede the material() call below, which works on whatever material is set here.
    if (PlatformManager::Instance && PlatformManager::Instance->rubyMaterial)
        rubyMeshRenderer->SetSharedMaterial(PlatformManager::Instance->rubyMaterial);
    if (shadowSR) shadowSR->color.a = shadowAlpha;
    // Undoes the rise that Hide gave the gem.
    rubyMeshRenderer->transform().SetLocalPosition(PV::v_0_0_0);
    // From here on the gem draws with its own copy, so its fade leaves the other rubies alone.
    rubyMeshRenderer->material()->color.a = 1;
}

void Ruby::Hide() {
    // This fade has a fixed 0.3 s while the others follow duration; a shorter duration switches
    // the shadow object off before its fade is done.
    Start(Actions::FadeTo(shadowObj, 0, 0.3f));
    if (rubyMeshRenderer)
        Start(Actions::Move(&rubyMeshRenderer->object(), glm::vec3(0, 1, 0), duration));
    Start(Hiding());
}

vx::Sequence Ruby::Hiding() {
    return PickupHiding(&object(), rubyMeshRenderer, shadowObj, duration);
}
