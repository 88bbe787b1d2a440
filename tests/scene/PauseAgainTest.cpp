// An application pause that comes while the pause dialog is still shrinking away after RESUME.
#include <gtest/gtest.h>

#include "PlayedScene.h"
#include "core/Time.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/Player.h"
#include "scene/Panels.h"
#include "screens/PopUp.h"

namespace {

using vx::InputEvent;

class PauseAgain : public vx::test::PlayedScene {
  protected:
    void StartRun() {
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] { return PlatformManager::Instance->isSet; }));
    }
    void AppPause() {
        engine->input().Push({InputEvent::Kind::AppPause});
        Step();
    }
    glm::vec3 BoxScale() const { return PopUp::Instance->popUpBox->transform().localScale(); }
};

TEST_F(PauseAgain, ThePauseDialogReopenedWhileClosingIsWholeAndItsButtonResumes) {
    StartRun();
    for (int closingFrames : {1, 6, 12, 20}) {  // anywhere in the 0.4 s closing
        SCOPED_TRACE(closingFrames);
        AppPause();
        ASSERT_TRUE(GlobalData::isInPause);
        Click(Panels::kSubmitButton, true);  // RESUME
        ASSERT_FALSE(GlobalData::isInPause);
        Step(closingFrames);
        AppPause();
        ASSERT_TRUE(GlobalData::isInPause);
        ASSERT_EQ(vx::Time::timeScale(), 0);
        Step(90);  // a long pause, clock stopped
        EXPECT_EQ(BoxScale().x, 1);
        EXPECT_EQ(BoxScale().y, 1);
        EXPECT_TRUE(PopUp::Instance->IsOpen());

        const float z = Player::Instance->transform().position().z;
        Click(Panels::kSubmitButton, false);  // the button is where a player sees it
        EXPECT_FALSE(GlobalData::isInPause);
        EXPECT_EQ(vx::Time::timeScale(), 1);
        Step(27);  // the 0.4 s closing
        EXPECT_FALSE(PopUp::Instance->canvas->object().activeSelf()) << "closed after RESUME";
        EXPECT_GT(Player::Instance->transform().position().z, z) << "the run goes on";
        ASSERT_FALSE(GlobalData::isGameOver);
    }
}

}  // namespace
