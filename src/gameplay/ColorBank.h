#pragma once

#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "render/Color.h"

// The world's colour themes: theme 0 on every new scene, a different one at each colour switcher.
// The floor colour changes at once; the camera background blends over 0.3 s of scaled time.
class ColorBank : public vx::ComponentOf<ColorBank> {
  public:
    // One theme. Themes are told apart by identity, never by their colours, so they are held
    // through shared pointers whose addresses stay put.
    struct ColorCombination {
        vx::Color backgroundColor{0, 0, 0, 1};
        vx::Color floorColor{1};
    };
    using Combination = std::shared_ptr<ColorCombination>;

    static inline GameStatic<vx::Handle<ColorBank>> Instance;

    std::vector<Combination> combinations;  // at least one; entry 0 starts every scene
    Combination currentCombination;

    void OnWake() override;
    void OnFirstFrame() override;

    void SetColor(Combination combination);
    // A theme other than the current one, each equally likely; the only theme when there is one.
    Combination GetRandomColor();
    vx::Sequence SettingColor(Combination combination);

  private:
    std::vector<int> used_;  // reused by GetRandomColor
};
