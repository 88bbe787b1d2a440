/*
 * Turns the object to the main camera each frame; without one, nothing changes.
 */
#include "gameplay/Billboard.h"

#include "core/Transform.h"
#include "gameplay/PV.h"
#include "render/Camera.h"

void Billboard::OnFrame() {
    if (vx::Camera* cam = vx::Camera::main())
        transform().LookAt(cam->transform().position(), PV::v_0_m1_0);
}
