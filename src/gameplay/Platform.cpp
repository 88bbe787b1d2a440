/*
 * Settles the platform's pickups on enabling, from the flag PlatformManager set while picking the
 * template.
 */
#include "gameplay/Platform.h"

#include "gameplay/PlatformManager.h"

void Platform::OnEnable() {
    PlatformManager* manager = PlatformManager::Instance.get();
    if (colorSwitcherObj) {
        if (manager && manager->isToShowColorSwitcher) {
            colorSwitcherObj->SetActive(true);
            if (ruby) ruby->SetActive(false);
            return;
        }
        colorSwitcherObj->SetActive(false);
    }
    // IsToShowRuby advances a counter shared by all platforms, so each enabling that reaches this
    // line counts, even without a ruby.
    const bool show = manager && manager->IsToShowRuby();
    if (ruby) ruby->SetActive(show);
}
