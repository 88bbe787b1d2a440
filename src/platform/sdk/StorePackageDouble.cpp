/*
 * Runs the ledger's rules over balances held in a map, counting calls and refusals per item on the
 * way in and out. The ledger calls back into ReadBalance, WriteBalances and CatalogLoaded, which
 * is where failing writes and the chosen readiness take effect; a scripted buy refusal is answered
 * before the ledger is asked.
 */
#include "sdk/StorePackageDouble.h"

#include "sys/Log.h"

namespace vx {

void StorePackageDouble::BecomeReady() {
    if (readiness_ != Readiness::Manual) return;
    readyAsked_ = true;
    // Works in either order with Initialize: called earlier, it only leaves readyAsked_ set, and
    // CatalogLoaded queues the readiness later.
    if (initializeCalled()) QueueReady();
}

void StorePackageDouble::SetBalance(std::string_view itemId, int balance) {
    const auto it = balances_.find(itemId);
    if (it != balances_.end())
        it->second = balance;
    else
        balances_.emplace(std::string(itemId), balance);
}

void StorePackageDouble::Initialize(const StoreAssets& assets) {
    ++initializeCalls_;
    StoreLedger::Initialize(assets);
}

StoreResult StorePackageDouble::Give(std::string_view itemId, int amount) {
    Calls& c = Count(itemId);
    ++c.gives;
    StoreResult r = StoreLedger::Give(itemId, amount);
    if (r.ok) c.given += amount;
    return Noted(c, std::move(r));
}

StoreResult StorePackageDouble::Take(std::string_view itemId, int amount) {
    Calls& c = Count(itemId);
    ++c.takes;
    StoreResult r = StoreLedger::Take(itemId, amount);
    if (r.ok) c.taken += amount;
    return Noted(c, std::move(r));
}

StoreResult StorePackageDouble::Buy(std::string_view itemId) {
    Calls& c = Count(itemId);
    ++c.buys;
    // Comes before the ledger's own checks, so even an unknown item or a store not yet ready gets
    // this message. The call still counts as a buy and as refused.
    if (refuseBuys) {
        Log("store: buy \"" + std::string(itemId) + "\" refused: " + *refuseBuys);
        return Noted(c, StoreResult::Refused(*refuseBuys));
    }
    return Noted(c, StoreLedger::Buy(itemId));
}

StorePackageDouble::Calls StorePackageDouble::calls(std::string_view itemId) const {
    const auto it = calls_.find(itemId);
    return it == calls_.end() ? Calls{} : it->second;
}

int64_t StorePackageDouble::ReadBalance(std::string_view itemId) const {
    const auto it = balances_.find(itemId);
    return it == balances_.end() ? 0 : it->second;
}

StoreResult StorePackageDouble::WriteBalances(std::span<const BalanceWrite> writes) {
    // Tested before the first balance is set, so a buy's two writes happen both or not at all.
    if (failWrites) return StoreResult::Refused("write failed");
    for (const BalanceWrite& w : writes) SetBalance(w.itemId, w.balance);
    return StoreResult::Done();
}

void StorePackageDouble::CatalogLoaded() {
    if (readiness_ == Readiness::OnFirstDelivery || readyAsked_) QueueReady();
}

// Makes a zeroed entry at the first call for an item, whether or not the catalog holds it.
StorePackageDouble::Calls& StorePackageDouble::Count(std::string_view itemId) {
    const auto it = calls_.find(itemId);
    return it != calls_.end() ? it->second
                              : calls_.emplace(std::string(itemId), Calls{}).first->second;
}

StoreResult StorePackageDouble::Noted(Calls& calls, StoreResult result) {
    if (!result.ok) {
        ++calls.refused;
        lastRefusal_ = result.error;
    }
    return result;
}

}  // namespace vx
