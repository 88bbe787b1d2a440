#pragma once

#include <string>
#include <vector>

#include "core/Event.h"
#include "sdk/StoreAssets.h"
#include "sdk/StorePackage.h"

namespace vx::test {

// A catalog in the game's shape: the coin "vc", characters bought once for life, and what the
// rules need besides: goods dearer than the characters ("crown" 200, "jewel" 250), one used up
// ("boost" 30), a free one and one paid with a currency not in the catalog.
class TestCatalog : public StoreAssets {
  public:
    // `characters` goods "char0", "char1", ... costing `characterPrice` coins.
    explicit TestCatalog(int characters = 4, int characterPrice = 100, std::string coin = "vc")
        : coin_(std::move(coin)) {
        for (int i = 0; i < characters; ++i)
            goods_.push_back(
                Good("char" + std::to_string(i), VirtualGood::Kind::Lifetime, characterPrice));
        goods_.push_back(Good("crown", VirtualGood::Kind::Lifetime, 200));
        goods_.push_back(Good("jewel", VirtualGood::Kind::Lifetime, 250));
        goods_.push_back(Good("boost", VirtualGood::Kind::SingleUse, 30));
        goods_.push_back(Good("free", VirtualGood::Kind::Lifetime, 0));
        VirtualGood foreign = Good("foreign", VirtualGood::Kind::Lifetime, 10);
        foreign.currencyItemId = "gems";
        goods_.push_back(foreign);
    }

    int GetVersion() const override { return 1; }
    std::vector<VirtualCurrency> GetCurrencies() const override {
        return {{"Coins", "what the cube collects", coin_}};
    }
    std::vector<VirtualGood> GetGoods() const override { return goods_; }
    std::vector<VirtualCurrencyPack> GetCurrencyPacks() const override { return {}; }
    std::vector<VirtualCategory> GetCategories() const override { return {}; }

  private:
    VirtualGood Good(std::string id, VirtualGood::Kind kind, int price) const {
        return {id, "", id, kind, coin_, price};
    }

    std::string coin_;
    std::vector<VirtualGood> goods_;
};

// Writes down every notification of a store package as one line each: "ready",
// "currency vc 150 +50", "good char0 1 +1".
class NoticeLog {
  public:
    explicit NoticeLog(StorePackage& store)
        : ready_(store.storeReady.Subscribe([this] { lines.push_back("ready"); })),
          currency_(store.currencyBalanceChanged.Subscribe(
              [this](const std::string& id, int balance, int added) {
                  lines.push_back(Line("currency", id, balance, added));
              })),
          good_(store.goodBalanceChanged.Subscribe(
              [this](const std::string& id, int balance, int added) {
                  lines.push_back(Line("good", id, balance, added));
              })) {}

    static std::string Line(const char* kind, const std::string& id, int balance, int added) {
        return std::string(kind) + " " + id + " " + std::to_string(balance) + " " +
               (added >= 0 ? "+" : "") + std::to_string(added);
    }

    std::vector<std::string> lines;

  private:
    Subscription ready_, currency_, good_;
};

}  // namespace vx::test
