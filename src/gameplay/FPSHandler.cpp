/*
 * Hands fps to the engine on waking; later edits to it go unread here.
 */
#include "gameplay/FPSHandler.h"

#include "core/Time.h"

void FPSHandler::OnWake() {
    vx::Time::SetTargetFrameRate(fps);
}
