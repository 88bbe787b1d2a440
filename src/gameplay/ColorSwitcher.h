#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "gameplay/ColorBank.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"

// The colour-switcher pickup (layer 10): a small cube tinted with the floor colour of the theme it
// brings. Collecting it hands the theme change to the colour bank, so the change completes although
// the switcher turns itself off.
class ColorSwitcher : public vx::ComponentOf<ColorSwitcher> {
  public:
    static inline const glm::vec3 initialZoom{0.4087018f, 0.4087018f, 0.4087018f};
    static inline const glm::vec3 fadeOutZoom{0.6130526f, 0.6130526f, 0.6130526f};
    // Where the cube rises to while it swells: up and out of the way of the cube that took it.
    static inline const glm::vec3 fadeOutPosition{0, 1, 0};

    std::shared_ptr<vx::Material> cubeMaterial;
    vx::Handle<vx::MeshRenderer> cubeMeshRenderer;
    vx::Handle<vx::SceneObject> shadowObj;
    float duration = 0.3f;
    vx::Handle<vx::SpriteRenderer> shadowSR;  // found from shadowObj
    // The shadow's alpha each time the pickup is shown: 1 is the darkest the shadow picture
    // goes; the scene's soft shadows stay lighter.
    float shadowAlpha = 1;
    ColorBank::Combination combination;  // the theme this switcher applies

    // Outside play a copy keeps its template look; during play it picks its theme.
    void OnEnable() override;
    void OnFirstFrame() override;

    void Hide();
    vx::Sequence Hiding();

  private:
    void FindShadow();
};
