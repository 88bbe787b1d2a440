#pragma once

#include <array>
#include <vector>

#include "sdk/StoreAssets.h"

// The catalog handed to the store package: one currency, the coin, and the 22 characters as
// lifetime goods at 100 coins each. No coin packs, no categories. The definitions are made once,
// the first time they are asked for.
class IStoreCredits : public vx::StoreAssets {
  public:
    static constexpr int CHARACTER_PRICE = 100;

    static const vx::VirtualCurrency& VIRTUAL_CURRENCY();
    // CHAR_1 ... CHAR_22, in order.
    static const std::array<vx::VirtualGood, 22>& CHARS();

    int GetVersion() const override { return 1; }
    std::vector<vx::VirtualCurrency> GetCurrencies() const override;
    std::vector<vx::VirtualGood> GetGoods() const override;
    std::vector<vx::VirtualCurrencyPack> GetCurrencyPacks() const override { return {}; }
    std::vector<vx::VirtualCategory> GetCategories() const override { return {}; }
};
