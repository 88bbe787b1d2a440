/*
 * Keeps each item's balance as one integer in the settings store. Reads and writes build their
 * keys in the same buffer, key_, so the reference Key returns holds only until the next call to
 * Key.
 */
#include "sdk/DesktopStorePackage.h"

#include "storage/SettingsStore.h"
#include "sys/Log.h"

namespace vx {

DesktopStorePackage::DesktopStorePackage(SettingsStore& settings) : settings_(settings) {
    key_.reserve(64);
}

int64_t DesktopStorePackage::ReadBalance(std::string_view itemId) const {
    return settings_.GetInt64(Key(itemId));
}

StoreResult DesktopStorePackage::WriteBalances(std::span<const BalanceWrite> writes) {
    // With 10 stored, a change of 5 and a balance of 15, the read matches 15 - 5 and 5 is added.
    // If the read gives anything else, 15 is set outright. The subtraction is done in 64 bits, so
    // it cannot overflow.
    const auto write = [&] {
        for (const BalanceWrite& w : writes) {
            // A stored value read as the nearest allowed one is put right, not added to.
            if (w.counted && ReadBalance(w.itemId) == int64_t{w.balance} - w.change)
                settings_.AddInt(Key(w.itemId), w.change);
            else
                settings_.SetInt(Key(w.itemId), w.balance);
        }
    };
    bool written = false;
    if (writes.size() == 1) {
        write();
        written = !settings_.inMemoryOnly();
    } else {
        written = settings_.Transact(write);
    }
    if (!written && !holding_)
        Log("store: balances are held in memory until the settings file can be written");
    holding_ = !written;
    return StoreResult::Done();
}

void DesktopStorePackage::CatalogLoaded() {
    for (std::string_view id : itemIds()) ReadBalance(id);
    QueueReady();
}

const std::string& DesktopStorePackage::Key(std::string_view itemId) const {
    key_.assign(kKeyPrefix);
    key_.append(itemId);
    return key_;
}

}  // namespace vx
