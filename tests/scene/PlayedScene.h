#pragma once

#include <functional>

#include "economy/IStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScoreManager.h"
#include "platform/ui/UiDriver.h"
#include "scene/Scene0.h"
#include "screens/SoundManager.h"
#include "support/GameFixture.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

namespace vx::test {

// The real scene 0 at 60 frames per second, played through the pointer: clicks on buttons where
// they are drawn, with the release in the press's frame or in the next one.
class PlayedScene : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        UsePhoneScreen();
        ScoreManager::score = 0;
        ScoreManager::currentRuby = 0;
        GameManager::isToStartGame = false;
        SoundManager::isSound = false;
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Step();
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Where the named button is once it has come to rest on top and takes presses.
    glm::vec2 RestingPlace(const char* name) {
        glm::vec2 last{-1}, at{0};
        EXPECT_TRUE(StepUntil([&] {
            SceneObject* o = engine->FindByName(name);
            Button* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b || !b->IsInteractable()) return false;
            at = ScreenCentreOf(*o);
            const bool still = at == last;
            last = at;
            return still && EventSystem::ButtonAt(*engine, at) == b;
        })) << name
            << " never came to rest on top";
        return at;
    }
    void Press(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerDown, at}); }
    void Release(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerUp, at}); }
    void Click(glm::vec2 at, bool sameFrame) {
        Press(at);
        if (!sameFrame) Step();
        Release(at);
        Step();
    }
    void Click(const char* button, bool sameFrame) { Click(RestingPlace(button), sameFrame); }
};

}  // namespace vx::test
