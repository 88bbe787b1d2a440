#pragma once

#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// Starts the store package once per program and answers its notifications: when the store is
// ready, the start-up chain; when the coin balance changes, the coin display and the offers.
// Its subscriptions go with it, so a scene reload leaves each notification one handler.
class IStoreEvents : public vx::ComponentOf<IStoreEvents> {
  public:
    static inline GameStatic<vx::Handle<IStoreEvents>> Instance;

    void OnWake() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    // Ads, the coin display, the free first character, the offers, push — in that order.
    void OnStoreReady();
    void OnCurrencyBalanceChanged(const std::string& vc, int amount, int am);

  private:
    vx::Subscription ready_, balanceChanged_;
};
