/*
 * Turns a vertex and a fragment source into a linked program. A store is asked first and a hit
 * skips compiling; otherwise both stages are compiled, linked and handed to the store, and a
 * failure to compile or link frees what was made and returns 0.
 */
#include "sdl/GlProgram.h"

#include <string>

#include "sdl/ProgramStore.h"
#include "sys/Log.h"

namespace vx {

namespace {
GLuint Compile(const GlApi& gl, GLenum kind, const char* source, const char* name) {
    const GLuint s = gl.CreateShader(kind);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        Log(std::string("render: ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader: " + log);
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildGlProgram(const GlApi& gl, const char* vs, const char* fs, const char* name,
                      ProgramStore* store) {
    if (store)
        if (const GLuint kept = store->Load(name, vs, fs)) return kept;
    const GLuint v = Compile(gl, GL_VERTEX_SHADER, vs, name);
    // A failed vertex stage skips the fragment one, so f is 0 for either failure and one test
    // covers both.
    const GLuint f = v ? Compile(gl, GL_FRAGMENT_SHADER, fs, name) : 0;
    if (!f) {
        if (v) gl.DeleteShader(v);
        return 0;
    }
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, v);
    gl.AttachShader(p, f);
    gl.LinkProgram(p);
    // GL keeps attached shaders alive until the program goes, so no delete is needed later.
    gl.DeleteShader(v);
    gl.DeleteShader(f);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
        Log(std::string("render: ") + name + " program: " + log);
        gl.DeleteProgram(p);
        return 0;
    }
    if (store) store->Save(name, vs, fs, p);
    return p;
}

}  // namespace vx
