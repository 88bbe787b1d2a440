/*
 * Checks each give, take and buy against the catalog and the balances a subclass reads back, has
 * the subclass store the new balances, then queues a notice for DeliverNotifications to raise. The
 * order is check, write, queue, so a refused write leaves no notice behind. Changes are refused
 * until a delivery has turned ready_ on, which needs QueueReady first; by default the first
 * Initialize calls it through CatalogLoaded. Notices point at the keys of items_, which is filled
 * once and not erased from.
 */
#include "sdk/StoreLedger.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "sys/Log.h"

namespace vx {

namespace {
// Room for the notifications of a busy frame; more only grows the queues once.
constexpr size_t kQueueRoom = 64;
}  // namespace

StoreLedger::StoreLedger() {
    queue_.reserve(kQueueRoom);
    delivering_.reserve(kQueueRoom);
}

void StoreLedger::Initialize(const StoreAssets& assets) {
    if (initializeCalled_) {
        Log("store: initialized already; the second catalog is ignored");
        return;
    }
    initializeCalled_ = true;
    const auto add = [&](const std::string& id, Item item) {
        // For a repeated id emplace leaves the first entry as it is. Currencies are added before
        // goods, so a good that shares a currency's id is the one dropped.
        if (id.empty() || !items_.emplace(id, std::move(item)).second)
            Log("store: the catalog names \"" + id + "\" twice or not at all; kept the first");
    };
    for (const VirtualCurrency& c : assets.GetCurrencies())
        add(c.itemId, Item{.currency = true, .currencyItemId = {}});
    for (const VirtualGood& g : assets.GetGoods())
        add(g.itemId, Item{.kind = g.kind, .price = g.price, .currencyItemId = g.currencyItemId});
    // Comes last because an override may already look at the whole catalog, for example through
    // itemIds().
    CatalogLoaded();
}

int StoreLedger::GetBalance(std::string_view itemId) const {
    if (!ready_) return 0;
    const auto it = items_.find(itemId);
    return it == items_.end() ? 0 : Balance(itemId, it->second);
}

StoreResult StoreLedger::Give(std::string_view itemId, int amount) {
    return Change("give", itemId, amount, +1);
}

StoreResult StoreLedger::Take(std::string_view itemId, int amount) {
    return Change("take", itemId, amount, -1);
}

StoreResult StoreLedger::Change(const char* what, std::string_view itemId, int amount, int sign) {
    if (!ready_) return Refuse(what, itemId, "the store is not ready");
    const auto it = items_.find(itemId);
    if (it == items_.end()) return Refuse(what, itemId, "not in the catalog");
    if (amount < 0) return Refuse(what, itemId, "negative amount " + std::to_string(amount));
    // Tested after the lookup, so an amount of 0 for an unknown item is still refused.
    if (amount == 0) return StoreResult::Done();
    const Item& item = it->second;
    const int64_t balance = Balance(itemId, item);
    // Summed in 64 bits: INT_MAX plus 1 gives 2147483648, which the INT_MAX test below refuses,
    // where an int would overflow.
    const int64_t next = balance + int64_t{sign} * amount;
    if (next < 0)
        return Refuse(
            what, itemId,
            "only " + std::to_string(balance) + " to take, not " + std::to_string(amount));
    if (!item.currency && item.kind == VirtualGood::Kind::Lifetime && next > 1)
        return Refuse(what, itemId, "a lifetime good is owned once at most");
    if (next > INT_MAX) return Refuse(what, itemId, "the balance would overflow");
    const BalanceWrite write{itemId, static_cast<int>(next), sign * amount, item.currency};
    if (StoreResult r = WriteBalances({&write, 1}); !r.ok)
        return Refuse(what, itemId, std::move(r.error));
    Queue(it, static_cast<int>(next), sign * amount);
    return StoreResult::Done();
}

StoreResult StoreLedger::Buy(std::string_view itemId) {
    if (!ready_) return Refuse("buy", itemId, "the store is not ready");
    const auto good = items_.find(itemId);
    if (good == items_.end() || good->second.currency)
        return Refuse("buy", itemId, "not a good of the catalog");
    const Item& item = good->second;
    const auto currency = items_.find(item.currencyItemId);
    // The currency id is plain text from the catalog, and Initialize does not check it, so it may
    // name nothing or another good.
    if (currency == items_.end() || !currency->second.currency)
        return Refuse("buy", itemId, "paid with \"" + item.currencyItemId + "\", not a currency");
    if (item.price < 0) return Refuse("buy", itemId, "no valid price");
    const int owned = Balance(itemId, item);
    if (item.kind == VirtualGood::Kind::Lifetime && owned > 0)
        return Refuse("buy", itemId, "owned already");
    if (owned == INT_MAX) return Refuse("buy", itemId, "the balance would overflow");
    const int coins = Balance(item.currencyItemId, currency->second);
    if (coins < item.price)
        return Refuse("buy", itemId,
                      "costs " + std::to_string(item.price) + " " + item.currencyItemId +
                          ", the balance is " + std::to_string(coins));
    // Both balances go in one call so that they are stored together or not at all. With 100 coins
    // and a price of 30, the currency is written as 70 with the counted change -30, the good as
    // its new balance, uncounted.
    const BalanceWrite writes[] = {{item.currencyItemId, coins - item.price, -item.price, true},
                                   {itemId, owned + 1}};
    if (StoreResult r = WriteBalances(writes); !r.ok)
        return Refuse("buy", itemId, std::move(r.error));
    if (item.price > 0) Queue(currency, coins - item.price, -item.price);
    Queue(good, owned + 1, 1);
    return StoreResult::Done();
}

void StoreLedger::DeliverNotifications() {
    if (inDelivery_) return;  // called from a handler: the rest waits for the next delivery
    inDelivery_ = true;
    if (readyQueued_ && !ready_) {
        // Set before the event, so that a storeReady handler can already read and change balances.
        // Such a change enters queue_ before the swap below and is raised in this same delivery.
        ready_ = true;
        storeReady.Raise();
    }
    // A handler may make changes: they are queued in the other buffer meanwhile.
    std::swap(queue_, delivering_);
    for (const Notice& n : delivering_)
        (n.currency ? currencyBalanceChanged : goodBalanceChanged)
            .Raise(*n.itemId, n.balance, n.added);
    // Emptied before the next swap makes it the queue again, or these notices would be raised
    // twice.
    delivering_.clear();
    inDelivery_ = false;
}

bool StoreLedger::knows(std::string_view itemId) const {
    return items_.find(itemId) != items_.end();
}

void StoreLedger::QueueReady() {
    readyQueued_ = true;
}

std::vector<std::string_view> StoreLedger::itemIds() const {
    std::vector<std::string_view> ids;
    // Two passes put the currencies first; within each pass the ids come in the map's sorted
    // order. The views point into the map's keys.
    for (const bool currencies : {true, false})
        for (const auto& [id, item] : items_)
            if (item.currency == currencies) ids.push_back(id);
    return ids;
}

int StoreLedger::Balance(std::string_view itemId, const Item& item) const {
    const int64_t most = !item.currency && item.kind == VirtualGood::Kind::Lifetime ? 1 : INT_MAX;
    // Clamped before the narrowing to int: a stored 3000000000 reads as INT_MAX, and a lifetime
    // good stored as 3 reads as 1.
    return static_cast<int>(std::clamp<int64_t>(ReadBalance(itemId), 0, most));
}

StoreResult StoreLedger::Refuse(const char* what, std::string_view itemId, std::string why) const {
    Log(std::string("store: ") + what + " \"" + std::string(itemId) + "\" refused: " + why);
    return StoreResult::Refused(std::move(why));
}

void StoreLedger::Queue(Items::const_iterator item, int balance, int added) {
    // The address of the key can be kept because a std::map does not move its entries when others
    // are added.
    queue_.push_back(Notice{item->second.currency, &item->first, balance, added});
}

}  // namespace vx
