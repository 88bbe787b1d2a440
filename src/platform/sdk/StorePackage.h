#pragma once

#include <string>
#include <string_view>

#include "core/Event.h"

namespace vx {

class StoreAssets;

// The answer of a store operation: done, or refused with a message for the log.
struct StoreResult {
    bool ok = true;
    std::string error;

    static StoreResult Done() { return {}; }
    static StoreResult Refused(std::string why) { return {false, std::move(why)}; }
};

// The store package: per-item balances of the catalog's currencies and goods, kept on the
// device across restarts; give, take and buy for currency; and two notifications that reach the
// game on the main loop.
//
// Contract for every implementation:
// - Initialize takes the catalog; once the balances are read, `storeReady` is raised on the
//   main loop and initialized() turns true. A second Initialize does nothing.
// - Before that every balance reads 0 and every change is refused.
// - A change takes effect (and is committed to the device where there is one) when the call
//   returns; its notification follows on the main loop, from DeliverNotifications.
// - Give and Take add to or remove from an item's balance; an item not in the catalog, a
//   negative amount, taking more than the balance, or a lifetime good above 1 is refused and
//   nothing changes.
// - Buy takes a good's price and sets the good's balance (1 for a lifetime good) together, or
//   neither: refused for an unknown good, one already owned for life, or too few coins.
// - A change of a currency raises `currencyBalanceChanged` (currency id, new balance, amount
//   added — negative for what was taken); a change of a good raises `goodBalanceChanged`. A buy
//   raises the currency's (minus the price; none for a free good), then the good's (+1).
// - Giving or taking 0 is done and raises nothing. A refused change raises nothing.
// - Notifications come in the order of the changes. A handler may change balances: its change
//   is made at once and notified by the next delivery.
class StorePackage {
  public:
    virtual ~StorePackage() = default;

    // Reached as Context().Get<StorePackage>(); with none installed, one that is never ready, so
    // every balance reads 0 and every change is refused.
    static StorePackage& Absent();
    // Its notifications are delivered once a frame, first of the services.
    static constexpr int kFrameStep = 0;
    void EachFrame() { DeliverNotifications(); }

    virtual void Initialize(const StoreAssets& assets) = 0;
    virtual bool initialized() const = 0;
    virtual int GetBalance(std::string_view itemId) const = 0;
    virtual StoreResult Give(std::string_view itemId, int amount) = 0;
    virtual StoreResult Take(std::string_view itemId, int amount) = 0;
    virtual StoreResult Buy(std::string_view itemId) = 0;

    // Raises the notifications queued since the last call; the engine calls it once a frame.
    virtual void DeliverNotifications() = 0;

    Event<> storeReady;
    Event<const std::string&, int, int> currencyBalanceChanged;
    Event<const std::string&, int, int> goodBalanceChanged;
};

}  // namespace vx
