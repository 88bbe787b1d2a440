/*
 * Passes the character's tap to the purchase manager, with buying allowed.
 */
#include "economy/ItemInfo.h"

#include "economy/PurchaseManager.h"

void ItemInfo::Select() {
    if (PurchaseManager::Instance) PurchaseManager::Instance->Select(*this, false);
}
