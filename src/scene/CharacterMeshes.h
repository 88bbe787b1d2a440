#pragma once

#include <memory>
#include <string_view>

#include "render/Mesh.h"

// The characters' looks, made by code: boxes, wedges, pyramids, cylinders and balls merged into
// one flat-shaded mesh each, coloured by its vertices (so a material tints a whole character).
// Each fills a unit cube centred on the origin, the cube the runner is, with a few small
// details (ears, a stem, antennas) standing out a little; each faces -z, the side the game's
// camera and a canvas's viewer see. The first is the plain cube.
struct CharacterMeshes {
    static constexpr int kCount = 22;
    // The look of character `index` (0 is "char1"); null for an index out of range.
    static std::shared_ptr<vx::Mesh> Make(int index);
    // The same look, named at once but made when it is first drawn (vx::Mesh::build): a start
    // makes only the one the cube wears, the coins screen the rest when it first opens.
    static std::shared_ptr<vx::Mesh> Later(int index);
    // What it is, in a word ("Cube", "Panda", ...); also its mesh's name.
    static std::string_view Name(int index);
};
