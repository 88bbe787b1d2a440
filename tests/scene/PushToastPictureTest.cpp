#include <gtest/gtest.h>

#include <array>

#include "scene/PictureShots.h"
#include "sdk/PushToast.h"
#include "services/PushNotification.h"

namespace {

// The card of a notification that arrived, over the home menu: dark, with its orange stripe.
class PushToastPicture : public vx::test::PictureShots {
  protected:
    // RGBA at (x, y) from the top-left, in pixels of the shot.
    static std::array<int, 3> At(const vx::Texture& t, int x, int y) {
        const size_t i = (static_cast<size_t>(t.height - 1 - y) * t.width + x) * 4;
        return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]};
    }
};

TEST_F(PushToastPicture, ANotificationToOurOwnIdShowsACardAtTheTop) {
    PushNotification::SetUserId("player-1");
    PushNotification::SendNotification("player-1", {{"en", "Your gift is ready"}}, {});
    Frame(3);
    ASSERT_NE(vx::PushToast::Current(), nullptr);
    Keep("push-toast");
    const vx::Texture shot = Shot();
    ASSERT_GT(shot.width, 0);
    // In the card (top centre, 96 canvas units down of 1280): dark.
    const auto card = At(shot, shot.width / 2 + shot.width / 5, shot.height * 96 / 1280);
    EXPECT_LT(card[0] + card[1] + card[2], 3 * 70);
    // The stripe at the card's left edge: orange.
    const auto stripe = At(shot, shot.width * (40 + 26) / 720, shot.height * 96 / 1280);
    EXPECT_GT(stripe[0], 180);
    EXPECT_LT(stripe[2], 110);
}

}  // namespace
