#include "economy/IStore.h"

#include <algorithm>

int IStore::GetBalance(std::string_view id) {
    for (const auto& [key, value] : balances_)
        if (key == id) return value;
    return 0;
}

void IStore::Give(std::string_view id, int amount) {
    for (auto& [key, value] : balances_)
        if (key == id) {
            value = std::max(0, value + amount);
            return;
        }
    balances_.emplace_back(std::string(id), std::max(0, amount));
}
