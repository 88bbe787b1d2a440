/*
 * Builds the store's catalog from the ids in IStoreIDS. The definitions are function-local
 * statics, so references to them stay good until the program exits, while the two getters return
 * fresh vectors.
 */
#include "economy/IStoreCredits.h"

#include "economy/IStoreIDS.h"

const vx::VirtualCurrency& IStoreCredits::VIRTUAL_CURRENCY() {
    static const vx::VirtualCurrency currency{"Crrency", "", IStoreIDS::VIRTUAL_CURRENCY};
    return currency;
}

const std::array<vx::VirtualGood, 22>& IStoreCredits::CHARS() {
    static const std::array<vx::VirtualGood, 22> goods = [] {
        std::array<vx::VirtualGood, 22> all;
        // Entry i takes CHARACTERS[i], so index 0 is "char1" and index 21 "char22"; the array's
        // size must not exceed the id list, which is read without a check.
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = vx::VirtualGood{"Character",
                                     "",
                                     IStoreIDS::CHARACTERS[i],
                                     vx::VirtualGood::Kind::Lifetime,
                                     IStoreIDS::VIRTUAL_CURRENCY,
                                     CHARACTER_PRICE};
        return all;
    }();
    return goods;
}

std::vector<vx::VirtualCurrency> IStoreCredits::GetCurrencies() const {
    return {VIRTUAL_CURRENCY()};
}

std::vector<vx::VirtualGood> IStoreCredits::GetGoods() const {
    return {CHARS().begin(), CHARS().end()};
}
