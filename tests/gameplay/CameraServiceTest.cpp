#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/Time.h"
#include "gameplay/CameraService.h"
#include "gameplay/GlobalData.h"
#include "support/GameFixture.h"

namespace {

// A rig following a cube, with the camera inside it, built as a scene so that the rig wakes
// before its camera.
class CameraRig : public vx::test::GameFixture {
  protected:
    const glm::vec3 home{0, 4, -12};
    const glm::vec3 play{0, 7, -6};

    void SetUp() override {
        GameFixture::SetUp();
        engine->SetSceneBuilder([this](vx::Engine& e) {
            cube = e.Create("player");
            cube->transform().SetPosition({1, 0.5f, 0});
            rig = e.Create("rig");
            service = rig->AddComponent<CameraService>();
            vx::SceneObject* camObj = e.Create("camera", rig);
            camObj->transform().SetLocalPosition(home);
            camera = camObj->AddComponent<vx::Camera>();
            service->target = cube;
            service->initialPosition = home;
            service->gamePlayPosition = play;
        });
        engine->LoadSceneNow();
    }
    glm::vec3 cameraLocal() const { return camera->transform().localPosition(); }

    vx::SceneObject* cube = nullptr;
    vx::SceneObject* rig = nullptr;
    vx::Camera* camera = nullptr;
    CameraService* service = nullptr;
};

TEST_F(CameraRig, RegistersItselfAndTheMainCamera) {
    EXPECT_EQ(CameraService::Instance.get(), service);
    EXPECT_EQ(CameraService::mainCamera.get(), camera);

    vx::SceneObject* second = engine->Create("second rig");
    second->AddComponent<CameraService>();
    EXPECT_EQ(CameraService::Instance.get(), service);
}

TEST_F(CameraRig, GlidesToThePlayPositionSlowingDownAsItNears) {
    Step();
    EXPECT_EQ(cameraLocal(), home);  // outside play it holds the home position

    GlobalData::isInGamePlay = true;
    Step();
    const glm::vec3 expected = home + (play - home) * (kFrame / 0.4f);
    EXPECT_NEAR(glm::distance(cameraLocal(), expected), 0, 1e-4f);

    float lastStep = glm::distance(expected, home);
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 before = cameraLocal();
        Step();
        const float step = glm::distance(before, cameraLocal());
        EXPECT_LT(step, lastStep) << "frame " << i;
        lastStep = step;
    }
    Step(180);
    EXPECT_NEAR(glm::distance(cameraLocal(), play), 0, 1e-3f);
}

TEST_F(CameraRig, FollowsTheCubeUntilTheRunEnds) {
    GlobalData::isInGamePlay = true;
    Step();
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 0.5f, 0));  // x stays on the centre line

    cube->transform().SetPosition({-1, 0.5f, 20});
    Step();
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 0.5f, 20));

    Step(240);
    GlobalData::isGameOver = true;  // isInGamePlay stays set: the camera keeps the play position
    cube->transform().SetPosition({-1, -10, 25});
    Step(30);
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 0.5f, 20));
    EXPECT_NEAR(glm::distance(cameraLocal(), play), 0, 1e-3f);
}

TEST_F(CameraRig, AtTimeScaleZeroTheCameraStandsButTheRigStillFollows) {
    GlobalData::isInGamePlay = true;
    Step(5);
    const glm::vec3 frozen = cameraLocal();
    vx::Time::SetTimeScale(0);
    cube->transform().SetPosition({0, 0.5f, 3});
    Step(30);
    EXPECT_EQ(cameraLocal(), frozen);
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 0.5f, 3));
}

}  // namespace
