// Pictures of the two gift panels at each of their moments, kept in screenshots/: the box
// arriving and waiting, opening, the coins won; the carrier bringing its box, the box opening,
// the character won spinning in the showcase.
#include <gtest/gtest.h>

#include "PictureShots.h"
#include "economy/IStore.h"
#include "economy/ItemInfo.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "screens/UI.h"
#include "ui/Text.h"

namespace {

class GiftPictures : public vx::test::PictureShots {
  protected:
    GiftPictures() : PictureShots(360, 640) {}
};

TEST_F(GiftPictures, FreeGift) {
    UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
    Frame(6);
    Keep("free_gift_arriving");
    Frame(60);
    Keep("free_gift_waiting");
    UIFreeGift::Instance->OpenGiftBox();
    Frame(20);
    Keep("free_gift_shaking");
    Frame(22);
    Keep("free_gift_lid");
    Frame(30);
    ASSERT_TRUE(UIFreeGift::Instance->UIGiftValue->object().activeInHierarchy());
    EXPECT_EQ(UIFreeGift::Instance->UIGiftValue->text, "20");
    Keep("free_gift_opened");
    Frame(60);
    Keep("free_gift_paid");
}

TEST_F(GiftPictures, CharacterGift) {
    Frame(3);  // the store is ready
    IStore::Give("vc", 300);
    UI::Instance->ActivePanel(UI::Instance->characterGiftPrefab);
    Frame(4);
    Keep("character_gift_arriving");
    Frame(40);
    Keep("character_gift_waiting");
    UICharacterGift::Instance->OpenGiftBox();
    Frame(20);
    Keep("character_gift_setting_down");
    Frame(50);
    Keep("character_gift_opening");
    Frame(40);
    ASSERT_TRUE(UICharacterGift::Instance->info);
    Keep("character_gift_showcase");
    Frame(30);
    Keep("character_gift_showcase_turned");
}

}  // namespace
