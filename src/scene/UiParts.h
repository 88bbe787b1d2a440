#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "render/Color.h"
#include "render/PictureId.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

// What the game's screens made by code share: the palette, the plain rectangle node, and
// labels and pictures that take no presses.
namespace UiParts {

inline const vx::Color kWhite{1, 1, 1, 1};
inline const vx::Color kInk{0.13f, 0.14f, 0.2f, 1};
inline const vx::Color kGold{1, 0.76f, 0.2f, 1};
inline const vx::Color kGreen{0.3f, 0.78f, 0.5f, 1};
inline const vx::Color kNight{0.09f, 0.1f, 0.15f, 1};
inline const glm::vec2 kCentre{0.5f, 0.5f};

// An object with a rectangle of `size` placed around `pos` from `anchor` of its parent.
inline vx::SceneObject* Node(vx::Engine& e, const std::string& name, vx::SceneObject* parent,
                             glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    vx::SceneObject* o = e.Create(name, parent);
    o->AddComponent<vx::RectTransform>()->Place(anchor, pos, size);
    return o;
}

// A text that presses pass through.
inline vx::Text* Label(vx::Engine& e, const std::string& name, vx::SceneObject* parent,
                       const std::string& text, float fontSize, vx::Color color, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, vx::TextAlign align = vx::TextAlign::Center) {
    auto* t = Node(e, name, parent, anchor, pos, size)->AddComponent<vx::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    t->raycastTarget = false;
    return t;
}

// Titles and numbers are set in the display face; everything else keeps the body face.
inline vx::Text* Display(vx::Text* t) {
    t->face = vx::TextFace::Display;
    return t;
}

// An image of `sprite` in `color`; it takes presses only when `raycastTarget`.
inline vx::Image* Picture(vx::Engine& e, const std::string& name, vx::SceneObject* parent,
                          vx::PictureId sprite, vx::Color color, glm::vec2 anchor, glm::vec2 pos,
                          glm::vec2 size, bool raycastTarget = false) {
    auto* i = Node(e, name, parent, anchor, pos, size)->AddComponent<vx::Image>();
    i->sprite = sprite;
    i->color = color;
    i->raycastTarget = raycastTarget;
    return i;
}

}  // namespace UiParts
