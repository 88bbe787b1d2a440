/*
 * Checks that the sound flag, its stored setting and the home menu's icon agree. The setting is
 * stored the other way round: a missing value or 0 means sound on, any other number means off.
 * CheckSound carries the setting into the flag and the icon without writing, while ToggleSound
 * flips the flag, stores it, and tells its callback the new state. The flag and the icon are
 * static, so SetUp sets both before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/EngineContext.h"
#include "media/AudioSource.h"
#include "screens/SoundManager.h"
#include "storage/SettingsStore.h"
#include "support/GameFixture.h"
#include "ui/Image.h"

namespace {

// A sound manager with one effect and the home menu's sound icon.
class SoundManagerScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        SoundManager::isSound = false;
        vx::SceneObject* obj = engine->Create("sound");
        manager = obj->AddComponent<SoundManager>();
        clip = std::make_shared<vx::AudioClip>();
        auto* source = obj->AddComponent<vx::AudioSource>();
        source->clip = clip;
        manager->button = source;
        icon = engine->Create("sound icon")->AddComponent<vx::Image>();
        SoundManager::soundIcon = icon;
    }
    // Keeps "nothing stored" apart from a stored 0. Both mean sound on, so the flag alone could
    // not show whether something had been written.
    std::optional<int> stored() {
        if (!vx::Context().Get<vx::SettingsStore>().HasKey(SoundManager::IS_SOUND))
            return std::nullopt;
        return vx::Context().Get<vx::SettingsStore>().GetInt(SoundManager::IS_SOUND);
    }

    SoundManager* manager = nullptr;
    std::shared_ptr<vx::AudioClip> clip;
    vx::Image* icon = nullptr;
};

TEST_F(SoundManagerScene, EffectsBeforeTheFirstCheckAreSilent) {
    EXPECT_EQ(SoundManager::Instance.get(), manager);
    SoundManager::PlaySound(manager->button);
    // SetUp has switched the flag off and nothing has read the setting yet, so the effect is
    // dropped.
    EXPECT_EQ(sounds.count(clip), 0u);

    manager->CheckSound();  // nothing stored: sound on
    SoundManager::PlaySound(manager->button);
    EXPECT_EQ(sounds.count(clip), 1u);
}

TEST_F(SoundManagerScene, CheckSoundReadsTheStoredValueAsTheOppositeOfTheFlag) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // The 7 shows that off does not depend on the value being exactly 1.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        if (c.stored)
            vx::Context().Get<vx::SettingsStore>().SetInt(SoundManager::IS_SOUND, *c.stored);
        else
            vx::Context().Get<vx::SettingsStore>().DeleteKey(SoundManager::IS_SOUND);
        // Flag and icon are first set to values the case does not expect, so the checks pass only
        // if CheckSound really sets both.
        SoundManager::isSound = !c.on;
        icon->sprite = vx::PictureId::None;

        manager->CheckSound();
        EXPECT_EQ(SoundManager::isSound, c.on);
        EXPECT_EQ(icon->sprite, c.on ? manager->soundOnSprite : manager->soundOffSprite);
        EXPECT_EQ(stored(), c.stored);  // checking never writes
    }
}

TEST_F(SoundManagerScene, WithoutAHomeMenuIconOnlyTheFlagChanges) {
    // The image itself still exists and the manager merely no longer knows it, so its sprite must
    // stay None through both calls.
    SoundManager::soundIcon = nullptr;
    manager->CheckSound();
    EXPECT_TRUE(SoundManager::isSound);
    // Nothing was stored, so the check above turned the sound on and this toggle turns it off. A
    // null callback is allowed.
    manager->ToggleSound(nullptr);
    EXPECT_FALSE(SoundManager::isSound);
    EXPECT_EQ(icon->sprite, vx::PictureId::None);
}

TEST_F(SoundManagerScene, TogglingTwiceStoresOneThenZeroAndTheCallbackHearsTheNewState) {
    manager->CheckSound();
    std::vector<bool> heard;
    std::vector<uint64_t> playsInCallback;
    auto callback = [&](bool on) {
        heard.push_back(on);
        EXPECT_EQ(SoundManager::isSound, on);
        // The flag has changed before the callback runs, so this click obeys the new state.
        // Turning off leaves the count at 0, and turning on raises it to 1.
        SoundManager::PlaySound(manager->button);  // the click of the sound button
        playsInCallback.push_back(sounds.count(clip));
    };

    manager->ToggleSound(callback);
    // The sound was on, so the first toggle turns it off and stores 1; the second stores 0.
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(icon->sprite, manager->soundOffSprite);

    manager->ToggleSound(callback);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(icon->sprite, manager->soundOnSprite);

    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // Turning sound off is not heard; turning it on is.
    EXPECT_EQ(playsInCallback, (std::vector<uint64_t>{0, 1}));

    manager->CheckSound();  // the next scene start reads the same state back
    EXPECT_TRUE(SoundManager::isSound);
}

TEST_F(SoundManagerScene, PlaySoundWithNoSourceDoesNothing) {
    manager->CheckSound();
    // The sound must be on here, or the silence below could be due to the flag instead of the
    // missing source.
    ASSERT_TRUE(SoundManager::isSound);
    // Tries both ways of having no source: a handle made empty on the spot and a field of the
    // manager that SetUp leaves unset.
    SoundManager::PlaySound(vx::Handle<vx::AudioSource>());
    SoundManager::PlaySound(manager->star);  // never assigned
    EXPECT_EQ(sounds.count(clip), 0u);
}

}  // namespace
