#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "ui/Text.h"

// A quiet line on the home menu while the settings are not reaching their file (a full disk,
// a read-only file, another Vexlor on the same folder): the game plays on and says so. The
// engine's frame lets the store try its file again, whatever screen is up.
class SaveNotice : public vx::ComponentOf<SaveNotice> {
  public:
    static constexpr const char* kText = "PROGRESS IS NOT BEING SAVED RIGHT NOW";

    vx::Handle<vx::Text> label;  // shown only while the store holds its changes in memory
    // What is shown and hidden: the label's plate, which holds it; the label alone without one.
    vx::Handle<vx::SceneObject> plate;

    void OnEnable() override;
    void OnFrame() override;

  private:
    void Show();
};
