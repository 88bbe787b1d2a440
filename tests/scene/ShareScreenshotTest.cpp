// A screenshot share on the offscreen GL backend: the picture handed to the share is the frame on
// screen, pixel for pixel, and the desktop's share writes it into the data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PictureShots.h"
#include "sdk/Base64.h"
#include "sdk/DesktopPermission.h"
#include "sdk/PushToast.h"
#include "services/SocialService.h"
#include "storage/DataFolder.h"
#include "support/PngDecode.h"
#include "sys/BuildSettings.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Shares(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("share-", 0) == 0) out.push_back(e.path());
    return out;
}

class ShareScreenshot : public PictureShots {};

TEST_F(ShareScreenshot, TheSavedPictureIsTheFrameOnScreen) {
    BuildSettings::Set(DesktopPermission::kSettingKey, "granted");
    Frame(30);  // the home menu has come in
    ASSERT_TRUE(SocialService::Instance);
    // Asks for the permission; the answer comes in the next frame, which is then shared.
    SocialService::Instance->Share(true);
    EXPECT_TRUE(Shares(folder).empty());
    Frame();
    BuildSettings::Set(DesktopPermission::kSettingKey, "");
    const std::vector<fs::path> saved = Shares(folder);
    ASSERT_EQ(saved.size(), 1u) << "one share, in the data folder";
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(saved[0].string());
    ASSERT_TRUE(bytes);
    const std::optional<Texture> picture = DecodePng(*bytes);
    ASSERT_TRUE(picture) << IMG_GetError();

    // The card that tells where the picture went came after it was taken.
    PushToast* card = PushToast::Current();
    ASSERT_NE(card, nullptr);
    card->object().SetActive(false);
    const Texture screen = Shot();  // nothing else has moved since: the same frame, read back
    card->object().SetActive(true);
    ASSERT_EQ(picture->width, screen.width);
    ASSERT_EQ(picture->height, screen.height);
    EXPECT_EQ(screen.width, kWidth);
    size_t differing = 0;
    for (size_t i = 0; i < screen.rgba.size(); i += 4)
        differing += std::memcmp(&picture->rgba[i], &screen.rgba[i], 3) != 0;
    EXPECT_EQ(differing, 0u) << "pixels of the shared picture unlike the screen's";
    // Not a blank picture: the menu's colours are in it.
    size_t distinct = 0;
    for (size_t i = 4; i < screen.rgba.size(); i += 4)
        distinct += std::memcmp(&screen.rgba[i], &screen.rgba[i - 4], 3) != 0;
    EXPECT_GT(distinct, 1000u);

    // Then the player sees where it went.
    Frame();
    Keep("share_saved_card");
    EXPECT_EQ(Shares(folder).size(), 1u);
}

}  // namespace
}  // namespace vx::test
