#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/StoreLedger.h"

namespace vx {

// A store package for tests: the same rules as on the device, balances in memory, and answers
// the test scripts: when it becomes ready, refused buys, failing writes. It counts the calls it
// gets, per item, for assertions.
class StorePackageDouble final : public StoreLedger {
  public:
    enum class Readiness {
        OnFirstDelivery,  // ready at the first delivery after Initialize, as on the device
        Manual,           // ready at the first delivery after both Initialize and BecomeReady
        Never,
    };

    struct Calls {
        int gives = 0, takes = 0, buys = 0;
        int refused = 0;           // of those, refused
        int given = 0, taken = 0;  // amounts of the gives and takes that were done
    };

    explicit StorePackageDouble(Readiness readiness = Readiness::OnFirstDelivery)
        : readiness_(readiness) {}

    // With Readiness::Manual: ready at the next delivery (once Initialize has been called).
    // Otherwise it has no effect.
    void BecomeReady();

    // Seeds a balance, without a notification and also before Initialize. It is read only for
    // catalog items, and only once the store is ready.
    void SetBalance(std::string_view itemId, int balance);

    // Set to a message: every Buy is refused with it and nothing changes.
    std::optional<std::string> refuseBuys;
    // While true every change is refused with "write failed" and nothing changes.
    bool failWrites = false;

    void Initialize(const StoreAssets& assets) override;
    StoreResult Give(std::string_view itemId, int amount) override;
    StoreResult Take(std::string_view itemId, int amount) override;
    StoreResult Buy(std::string_view itemId) override;

    // The calls of Give, Take and Buy for one item (all zero for one never named).
    Calls calls(std::string_view itemId) const;
    // Every call of Initialize, also the ones that did nothing.
    int initializeCalls() const { return initializeCalls_; }
    // The message of the last refused call; empty when none was refused.
    const std::string& lastRefusal() const { return lastRefusal_; }

  protected:
    int64_t ReadBalance(std::string_view itemId) const override;
    StoreResult WriteBalances(std::span<const BalanceWrite> writes) override;
    void CatalogLoaded() override;

  private:
    Calls& Count(std::string_view itemId);
    StoreResult Noted(Calls& calls, StoreResult result);

    Readiness readiness_;
    bool readyAsked_ = false;
    int initializeCalls_ = 0;
    std::map<std::string, int64_t, std::less<>> balances_;
    std::map<std::string, Calls, std::less<>> calls_;
    std::string lastRefusal_;
};

}  // namespace vx
