#pragma once

#include <string_view>

#include "core/Component.h"

namespace vx {

// The analytics screen tracker: one scene object carries it, and screen views reach the
// analytics only while it exists.
class ScreenTracker : public ComponentOf<ScreenTracker> {
  public:
    // The tracker of the loaded scene, or null.
    static ScreenTracker* Instance();

    void LogScreen(std::string_view screenName);
};

}  // namespace vx
