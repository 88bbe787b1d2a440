/*
 * Fills the table by asking the loader for "gl" plus each listed name, and stops at the first
 * null.
 */
#include "sdl/GlApi.h"

#include <string>

#include "sys/Log.h"

namespace vx {

bool GlApi::Load(Loader loader) {
#define VX_GL_LOAD(type, name)                                          \
    name = reinterpret_cast<type>(loader("gl" #name));                  \
    if (!name) {                                                        \
        Log(std::string("render: GL function gl" #name " is missing")); \
        return false;                                                   \
    }
    VX_GL_FUNCTIONS(VX_GL_LOAD)
#undef VX_GL_LOAD
    GetProgramBinary = reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(loader("glGetProgramBinary"));
    // Neither of these two is checked, so Load still succeeds when they are null.
    ProgramBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(loader("glProgramBinary"));
    return true;
}

}  // namespace vx
