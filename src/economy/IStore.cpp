/*
 * Passes balance queries, grants and purchases to the store package, which it looks up in the
 * engine context on every call. Reads are guarded by the store's readiness, changes are not. Buy
 * alone adds something of its own: it turns the outcome into a log line and, on a refusal, a
 * pop-up.
 */
#include "economy/IStore.h"

#include <string>

#include "core/EngineContext.h"
#include "economy/IStoreCredits.h"
#include "screens/Messages.h"
#include "screens/PopUp.h"
#include "sdk/StorePackage.h"
#include "sys/Log.h"

namespace {

vx::StorePackage& Store() {
    return vx::Context().Get<vx::StorePackage>();
}

// The catalog's good of `id`, or null.
const vx::VirtualGood* GoodOf(std::string_view id) {
    // The pointer stays valid, since CHARS hands out one static array.
    for (const vx::VirtualGood& good : IStoreCredits::CHARS())
        if (good.itemId == id) return &good;
    return nullptr;
}

}  // namespace

bool IStore::IsPurchased(std::string_view id) {
    return Store().initialized() && Store().GetBalance(id) == 1;
}

int IStore::GetBalance(std::string_view id) {
    return Store().initialized() ? Store().GetBalance(id) : 0;
}

// The store logs what it refuses.
void IStore::Give(std::string_view id, int amount) {
    Store().Give(id, amount);
}

void IStore::Take(std::string_view id, int amount) {
    Store().Take(id, amount);
}

void IStore::Buy(std::string_view id) {
    const vx::StoreResult r = Store().Buy(id);
    const vx::VirtualGood* good = GoodOf(id);
    // The price here is only for the log. A success reads "purchase: char2 for 100 vc: bought, 50
    // vc left"; an id outside the catalog is logged without price or remainder.
    const std::string what =
        "purchase: " + std::string(id) +
        (good ? " for " + std::to_string(good->price) + " " + good->currencyItemId : "") + ": ";
    if (r.ok) {
        vx::Log(what + "bought" +
                (good ? ", " + std::to_string(GetBalance(good->currencyItemId)) + " " +
                            good->currencyItemId + " left"
                      : ""));
        return;
    }
    vx::Log(what + "refused: " + r.error);
    // Without a pop-up in the scene, the log line is the only trace of the refusal.
    if (PopUp* popUp = PopUp::Instance.get())
        popUp->Open(
            "", Messages::there_was_a_problem_during_purchase, popUp->warningImage, "",
            Messages::ok, false, [](bool) {}, [](bool) {});
}
