#pragma once

#include "core/EngineContext.h"
#include "economy/IStoreCredits.h"
#include "sdk/StorePackage.h"

namespace vx::test {

// Makes the engine's store ready on the game's catalog at once, as the game's store events do
// a frame after a start, for scenes built without them.
inline void ReadyStore() {
    static const IStoreCredits catalog;
    StorePackage& store = Context().Get<StorePackage>();
    store.Initialize(catalog);
    store.DeliverNotifications();
}

}  // namespace vx::test
