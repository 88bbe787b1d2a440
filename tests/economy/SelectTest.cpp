/*
 * Selects characters in the collection screen and checks the whole outcome: ownership, saved
 * choice, worn mesh, sounds, balance, log and pop-up. The table-driven test seeds coins, ownership
 * and the saved choice before Start, opens the purchase page, calls Select on one item and
 * compares the state before and after. An owned character is put on without a purchase; a locked
 * one goes to the store when the coins suffice. The last test replaces the store to pin down what
 * counts as owned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "economy/CollectionScene.h"
#include "economy/UIPurchase.h"
#include "platform/sys/SysTestSupport.h"
#include "screens/PopUp.h"
#include "screens/UI.h"
#include "sdk/StorePackage.h"
#include "ui/Animator.h"

namespace {

using vx::test::CollectionScene;

// What a tap on a character in the carousel does, by what the player owns and holds.
struct SelectCase {
    const char* name;
    int coins;
    bool owned;         // the tapped character, "char5"
    bool chosen;        // it is the saved choice already
    bool storeRefuses;  // the store turns the buy down
    // What follows.
    bool unlocked, saved, worn, celebrated, shaken;
    int coinsAfter;
    const char* logged;  // the purchase line, or "" when nothing is bought
};

class Select : public CollectionScene, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(Select, TapOnACharacter) {
    const SelectCase& c = GetParam();
    Seed("vc", c.coins);
    if (c.owned) Seed("char5", 1);
    if (c.chosen)
        vx::Context().Get<vx::SettingsStore>().SetString(PurchaseManager::last_player_saved,
                                                         "char5");
    if (c.storeRefuses) store.refuseBuys = "the shop is closed";
    Start();
    UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
    Step();
    ItemInfo& info = Item("char5");
    const std::string savedBefore = Saved();
    // Counts are taken before the tap and compared as differences, because starting up and opening
    // the page may have played some of these already.
    const int celebrate = Played("celebrate"), warning = Played("notEnoughVC");
    const int popUps = Played("popUp");

    // Starts capturing right before the tap, so purchase lines from the setup cannot get in.
    vx::test::LogCapture log;
    info.Select();
    std::vector<std::string> purchases;
    for (const std::string& line : log.lines())
        if (line.rfind("purchase: ", 0) == 0) purchases.push_back(line);
    EXPECT_EQ(purchases,
              *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});

    EXPECT_EQ(!info.locker->activeSelf(), c.unlocked || c.owned);
    EXPECT_EQ(IStore::IsPurchased("char5"), c.unlocked || c.owned);
    EXPECT_EQ(Saved(), c.saved ? std::string("char5") : savedBefore);
    EXPECT_EQ(Worn() == MeshOf(info), c.worn || c.chosen);
    EXPECT_EQ(Played("celebrate") - celebrate, c.celebrated ? 1 : 0);
    EXPECT_EQ(Played("notEnoughVC") - warning, c.shaken ? 1 : 0);
    EXPECT_EQ(IStore::GetBalance("vc"), c.coinsAfter);
    // A refused buy still reaches the store and counts as one call. With too few coins the tap is
    // turned down before the store is asked, so the count stays at zero.
    EXPECT_EQ(store.calls("char5").buys, c.shaken || c.owned || c.chosen ? 0 : 1);
    Step();
    // The balance on the screen follows the store's notification.
    EXPECT_EQ(UIPurchase::Instance->currency->text, std::to_string(c.coinsAfter));
    // A buy the store turns down is told in the pop-up.
    EXPECT_EQ(Played("popUp") - popUps, c.storeRefuses ? 1 : 0);
    if (c.storeRefuses) {
        EXPECT_EQ(PopUp::Instance->details->text, "THERE WAS A PROBLEM DURING PURCHASE!");
    }
}

// The price is 100, and the rows stand on both sides of it: 99 coins give the warning, 100 buy and
// leave 0, and 1000 leave 900. A refused buy takes no coins, so 150 stay 150.
INSTANTIATE_TEST_SUITE_P(
    ByOwnership, Select,
    ::testing::Values(
        //           name             coins owned chosen refuse bal  unlk  save  worn  cele  shake
        //           after
        SelectCase{"ChosenAgain", 100, true, true, false, false, false, false, false, false, 100,
                   ""},
        SelectCase{"OwnedChosenQuietly", 100, true, false, false, false, true, true, false, false,
                   100, ""},
        SelectCase{"LockedWith99", 99, false, false, false, false, false, false, false, true, 99,
                   ""},
        SelectCase{"LockedWith100", 100, false, false, false, true, true, true, true, false, 0,
                   "purchase: char5 for 100 vc: bought, 0 vc left"},
        SelectCase{"RefusedBuy", 150, false, false, true, false, false, false, false, false, 150,
                   "purchase: char5 for 100 vc: refused: the shop is closed"},
        SelectCase{"LockedWithPlenty", 1000, false, false, false, true, true, true, true, false,
                   900, "purchase: char5 for 100 vc: bought, 900 vc left"}),
    [](const auto& info) { return std::string(info.param.name); });

// 250 coins would pay for two, so the remaining 150 show that the second tap found the character
// owned and did not merely run out of money. No frame passes between the taps, so ownership has to
// count at once.
TEST_F(CollectionScene, ADoubleTapOnALockedCharacterBuysOnce) {
    Seed("vc", 250);
    Start();
    UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
    Step();
    ItemInfo& info = Item("char9");
    info.Select();
    info.Select();
    EXPECT_EQ(store.calls("char9").buys, 1);
    EXPECT_EQ(IStore::GetBalance("vc"), 150);
    EXPECT_TRUE(IStore::IsPurchased("char9"));
}

// A store that reports a balance of two for every good.
class DoubledStore final : public vx::StorePackage {
  public:
    void Initialize(const vx::StoreAssets&) override {}
    bool initialized() const override { return true; }
    int GetBalance(std::string_view) const override { return 2; }
    vx::StoreResult Give(std::string_view, int) override { return {}; }
    vx::StoreResult Take(std::string_view, int) override { return {}; }
    vx::StoreResult Buy(std::string_view) override { return {}; }
    void DeliverNotifications() override {}
};

// Ownership is a balance equal to one, not one or more. The double reports two, which GetBalance
// passes on unchanged while IsPurchased says no; code that gives a character twice would therefore
// make it look locked.
TEST(Wallet, OnlyABalanceOfExactlyOneIsOwned) {
    vx::Engine engine;
    DoubledStore store;
    engine.context().Install<vx::StorePackage>(&store);
    EXPECT_FALSE(IStore::IsPurchased("char5"));
    EXPECT_EQ(IStore::GetBalance("char5"), 2);
}

}  // namespace
