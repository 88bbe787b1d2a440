/*
 * Builds a card out of scene objects and removes it by a countdown. The countdown uses unscaled
 * time, so a card still leaves while game time is slowed or stopped. No pointer to the card is
 * kept: Current looks it up by the root's name, and Show uses that to remove the old card before
 * it makes the next.
 */
#include "sdk/PushToast.h"

#include "core/Engine.h"
#include "core/Time.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx {

namespace {

constexpr const char* kName = "PushToast";

// Adds the RectTransform at creation, so callers can fetch it and use it without a null check.
SceneObject* Element(Engine& e, const char* name, SceneObject* parent) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

}  // namespace

void PushToast::OnFrame() {
    secondsLeft -= Time::unscaledDeltaTime();
    if (secondsLeft <= 0) Engine::Current().Destroy(&object());
}

PushToast* PushToast::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    SceneObject* o = Engine::Current().FindByName(kName);
    return o ? o->GetComponent<PushToast>() : nullptr;
}

SceneObject* PushToast::Show(std::string_view title, std::string_view body) {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (PushToast* up = Current()) {
        // The old root gives up its name before it is destroyed, so a lookup by name finds the new
        // card even if the old object is still in the scene for a while.
        up->object().SetName(std::string(kName) + " (replaced)");
        e.Destroy(&up->object());
    }

    SceneObject* root = e.Create(kName);
    e.KeepAcrossLoads(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<PushToast>();

    SceneObject* card = Element(e, "Card", root);
    // Without a title the one line ends at 26 + 44 = 70, inside a height of 96. With one, the body
    // ends at 68 + 44 = 112 and needs the 132.
    card->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0, -96},
                                               {640, title.empty() ? 96 : 132});
    auto* back = card->AddComponent<Image>();
    back->color = Color{0.11f, 0.12f, 0.16f, 0.94f};
    back->cornerRadius = 28;
    back->raycastTarget = false;

    SceneObject* accent = Element(e, "Accent", card);
    auto* stripe = accent->GetComponent<RectTransform>();
    // Anchored along the card's whole left edge, so the stripe follows the card's height: 8 wide
    // (30 - 22) and 22 short at each end, which makes it 52 high on a card of 96 and 88 on one of
    // 132.
    stripe->anchorMin = {0, 0};
    stripe->anchorMax = {0, 1};
    stripe->offsetMin = {22, 22};
    stripe->offsetMax = {30, -22};
    auto* dot = accent->AddComponent<Image>();
    dot->color = Color{0.98f, 0.62f, 0.18f, 1};
    dot->cornerRadius = 4;
    dot->raycastTarget = false;

    auto line = [&](const char* name, std::string_view text, float top, float height, float size,
                    bool bold, Color color) {
        SceneObject* o = Element(e, name, card);
        auto* r = o->GetComponent<RectTransform>();
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        // Offsets are measured from the card's top edge with y pointing up, hence the minus signs:
        // a top of 20 and a height of 44 span -64 to -20.
        r->offsetMin = {52, -top - height};
        r->offsetMax = {-28, -top};
        auto* t = o->AddComponent<Text>();
        t->SetText(text);
        t->fontSize = size;
        t->bold = bold;
        t->align = TextAlign::Left;
        t->color = color;
        t->raycastTarget = false;
    };
    if (!title.empty()) {
        line("Title", title, 20, 44, 32, true, Color{1, 1, 1, 1});
        line("Body", body, 68, 44, 28, false, Color{0.82f, 0.85f, 0.9f, 1});
    } else {
        line("Body", body, 26, 44, 30, false, Color{0.92f, 0.94f, 0.97f, 1});
    }
    return root;
}

}  // namespace vx
