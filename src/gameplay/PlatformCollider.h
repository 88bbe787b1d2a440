#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "render/MeshRenderer.h"

class PlatformSet;

// Marks a ground collider for the player's ground ray and names the set it belongs to.
class PlatformCollider : public vx::ComponentOf<PlatformCollider> {
  public:
    vx::Handle<PlatformSet> platformSet;
    vx::Handle<vx::MeshRenderer> meshRenderer;
};
