#pragma once

#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Physics.h"
#include "render/Camera.h"
#include "render/Color.h"
#include "render/SpriteRenderer.h"

// A clickable sprite in the 3D scene. It tints towards hoverColor while pressed over its box, back
// towards normalColor otherwise, and raises onClick when the pointer is released over the box.
class ButtonSprite : public vx::ComponentOf<ButtonSprite> {
  public:
    vx::Handle<vx::SpriteRenderer> targetGraphic;
    vx::Handle<vx::Collider> boxCollider;
    vx::Color normalColor{1};
    vx::Color hoverColor{0.8f, 0.8f, 0.8f, 1};
    float fadeDuration = 0.1f;  // seconds
    std::vector<std::function<void()>> onClick;
    vx::Handle<vx::Camera> cam;  // the main camera, taken on the first frame
    bool isHovered = false;

    void OnFirstFrame() override;
    void OnFrame() override;
};
