#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/StoreAssets.h"
#include "sdk/StorePackage.h"

namespace vx {

// The rules of StorePackage.h over balances a subclass keeps: every change is checked against
// the catalog and the current balances, handed to the subclass to store, and only once it is
// stored queued as a notification; DeliverNotifications raises them in the order they were made.
// Refusals are logged with the prefix "store: ".
//
// A stored value out of range (a negative count, a lifetime good above 1) reads as the nearest
// allowed one. Notifications queued by a handler while they are being delivered wait for the
// next delivery. Nothing here allocates per change in steady play: a notification names its item
// by the catalog's own string, and both queues keep their room.
class StoreLedger : public StorePackage {
  public:
    StoreLedger();

    void Initialize(const StoreAssets& assets) override;
    bool initialized() const final { return ready_; }
    int GetBalance(std::string_view itemId) const final;
    StoreResult Give(std::string_view itemId, int amount) override;
    StoreResult Take(std::string_view itemId, int amount) override;
    StoreResult Buy(std::string_view itemId) override;
    void DeliverNotifications() final;

    // Whether the catalog holds the item (false before Initialize).
    bool knows(std::string_view itemId) const;
    // Notifications made and not yet delivered.
    size_t pendingNotifications() const { return queue_.size(); }

  protected:
    // A currency's balance is counted in changes (`change` coins given or taken), so that two
    // games on one folder add theirs up; a good's is its new balance as it stands.
    struct BalanceWrite {
        std::string_view itemId;
        int balance;
        int change = 0;
        bool counted = false;
    };

    // What is stored for a catalog item; 0 when nothing is.
    virtual int64_t ReadBalance(std::string_view itemId) const = 0;
    // Stores every new balance together, or none of them and says why.
    virtual StoreResult WriteBalances(std::span<const BalanceWrite> writes) = 0;
    // Called by the first Initialize once the catalog is copied. By default the store becomes
    // ready at the next delivery.
    virtual void CatalogLoaded() { QueueReady(); }

    // The next delivery raises storeReady and turns initialized() true; once is enough.
    void QueueReady();
    bool initializeCalled() const { return initializeCalled_; }
    // Every item id of the catalog, currencies first.
    std::vector<std::string_view> itemIds() const;

  private:
    struct Item {
        bool currency = false;
        VirtualGood::Kind kind = VirtualGood::Kind::SingleUse;
        int price = 0;
        std::string currencyItemId;
    };
    using Items = std::map<std::string, Item, std::less<>>;
    struct Notice {
        bool currency;
        const std::string* itemId;  // the catalog's key: lives as long as the ledger
        int balance;
        int added;
    };

    // The stored balance brought into the item's range.
    int Balance(std::string_view itemId, const Item& item) const;
    StoreResult Change(const char* what, std::string_view itemId, int amount, int sign);
    StoreResult Refuse(const char* what, std::string_view itemId, std::string why) const;
    void Queue(Items::const_iterator item, int balance, int added);

    Items items_;
    std::vector<Notice> queue_;
    std::vector<Notice> delivering_;
    bool initializeCalled_ = false;
    bool readyQueued_ = false;
    bool ready_ = false;
    bool inDelivery_ = false;
};

}  // namespace vx
