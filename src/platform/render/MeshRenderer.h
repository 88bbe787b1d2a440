#pragma once

#include <memory>

#include "core/Component.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace vx {

// Draws a mesh with a material. `sharedMaterial` may be shared by many renderers: setting its
// colour recolours all of them. `material()` makes this renderer's own copy on first use and keeps
// it until a new shared material is set. The copy's storage is kept after that, so a pooled
// object that takes a fresh copy each time it is shown allocates only the first time.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o);
    MeshRenderer& operator=(const MeshRenderer&) = delete;

    std::shared_ptr<Mesh> mesh;
    bool castShadows = true;

    const std::shared_ptr<Material>& sharedMaterial() const { return ownInUse_ ? own_ : shared_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        shared_ = std::move(m);
        ownInUse_ = false;
    }
    Material* material();
    bool hasOwnMaterial() const { return ownInUse_; }
    // What the renderer draws with now.
    const Material* drawMaterial() const { return ownInUse_ ? own_.get() : shared_.get(); }

  private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    bool ownInUse_ = false;
};

}  // namespace vx
