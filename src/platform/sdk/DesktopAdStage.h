#pragma once

#include <memory>

#include "core/Component.h"
#include "sdk/DesktopAdNetwork.h"

namespace vx {

// The desktop ad network's presence in the scene: it runs the network's timers and the rewarded
// video's countdown every frame, in unscaled time. It lives on the ad canvas, which is kept
// across scene loads.
class DesktopAdStage : public ComponentOf<DesktopAdStage> {
  public:
    std::weak_ptr<DesktopAdNetwork::Impl> network;

    void OnFrame() override;
};

}  // namespace vx
