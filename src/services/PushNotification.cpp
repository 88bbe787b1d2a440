#include "services/PushNotification.h"

void PushNotification::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void PushNotification::OnFirstFrame() {
    Init();
}

void PushNotification::Init() {
    if (Instance) ++Instance->initCount;
}
