#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"

// A gem worth one coin (layer 9). The player gives the coin; the ruby only rises, fades and turns
// itself off. Each enabling restores the gem, so a reused platform shows it afresh.
class Ruby : public vx::ComponentOf<Ruby> {
  public:
    static constexpr int kCoins = 1;  // what picking one up gives

    vx::Handle<vx::MeshRenderer> rubyMeshRenderer;
    vx::Handle<vx::SceneObject> shadowObj;
    float duration = 0.3f;
    vx::Handle<vx::SpriteRenderer> shadowSR;  // found from shadowObj
    // The shadow's alpha each time the pickup is shown: 1 is the darkest the shadow picture
    // goes; the scene's soft shadows stay lighter.
    float shadowAlpha = 1;

    void OnEnable() override;
    void OnFirstFrame() override;

    // Collects the ruby: the shadow fades, the gem rises to local (0, 1, 0) and fades out.
    void Hide();
    vx::Sequence Hiding();

  private:
    void FindShadow();
};
