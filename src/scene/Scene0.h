#pragma once

namespace vx {
class Engine;
}

// The game's one scene. Build() is the engine's scene builder: it makes the templates once for
// the whole program (platform sets, character looks) and the scene's objects anew at each load.
struct Scene0 {
    static void Build(vx::Engine& engine);
    // Registers Build as the engine's builder of scene 0.
    static void Install(vx::Engine& engine);
};
