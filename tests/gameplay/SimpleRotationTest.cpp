#include <gtest/gtest.h>

#include <functional>

#include <glm/glm.hpp>

#include "core/Time.h"
#include "gameplay/SimpleRotation.h"
#include "gameplay/YRotation.h"
#include "gameplay/ZRotation.h"
#include "support/GameFixture.h"

namespace {

class Spinners : public vx::test::GameFixture {};

// SimpleRotation and ZRotation spin about the object's own z axis, YRotation about its own y.
TEST_F(Spinners, EachSpinsAboutItsOwnAxisByRotationSpeedPerScaledSecond) {
    struct Case {
        const char* name;
        std::function<float*(vx::SceneObject*)> add;  // adds the spinner, returns its speed
        glm::vec3 axis;
    };
    const Case cases[] = {
        {"SimpleRotation",
         [](vx::SceneObject* o) { return &o->AddComponent<SimpleRotation>()->rotationSpeed; },
         {0, 0, 1}},
        {"ZRotation",
         [](vx::SceneObject* o) { return &o->AddComponent<ZRotation>()->rotationSpeed; },
         {0, 0, 1}},
        {"YRotation",
         [](vx::SceneObject* o) { return &o->AddComponent<YRotation>()->rotationSpeed; },
         {0, 1, 0}},
    };
    // Tilted, so that turning about a world axis instead of the object's own would show.
    const glm::quat tilt = vx::EulerToQuat({30, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::SceneObject* o = engine->Create(c.name);
        o->transform().SetLocalRotation(tilt);
        EXPECT_EQ(*c.add(o), 20);
        Step(30);  // half a second: 10 degrees
        const glm::quat expected = tilt * glm::angleAxis(glm::radians(10.0f), c.axis);
        EXPECT_NEAR(std::abs(glm::dot(o->transform().localRotation(), expected)), 1, 1e-5f);

        vx::Time::SetTimeScale(0);
        const glm::quat held = o->transform().localRotation();
        Step(10);
        EXPECT_EQ(o->transform().localRotation(), held);
        vx::Time::SetTimeScale(1);
        engine->Destroy(o);
        Step();
    }
}

}  // namespace
