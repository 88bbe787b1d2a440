#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "render/ParticleSystem.h"
#include "render/PictureId.h"
#include "render/RectFrame.h"
#include "render/TextStyle.h"

namespace vx {

class Component;
struct Mesh;
struct Texture;

enum class DrawKind : uint8_t {
    Mesh,       // a mesh renderer in the 3D scene, lit, in the material colour
    Sprite,     // a flat picture in the 3D scene
    Particles,  // a particle system's quads, facing the camera
    UiQuad,     // an image: plain, rounded, or a picture
    RawImage,   // pixels handed over by code
    Text,
    UiMesh,  // a mesh renderer under a canvas, in the canvas's space with a depth of its own
};

// How an item is drawn: the opaque 3D pass writes depth, the transparent one blends and only
// tests it, the UI pass blends in hierarchy order (a UI mesh tests depth against itself only).
enum class DrawPass : uint8_t { Opaque, Transparent, Ui };

// One thing to draw this frame, with everything the GPU backend needs. The pointers reach into
// the components that made the item: they hold while the scene does not change, so a list is
// drawn in the frame it was built in. Colours are clamped to [0, 1].
struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    DrawPass pass = DrawPass::Opaque;
    PictureId picture = PictureId::None;  // Sprite, UiQuad
    bool blended = false;                 // Mesh, UiMesh: the material blends
    bool horizontal = false;              // Sprite: lies in the object's x-z plane
    bool bold = false;                    // Text
    TextAlign align = TextAlign::Center;  // Text
    TextFace face = TextFace::Body;       // Text
    Color color{1};
    // Mesh, Sprite, Particles: object to world. UiMesh: object to game-area pixels, with z in
    // pixels growing away from the viewer.
    glm::mat4 model{1};
    RectFrame frame;          // UiQuad, RawImage, Text: the element's rectangle
    glm::vec3 offset{0};      // Sprite: from the object's origin, in object space
    glm::vec2 size{0};        // Sprite: width and height
    float radius = 0;         // UiQuad: corner radius in canvas units (0: square corners)
    float fontSize = 0;       // Text: canvas units
    float particleScale = 1;  // Particles: the object's mean scale
    const std::shared_ptr<Mesh>* mesh = nullptr;        // Mesh, UiMesh
    const std::shared_ptr<Texture>* texture = nullptr;  // RawImage; null draws the colour
    const std::vector<ParticleSystem::Particle>* particles = nullptr;  // Particles
    std::string_view text;                                             // Text
    const Component* source = nullptr;  // the component that made the item
};

}  // namespace vx
