/*
 * Runs as a coroutine, one alpha step per frame, and switches the objects off only after the fade.
 */
#include "gameplay/PickupHiding.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/Time.h"

vx::Sequence PickupHiding(vx::Handle<vx::SceneObject> pickup, vx::Handle<vx::MeshRenderer> mesh,
                          vx::Handle<vx::SceneObject> shadowObj, float duration) {
    const vx::Color c = mesh ? mesh->material()->color : vx::Color(1);
    float t = 0;
    do {
        // t is the faded fraction: with duration 0.3, a 0.1 s frame adds a third. It can pass 1 on
        // the last step, so the clamp below makes the fade end at alpha 0.
        t += vx::Time::deltaTime() / duration;
        if (mesh)
            mesh->material()->color =
                vx::Color(c.r, c.g, c.b, glm::mix(1.0f, 0.0f, std::clamp(t, 0.0f, 1.0f)));
        co_await vx::NextFrame{};
    } while (t < 1);
    if (shadowObj) shadowObj->SetActive(false);
    if (pickup) pickup->SetActive(false);
}
