/*
 * Destroys the whole object, not just this component, when a live Instance already exists.
 */
#include "gameplay/DontDestroy.h"

#include "core/Engine.h"

void DontDestroy::OnWake() {
    vx::Engine& engine = vx::Engine::Current();
    if (Instance) {
        engine.Destroy(&object());
        return;
    }
    Instance = this;
    engine.KeepAcrossLoads(&object());
}
