#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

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

// A camera that has reached its place stands on it exactly, whatever the frame times: a picture
// that stands still is drawn once, and a view that wobbles by a rounding error would be redrawn
// whole every frame.
TEST_F(CameraRig, OnceArrivedItStandsExactlyStillWhateverTheFrameTimes) {
    const glm::vec3 awkwardHome{1.2f, 5.3f, -5.2f}, awkwardPlay{-0.7f, 6.1f, -3.3f};
    service->initialPosition = awkwardHome;
    service->gamePlayPosition = awkwardPlay;
    camera->transform().SetLocalPosition(awkwardHome);
    const float frameTimes[] = {kFrame, 0.0171f, 0.1f, 0.0333f, 0.0163f, 0.05f, 0.0189f};
    auto stepVaried = [&](int frames) {
        for (int i = 0; i < frames; ++i) Step(1, frameTimes[i % std::size(frameTimes)]);
    };
    for (int i = 0; i < 70; ++i) {
        stepVaried(1);
        ASSERT_EQ(cameraLocal(), awkwardHome) << "frame " << i;
    }
    GlobalData::isInGamePlay = true;
    stepVaried(600);  // well past arriving
    for (int i = 0; i < 70; ++i) {
        stepVaried(1);
        ASSERT_EQ(cameraLocal(), awkwardPlay) << "frame " << i;
    }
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

// The camera's local place, frame by frame, from 5 frames into play; with a shake started there
// when `shake`.
std::vector<glm::vec3> Trajectory(CameraRig& rig, const std::function<void()>& step,
                                  const std::function<glm::vec3()>& at, bool shake) {
    GlobalData::isInGamePlay = true;
    for (int i = 0; i < 5; ++i) step();
    if (shake) CameraService::Instance->Shake(0.2f, 0.3f);
    std::vector<glm::vec3> out;
    for (int i = 0; i < 60; ++i) {
        step();
        out.push_back(at());
    }
    return out;
}

class CameraShake : public CameraRig {
  protected:
    std::vector<glm::vec3> Run(bool shake) {
        return Trajectory(
            *this, [this] { Step(); }, [this] { return cameraLocal(); }, shake);
    }
};

TEST_F(CameraShake, SwingsForAFewFramesThenStandsExactlyWhereTheEasingPutsIt) {
    const std::vector<glm::vec3> calm = Run(false);
    TearDown();
    SetUp();
    const std::vector<glm::vec3> shaken = Run(true);
    // 0.3 s at 60 frames a second: the camera is off its place in the first 17 frames, by no
    // more than the strength, while it still glides towards the play position.
    int off = 0;
    float most = 0;
    for (int i = 0; i < 18; ++i) {
        const float d = glm::distance(shaken[i], calm[i]);
        off += d > 0.01f;
        most = std::max(most, d);
    }
    EXPECT_GE(off, 12);
    EXPECT_GT(most, 0.08f);
    EXPECT_LE(most, 0.2f * 1.23f);  // both swings at once: the strength times |(1, 0.7)|
    EXPECT_FALSE(service->isShaking());
    for (size_t i = 18; i < shaken.size(); ++i) EXPECT_EQ(shaken[i], calm[i]) << "frame " << i;
}

TEST_F(CameraShake, AtTimeScaleZeroTheShakeWaitsAndThenEndsAtRest) {
    // Three frames into the shake the clock stops for 30 frames, then runs for 60.
    auto run = [this](bool shake) {
        GlobalData::isInGamePlay = true;
        Step(5);
        if (shake) service->Shake(0.2f, 0.3f);
        Step(3);
        std::vector<glm::vec3> out;
        vx::Time::SetTimeScale(0);
        for (int i = 0; i < 30; ++i) {
            Step();
            out.push_back(cameraLocal());
        }
        vx::Time::SetTimeScale(1);
        for (int i = 0; i < 60; ++i) {
            Step();
            out.push_back(cameraLocal());
        }
        return out;
    };
    const std::vector<glm::vec3> calm = run(false);
    TearDown();
    SetUp();
    const std::vector<glm::vec3> shaken = run(true);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(shaken[i], shaken[0]) << "paused, frame " << i;
        EXPECT_GT(glm::distance(shaken[i], calm[i]), 0.01f);
    }
    EXPECT_NE(shaken[30], shaken[0]) << "the clock runs again";
    EXPECT_FALSE(service->isShaking());
    for (size_t i = 50; i < shaken.size(); ++i) EXPECT_EQ(shaken[i], calm[i]) << "frame " << i;
}

}  // namespace
