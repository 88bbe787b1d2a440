#include "screens/Tutorial.h"

#include "core/SceneObject.h"
#include "foundation/Actions.h"
#include "screens/UI.h"
#include "screens/UIHome.h"

namespace {
constexpr float kShownAlpha = 1.1f;
constexpr float kHiddenAlpha = -1.0f;
constexpr float kFadeTime = 0.3f;
}  // namespace

void Tutorial::Show() {
    for (const auto& t : texts)
        if (t) t->color.a = 0;
    for (const auto& i : images)
        if (i) i->color.a = 0;
    object().SetActive(true);
    Start(Showing());
}

vx::Sequence Tutorial::Showing() {
    // The hint sits where the home menu's Play button is: it fades in once the logo has gone.
    while (UIHome::IsLogoShown()) co_await vx::NextFrame{};
    co_await Start(FadingParts(kShownAlpha));
}

vx::Sequence Tutorial::Hide() {
    return FadingParts(kHiddenAlpha);
}

// Targets beyond 0 and 1 make the drawn alpha reach its limit before the fade's end.
vx::Sequence Tutorial::FadingParts(float alpha) {
    // The hint may go with its scene while a caller's object still runs this.
    const vx::Handle<Tutorial> self(this);
    for (size_t i = 0; self && i < texts.size(); ++i) {
        vx::Component* host = UI::Instance ? static_cast<vx::Component*>(UI::Instance.get()) : this;
        host->Start(Actions::FadeTo(texts[i], alpha, kFadeTime));
        co_await vx::NextFrame{};
    }
    for (size_t i = 0; self && i < images.size(); ++i) {
        vx::Component* host = UI::Instance ? static_cast<vx::Component*>(UI::Instance.get()) : this;
        host->Start(Actions::FadeTo(images[i], alpha, kFadeTime));
        co_await vx::NextFrame{};
    }
}
