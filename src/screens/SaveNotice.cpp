/*
 * Compares the notice's visibility with the settings store on enabling and in each frame, and
 * switches it only when the two differ.
 */
#include "screens/SaveNotice.h"
#include "core/EngineContext.h"

#include "core/SceneObject.h"
#include "storage/SettingsStore.h"

void SaveNotice::OnEnable() {
    Show();
}

void SaveNotice::OnFrame() {
    Show();
}

void SaveNotice::Show() {
    vx::SceneObject* shown = plate ? plate.get() : label ? &label->object() : nullptr;
    if (!shown) return;
    const bool held = vx::Context().Get<vx::SettingsStore>().inMemoryOnly();
    if (shown->activeSelf() != held) shown->SetActive(held);
}
