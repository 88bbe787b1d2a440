#include "services/CrossPromotion.h"

void CrossPromotion::OnWake() {
    if (Instance) return;
    Instance = this;
    CloseThumbnail();
}

void CrossPromotion::Init() {
    if (Instance) ++Instance->fetchRequests;
}

void CrossPromotion::ShowThumbnail() {
    if (!Instance) return;
    ++Instance->showRequests;
}

void CrossPromotion::CloseThumbnail() {
    if (Instance) Instance->isThumbnailShown = false;
}
