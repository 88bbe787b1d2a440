/*
 * Gives gameplay tests a small playable scene that runs on the real components. A test first
 * changes the setting members if it needs to, then calls Build, which makes the templates and has
 * the engine call BuildScene, and then moves time on with Step or StepUntil. BuildScene leaves
 * pointers to the main objects in members, and tests act on and read the scene through these. They
 * are null until the first Build and are overwritten on every scene load, so a copy taken before a
 * reload refers to the earlier scene.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Engine.h"
#include "core/Physics.h"
#include "core/SceneObject.h"
#include "economy/IStore.h"
#include "economy/PurchaseManager.h"
#include "gameplay/ColorSwitcher.h"
#include "gameplay/GameManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformCollider.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/Ruby.h"
#include "gameplay/ScoreManager.h"
#include "media/AudioSource.h"
#include "render/ParticleSystem.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/SoundManager.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "sdk/ScreenTracker.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/SocialService.h"
#include "support/GameFixture.h"
#include "support/ReadyStore.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx::test {

// Ground boxes are put on this layer and the player's ray mask is made from it with LayerBit, so
// both sides follow one constant. A ground box on another layer would be missed by that mask.
constexpr int kGroundLayer = 8;

// One platform of a set template: a ground box from local z0 to z1 at lane x, top at y = 0.
struct PieceShape {
    // The length is z1 - z0, so z1 must be the larger of the two. It becomes the depth of the
    // collider and also places the ruby and the switcher.
    float x = 0, z0 = 0, z1 = 10, width = 1;
};
struct SetShape {
    std::string name;
    // Handed to PlatformSet as it is and not checked against the pieces. The default piece runs
    // from 0 to 20 and so fills the default size exactly.
    float size = 20;
    bool isRight = true;
    std::vector<PieceShape> pieces{{0, 0, 20, 3}};
    bool switcher = false;  // the first platform carries a colour switcher
};

// The game scene cut down to what a run needs: flow controller, platform holder and pool with
// set templates of plain ground boxes, the player (collider and rigid body on layer 0, ground ray
// on layer 8), score texts and celebration, sounds, the screen manager with a home panel, an
// overlay, a tap hint and a game-over template, the pop-up, the navigator and the ad service.
// The scene is built by the engine's scene builder, so a reload builds it anew.
class RunScene : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ReadyStore();
        // Build makes templates only while this list is empty, so pointers left in it would be
        // used again with an engine that does not own them.
        templates.clear();  // they belonged to the engine of an earlier SetUp
        gameOverTemplate = nullptr;
        // The loop goes over the addresses of the members, so it fills the members and not copies.
        // Each clip is an object of its own, which lets a test count the plays of one sound by its
        // clip.
        for (auto* clip : {&switchClip, &starClip, &gameOverClip, &celebrateClip, &popUpClip})
            *clip = std::make_shared<AudioClip>();
        rubyMaterial = std::make_shared<Material>("ruby");
        floorMaterial = std::make_shared<Material>("floor");
    }

    // Makes the templates (once) and loads the scene; its first frames run in the next Step.
    void Build() {
        // A later Build in the same test keeps the templates already made, so a change to sets
        // after the first Build has no effect.
        if (templates.empty())
            for (const SetShape& s : sets) templates.push_back(MakeSet(s));
        if (!gameOverTemplate) {
            gameOverTemplate = engine->CreateTemplate("gameOver");
            gameOverTemplate->AddComponent<UIGameOver>();
            gameOverTemplate->AddComponent<RectTransform>();
        }
        // The builder captures this fixture and is called again on a reload, so the fixture has to
        // outlive every load the engine makes.
        engine->SetSceneBuilder([this](Engine& e) { BuildScene(e); });
        engine->LoadSceneNow(0);
    }

    SceneObject* MakeSet(const SetShape& shape) {
        SceneObject* root = engine->CreateTemplate(shape.name);
        auto* set = root->AddComponent<PlatformSet>();
        set->size = shape.size;
        set->isRight = shape.isRight;
        for (size_t i = 0; i < shape.pieces.size(); ++i) {
            const PieceShape& piece = shape.pieces[i];
            // The platform object sits at z0, so everything below it is placed from 0 to length. A
            // piece from 5 to 15 has length 10 and its box is centred at local z 5, which covers 5
            // to 15 in the set.
            const float length = piece.z1 - piece.z0;
            SceneObject* p = engine->Create("platform", root);
            p->transform().SetLocalPosition({piece.x, 0, piece.z0});
            auto* platform = p->AddComponent<Platform>();
            SceneObject* ground = engine->Create("ground", p);
            ground->SetLayer(kGroundLayer);
            auto* box = ground->AddComponent<Collider>();
            // Half of the 0.4 height is 0.2, so a centre at -0.2 puts the top face at y = 0.
            box->center = {0, -0.2f, length / 2};
            box->size = {piece.width, 0.4f, length};
            ground->AddComponent<PlatformCollider>()->platformSet = set;
            SceneObject* ruby = engine->Create("ruby", p);
            ruby->SetLayer(9);
            ruby->transform().SetLocalPosition({0, 0.25f, length / 2});
            auto* trigger = ruby->AddComponent<Collider>();
            // A trigger reports contact without blocking, so the player can run through the ruby.
            trigger->isTrigger = true;
            trigger->size = glm::vec3(0.3f);
            ruby->AddComponent<Ruby>();
            platform->ruby = ruby;
            // One switcher at most per set, on the first piece, at a quarter of its length while
            // the ruby is at half. On a piece of 20 they lie at z 5 and 10. Below a length of 1.2
            // the two 0.3 boxes would overlap.
            if (shape.switcher && i == 0) {
                SceneObject* switcher = engine->Create("switcher", p);
                switcher->SetLayer(10);
                switcher->transform().SetLocalPosition({0, 0.25f, length / 4});
                auto* t = switcher->AddComponent<Collider>();
                t->isTrigger = true;
                t->size = glm::vec3(0.3f);
                switcher->AddComponent<ColorSwitcher>();
                platform->colorSwitcherObj = switcher;
            }
            // Keeps the order of shape.pieces, so platforms[i] belongs to pieces[i].
            set->platforms.emplace_back(p);
        }
        return root;
    }

    // Adds a new source on each call, so one object can carry several. The sources on the sound
    // object are told apart by the returned pointer, not by a lookup on the object.
    AudioSource* Source(SceneObject* o, const std::shared_ptr<AudioClip>& clip) {
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }

    // Called by the engine with itself as argument on each load. It assigns the scene pointers of
    // the fixture again, while the templates, clips and materials are shared between loads.
    void BuildScene(Engine& e) {
        e.Create("flow")->AddComponent<GameManager>();
        e.Create("tracker")->AddComponent<ScreenTracker>();

        holder = e.Create("platforms");
        holder->transform().SetLocalPosition(holderStart);
        platforms = holder->AddComponent<PlatformManager>();
        // Prefabs follow the order of sets, so an index into one is an index into the other.
        for (SceneObject* t : templates) platforms->prefabs.emplace_back(t);
        platforms->rubyMaterial = rubyMaterial;
        platforms->floorMaterial = floorMaterial;
        e.Create("pool")->AddComponent<ObjectPool>();

        playerObj = e.Create("player");
        playerObj->transform().SetLocalPosition(playerStart);
        playerObj->AddComponent<Collider>()->size = glm::vec3(0.5f);
        playerObj->AddComponent<Rigidbody>();
        player = playerObj->AddComponent<Player>();
        player->platformColliderLayerMask = LayerBit(kGroundLayer);
        cube = e.Create("cube", playerObj);
        cube->transform().SetLocalEulerAngles({0, 0, 90});
        player->cube = cube;

        SceneObject* scoreObj = e.Create("score");
        score = scoreObj->AddComponent<ScoreManager>();
        scoreText = e.Create("scoreText", scoreObj)->AddComponent<Text>();
        rubyText = e.Create("rubyText", scoreObj)->AddComponent<Text>();
        bestText = e.Create("bestText", scoreObj)->AddComponent<Text>();
        // Starts hidden, so a test can see whether the score manager has turned it on.
        bestText->object().SetActive(false);
        score->UIGamePlayScore = scoreText;
        score->UIGamePlayRuby = rubyText;
        score->UIBestScore = bestText;
        SceneObject* celebration = e.Create("celebration");
        score->bestScoreParticle = celebration->AddComponent<ParticleSystem>();
        celebration->SetActive(false);

        SceneObject* soundObj = e.Create("sound");
        auto* sound = soundObj->AddComponent<SoundManager>();
        sound->switchSound = Source(soundObj, switchClip);
        sound->star = Source(soundObj, starClip);
        sound->gameOver = Source(soundObj, gameOverClip);
        sound->celebrate = Source(soundObj, celebrateClip);
        sound->popUp = Source(soundObj, popUpClip);

        SceneObject* uiObj = e.Create("ui");
        ui = uiObj->AddComponent<UI>();
        SceneObject* canvasObj = e.Create("canvas");
        ui->canvas = canvasObj->AddComponent<Canvas>();
        home = e.Create("home", canvasObj);
        // Home is the panel that counts as open at the start, while the overlay and the tutorial
        // hint begin inactive.
        ui->currentActivePanel = home;
        overlay = e.Create("gamePlay", canvasObj);
        overlay->SetActive(false);
        ui->UIGamePlay = overlay;
        SceneObject* hintObj = e.Create("tutorial", canvasObj);
        tutorial = hintObj->AddComponent<Tutorial>();
        tutorial->texts.emplace_back(e.Create("hintText", hintObj)->AddComponent<Text>());
        hintObj->SetActive(false);
        ui->tutorial = tutorial;
        // The template itself is assigned here and no instance of it is put in the scene, so no
        // game-over screen is present at the start.
        ui->gameOverPrefab = gameOverTemplate;

        SceneObject* popObj = e.Create("popup");
        popUp = popObj->AddComponent<PopUp>();
        popUp->warningImage = e.Create("warning", popObj);
        popUp->popUpBox = e.Create("box", popObj);
        popUp->details = e.Create("details", popObj)->AddComponent<Text>();
        popUp->submit = e.Create("submit", popObj);
        popUp->submitTextValue = popUp->submit->AddComponent<Text>();
        popUp->cancel = e.Create("cancel", popObj);
        popUp->cancelTextValue = popUp->cancel->AddComponent<Text>();

        e.Create("navigation")->AddComponent<Navigation>();
        e.Create("ads")->AddComponent<AdService>();

        // Runs last, so a test's addition can already use player, platforms, ui and the other
        // pointers set above.
        if (extraScene) extraScene(e);
    }

    // Steps until `done` holds; the number of frames it took, or -1 after `limit` frames.
    int StepUntil(const std::function<bool()>& done, int limit = 600, float dt = kFrame) {
        // The condition is tested after a step, not before, so a condition that already holds
        // still costs one frame and gives 1, never 0. The default limit of 600 frames is ten
        // seconds at 60 frames a second.
        for (int f = 1; f <= limit; ++f) {
            Step(1, dt);
            if (done()) return f;
        }
        return -1;
    }
    // Loads the scene, runs its first frame and starts a run as the play button does.
    void StartRun() {
        Build();
        // Loading alone runs no frame of the new scene. This step gives its components their first
        // frame before the run begins, and GameManager::Instance must be set by the next line,
        // which uses it unchecked.
        Step();
        GameManager::Instance->DoPlay();
    }
    // The position in the world, not relative to a parent. It needs a built scene, as playerObj is
    // null before.
    glm::vec3 PlayerPosition() const { return playerObj->transform().position(); }

    // Scene settings a test may change before Build.
    std::vector<SetShape> sets{{"set0", 20, true, {{0, 0, 20, 3}}, true},
                               {"set1", 20, false, {{0, 0, 20, 3}}},
                               {"set2", 20, true, {{0, 0, 20, 3}}}};
    glm::vec3 holderStart{0, 0, 0};
    // A height of 0.25 is half of the player's 0.5 collider, so a box centred on the player just
    // rests on the ground at y = 0.
    glm::vec3 playerStart{0, 0.25f, 1};
    // Empty by default, in which case BuildScene skips it.
    std::function<void(Engine&)> extraScene;

    std::vector<SceneObject*> templates;
    SceneObject* gameOverTemplate = nullptr;
    std::shared_ptr<AudioClip> switchClip, starClip, gameOverClip, celebrateClip, popUpClip;
    std::shared_ptr<Material> rubyMaterial, floorMaterial;

    // The objects of the scene loaded last.
    SceneObject* holder = nullptr;
    PlatformManager* platforms = nullptr;
    SceneObject* playerObj = nullptr;
    Player* player = nullptr;
    SceneObject* cube = nullptr;
    ScoreManager* score = nullptr;
    Text *scoreText = nullptr, *rubyText = nullptr, *bestText = nullptr;
    UI* ui = nullptr;
    SceneObject* home = nullptr;
    SceneObject* overlay = nullptr;
    Tutorial* tutorial = nullptr;
    PopUp* popUp = nullptr;
};

}  // namespace vx::test
