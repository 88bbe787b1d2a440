#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

// Reloads the game's one scene. While a load is under way further requests are dropped.
class Navigation : public vx::ComponentOf<Navigation> {
  public:
    static inline vx::Handle<Navigation> Instance;

    vx::Handle<vx::SceneObject> currentActivePanel;  // the panel that receives the back key
    vx::Handle<vx::Canvas> canvas;                   // the loading overlay's canvas
    vx::Handle<vx::Image> panel;                     // the overlay image whose alpha fades
    float loadingTime = 0.6f;
    bool isLoading = false;

    void OnWake() override;

    // Loads scene `level` at the end of this frame. `isToAnimate` asks for the fade through the
    // overlay, which is not drawn yet: both kinds load the same way for now.
    void LoadScene(int level, bool isToAnimate);
};
