#include "render/MeshRenderer.h"

namespace vx {

// A copy keeps shared materials shared; an own copy stays this renderer's own.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : ComponentOf<MeshRenderer>(o), mesh(o.mesh), castShadows(o.castShadows), shared_(o.shared_),
      own_(o.own_ ? std::make_shared<Material>(*o.own_) : nullptr) {}

Material* MeshRenderer::material() {
    if (!own_) own_ = std::make_shared<Material>(shared_ ? *shared_ : Material());
    return own_.get();
}

}  // namespace vx
