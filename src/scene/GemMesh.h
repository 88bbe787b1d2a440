#pragma once

#include <memory>

#include "render/Mesh.h"

// The ruby's cut, made by code: a flat table on top, a crown of star facets down to a wide
// girdle and a pavilion to the point. Flat shading gives every facet its own brightness, so the
// spinning gem glints as its facets turn to the sun. One unit tall and one wide, centred.
struct GemMesh {
    static std::shared_ptr<vx::Mesh> Brilliant(int sides);
};
