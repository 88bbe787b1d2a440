#pragma once

#include "sdl/GlApi.h"

namespace vx {

class ProgramStore;

// Compiles and links a GLSL ES 3.00 program; 0 (and a "render: ..." log line with the driver's
// message) on failure. With a store, the program kept by an earlier start is used when the
// driver takes it, and one compiled here is kept.
GLuint BuildGlProgram(const GlApi& gl, const char* vertexSource, const char* fragmentSource,
                      const char* name, ProgramStore* store = nullptr);

}  // namespace vx
