#include "scene/Scene0.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Physics.h"
#include "economy/ItemInfo.h"
#include "economy/PurchaseManager.h"
#include "gameplay/CameraService.h"
#include "gameplay/CelebrationParticleSystem.h"
#include "gameplay/ColorBank.h"
#include "gameplay/ColorSwitcher.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GameManager.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformCollider.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/Ruby.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/YRotation.h"
#include "media/AudioSource.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "scene/Layouts.h"
#include "scene/SoundBank.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/SoundManager.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/SocialService.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using vx::Color;
using vx::Engine;
using vx::Handle;
using vx::SceneObject;

namespace {

constexpr int kGroundLayer = CONSTANT::LANE_LAYER_MASK;  // the layer the ground ray looks for
const Color kWhite{1, 1, 1, 1};
const Color kInk{0.13f, 0.14f, 0.2f, 1};

// What lives for the whole program: templates and the materials they share.
struct Assets {
    std::vector<Handle<SceneObject>> sets;
    std::vector<Handle<SceneObject>> characters;
    Handle<SceneObject> gameOverPanel;
    std::shared_ptr<vx::Material> floor, ruby, switcher, character;
    std::shared_ptr<vx::Mesh> cube, gem;
};

SceneObject* Box(Engine& e, const std::string& name, SceneObject* parent,
                 const std::shared_ptr<vx::Mesh>& mesh, const std::shared_ptr<vx::Material>& material,
                 glm::vec3 at, glm::vec3 scale) {
    SceneObject* o = e.Create(name, parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<vx::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(material);
    return o;
}

vx::Collider* AddCollider(SceneObject* o, glm::vec3 size, glm::vec3 center, bool trigger) {
    auto* c = o->AddComponent<vx::Collider>();
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    return c;
}

// A pickup's flat shadow lies on its own object, so it comes back whenever the pickup does.
vx::SpriteRenderer* AddShadow(SceneObject* o, float size) {
    auto* s = o->AddComponent<vx::SpriteRenderer>();
    s->sprite = "shadow";
    s->color = Color(0.05f, 0.05f, 0.1f, 1);
    s->horizontal = true;
    s->size = {size, size};
    s->offset = {0, -0.28f, 0};
    return s;
}

SceneObject* MakeRuby(Engine& e, const Assets& a, SceneObject* platform) {
    SceneObject* r = e.Create("Ruby", platform);
    r->SetLayer(CONSTANT::OBSTACLE_LAYER_MASK);
    r->transform().SetLocalPosition({0, 0.3f, 0});
    AddCollider(r, glm::vec3(0.5f), glm::vec3(0), true);
    AddShadow(r, 0.45f);
    SceneObject* gem = Box(e, "Gem", r, a.gem, a.ruby, {0, 0, 0}, glm::vec3(0.42f));
    gem->AddComponent<YRotation>()->rotationSpeed = 120;
    auto* ruby = r->AddComponent<Ruby>();
    ruby->rubyMeshRenderer = gem->GetComponent<vx::MeshRenderer>();
    ruby->shadowObj = r;
    return r;
}

SceneObject* MakeColorSwitcher(Engine& e, const Assets& a, SceneObject* platform) {
    SceneObject* s = e.Create("ColorSwitcher", platform);
    s->SetLayer(CONSTANT::CHECK_FOR_SCORE);
    s->transform().SetLocalPosition({0, 0.3f, 0});
    AddCollider(s, glm::vec3(0.6f), glm::vec3(0), true);
    AddShadow(s, 0.55f);
    SceneObject* cube = Box(e, "Cube", s, a.cube, a.switcher, {0, 0, 0}, ColorSwitcher::initialZoom);
    cube->transform().SetLocalEulerAngles({45, 0, 45});
    cube->AddComponent<YRotation>()->rotationSpeed = 90;
    auto* cs = s->AddComponent<ColorSwitcher>();
    cs->cubeMaterial = a.switcher;
    cs->cubeMeshRenderer = cube->GetComponent<vx::MeshRenderer>();
    cs->shadowObj = s;
    return s;
}

// One platform set template from its layout: each platform carries its floor, its ground
// collider and a ruby; the first set's third platform also carries the colour switcher.
SceneObject* MakeSet(Engine& e, const Assets& a, const SetLayout& layout, int index) {
    SceneObject* root = e.CreateTemplate("Set" + std::to_string(index));
    auto* set = root->AddComponent<PlatformSet>();
    set->size = layout.size;
    set->isRight = layout.isRight;
    int k = 0;
    for (const SegmentLayout& seg : layout.segments) {
        const float length = seg.z1 - seg.z0;
        SceneObject* p = e.Create("Platform" + std::to_string(k), root);
        p->SetLayer(kGroundLayer);
        p->transform().SetLocalPosition({static_cast<float>(seg.lane), 0, (seg.z0 + seg.z1) / 2});
        const glm::vec3 size{Layouts::kPlatformWidth, Layouts::kPlatformThickness, length};
        SceneObject* floor = Box(e, "Floor", p, a.cube, a.floor,
                                 {0, -Layouts::kPlatformThickness / 2, 0}, size);
        AddCollider(p, size, {0, -Layouts::kPlatformThickness / 2, 0}, false);
        auto* pc = p->AddComponent<PlatformCollider>();
        pc->platformSet = set;
        pc->meshRenderer = floor->GetComponent<vx::MeshRenderer>();
        auto* platform = p->AddComponent<Platform>();
        platform->ruby = MakeRuby(e, a, p);
        if (index == 0 && k == 2) platform->colorSwitcherObj = MakeColorSwitcher(e, a, p);
        set->platforms.push_back(p);
        ++k;
    }
    return root;
}

// A character template: named by its item id, with the mesh the cube puts on.
SceneObject* MakeCharacter(Engine& e, const Assets& a, const std::string& id) {
    SceneObject* c = e.CreateTemplate(id);
    SceneObject* mesh = Box(e, "Mesh", c, a.cube, a.character, {0, 0, 0}, glm::vec3(1));
    c->AddComponent<ItemInfo>()->itemMeshObject = mesh;
    return c;
}

// ---- the UI -------------------------------------------------------------------------------

vx::RectTransform* Rect(SceneObject* o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = o->AddComponent<vx::RectTransform>();
    r->Place(anchor, pos, size);
    return r;
}

vx::Text* Label(Engine& e, const std::string& name, SceneObject* parent, const std::string& text,
                float fontSize, Color color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = e.Create(name, parent);
    Rect(o, anchor, pos, size);
    auto* t = o->AddComponent<vx::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

vx::Image* Picture(Engine& e, const std::string& name, SceneObject* parent,
                   const std::string& sprite, Color color, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size) {
    SceneObject* o = e.Create(name, parent);
    Rect(o, anchor, pos, size);
    auto* i = o->AddComponent<vx::Image>();
    i->sprite = sprite;
    i->color = color;
    return i;
}

SceneObject* Group(Engine& e, const std::string& name, SceneObject* parent) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<vx::RectTransform>()->Stretch();
    return o;
}

vx::AudioSource* Source(Engine& e, SceneObject* parent, const std::string& clip) {
    SceneObject* o = e.Create(clip, parent);
    auto* s = o->AddComponent<vx::AudioSource>();
    s->clip = SoundBank::Clip(clip);
    return s;
}

// The game-over screen: a panel template that the screen manager copies in after a fall.
SceneObject* MakeGameOverPanel(Engine& e) {
    SceneObject* panel = e.CreateTemplate("GameOverMenu");
    panel->AddComponent<vx::RectTransform>()->Stretch();
    panel->AddComponent<UIGameOver>();
    Label(e, "Title", panel, "GAME OVER", 96, kWhite, {0.5f, 0.68f}, {0, 0}, {660, 130});
    Label(e, "Hint", panel, "TAP REPLAY TO RUN AGAIN", 32, Color(1, 1, 1, 0.85f), {0.5f, 0.3f},
          {0, 0}, {660, 60});
    return panel;
}

Assets& ProgramAssets(Engine& e) {
    static Assets a;
    if (!a.sets.empty() && a.sets[0]) return a;
    a = Assets{};
    a.cube = vx::Mesh::Cube();
    a.gem = vx::Mesh::Gem();
    a.floor = std::make_shared<vx::Material>("Floor", Themes::All()[0].floor);
    a.ruby = std::make_shared<vx::Material>("Ruby", Color(0.92f, 0.12f, 0.32f, 1));
    a.switcher = std::make_shared<vx::Material>("ColorSwitcher", kWhite);
    a.character = std::make_shared<vx::Material>("Character", kWhite);
    const std::vector<SetLayout> layouts = Layouts::Sets();
    for (size_t i = 0; i < layouts.size(); ++i)
        a.sets.push_back(MakeSet(e, a, layouts[i], static_cast<int>(i)));
    a.characters.push_back(MakeCharacter(e, a, "char1"));
    a.gameOverPanel = MakeGameOverPanel(e);
    return a;
}

}  // namespace

void Scene0::Install(Engine& engine) { engine.SetSceneBuilder(&Scene0::Build); }

void Scene0::Build(Engine& e) {
    Assets& a = ProgramAssets(e);
    const std::vector<Theme> themes = Themes::All();

    // Flow, pool and pickups' shared materials.
    e.Create("GameManager")->AddComponent<GameManager>();
    e.Create("ObjectPool")->AddComponent<ObjectPool>();

    SceneObject* holder = e.Create("PlatformHolder");
    holder->transform().SetLocalPosition({0, -6, 0});  // rises into place when a run starts
    auto* pm = holder->AddComponent<PlatformManager>();
    pm->prefabs = a.sets;
    pm->rubyMaterial = a.ruby;
    pm->floorMaterial = a.floor;

    // The ground the cube stands on in the home menu and at the start of a run.
    SceneObject* start = Box(e, "StartPlatform", nullptr, a.cube, a.floor, {0, -0.2f, -6},
                             {1, Layouts::kPlatformThickness, 14});
    start->SetLayer(kGroundLayer);
    AddCollider(start, glm::vec3(1), glm::vec3(0), false);

    // The player: the runner object, its cube (which turns upright when play starts) and the
    // character look inside the cube.
    SceneObject* playerObj = e.Create("Player");
    playerObj->SetTag("Player");
    playerObj->transform().SetLocalPosition({0, 0.3f, 0});
    AddCollider(playerObj, glm::vec3(0.6f), glm::vec3(0), false);
    playerObj->AddComponent<vx::Rigidbody>();
    SceneObject* cube = e.Create("Cube", playerObj);
    cube->transform().SetLocalScale(glm::vec3(0.6f));
    cube->transform().SetLocalEulerAngles({0, 45, 0});
    auto* player = playerObj->AddComponent<Player>();
    player->platformColliderLayerMask = vx::LayerBit(kGroundLayer);
    player->cube = cube;
    player->moveSpeed = 8;
    // The look the cube has until a saved character replaces it.
    ItemInfo* look = a.characters[0]->GetComponent<ItemInfo>();
    player->mesh = e.Copy(*look->itemMeshObject, cube);

    // Light and camera.
    SceneObject* sun = e.Create("Directional Light");
    sun->transform().SetLocalEulerAngles({50, -35, 0});
    auto* light = sun->AddComponent<vx::Light>();
    light->intensity = 1.08f;

    SceneObject* rig = e.Create("CameraRig");
    SceneObject* camObj = e.Create("Main Camera", rig);
    camObj->SetTag("MainCamera");
    auto* camera = camObj->AddComponent<vx::Camera>();
    camera->backgroundColor = themes[0].background;
    camera->fieldOfView = 50;
    auto* cameraService = rig->AddComponent<CameraService>();
    cameraService->target = playerObj;
    cameraService->initialPosition = {1.2f, 5.0f, -5.2f};
    cameraService->gamePlayPosition = {1.6f, 8.0f, -6.8f};
    cameraService->directionalLight = light;
    camObj->transform().SetLocalPosition(cameraService->initialPosition);
    camObj->transform().LookAt({0, 0, 2.6f}, {0, 1, 0});

    auto* bank = e.Create("ColorBank")->AddComponent<ColorBank>();
    for (const Theme& t : themes) {
        auto c = std::make_shared<ColorBank::ColorCombination>();
        c->backgroundColor = t.background;
        c->floorColor = t.floor;
        bank->combinations.push_back(c);
    }

    // Sound.
    SceneObject* soundObj = e.Create("SoundManager");
    auto* sound = soundObj->AddComponent<SoundManager>();
    sound->button = Source(e, soundObj, "button");
    sound->star = Source(e, soundObj, "star");
    sound->switchSound = Source(e, soundObj, "switchSound");
    sound->gameOver = Source(e, soundObj, "gameOver");
    sound->celebrate = Source(e, soundObj, "celebrate");
    sound->notEnoughVC = Source(e, soundObj, "notEnoughVC");
    sound->boxComeIn = Source(e, soundObj, "boxComeIn");
    sound->readyToOpen = Source(e, soundObj, "readyToOpen");
    sound->popUp = Source(e, soundObj, "popUp");
    sound->changeEnvi = Source(e, soundObj, "changeEnvi");

    // The best-score celebration: bursts of confetti above the cube, fired one after another.
    SceneObject* celebration = e.Create("Celebration", rig);
    celebration->transform().SetLocalPosition({0, 1.5f, 4});
    const std::vector<Color> confetti = {{1, 0.84f, 0.2f, 1}, {0.3f, 0.85f, 1, 1},
                                         {1, 0.4f, 0.55f, 1}, {0.55f, 1, 0.5f, 1}};
    auto* sparkle = celebration->AddComponent<vx::ParticleSystem>();
    sparkle->palette = confetti;
    sparkle->burstCount = 60;
    sparkle->startSpeed = 5;
    auto* celebrate = celebration->AddComponent<CelebrationParticleSystem>();
    for (int i = 0; i < 4; ++i) {
        SceneObject* burst = e.Create("Burst" + std::to_string(i), celebration);
        auto* ps = burst->AddComponent<vx::ParticleSystem>();
        ps->palette = confetti;
        ps->burstCount = 40;
        ps->startSpeed = 4;
        ps->startLifetime = 1.2f;
        burst->SetActive(false);
        celebrate->particleSystems.push_back(ps);
    }
    celebration->SetActive(false);

    // The canvas: the home panel, the in-play overlay, the tap hint and the game-over panel.
    SceneObject* canvas = e.Create("Canvas");
    canvas->AddComponent<vx::Canvas>();
    canvas->AddComponent<vx::RectTransform>()->Stretch();

    SceneObject* home = Group(e, "HomeMenu", canvas);
    Label(e, "Title", home, "VEXLOR", 120, kWhite, {0.5f, 0.78f}, {0, 0}, {640, 160});
    Label(e, "Subtitle", home, "ONE TAP. ONE PATH.", 34, Color(1, 1, 1, 0.85f), {0.5f, 0.72f},
          {0, 0}, {640, 60});
    Label(e, "Play", home, "TAP TO PLAY", 44, kWhite, {0.5f, 0.2f}, {0, 0}, {600, 80});

    SceneObject* overlay = Group(e, "GamePlayMenu", canvas);
    SceneObject* scoreParent = Group(e, "Score", overlay);
    auto* scoreText = Label(e, "ScoreText", scoreParent, "0", 150, kWhite, {0.5f, 1}, {0, -150},
                            {400, 180});
    SceneObject* rubyParent = Group(e, "Coins", overlay);
    Picture(e, "CoinIcon", rubyParent, "ruby", Color(0.92f, 0.12f, 0.32f, 1), {1, 1}, {-60, -64},
            {54, 54});
    auto* coinText = Label(e, "CoinText", rubyParent, "0", 48, kWhite, {1, 1}, {-170, -64},
                           {160, 64});
    coinText->align = vx::TextAlign::Right;
    overlay->SetActive(false);

    SceneObject* hint = Group(e, "Tutorial", canvas);
    auto* tutorial = hint->AddComponent<Tutorial>();
    tutorial->texts.push_back(
        Label(e, "HintTap", hint, "TAP TO SWITCH LANES", 40, kWhite, {0.5f, 0.34f}, {0, 0},
              {640, 60}));
    tutorial->texts.push_back(
        Label(e, "HintStay", hint, "STAY ON THE PATH", 30, Color(1, 1, 1, 1), {0.5f, 0.3f},
              {0, 0}, {640, 50}));
    tutorial->images.push_back(
        Picture(e, "HintHand", hint, "hand", kWhite, {0.5f, 0.22f}, {0, 0}, {120, 120}));
    hint->SetActive(false);

    auto* bestText = Label(e, "BestScore", scoreParent, "BEST 0", 46, kWhite, {0.5f, 1},
                           {0, -260}, {500, 70});
    bestText->object().SetActive(false);

    auto* ui = e.Create("UI")->AddComponent<UI>();
    ui->canvas = canvas->GetComponent<vx::Canvas>();
    ui->currentActivePanel = home;
    ui->UIGamePlay = overlay;
    ui->gameOverPrefab = a.gameOverPanel;
    ui->tutorial = tutorial;

    SceneObject* nav = e.Create("Navigation");
    nav->AddComponent<Navigation>()->currentActivePanel = home;
    e.Create("PopUp")->AddComponent<PopUp>();
    e.Create("AnalyticsService")->AddComponent<AnalyticsService>();
    e.Create("SocialService")->AddComponent<SocialService>();
    e.Create("AdService")->AddComponent<AdService>();

    auto* score = e.Create("ScoreManager")->AddComponent<ScoreManager>();
    score->scoreParent = scoreParent;
    score->rubyParent = rubyParent;
    score->UIGamePlayScore = scoreText;
    score->UIBestScore = bestText;
    score->UIGamePlayRuby = coinText;
    score->bestScoreParticle = celebration->GetComponent<vx::ParticleSystem>();

    auto* purchase = e.Create("PurchaseManager")->AddComponent<PurchaseManager>();
    purchase->itemPrefabs = a.characters;
}
