#pragma once

#include <memory>

#include "core/Component.h"
#include "ui/RawImage.h"

// A fade value that runs towards 0 (fadeDir -1) or 1 (+1). Nothing draws fadeOutTexture with it;
// the scene transitions have their own fade.
class Fading : public vx::ComponentOf<Fading> {
  public:
    std::shared_ptr<vx::Texture> fadeOutTexture;
    float fadeSpeed = 0.8f;  // alpha per second
    int drawDepth = -1000;
    float alpha = 1;
    int fadeDir = -1;  // -1 fading in, +1 fading out

    void OnFrame() override;
    void OnSceneLoaded() override;
    // Returns fadeSpeed.
    float BeginFade(int direction);
};
