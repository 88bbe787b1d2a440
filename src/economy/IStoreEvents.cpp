/*
 * Connects the store package to the game's services and screens. The first frame subscribes and,
 * if needed, initializes the store; later notifications refresh the coin display and the offers.
 */
#include "economy/IStoreEvents.h"

#include "core/EngineContext.h"
#include "economy/IStore.h"
#include "economy/IStoreCredits.h"
#include "economy/IStoreIDS.h"
#include "economy/IncentiveService.h"
#include "economy/UIPurchase.h"
#include "sdk/StorePackage.h"
#include "services/AdService.h"
#include "services/PushNotification.h"

void IStoreEvents::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void IStoreEvents::OnFirstFrame() {
    vx::StorePackage& store = vx::Context().Get<vx::StorePackage>();
    // Both subscriptions come before Initialize, so a notification raised during it is not missed.
    ready_ = store.storeReady.Subscribe([this] { OnStoreReady(); });
    balanceChanged_ =
        store.currencyBalanceChanged.Subscribe([this](const std::string& vc, int amount, int am) {
            OnCurrencyBalanceChanged(vc, amount, am);
        });
    if (!store.initialized()) {
        // Static, so the catalog outlives this component and any scene reload.
        static const IStoreCredits catalog;
        store.Initialize(catalog);
    }
}

void IStoreEvents::OnDestroy() {
    // The handlers capture this; left subscribed, they would be called on a destroyed component.
    ready_.Reset();
    balanceChanged_.Reset();
}

void IStoreEvents::OnStoreReady() {
    if (AdService::Instance) AdService::Instance->Init();
    UIPurchase::UpdateCurrencyInfo();
    // At a balance of 0 the first character is granted without a price.
    if (!IStore::IsPurchased(IStoreIDS::CHARACTER_1)) IStore::Give(IStoreIDS::CHARACTER_1, 1);
    if (IncentiveService::Instance) IncentiveService::Instance->CheckOffer();
    PushNotification::Init();
}

void IStoreEvents::OnCurrencyBalanceChanged(const std::string&, int, int) {
    // The arguments are ignored, as the display and the offers are worked out afresh.
    UIPurchase::UpdateCurrencyInfo();
    if (IncentiveService::Instance) IncentiveService::Instance->CheckOffer();
}
