/*
 * Dresses the pickup each time it is enabled during play and plays its exit when it is collected.
 * OnEnable restores the scale, place and material that an earlier exit may have changed, then
 * tints the cube with a theme drawn from the colour bank. Hide passes that theme to the bank and
 * runs the swell, the rise and the final hiding side by side, all over the same duration.
 */
#include "gameplay/ColorSwitcher.h"

#include "gameplay/PickupHiding.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/Time.h"
#include "foundation/Actions.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PV.h"
#include "screens/SoundManager.h"

void ColorSwitcher::FindShadow() {
    shadowSR = shadowObj ? shadowObj->GetComponent<vx::SpriteRenderer>() : nullptr;
}

void ColorSwitcher::OnFirstFrame() {
    FindShadow();
}

void ColorSwitcher::OnEnable() {
    FindShadow();
    if (!GlobalData::isInGamePlay || !cubeMeshRenderer) return;
    vx::Transform& cube = cubeMeshRenderer->transform();
    cube.SetLocalScale(initialZoom);
    // Goes before the tint below, since setting the material afterwards would replace the tinted
    // one.
    cubeMeshRenderer->SetSharedMaterial(cubeMaterial);
    if (shadowSR) shadowSR->color.a = shadowAlpha;
    cube.SetLocalPosition(PV::v_0_0_0);
    if (ColorBank::Instance) combination = ColorBank::Instance->GetRandomColor();
    if (combination) {
        const vx::Color& floor = combination->floorColor;
        cubeMeshRenderer->material()->color = vx::Color(floor.r, floor.g, floor.b, 1);
    }
}

void ColorSwitcher::Hide() {
    SoundManager::PlaySound(SoundManager::Instance ? SoundManager::Instance->changeEnvi
                                                   : vx::Handle<vx::AudioSource>());
    if (ColorBank::Instance && combination) {
        // Recorded at once, so a switcher enabled during the blend already avoids this theme.
        ColorBank::Instance->currentCombination = combination;
        ColorBank::Instance->Start(ColorBank::Instance->SettingColor(combination));
    }
    if (cubeMeshRenderer) {
        Start(Actions::ZoomTo(&cubeMeshRenderer->object(), fadeOutZoom, duration));
        Start(Actions::Move(&cubeMeshRenderer->object(), fadeOutPosition, duration));
    }
    Start(Hiding());
}

vx::Sequence ColorSwitcher::Hiding() {
    return PickupHiding(&object(), cubeMeshRenderer, shadowObj, duration);
}
