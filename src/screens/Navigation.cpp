#include "screens/Navigation.h"

#include "core/Engine.h"

void Navigation::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void Navigation::LoadScene(int level, bool isToAnimate) {
    (void)isToAnimate;
    if (isLoading) return;
    isLoading = true;
    vx::Engine::Current().LoadScene(level);
}
