/*
 * Keeps nine copies of a text behind it, one as a shadow and eight in a ring. Add builds them once
 * in a group beside the text; after each update OnAfterUpdate moves the group to the text's place
 * and calls Follow to refresh each copy's content and alpha.
 */
#include "scene/TextOutline.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "ui/RectTransform.h"

namespace {

// Each copy fills the group and is then shifted by its offset, so moving the group moves them all;
// copies take no presses.
vx::Text* Copy(vx::Engine& e, const std::string& name, vx::SceneObject* group, glm::vec2 offset) {
    vx::SceneObject* o = e.Create(name, group);
    o->AddComponent<vx::RectTransform>()->Stretch();
    o->transform().SetLocalPosition({offset.x, offset.y, 0});
    auto* t = o->AddComponent<vx::Text>();
    t->raycastTarget = false;
    return t;
}

}  // namespace

TextOutline* TextOutline::Add(vx::Engine& e, vx::Text& text, float radius) {
    vx::Transform* parent = text.transform().parent();
    assert(parent && "an outlined text sits in a group of its own kind");
    vx::SceneObject* group = e.Create(text.object().name() + "Outline", &parent->object());
    group->AddComponent<vx::RectTransform>();
    // The text moves to the end of its siblings, so its outline draws before it.
    text.transform().SetParent(nullptr, false);
    text.transform().SetParent(parent, false);

    auto* outline = group->AddComponent<TextOutline>();
    outline->source = &text;
    // Made before the ring so that the ring draws over it; a radius of 3 puts it 5.4 units down.
    outline->shadow = Copy(e, "Shadow", group, {0, -radius * 1.8f});
    // One over the square root of two, which keeps the diagonal copies at the same distance as the
    // straight ones.
    constexpr float kDiagonal = 0.7071068f;
    const std::array<glm::vec2, 8> around = {
        glm::vec2{1, 0}, {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
        {-1, 0},         {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    for (size_t i = 0; i < around.size(); ++i)
        outline->ring.emplace_back(Copy(e, "Ring" + std::to_string(i), group, around[i] * radius));
    return outline;
}

// Reads source directly, so the caller must have checked it. Alphas multiply: a ring at 0.5 behind
// a text at 0.4 is drawn at 0.2.
void TextOutline::Follow(vx::Text& copy, vx::Color color, float alpha) const {
    const vx::Text& s = *source;
    if (copy.text != s.text) copy.text = s.text;
    copy.fontSize = s.fontSize;
    copy.bold = s.bold;
    copy.face = s.face;
    copy.align = s.align;
    copy.color = vx::Color(color.r, color.g, color.b, color.a * alpha);
}

void TextOutline::OnAfterUpdate() {
    if (!source) return;
    const vx::Text& s = *source;
    const vx::Transform& from = s.transform();
    vx::Transform& to = transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    const auto* fromRect = s.object().GetComponent<vx::RectTransform>();
    auto* toRect = object().GetComponent<vx::RectTransform>();
    if (fromRect && toRect) {
        toRect->anchorMin = fromRect->anchorMin;
        toRect->anchorMax = fromRect->anchorMax;
        toRect->offsetMin = fromRect->offsetMin;
        toRect->offsetMax = fromRect->offsetMax;
        toRect->pivot = fromRect->pivot;
    }
    // A hidden text gives alpha 0 instead of deactivating the group, so this update keeps running
    // and can show the copies again.
    const float alpha = s.isActiveAndEnabled() ? std::clamp(s.color.a, 0.0f, 1.0f) : 0.0f;
    if (shadow) Follow(*shadow, shadowColor, alpha);
    for (const auto& r : ring)
        if (r) Follow(*r, ringColor, alpha);
}
