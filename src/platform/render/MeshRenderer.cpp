#include "render/MeshRenderer.h"

namespace vx {

// A copy keeps shared materials shared; an own copy stays this renderer's own.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : ComponentOf<MeshRenderer>(o),
      mesh(o.mesh),
      castShadows(o.castShadows),
      shared_(o.shared_),
      own_(o.ownInUse_ ? std::make_shared<Material>(*o.own_) : nullptr),
      ownInUse_(o.ownInUse_) {}

Material* MeshRenderer::material() {
    if (ownInUse_) return own_.get();
    if (!own_)
        own_ = std::make_shared<Material>(shared_ ? *shared_ : Material());
    else if (shared_)
        *own_ = *shared_;  // assignment keeps the copy's storage
    else
        *own_ = Material();
    ownInUse_ = true;
    return own_.get();
}

}  // namespace vx
