#pragma once

#include <string>
#include <vector>

namespace vx {

// What the store package sells, as the game hands it over at initialisation.

struct VirtualCurrency {
    std::string name;
    std::string description;
    std::string itemId;
};

struct VirtualGood {
    // A lifetime good is bought at most once and owned for ever (balance 0 or 1).
    enum class Kind { Lifetime, SingleUse };
    std::string name;
    std::string description;
    std::string itemId;
    Kind kind = Kind::Lifetime;
    std::string currencyItemId;  // what it is paid with
    int price = 0;
};

// Coins sold for money; the game sells none.
struct VirtualCurrencyPack {
    std::string name;
    std::string description;
    std::string itemId;
    int currencyAmount = 0;
    std::string currencyItemId;
};

struct VirtualCategory {
    std::string name;
    std::vector<std::string> goodItemIds;
};

// The catalog: five queries the store package asks once, when it is initialised.
class StoreAssets {
  public:
    virtual ~StoreAssets() = default;
    virtual int GetVersion() const = 0;
    virtual std::vector<VirtualCurrency> GetCurrencies() const = 0;
    virtual std::vector<VirtualGood> GetGoods() const = 0;
    virtual std::vector<VirtualCurrencyPack> GetCurrencyPacks() const = 0;
    virtual std::vector<VirtualCategory> GetCategories() const = 0;
};

}  // namespace vx
