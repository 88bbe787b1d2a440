#include "screens/SaveNotice.h"

#include "core/SceneObject.h"
#include "storage/SettingsStore.h"

void SaveNotice::OnEnable() {
    Show();
}

void SaveNotice::OnFrame() {
    vx::SettingsStore::Get().Tick();
    Show();
}

void SaveNotice::Show() {
    if (!label) return;
    const bool held = vx::SettingsStore::Get().inMemoryOnly();
    if (label->object().activeSelf() != held) label->object().SetActive(held);
}
