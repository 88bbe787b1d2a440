/*
 * Plays runs of the cube through taps and single frames and checks lanes, score, speed, falling,
 * pickups, pausing and the character mesh. StartRun brings the scene into play; Tap followed by
 * Step carries one input through the player to the score, the sounds and the motion. The ground
 * below the cube comes from pads of the test's own and decides which side a tap leads to, and its
 * absence ends the run once the platform holder is in place. Pads, start position and extra scene
 * objects must be set before the scene is built. Cases that need a fresh scene call TearDown and
 * SetUp themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "RunScene.h"
#include "core/EngineContext.h"
#include "core/Time.h"
#include "economy/ItemInfo.h"
#include "gameplay/CameraService.h"
#include "gameplay/GlobalData.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "storage/SettingsStore.h"

namespace {

using vx::test::SetShape;

// A run on ground pads of the test's own: the platform stream lays its sets far to the side.
// Pad A (z 0-10) turns right, pad B (z 10-20) turns left; both cover all three lanes.
class PlayerRun : public vx::test::RunScene {
  protected:
    void SetUp() override {
        RunScene::SetUp();
        sets = {{"set0", 20, true, {{50, 0, 20, 3}}},
                {"set1", 20, true, {{50, 0, 20, 3}}},
                {"set2", 20, true, {{50, 0, 20, 3}}}};
        pads = {{0, 10, true}, {10, 20, false}};
        // Reads `pads` when it is called and not here, so a test can still replace the pads after
        // SetUp, as long as it does so before building its scene.
        extraScene = [this](vx::Engine& e) {
            for (const Pad& p : pads) AddPad(e, p);
        };
    }
    struct Pad {
        float z0, z1;
        bool isRight;
    };
    // Builds a pad from the same parts as a platform set: a PlatformSet that holds the turning
    // side, and a ground child whose PlatformCollider leads back to that set.
    static void AddPad(vx::Engine& e, const Pad& pad) {
        vx::SceneObject* setObj = e.Create("pad");
        auto* set = setObj->AddComponent<PlatformSet>();
        set->isRight = pad.isRight;
        set->size = pad.z1 - pad.z0;
        vx::SceneObject* ground = e.Create("ground", setObj);
        ground->SetLayer(vx::test::kGroundLayer);
        ground->transform().SetLocalPosition({0, 0, pad.z0});
        auto* box = ground->AddComponent<vx::Collider>();
        // The ground object sits at the pad's near end, so the box is moved forward by half its
        // length: pad B starts at 10, is centred at 15 and ends at 20. Its top lies at height 0
        // (-0.2 plus half of 0.4), and its width of 3 reaches from -1.5 to 1.5.
        box->center = {0, -0.2f, (pad.z1 - pad.z0) / 2};
        box->size = {3, 0.4f, pad.z1 - pad.z0};
        ground->AddComponent<PlatformCollider>()->platformSet = set;
        set->platforms.emplace_back(ground);
    }
    void TapAndStep() {
        Tap();
        Step();
    }
    // Keeps x, so a lane change under way is not disturbed.
    void PlaceCube(float z) {
        playerObj->transform().SetPosition({PlayerPosition().x, 0.25f, z});
        Step();  // the ground check reads the pad now under the cube
    }

    std::vector<Pad> pads;
};

TEST_F(PlayerRun, TapsDoNothingBeforePlayWhilePausedOrAfterTheRunEnded) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"home",
         [this] {
             Build();
             Step();
         }},
        {"paused",
         [this] {
             StartRun();
             Step();
             GameManager::Instance->DoPause();
         }},
        {"over",
         [this] {
             StartRun();
             Step();
             GameManager::Instance->DoGameOver();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework prepares the fixture once per test, so each case renews it by hand to
        // start from an untouched scene and score.
        TearDown();
        SetUp();
        c.arrange();
        // Counted after the arrangement, so that only sounds caused by the two taps below can make
        // a difference.
        const auto plays = sounds.count(switchClip);
        // No score sets a speed of 3, so finding it unchanged shows that the taps never reached
        // the speed choice.
        player->moveSpeed = 3;
        TapAndStep();
        TapAndStep();
        EXPECT_EQ(ScoreManager::score, 0);
        EXPECT_EQ(scoreText->text, "0");
        EXPECT_EQ(sounds.count(switchClip), plays);
        EXPECT_EQ(player->side, 0);
        EXPECT_EQ(player->moveSpeed, 3);
    }
}

TEST_F(PlayerRun, ATapScoresPlaysTheSwitchSoundAndMovesBetweenCentreAndTheSideUnderTheCube) {
    StartRun();
    Step();
    TapAndStep();
    EXPECT_EQ(ScoreManager::score, 1);
    EXPECT_EQ(scoreText->text, "1");
    EXPECT_EQ(sounds.count(switchClip), 1u);
    EXPECT_EQ(player->side, 1);  // pad A turns right

    TapAndStep();
    EXPECT_EQ(player->side, 0);  // from a side lane always back to the centre

    PlaceCube(9.9f);  // pad B ahead turns left; the pad under the cube decides
    TapAndStep();
    EXPECT_EQ(player->side, 1);

    // The middle of pad B, which covers 10 to 20. The cube is still on side 1, so the next tap
    // only brings it back to the centre and the one after it is the first to use the left turn.
    PlaceCube(15);
    EXPECT_FALSE(player->isRight);
    TapAndStep();
    EXPECT_EQ(player->side, 0);
    TapAndStep();
    EXPECT_EQ(player->side, -1);
    EXPECT_EQ(ScoreManager::score, 5);
}

TEST_F(PlayerRun, TheCubeApproachesItsLaneByAFixedShareOfTheRemainingWayEachFrame) {
    StartRun();
    Step();
    TapAndStep();  // side +1; the tap's frame already moved
    float x = PlayerPosition().x;
    for (int i = 0; i < 20; ++i) {
        Step();
        // The remaining way shrinks by the same factor each frame: with a share of 0.2, a gap of 1
        // would become 0.8 and then 0.64. Starting from the measured x every time keeps rounding
        // errors from adding up.
        const float expected = x + (1 - x) * (kFrame * player->switchSpeed);
        EXPECT_NEAR(PlayerPosition().x, expected, 1e-5f) << i;
        x = PlayerPosition().x;
    }
}

TEST_F(PlayerRun, EachTapSetsTheSpeedFromTheRaisedScore) {
    // `before` is the score ahead of the tap, which raises it before choosing the speed. A score
    // of 9 is therefore judged as 10 and gives 8, while 10 is judged as 11 and gives 8.5. The
    // bands for the raised score are 1 to 10, 11 to 20, 21 to 30 and 31 to 40.
    struct Case {
        int before;
        float speed;
    };
    // 3 is the speed the cube had: from 41 on the tap leaves it.
    const std::vector<Case> cases = {{0, 8},  {9, 8},   {10, 8.5f}, {19, 8.5f}, {20, 9},
                                     {29, 9}, {30, 10}, {39, 10},   {40, 3},    {120, 3}};
    StartRun();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ScoreManager::score = c.before;
        player->moveSpeed = 3;
        TapAndStep();
        EXPECT_EQ(ScoreManager::score, c.before + 1);
        EXPECT_EQ(player->moveSpeed, c.speed);
        // Returns the cube to the start of pad A, so that the distance run does not build up over
        // the cases.
        playerObj->transform().SetPosition({0, 0.25f, 1});
    }
}

TEST_F(PlayerRun, UntilTheFirstTapTheCubeRunsAtTheSceneSpeed) {
    StartRun();
    const float z = PlayerPosition().z;
    Step(30);
    EXPECT_EQ(PlayerPosition().z, z);  // the scene gives no speed
    player->moveSpeed = 6;
    Step(30);
    // Half a second at speed 6 makes 3 units, which keeps the cube on pad A.
    EXPECT_NEAR(PlayerPosition().z, z + 6 * 30 * kFrame, 1e-3f);
}

TEST_F(PlayerRun, AfterTheThirdTapEveryTapFadesTheHintAgain) {
    StartRun();
    Step();
    ASSERT_TRUE(tutorial->object().activeSelf());
    auto& hint = *tutorial->texts[0];
    Step(40);
    ASSERT_GT(hint.color.a, 0.99f);  // shown
    for (int i = 0; i < 2; ++i) TapAndStep();
    // The same 30 frames complete the fade after the third tap below, so a hint that is still
    // opaque here has not begun to fade.
    Step(30);
    EXPECT_GT(hint.color.a, 0.99f);  // scores 1 and 2 leave it
    TapAndStep();
    Step(30);
    EXPECT_LT(hint.color.a, 0.01f);
    EXPECT_TRUE(tutorial->object().activeSelf());  // faded, still active
}

TEST_F(PlayerRun, WithNoGroundTheRunEndsOnlyOnceTheHolderIsInPlace) {
    playerStart = {10, 0.25f, 1};  // over nothing from the start
    StartRun();
    const int armedAt = StepUntil([&] { return platforms->isSet; });
    ASSERT_GT(armedAt, 0);
    // The frame that arms the ground check does not yet end the run; the one after it does.
    EXPECT_FALSE(GlobalData::isGameOver);
    Step();
    EXPECT_TRUE(GlobalData::isGameOver);
    Step(30);
    // The ground is still missing during those 30 frames, so a check that went on reporting would
    // log the screen more than once.
    int overs = 0;
    for (const auto& r : Screens()) overs += r == "Vexlor - Game Over";
    EXPECT_EQ(overs, 1);
}

TEST_F(PlayerRun, OffTheEdgeTheRunEndsAtOnceAndTheCubeHopsAfterThreeTenthsOfASecond) {
    pads = {{0, 10, true}};
    StartRun();
    ASSERT_GT(StepUntil([&] { return platforms->isSet; }), 0);
    player->moveSpeed = 8;
    std::vector<glm::vec3> at{PlayerPosition()};
    // The position is stored before the flag is tested, so the last entry belongs to the very
    // frame in which the run ended.
    ASSERT_GT(StepUntil([&] {
                  at.push_back(PlayerPosition());
                  return GlobalData::isGameOver;
              }),
              0);
    const size_t g = at.size() - 1;  // the frame of the game over
    EXPECT_LE(at[g - 2].z, 10);      // its ground check saw the last position on the pad...
    EXPECT_GT(at[g - 1].z, 10);      // ...and this one off it
    EXPECT_EQ(at[g], at[g - 1]);     // no motion in the frame of the game over
    EXPECT_TRUE(player->isFallen);   // the fall began in the same frame

    // Frames of 1/16 s: the hop begins in the fifth (0.3125 s), not the fourth (0.25 s).
    constexpr float kDt = 1.0f / 16;
    const glm::vec3 edge = at[g];
    for (int f = 1; f <= 4; ++f) {
        Step(1, kDt);
        EXPECT_EQ(PlayerPosition(), edge) << f;
    }
    Step(1, kDt);
    EXPECT_GT(PlayerPosition().y, edge.y);
    EXPECT_EQ(sounds.count(gameOverClip), 0u);
    Step(1, kDt);
    EXPECT_NEAR(PlayerPosition().y, 0.33f, 1e-5f);  // at the top
    Step(1, kDt);                                   // the hop has ended: the sink begins
    EXPECT_EQ(sounds.count(gameOverClip), 1u);
    EXPECT_LT(PlayerPosition().y, 0.33f);
    EXPECT_FALSE(UIGameOver::Instance);

    // The game-over screen replaces the home menu a quarter of a second later.
    Step(3, kDt);
    EXPECT_FALSE(UIGameOver::Instance);
    // Three frames of 1/16 s make only 0.1875 s; the fourth reaches 0.25 s.
    Step(1, kDt);
    ASSERT_TRUE(UIGameOver::Instance);
    EXPECT_EQ(ui->currentActivePanel.get(), &UIGameOver::Instance->object());
    EXPECT_EQ(UIGameOver::Instance->object().parent(), &ui->canvas->object());
    EXPECT_EQ(Navigation::Instance->currentActivePanel, ui->currentActivePanel);
    EXPECT_EQ(AdService::Instance->CURRENT_COUNT, 2) << "the game over counted once, from 1";
    // The old menu gets one more frame to leave the scene before it is looked up.
    Step(1, kDt);
    EXPECT_EQ(engine->FindByName("home"), nullptr);

    // Another 1.25 s is enough to reach the bottom at -20. x and z still match the edge, so the
    // cube sinks straight down.
    Step(20, kDt);
    EXPECT_NEAR(PlayerPosition().y, -20, 1e-4f);
    EXPECT_EQ(PlayerPosition().x, edge.x);
    EXPECT_EQ(PlayerPosition().z, edge.z);
}

// Where the cube drops off the path it raises a puff of dust, tinted by the floor, and the camera
// takes a short knock; nothing of it comes before the drop.
TEST_F(PlayerRun, TheDropOffThePathLandsWithAPuffAndAShakeOfTheCamera) {
    vx::ParticleSystem* puff = nullptr;
    CameraService* camera = nullptr;
    // Replaces the function from SetUp, so it has to lay the pads itself. It runs while the scene
    // is being built and needs `player` to exist by then, because it hands it the puff.
    extraScene = [&](vx::Engine& e) {
        for (const Pad& p : pads) AddPad(e, p);
        puff = e.Create("puff")->AddComponent<vx::ParticleSystem>();
        puff->palette = {vx::Color(1), vx::Color(0, 0, 0, 1)};
        player->fallPuff = puff;
        vx::SceneObject* rig = e.Create("rig");
        camera = rig->AddComponent<CameraService>();
        vx::SceneObject* camObj = e.Create("camera", rig);
        camObj->AddComponent<vx::Camera>();
        camera->target = playerObj;
        camera->gamePlayPosition = camera->initialPosition = {0, 5, -6};
        camObj->transform().SetLocalPosition(camera->initialPosition);
    };
    pads = {{0, 10, true}};
    StartRun();
    ASSERT_GT(StepUntil([&] { return platforms->isSet; }), 0);
    // Changed after the scene was built, so a puff in this colour shows that the tint was not
    // fixed at the start.
    floorMaterial->color = vx::Color(0.2f, 0.4f, 0.6f, 1);
    player->moveSpeed = 8;
    ASSERT_GT(StepUntil([&] {
                  // Tested first, because in the frame of the drop the puff and the shake have
                  // already begun and the two expectations below would fail.
                  if (sounds.count(gameOverClip) > 0) return true;
                  EXPECT_FALSE(puff->isPlaying());
                  EXPECT_FALSE(camera->isShaking());
                  return false;
              }),
              0);
    ASSERT_TRUE(GlobalData::isGameOver);
    // The frame of the drop.
    const glm::vec3 at = PlayerPosition();
    EXPECT_EQ(puff->particleCount(), static_cast<size_t>(puff->burstCount));
    // Compared with 0.33, the top of the hop, and not with the cube's own height, since the cube
    // begins to sink in the frame that plays the sound.
    EXPECT_EQ(puff->transform().position(), glm::vec3(at.x, 0.33f, at.z));
    EXPECT_EQ(puff->palette.back(), floorMaterial->color);
    EXPECT_EQ(puff->palette.front(), vx::Color(1)) << "the puff's own tints stay";
    EXPECT_TRUE(camera->isShaking());
    // One and a half seconds outlast both the particles and the shake.
    Step(90);
    EXPECT_FALSE(camera->isShaking());
    EXPECT_FALSE(puff->isPlaying());
    EXPECT_EQ(puff->transform().position(), glm::vec3(at.x, 0.33f, at.z)) << "it stays behind";
}

TEST_F(PlayerRun, APausedRunCannotLoseTheGround) {
    pads = {{0, 3, true}};
    StartRun();
    ASSERT_GT(StepUntil([&] { return platforms->isSet; }), 0);
    player->moveSpeed = 8;
    GameManager::Instance->DoPause();
    const glm::vec3 p = PlayerPosition();
    // At speed 8 these two seconds would carry the cube 16 units, far beyond the pad's end at 3.
    // An unchanged position and no game over therefore both come from the pause.
    Step(120);
    EXPECT_EQ(PlayerPosition(), p);
    EXPECT_FALSE(GlobalData::isGameOver);
    popUp->Submit();  // RESUME
    EXPECT_GT(StepUntil([] { return GlobalData::isGameOver; }), 0);
}

// A pickup touching the cube where it stands.
class PickupTouch : public PlayerRun {
  protected:
    // Layer 9 stands for a ruby and layer 10 for a colour switcher. The component is optional, so
    // a test can check what the layer alone brings about. The trigger is placed right on the cube,
    // and the next step makes the contact.
    vx::SceneObject* AddPickup(int layer, bool withComponent) {
        vx::SceneObject* o = engine->Create("pickup");
        o->SetLayer(layer);
        o->transform().SetPosition(PlayerPosition());
        auto* trigger = o->AddComponent<vx::Collider>();
        trigger->isTrigger = true;
        trigger->size = glm::vec3(0.3f);
        if (withComponent && layer == 9) o->AddComponent<Ruby>();
        if (withComponent && layer == 10) o->AddComponent<ColorSwitcher>();
        return o;
    }
};

TEST_F(PickupTouch, ARubyGivesExactlyOneCoinPerContactInAnyState) {
    Build();
    Step();  // home: contacts are handled all the same
    vx::SceneObject* ruby = AddPickup(9, true);
    // A collected ruby takes about 18 frames to vanish, so it still overlaps the cube throughout
    // these five and must nevertheless pay only once.
    Step(5);
    EXPECT_EQ(IStore::GetBalance("vc"), 1);
    EXPECT_EQ(sounds.count(starClip), 1u);
    Step(30);
    EXPECT_FALSE(ruby->activeSelf());  // collected
    EXPECT_EQ(IStore::GetBalance("vc"), 1);

    AddPickup(9, true);
    Step();
    EXPECT_EQ(IStore::GetBalance("vc"), 2);
}

TEST_F(PickupTouch, AColourSwitcherContactReenablesSchedulingWithOrWithoutItsComponent) {
    for (bool withComponent : {true, false}) {
        SCOPED_TRACE(withComponent);
        TearDown();
        SetUp();
        StartRun();
        Step();
        // Set by hand to stand for a switcher that the stream has shown and is waiting for.
        platforms->isShowingColorSwitcher = true;
        vx::SceneObject* switcher = AddPickup(10, withComponent);
        Step();
        EXPECT_FALSE(platforms->isShowingColorSwitcher);
        EXPECT_EQ(IStore::GetBalance("vc"), 0);
        Step(30);
        EXPECT_EQ(switcher->activeSelf(), !withComponent);  // a switcher hides itself
    }
}

TEST_F(PlayerRun, SetPlayerTurnsTheCubeUprightOverTwoSeconds) {
    StartRun();
    const auto tilt = [&] {
        const glm::quat q = cube->transform().localRotation();
        // Angle of the rotation from its quaternion: w is the cosine of half the angle, so 0.7071
        // gives 90 degrees. The absolute value is taken because q and -q are the same rotation,
        // and the limit of 1 keeps a rounding error from turning acos into NaN.
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(q.w))));
    };
    EXPECT_LT(tilt(), 90);  // the first step ran inside DoPlay
    Step(10);
    EXPECT_GT(tilt(), 20);
    // Together with the 10 steps above this makes 122 frames, just past the 120 that two seconds
    // take.
    Step(112);
    EXPECT_NEAR(tilt(), 0, 0.01f);
}

// Character templates: a root named by its item id with an ItemInfo, and a mesh child.
class Characters : public PlayerRun {
  protected:
    vx::SceneObject* MakeCharacter(const std::string& id, vx::Color tint) {
        vx::SceneObject* root = engine->CreateTemplate(id);
        vx::SceneObject* meshObj = engine->Create(id + " mesh", root);
        // An offset and a scale that the worn copy must not keep; with neutral values here, a
        // missing reset would go unnoticed.
        meshObj->transform().SetLocalPosition({0, 3, 0});
        meshObj->transform().SetLocalScale(glm::vec3(2));
        auto* renderer = meshObj->AddComponent<vx::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<vx::Material>(id, tint));
        root->AddComponent<ItemInfo>()->itemMeshObject = meshObj;
        return root;
    }
    void AddCollection() {
        // The function set so far is captured by copy and called first, so the pads are still
        // laid; calling the member itself would recurse without end. Use it after SetUp, which
        // assigns extraScene anew, and before the build. `characters` is read only when the
        // function runs.
        extraScene = [this, pads = extraScene](vx::Engine& e) {
            pads(e);
            auto* manager = e.Create("purchase")->AddComponent<PurchaseManager>();
            for (vx::SceneObject* c : characters) manager->itemPrefabs.emplace_back(c);
        };
    }
    vx::SceneObject* MeshChild() const {
        return cube->transform().childCount() ? &cube->transform().child(0).object() : nullptr;
    }
    std::vector<vx::SceneObject*> characters;
};

TEST_F(Characters, ANewCharacterReplacesTheMeshWithAWhiteCopyOfItsOwn) {
    const vx::Color red(1, 0, 0, 1);
    characters = {MakeCharacter("char1", red), MakeCharacter("char2", red)};
    Build();
    Step();
    const auto meshOf = [](vx::SceneObject* c) {
        return c->GetComponent<ItemInfo>()->itemMeshObject;
    };
    player->SetNewCharacter(meshOf(characters[0]));
    // A handle and not a raw pointer, because it turns empty when the first mesh is destroyed.
    const vx::Handle<vx::SceneObject> first = player->mesh;
    player->SetNewCharacter(meshOf(characters[1]));
    Step();
    EXPECT_FALSE(first);  // destroyed
    ASSERT_TRUE(player->mesh);
    ASSERT_EQ(cube->transform().childCount(), 1u);
    vx::SceneObject* mesh = player->mesh.get();
    EXPECT_EQ(MeshChild(), mesh);
    EXPECT_EQ(mesh->name(), "char2 mesh");
    EXPECT_EQ(mesh->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(mesh->transform().localScale(), glm::vec3(1));
    EXPECT_NEAR(glm::length(vx::QuatToEuler(mesh->transform().localRotation())), 0, 1e-3f);
    auto* renderer = mesh->GetComponent<vx::MeshRenderer>();
    EXPECT_TRUE(renderer->hasOwnMaterial());
    // The template is red, so white here together with red on the template below proves that the
    // tint was changed on a copy.
    EXPECT_EQ(renderer->drawMaterial()->color, vx::Color(1, 1, 1, 1));
    const auto* templateRenderer = meshOf(characters[1])->GetComponent<vx::MeshRenderer>();
    EXPECT_EQ(templateRenderer->sharedMaterial()->color, red);  // the template keeps its tint
}

TEST_F(Characters, OnItsFirstFrameThePlayerPutsOnTheSavedCharacter) {
    struct Case {
        const char* saved;
        const char* mesh;  // null: the cube keeps its scene look
    };
    const std::vector<Case> cases = {{"char2", "char2 mesh"}, {"", nullptr}, {"char9", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        TearDown();
        SetUp();
        characters = {MakeCharacter("char1", vx::Color(1)), MakeCharacter("char2", vx::Color(1))};
        AddCollection();
        if (*c.saved)
            vx::Context().Get<vx::SettingsStore>().SetString(PurchaseManager::last_player_saved,
                                                             c.saved);
        Build();
        // Building alone puts nothing on the cube; the first frame does. `char9` matches neither
        // of the two templates, so that case leaves the cube as the scene made it.
        EXPECT_EQ(MeshChild(), nullptr);
        Step();
        if (c.mesh) {
            ASSERT_NE(MeshChild(), nullptr);
            EXPECT_EQ(MeshChild()->name(), c.mesh);
            EXPECT_EQ(player->mesh.get(), MeshChild());
        } else {
            EXPECT_EQ(MeshChild(), nullptr);
            EXPECT_FALSE(player->mesh);
        }
    }
}

}  // namespace
