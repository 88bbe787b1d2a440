#pragma once

#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "render/MeshRenderer.h"

// The end of a collected pickup, shared by rubies and colour switchers: the mesh's own material
// fades from alpha 1 to 0 over `duration` of scaled time (colour kept), then the shadow object
// and the pickup's own object turn off.
vx::Sequence PickupHiding(vx::Handle<vx::SceneObject> pickup, vx::Handle<vx::MeshRenderer> mesh,
                          vx::Handle<vx::SceneObject> shadowObj, float duration);
