#pragma once

#include <string>
#include <string_view>

#include "sdk/StoreLedger.h"

namespace vx {

class SettingsStore;

// The store package on the desktop: balances live in the game's settings as integers under
// "store.<item id>", every change committed before the call returns and a buy's two
// balances in one transaction, so a crash leaves a purchase whole or not made at all.
//
// The settings store never loses a change it cannot write: it holds it in memory and writes it
// once the file is usable again. Such a change is in effect and is not refused; the first of a
// spell is logged.
class DesktopStorePackage final : public StoreLedger {
  public:
    // Short, so the coin's key ("store.vc") fits a string's own room: a ruby's write allocates
    // nothing.
    static constexpr std::string_view kKeyPrefix = "store.";

    // `settings` must outlive the package.
    explicit DesktopStorePackage(SettingsStore& settings);

  protected:
    int64_t ReadBalance(std::string_view itemId) const override;
    StoreResult WriteBalances(std::span<const BalanceWrite> writes) override;
    // Reads every balance now, so the settings file is opened at start-up and not in play.
    void CatalogLoaded() override;

  private:
    const std::string& Key(std::string_view itemId) const;

    SettingsStore& settings_;
    mutable std::string key_;  // reused, so reading a balance allocates nothing
    bool holding_ = false;
};

}  // namespace vx
