/*
 * Builds the game's screens from code and hands tests pointers to their parts. SetUp prepares the
 * addresses and the clips, Build makes the templates once and loads the scene, and BuildScene
 * creates and wires the objects on each load. Templates and clips belong to the fixture and serve
 * every load, while the pointers to scene objects are overwritten by BuildScene, so a copy taken
 * before a reload must not be used after it. The navigator alone is created once and carried over.
 * Input is only queued by the press helpers, and a step is needed for it to act.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "economy/IStore.h"
#include "economy/IncentiveService.h"
#include "economy/PurchaseManager.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "economy/UIPurchase.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScoreManager.h"
#include "media/AudioSource.h"
#include "platform/ui/UiDriver.h"
#include "screens/Buttons.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/SoundManager.h"
#include "screens/SwipeGesture.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdk/ScreenTracker.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/CrossPromotion.h"
#include "services/SocialService.h"
#include "support/GameFixture.h"
#include "support/ReadyStore.h"
#include "sys/Application.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UIParticleSystem.h"

namespace vx::test {

// The screens of the game without the run: flow controller, screen manager with a home menu
// (logo, bottom bar, sound icon, the two groups of the settings place), game-over and coins
// templates, the pop-up, the navigator (kept across loads, as in the game), the button handlers,
// sound, score texts and the services they call. Built by the engine's scene builder, so a
// reload builds it anew. Addresses opened are recorded instead of reaching a browser.
class ScreensScene : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ReadyStore();
        UsePhoneScreen();
        homeTemplate = gameOverTemplate = coinsTemplate = nullptr;
        freeGiftTemplate = characterGiftTemplate = nullptr;
        CONSTANT::RATE_URL = "https://store.example/vexlor";
        CONSTANT::FB_PAGE = "https://social.example/vexlor";
        // Returning true tells the game that the address was opened. The launcher holds a pointer
        // to this fixture, which is why TearDown has to take it away.
        Application::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // A separate clip for each sound lets plays of one be counted apart from the others. Every
        // scene built gets these same clips, so they still stand for the same sounds after a
        // reload.
        for (auto* clip : {&buttonClip, &popUpClip, &celebrateClip})
            *clip = std::make_shared<AudioClip>();
    }
    void TearDown() override {
        // The launcher and the two addresses are static and would outlive the test: the launcher
        // would write into a destroyed fixture, and the addresses would carry over into the next
        // test.
        Application::SetUrlLauncher(nullptr);
        CONSTANT::RATE_URL.clear();
        CONSTANT::FB_PAGE.clear();
        GameFixture::TearDown();
    }

    // Makes the templates (once) and loads the scene; its first frame runs in the next Step.
    void Build() {
        // homeTemplate stands for all five templates, since they are made together. A second Build
        // therefore reuses them and only loads the scene again.
        if (!homeTemplate) MakeTemplates();
        // The builder stays with the engine, so loads that the game starts itself, such as a
        // replay, also come through BuildScene.
        engine->SetSceneBuilder([this](Engine& e) { BuildScene(e); });
        engine->LoadSceneNow(0);
    }
    // Loads the scene and runs its first frame: the home menu shows.
    void BuildAndShowHome() {
        Build();
        Step();
    }

    // Every node shares the anchor (0.5, 0.5), so the positions given below are offsets from that
    // point of the parent.
    SceneObject* Node(Engine& e, const std::string& name, SceneObject* parent,
                      glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        SceneObject* o = e.Create(name, parent);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
        return o;
    }
    // The button comes back without a listener; the caller attaches the handler. The Image shares
    // its object.
    Button* MakeButton(Engine& e, const std::string& name, SceneObject* parent, glm::vec2 pos) {
        SceneObject* o = Node(e, name, parent, pos, {120, 120});
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    // The templates are kept out of BuildScene because they must outlast a load: each scene copies
    // its home menu from one of them and hands all five to the screen manager.
    void MakeTemplates() {
        Engine& e = *engine;
        homeTemplate = e.CreateTemplate("HomeMenu");
        homeTemplate->AddComponent<RectTransform>()->Stretch();
        auto* home = homeTemplate->AddComponent<UIHome>();
        home->logoParent = Node(e, "Logo", homeTemplate, {0, 300});
        SceneObject* bar = Node(e, "Bar", homeTemplate, {0, -400}, {720, 300});
        home->homeBottomButtons = bar;
        MakeButton(e, "PlayButton", bar, {0, 60})->AddListener(home, &UIHome::Play);
        MakeButton(e, "SettingsButton", bar, {-250, -80})->AddListener(home, &UIHome::Settings);
        // This group and the one after it get the same place in the bar, as they take turns there.
        home->buttons = Node(e, "Buttons", bar, {0, -80});
        home->settingsMoreButton = Node(e, "More", bar, {0, -80});
        // Replaces the position Node has just given. At x = -600 the group lies well outside the
        // bar, whose half width is 360, so it waits out to the left as well as being hidden.
        home->settingsMoreButton->transform().SetLocalPosition({-600, 0, 0});
        home->settingsMoreButton->SetActive(false);
        // The icon sits inside the hidden group, so it is not active in the hierarchy until that
        // group is shown.
        home->UISound = Node(e, "SoundIcon", home->settingsMoreButton.get())->AddComponent<Image>();

        gameOverTemplate = e.CreateTemplate("GameOver");
        gameOverTemplate->AddComponent<RectTransform>()->Stretch();
        auto* over = gameOverTemplate->AddComponent<UIGameOver>();
        SceneObject* overBar = Node(e, "Bar", gameOverTemplate, {0, -400}, {720, 300});
        // Set after Node has placed the bar, so it starts from this position and not from the -400
        // above.
        overBar->transform().SetLocalPosition({0, -450, 0});
        over->UIGameOverBottomButtons = overBar;
        MakeButton(e, "ReplayButton", overBar, {0, 0})->AddListener(over, &UIGameOver::Replay);
        MakeButton(e, "HomeButton", overBar, {-200, 0})->AddListener(over, &UIGameOver::Home);
        // The video and character boxes stand 200 to either side; the gift box and the like button
        // share the middle.
        over->UIGetCoinWithVideo = Node(e, "Video", gameOverTemplate, {-200, 0});
        over->UICoinBox = Node(e, "Gift", gameOverTemplate, {0, 0});
        over->UICharacterGiftBox = Node(e, "Character", gameOverTemplate, {200, 0});
        over->UIFBLike = Node(e, "Like", gameOverTemplate, {0, 0});
        SceneObject* burst = Node(e, "Burst", gameOverTemplate);
        auto* particles = burst->AddComponent<UIParticleSystem>();
        // One coin is enough to give the burst something to show.
        particles->particles.emplace_back(Node(e, "Coin", burst)->AddComponent<Image>());
        over->coinParticle = particles;

        coinsTemplate = e.CreateTemplate("Coins");
        coinsTemplate->AddComponent<RectTransform>()->Stretch();
        auto* coins = coinsTemplate->AddComponent<UIPurchase>();
        coins->currency = Node(e, "Currency", coinsTemplate)->AddComponent<Text>();

        // These two pages carry only their component, with no texts, buttons or layout. Tests that
        // need such parts have to add them.
        freeGiftTemplate = e.CreateTemplate("FreeGift");
        freeGiftTemplate->AddComponent<UIFreeGift>();
        characterGiftTemplate = e.CreateTemplate("CharacterGift");
        characterGiftTemplate->AddComponent<UICharacterGift>();
    }

    void BuildScene(Engine& e) {
        e.Create("events")->AddComponent<EventSystem>();
        e.Create("flow")->AddComponent<GameManager>();
        e.Create("tracker")->AddComponent<ScreenTracker>();

        SceneObject* soundObj = e.Create("sound");
        auto* sound = soundObj->AddComponent<SoundManager>();
        // Gives each effect an audio source of its own, all on the one sound object.
        const auto source = [&](const std::shared_ptr<AudioClip>& clip) {
            auto* s = soundObj->AddComponent<AudioSource>();
            s->clip = clip;
            return s;
        };
        sound->button = source(buttonClip);
        sound->popUp = source(popUpClip);
        sound->celebrate = source(celebrateClip);

        SceneObject* canvasObj = e.Create("canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        home = e.Copy(*homeTemplate, canvasObj);
        // Menu and overlay both start hidden, and the first frame shows the one that fits: the
        // home menu after an ordinary load, the overlay when a replay goes straight into a run.
        home->SetActive(false);
        overlay = Node(e, "overlay", canvasObj);
        overlay->SetActive(false);

        auto* score = e.Create("score")->AddComponent<ScoreManager>();
        scoreParent = Node(e, "scoreParent", overlay);
        score->scoreParent = scoreParent;
        rubyParent = Node(e, "rubyParent", overlay);
        score->rubyParent = rubyParent;
        // The text is put on the parent object itself, so switching the parent off hides the
        // number with it.
        scoreText = scoreParent->AddComponent<Text>();
        score->UIGamePlayScore = scoreText;
        rubyText = rubyParent->AddComponent<Text>();
        score->UIGamePlayRuby = rubyText;
        score->UIBestScore = Node(e, "best", scoreParent)->AddComponent<Text>();

        ui = e.Create("ui")->AddComponent<UI>();
        ui->canvas = canvas;
        // The active panel is the copy living in this scene, whereas the prefab fields below take
        // the templates from which later screens are made.
        ui->currentActivePanel = home;
        ui->UIGamePlay = overlay;
        ui->homeMenuPrefab = homeTemplate;
        ui->gameOverPrefab = gameOverTemplate;
        ui->purchasePagePrefab = coinsTemplate;
        ui->freeGiftPrefab = freeGiftTemplate;
        ui->characterGiftPrefab = characterGiftTemplate;

        SceneObject* popObj = e.Create("popup");
        popUp = popObj->AddComponent<PopUp>();
        SceneObject* popCanvas = e.Create("popupCanvas", popObj);
        popUp->canvas = popCanvas->AddComponent<Canvas>();
        popUp->canvas->sortingOrder = 50;
        SceneObject* backdrop = e.Create("backdrop", popCanvas);
        backdrop->AddComponent<RectTransform>()->Stretch();
        popUp->panel = backdrop->AddComponent<Image>();
        popUp->popUpBox = Node(e, "box", popCanvas, {0, 0}, {600, 500});
        // All four pictures are named "picture", so looking one up by name cannot tell them apart;
        // use the dialog's fields.
        for (auto* picture :
             {&popUp->rateImage, &popUp->successImage, &popUp->warningImage, &popUp->rubyImage})
            *picture = Node(e, "picture", popUp->popUpBox.get());
        popUp->details = Node(e, "details", popUp->popUpBox.get())->AddComponent<Text>();
        Button* submit = MakeButton(e, "submit", popUp->popUpBox.get(), {120, -150});
        submit->AddListener(popUp, &PopUp::Submit);
        Button* cancel = MakeButton(e, "cancel", popUp->popUpBox.get(), {-120, -150});
        cancel->AddListener(popUp, &PopUp::Cancel);
        // The dialog keeps the button's object rather than the Button, because it shows or hides
        // the whole object. The label added below sits on the same object and vanishes with it.
        popUp->submit = &submit->object();
        popUp->cancel = &cancel->object();
        popUp->submitTextValue = submit->object().AddComponent<Text>();
        popUp->cancelTextValue = cancel->object().AddComponent<Text>();

        // The navigator from the first load is still there when the scene is built again. Without
        // this test each reload would add another one, with a second fade canvas.
        if (!Navigation::Instance) {
            SceneObject* navObj = e.Create("navigation");
            e.KeepAcrossLoads(navObj);
            auto* nav = navObj->AddComponent<Navigation>();
            SceneObject* navCanvas = e.Create("navCanvas", navObj);
            nav->canvas = navCanvas->AddComponent<Canvas>();
            // Higher than the dialog's 50, so the fade covers an open dialog too.
            nav->canvas->sortingOrder = 100;
            SceneObject* overlayImage = e.Create("fade", navCanvas);
            overlayImage->AddComponent<RectTransform>()->Stretch();
            nav->panel = overlayImage->AddComponent<Image>();
            // Hidden until a fade begins; tests read this state to tell a load with a fade from
            // one without.
            navCanvas->SetActive(false);
        }

        // None of these is wired to other objects here; being present in the scene is enough for
        // the tests.
        e.Create("buttons")->AddComponent<Buttons>();
        e.Create("incentive")->AddComponent<IncentiveService>();
        e.Create("ads")->AddComponent<AdService>();
        e.Create("social")->AddComponent<SocialService>();
        e.Create("cross")->AddComponent<CrossPromotion>();
        e.Create("purchase")->AddComponent<PurchaseManager>();
    }

    // Only queues the press. Nothing reacts until a frame runs, so use PressBackAndStep when the
    // effect is to be checked next.
    void PressBack() { engine->input().Push({InputEvent::Kind::Back}); }
    void PressBackAndStep() {
        PressBack();
        Step();
    }
    // Reads the menu that BuildScene copied. A home menu brought up later, for example on leaving
    // the coins screen, is a different object and is not returned.
    UIHome* Home() const { return home->GetComponent<UIHome>(); }
    // The object of this name under the current game-over screen or home menu.
    SceneObject* Find(const std::string& name) const { return engine->FindByName(name); }

    std::vector<std::string> opened;  // addresses the game asked the browser to open
    // Every opening of the dialog sounds: how many there were (the sound must be on).
    int PopUpsOpened() const {
        // With the sound off, openings would go uncounted and a result of 0 would prove nothing.
        // The check marks the test as failed but still returns the count.
        EXPECT_TRUE(SoundManager::isSound) << "the dialog's openings are counted by their sound";
        return static_cast<int>(sounds.count(popUpClip));
    }
    std::shared_ptr<AudioClip> buttonClip, popUpClip, celebrateClip;
    SceneObject *homeTemplate = nullptr, *gameOverTemplate = nullptr, *coinsTemplate = nullptr;
    SceneObject *freeGiftTemplate = nullptr, *characterGiftTemplate = nullptr;

    // The objects of the scene loaded last.
    Canvas* canvas = nullptr;
    SceneObject* home = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* scoreParent = nullptr;
    SceneObject* rubyParent = nullptr;
    Text *scoreText = nullptr, *rubyText = nullptr;
    UI* ui = nullptr;
    PopUp* popUp = nullptr;
};

}  // namespace vx::test
