#pragma once

#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "render/Material.h"

class PlatformSet;

// The stream of platform sets under the platform holder (this object): at most
// `maximumActiveSets` active, each placed where the last one ended, retired once it lies far
// behind the cube. It also schedules the colour switchers and, platform by platform, the rubies.
class PlatformManager : public vx::ComponentOf<PlatformManager> {
  public:
    static inline GameStatic<vx::Handle<PlatformManager>> Instance;

    // Entry 0 carries the colour switcher; entries 0-2 are the only ones drawn below score 6.
    std::vector<vx::Handle<vx::SceneObject>> prefabs;
    std::shared_ptr<vx::Material> rubyMaterial;
    std::shared_ptr<vx::Material> floorMaterial;
    std::vector<vx::Handle<vx::SceneObject>> platformListObj;  // every pooled copy
    std::vector<vx::Handle<PlatformSet>> platformSetList;      // active sets, in activation order
    int maximumActiveSets = 3;
    int currentActiveSets = 0;
    float lastZPosition = 0;
    int rubyShowThreesold = 5;
    int currentRubyShowThreesold = 0;
    int colorSwitcherShowThreesold = 5;
    int currentcolorSwitcherShowThreesold = 0;
    bool isSet = false;  // the holder is in place: the player's ground check is armed
    bool isShowingColorSwitcher = false;
    bool isToShowColorSwitcher = false;
    float minDistanceToDeactivate = 100;

    void OnWake() override;
    // Fills the pool: three copies of every template.
    void OnFirstFrame() override;
    void OnFrame() override;

    void SetPlatforms();
    vx::Sequence SettingPlatforms();
    bool IsToShowRuby();
    bool IsToShowColorSwitcher();
    void CheckToDeactivePlatform();

  private:
    void Active();
    vx::SceneObject* GetRandomPlatformSetObj();
};
