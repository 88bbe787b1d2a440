#pragma once

#include <string>

#include "UiDriver.h"
#include "support/EngineFixture.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace vx::test {

// An engine with an event system and one canvas on the 720x1280 game area.
class UiTestScene : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UsePhoneScreen();
        engine->Create("events")->AddComponent<EventSystem>();
        canvas = MakeCanvas("canvas");
    }

    SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = engine->Create(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // An image of `size` centred at `pos` from the parent's centre.
    Image* Box(const std::string& name, SceneObject* parent, glm::vec2 pos, glm::vec2 size,
               bool raycastTarget = true) {
        SceneObject* o = engine->Create(name, parent);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
        auto* i = o->AddComponent<Image>();
        i->raycastTarget = raycastTarget;
        return i;
    }
    static glm::vec2 Centre() { return {360, 640}; }

    SceneObject* canvas = nullptr;
};

}  // namespace vx::test
