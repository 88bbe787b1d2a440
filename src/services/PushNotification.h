#pragma once

#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// Push-notification registration. There is no push service yet, so Init only counts its runs:
// once on the object's first frame and once more when the store is ready, as on a phone.
class PushNotification : public vx::ComponentOf<PushNotification> {
  public:
    static inline GameStatic<vx::Handle<PushNotification>> Instance;

    std::string appId;  // the push service's application id, a build setting
    int initCount = 0;

    void OnWake() override;
    void OnFirstFrame() override;

    static void Init();
};
