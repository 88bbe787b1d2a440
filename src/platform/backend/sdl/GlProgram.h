#pragma once

#include "sdl/GlApi.h"

namespace vx {

// Compiles and links a GLSL ES 3.00 program; 0 (and a "render: ..." log line with the driver's
// message) on failure.
GLuint BuildGlProgram(const GlApi& gl, const char* vertexSource, const char* fragmentSource,
                      const char* name);

}  // namespace vx
