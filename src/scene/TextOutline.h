#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "render/Color.h"
#include "ui/Text.h"

namespace vx {
class Engine;
}

// A dark ring and a drop shadow behind a text, drawn as copies of it: what keeps a white text
// readable on the pale skies. The copies live in a group just before the text among its siblings
// and follow the text every frame: its string, size, alignment, place, scale and visibility, with
// their alpha scaled by the text's, so pops, fades and hiding carry over.
class TextOutline : public vx::ComponentOf<TextOutline> {
  public:
    vx::Handle<vx::Text> source;
    vx::Color ringColor{0.06f, 0.07f, 0.14f, 0.5f};
    vx::Color shadowColor{0.06f, 0.07f, 0.14f, 0.3f};
    std::vector<vx::Handle<vx::Text>> ring;  // in canvas units around the text
    vx::Handle<vx::Text> shadow;             // below and behind the ring

    // Puts an outline of `radius` canvas units behind `text`, whose object must have a parent.
    static TextOutline* Add(vx::Engine& e, vx::Text& text, float radius);

    void OnAfterUpdate() override;

  private:
    void Follow(vx::Text& copy, vx::Color color, float alpha) const;
};
