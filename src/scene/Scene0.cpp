#include "scene/Scene0.h"

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Physics.h"
#include "economy/IStoreEvents.h"
#include "economy/IncentiveService.h"
#include "economy/ItemInfo.h"
#include "economy/PurchaseManager.h"
#include "foundation/GameBehaviour.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/CameraService.h"
#include "gameplay/CelebrationParticleSystem.h"
#include "gameplay/ColorBank.h"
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
#include "gameplay/YRotation.h"
#include "media/AudioSource.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "scene/Characters.h"
#include "scene/GemMesh.h"
#include "scene/Layouts.h"
#include "scene/Panels.h"
#include "scene/ServiceScreens.h"
#include "scene/SoundBank.h"
#include "scene/Thumbnail.h"
#include "screens/Buttons.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/SoundManager.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "sdk/ScreenTracker.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/CrossPromotion.h"
#include "services/NativeActivity.h"
#include "services/PushNotification.h"
#include "services/SocialService.h"
#include "sys/BuildSettings.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"

using vx::Color;
using vx::Engine;
using vx::Handle;
using vx::SceneObject;

namespace {

constexpr int kGroundLayer = CONSTANT::LANE_LAYER_MASK;  // the layer the ground ray looks for
const Color kWhite{1, 1, 1, 1};
const Color kInk{0.13f, 0.14f, 0.2f, 1};

// A ruby hovers just clear of the path, large enough to read at the far end of the view, in a
// crimson that parts from every theme's floor by its hue as well as its brightness.
constexpr float kRubyHeight = 0.38f;
const glm::vec3 kRubySize{0.5f, 0.56f, 0.5f};
const Color kRubyColor{0.886f, 0.094f, 0.431f, 1};
// A colour switcher floats above the cube's path: the cube runs under it and it rises out of
// the way as it swells.
constexpr float kSwitcherHeight = 1.0f;
// A haze over the far end of the view, over the top part of the screen.
const Color kHaze{1, 1, 1, 0.3f};
constexpr float kHazeHeight = 0.6f;
// Shadows are soft: a light blob, darkest in its middle, a hair above the floor.
constexpr float kShadowLift = 0.02f;
constexpr float kRubyShadowAlpha = 0.42f;
constexpr float kSwitcherShadowAlpha = 0.3f;
constexpr float kPlayerShadowAlpha = 0.45f;

// What lives for the whole program: templates and the materials they share.
struct Assets {
    std::vector<Handle<SceneObject>> sets;
    std::vector<Handle<SceneObject>> characters;
    Panels::Templates panels;
    std::shared_ptr<vx::Material> floor, ruby, switcher;
    std::shared_ptr<vx::Mesh> cube, gem;
};

SceneObject* Box(Engine& e, const std::string& name, SceneObject* parent,
                 const std::shared_ptr<vx::Mesh>& mesh,
                 const std::shared_ptr<vx::Material>& material, glm::vec3 at, glm::vec3 scale) {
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

// A soft round shadow on the floor under an object that stands `height` above it. A pickup's
// shadow lies on its own object, so it comes back whenever the pickup does.
vx::SpriteRenderer* AddShadow(SceneObject* o, float size, float alpha, float height) {
    auto* s = o->AddComponent<vx::SpriteRenderer>();
    s->sprite = vx::PictureId::Shadow;
    s->color = Color(0.05f, 0.05f, 0.1f, alpha);
    s->horizontal = true;
    s->size = {size, size};
    s->offset = {0, kShadowLift - height, 0};
    return s;
}

SceneObject* MakeRuby(Engine& e, const Assets& a, SceneObject* platform) {
    SceneObject* r = e.Create("Ruby", platform);
    r->SetLayer(CONSTANT::OBSTACLE_LAYER_MASK);
    r->transform().SetLocalPosition({0, kRubyHeight, 0});
    AddCollider(r, glm::vec3(0.5f), glm::vec3(0), true);
    SceneObject* gem = Box(e, "Gem", r, a.gem, a.ruby, {0, 0, 0}, kRubySize);
    gem->AddComponent<YRotation>()->rotationSpeed = 120;
    auto* ruby = r->AddComponent<Ruby>();
    ruby->rubyMeshRenderer = gem->GetComponent<vx::MeshRenderer>();
    ruby->shadowObj = r;
    ruby->shadowAlpha = kRubyShadowAlpha;
    AddShadow(r, 0.62f, ruby->shadowAlpha, kRubyHeight);
    return r;
}

SceneObject* MakeColorSwitcher(Engine& e, const Assets& a, SceneObject* platform) {
    SceneObject* s = e.Create("ColorSwitcher", platform);
    s->SetLayer(CONSTANT::CHECK_FOR_SCORE);
    s->transform().SetLocalPosition({0, kSwitcherHeight, 0});
    // The trigger reaches down to the path, so the cube passing under the switcher takes it.
    AddCollider(s, {0.6f, kSwitcherHeight, 0.6f}, {0, -kSwitcherHeight / 2, 0}, true);
    SceneObject* cube =
        Box(e, "Cube", s, a.cube, a.switcher, {0, 0, 0}, ColorSwitcher::initialZoom);
    cube->transform().SetLocalEulerAngles({45, 0, 45});
    cube->AddComponent<YRotation>()->rotationSpeed = 90;
    auto* cs = s->AddComponent<ColorSwitcher>();
    cs->cubeMaterial = a.switcher;
    cs->cubeMeshRenderer = cube->GetComponent<vx::MeshRenderer>();
    cs->shadowObj = s;
    cs->shadowAlpha = kSwitcherShadowAlpha;
    AddShadow(s, 0.6f, cs->shadowAlpha, kSwitcherHeight);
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
        SceneObject* floor =
            Box(e, "Floor", p, a.cube, a.floor, {0, -Layouts::kPlatformThickness / 2, 0}, size);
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

vx::AudioSource* Source(Engine& e, SceneObject* parent, const std::string& clip) {
    SceneObject* o = e.Create(clip, parent);
    auto* s = o->AddComponent<vx::AudioSource>();
    s->clip = SoundBank::Clip(clip);
    return s;
}

Assets& ProgramAssets(Engine& e) {
    static Assets a;
    if (!a.sets.empty() && a.sets[0]) return a;
    a = Assets{};
    a.cube = vx::Mesh::Cube();
    a.gem = GemMesh::Brilliant(8);
    a.floor = std::make_shared<vx::Material>("Floor", Themes::All()[0].floor);
    a.ruby = std::make_shared<vx::Material>("Ruby", kRubyColor);
    a.switcher = std::make_shared<vx::Material>("ColorSwitcher", kWhite);
    const std::vector<SetLayout> layouts = Layouts::Sets();
    for (size_t i = 0; i < layouts.size(); ++i)
        a.sets.push_back(MakeSet(e, a, layouts[i], static_cast<int>(i)));
    a.characters = Characters::MakeTemplates(e);
    a.panels = Panels::MakeTemplates(e);
    return a;
}

}  // namespace

void Scene0::Install(Engine& engine) {
    engine.SetSceneBuilder(&Scene0::Build);
    // The game's "is the pointer over the UI" questions go to the UI's own hit test.
    GameBehaviour::SetUIRaycast([](vx::Canvas& canvas, glm::vec2 at) {
        static std::vector<vx::Graphic*> hits;
        vx::GraphicRaycaster::Raycast(canvas, at, hits);
        return !hits.empty();
    });
}

void Scene0::Build(Engine& e) {
    Assets& a = ProgramAssets(e);
    const std::vector<Theme> themes = Themes::All();

    // Pointer input reaches the UI first.
    e.Create("EventSystem")->AddComponent<vx::EventSystem>();

    // Flow, pool and pickups' shared materials.
    e.Create("GameManager")->AddComponent<GameManager>();
    e.Create("ObjectPool")->AddComponent<ObjectPool>();

    SceneObject* holder = e.Create("PlatformHolder");
    holder->transform().SetLocalPosition({0, -6, 0});  // rises into place when a run starts
    auto* pm = holder->AddComponent<PlatformManager>();
    pm->prefabs = a.sets;
    pm->rubyMaterial = a.ruby;
    pm->floorMaterial = a.floor;
    pm->lastZPosition = Layouts::kRunIn;

    // The ground the cube stands on in the home menu and at the start of a run; the sets begin
    // where its straight ends, overlapping it by a unit.
    constexpr float kStartBack = -13, kStartFront = Layouts::kRunIn + 1;
    SceneObject* start = Box(e, "StartPlatform", nullptr, a.cube, a.floor,
                             {0, -0.2f, (kStartBack + kStartFront) / 2},
                             {1, Layouts::kPlatformThickness, kStartFront - kStartBack});
    start->SetLayer(kGroundLayer);
    AddCollider(start, glm::vec3(1), glm::vec3(0), false);

    // The player: the runner object, its cube (which turns upright when play starts) and the
    // character look inside the cube.
    SceneObject* playerObj = e.Create("Player");
    playerObj->SetTag("Player");
    playerObj->transform().SetLocalPosition({0, 0.3f, 0});
    AddCollider(playerObj, glm::vec3(0.6f), glm::vec3(0), false);
    playerObj->AddComponent<vx::Rigidbody>();
    AddShadow(playerObj, 0.95f, kPlayerShadowAlpha, 0.3f);
    SceneObject* cube = e.Create("Cube", playerObj);
    cube->transform().SetLocalScale(glm::vec3(0.6f));
    cube->transform().SetLocalEulerAngles({0, 45, 0});
    auto* player = playerObj->AddComponent<Player>();
    player->platformColliderLayerMask = vx::LayerBit(kGroundLayer);
    player->cube = cube;
    player->moveSpeed = Layouts::kStartSpeed;
    // The puff of dust where the cube drops off the path: pale, with a share of the floor's
    // colour (the player sets it when it drops).
    auto* puff = e.Create("FallPuff")->AddComponent<vx::ParticleSystem>();
    puff->palette = {kWhite, Color(0.92f, 0.93f, 0.96f, 1), Themes::All()[0].floor};
    puff->burstCount = 32;
    puff->startSpeed = 3.0f;
    puff->startSize = 0.21f;
    puff->startLifetime = 0.55f;
    puff->gravity = 1.5f;
    player->fallPuff = puff;
    // The look the cube has until a saved character replaces it: the first, free one.
    player->SetNewCharacter(a.characters[0]->GetComponent<ItemInfo>()->itemMeshObject);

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
    // The sky pales towards the far end of the path, whatever the theme's colour.
    camera->horizonColor = kHaze;
    camera->horizonHeight = kHazeHeight;
    camera->fieldOfView = 50;
    // Taller phones than 9:16 see more of the path ahead and behind, the same width of it.
    camera->widthKeptBelowAspect = 9.0f / 16.0f;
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
    const std::vector<Color> confetti = {
        {1, 0.84f, 0.2f, 1}, {0.3f, 0.85f, 1, 1}, {1, 0.4f, 0.55f, 1}, {0.55f, 1, 0.5f, 1}};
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

    // The screens: the canvas with the home menu, the in-play overlay and the tap hint; the
    // panel templates; the dialog; the navigator, which outlives the scene.
    const Panels::SceneUI screens = Panels::MakeSceneUI(e, a.panels);
    auto* ui = e.Create("UI")->AddComponent<UI>();
    ui->canvas = screens.canvas;
    ui->currentActivePanel = screens.homeMenu;
    ui->UIGamePlay = screens.gamePlay;
    ui->tutorial = screens.tutorial;
    ui->homeMenuPrefab = a.panels.homeMenu;
    ui->gameOverPrefab = a.panels.gameOver;
    ui->freeGiftPrefab = a.panels.freeGift;
    ui->characterGiftPrefab = a.panels.characterGift;
    ui->purchasePagePrefab = a.panels.purchasePage;
    Panels::MakePopUp(e);
    Panels::MakeNavigation(e);
    e.Create("Buttons")->AddComponent<Buttons>();
    ServiceScreens::Make(e);
    e.Create(NativeActivity::kObjectName)->AddComponent<NativeActivity>();

    e.Create("AnalyticsService")->AddComponent<AnalyticsService>();
    e.Create("ScreenTracker")->AddComponent<vx::ScreenTracker>();
    e.Create("SocialService")->AddComponent<SocialService>();
    // The ads outlive the scene: the store-ready chain starts them once per run of the program.
    if (!AdService::Instance) {
        SceneObject* adsObj = e.Create("AdService");
        e.KeepAcrossLoads(adsObj);
        auto* ads = adsObj->AddComponent<AdService>();
        ads->AndroidBannerID = vx::BuildSettings::Get("android_banner_id");
        ads->AndroidInterstitialID = vx::BuildSettings::Get("android_interstitial_id");
        ads->AndroidRewardedID = vx::BuildSettings::Get("android_rewarded_id");
        ads->iOSBannerID = vx::BuildSettings::Get("ios_banner_id");
        ads->iOSInterstitialID = vx::BuildSettings::Get("ios_interstitial_id");
        ads->iOSRewardedID = vx::BuildSettings::Get("ios_rewarded_id");
    }
    // The thumbnail outlives the scene with its promotion, its clip and its one impression.
    if (!CrossPromotion::Instance) Thumbnail::Make(e);
    e.Create("IncentiveService")->AddComponent<IncentiveService>();
    e.Create("PushNotification")->AddComponent<PushNotification>();
    e.Create("IStoreEvents")->AddComponent<IStoreEvents>();

    auto* score = e.Create("ScoreManager")->AddComponent<ScoreManager>();
    score->scoreParent = screens.scoreParent;
    score->rubyParent = screens.rubyParent;
    score->UIGamePlayScore = screens.score;
    score->UIBestScore = screens.bestScore;
    score->UINewBest = screens.newBest;
    score->UIGamePlayRuby = screens.coins;
    score->bestScoreParticle = celebration->GetComponent<vx::ParticleSystem>();

    auto* purchase = e.Create("PurchaseManager")->AddComponent<PurchaseManager>();
    purchase->itemPrefabs = a.characters;
}
